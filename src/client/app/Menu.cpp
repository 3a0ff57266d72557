/*
 * Shows a row of boxes that slides up from the bottom edge, scrolls sideways and runs the chosen
 * command. startAt() fills the row, updateMenuKey() and updatePointer() turn keys and taps into a
 * selection, and updateMenu() moves the boxes. A choice waits for waitToPerform to run down; the
 * boxes then slide out and doCloseMenu() runs the command. In between, touch marks a closing that
 * runs the selection and close one that doesn't.
 */
#include "app/Menu.h"

#include <fmt/format.h>
#include <algorithm>
#include <cstdlib>

#include "app/ClientHooks.h"
#include "app/GameCanvas.h"
#include "app/InfoDlg.h"
#include "app/Main.h"
#include "app/Scroll.h"
#include "app/mScreen.h"
#include "app/mSystem.h"
#include "gfx/Paint.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"

namespace KV_CLIENT_NS {

void Menu::loadBg() {
    imgMenu1 = GameCanvas::loadImage("/mainImage/myTexture2dbtMenu1.png");
    imgMenu2 = GameCanvas::loadImage("/mainImage/myTexture2dbtMenu2.png");
}

void Menu::startAt(std::vector<Command> items, int /*pos*/) {
    // A menu already on screen wins: the new items are dropped until it has closed.
    if (showMenu) return;
    isClose = touch = close = false;
    tDelay = 0;
    if (items.size() == 1 && items[0].caption == mResources::saying) {
        Command only = items[0];
        only.performAction();
        InfoDlg::showWait();
        return;
    }
    // One flag per item, all off at first. An item whose flag is set runs while the menu stays
    // open (see updateMenu).
    isNotClose.assign(items.size(), false);
    disableClose = false;
    InfoDlg::hide();
    if (items.empty()) return;
    menuItems = std::move(items);
    menuW = menuH = 60;
    for (Command& c : menuItems) {
        c.isPlaySoundButton = false;
        c.subCaption = mFont::tahoma_7_yellow ? mFont::tahoma_7_yellow->splitFontArray(c.caption, menuW - 10)
                                              : std::vector<std::string>{c.caption};
    }
    const int n = static_cast<int>(menuItems.size());
    const int cw = GameCanvas::w, ch = GameCanvas::h;
    // Three boxes on a canvas 320 wide are centred at x 70 and cannot scroll. Seven need 420, so
    // they start at 1 and cmxLim is 100.
    menuX = cw - n * menuW > 1 ? (cw - n * menuW) / 2 : 1;
    menuY = ch - menuH - Paint::hTab + (GameCanvas::isTouch ? 22 : 25);
    // The boxes start at the bottom edge, out of sight, and updateMenu() lifts them to menuY.
    menuTemY.assign(menuItems.size(), ch);
    showMenu = true;
    menuSelectedItem = 0;
    cmtoX = cmx = 0;
    cmxLim = std::max(0, n * menuW - cw);
    xc = 50;
    w = std::min(n * menuW - 1, cw - 2);
    // On a touch device nothing is highlighted until a finger picks a box.
    if (GameCanvas::isTouch && !Main::isPC) menuSelectedItem = -1;
    left = std::make_unique<Command>(mResources::SELECT, 0);
    // The close key sits in the bottom right corner, whole: as wide as its caption needs.
    right = std::make_unique<Command>(mResources::CLOSE, 0, 0, ch - mScreen::cmdH - 1);
    right->x = cw - right->fitCaption() - 2;
    waitToPerform = 0;
    pointerIsDowning = false;
    pointerDownTime = 0;
    cmRun = 0;
}

// Overrides the place startAt() chose, lifting the menu in steps of 2 until it fits: with a canvas
// 200 high, y 150 becomes 140.
void Menu::startAt(std::vector<Command> items, int x, int y) {
    startAt(std::move(items), 0);
    if (!showMenu) return;
    menuX = x;
    menuY = y;
    while (menuY + menuH > GameCanvas::h) menuY -= 2;
}

void Menu::startWithoutCloseButton(std::vector<Command> items, int pos) {
    startAt(std::move(items), pos);
    // Set after startAt(), which clears it. It hides the close button and ignores taps beside the
    // menu, but key 13 still closes.
    disableClose = true;
}

// The last box speaks for the row, as it is the last to start moving.
bool Menu::isScrolling() const {
    if (menuTemY.empty()) return false;
    return isClose ? menuTemY.back() < GameCanvas::h : menuTemY.back() > menuY;
}

void Menu::moveCamera() {
    Scroll::smoothStep(cmx, cmtoX, cmxLim, cmdx, cmRun, pointerIsDowning);
}

void Menu::updateMenu() {
    moveCamera();
    ++tDelay;
    const int n = static_cast<int>(menuItems.size());
    if (n == 0) return;
    // On step k only the first k boxes move, which makes them follow one another.
    const int limit = std::min(tDelay, n);
    if (!isClose) {
        for (int i = 0; i < limit; ++i) {
            int& y = menuTemY[static_cast<size_t>(i)];
            // Halves the distance, by at least 1 so that it arrives: with menuY 100, a box at 160
            // goes to 130, 115, 108, 104, 102, 101 and 100.
            if (y > menuY) y = std::max(menuY, y - std::max((y - menuY) / 2, 1));
        }
        // Held at 0 while the row rests, so the slide out begins with the first box again.
        if (menuTemY.back() <= menuY) tDelay = 0;
    } else {
        for (int i = 0; i < limit; ++i) {
            int& y = menuTemY[static_cast<size_t>(i)];
            // The extra 2 carries the box over the edge: at canvas height 200 it goes from 100 to
            // 152, 178, 191, 197 and 200.
            if (y < GameCanvas::h) y += (GameCanvas::h - y) / 2 + 2;
        }
        if (menuTemY.back() >= GameCanvas::h) {
            tDelay = 0;
            doCloseMenu();
            return;
        }
    }
    if (xc != 0) {
        xc >>= 1;
        if (xc < 0) xc = 0;
    }
    // The countdown runs only while the boxes rest. An item flagged in isNotClose runs here;
    // another one starts the slide out and runs in doCloseMenu(). With nothing selected the menu
    // just stays.
    if (!isScrolling() && waitToPerform > 0 && --waitToPerform == 0) {
        const bool keepOpen =
            menuSelectedItem < 0 || (static_cast<size_t>(menuSelectedItem) < isNotClose.size() &&
                                     isNotClose[static_cast<size_t>(menuSelectedItem)]);
        if (keepOpen) {
            performSelect();
        } else {
            isClose = true;
            touch = true;
        }
    }
}

void Menu::performSelect() {
    InfoDlg::hide();
    if (menuSelectedItem >= 0 && static_cast<size_t>(menuSelectedItem) < menuItems.size()) {
        // The action may open another menu, replacing the items.
        Command c = menuItems[static_cast<size_t>(menuSelectedItem)];
        c.performAction();
    }
}

void Menu::doCloseMenu() {
    isClose = false;
    // Must come before performSelect(): startAt() refuses to open while showMenu is set, and the
    // chosen command may want a menu of its own.
    showMenu = false;
    InfoDlg::hide();
    if (close) {
        close = false;
        touch = false;
        return;
    }
    if (touch) {
        touch = false;
        performSelect();
    }
}

// The close flag makes doCloseMenu() skip the selected command, even if touch was already set.
void Menu::closeByKey() {
    close = true;
    isClose = true;
    tDelay = 0;
}

int Menu::itemUnderPointer() const {
    // With cmx 100, menuX 1 and the pointer at 31, 130 / 60 gives box 2. The clamp needs at least
    // one item, which holds while the menu shows.
    const int item = (cmx + GameCanvas::px - menuX) / menuW;
    return std::clamp(item, 0, static_cast<int>(menuItems.size()) - 1);
}

void Menu::updatePointer() {
    const int pos = GameCanvas::px;
    if (GameCanvas::isPointerDown) {
        if (!pointerIsDowning && GameCanvas::isPointerHoldIn(menuX, menuY, w, menuH)) {
            pointerDownFirstX = pos;
            pointerDownLastX[0] = pointerDownLastX[1] = pointerDownLastX[2] = pos;
            pointerIsDowning = true;
            // A press that stops a running scroll is remembered, so that its release isn't taken
            // for a tap.
            isDownWhenRunning = cmRun != 0;
            cmRun = 0;
        } else if (pointerIsDowning) {
            ++pointerDownTime;
            if (pointerDownTime > 5 && pointerDownFirstX == pos && !isDownWhenRunning) {
                // A finger held still for more than 5 steps highlights its box. The far-off start
                // value makes the release fail the tap test below and take the branch with the
                // short wait of 1.
                pointerDownFirstX = -1000;
                menuSelectedItem = itemUnderPointer();
            }
            const int d = pos - pointerDownLastX[0];
            // Any movement gives up the highlight, since the finger is now dragging the row.
            if (d != 0) menuSelectedItem = -1;
            pointerDownLastX[2] = pointerDownLastX[1];
            pointerDownLastX[1] = pointerDownLastX[0];
            pointerDownLastX[0] = pos;
            cmtoX = std::clamp(cmtoX - d, 0, cmxLim);
            // Beyond either end the row follows at half speed.
            if (cmx >= 0 && cmx <= cmxLim)
                cmx -= d;
            else
                cmx -= d / 2;
        }
    }
    if (!GameCanvas::isPointerJustRelease) return;
    if (pointerIsDowning) {
        const int d0 = pos - pointerDownLastX[0];
        const int dFirst = pos - pointerDownFirstX;
        // Up to 19 units of movement still count as a tap; the wait of 10 steps lets the highlight
        // be seen.
        if (std::abs(d0) <= 19 && std::abs(dFirst) <= 19 && !isDownWhenRunning) {
            cmRun = 0;
            cmtoX = cmx;
            menuSelectedItem = itemUnderPointer();
            waitToPerform = 10;
        } else if (menuSelectedItem != -1 && pointerDownTime > 5) {
            waitToPerform = 1;
        } else {
            // Measured against the oldest of the three kept positions, more than 10 units at
            // release sends the row on in that direction. A row left past an end returns to it.
            const int moved = pos - pointerDownLastX[2];
            cmRun = moved > 10 ? -1000 : moved < -10 ? 1000 : 0;
            if (cmx < 0)
                cmtoX = 0;
            else if (cmx > cmxLim)
                cmtoX = cmxLim;
        }
        pointerIsDowning = false;
        pointerDownTime = 0;
        // The release is used up here, so nothing after this takes it as a tap of its own.
        GameCanvas::isPointerJustRelease = false;
        return;
    }
    if (!disableClose && !ClientHooks::ask(ClientHooks::isWyrmThanMenu) &&
        !GameCanvas::isPointerHoldIn(menuX, menuY, w, menuH)) {
        mSystem::println(fmt::format("menu select= {}", menuSelectedItem));
        closeByKey();
        GameCanvas::isPointerJustRelease = false;
    }
}

void Menu::updateMenuKey() {
    if (!showMenu) return;
    if (isScrolling() || isClose) {
        // Other keys wait for the boxes to settle, but the close key closes a menu still
        // sliding up at once (it slides back down from where it is).
        if (!isClose && GameCanvas::keyPressed[13]) closeByKey();
        GameCanvas::clearKeyPressed();
        GameCanvas::clearKeyHold();
        return;
    }
    auto& kp = GameCanvas::keyPressed;
    const int n = static_cast<int>(menuItems.size());
    const bool pc = Main::isPC;
    // Up and left go back, down and right go forward, in the desktop's slots or the pad's.
    const bool back = pc ? (kp[21] || kp[23]) : (kp[2] || kp[4]);
    const bool forward = pc ? (kp[22] || kp[24]) : (kp[8] || kp[6]);
    if (back || forward) {
        bool wrapped = false;
        if (back) {
            // Going back with nothing selected (-1) also wraps, to the last item; going forward
            // from there gives item 0.
            if (--menuSelectedItem < 0) menuSelectedItem = n - 1, wrapped = true;
        } else {
            if (++menuSelectedItem >= n) menuSelectedItem = 0, wrapped = true;
        }
        cmtoX = std::clamp((menuSelectedItem + 1) * menuW - GameCanvas::w / 2, 0, cmxLim);
        // After a wrap the view jumps, instead of running across the whole row.
        if (wrapped) cmx = cmtoX;
    } else if (kp[pc ? 25 : 5]) {
        if (center && center->idAction >= 1 && !center->actionListener) {
            if (ClientHooks::gameScrActionPerform)
                ClientHooks::gameScrActionPerform(center->idAction, center->p);
        } else if (!center) {
            waitToPerform = 2;
        }
    } else if (kp[12] && !ClientHooks::ask(ClientHooks::isWyrmThanMenu)) {
        if (left && left->idAction < 1) waitToPerform = 2;
    } else if (kp[13] || (right && mScreen::getCmdPointerLast(right.get()))) {
        closeByKey();
        GameCanvas::isPointerJustRelease = false;
    } else {
        updatePointer();
    }
    GameCanvas::clearKeyPressed();
    GameCanvas::clearKeyHold();
}

void Menu::paintMenu(mGraphics& g) {
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    g.translate(-cmx, 0);
    for (size_t i = 0; i < menuItems.size(); ++i) {
        const Command& c = menuItems[i];
        const int bx = menuX + static_cast<int>(i) * menuW;
        const int by = menuTemY[i];
        const bool selected = static_cast<int>(i) == menuSelectedItem;
        if (selected ? imgMenu2 : imgMenu1) {
            g.drawImage(selected ? imgMenu2 : imgMenu1, bx + 1, by);
        } else {
            g.setColor(selected ? 0xFFD24A : Paint::COLORDARK);
            g.fillRect(bx + 1, by, menuW - 2, menuH);
            g.setColor(Paint::COLORBACKGROUND);
            g.fillRect(bx + 3, by + 2, menuW - 6, menuH - 4);
        }
        const mFont* f = selected      ? mFont::tahoma_7b_green2.get()
                         : c.isDisplay ? mFont::tahoma_7b_red.get()
                                       : mFont::tahoma_7b_dark.get();
        if (!f) continue;
        const std::vector<std::string> single{c.caption};
        // Items without split lines are drawn as one line. Two lines in a box 60 high start 17 and
        // 31 below its top.
        const std::vector<std::string>& lines = c.subCaption.empty() ? single : c.subCaption;
        const int n = static_cast<int>(lines.size());
        for (int k = 0; k < n; ++k)
            f->drawString(g, lines[static_cast<size_t>(k)], bx + menuW / 2,
                          by + (menuH - 14 * n) / 2 + 1 + k * 14, mFont::CENTER);
    }
    // Undoes the scroll shift, so the close button keeps its place on the screen.
    g.translate(cmx, 0);
    // The close button, so a tap has something to aim at.
    if (right && !disableClose && !isScrolling()) right->paint(g);
}

}  // namespace KV_CLIENT_NS
