/*
 * Feeds hand-built payloads straight into the client's dispatcher and records what the client
 * sends back, so a test needs no network. Payload builds the body, deliver() wraps it in a Message
 * and runs the handler, and RecordingSession keeps each reply as a command with hex text. The
 * client's state sits in singletons and statics, so resetClient() runs before and after each test.
 * Shared builders at the end supply the longer character and map bodies.
 */
#pragma once
// A client copy's dispatcher and request sender with their state reset, records in a fresh
// directory, both sessions replaced by recorders, and the debug lines captured.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/GameCanvas.h"
#include "app/Rms.h"
#include "gfx/mGraphics.h"
#include "net/Controller.h"
#include "net/ISession.h"
#include "net/Message.h"
#include "net/Service.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "support/Process.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/InfoMe.h"
#include "world/TileMap.h"

// One set per client copy: the copies' tests must not share a fixture definition.
namespace dispatchtest {
inline namespace KV_CLIENT_NS {

using namespace ::KV_CLIENT_NS;

// A payload written field by field, as the server would.
class Payload {
  public:
    // Keeps the low 8 bits without a range check, so 200 is stored as -56. Like the other writers
    // it returns the payload for chaining.
    Payload& b(int v) { return raw({v}); }
    // High byte first: 300 becomes 01 2C and -3 becomes FF FD, since the right shift keeps the
    // sign.
    Payload& s(int v) { return raw({v >> 8, v}); }
    Payload& i(int32_t v) { return raw({v >> 24, v >> 16, v >> 8, v}); }
    Payload& l(int64_t v) {
        // The shift runs from 56 down to 0, which puts the highest byte first as in s() and i().
        for (int k = 7; k >= 0; --k) bytes.push_back(static_cast<int8_t>(v >> (8 * k)));
        return *this;
    }
    // The length counts bytes, not letters: in UTF-8 "Một" takes 5 bytes and is written as 00 05
    // and those bytes. A text over 65535 bytes would get a length that no longer matches it.
    Payload& t(const std::string& text) {
        s(static_cast<int>(text.size()));
        for (char c : text) bytes.push_back(static_cast<int8_t>(c));
        return *this;
    }
    Payload& raw(std::initializer_list<int> values) {
        for (int v : values) bytes.push_back(static_cast<int8_t>(v));
        return *this;
    }
    Payload& add(const Payload& other) {
        bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
        return *this;
    }
    std::vector<int8_t> bytes;
};

inline std::string hex(const std::vector<int8_t>& data) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (size_t k = 0; k < data.size(); ++k) {
        if (k) out.push_back(' ');
        // Made unsigned before shifting, because a negative byte would give a negative index into
        // digits. -3 becomes 0xFD, so digits 15 and 13, "FD".
        const auto u = static_cast<uint8_t>(data[k]);
        out.push_back(digits[u >> 4]);
        out.push_back(digits[u & 15]);
    }
    return out;
}

struct Sent {
    int command;
    std::string payload;  // hex
};

class RecordingSession : public ISession {
  public:
    void sendMessage(std::unique_ptr<Message> m) override {
        // The session owns the message and destroys it on return, so the command and bytes are
        // copied out. A message without data is recorded as an empty string.
        sent.push_back({m->command, hex(m->getData().value_or(std::vector<int8_t>{}))});
    }
    std::vector<Sent> sent;
};

// Drops the Service instance along with the world state, so sessions and callbacks must be set
// after this call, not before.
inline void resetClient() {
    Controller::resetState();
    Controller::gI().messWait.reset();
    Service::resetInstance();
    GameScr::resetState();
    TileMap::resetState();
    Char::clearMyChar();
    Rms::resetState();
    GameCanvas::isGetResourceFromServer = true;
    mGraphics::zoomLevel = 1;  // a host run before may have left another
    kavira::TabObject::reset();
}

class DispatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The fresh directory is set before the reset, so record access from there on goes to this
        // test's own files.
        const std::string dir = testsupport::tempDir("dispatch");
        platform::files::setDataDir(dir + "/data");
        platform::files::setConfigFile(dir + "/kavira.conf");
        resetClient();
        Service& service = Service::gI();
        service.mainSession = &main;
        service.secondSession = &second;
        service.session = &main;
        // Reads the member on each call, so a test can make the second session ready halfway
        // through.
        service.isSecondReady = [this] { return secondReady; };
        service.connectMainIfNeeded = [] {};
        platform::setLogSink([this](std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override {
        // The sink writes into this fixture's log, so it is detached before the fixture goes away.
        // The reset then clears the Service that points at the fixture's sessions.
        platform::setLogSink({});
        resetClient();
    }

    void deliver(int command, const Payload& p) { deliver(command, p.bytes); }
    void deliver(int command, std::vector<int8_t> bytes) {
        Message m(static_cast<int8_t>(command), std::move(bytes));
        // The handler runs inside this call, so its effects can be checked on the next line
        // without running frames.
        Controller::gI().onMessage(m);
    }
    bool logged(const std::string& part) const {
        for (const auto& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Groups by session, main first, so the result does not show the order in which the two sent.
    std::vector<Sent> allSent() const {
        std::vector<Sent> all = main.sent;
        all.insert(all.end(), second.sent.begin(), second.sent.end());
        return all;
    }

    RecordingSession main, second;
    bool secondReady = false;
    std::vector<std::string> log;
};

// Payloads of the server's bodies and messages that several tests use.
inline Payload charBlock(const std::string& name, int x, int y, const std::string& skeleton = "") {
    Payload p;
    p.b(5).b(0).b(0).b(1).b(0).s(10).t(name).l(100).l(200).s(-1).s(-1).b(3).b(0).s(x).s(y).s(7).s(8);
    p.b(1).b(2).i(1000).i(5000).s(9);  // one effect
    // An empty skeleton still writes its two length bytes, so the block stays in step for the
    // reader.
    p.t(skeleton);
    return p;
}

// Map contents: own position, one of each object, no key values.
inline Payload mapContents() {
    Payload p;
    p.s(120).s(240);
    // The leading 1 here and on the next three lines is a count of objects. Adding an object means
    // raising it too, or the fields after it are read out of step.
    p.b(1).s(0).s(10).s(24).s(200).b(0).b(1).t("exit");
    p.b(1).b(0).b(1).b(0).b(0).b(0).b(3).b(1).l(500).b(4).l(600).s(50).s(60).b(5).b(0).b(0);
    p.b(1).b(0).s(70).s(80).b(2).s(33);
    p.b(1).s(9).s(11).s(90).s(100).i(-1);
    p.s(1).s(4).s(2).s(3);
    p.s(0);
    p.b(1).b(0);
    return p;
}

inline Payload mapHeader(int mapId, const std::string& name = "Làng") {
    Payload p;
    // The map id has one byte, so an id above 255 would lose its high bits.
    p.b(mapId).b(0).b(1).b(2).b(0).t(name).b(3);
    return p;
}

}  // namespace KV_CLIENT_NS
}  // namespace dispatchtest
