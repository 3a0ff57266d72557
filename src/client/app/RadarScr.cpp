/*
 * Lists the cards held in ExtendedState::radar and shows details of the selected one. The screen
 * keeps no copy of the cards, only an index and the first visible row, so both must be brought
 * back into range when the list changes. Keys and taps move the selection, which rebuilds the
 * soft-key commands because their label depends on the card's state. Using a card sends a request
 * and leaves the local data alone; the display follows once the shared list is updated.
 */
#include "app/RadarScr.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/GameCanvas.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Service.h"
#include "world/ExtendedState.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {
void text(mGraphics& g, const mFontPtr& f, const std::string& s, int x, int y, int align) {
    if (f) f->drawString(g, s, x, y, align);
}
// The value replaces the first '#' in the template name, so "HP +#" with 5 reads "HP +5". A name
// without '#' gets the value after a space, and an id outside the table shows just "+5".
std::string optionText(const ShortOption& o) {
    const auto& table = GameScr::iOptionTemplates;
    if (o.id >= 0 && static_cast<size_t>(o.id) < table.size()) {
        std::string name = table[static_cast<size_t>(o.id)].name;
        if (const size_t hash = name.find('#'); hash != std::string::npos)
            return name.replace(hash, 1, std::to_string(o.param));
        return name + " " + std::to_string(o.param);
    }
    return fmt::format("+{}", o.param);
}
}  // namespace

RadarScr& RadarScr::gI() {
    if (!instance_) instance_ = std::make_shared<RadarScr>();
    return *instance_;
}

void RadarScr::resetInstance() {
    // currentScreen is a plain pointer, so it must be cleared before the instance it points to is
    // released.
    if (instance_ && GameCanvas::currentScreen == instance_.get()) GameCanvas::currentScreen = nullptr;
    instance_.reset();
}

int RadarScr::listW() const {
    return std::max(100, GameCanvas::w / 2 - 12);
}
int RadarScr::listH() const {
    // The list leaves 40 below it for the commands and never shrinks under one row. A canvas 240
    // high gives 240 - 50 - 40 = 150, which is five rows.
    return std::max(kRowH, GameCanvas::h - listY() - 40);
}

void RadarScr::open() {
    selected = 0;
    scroll = 0;
    switchToMe();
}

void RadarScr::refresh() {
    const int n = static_cast<int>(ExtendedState::radar.size());
    // The inner max keeps the upper bound at 0 for an empty list; std::clamp requires that it
    // isn't below the lower one.
    selected = std::clamp(selected, 0, std::max(0, n - 1));
    keepInView();
    setCommands();
}

void RadarScr::setCommands() {
    const auto& list = ExtendedState::radar;
    // Below the lists: the switch in the middle, "Đóng" at the right.
    const int y = GameCanvas::h - 34;
    // An empty list has no card to switch, so the middle command is removed and only closing
    // remains.
    if (selected >= 0 && static_cast<size_t>(selected) < list.size())
        center =
            std::make_unique<Command>(list[static_cast<size_t>(selected)].state == 1 ? "Bỏ dùng" : "Dùng",
                                      this, A_USE, std::any{}, GameCanvas::w / 2 - 38, y);
    else
        center.reset();
    right = std::make_unique<Command>(mResources::CLOSE, this, A_CLOSE, std::any{}, GameCanvas::w - 88, y);
}

void RadarScr::switchToMe() {
    setCommands();
    mScreen::switchToMe();
}

// Scrolls by the least amount that makes the selection fully visible. With five rows and scroll 0,
// selecting row 5 gives 5 - 5 + 1 = 1. Only whole rows count here, though paint() may show part of
// one more at the bottom.
void RadarScr::keepInView() {
    const int rows = std::max(1, listH() / kRowH);
    if (selected < scroll) scroll = selected;
    if (selected >= scroll + rows) scroll = selected - rows + 1;
    scroll = std::max(0, scroll);
}

// Returns the card index, or -1 outside the rectangle and on the blank space below the last card.
// The right and bottom edges are exclusive.
int RadarScr::rowAt(int px, int py) const {
    if (px < listX() || px >= listX() + listW() || py < listY() || py >= listY() + listH()) return -1;
    const int row = scroll + (py - listY()) / kRowH;
    return row < static_cast<int>(ExtendedState::radar.size()) ? row : -1;
}

void RadarScr::updateKey() {
    const int n = static_cast<int>(ExtendedState::radar.size());
    auto step = [&](int d) {
        if (n == 0) return;
        // Adding n keeps the left side of % from going negative: with four cards, stepping up from
        // 0 gives (0 - 1 + 4) % 4 = 3.
        selected = (selected + d + n) % n;
        keepInView();
        setCommands();
    };
    const bool up = GameCanvas::keyPressed[2] || GameCanvas::keyPressed[21];
    const bool down = GameCanvas::keyPressed[8] || GameCanvas::keyPressed[22];
    // The keys are consumed before mScreen::updateKey() runs at the end, so it doesn't see them as
    // well.
    GameCanvas::keyPressed[2] = GameCanvas::keyPressed[21] = false;
    GameCanvas::keyPressed[8] = GameCanvas::keyPressed[22] = false;
    if (up) step(-1);
    if (down) step(1);
    if (GameCanvas::isPointerJustRelease && GameCanvas::isPointerClick) {
        if (const int row = rowAt(GameCanvas::px, GameCanvas::py); row >= 0) {
            selected = row;
            setCommands();
            // Marks the tap as used, so the base class doesn't take the same one for a command.
            GameCanvas::isPointerClick = false;
        }
    }
    mScreen::updateKey();
}

void RadarScr::paint(mGraphics& g) {
    const int w = GameCanvas::w, h = GameCanvas::h;
    g.reset();
    g.setClip(0, 0, w, h);
    g.setColor(0x143B2E);
    g.fillRect(0, 0, w, h);
    text(g, mFont::tahoma_7b_yellow, mResources::radaCard, w / 2, 20, mFont::CENTER);
    const auto& list = ExtendedState::radar;
    const int x = listX(), y0 = listY(), lw = listW(), lh = listH();
    g.setColor(0x1F5A45);
    g.fillRect(x, y0, lw, lh);
    if (list.empty()) text(g, mFont::tahoma_7_white, "Chưa có thẻ nào", x + lw / 2, y0 + 10, mFont::CENTER);
    // The clip trims the last row when the list height isn't a multiple of kRowH; the loop stops
    // at the first row that starts below the list.
    g.setClip(x, y0, lw, lh);
    for (int i = scroll; i < static_cast<int>(list.size()); ++i) {
        const int y = y0 + (i - scroll) * kRowH;
        if (y >= y0 + lh) break;
        const auto& e = list[static_cast<size_t>(i)];
        g.setColor(i == selected ? 0xF9FF4A : (i % 2 ? 0xD9C08C : 0xCFB47E));
        g.fillRect(x, y, lw, kRowH - 1);
        if (GameScr::drawSmallImage)
            GameScr::drawSmallImage(g, e.icon, x + 15, y + kRowH / 2, 0,
                                    mGraphics::HCENTER | mGraphics::VCENTER);
        text(g, e.state == 1 ? mFont::tahoma_7b_green : mFont::tahoma_7b_dark, e.name, x + 32, y + 3,
             mFont::LEFT);
        text(g, mFont::tahoma_7_grey, fmt::format("{}/{}  Cấp {}", e.count, e.maxCount, e.level), x + 32,
             y + 15, mFont::LEFT);
        if (e.state == 1) text(g, mFont::tahoma_7_green, "Đang dùng", x + lw - 4, y + 3, mFont::RIGHT);
    }
    g.setClip(0, 0, w, h);
    // The chosen card.
    const int dx = x + lw + 8, dw = w - dx - 8;
    g.setColor(0x1F5A45);
    g.fillRect(dx, y0, dw, lh);
    if (selected >= 0 && static_cast<size_t>(selected) < list.size()) {
        const auto& e = list[static_cast<size_t>(selected)];
        int ty = y0 + 6;
        text(g, mFont::tahoma_7b_yellow, e.name, dx + 6, ty, mFont::LEFT);
        ty += 14;
        text(g, mFont::tahoma_7_white, e.info, dx + 6, ty, mFont::LEFT);
        ty += 14;
        for (const ShortOption& o : e.options) {
            // Options that would run past the panel's bottom are dropped. In a panel 150 high they
            // start at 34 and step by 12, so nine fit.
            if (ty > y0 + lh - 12) break;
            text(g, mFont::tahoma_7_green, optionText(o), dx + 6, ty, mFont::LEFT);
            ty += 12;
        }
    }
    mScreen::paint(g);
}

void RadarScr::perform(int idAction, std::any) {
    switch (idAction) {
        case A_USE: {
            const auto& list = ExtendedState::radar;
            // Checked again here because the list is shared and may have shrunk since the command
            // was made.
            if (selected >= 0 && static_cast<size_t>(selected) < list.size())
                Service::gI().SendRada(1, list[static_cast<size_t>(selected)].id);
            break;
        }
        case A_CLOSE:
            GameScr::gI().switchToMe();
            break;
        default:
            break;
    }
}

}  // namespace KV_CLIENT_NS
