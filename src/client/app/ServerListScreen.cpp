/*
 * Turns a server list text into four parallel arrays, lets the user play, change account or pick a
 * server, and keeps trying to connect to the chosen one. The text comes from the stored record or
 * else the default; parseList fills the arrays, and ipSelect is the index shared by all four.
 * selectServer copies the chosen entry to GameMidlet and arms a countdown, which update runs down
 * to make the attempts. Buttons, menus and dialogs come back through perform. The arrays and
 * ipSelect are static, so the server picker works on them directly.
 */
#include "app/ServerListScreen.h"

#include <fmt/format.h>

#include <algorithm>
#include <random>

#include "app/GameCanvas.h"
#include "app/GameMidlet.h"
#include "app/InfoDlg.h"
#include "app/LoginScr.h"
#include "app/Main.h"
#include "app/Rms.h"
#include "app/ServerScr.h"
#include "app/SplashScr.h"
#include "app/TabManager.h"
#include "app/TextScrambler.h"
#include "automation/ModFunc.h"
#include "app/mSystem.h"
#include "gfx/Utf8.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Service.h"
#include "net/Session_ME.h"
#include "shared/TabObject.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Each piece is trimmed and empty pieces are kept: "a,,b" gives three items and an empty text
// gives one empty item. Positions therefore stay true, which parseList needs because it finds the
// last two items by counting from the end.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        out.push_back(trim(s.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// A whole decimal number in [lo, hi].
std::optional<int> number(const std::string& s, int lo, int hi) {
    // Six characters at most, sign included, keep std::stoi well within int, so it cannot throw on
    // overflow. A lone "-" is turned down below, as it would leave stoi no digits.
    if (s.empty() || s.size() > 6) return std::nullopt;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return std::nullopt;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return std::nullopt;
    const int v = std::stoi(s);
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

constexpr const char* kStoredList = "KVlink2";

}  // namespace

ServerListScreen::ServerListScreen() {
    linkweb = kavira::TabObject::linkweb;
    if (linkDefault.empty()) linkDefault = kavira::TabObject::ipServer;
}

// Builds the new list in local vectors and moves it in only when at least one entry is good, so a
// text of bad entries leaves the old arrays whole. With `stored` set, the entry languages, the
// interface language and the default entry are all taken as 0, whatever the text says. Otherwise
// "A:h:1000:0,B:h:1001:1,0,1" splits into four items: two entries, interface language 0, and B at
// index 1 as the default.
bool ServerListScreen::parseList(const std::string& str, bool stored) {
    const std::vector<std::string> items = split(trim(str), ',');
    // The last two items are the interface language and the default entry; a text of those two
    // alone names the language and leaves the entries as they are.
    if (items.size() < 2) return false;
    if (items.size() == 2) {
        if (!stored) mResources::loadLanguague(static_cast<int8_t>(number(items[0], 0, 127).value_or(0)));
        return false;
    }
    std::vector<std::string> names, hosts;
    std::vector<uint16_t> ports;
    std::vector<int8_t> languages;
    std::array<int32_t, 3> counts{};
    for (size_t i = 0; i + 2 < items.size(); ++i) {
        const std::vector<std::string> f = split(items[i], ':');
        if (f.size() < 3) {
            mSystem::println(fmt::format("server list: entry {} is not name:host:port:language", i));
            continue;
        }
        const auto p = number(f[2], 1, 65535);
        const auto lang = f.size() > 3 ? number(f[3], 0, 127) : std::optional<int>(0);
        if (!p || !lang || f[1].empty()) {
            mSystem::println(fmt::format("server list: entry {} has a bad port or language", i));
            continue;
        }
        const int8_t l = stored ? int8_t{0} : static_cast<int8_t>(*lang);
        names.push_back(f[0]);
        hosts.push_back(f[1]);
        ports.push_back(static_cast<uint16_t>(*p));
        languages.push_back(l);
        if (l >= 0 && l < 3) ++counts[static_cast<size_t>(l)];
    }
    if (names.empty()) return false;
    nameServer = std::move(names);
    address = std::move(hosts);
    port = std::move(ports);
    language = std::move(languages);
    lengthServer = counts;
    const auto uiLanguage = number(items[items.size() - 2], 0, 127);
    mResources::loadLanguague(stored ? int8_t{0} : static_cast<int8_t>(uiLanguage.value_or(0)));
    // An unreadable default becomes -1, and an index past the end becomes 0: with three entries, 5
    // gives 0 while 2 stays.
    const auto priority = number(items.back(), -1, 127);
    serverPriority = stored ? int8_t{0} : static_cast<int8_t>(priority.value_or(-1));
    if (serverPriority >= static_cast<int>(nameServer.size())) serverPriority = 0;
    return true;
}

void ServerListScreen::GetServerList(const std::string& str) {
    lengthServer = {};
    hasConnected = {};
    if (!parseList(str, false)) {
        mSystem::println("server list: no server entry in the list text");
        return;
    }
    SaveIP();
}

void ServerListScreen::SaveIP() {
    SaveIPNew(linkDefault);
}

void ServerListScreen::SaveIPNew(const std::string& ip) {
    Rms::saveRMSString(kStoredList,
                       TextScrambler::EncodeStringToByteArrayString(ip, TextScrambler::serverListKey()));
    SplashScr::loadIP();
}

void ServerListScreen::LoadIP() {
    const auto stored = Rms::loadRMSString(kStoredList);
    std::optional<std::string> text;
    if (stored && !stored->empty())
        text = TextScrambler::DecodeByteArrayString(*stored, TextScrambler::serverListKey());
    // A missing record, an empty one, a text that does not decode and a list without entries all
    // end in the default. GetServerList then saves it over the old record and reaches
    // SplashScr::loadIP through SaveIP, hence the early return.
    if (!text || text->empty() || !parseList(*text, true)) {
        GetServerList(linkDefault);
        return;
    }
    SplashScr::loadIP();
}

std::string ServerListScreen::savedUser() {
    return Rms::loadRMSString(LoginScr::accRecord()).value_or("");
}

// The record name depends on ipSelect, so the answer changes with the chosen server; commands
// built from it must be rebuilt after a switch.
std::string ServerListScreen::quickPlayUser() {
    return Rms::loadRMSString(LoginScr::quickPlayRecord(ipSelect)).value_or("");
}

bool ServerListScreen::hasAccount() {
    return !savedUser().empty() || !quickPlayUser().empty();
}

// Expects ipSelect to be set already. It drops the old connection, points GameMidlet at the new
// address and leaves the connecting to update: flagServer at 100 puts the first attempt on the
// hundredth update that reaches the countdown, and countDieConnect at 0 grants five attempts.
void ServerListScreen::selectServer() {
    flagServer = 100;
    GameCanvas::startWaitDlg(mResources::PLEASEWAIT);
    Session_ME::gI().close();
    const auto i = static_cast<size_t>(ipSelect);
    if (i < address.size()) {
        GameMidlet::IP = address[i];
        GameMidlet::PORT = port[i];
        if (language[i] != mResources::language) mResources::loadLanguague(language[i]);
        LoginScr::serverName = nameServer[i];
    }
    Rms::saveRMSInt("svselect", ipSelect);
    // Comes after the language load, so that the captions are in the new language, and after
    // ipSelect has changed, as the server caption and the quick-play record follow it.
    initCommand();
    loadScreen = isAutoConect = true;
    countDieConnect = 0;
    testConnect = -1;
}

void ServerListScreen::switchToMe() {
    kavira::TabObject::tabNames[static_cast<size_t>(kTab)] = fmt::format("Tab {}", kTab + 1);
    TabManager::Instance().updateCaptionTab(kavira::TabObject::tabNames);
    if (isDownloadView)
        initDownloadCommands();
    else
        initCommand();
    isWait = false;
    // A login held by the download view keeps its screen for when it goes on; otherwise the
    // kept login screen goes (the hold of the current screen keeps it while it is left).
    if (!isLoginHeld) GameCanvas::loginScr.reset();
    // The version is used only if it is all digits and at most nine long, which keeps std::stoi in
    // range (999999999 still fits an int); text such as "abc" skips the background load instead of
    // throwing.
    const auto res = Rms::loadRMSString("ResVersion");
    if (res && !res->empty() &&
        std::all_of(res->begin(), res->end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        res->size() < 10 && std::stoi(*res) >= 1)
        GameCanvas::loadBG(1);
    mScreen::switchToMe();
}

void ServerListScreen::switchToMe2() {
    GameCanvas::endDlg();
    switchToMe();
}

void ServerListScreen::show2() {
    switchToMe();
}

void ServerListScreen::cancel() {
    cancelDownloadView();
    // cancelDownloadView returns early when there is no view and no held login, and action 2 sets
    // isGetData without either, so the flag is cleared here as well.
    isGetData = false;
    isWait = false;
    GameCanvas::endDlg();
}

// Rebuilds the whole column from the saved account, the quick-play record and the chosen server,
// so it must run again whenever one of these or the language changes. There are five commands when
// either record holds a user, else four.
void ServerListScreen::initCommand() {
    cmd.clear();
    const std::string user = savedUser();
    const bool quick = !quickPlayUser().empty();
    const bool flag = !user.empty() || quick;
    std::string caption;
    if (!user.empty()) {
        caption = mResources::playAcc + ": " + (user.find(',') == std::string::npos ? user : std::string());
        const std::u32string letters = utf8::decode(caption);
        // Cut by code points, not bytes, so that an accented letter is not split: 24 letters or
        // more become the first 23 and three dots.
        if (letters.size() >= 24) caption = TField::toUtf8(letters.substr(0, 23)) + "...";
    } else {
        caption = quick ? mResources::choitiep : mResources::playNew;
    }
    cmd.emplace_back(caption, this, 3, std::any{});
    if (flag) cmd.emplace_back(mResources::playNew, this, 10100, std::any{});
    cmd.emplace_back(mResources::change_account, this, 7, std::any{});
    const auto i = static_cast<size_t>(ipSelect);
    cmd.emplace_back(mResources::server + ": " + (i < nameServer.size() ? nameServer[i] : std::string()),
                     this, 17, std::any{});
    cmd.emplace_back(mResources::option, this, 8, std::any{});
    const int n = static_cast<int>(cmd.size());
    for (int k = 0; k < n; ++k) {
        Command& c = cmd[static_cast<size_t>(k)];
        c.setType();
        c.h = mScreen::cmdH;
        c.x = GameCanvas::hw - c.hw;
        // The start moves up 15 for each command while the step is 30, which keeps the column
        // centred on one height: five commands run from hh - 47 to hh + 73, four from hh - 32 to
        // hh + 58.
        c.y = GameCanvas::hh - 15 * n + 28 + 30 * k;
    }
    // The server command is second from the end whether or not the extra new-game command is
    // there. The pointer is taken after the last emplace_back because growth of the vector would
    // leave it dangling.
    cmdServer = &cmd[cmd.size() - 2];
}

void ServerListScreen::doUpdateServer() {
    std::vector<Command> items;
    items.emplace_back(mResources::select_server, this, 17, std::any{});
    items.emplace_back(mResources::taidulieu, this, 2, std::any{});
    items.emplace_back(mResources::xoadulieu, this, 14, std::any{});
    GameCanvas::menu->startAt(std::move(items), 0);
}

void ServerListScreen::createDeleteRMS() {
    // The data-deletion offer lives in the options menu (actions 14 and 15).
}

void ServerListScreen::updateDeleteData() {
    // Nothing to watch: deletion runs at once when confirmed.
}

void ServerListScreen::perform(int idAction, std::any /*p*/) {
    switch (idAction) {
        case 1:
        case 4:
            Session_ME::gI().close();
            Rms::clearAll();
            break;
        case 2:
            isGetData = true;
            Service::gI().updateData();
            Service::gI().getResource(1);
            break;
        case 3:
            GameCanvas::loginScr = std::make_shared<LoginScr>();
            GameCanvas::loginScr->switchToMe();
            GameCanvas::loginScr->doLogin();
            break;
        case 5:
            doUpdateServer();
            break;
        case 6:
            selectServer();
            break;
        case 7:
            GameCanvas::loginScr = std::make_shared<LoginScr>();
            GameCanvas::loginScr->switchToMe();
            break;
        case 8: {
            const bool low = Rms::loadRMSInt("lowGraphic") == 1;
            std::vector<Command> items;
            items.emplace_back(mResources::cauhinhthap + (low ? " [Bật]" : ""), this, 9, std::any{});
            items.emplace_back(mResources::cauhinhcao + (low ? "" : " [Bật]"), this, 10, std::any{});
            items.emplace_back(mResources::taidulieu, this, 2, std::any{});
            items.emplace_back(mResources::xoadulieu, this, 14, std::any{});
            GameCanvas::menu->startAt(std::move(items), 0);
            break;
        }
        case 9:
        case 10:
            Rms::saveRMSInt("lowGraphic", idAction == 9 ? 1 : 0);
            GameCanvas::lowGraphic = idAction == 9;
            break;
        case 11: {
            const std::string user = quickPlayUser();
            if (user.empty()) break;
            GameCanvas::connect();
            Service::gI().login2(user);
            GameCanvas::startWaitDlg();
            LoginScr::isLoggingIn = true;
            GameCanvas::timeBreakLoading = mSystem::currentTimeMillis() + 30000;
            break;
        }
        case 12:
            GameMidlet::exit();
            break;
        case 13:
            GameMidlet::platformRequest(linkweb);
            break;
        case 14:
            // Nothing is deleted yet: only YES leads on to action 15, while NO closes the dialog
            // through 16.
            GameCanvas::startYesNoDlg(mResources::deletaDataNote,
                                      Command(mResources::YES, this, 15, std::any{}),
                                      Command(mResources::NO, this, 16, std::any{}));
            break;
        case 15:
            Session_ME::gI().close();
            Rms::clearAll();
            GameCanvas::startOK(mResources::pls_restart_game_error, 8885, std::any{});
            break;
        case 16:
        case 19:
            InfoDlg::hide();
            GameCanvas::endDlg();
            break;
        case 17:
            if (!GameCanvas::serverScr) GameCanvas::serverScr = std::make_shared<ServerScr>();
            GameCanvas::serverScr->switchToMe();
            break;
        case 18:
            // Reached from the failed-connection question, whose dialog must go before the picker
            // shows: ServerScr::updateKey ignores input while a dialog is up.
            GameCanvas::endDlg();
            if (!GameCanvas::serverScr) GameCanvas::serverScr = std::make_shared<ServerScr>();
            GameCanvas::serverScr->switchToMe();
            break;
        case 1000:
            GameCanvas::connect();
            break;
        case ACTION_DOWNLOAD:
            startDownload();
            break;
        case ACTION_CANCEL_DOWNLOAD:
            cancelDownloadView();
            break;
        case 10100:
            GameCanvas::loginScr = std::make_shared<LoginScr>();
            GameCanvas::loginScr->isLogin2 = true;
            GameCanvas::connect();
            // The user name is empty here, where action 11 sends the stored quick-play user.
            // isLogin2 is set on the new login screen, but the hub stays the current one.
            Service::gI().login2("");
            GameCanvas::startWaitDlg();
            LoginScr::isLoggingIn = true;
            GameCanvas::timeBreakLoading = mSystem::currentTimeMillis() + 30000;
            break;
        default:
            break;
    }
}

void ServerListScreen::update() {
    GameScr::cmx += 1;
    if (GameScr::cmx > 3 * GameCanvas::w + 100) GameScr::cmx = 100;
    // The download view holds the hub (and the automatic login) until the files are in.
    if (isDownloadView) {
        updateDownloadView();
        return;
    }
    // The automatic login logs in again once the connection is back.
    if (ModFunc::AutoLogin()) return;
    const bool connected = Session_ME::gI().isConnected();
    if (testConnect == 2) {
        // A connection counts as good once it has its key and outlived the failed-connect
        // window; one that the server ends at once is one more failed attempt.
        if (Session_ME::gI().isEstablished()) countDieConnect = 0;
        // Connected: the wait box of the attempt closes.
        if (GameCanvas::isWaitBoxShown()) GameCanvas::endDlg();
        return;
    }
    if (!isAutoConect) return;
    // One attempt at a time: a connection still being made is waited for.
    const bool connecting = Session_ME::gI().connecting.load();
    const bool waitBox = GameCanvas::isWaitBoxShown();
    // A message the player has still to read (the lost connection) is not covered by the
    // wait box of a new attempt, unless the automatic login is on: then nobody is there to
    // read it, and the attempts go on.
    if (GameCanvas::currentDialog && !waitBox && !ModFunc::isAutoLogin) return;
    // The decrement comes first in the test, so the countdown also runs while an attempt is being
    // made: a slow attempt is followed by the next as soon as it ends, a quick failure waits out
    // the rest of the 100 updates. Counts 0 to 4 allow five attempts; the fifth leaves 5, and the
    // question below comes once that attempt has ended without a connection.
    if (--flagServer <= 0 && countDieConnect <= 4 && !connecting) {
        flagServer = 100;
        ++countDieConnect;
        GameCanvas::startWaitDlg(mResources::PLEASEWAIT);
        GameCanvas::connect();
    } else if (countDieConnect > 4 && !connected && !connecting && (!GameCanvas::currentDialog || waitBox)) {
        GameCanvas::startYesNoDlg(mResources::maychutathoacmatsong + ". " + mResources::select_server + "?",
                                  Command(mResources::YES, this, 18, std::any{}),
                                  Command(mResources::NO, this, 19, std::any{}));
    }
}

void ServerListScreen::updateKey() {
    if (GameCanvas::currentDialog || (GameCanvas::menu && GameCanvas::menu->showMenu)) return;
    for (Command& c : cmd) {
        if (mScreen::getCmdPointerLast(&c)) {
            GameCanvas::isPointerJustRelease = false;
            // Copied because the action may rebuild cmd, as cancelling a download does through
            // initCommand, which would destroy the command being run and break this loop; hence
            // also the return.
            Command fired = c;
            fired.performAction();
            return;
        }
    }
    mScreen::updateKey();
}

void ServerListScreen::paint(mGraphics& g) {
    GameCanvas::paintBGGameScr(g);
    if (mFont::tahoma_7b_white)
        mFont::tahoma_7b_white->drawString(g, linkweb, GameCanvas::hw, 10, mFont::CENTER);
    if (isDownloadView)
        paintDownloadView(g);
    else
        for (Command& c : cmd) c.paint(g);
    mScreen::paint(g);
}

// Returns the static state to its declared defaults. linkDefault must end up empty for the next
// constructor to take the text from TabObject again; flagServer and cmd belong to each object and
// are not touched.
void ServerListScreen::resetState() {
    nameServer.clear();
    address.clear();
    port.clear();
    language.clear();
    lengthServer = {};
    serverPriority = -1;
    hasConnected = {};
    ipSelect = 0;
    linkDefault.clear();
    linkweb.clear();
    isAutoConect = true;
    countDieConnect = 0;
    testConnect = -1;
    loadScreen = isWait = waitToLogin = isGetData = isMultiSever = false;
    isDownloadView = isLoginHeld = false;
    downloadViewTicks = 0;
}

}  // namespace KV_CLIENT_NS
