/*
 * Shows the account's characters as a row of cards and sends the chosen one to the server.
 * switchToMe builds the commands and positions from playerData, and keys, pointer and perform then
 * move focus, the index that the screen's parts share. Entering the game sends the player's ID and
 * sets a flag, which update watches until the map is in and the timing can be logged. The list can
 * change after the cards are built, so focus and indexes are checked again before use.
 */
#include "app/ChooseCharScr.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/CreateCharScr.h"
#include "app/GameCanvas.h"
#include "app/LoginScr.h"
#include "app/Main.h"
#include "app/ServerListScreen.h"
#include "app/mSystem.h"
#include "gfx/Paint.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Service.h"
#include "world/Char.h"
#include "world/CharLook.h"
#include "world/GameScr.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

ChooseCharScr::ChooseCharScr() = default;

void ChooseCharScr::switchToMe() {
    vc_players.clear();
    xChar.clear();
    yChar.clear();
    const int n = static_cast<int>(playerData.size());
    const int slotW = 110;
    for (int i = 0; i < n; ++i) {
        const PlayerData& p = playerData[static_cast<size_t>(i)];
        // The action number carries the card's index: perform takes 1002 as card 2. Numbers below
        // 1000 are left for the soft keys.
        Command c(p.name, this, 1000 + i, std::any{});
        const int width = std::min(c.fitCaption(), slotW - 4);
        c.w = width;
        // Centres the whole row on the screen: with hw 240 and three cards, the centres are 130,
        // 240 and 350.
        const int slotCentre = GameCanvas::hw - n * slotW / 2 + i * slotW + slotW / 2;
        c.x = slotCentre - width / 2;
        c.y = GameCanvas::hh + 20;
        xChar.push_back(slotCentre);
        yChar.push_back(GameCanvas::hh - 10);
        vc_players.push_back(std::move(c));
    }
    // The focus survives from an earlier visit and may lie past a shorter list. With no characters
    // it becomes 0, which is still no valid index, so perform checks the range again.
    if (focus >= n) focus = 0;
    // The soft keys hold their captions and stay inside the screen.
    center = std::make_unique<Command>("Vào game", this, 1, std::any{});
    center->x = GameCanvas::hw - center->fitCaption() / 2;
    center->y = GameCanvas::h - mScreen::cmdH - 4;
    left = std::make_unique<Command>("Trờ ra", this, 2, std::any{});
    left->fitCaption();
    left->x = 4;
    left->y = center->y;
    right = std::make_unique<Command>(mResources::NEWCHAR, this, 3, std::any{});
    right->x = GameCanvas::w - right->fitCaption() - 4;
    right->y = center->y;
    isEnteringGame = false;
    mScreen::switchToMe();
}

void ChooseCharScr::perform(int idAction, std::any /*p*/) {
    // Choosing a card only moves the focus; nothing is sent until action 1.
    if (idAction >= 1000) {
        focus = idAction - 1000;
        return;
    }
    switch (idAction) {
        case 1:
            if (focus < 0 || focus >= static_cast<int>(playerData.size())) return;
            GameCanvas::startWaitDlg();
            isEnteringGame = true;
            selectTime = mSystem::currentTimeMillis();
            Service::gI().finishUpdate(playerData[static_cast<size_t>(focus)].playerID);
            break;
        case 2:
            GameCanvas::gI()->resetToLoginScrz();
            break;
        case 3:
            if (!GameCanvas::createCharScr) GameCanvas::createCharScr = std::make_shared<CreateCharScr>();
            GameCanvas::createCharScr->switchToMe();
            break;
        default:
            break;
    }
}

void ChooseCharScr::update() {
    GameScr::cmx += 1;
    // With a width of 320 the view runs up to 1060, and the next step sets it back to 100.
    if (GameScr::cmx > 3 * GameCanvas::w + 100) GameScr::cmx = 100;
    for (size_t i = 0; i < vc_players.size(); ++i) vc_players[i].isFocus = static_cast<int>(i) == focus;
    noteEnteredGame();
}

void ChooseCharScr::noteEnteredGame() {
    // A selection counts as complete only when loading has ended and both the map name and the
    // character ID are set. Clearing the flag afterwards gives one log line per selection.
    if (!isEnteringGame || Char::isLoadingMap || TileMap::mapName.empty() || Char::myCharz().charID == 0)
        return;
    // The map is in; the game screen takes over from here.
    isEnteringGame = false;
    const int64_t now = mSystem::currentTimeMillis();
    mSystem::println(
        fmt::format("entered map {} \"{}\" as \"{}\", {} ms after the start, {} ms after the login, {} "
                    "ms after the selection",
                    TileMap::mapID, TileMap::mapName, Char::myCharz().cName, now - GameCanvas::startTime,
                    now - LoginScr::currTimeLogin, now - selectTime));
}

void ChooseCharScr::updateKey() {
    // An open dialog or menu keeps the input: the return comes before the key presses are cleared,
    // so they are still there for it.
    if (GameCanvas::currentDialog || (GameCanvas::menu && GameCanvas::menu->showMenu)) return;
    auto& key = GameCanvas::keyPressed;
    const int n = static_cast<int>(playerData.size());
    if (n > 0) {
        // Adding n before the remainder keeps the result from going negative: from card 0 of 3, a
        // step back gives (0 + 3 - 1) % 3 = 2. The check on n avoids a division by zero.
        if (key[4] || key[23]) focus = (focus + n - 1) % n;
        if (key[6] || key[24]) focus = (focus + 1) % n;
    }
    for (size_t i = 0; i < vc_players.size(); ++i)
        if (mScreen::getCmdPointerLast(&vc_players[i])) focus = static_cast<int>(i);
    // On a PC, key 25 enters the game directly. The return skips the base class's key handling, so
    // the same press is not handled twice.
    if (Main::isPC && key[25]) {
        key[25] = false;
        perform(1, std::any{});
        GameCanvas::clearKeyPressed();
        return;
    }
    mScreen::updateKey();
    GameCanvas::clearKeyPressed();
}

void ChooseCharScr::paint(mGraphics& g) {
    GameCanvas::paintBGGameScr(g);
    if (mFont::tahoma_7b_white)
        mFont::tahoma_7b_white->drawString(g, mResources::character, GameCanvas::hw, GameCanvas::hh - 90,
                                           mFont::CENTER);
    // The list may have changed since the commands were made; draw what both still hold.
    const size_t shown = std::min({vc_players.size(), playerData.size(), xChar.size(), yChar.size()});
    for (size_t i = 0; i < shown; ++i) {
        const PlayerData& p = playerData[i];
        const int x = xChar[i], y = yChar[i];
        // The character as it looks in the map, on a card that is lit while chosen.
        Paint::paintFrameSimple(g, x - 26, y - 60, 52, 72);
        if (static_cast<int>(i) == focus) {
            g.setColor(0xFFE082, 0.6f);
            g.fillRect(x - 24, y - 58, 48, 68);
        }
        // The last argument is 1 for ticks 20 to 29 of each 30 and 0 for the others, so the figure
        // alternates between two values.
        paintCharLook(g, p.head, p.body, p.leg, x, y - 8, 1, GameCanvas::gameTick % 30 > 19 ? 1 : 0);
        if (mFont::tahoma_7_white)
            mFont::tahoma_7_white->drawString(g, fmt::format("{} {}", mResources::power, p.powpoint), x,
                                              vc_players[i].y + mScreen::cmdH + 4, mFont::CENTER);
        // Set again here so that the command matches the lit card even if focus moved after the
        // last update.
        vc_players[i].isFocus = static_cast<int>(i) == focus;
        vc_players[i].paint(g);
    }
    mScreen::paint(g);
}

}  // namespace KV_CLIENT_NS
