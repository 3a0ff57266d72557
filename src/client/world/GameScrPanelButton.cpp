// The game screen's way into the in-game panel: a small bag button at the top right of the
// heads-up display, and the keys F1 (the menu soft key: the main panel on its last tab) and
// "i" (the main panel on the bag); beside it the mod button of the automation layer's quick menu,
// and on touch screens a chat button further left that opens the chat line.
#include "app/GameCanvas.h"
#include "app/Main.h"
#include "gfx/mGraphics.h"
#include "panel/Panel.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {

void GameScr::panelButtonRect(int& x, int& y, int& w, int& h) {
    w = h = kPanelButtonSize;
    x = gW - w - 4;
    y = 4;
}

void GameScr::paintPanelButton(mGraphics& g) {
    int x, y, w, h;
    panelButtonRect(x, y, w, h);
    g.setColor(0x000000, 0.45f);
    g.fillRect(x, y, w, h);
    // A bag: a brown body with a strap and a clasp.
    g.setColor(0x8A5A2B);
    g.fillRect(x + 5, y + 8, w - 10, h - 12);
    g.setColor(0xC89A5A);
    g.drawRect(x + 8, y + 4, w - 17, 4);
    g.setColor(0xE0B040);
    g.fillRect(x + w / 2 - 2, y + 12, 4, 3);
}

bool GameScr::isPanelButtonTapped() {
    int x, y, w, h;
    panelButtonRect(x, y, w, h);
    const int px = GameCanvas::px, py = GameCanvas::py;
    return px >= x && px < x + w && py >= y && py < y + h;
}

void GameScr::modButtonRect(int& x, int& y, int& w, int& h) {
    panelButtonRect(x, y, w, h);
    x -= w + 4;
}

void GameScr::paintModButton(mGraphics& g) {
    int x, y, w, h;
    modButtonRect(x, y, w, h);
    g.setColor(0x000000, 0.45f);
    g.fillRect(x, y, w, h);
    g.setColor(0x3A8A3A);
    g.fillRect(x + 2, y + 2, w - 4, h - 4);
    g.setColor(0xE0B040);
    g.drawRect(x + 2, y + 2, w - 5, h - 5);
    // A block letter M.
    g.fillRect(x + 6, y + 6, 3, 12);
    g.fillRect(x + 15, y + 6, 3, 12);
    g.fillRect(x + 9, y + 8, 2, 3);
    g.fillRect(x + 11, y + 10, 2, 3);
    g.fillRect(x + 13, y + 8, 2, 3);
}

bool GameScr::isModButtonTapped() {
    int x, y, w, h;
    modButtonRect(x, y, w, h);
    const int px = GameCanvas::px, py = GameCanvas::py;
    return px >= x && px < x + w && py >= y && py < y + h;
}

void GameScr::chatButtonRect(int& x, int& y, int& w, int& h) {
    modButtonRect(x, y, w, h);
    x -= w + 4;
}

void GameScr::paintChatButton(mGraphics& g) {
    if (Main::isPC) return;
    int x, y, w, h;
    chatButtonRect(x, y, w, h);
    g.setColor(0x000000, 0.45f);
    g.fillRect(x, y, w, h);
    // A speech bubble: a white box with a tail and three dots.
    g.setColor(0xF4F4F4);
    g.fillRect(x + 4, y + 5, w - 8, h - 12);
    g.fillRect(x + 7, y + h - 7, 4, 3);
    g.setColor(0x505050);
    for (int i = 0; i < 3; ++i) g.fillRect(x + 7 + i * 4, y + 10, 2, 2);
}

bool GameScr::isChatButtonTapped() {
    if (Main::isPC) return false;
    int x, y, w, h;
    chatButtonRect(x, y, w, h);
    const int px = GameCanvas::px, py = GameCanvas::py;
    return px >= x && px < x + w && py >= y && py < y + h;
}

void GameScr::openMainPanel(int tab) {
    Panel* panel = GameCanvas::panel.get();
    if (!panel || panel->isShow) return;
    if (tab >= 0) panel->lastTabIndex[Panel::TYPE_MAIN] = tab;
    panel->setTypeMain();
    panel->show();
}

}  // namespace KV_CLIENT_NS
