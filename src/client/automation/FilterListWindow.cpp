// The filter list window: the discard list in a window the pointer moves by its title strip,
// resizes by its bottom right corner and scrolls by dragging the rows.
#include <fmt/format.h>

#include <algorithm>

#include "app/GameCanvas.h"
#include "automation/ModFunc.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

// Below the title's rule: the automatic switch at the right, then the rows.
constexpr int kRuleY = 22, kAutoY = 26, kAutoW = 80, kAutoH = 20, kListTop = 50, kListBottomGap = 8;
constexpr int kRemoveW = 40, kRemoveH = 18;

// Both flags must hold: the pointer was released in this tick and the press still counts as a
// click, not a drag.
bool tapped() {
    return GameCanvas::isPointerJustRelease && GameCanvas::isPointerClick;
}

// The size is settled first because the position limits depend on it: a 200 wide window at x 150
// on a 320 wide screen moves to 120. The minimum size wins over the screen size, and the outer max
// with 0 then keeps the top left corner, and so the title strip, in view.
ModFunc::WindowRect fit(ModFunc::WindowRect r, int screenW, int screenH) {
    r.w = std::max(ModFunc::kFilterMinW, std::min(r.w, screenW));
    r.h = std::max(ModFunc::kFilterMinH, std::min(r.h, screenH));
    r.x = std::max(0, std::min(r.x, screenW - r.w));
    r.y = std::max(0, std::min(r.y, screenH - r.h));
    return r;
}

void store(const ModFunc::WindowRect& r) {
    ModFunc::panelX = r.x;
    ModFunc::panelY = r.y;
    ModFunc::panelW = r.w;
    ModFunc::panelH = r.h;
}

}  // namespace

// ---- geometry ----

ModFunc::WindowRect ModFunc::DefaultFilterWindow(int screenW) {
    // The window starts right of the first third of the screen: at a width of 480, x is 480 / 3 +
    // 25 = 185. Callers still have to pass it through fit(), as FilterWindow() does.
    return WindowRect{screenW / 3 + 25, 15, 200, 170};
}

ModFunc::WindowRect ModFunc::FilterWindow() {
    // panelX alone marks a window that has not been placed yet; the default is stored once and
    // then treated like any other position.
    if (panelX == kUnplaced) store(DefaultFilterWindow(GameCanvas::w));
    // The screen may have shrunk since the window was placed.
    const WindowRect r = fit(WindowRect{panelX, panelY, panelW, panelH}, GameCanvas::w, GameCanvas::h);
    // The corrected rectangle is written back, so a drag started later begins from what is on
    // screen.
    store(r);
    return r;
}

ModFunc::WindowRect ModFunc::MoveFilterWindow(WindowRect start, int dx, int dy, int screenW, int screenH) {
    // The offsets are counted from where the press began, not from the last tick. Limits at the
    // screen edge therefore do not add up, and the window follows the pointer again when it comes
    // back.
    start.x += dx;
    start.y += dy;
    return fit(start, screenW, screenH);
}

ModFunc::WindowRect ModFunc::ResizeFilterWindow(WindowRect start, int dx, int dy, int screenW, int screenH) {
    WindowRect r = start;
    // Growth is limited by the room right of the fixed left edge, so pulling past the screen edge
    // does not push the window left. With x 185, width 200 and dx 150 on a 480 wide screen, the
    // result is min(350, 295) = 295.
    r.w = std::max(kFilterMinW, std::min(start.w + dx, screenW - start.x));
    r.h = std::max(kFilterMinH, std::min(start.h + dy, screenH - start.y));
    return fit(r, screenW, screenH);
}

ModFunc::WindowRect ModFunc::FilterCloseBox(const WindowRect& w) {
    return WindowRect{w.x + w.w - 21, w.y + 5, 16, 16};
}

ModFunc::WindowRect ModFunc::FilterAutoBox(const WindowRect& w) {
    return WindowRect{w.x + w.w - kAutoW - 5, w.y + kAutoY, kAutoW, kAutoH};
}

ModFunc::WindowRect ModFunc::FilterListArea(const WindowRect& w) {
    // The list takes the height left after 50 above and 8 below: a window 170 high has 112 for
    // rows. Drawing, hit tests and the scroll limit share this area and must agree.
    return WindowRect{w.x + 4, w.y + kListTop, w.w - 8, w.h - kListTop - kListBottomGap};
}

// The box follows the scroll and may lie outside the list area, so a hit test must check that area
// first.
ModFunc::WindowRect ModFunc::FilterRemoveBox(const WindowRect& w, int row, int scroll) {
    const WindowRect list = FilterListArea(w);
    return WindowRect{w.x + w.w - kRemoveW - 10, list.y + row * kFilterRowH - scroll + 3, kRemoveW, kRemoveH};
}

// The furthest scroll puts the last row at the bottom edge; when all rows fit it is 0, never
// negative.
int ModFunc::MaxFilterScroll(const WindowRect& w, size_t rows) {
    const int64_t content = static_cast<int64_t>(rows) * kFilterRowH;
    return static_cast<int>(std::max<int64_t>(0, content - FilterListArea(w).h));
}

// ---- pointer ----

bool ModFunc::UpdateFilterListTouch() {
    // Closing the window also ends a drag in progress, which would otherwise go on when it is
    // shown again.
    if (!isShowFilterList) {
        isMovingPanel = isResizing = isScrolling = false;
        return false;
    }
    const WindowRect win = FilterWindow();
    const int px = GameCanvas::px, py = GameCanvas::py;
    const bool down = GameCanvas::isPointerDown;
    // The mouse wheel over the window scrolls its rows, a row a notch (ten units).
    if (GameCanvas::pXYScrollMouse != 0 && win.contains(GameCanvas::pxMouse, GameCanvas::pyMouse)) {
        // Multiplying before dividing lets a movement of less than ten units still scroll by part
        // of a row. A positive wheel value moves towards the first row.
        scrollY = std::clamp(scrollY - GameCanvas::pXYScrollMouse * kFilterRowH / 10, 0,
                             MaxFilterScroll(win, listFilterItems.size()));
        // The wheel movement is used up here, so it is not applied again at the next tick.
        GameCanvas::pXYScrollMouse = 0;
    }
    if (isMovingPanel || isResizing || isScrolling) {
        // Offsets are measured from the press, and start below is the window as it was then; both
        // stay fixed for the whole drag.
        const int dx = px - lastMouseX, dy = py - lastMouseY;
        const WindowRect start{lastPanelX, lastPanelY, lastPanelW, lastPanelH};
        if (isMovingPanel) store(MoveFilterWindow(start, dx, dy, GameCanvas::w, GameCanvas::h));
        if (isResizing) store(ResizeFilterWindow(start, dx, dy, GameCanvas::w, GameCanvas::h));
        if (isScrolling)
            scrollY =
                std::clamp(lastScrollY - dy, 0, MaxFilterScroll(FilterWindow(), listFilterItems.size()));
        // While the pointer is held the drag keeps the input, even when the pointer has left the
        // window.
        if (down) return true;
        isMovingPanel = isResizing = isScrolling = false;
        // A press that hardly moved is a tap on what lies under it.
        if (!tapped()) {
            // The end of a real drag is used up, so it does not press whatever lies under the
            // pointer. A tap skips this and goes on to the button tests below, since every press
            // in the title or list begins as a drag.
            GameCanvas::isPointerJustRelease = false;
            return true;
        }
    } else if (down && !wasPointerDown && win.contains(GameCanvas::pxFirst, GameCanvas::pyFirst)) {
        const int x = GameCanvas::pxFirst, y = GameCanvas::pyFirst;
        // The press position, the window and the scroll are saved together, as each later tick of
        // the drag is computed from them.
        lastMouseX = x;
        lastMouseY = y;
        lastPanelX = win.x;
        lastPanelY = win.y;
        lastPanelW = win.w;
        lastPanelH = win.h;
        lastScrollY = scrollY;
        // The corner is tested before the title and the list, so the grip wins where areas
        // overlap. A press elsewhere in the window starts no drag but is still claimed.
        if (x >= win.x + win.w - kFilterCornerSize && y >= win.y + win.h - kFilterCornerSize)
            isResizing = true;
        else if (y < win.y + kFilterHeaderH)
            isMovingPanel = true;
        else if (FilterListArea(win).contains(x, y))
            isScrolling = true;
        return true;
    }
    // The window is read again here because the drag handled above may have moved or resized it in
    // this tick.
    if (tapped() && FilterWindow().contains(px, py)) {
        GameCanvas::isPointerJustRelease = false;
        const WindowRect now = FilterWindow();
        if (FilterCloseBox(now).contains(px, py)) {
            isShowFilterList = false;
        } else if (FilterAutoBox(now).contains(px, py)) {
            isAutoFilterItem = !isAutoFilterItem;
            GameScr::addInfo(isAutoFilterItem ? "Đã bật auto lọc đồ" : "Đã tắt auto lọc đồ");
        } else if (FilterListArea(now).contains(px, py)) {
            // The list area was tested first, so a button scrolled out of view cannot be hit,
            // although its box is still computed.
            for (size_t i = 0; i < listFilterItems.size(); ++i) {
                if (!FilterRemoveBox(now, static_cast<int>(i), scrollY).contains(px, py)) continue;
                // Copied before the erase, as the message needs the name after the entry is gone.
                const std::string name = listFilterItems[i].name;
                listFilterItems.erase(listFilterItems.begin() + static_cast<std::ptrdiff_t>(i));
                // One row fewer can lower the scroll limit; without this the list could stay
                // scrolled past its end.
                scrollY = std::min(scrollY, MaxFilterScroll(now, listFilterItems.size()));
                GameScr::addInfo("Đã xóa " + name + " khỏi DS lọc đồ");
                // The erase shifts the later rows up, so going on would test the next item at the
                // same place and might remove it too.
                break;
            }
        }
        return true;
    }
    // A press held on the window belongs to it.
    return down && win.contains(GameCanvas::pxFirst, GameCanvas::pyFirst);
}

// ---- drawing ----

void ModFunc::ShowFilterList(mGraphics& g) {
    const WindowRect win = FilterWindow();
    // Clamped at drawing as well, because the list can change between two pointer updates, and
    // first below must not be negative.
    scrollY = std::clamp(scrollY, 0, MaxFilterScroll(win, listFilterItems.size()));
    // A font may not be loaded; each text is drawn only if its font is there, while boxes and
    // lines are drawn regardless.
    const mFont* title = mFont::tahoma_7b_yellow.get();
    const mFont* text = mFont::tahoma_7_white.get();
    const mFont* bold = mFont::tahoma_7b_white.get();
    // One fill for the whole window: the rows and the title lie on it with separators only.
    g.setColor(0x14202C, 0.92f);
    g.fillRect(win.x, win.y, win.w, win.h);
    g.setColor(0x7FA7C9);
    g.drawRect(win.x, win.y, win.w - 1, win.h - 1);
    if (title) title->drawString(g, "Danh sách vật phẩm lọc", win.x + win.w / 2, win.y + 5, mFont::CENTER);
    g.setColor(0x7FA7C9);
    g.fillRect(win.x + 4, win.y + kRuleY, win.w - 8, 1);

    const WindowRect close = FilterCloseBox(win);
    g.setColor(0xA33A2A);
    g.fillRect(close.x, close.y, close.w, close.h);
    if (bold) bold->drawString(g, "X", close.x + close.w / 2, close.y + 3, mFont::CENTER);

    const WindowRect autoBox = FilterAutoBox(win);
    g.setColor(isAutoFilterItem ? 0x2E7D32 : 0x5A5A5A);
    g.fillRect(autoBox.x, autoBox.y, autoBox.w, autoBox.h);
    g.setColor(0xFFFFFF);
    g.drawRect(autoBox.x, autoBox.y, autoBox.w - 1, autoBox.h - 1);
    if (bold)
        bold->drawString(g, isAutoFilterItem ? "Auto: Bật" : "Auto: Tắt", autoBox.x + autoBox.w / 2,
                         autoBox.y + 5, mFont::CENTER);
    if (text)
        text->drawString(g, fmt::format("{} vật phẩm", listFilterItems.size()), win.x + 8, autoBox.y + 5,
                         mFont::LEFT);

    const WindowRect list = FilterListArea(win);
    // Rows cut by the upper or lower edge are drawn whole and trimmed by this clip, which must be
    // set back to the full screen before the bar and the grip are drawn.
    g.setClip(list.x, list.y, list.w, list.h);
    // The integer division skips the rows wholly above the view; the one partly scrolled out is
    // still drawn.
    const int first = scrollY / kFilterRowH;
    for (size_t i = static_cast<size_t>(first); i < listFilterItems.size(); ++i) {
        const int rowY = list.y + static_cast<int>(i) * kFilterRowH - scrollY;
        // Rows run downwards, so the first one below the list ends the loop and a long list costs
        // only its visible part.
        if (rowY >= list.y + list.h) break;
        const ItemAutoFilter& item = listFilterItems[i];
        g.setColor(0x2A3F55);
        g.fillRect(list.x, rowY + kFilterRowH - 1, list.w, 1);
        if (text) {
            text->drawString(g, fmt::format("ID: {}", item.id), list.x + 4, rowY + 1, mFont::LEFT);
            text->drawString(g, item.name, list.x + 4, rowY + 12, mFont::LEFT);
        }
        const WindowRect remove = FilterRemoveBox(win, static_cast<int>(i), scrollY);
        g.setColor(0x8E3B2E);
        g.fillRect(remove.x, remove.y, remove.w, remove.h);
        if (bold) bold->drawString(g, "Xóa", remove.x + remove.w / 2, remove.y + 4, mFont::CENTER);
    }
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    // The scroll bar, when the rows are taller than the list.
    const int maxScroll = MaxFilterScroll(win, listFilterItems.size());
    if (maxScroll > 0) {
        // The divisor is the full content height, so the bar takes the share that is visible, but
        // at least 10. With a list of 112 and a maxScroll of 112 it is 112 * 112 / 224 = 56 high;
        // at scrollY 56 it starts 56 * 56 / 112 = 28 below the top.
        const int barH = std::max(10, list.h * list.h / (list.h + maxScroll));
        const int barY = list.y + (list.h - barH) * scrollY / maxScroll;
        g.setColor(0x7FA7C9, 0.8f);
        g.fillRect(win.x + win.w - 4, barY, 2, barH);
    }
    // The resize grip in the bottom right corner.
    g.setColor(0x7FA7C9);
    // Three marks run left from the corner along the bottom edge, 4 apart; the next loop mirrors
    // them up the right edge.
    for (int k = 0; k < 3; ++k) g.fillRect(win.x + win.w - 6 - 4 * k, win.y + win.h - 4, 3, 2);
    for (int k = 0; k < 3; ++k) g.fillRect(win.x + win.w - 4, win.y + win.h - 6 - 4 * k, 2, 3);
}

}  // namespace KV_CLIENT_NS
