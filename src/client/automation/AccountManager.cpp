// The account manager of the login screen (at most five accounts, newest first), its record,
// its commands (101 open, 102 use, 103 delete, 104 close) and the automatic login.
//
// Record "accManager": a byte record FF FE 'K' 'A', version 1, the entry count, then per entry
// the name and the password as length-prefixed UTF-8 (writeUTF). Names and passwords may hold
// any character. Older clients kept the plain text "name$pass|name$pass" as a string record
// (a 16-bit length and the text); that form is still read. The record store encrypts the
// record like every other; no password is ever logged.
#include <algorithm>
#include <cstdint>
#include <exception>

#include "app/AutoLogin.h"
#include "app/GameCanvas.h"
#include "app/LoginScr.h"
#include "app/Rms.h"
#include "app/ServerListScreen.h"
#include "app/mSystem.h"
#include "automation/ModFunc.h"
#include "gfx/Paint.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Session_ME.h"
#include "net/myReader.h"
#include "net/myWriter.h"

namespace KV_CLIENT_NS {
namespace {

constexpr uint8_t kMagic[4] = {0xFF, 0xFE, 'K', 'A'};
constexpr int kVersion = 1;
constexpr const char* kRecord = "accManager";
constexpr int kRowH = 24;

// The commands of the manager lead here.
class AccManagerListener : public IActionListener {
  public:
    void perform(int idAction, std::any p) override {
        const int* index = std::any_cast<int>(&p);
        switch (idAction) {
            case 101:
                ModFunc::isOpenAccMAnager = true;
                ModFunc::RebuildAccCommands();
                break;
            case 102:
                if (index && *index >= 0) ModFunc::UseAccount(static_cast<size_t>(*index));
                break;
            case 103:
                if (index && *index >= 0) ModFunc::DeleteAccount(static_cast<size_t>(*index));
                break;
            case 104:
                ModFunc::isOpenAccMAnager = false;
                break;
            default:
                break;
        }
    }
};

AccManagerListener& listener() {
    static AccManagerListener l;
    return l;
}

// The plain form: entries joined by "|", name and password by "$"; reading stops at the first
// piece without both parts.
std::vector<Account> decodePlain(std::string text) {
    std::vector<Account> out;
    while (!text.empty() && text.back() == '|') text.pop_back();
    size_t at = 0;
    while (!text.empty() && at <= text.size()) {
        const size_t bar = text.find('|', at);
        const std::string piece = text.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
        const size_t dollar = piece.find('$');
        if (dollar == std::string::npos) break;
        const size_t second = piece.find('$', dollar + 1);
        out.push_back({piece.substr(0, dollar),
                       piece.substr(dollar + 1,
                                    second == std::string::npos ? std::string::npos : second - dollar - 1)});
        if (bar == std::string::npos) break;
        at = bar + 1;
    }
    return out;
}

// The box the open manager is painted in, centred on the screen.
struct Box {
    int x, y, w, h;
};
Box managerBox(int w) {
    const int n = static_cast<int>(ModFunc::accounts.size());
    const int h = 30 + std::max(n, 1) * kRowH + 30;
    return {GameCanvas::hw - w / 2, std::max(4, GameCanvas::hh - h / 2 - 10), w, h};
}

}  // namespace

std::vector<int8_t> ModFunc::EncodeAccounts(const std::vector<Account>& list) {
    myWriter w;
    for (uint8_t b : kMagic) w.writeByte(static_cast<int8_t>(b));
    w.writeByte(kVersion);
    const size_t n = std::min(list.size(), kMaxAccounts);
    w.writeByte(static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) {
        w.writeUTF(list[i].username);
        w.writeUTF(list[i].password);
    }
    return w.getData().value_or(std::vector<int8_t>{});
}

std::vector<Account> ModFunc::DecodeAccounts(const std::vector<int8_t>& record) {
    const auto byteAt = [&](size_t i) { return static_cast<uint8_t>(record[i]); };
    const bool structured = record.size() >= 6 && byteAt(0) == kMagic[0] && byteAt(1) == kMagic[1] &&
                            byteAt(2) == kMagic[2] && byteAt(3) == kMagic[3];
    if (structured) {
        if (byteAt(4) != kVersion) return {};
        std::vector<Account> out;
        try {
            myReader r(record);
            for (int i = 0; i < 5; ++i) r.readByte();
            const int n = std::min<int>(r.readUnsignedByte(), static_cast<int>(kMaxAccounts));
            for (int i = 0; i < n; ++i) {
                Account a;
                a.username = r.readUTF();
                a.password = r.readUTF();
                out.push_back(std::move(a));
            }
        } catch (const std::exception&) {
            // A cut record keeps the entries read whole.
        }
        return out;
    }
    // The old string record: a 16-bit big-endian length, then the text.
    if (record.size() < 2) return {};
    const size_t len = (static_cast<size_t>(byteAt(0)) << 8) | byteAt(1);
    if (len != record.size() - 2) return {};
    std::vector<Account> out =
        decodePlain(std::string(reinterpret_cast<const char*>(record.data()) + 2, len));
    if (out.size() > kMaxAccounts) out.resize(kMaxAccounts);
    return out;
}

void ModFunc::LoadAcc() {
    const auto record = Rms::loadRMS(kRecord);
    accounts = record ? DecodeAccounts(*record) : std::vector<Account>{};
    RebuildAccCommands();
}

void ModFunc::SaveAcc() {
    Rms::saveRMS(kRecord, EncodeAccounts(accounts));
}

void ModFunc::AddAccount(const std::string& username, const std::string& password) {
    if (username.empty()) return;
    const Account added{username, password};
    std::erase(accounts, added);
    accounts.insert(accounts.begin(), added);
    if (accounts.size() > kMaxAccounts) accounts.resize(kMaxAccounts);
    SaveAcc();
    RebuildAccCommands();
}

void ModFunc::DeleteAccount(size_t index) {
    if (index >= accounts.size()) return;
    accounts.erase(accounts.begin() + static_cast<std::ptrdiff_t>(index));
    RebuildAccCommands();
    SaveAcc();
}

void ModFunc::UseAccount(size_t index) {
    if (index >= accounts.size()) return;
    const Account a = accounts[index];
    Rms::saveRMSString(LoginScr::accRecord(), a.username);
    Rms::saveRMSString(LoginScr::passRecord(), a.password);
    isOpenAccMAnager = false;
    mSystem::println("account manager: logging in as " + a.username);
    // The login screen shows the account and logs in with the records just written.
    if (GameCanvas::loginScr) {
        GameCanvas::loginScr->tfUser->setText(a.username);
        GameCanvas::loginScr->tfPass->setText(a.password);
        GameCanvas::loginScr->isLogin2 = false;
        GameCanvas::loginScr->doLogin();
    } else if (GameCanvas::serverScreen) {
        GameCanvas::serverScreen->perform(3, std::any{});
    }
}

Command& ModFunc::cmdAccManager() {
    static Command cmd("Q.L.T.K", &listener(), 101, std::any{});
    return cmd;
}

Command& ModFunc::cmdCloseAccManager() {
    static Command cmd(mResources::CLOSE, &listener(), 104, std::any{});
    return cmd;
}

void ModFunc::RebuildAccCommands() {
    cmdsChooseAcc.clear();
    cmdsDelAcc.clear();
    for (size_t i = 0; i < accounts.size(); ++i) {
        cmdsChooseAcc.emplace_back(accounts[i].username, &listener(), 102, std::any{static_cast<int>(i)});
        cmdsDelAcc.emplace_back("Xoá", &listener(), 103, std::any{static_cast<int>(i)});
        cmdsDelAcc.back().setTypeDelete();
    }
}

void ModFunc::PaintAccManager(mGraphics& g, int /*x*/, int /*y*/, int w) {
    if (!isOpenAccMAnager) return;
    const Box b = managerBox(w);
    Paint::paintPopUp(g, b.x, b.y, b.w, b.h);
    if (mFont::tahoma_7b_dark)
        mFont::tahoma_7b_dark->drawString(g, "Q.L.T.K", GameCanvas::hw, b.y + 8, mFont::CENTER);
    if (accounts.empty() && mFont::tahoma_7_grey)
        mFont::tahoma_7_grey->drawString(g, "Chưa có tài khoản nào", GameCanvas::hw, b.y + 34, mFont::CENTER);
    // Placed here, where the taps of UpdateAccManagerTouch find them.
    for (size_t i = 0; i < cmdsChooseAcc.size() && i < cmdsDelAcc.size(); ++i) {
        const int rowY = b.y + 26 + static_cast<int>(i) * kRowH;
        Command& choose = cmdsChooseAcc[i];
        choose.x = b.x + 10;
        choose.y = rowY;
        choose.w = b.w - 20 - 56;
        choose.h = kRowH - 2;
        choose.paint(g);
        Command& del = cmdsDelAcc[i];
        del.x = b.x + b.w - 10 - 50;
        del.y = rowY;
        del.h = kRowH - 2;
        del.paint(g);
    }
    Command& close = cmdCloseAccManager();
    close.x = GameCanvas::hw - Command::kPlainWidth / 2;
    close.y = b.y + b.h - 28;
    close.w = Command::kPlainWidth;
    close.h = kRowH - 2;
    close.paint(g);
}

bool ModFunc::UpdateAccManagerTouch() {
    if (!isOpenAccMAnager) return false;
    // Commands are performed from copies: an action rebuilds the lists.
    for (size_t i = 0; i < cmdsChooseAcc.size(); ++i)
        if (cmdsChooseAcc[i].isPointerPressInside()) {
            Command fired = cmdsChooseAcc[i];
            fired.performAction();
            return true;
        }
    for (size_t i = 0; i < cmdsDelAcc.size(); ++i)
        if (cmdsDelAcc[i].isPointerPressInside()) {
            Command fired = cmdsDelAcc[i];
            fired.performAction();
            return true;
        }
    if (cmdCloseAccManager().isPointerPressInside()) {
        Command fired = cmdCloseAccManager();
        fired.performAction();
        return true;
    }
    return false;
}

void ModFunc::StartAutoLogin() {
    isAutoLogin = true;
    AutoLogin::resetState();
    AutoLogin::accAutoLogin = Rms::loadRMSString(LoginScr::accRecord()).value_or("");
}

void ModFunc::StopAutoLogin() {
    isAutoLogin = false;
    AutoLogin::resetState();
}

bool ModFunc::AutoLogin() {
    if (!isAutoLogin || LoginScr::isLoggingIn) return false;
    if (!Session_ME::gI().isConnected() || !Session_ME::gI().isEstablished()) return false;
    const int64_t now = mSystem::currentTimeMillis();
    // One attempt, then a wait: a refused login is not repeated faster than this.
    if (AutoLogin::waitToNextLogin && now - AutoLogin::lastTimeWait < kAutoLoginRetryMs) return false;
    std::vector<AutoLogin::Account> list;
    for (const Account& a : accounts) list.push_back({a.username, a.password});
    if (const auto acc = AutoLogin::GetAccWithUsername(list)) {
        Rms::saveRMSString(LoginScr::accRecord(), acc->username);
        Rms::saveRMSString(LoginScr::passRecord(), acc->password);
        AutoLogin::hasSetUserPass = true;
    }
    const auto user = Rms::loadRMSString(LoginScr::accRecord());
    if (!user || user->empty()) return false;
    AutoLogin::waitToNextLogin = true;
    AutoLogin::lastTimeWait = now;
    mSystem::println("auto login as " + *user);
    if (GameCanvas::loginScr &&
        GameCanvas::currentScreen.get() == static_cast<mScreen*>(GameCanvas::loginScr.get())) {
        GameCanvas::loginScr->setUserPass();
        GameCanvas::loginScr->isLogin2 = false;
        GameCanvas::loginScr->doLogin();
    } else if (GameCanvas::serverScreen) {
        GameCanvas::serverScreen->perform(3, std::any{});
    }
    return true;
}

}  // namespace KV_CLIENT_NS
