/*
 * Turns pointer input into a scroll position and item selections for one list. setStyle() fixes
 * the box, the item grid and the camera limit; updateKey() then reads the pointer state of
 * GameCanvas, moves the camera cm with the finger and sets the target cmto or the fling speed
 * cmRun. updatecm() carries the motion on by easing cm towards cmto. Both axes share the pointer
 * fields and cmRun, so one instance scrolls in one direction at a time.
 */
#include "app/Scroll.h"

#include <algorithm>
#include <cstdlib>

#include "app/GameCanvas.h"
#include "app/Main.h"

namespace KV_CLIENT_NS {

Scroll& Scroll::gI() {
    static Scroll instance;
    return instance;
}

void Scroll::setStyle(int nItem, int itemSize, int x, int y, int w, int h, bool upDown, int itemPerLine) {
    nITEM = nItem;
    ITEM_SIZE = std::max(1, itemSize);
    xPos = x;
    yPos = y;
    width = w;
    height = h;
    styleUPDOWN = upDown;
    ITEM_PER_LINE = std::max(1, itemPerLine);
    if (styleUPDOWN) {
        // Rounds up so that a partly filled last row counts: 10 items at 3 per line make 4 rows.
        // With an ITEM_SIZE of 20 and a height of 50, cmyLim is 30.
        const int rows = (nITEM + ITEM_PER_LINE - 1) / ITEM_PER_LINE;
        cmyLim = std::max(0, rows * ITEM_SIZE - height);
    } else {
        cmxLim = std::max(0, ITEM_SIZE * ITEM_PER_LINE - width);
    }
}

int Scroll::itemAt(bool vertical) const {
    int item;
    if (vertical) {
        // The camera offset turns a screen position into a list position. With cmy 30, a touch 15
        // below yPos and an ITEM_SIZE of 20, the row is 45 / 20 = 2; at 3 items per line, column 1
        // then gives item 7.
        const int row = (cmy + GameCanvas::py - yPos) / ITEM_SIZE;
        item = ITEM_PER_LINE >= 2 ? row * ITEM_PER_LINE + (cmx + GameCanvas::px - xPos) / ITEM_SIZE : row;
    } else {
        item = (cmx + GameCanvas::px - xPos) / ITEM_SIZE;
    }
    // A tap below the last item, or left of the first, selects nothing.
    return item >= 0 && item < nITEM ? item : -1;
}

ScrollResult Scroll::updatePointer(bool vertical, bool isGetNow) {
    ScrollResult r;
    const int pos = vertical ? GameCanvas::py : GameCanvas::px;
    int& cm = vertical ? cmy : cmx;
    int& cmto = vertical ? cmtoY : cmtoX;
    const int cmLim = vertical ? cmyLim : cmxLim;
    if (GameCanvas::isPointerDown) {
        // Only a press inside the box starts a gesture, but once started it goes on when the
        // finger leaves the box.
        if (!pointerIsDowning && GameCanvas::isPointerHoldIn(xPos, yPos, width, height)) {
            pointerDownFirstX = pos;
            pointerDownLastX[0] = pointerDownLastX[1] = pointerDownLastX[2] = pos;
            pointerIsDowning = true;
            // A press that stops a running fling is remembered, so that it counts neither as a tap
            // nor as a long press.
            isDownWhenRunning = cmRun != 0;
            cmRun = 0;
            selectedItem = isGetNow ? itemAt(vertical) : -1;
        } else if (pointerIsDowning) {
            ++pointerDownTime;
            if (pointerDownTime > 5 && pointerDownFirstX == pos && !isDownWhenRunning) {
                // Moving the start position far away makes the long press fire once, and also
                // keeps the release out of the tap branch, so it finishes through the
                // pointerDownTime test instead.
                pointerDownFirstX = -1000;
                selectedItem = itemAt(vertical);
            }
            const int d = pos - pointerDownLastX[0];
            if (d != 0) selectedItem = -1;
            pointerDownLastX[2] = pointerDownLastX[1];
            pointerDownLastX[1] = pointerDownLastX[0];
            pointerDownLastX[0] = pos;
            cmto = std::clamp(cmto - d, 0, cmLim);
            // The target stays within the limits, but the camera may be pulled past them at half
            // speed: from 0, two drags of 10 lead to -10 and then -15.
            if (cm >= 0 && cm <= cmLim)
                cm -= d;
            else
                cm -= d / 2;
        }
        r.isDowning = pointerIsDowning;
        r.selected = selectedItem;
    }
    if (GameCanvas::isPointerJustRelease && pointerIsDowning) {
        const int d0 = pos - pointerDownLastX[0];
        const int dFirst = pos - pointerDownFirstX;
        if (std::abs(d0) <= 19 && std::abs(dFirst) <= 19 && !isDownWhenRunning) {
            cmRun = 0;
            cmto = cm;
            selectedItem = itemAt(vertical);
            r.isFinish = selectedItem >= 0;
        } else if (selectedItem != -1 && pointerDownTime > 5) {
            r.isFinish = true;
        } else {
            const int moved = pos - pointerDownLastX[2];
            // The fling is judged over the last few samples, not the whole drag. The camera moves
            // against the finger, hence the opposite sign.
            cmRun = moved > 10 ? -1000 : moved < -10 ? 1000 : 0;
            if (cm < 0)
                cmto = 0;
            else if (cm > cmLim)
                cmto = cmLim;
        }
        r.selected = selectedItem;
        pointerIsDowning = false;
        pointerDownTime = 0;
        // Clearing the shared flag consumes the release, so code that tests it afterwards does not
        // react to it too.
        GameCanvas::isPointerJustRelease = false;
    }
    return r;
}

ScrollResult Scroll::updateKeyScrollUpDown(bool isGetNow) {
    return updatePointer(true, isGetNow);
}

ScrollResult Scroll::updateKeyScrollLeftRight() {
    return updatePointer(false, false);
}

void Scroll::smoothStep(int& cm, int& cmto, int cmLim, int& cmd, int& cmRun, bool dragging) {
    if (!dragging && cmRun != 0) {
        // A fling of 1000 moves the target by 10, then 9, then 8 as the speed loses a tenth per
        // step; it ends once the speed is below 112. At a limit cm is not set directly but eases
        // in below.
        cmto += cmRun / 100;
        if (cmto < 0)
            cmto = 0;
        else if (cmto > cmLim)
            cmto = cmLim;
        else
            cm = cmto;
        cmRun = cmRun * 9 / 10;
        if (std::abs(cmRun * 9) < 1000) cmRun = 0;
    }
    if (cm != cmto) {
        // Each step covers a quarter of the distance, counted in sixteenths, and cmd carries the
        // remainder. For a distance of 10, 40 / 16 moves 2 and keeps 8. Without the remainder,
        // distances under 4 would never close when scrolling forwards.
        const int cmv = (cmto - cm) * 4;
        cmd += cmv;
        cm += cmd >> 4;
        cmd &= 15;
    }
}

void Scroll::updatecm() {
    if (styleUPDOWN)
        smoothStep(cmy, cmtoY, cmyLim, cmdy, cmRun, pointerIsDowning);
    else
        smoothStep(cmx, cmtoX, cmxLim, cmdx, cmRun, pointerIsDowning);
}

// Only the target changes; the camera gets there through later updatecm() calls.
void Scroll::moveTo(int to) {
    if (styleUPDOWN)
        cmtoY = std::clamp(to, 0, cmyLim);
    else
        cmtoX = std::clamp(to, 0, cmxLim);
}

ScrollResult Scroll::updateKey() {
    return styleUPDOWN ? updateKeyScrollUpDown() : updateKeyScrollLeftRight();
}

// Position and gesture are reset, while the box, grid and limits from setStyle() stay.
void Scroll::clear() {
    cmtoX = cmtoY = cmx = cmy = cmvx = cmvy = cmdx = cmdy = 0;
    cmRun = 0;
    pointerIsDowning = isDownWhenRunning = false;
    pointerDownTime = 0;
    selectedItem = -1;
}

}  // namespace KV_CLIENT_NS
