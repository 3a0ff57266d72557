/*
 * Turns the game's actions into request messages and queues them on a session. Simple requests go
 * through post() or postSub(), which create the message, let a lambda write its fields and pass it
 * to send(), which uses the session selected at that moment. Downloads and similar requests go
 * through sendData(), which prefers the second session while it is ready and selects the main one
 * again afterwards. The order and width of the writes in each method are the wire format, so
 * reordering them or changing a cast changes the protocol. Wider values are narrowed to their
 * field by casts that keep the low bits.
 */
#include "net/Service.h"

#include "gfx/Utf8.h"

#include <algorithm>

#include "app/GameCanvas.h"
#include "app/GameMidlet.h"
#include "app/Main.h"
#include "app/Rms.h"
#include "app/mSystem.h"
#include "gfx/mGraphics.h"
#include "net/Controller.h"
#include "net/Session_ME.h"
#include "net/Session_ME2.h"
#include "platform/Host.h"
#include "platform/Settings.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/MapObjects.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {
namespace {

// Decodes one sequence per round: the lead byte gives the count of continuation bytes and the top
// bits, and each continuation byte adds six more. E2 82 AC starts with c = 0x02, becomes 0x82 and
// ends as 0x20AC. A malformed byte yields one U+FFFD and decoding resumes at the very next byte.
std::u16string utf8ToUtf16(std::string_view s) {
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        size_t extra = 0;
        uint32_t c = b;
        if (b >= 0x80) {
            // Shifted down, the lead patterns 110, 1110 and 11110 read 6, 14 and 30, and the mask
            // keeps the remaining bits. 0xC3 >> 5 is 6, so one byte follows and c starts at 3.
            if ((b >> 5) == 6)
                extra = 1, c = b & 0x1F;
            else if ((b >> 4) == 14)
                extra = 2, c = b & 0x0F;
            else if ((b >> 3) == 30)
                extra = 3, c = b & 0x07;
            else
                extra = 9;  // not a lead byte
        }
        // The last continuation byte must lie inside the text, so the loop below can't read past
        // its end. A sequence cut short by the end, such as a final E2 82, gives one U+FFFD for
        // each of its bytes.
        bool ok = extra < 9 && i + extra < n;
        for (size_t k = 1; ok && k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (p[i + k] & 0x3F);
        }
        // Well-formed bits can still name no character: values above 0x10FFFF and the surrogate
        // range are refused too. Stepping by a single byte keeps valid text that follows a bad
        // lead byte.
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        i += extra + 1;
        // Characters beyond 16 bits are split into a surrogate pair. For U+1F600 the rest is
        // 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten, 0x200, give DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// Lone surrogates become U+FFFD, as a UTF-16 text's UTF-8 encoding gives them.
std::string utf16ToUtf8(const std::u16string& s) {
    std::string out;
    auto put = [&](uint32_t c) { utf8::append(out, c); };
    for (size_t i = 0; i < s.size(); ++i) {
        const uint32_t u = s[i];
        // A high half counts only with a low half right behind it, and the size test comes before
        // that look-ahead. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step of i
        // skips the low half, which would otherwise be emitted again as U+FFFD.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            put(0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            put(0xFFFD);
        } else {
            put(u);
        }
    }
    return out;
}

// The fallback covers a missing key as well as text that std::stoi rejects, such as a word or a
// number out of range. Leading digits are enough for it, so "12abc" gives 12.
int settingInt(const std::string& key, int fallback) {
    const auto v = platform::settings().get(key);
    if (!v) return fallback;
    try {
        return std::stoi(*v);
    } catch (const std::exception&) {
        return fallback;
    }
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks ends here; past this line a non-blank character exists, so the
    // search from the back must find one too. For " ab " the ends are 1 and 2, which makes a
    // length of 2.
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

// Creates the instance on first use, and again on the first call after resetInstance().
Service& Service::gI() {
    if (!instance_) instance_ = std::make_unique<Service>();
    return *instance_;
}

// Destroys the instance, so references obtained from gI() before this call must not be used any
// more. The counters are reset by hand; zero is the value that onCheckController() and
// onCheckMap() take as "no check sent yet".
void Service::resetInstance() {
    instance_.reset();
    curCheckController = curCheckMap = logController = logMap = 0;
    reciveFromMainSession = false;
}

Service::Service()
    : session(&Session_ME::gI()), mainSession(&Session_ME::gI()), secondSession(&Session_ME2::gI()) {
    // Connected alone is not enough: while the session is still connecting, sendData() has to stay
    // on the main one.
    isSecondReady = [] {
        Session_ME2& s = Session_ME2::gI();
        return s.isConnected() && !s.connecting.load();
    };
    // Does nothing when the main session is already connected or no server address has been chosen
    // yet.
    connectMainIfNeeded = [] {
        Session_ME& s = Session_ME::gI();
        if (!s.isConnected() && !GameMidlet::IP.empty()) s.connect(GameMidlet::IP, GameMidlet::PORT);
    };
}

// The three builders wrap a sub-command: the outer command is fixed and the sub-command becomes
// the first payload byte, so the fields written later follow it. messageNotLogin(2) gives command
// -29 with a payload that begins with 2.
std::unique_ptr<Message> Service::messageNotLogin(int8_t command) {
    auto m = std::make_unique<Message>(int8_t{-29});
    m->writer().writeByte(command);
    return m;
}

std::unique_ptr<Message> Service::messageNotMap(int8_t command) {
    auto m = std::make_unique<Message>(int8_t{-28});
    m->writer().writeByte(command);
    return m;
}

std::unique_ptr<Message> Service::messageSubCommand(int8_t command) {
    auto m = std::make_unique<Message>(int8_t{-30});
    m->writer().writeByte(command);
    return m;
}

// Works on whole 16-bit units and keeps the length. XOR undoes itself, so applying the same key
// twice returns the text: 0x61 with key 5 gives 0x64, and 0x64 with key 5 gives 0x61 again.
std::u16string Service::xorString(const std::u16string& text, int key) {
    std::u16string out(text.size(), u'\0');
    for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char16_t>((text[i] ^ key) & 0xFFFF);
    return out;
}

// Callers never see a standard exception from here: a missing session or a failing queue only logs
// the request as dropped. A null message is ignored.
void Service::send(std::unique_ptr<Message> m) {
    if (!m) return;
    // Copied before the move below, because the message can't be asked for its command once it has
    // been handed over.
    const int command = m->command;
    try {
        if (!session) throw std::runtime_error("no session");
        session->sendMessage(std::move(m));
    } catch (const std::exception& e) {
        mSystem::println("request " + std::to_string(command) + " dropped: " + e.what());
    }
}

// Sends over the second session when one is set and reports ready, otherwise over the main one.
// The choice is made anew on each call.
void Service::sendData(std::unique_ptr<Message> m, bool fromMainMarks) {
    const bool second = secondSession && isSecondReady && isSecondReady();
    if (second) {
        session = secondSession;
        send(std::move(m));
        // Later post() calls use whatever is selected, so the main session has to be put back.
        // This line is reached even when sending fails, because send() catches the exception
        // itself.
        session = mainSession;
        return;
    }
    session = mainSession;
    // Marked only on the main path; the same request sent over the second session leaves the flag
    // as it was.
    if (fromMainMarks) reciveFromMainSession = true;
    send(std::move(m));
}

// Creates the message and lets `fill` write the payload. If either throws, the half-written
// message is discarded and logged, so no partial payload is ever queued. The result goes to the
// currently selected session; a method that must use the main one sets `session` first.
template <typename Fill>
void Service::post(int command, Fill&& fill) {
    std::unique_ptr<Message> m;
    try {
        m = std::make_unique<Message>(static_cast<int8_t>(command));
        fill(m->writer());
    } catch (const std::exception& e) {
        mSystem::println("request " + std::to_string(command) + " dropped: " + e.what());
        return;
    }
    send(std::move(m));
}

// The same as post() for wrapped commands: `builder` is one of the three functions above, and the
// sub-command is already written when `fill` runs. An empty fill therefore still sends one payload
// byte.
template <typename Fill>
void Service::postSub(std::unique_ptr<Message> (*builder)(int8_t), int sub, Fill&& fill) {
    std::unique_ptr<Message> m;
    try {
        m = builder(static_cast<int8_t>(sub));
        fill(m->writer());
    } catch (const std::exception& e) {
        mSystem::println("request sub " + std::to_string(sub) + " dropped: " + e.what());
        return;
    }
    send(std::move(m));
}

// ---- before login ----

void Service::login(const std::string& username, const std::string& pass, const std::string& version,
                    int8_t type) {
    postSub(messageNotLogin, 0, [&](myWriter& w) {
        w.writeUTF(username);
        w.writeUTF(pass);
        w.writeUTF(version);
        w.writeByte(type);
    });
}

void Service::requestRegister(const std::string& username, const std::string& pass,
                              const std::string& guestName) {
    postSub(messageNotLogin, 1, [&](myWriter& w) {
        w.writeUTF(username);
        w.writeUTF(pass);
        // The two extra strings are written only for a guest; otherwise the payload ends after the
        // password.
        if (!guestName.empty()) {
            w.writeUTF(guestName);
            w.writeUTF("a");
        }
    });
}

// Each field comes from the settings if stored there and from the built-in block if not, field by
// field, so a single one can be overridden. The prefix keeps the two sessions apart:
// "client_id.int1" for the main one, "client_id2.int1" for the second.
Service::ClientId Service::clientId(bool secondary) {
    const std::string p = secondary ? "client_id2." : "client_id.";
    const kavira::identity::Block& d = secondary ? kavira::identity::kSecondary : kavira::identity::kPrimary;
    ClientId id;
    id.text1 = platform::settings().getOr(p + "text1", d.name);
    id.int1 = settingInt(p + "int1", d.build);
    id.text2 = platform::settings().getOr(p + "text2", d.platform);
    id.int2 = settingInt(p + "int2", d.flags);
    id.tag = platform::settings().getOr(p + "tag", d.tag);
    return id;
}

// Writes the whole client description behind the sub-command byte. Both sessions share this layout
// and differ only in the client type passed in and in the identity chosen by `secondary`.
void Service::writeClientType(myWriter& w, int8_t clientType, bool secondary) {
    w.writeByte(clientType);
    w.writeByte(static_cast<int8_t>(mGraphics::zoomLevel));
    w.writeBoolean(false);
    // With an engine the real screen size is sent. Without one it is derived from the canvas,
    // whose units are scaled by the zoom: a width of 400 at zoom 2 is reported as 800.
    const int width = Main::engine ? Main::engine->screenWidth() : GameCanvas::w * mGraphics::zoomLevel;
    const int height = Main::engine ? Main::engine->screenHeight() : GameCanvas::h * mGraphics::zoomLevel;
    w.writeInt(width);
    w.writeInt(height);
    w.writeBoolean(Main::isPC);  // a desktop has a full keyboard
    w.writeBoolean(GameCanvas::isTouch);
    w.writeUTF(std::string("pc|") + GameMidlet::VERSION);
    const ClientId id = clientId(secondary);
    w.writeUTF(id.text1);
    w.writeInt(id.int1);
    w.writeUTF(id.text2);
    w.writeInt(id.int2);
    w.writeUTF(id.tag);
    // The tag is sent a second time, XORed. It is widened to UTF-16 first because the XOR works on
    // 16-bit units, then turned back into UTF-8 for writeUTF().
    w.writeUTF(utf16ToUtf8(xorString(utf8ToUtf16(id.tag), kXorKey)));
}

void Service::setClientType() {
    // A stored value of -1 leaves Main::typeClient unchanged; any other value replaces it before
    // the message is built.
    const int stored = Rms::loadRMSInt("clienttype");
    if (stored != -1) Main::typeClient = stored;
    // postSub() uses the selected session, so the main one is selected explicitly here.
    session = mainSession;
    postSub(messageNotLogin, 2,
            [&](myWriter& w) { writeClientType(w, static_cast<int8_t>(Main::typeClient), false); });
}

// The counterpart of setClientType() for the second session. It builds the message in its own try
// block because sendData() takes a finished one, and takes the type from mSystem::clientType. If
// the second session is not ready, the message travels over the main one.
void Service::setClientType2() {
    std::unique_ptr<Message> m;
    try {
        m = messageNotLogin(2);
        writeClientType(m->writer(), static_cast<int8_t>(mSystem::clientType), true);
    } catch (const std::exception& e) {
        mSystem::println(std::string("setClientType2 dropped: ") + e.what());
        return;
    }
    sendData(std::move(m));
}

void Service::androidPack() {
    // With no package name there is nothing to report, and no message is sent.
    if (mSystem::strPackage.empty()) return;
    session = mainSession;
    post(126, [&](myWriter& w) { w.writeUTF(mSystem::strPackage); });
}

void Service::androidPack2() {
    if (mSystem::strPackage.empty()) return;
    auto m = std::make_unique<Message>(int8_t{126});
    m->writer().writeUTF(mSystem::strPackage);
    sendData(std::move(m));
}

// ---- data downloads and account settings ----

void Service::updateMap() {
    // This and the next three requests carry no further fields. They go through sendData(), so the
    // downloads use the second connection when it is ready.
    sendData(messageNotMap(6));
}
void Service::updateSkill() {
    sendData(messageNotMap(7));
}
void Service::updateItem() {
    sendData(messageNotMap(8));
}
void Service::updateData() {
    sendData(std::make_unique<Message>(int8_t{-87}));
}

void Service::requestMaptemplate(int mapId) {
    // The map id travels as one byte: 200 is written as 0xC8, which is -56 when read as signed.
    postSub(messageNotMap, 10, [&](myWriter& w) { w.writeByte(static_cast<int8_t>(mapId)); });
}

void Service::clientOk() {
    postSub(messageNotMap, 13, [](myWriter&) {});
}

void Service::sendCardInfo(const std::string& serial, const std::string& code) {
    postSub(messageNotMap, 16, [&](myWriter& w) {
        w.writeUTF(serial);
        w.writeUTF(code);
    });
}

void Service::changeName(int charId, const std::string& name) {
    postSub(messageNotMap, 18, [&](myWriter& w) {
        w.writeInt(charId);
        w.writeUTF(name);
    });
}

void Service::activeAccProtect(int pass) {
    postSub(messageNotMap, 37, [&](myWriter& w) { w.writeInt(pass); });
}
void Service::openLockAccProtect(int pass) {
    postSub(messageNotMap, 39, [&](myWriter& w) { w.writeInt(pass); });
}
void Service::clearAccProtect(int pass) {
    postSub(messageNotMap, 41, [&](myWriter& w) { w.writeInt(pass); });
}

void Service::createChar(const std::string& name, int gender, int hair) {
    postSub(messageNotMap, 2, [&](myWriter& w) {
        w.writeUTF(name);
        w.writeByte(static_cast<int8_t>(gender));
        w.writeByte(static_cast<int8_t>(hair));
    });
}

void Service::upPotential(int typePotential, int num, bool forPet) {
    // Only the sub-command tells pet and character apart; the fields behind it are the same.
    postSub(messageSubCommand, forPet ? 18 : 16, [&](myWriter& w) {
        w.writeByte(static_cast<int8_t>(typePotential));
        w.writeShort(static_cast<int16_t>(num));
    });
}

void Service::messagePlayerMenu(int charId) {
    postSub(messageSubCommand, 63, [&](myWriter& w) { w.writeInt(charId); });
}

void Service::playerMenuAction(int charId, int16_t select) {
    postSub(messageSubCommand, 64, [&](myWriter& w) {
        w.writeInt(charId);
        w.writeShort(select);
    });
}

void Service::getResource(int8_t action, const std::optional<std::vector<int16_t>>& list) {
    auto m = std::make_unique<Message>(int8_t{-74});
    myWriter& w = m->writer();
    w.writeByte(action);
    // The id list, preceded by its 16-bit count, follows for action 2 only; a list passed with
    // another action is not written.
    if (action == 2 && list) {
        w.writeShort(static_cast<int16_t>(list->size()));
        for (int16_t i : *list) w.writeShort(i);
    }
    sendData(std::move(m), true);
}

// The count goes first so that the strings behind it can be told apart from the end of the
// payload. Like getResource(), this sets reciveFromMainSession when the main session carries it.
void Service::imageSource(const std::vector<std::string>& names) {
    auto m = std::make_unique<Message>(int8_t{-111});
    myWriter& w = m->writer();
    w.writeShort(static_cast<int16_t>(names.size()));
    for (const auto& n : names) w.writeUTF(n);
    sendData(std::move(m), true);
}

void Service::requestIcon(int id) {
    // sendData() falls back to the main session, so that one is brought up first if it is down.
    // The hook may be unset, hence the test.
    if (connectMainIfNeeded) connectMainIfNeeded();
    auto m = std::make_unique<Message>(int8_t{-67});
    m->writer().writeInt(id);
    sendData(std::move(m));
}

void Service::getBgTemplate(int16_t id) {
    auto m = std::make_unique<Message>(int8_t{-32});
    m->writer().writeShort(id);
    sendData(std::move(m));
}

void Service::getImgByName(const std::string& name) {
    // Unlike the icon and background requests above, this one and getEffData() use post(), so they
    // stay on the selected session and never look for the second one.
    post(66, [&](myWriter& w) { w.writeUTF(name); });
}

void Service::getEffData(int16_t id) {
    post(-66, [&](myWriter& w) { w.writeShort(id); });
}

void Service::requestModTemplate(int templateId) {
    post(11, [&](myWriter& w) { w.writeByte(static_cast<int8_t>(templateId)); });
}

void Service::sendCheckController() {
    // Stamped before the request is queued, so time spent in the send queue counts towards the
    // measured interval.
    curCheckController = mSystem::currentTimeMillis();
    post(-120, [](myWriter&) {});
}

void Service::sendCheckMap() {
    curCheckMap = mSystem::currentTimeMillis();
    post(-121, [](myWriter&) {});
}

// A check that comes before any was sent has no interval to measure: the last one stays.
void Service::onCheckController() {
    // The interval has to be taken before sendCheckController() overwrites the stamp. A check sent
    // at 1000 and handled here at 1080 leaves 80 in logController. Each call sends the next check,
    // so the cycle keeps itself going.
    if (curCheckController != 0) logController = mSystem::currentTimeMillis() - curCheckController;
    sendCheckController();
}

void Service::onCheckMap() {
    // Uses its own stamp and result, so map and controller checks can overlap without disturbing
    // each other.
    if (curCheckMap != 0) logMap = mSystem::currentTimeMillis() - curCheckMap;
    sendCheckMap();
}

// ---- movement, skills and fighting ----

void Service::charMove() {
    // Reports the character's position, but only when it changed since the last report and no map
    // change, teleport or reading pause is in progress. The *Send fields hold what was last
    // reported; they are the basis of that comparison.
    Char& me = Char::myCharz();
    if (me.ischangingMap || Controller::isStopReadMessage || me.isTeleport || me.cy <= 0 ||
        me.isTeleportSkill)
        return;
    if (me.cx == me.cxSend && me.cy == me.cySend) return;
    const int size = TileMap::size;
    // Pixel coordinates are divided down to tile indexes: with a tile size of 24, x = 250 falls in
    // column 10. Tile type 0 counts as air.
    const bool inAir = TileMap::tileTypeAt(me.cx / size, me.cy / size) == 0;
    if (inAir && me.canFly && me.mountId == -1) {
        // Flying without a mount costs a hundredth of cMPGoc per reported move, in whole numbers:
        // 1250 gives 12, or 24 when isMonkey is 1. The result stops at zero. The cost is applied
        // locally; the message itself carries only the air flag.
        int64_t cost = me.cMPGoc / 100;
        if (me.isMonkey == 1) cost *= 2;
        me.cMP = std::max<int64_t>(0, me.cMP - cost);
    }
    // Kept before cySend is overwritten. Compared with the new cySend instead, y would look
    // unchanged every time and would never be written.
    const int lastY = me.cySend;
    me.cxSend = me.cx;
    me.cySend = me.cy;
    me.cdirSend = me.cdir;
    me.statusMeSend = me.statusMe;
    post(-7, [&](myWriter& w) {
        w.writeByte(static_cast<int8_t>(inAir ? 1 : 0));
        w.writeShort(static_cast<int16_t>(me.cx));
        // y is left out when it did not change, so the payload is 3 bytes for a level move and 5
        // otherwise; its length tells the two forms apart.
        if (me.cy != lastY) w.writeShort(static_cast<int16_t>(me.cy));
    });
    ++GameScr::tickMove;
}

// The command follows from which lists hold targets: both, mobs only or characters only. Type 0
// sends nothing, and with both lists filled only types 1 and 2 are sent. In every form the facing
// direction is the last byte.
void Service::sendPlayerAttack(const std::vector<const Mob*>& vMob, const std::vector<const Char*>& vChar,
                               int type) {
    if (type == 0) return;
    const int8_t dir = static_cast<int8_t>(Char::myCharz().cdir);
    if (!vMob.empty() && !vChar.empty()) {
        if (type != 1 && type != 2) return;
        post(type == 1 ? -4 : 67, [&](myWriter& w) {
            // Only the mobs are counted. The characters fill the space up to the final direction
            // byte at four bytes each: 2 mobs and 3 characters make 1 + 2 + 12 + 1 = 16 bytes. A
            // null entry is written as -1, which keeps the mob count true.
            w.writeByte(static_cast<int8_t>(vMob.size()));
            for (const Mob* mob : vMob) w.writeByte(static_cast<int8_t>(mob ? mob->mobId : -1));
            for (const Char* c : vChar) w.writeInt(c ? c->charID : -1);
            w.writeByte(dir);
        });
    } else if (!vMob.empty()) {
        post(54, [&](myWriter& w) {
            for (const Mob* mob : vMob) {
                // An isMobMe mob is announced by the byte -1 and followed by its id as a full int;
                // other mobs take a single byte.
                if (mob && mob->isMobMe) {
                    w.writeByte(int8_t{-1});
                    w.writeInt(mob->mobId);
                } else {
                    w.writeByte(static_cast<int8_t>(mob ? mob->mobId : -1));
                }
            }
            w.writeByte(dir);
        });
    } else if (!vChar.empty()) {
        post(-60, [&](myWriter& w) {
            // No count is written: n characters give 4n + 1 bytes, from which n follows.
            for (const Char* c : vChar) w.writeInt(c ? c->charID : -1);
            w.writeByte(dir);
        });
    } else {
        mSystem::println("sendPlayerAttack without a target");
    }
}

void Service::new_skill_not_focus(int templateId, int dir, int16_t x, int16_t y) {
    const Char& me = Char::myCharz();
    post(-45, [&](myWriter& w) {
        // Command -45 is shared with skill_not_focus(), whose status byte sits in this place. Here
        // it is fixed at 20 and followed by the skill, the character's own position, the direction
        // and the given point.
        w.writeByte(int8_t{20});
        w.writeByte(static_cast<int8_t>(templateId));
        w.writeShort(static_cast<int16_t>(me.cx));
        w.writeShort(static_cast<int16_t>(me.cy));
        w.writeByte(static_cast<int8_t>(dir));
        w.writeShort(x);
        w.writeShort(y);
    });
}

void Service::skill_not_focus(int8_t status) {
    post(-45, [&](myWriter& w) { w.writeByte(status); });
}
void Service::selectSkill(int templateId) {
    post(34, [&](myWriter& w) { w.writeShort(static_cast<int16_t>(templateId)); });
}
void Service::speacialSkill(int8_t index) {
    post(112, [&](myWriter& w) { w.writeByte(index); });
}
void Service::changeOnKeyScr(int8_t skill) {
    post(-113, [&](myWriter& w) { w.writeByte(skill); });
}
// Sends the whole bar under the same command as the single-skill form above. The bytes carry no
// count, so only the payload length tells how many there are.
void Service::changeOnKeyScr(const std::vector<int8_t>& bar) {
    post(-113, [&](myWriter& w) {
        for (int8_t b : bar) w.writeByte(b);
    });
}
void Service::requestChangeMap() {
    post(-23, [](myWriter&) {});
}
void Service::requestChangeZone(int zoneId, int /*indexUI*/) {
    post(21, [&](myWriter& w) { w.writeByte(static_cast<int8_t>(zoneId)); });
}
void Service::openUIZone() {
    post(29, [](myWriter&) {});
}
void Service::requestMapSelect(int selected) {
    post(-91, [&](myWriter& w) { w.writeByte(static_cast<int8_t>(selected)); });
}
void Service::getMapOffline() {
    post(-33, [](myWriter&) {});
}
void Service::finishLoadMap() {
    post(-39, [](myWriter&) {});
}
void Service::finishUpdate() {
    post(-38, [](myWriter&) {});
}
// Shares its command with the overload above; the presence of the id is the only difference.
void Service::finishUpdate(int playerId) {
    post(-38, [&](myWriter& w) { w.writeInt(playerId); });
}
void Service::checkMMove(int second) {
    post(-78, [&](myWriter& w) { w.writeInt(second); });
}
void Service::transportNow() {
    post(-105, [](myWriter&) {});
}
void Service::returnTownFromDead() {
    post(-15, [](myWriter&) {});
}
void Service::wakeUpFromDead() {
    post(-16, [](myWriter&) {});
}

// ---- items, shop, trade ----

void Service::pickItem(int itemMapId) {
    post(-20, [&](myWriter& w) { w.writeShort(static_cast<int16_t>(itemMapId)); });
}

void Service::useItem(int type, int where, int index, int16_t templateId) {
    // Nothing is sent while the character is in state 14.
    if (Char::myCharz().statusMe == 14) return;
    post(-43, [&](myWriter& w) {
        w.writeByte(static_cast<int8_t>(type));
        w.writeByte(static_cast<int8_t>(where));
        w.writeByte(static_cast<int8_t>(index));
        // Index -1 means the item is named by its template instead of its position, so the id
        // follows only then: 5 bytes instead of 3.
        if (index == -1) w.writeShort(templateId);
    });
}

void Service::getItem(int8_t type, int8_t id) {
    post(-40, [&](myWriter& w) {
        w.writeByte(type);
        w.writeByte(id);
    });
}

void Service::saleItem(int8_t action, int8_t type, int16_t id) {
    post(7, [&](myWriter& w) {
        w.writeByte(action);
        w.writeByte(type);
        w.writeShort(id);
    });
}

void Service::buyItem(int8_t type, int id, int quantity) {
    post(6, [&](myWriter& w) {
        w.writeByte(type);
        w.writeShort(static_cast<int16_t>(id));
        // A quantity is written only above 1. Buying one item gives 3 bytes, buying ten gives 5;
        // zero and negative values take the short form too.
        if (quantity > 1) w.writeShort(static_cast<int16_t>(quantity));
    });
}

void Service::combine(int8_t action, const std::vector<int>& bagIndexes) {
    post(-81, [&](myWriter& w) {
        w.writeByte(action);
        // Only action 1 carries the bag positions, counted by one byte: three items make 5 bytes
        // in all. For other actions the list is ignored.
        if (action == 1) {
            w.writeByte(static_cast<int8_t>(bagIndexes.size()));
            for (int i : bagIndexes) w.writeByte(static_cast<int8_t>(i));
        }
    });
}

void Service::crystalCollectLock(const std::vector<int8_t>& items) {
    post(13, [&](myWriter& w) {
        for (int8_t b : items) w.writeByte(b);
    });
}

// The action decides which arguments are written; the rest are ignored. Action 0 sends all of
// them, 12 bytes with the action, and action 3 leaves out the quantity. An action not listed sends
// its own byte alone.
void Service::kigui(int8_t action, int itemId, int8_t moneyType, int money, int quantity) {
    post(-100, [&](myWriter& w) {
        w.writeByte(action);
        switch (action) {
            case 0:
                w.writeShort(static_cast<int16_t>(itemId));
                w.writeByte(moneyType);
                w.writeInt(money);
                w.writeInt(quantity);
                break;
            case 1:
            case 2:
            case 5:
                w.writeShort(static_cast<int16_t>(itemId));
                break;
            case 3:
                w.writeShort(static_cast<int16_t>(itemId));
                w.writeByte(moneyType);
                w.writeInt(money);
                break;
            case 4:
                w.writeByte(moneyType);
                // Here the value travels as one byte, not as the int used by actions 0 and 3, so
                // it has to fit in that range.
                w.writeByte(static_cast<int8_t>(money));
                break;
            default:
                break;
        }
    });
}

// One command covers the whole trade, and the action selects the fields: the player for 0 and 1, a
// slot with its amount for 2, a slot alone for 4. Any other action goes out as a single byte.
void Service::giaodich(int8_t action, int playerId, int8_t index, int amount) {
    post(-86, [&](myWriter& w) {
        w.writeByte(action);
        if (action == 0 || action == 1) w.writeInt(playerId);
        if (action == 2) {
            w.writeByte(index);
            w.writeInt(amount);
        }
        if (action == 4) w.writeByte(index);
    });
}

void Service::acceptInviteTrade(int playerId) {
    post(37, [&](myWriter& w) { w.writeInt(playerId); });
}
void Service::cancelInviteTrade() {
    post(50, [](myWriter&) {});
}

// ---- NPCs, menus and forms ----

void Service::confirmMenu(int16_t npcId, int8_t select) {
    post(32, [&](myWriter& w) {
        w.writeShort(npcId);
        w.writeByte(select);
    });
}
void Service::openMenu(int npcId) {
    post(33, [&](myWriter& w) { w.writeShort(static_cast<int16_t>(npcId)); });
}
// All three ids are one byte here, whereas openMenu() and confirmMenu() write the NPC id as a
// short.
void Service::menu(int npcId, int menuId, int optionId) {
    post(22, [&](myWriter& w) {
        w.writeByte(static_cast<int8_t>(npcId));
        w.writeByte(static_cast<int8_t>(menuId));
        w.writeByte(static_cast<int8_t>(optionId));
    });
}
void Service::menuId(int16_t id) {
    post(27, [&](myWriter& w) { w.writeShort(id); });
}
void Service::textBoxId(int16_t menuId, const std::string& text) {
    post(88, [&](myWriter& w) {
        w.writeShort(menuId);
        w.writeUTF(text);
    });
}
void Service::sendClientInput(const std::vector<std::string>& texts) {
    post(-125, [&](myWriter& w) {
        // The count is a single byte, followed by the texts in the order given.
        w.writeByte(static_cast<int8_t>(texts.size()));
        for (const auto& t : texts) w.writeUTF(t);
    });
}
void Service::mobCapcha(char16_t answer) {
    post(-85, [&](myWriter& w) { w.writeChar(answer); });
}
void Service::magicTree(int8_t type) {
    post(-34, [&](myWriter& w) { w.writeByte(type); });
}
void Service::getMagicTree(int8_t type) {
    magicTree(type);
}
void Service::requestPean() {
    post(-114, [](myWriter&) {});
}

// ---- chat and social ----

void Service::chat(const std::string& text) {
    post(44, [&](myWriter& w) { w.writeUTF(text); });
}
void Service::chatPlayer(const std::string& text, int charId) {
    post(-72, [&](myWriter& w) {
        w.writeInt(charId);
        w.writeUTF(text);
    });
}
void Service::chatGlobal(const std::string& text) {
    post(-71, [&](myWriter& w) { w.writeUTF(text); });
}
void Service::addFriend(const std::string& name) {
    post(53, [&](myWriter& w) { w.writeUTF(name); });
}
void Service::friend_(int8_t action, int playerId) {
    post(-80, [&](myWriter& w) {
        w.writeByte(action);
        // A playerId of -1 stands for "no player" and is left out, so the payload shrinks to the
        // action byte.
        if (playerId != -1) w.writeInt(playerId);
    });
}
void Service::enemy(int8_t action, int charId) {
    post(-99, [&](myWriter& w) {
        w.writeByte(action);
        // The id is written for actions 1 and 2 only; other actions ignore charId.
        if (action == 1 || action == 2) w.writeInt(charId);
    });
}
void Service::addPartyAccept(int charId) {
    post(76, [&](myWriter& w) { w.writeInt(charId); });
}
void Service::addPartyCancel(int charId) {
    post(77, [&](myWriter& w) { w.writeInt(charId); });
}
void Service::acceptPleaseParty(const std::string& text) {
    post(17, [&](myWriter& w) { w.writeUTF(text); });
}
void Service::player_vs_player(int8_t action, int8_t type, int playerId) {
    post(-59, [&](myWriter& w) {
        w.writeByte(action);
        w.writeByte(type);
        w.writeInt(playerId);
    });
}
void Service::sendThachDau(int playerId) {
    post(-118, [&](myWriter& w) { w.writeInt(playerId); });
}
void Service::gotoPlayer(int playerId) {
    post(18, [&](myWriter& w) { w.writeInt(playerId); });
}
void Service::getPlayerMenu(int playerId) {
    post(-79, [&](myWriter& w) { w.writeInt(playerId); });
}
void Service::searchClan(const std::string& text) {
    post(-47, [&](myWriter& w) { w.writeUTF(text); });
}
void Service::clanMember(int clanId) {
    post(-50, [&](myWriter& w) { w.writeInt(clanId); });
}
// Type 0 carries the text and type 2 the clan id, never both; for other types only the type byte
// is sent.
void Service::clanMessage(int type, const std::string& text, int clanId) {
    post(-51, [&](myWriter& w) {
        w.writeByte(static_cast<int8_t>(type));
        if (type == 0) w.writeUTF(text);
        if (type == 2) w.writeInt(clanId);
    });
}
void Service::joinClan(int id, int8_t action) {
    post(-49, [&](myWriter& w) {
        w.writeInt(id);
        w.writeByte(action);
    });
}
void Service::clanRemote(int id, int8_t role) {
    post(-56, [&](myWriter& w) {
        w.writeInt(id);
        w.writeByte(role);
    });
}
void Service::leaveClan() {
    post(-55, [](myWriter&) {});
}
void Service::clanInvite(int8_t action, int playerId, int clanId, int code) {
    post(-57, [&](myWriter& w) {
        w.writeByte(action);
        // Actions 1 and 2 refer to an invitation by clan and code, 9 bytes in all; any other
        // action names a player instead, in 5 bytes.
        if (action == 1 || action == 2) {
            w.writeInt(clanId);
            w.writeInt(code);
        } else {
            w.writeInt(playerId);
        }
    });
}
void Service::getClan(int action, int id, const std::string& text) {
    post(-46, [&](myWriter& w) {
        w.writeByte(static_cast<int8_t>(action));
        // Only actions 2 and 4 use `id` and `text`, with the id cut to one byte; otherwise the
        // action goes alone.
        if (action == 2 || action == 4) {
            w.writeByte(static_cast<int8_t>(id));
            w.writeUTF(text);
        }
    });
}
void Service::clanImage(int8_t id) {
    post(-62, [&](myWriter& w) { w.writeByte(id); });
}
void Service::clanDonate(int id) {
    post(-54, [&](myWriter& w) { w.writeInt(id); });
}
void Service::requestBagImage(int8_t id) {
    post(-63, [&](myWriter& w) { w.writeByte(id); });
}
void Service::updateCaption(int8_t gender) {
    post(-41, [&](myWriter& w) { w.writeByte(gender); });
}

// ---- event panels ----

void Service::getArchivemnt(int index) {
    post(-76, [&](myWriter& w) { w.writeByte(static_cast<int8_t>(index)); });
}
// Command -76 serves several requests, and the first byte selects among them: 6 here, 4 and 7 in
// the next two methods. getArchivemnt() puts its index in that place and adds nothing.
void Service::requestLevelGiftPanel(int8_t panelId) {
    post(-76, [&](myWriter& w) {
        w.writeByte(int8_t{6});
        w.writeByte(panelId);
    });
}
void Service::requestLevelGift(int8_t panelId, int8_t tabType, int cardId) {
    post(-76, [&](myWriter& w) {
        w.writeByte(int8_t{4});
        w.writeByte(panelId);
        w.writeByte(tabType);
        w.writeInt(cardId);
    });
}
void Service::requestEmail(int8_t action, int64_t mailId) {
    post(-76, [&](myWriter& w) {
        w.writeByte(int8_t{7});
        w.writeByte(action);
        w.writeLong(mailId);
    });
}
void Service::requestPanelGiftCodeList() {
    post(99, [](myWriter& w) {
        w.writeByte(int8_t{6});
        w.writeByte(int8_t{0});
    });
}
// Shares command 99 and the leading 6 with the list request above; the second byte, 0 or 1, tells
// listing from redeeming.
void Service::redeemPanelGiftCode(const std::string& code) {
    post(99, [&](myWriter& w) {
        w.writeByte(int8_t{6});
        w.writeByte(int8_t{1});
        // Blanks and line ends around the code, as pasting tends to add, are cut off; those inside
        // it stay.
        w.writeUTF(trim(code));
    });
}
void Service::sendGiftCodeAction(int8_t action, const std::string& code) {
    post(-48, [&](myWriter& w) {
        w.writeByte(action);
        w.writeUTF(code);
    });
}
void Service::sendNapBank() {
    post(116, [](myWriter&) {});
}

// ---- character, pet and misc ----

void Service::charInfo(const std::string& day, const std::string& month, const std::string& year,
                       const std::string& address, const std::string& cmnd, const std::string& dayCmnd,
                       const std::string& noiCap, const std::string& sdt, const std::string& name) {
    post(42, [&](myWriter& w) {
        // The loop walks over pointers, so none of the nine strings is copied. The order in this
        // list is the order on the wire.
        for (const std::string* s : {&day, &month, &year, &address, &cmnd, &dayCmnd, &noiCap, &sdt, &name})
            w.writeUTF(*s);
    });
}
void Service::petInfo() {
    post(-107, [](myWriter&) {});
}
void Service::PetInfo2() {
    post(3, [](myWriter& w) { w.writeByte(int8_t{0}); });
}
void Service::petStatus(int8_t status) {
    post(-108, [&](myWriter& w) { w.writeByte(status); });
}
void Service::funsion(int8_t type) {
    post(125, [&](myWriter& w) { w.writeByte(type); });
}
void Service::sendTop(const std::string& topName, int8_t selected) {
    post(-96, [&](myWriter& w) {
        w.writeUTF(topName);
        w.writeByte(selected);
    });
}
void Service::getFlag(int8_t action, int8_t flagType) {
    post(-103, [&](myWriter& w) {
        w.writeByte(action);
        w.writeByte(flagType);
    });
}
void Service::setLockInventory(int pass) {
    post(-104, [&](myWriter& w) { w.writeInt(pass); });
}
void Service::sendServerData(int8_t action, int id, const std::optional<std::vector<int8_t>>& data) {
    post(-110, [&](myWriter& w) {
        w.writeByte(action);
        // The id and data belong to action 1 only. The data is preceded by its length as a short;
        // without data the payload ends after the id, which differs from empty data, where a zero
        // length is still written.
        if (action == 1) {
            w.writeInt(id);
            if (data) {
                w.writeShort(static_cast<int16_t>(data->size()));
                w.write(*data);
            }
        }
    });
}
void Service::login2(const std::string& user) {
    post(-101, [&](myWriter& w) {
        w.writeUTF(user);
        w.writeByte(int8_t{1});
    });
}
void Service::SendCrackBall(int8_t type, int8_t count) {
    post(-127, [&](myWriter& w) {
        w.writeByte(type);
        w.writeByte(count);
    });
}
void Service::SendRada(int action, int id) {
    post(127, [&](myWriter& w) {
        w.writeByte(static_cast<int8_t>(action));
        // An id of -1 means none and is left out, leaving a payload of one byte.
        if (id != -1) w.writeShort(static_cast<int16_t>(id));
    });
}
void Service::sendDelAcc() {
    post(69, [](myWriter&) {});
}

}  // namespace KV_CLIENT_NS
