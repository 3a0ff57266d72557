/*
 * Lets the user pick a server from one of two groups and hands the choice to the hub. listGroup
 * filters the hub's list into vecServer, where the two group tabs take places 0 and 1 and the
 * server buttons follow; sort then lays those buttons out as a grid. A button carries 100 plus its
 * index in the full list, while mainSelect counts within the grid, so a key choice goes through
 * the button's id. switchToMe must come first, as it makes the tabs.
 */
#include "app/ServerScr.h"

#include <algorithm>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "app/ServerListScreen.h"
#include "app/mSystem.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Session_ME.h"
#include "world/GameScr.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

ServerScr::ServerScr() {
    int bg = static_cast<int>(mSystem::currentTimeMillis() % 9);
    if (bg == 5 || bg == 6) bg = 4;
    TileMap::bgID = static_cast<int8_t>(bg);
    GameScr::cmx = 100;
    GameScr::cmy = 200;
    hc = mScreen::cmdH;
}

void ServerScr::switchToMe() {
    // The two group tabs sit in the top right corner, clear of the tab bar's button.
    cmdVietNam =
        std::make_unique<Command>("VIỆT NAM", this, 98, std::any{}, GameCanvas::w - 2 * (wc + w2c), 4);
    cmdGlobal = std::make_unique<Command>("GLOBAL", this, 97, std::any{}, GameCanvas::w - (wc + w2c), 4);
    cmdVietNam->w = cmdGlobal->w = wc;
    // As on the splash screen: the left soft key opens the menu, the right one asks to quit.
    left = std::make_unique<Command>(mResources::MENU, this, 2, std::any{});
    left->x = 4;
    left->y = GameCanvas::h - mScreen::cmdH - 4;
    right = std::make_unique<Command>(mResources::EXIT, this, 1, std::any{});
    right->x = GameCanvas::w - 80;
    right->y = left->y;
    mScreen::switchToMe();
    // Opens on the group whose language is 0; this needs both tabs, which are made above.
    perform(98, std::any{});
}

void ServerScr::listGroup(bool vietnamese) {
    if (!cmdVietNam || !cmdGlobal) return;  // the group tabs come with switchToMe
    vecServer.clear();
    vecServer.push_back(*cmdVietNam);
    vecServer.push_back(*cmdGlobal);
    const auto& lang = ServerListScreen::language;
    for (size_t i = 0; i < ServerListScreen::nameServer.size(); ++i) {
        if ((lang[i] == 0) != vietnamese) continue;
        // The id keeps the index in the full list: with languages 0, 1, 0 the first group gets 100
        // and 102, the other 101.
        vecServer.emplace_back(ServerListScreen::nameServer[i], this, 100 + static_cast<int>(i), std::any{});
    }
    sort();
}

void ServerScr::select(int index) {
    if (index < 0 || index >= static_cast<int>(ServerListScreen::nameServer.size())) return;
    Session_ME::gI().clearSendingMessage();
    // Set before selectServer, which reads it to find the address and saves it.
    ServerListScreen::ipSelect = index;
    GameCanvas::serverScreen->selectServer();
    GameCanvas::serverScreen->switchToMe();
}

// The two group tabs stay in the top corner; the server buttons form a centred grid.
void ServerScr::sort() {
    const int ipSelect = ServerListScreen::ipSelect;
    // Stays at the first button when the chosen server is in the other group.
    mainSelect = 0;
    std::vector<Command*> grid;
    for (size_t i = 2; i < vecServer.size(); ++i) grid.push_back(&vecServer[i]);
    for (size_t k = 0; k < grid.size(); ++k)
        if (grid[k]->idAction == 100 + ipSelect) mainSelect = static_cast<int>(k);
    const int n = static_cast<int>(grid.size());
    // Every cell is as wide as the longest server name needs (at least wc), and as many cells
    // stand in a row as the screen holds.
    int cellW = wc;
    for (Command* c : grid) {
        c->w = wc;
        cellW = std::max(cellW, c->fitCaption());
    }
    cellW = std::min(cellW, GameCanvas::w - 2 * w2c);
    numw = GameCanvas::w > 243 ? 3 : 2;
    if (n <= 2) numw = 2;
    while (numw > 1 && numw * (w2c + cellW) > GameCanvas::w) --numw;
    // Rounds up: seven buttons in three columns need (7 + 2) / 3 = 3 rows. An empty group still
    // counts as one row, which paint uses to place the title.
    numh = std::max(1, (n + numw - 1) / numw);
    for (int i = 0; i < n; ++i) {
        Command& c = *grid[static_cast<size_t>(i)];
        c.w = cellW;
        c.h = hc;
        // Half the grid's width is taken off the middle: with three columns 80 apart, gap
        // included, cells start at hw - 120, hw - 40 and hw + 40.
        c.x = GameCanvas::hw + (w2c + cellW) * (i % numw) - numw * (w2c + cellW) / 2;
        c.y = GameCanvas::hh + (w2c + hc) * (i / numw) - numh * (w2c + hc) / 2;
    }
    // A lone button would otherwise stand in the left of two columns.
    if (n == 1) grid[0]->x = GameCanvas::hw - cellW / 2;
}

void ServerScr::update() {
    GameScr::cmx += 1;
    if (GameScr::cmx > 3 * GameCanvas::w + 100) GameScr::cmx = 100;
    // Before the first listGroup this is -2, not a huge unsigned value, so the loop and the focus
    // are skipped.
    const int n = static_cast<int>(vecServer.size()) - 2;
    for (int i = 0; i < n; ++i) vecServer[static_cast<size_t>(i + 2)].isFocus = false;
    if (n > 0 && mainSelect < n) {
        Command& c = vecServer[static_cast<size_t>(mainSelect + 2)];
        // Keys move a blinking focus; the centre soft key selects it.
        if (!GameCanvas::isPointerDown) c.isFocus = GameCanvas::gameTick % 10 < 4;
        center = std::make_unique<Command>(mResources::SELECT, this, 99, std::any{});
        center->x = GameCanvas::hw - 38;
        center->y = GameCanvas::h - mScreen::cmdH - 4;
    } else {
        center.reset();
    }
}

void ServerScr::updateKey() {
    if (GameCanvas::currentDialog || (GameCanvas::menu && GameCanvas::menu->showMenu)) return;
    for (Command& c : vecServer) {
        if (mScreen::getCmdPointerLast(&c)) {
            GameCanvas::isPointerJustRelease = false;
            // A group tab's action clears vecServer, so the command is copied and the loop left at
            // once.
            Command fired = c;
            fired.performAction();
            return;
        }
    }
    const int n = static_cast<int>(vecServer.size()) - 2;
    auto& key = GameCanvas::keyPressed;
    if (n > 0) {
        const bool leftKey = key[4] || key[23], rightKey = key[6] || key[24];
        const bool upKey = key[2] || key[21], downKey = key[8] || key[22];
        if (leftKey && mainSelect % numw > 0) --mainSelect;
        if (rightKey && mainSelect % numw < numw - 1) ++mainSelect;
        if (upKey) mainSelect -= numw;
        if (downKey) mainSelect += numw;
        // Up and down may step outside the grid: with seven buttons in three columns, down from 5
        // gives 8 and ends on 6.
        mainSelect = std::clamp(mainSelect, 0, n - 1);
        if (key[5] || (Main::isPC && key[25])) {
            // Cleared by hand because the return skips clearKeyPressed below.
            key[5] = key[25] = false;
            perform(99, std::any{});
            return;
        }
    }
    mScreen::updateKey();
    GameCanvas::clearKeyPressed();
}

void ServerScr::paint(mGraphics& g) {
    GameCanvas::paintBGGameScr(g);
    // The title stands 24 above the top edge that sort gives the first row, so the two formulas
    // must change together.
    if (mFont::tahoma_7b_white)
        mFont::tahoma_7b_white->drawString(g, mResources::select_server, GameCanvas::hw,
                                           GameCanvas::hh - numh * (w2c + hc) / 2 - 24, mFont::CENTER);
    for (Command& c : vecServer) c.paint(g);
    mScreen::paint(g);
}

void ServerScr::perform(int idAction, std::any /*p*/) {
    switch (idAction) {
        case 1:
        case 2:
        case 3:
            if (GameCanvas::splashScr) {
                if (auto* splash = dynamic_cast<IActionListener*>(GameCanvas::splashScr.get()))
                    splash->perform(idAction, std::any{});
            }
            break;
        case 97:
            listGroup(false);
            break;
        case 98:
            listGroup(true);
            break;
        case 99: {
            // Skips the two tabs; the bound covers an empty group.
            const size_t at = static_cast<size_t>(mainSelect) + 2;
            if (at < vecServer.size()) select(vecServer[at].idAction - 100);
            break;
        }
        default:
            if (idAction >= 100) select(idAction - 100);
            break;
    }
}

}  // namespace KV_CLIENT_NS
