// The game screen as the chat line's receiver, its chat keys, the two message lines at the top
// and the server's timed messages.
#include <algorithm>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "app/mSystem.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "net/Service.h"
#include "panel/ChatHooks.h"
#include "panel/ChatTextField.h"
#include "world/GameScr.h"
#include "world/ChatVip.h"
#include "world/GameScrHooks.h"
#include "world/MiniMap.h"

namespace KV_CLIENT_NS {
namespace {

constexpr const char* kMailClosed = "Giao diện Hòm thư chưa được bật trong Player Settings.";

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// The welfare words open their panel instead of being said in the map; true when handled.
bool welfareWord(const std::string& text) {
    const std::string t = trimmed(text);
    int panel = -1;
    if (t == "phucloi" || t == "/phucloi")
        panel = 0;
    else if (t == "napdau" || t == "/napdau")
        panel = 1;
    const bool mail = t == "mail" || t == "/mail" || t == "homthu" || t == "/homthu";
    if (panel < 0 && !mail) return false;
    ChatTextField::gI().close();
    if (mail)
        GameCanvas::startOKDlg(kMailClosed);
    else if (ChatHooks::openWelfarePanel)
        ChatHooks::openWelfarePanel(panel);
    return true;
}

}  // namespace

void GameScr::onChatFromMe(const std::string& text, const std::string& /*to*/) {
    ChatTextField& line = ChatTextField::gI();
    // The automation layer's two inputs use the line with their own titles.
    if (line.strChat == ChatTextField::kTitleGameSpeed || line.strChat == ChatTextField::kTitleIncrease) {
        const bool speed = line.strChat == ChatTextField::kTitleGameSpeed;
        line.resetTitle();
        const auto& hook = speed ? ChatHooks::changeGameSpeed : ChatHooks::setIncreasePoint;
        if (hook) hook(text);
        return;
    }
    if (ChatTextField::isModInputTitle(line.strChat)) {
        const std::string title = line.strChat;
        line.resetTitle();
        if (ChatHooks::modInput) ChatHooks::modInput(title, text);
        return;
    }
    if (trimmed(text).empty()) return;
    if (ChatHooks::modChat && ChatHooks::modChat(text)) return;
    if (welfareWord(text)) return;
    Service::gI().chat(text);
}

void GameScr::onCancelChat() {}

void GameScr::chatVip(const std::string& text) {
    // The highlighted line runs along the strip under the top row (hidden with the server
    // notices switch); the boss tracker reads every one.
    ChatVip::isPaintChatVip = isPaintChatVip;
    ChatVip::chatVip(text);
}

void GameScr::keyPress(int keyCode) {
    ChatTextField& line = ChatTextField::gI();
    if (line.isShow) {
        line.keyPressed(keyCode);
        return;
    }
    // While the server's check is open, digits answer it one by one.
    if (mobCapcha && keyCode >= '0' && keyCode <= '9') {
        Service::gI().mobCapcha(static_cast<char16_t>(keyCode));
        return;
    }
    // The yes/no strip takes the Y key it names.
    if ((keyCode == 'y' || keyCode == 'Y') && acceptYesNoPopUp()) return;
    // The bag key opens the panel at the next updateKey (the key may be up again by then).
    if (keyCode == 'i') isBagKeyPressed = true;
    if (keyCode == 'b') {
        MiniMap::toggle();
        return;
    }
    // The letter opens the line at the next update, after this key's typed text has passed.
    if (Main::isPC ? keyCode == 'r' : (keyCode >= 'a' && keyCode <= 'z')) {
        openChatPending = true;
        return;
    }
    if (GameScrHooks::updateModKey && GameCanvas::keyAsciiPress == keyCode)
        GameScrHooks::updateModKey(keyCode);
}

void GameScr::updateChatKey() {
    if (!openChatPending) return;
    const int key = GameCanvas::keyAsciiPress;
    openChatPending = false;
    ChatTextField& line = ChatTextField::gI();
    if (line.isShow || GameCanvas::currentDialog || (GameCanvas::menu && GameCanvas::menu->showMenu)) return;
    GameCanvas::clearKeyPressed();
    if (Main::isPC)
        line.startChat(this, "");
    else if (key > 0)
        line.startChat(key, this, "");
}

void GameScr::setTimedMessage(int id, std::string text, int seconds) {
    const int64_t now = mSystem::currentTimeMillis();
    auto it =
        std::find_if(textTime.begin(), textTime.end(), [id](const TimedMessage& m) { return m.id == id; });
    if (it == textTime.end()) {
        // A message of no seconds has nothing left to show; it would never expire.
        if (seconds > 0) textTime.push_back({id, std::move(text), now + int64_t{seconds} * 1000});
        return;
    }
    if (seconds <= 0) {
        textTime.erase(it);
        return;
    }
    it->text = std::move(text);
    it->endTime = now + int64_t{seconds} * 1000;
}

void GameScr::updateTimedMessages() {
    const int64_t now = mSystem::currentTimeMillis();
    std::erase_if(textTime, [now](const TimedMessage& m) { return now >= m.endTime; });
    info1.update();
    info2.update();
}

void GameScr::paintInfoLines(mGraphics& g) {
    info1.paint(g);
    info2.paint(g);
    if (textTime.empty() || !mFont::tahoma_7b_yellow) return;
    const int64_t now = mSystem::currentTimeMillis();
    int y = 36;  // below the two message lines and the display at the top left
    for (const TimedMessage& m : textTime) {
        const int64_t left = std::max<int64_t>(0, (m.endTime - now + 999) / 1000);
        const std::string line = m.text + " " + std::to_string(left / 60) + ":" +
                                 (left % 60 < 10 ? "0" : "") + std::to_string(left % 60);
        mFont::tahoma_7b_yellow->drawStringBorder(g, line, GameCanvas::hw, y, mFont::CENTER);
        y += 12;
    }
}

}  // namespace KV_CLIENT_NS
