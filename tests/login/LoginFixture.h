#pragma once
// A client copy without a host for the login-flow screens: a fresh data directory with fixed
// record-store keys, and a Service that records what it would send instead of connecting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AutoLogin.h"
#include "app/GameCanvas.h"
#include "app/LoginScr.h"
#include "app/Rms.h"
#include "app/ServerListScreen.h"
#include "gfx/mResources.h"
#include "net/ISession.h"
#include "net/Service.h"
#include "platform/Files.h"
#include "platform/RecordKeys.h"
#include "shared/TabObject.h"
#include "support/Process.h"

// The inline namespace keeps tab 1's and tab 2's builds of this fixture apart.
namespace logintest {
inline namespace KV_CLIENT_NS {

struct SentMessage {
    int command;
    std::vector<int8_t> payload;
};

class RecordingSession : public ::KV_CLIENT_NS::ISession {
  public:
    void sendMessage(std::unique_ptr<::KV_CLIENT_NS::Message> m) override {
        sent.push_back({m->command, m->getData().value_or(std::vector<int8_t>{})});
    }
    std::vector<SentMessage> sent;
};

// The payload holds the text as the protocol writes it (16-bit length, then UTF-8).
inline bool carriesText(const SentMessage& m, const std::string& text) {
    std::vector<int8_t> needle{static_cast<int8_t>(text.size() >> 8),
                               static_cast<int8_t>(text.size() & 0xFF)};
    for (char c : text) needle.push_back(static_cast<int8_t>(c));
    return std::search(m.payload.begin(), m.payload.end(), needle.begin(), needle.end()) != m.payload.end();
}

class LoginTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string dir = testsupport::tempDir("login");
        platform::files::setDataDir(dir + "/data");
        platform::files::makeDirectories(dir + "/data");
        platform::files::setConfigFile(dir + "/kavira.conf");
        platform::record::Keys k;
        for (size_t i = 0; i < k.content.size(); ++i) k.content[i] = static_cast<uint8_t>(3 + i);
        for (size_t i = 0; i < k.integrity.size(); ++i) k.integrity[i] = static_cast<uint8_t>(5 * i + 1);
        platform::record::setKeys(k);
        reset();
        ::KV_CLIENT_NS::mResources::loadLanguague(0);
        ::KV_CLIENT_NS::Rms::setMainThread();
        auto& service = ::KV_CLIENT_NS::Service::gI();
        service.mainSession = service.session = &main;
        service.secondSession = &second;
        service.isSecondReady = [] { return false; };
        service.connectMainIfNeeded = [] {};
    }
    void TearDown() override {
        reset();
        platform::record::setKeys(std::nullopt);
    }
    static void reset() {
        ::KV_CLIENT_NS::GameCanvas::resetStatics();
        ::KV_CLIENT_NS::Rms::resetState();
        ::KV_CLIENT_NS::Service::resetInstance();
        ::KV_CLIENT_NS::AutoLogin::resetState();
        kavira::TabObject::reset();
    }
    std::vector<SentMessage> sentWith(int command) const {
        std::vector<SentMessage> out;
        for (const auto& m : main.sent)
            if (m.command == command) out.push_back(m);
        return out;
    }

    RecordingSession main, second;
};

}  // namespace KV_CLIENT_NS
}  // namespace logintest
