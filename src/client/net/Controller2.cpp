/*
 * Looks up the handler for a received command in a 256-entry table, runs it under one exception
 * guard and returns its name, or nullptr when the command has no entry. The table and the names
 * both come from a single route list, so a new command needs one line there plus its handler. The
 * handlers defined here cover login, registration, session checks, skill shortcuts, image versions
 * and map effects. They read their fields in wire order and pass the values on to static state,
 * screens or the service, keeping nothing of their own.
 */
#include "net/Controller2.h"

#include <fmt/format.h>

#include "app/GameCanvas.h"
#include "app/GameMidlet.h"
#include "app/LoginScr.h"
#include "app/RegisterScreen.h"
#include "app/Rms.h"
#include "app/ServerListScreen.h"
#include "app/TransportScr.h"
#include "app/mSystem.h"
#include "gfx/ImageSource.h"
#include "net/Service.h"
#include "services/GiftCodeScreen.h"
#include "net/Session_ME.h"
#include "world/GameScr.h"
#include "world/ServerEffect.h"

namespace KV_CLIENT_NS {
namespace {
// Ties a command number to its handler and to the name used for reporting. Entries need distinct
// commands: on a duplicate, table() would keep the later handler while handlerName() would return
// the earlier name.
struct Route {
    int command;
    Controller2::Handler handler;
    const char* name;
};

// One line per command.
constexpr Route kRoutes[] = {
    {-128, &Controller2::readInfoEffChar, "readInfoEffChar"},
    {-127, &Controller2::readLuckyRound, "readLuckyRound"},
    {-126, &Controller2::luckyNumber, "luckyNumber"},
    {-125, &Controller2::serverInputForm, "serverInputForm"},
    {-124, &Controller2::holdEffects, "holdEffects"},
    {-123, &Controller2::charManaPercent, "charManaPercent"},
    {-122, &Controller2::npcStatus, "npcStatus"},
    {-121, &Controller2::mapCheck, "mapCheck"},
    {-120, &Controller2::controllerCheck, "controllerCheck"},
    {-119, &Controller2::ownRank, "ownRank"},
    {-117, &Controller2::bigMonsterProgress, "bigMonsterProgress"},
    {-116, &Controller2::autoPlayPermission, "autoPlayPermission"},
    {-115, &Controller2::powerInfo, "powerInfo"},
    {-113, &Controller2::skillShortcuts, "skillShortcuts"},
    {-111, &Controller2::imageSourceVersions, "imageSourceVersions"},
    {-110, &Controller2::storedServerData, "storedServerData"},
    {-106, &Controller2::itemTimer, "itemTimer"},
    {-105, &Controller2::transportScreen, "transportScreen"},
    {-103, &Controller2::pkFlagList, "pkFlagList"},
    {-102, &Controller2::autoRelogin, "autoRelogin"},
    {-101, &Controller2::loginNewAccount, "loginNewAccount"},
    {-100, &Controller2::consignmentPage, "consignmentPage"},
    {-89, &Controller2::threeHourFlag, "threeHourFlag"},
    {-48, &Controller2::giftCodeScreen, "giftCodeScreen"},
    {31, &Controller2::petFollower, "petFollower"},
    {42, &Controller2::registerScreen, "registerScreen"},
    {48, &Controller2::backToLogin, "backToLogin"},
    {51, &Controller2::bigMonsterSkill, "bigMonsterSkill"},
    {52, &Controller2::bigMonsterEats, "bigMonsterEats"},
    {93, &Controller2::highlightedChat, "highlightedChat"},
    {98, &Controller2::tickedPlayerNotice, "tickedPlayerNotice"},
    {100, &Controller2::itemDetail, "itemDetail"},
    {101, &Controller2::bigBoss, "bigBoss"},
    {102, &Controller2::bossActions, "bossActions"},
    {113, &Controller2::mapEffect, "mapEffect"},
    {114, &Controller2::purchaseCounters, "purchaseCounters"},
    {121, &Controller2::advert, "advert"},
    {122, &Controller2::loginWait, "loginWait"},
    {123, &Controller2::setCharPosition, "setCharPosition"},
    {124, &Controller2::npcSpeech, "npcSpeech"},
    {125, &Controller2::fusion, "fusion"},
    {127, &Controller2::readInfoRada, "readInfoRada"},
};

// Maps a signed command byte to an index from 0 to 255: 127 stays 127, -1 becomes 255 and -128
// becomes 128. Numbers outside the signed byte range wrap, so 200 would land in the same slot as
// -56.
size_t slot(int command) {
    return static_cast<size_t>(static_cast<uint8_t>(static_cast<int8_t>(command)));
}
}  // namespace

const std::array<Controller2::Handler, 256>& Controller2::table() {
    // Built once, on the first call, and shared afterwards. The empty braces make every slot null,
    // which is how readMessage recognises a command without a handler.
    static const std::array<Handler, 256> t = [] {
        std::array<Handler, 256> a{};
        for (const Route& r : kRoutes) a[slot(r.command)] = r.handler;
        return a;
    }();
    return t;
}

// Searches the route list by the full number, not by slot. The result points to a string literal,
// so it stays valid and must not be freed.
const char* Controller2::handlerName(int command) {
    for (const Route& r : kRoutes)
        if (r.command == command) return r.name;
    return nullptr;
}

const char* Controller2::readMessage(Message& msg) {
    const Handler h = table()[slot(msg.command)];
    if (!h) return nullptr;
    try {
        // Whatever a handler changed before throwing stays changed; there is no rollback. Handlers
        // that read the whole payload first therefore leave the old state intact when a message is
        // cut short.
        h(msg);
    } catch (const std::exception& e) {
        // The reader may be absent, in which case the log line shows 0 for both numbers.
        const int pos = msg.dis ? msg.dis->posRead : 0;
        const int left = msg.dis ? msg.dis->available() : 0;
        mSystem::println(fmt::format("=====> Controller2 cmd {} stopped at {}, {} bytes left: {}",
                                     msg.command, pos, left, e.what()));
    }
    // Also reached after a caught exception, so a returned name means the handler was started, not
    // that it succeeded.
    return handlerName(msg.command);
}

// -121: (none). The server's map check: answered at once.
void Controller2::mapCheck(Message& /*msg*/) {
    Service::gI().onCheckMap();
}

// -120: (none). The server's controller check: answered at once.
void Controller2::controllerCheck(Message& /*msg*/) {
    Service::gI().onCheckController();
}

// The login and system handlers; the others live in Controller2_world.cpp and
// Controller2_screens.cpp.

// -113: ten bytes
void Controller2::skillShortcuts(Message& msg) {
    myReader& r = msg.reader();
    std::vector<int8_t> ids;
    // All slots are collected before any is applied, so a short payload changes no shortcut. The
    // same list then goes to all three receivers.
    for (int k = 0; k < GameScr::kSkillSlots; ++k) ids.push_back(r.readByte());
    GameScr::onKSkill(ids);
    GameScr::onOSkill(ids);
    GameScr::onCSkill(ids);
}

// -111: count short, count x [name text, version byte]
void Controller2::imageSourceVersions(Message& msg) {
    myReader& r = msg.reader();
    std::vector<ImageSource> list;
    // A count of zero or less skips the loop, and the empty list then replaces the current one.
    for (int i = 0, n = r.readShort(); i < n; ++i) {
        ImageSource s;
        s.ID = r.readUTF();
        s.version = r.readByte();
        list.push_back(std::move(s));
    }
    // Replaced only after the full list has been read. The assignment comes before saveRMS(), and
    // vRms is brought level with vSource last.
    ImageSource::vSource = std::move(list);
    ImageSource::saveRMS();
    ImageSource::vRms = ImageSource::vSource;
}

// -102: byte
void Controller2::autoRelogin(Message& msg) {
    // The value is unused, but an empty payload throws here, before the login screen is touched.
    msg.reader().readByte();
    if (!GameCanvas::loginScr) GameCanvas::loginScr = std::make_shared<LoginScr>();
    // Cleared before doLogin(), since loginNewAccount may have left it set on this same shared
    // screen.
    GameCanvas::loginScr->isLogin2 = false;
    GameCanvas::loginScr->doLogin();
}

// -101: account name text
void Controller2::loginNewAccount(Message& msg) {
    const std::string name = msg.reader().readUTF();
    // Leaves before anything is created, connected or stored, so an empty name cannot overwrite
    // the saved account record.
    if (name.empty()) return;
    if (!GameCanvas::loginScr) GameCanvas::loginScr = std::make_shared<LoginScr>();
    GameCanvas::loginScr->isLogin2 = true;
    GameCanvas::connect();
    // The record key depends on the selected server, so the name is stored for that server choice.
    Rms::saveRMSString(LoginScr::quickPlayRecord(ServerListScreen::ipSelect), name);
    // The client type is sent ahead of the login request; keep this order, and keep both after
    // connect().
    Service::gI().setClientType();
    LoginScr::currTimeLogin = mSystem::currentTimeMillis();
    Service::gI().login(name, "a", GameMidlet::VERSION, 1);
}

// 42: byte
void Controller2::registerScreen(Message& msg) {
    msg.reader().readByte();
    GameCanvas::endDlg();
    if (!GameCanvas::registerScr) GameCanvas::registerScr = std::make_shared<RegisterScreen>();
    GameCanvas::registerScr->switchToMe();
}

// 48: byte
void Controller2::backToLogin(Message& msg) {
    // The byte is read and stored before the screen reset and the session close, so a failed read
    // leaves the player where they are.
    Rms::saveRMSInt("backToLogin", msg.reader().readByte());
    // Without a canvas only the screen reset is skipped; the session is still closed.
    if (GameCanvas::gI()) GameCanvas::gI()->resetToLoginScrz();
    Session_ME::gI().close();
    GameCanvas::endDlg();
}

// 113: byte, byte, effect id ubyte, x short, y short, short
void Controller2::mapEffect(Message& msg) {
    myReader& r = msg.reader();
    // These two bytes are discarded, but must be read to bring the reader to the effect id.
    r.readByte();
    r.readByte();
    // Read unsigned, so a byte of 0xC8 gives id 200 and not -56.
    const int id = r.readUnsignedByte();
    // Separate initialisers run left to right, so x is read before y. Moving the reads into the
    // call's argument list would lose that guarantee.
    const int x = r.readShort(), y = r.readShort();
    const int loops = r.readShort();
    ServerEffect::addServerEffect(id, x, y, loops);
}

// 122: seconds short
void Controller2::loginWait(Message& msg) {
    // The wait is in seconds while the start time below is in milliseconds, so code comparing the
    // two has to convert.
    LoginScr::timeLogin = msg.reader().readShort();
    LoginScr::lastTimeLogin = mSystem::currentTimeMillis();
    GameCanvas::endDlg();
}

}  // namespace KV_CLIENT_NS
