/*
 * Builds and runs framed message boxes that take the player's input until dismissed. The
 * constructor wraps the words, then place() fixes the size and position once. Each updateModal()
 * call ages one waiting box and offers it the input, the server's before the current one, while
 * the paint calls only read the finished layout. A dismissed box is destroyed by emptying the slot
 * that owns it.
 */
#include "world/ChatPopup.h"

#include <algorithm>

#include "app/GameCanvas.h"
#include "gfx/Paint.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

constexpr int kPad = 6;

int lineHeight() {
    return mFont::tahoma_7b_dark ? mFont::tahoma_7b_dark->getHeight() : 12;
}

bool dismissPressed() {
    auto& kp = GameCanvas::keyPressed;
    for (int slot : {5, 12, 13, 15, 25})
        if (kp[static_cast<size_t>(slot)]) return true;
    return GameCanvas::isPointerJustRelease;
}

// Covers the same slots that dismissPressed() reads, plus the pointer, so the press that closes a
// box is not read again by whatever handles input next. Keep the two lists equal.
void clearDismissInput() {
    auto& kp = GameCanvas::keyPressed;
    for (int slot : {5, 12, 13, 15, 25}) kp[static_cast<size_t>(slot)] = false;
    GameCanvas::clearAllPointerEvent();
}

}  // namespace

ChatPopup::ChatPopup(std::string title_, std::string text, int avatar_)
    : title(std::move(title_)), avatar(avatar_) {
    w = std::min(kMaxWidth, GameCanvas::w - 16);
    // A face takes its square and one more pad from the words. On a canvas 320 wide the box is
    // 240, leaving 186 pixels for text beside a face and 228 without one.
    const int textW = w - 2 * kPad - (avatar >= 0 ? kFace + kPad : 0);
    lines = mFont::tahoma_7b_dark ? mFont::tahoma_7b_dark->splitFontArray(text, std::max(20, textW))
                                  : std::vector<std::string>{text};
    // A very long text keeps its first lines; the box never covers the whole screen.
    if (lines.size() > kMaxLines) {
        lines.resize(kMaxLines);
        lines.back() += "...";
    }
    // Has to come last: the height depends on the final number of lines, and the centring on w.
    place();
}

void ChatPopup::place() {
    const int lh = lineHeight();
    const int titleH = avatar < 0 && !title.empty() ? lh + 2 : 0;
    // The face sets a minimum height of 48. With 12-pixel lines, three lines beside it still fit
    // exactly (36 + 12), and a fourth raises the box to 60.
    h = std::max(avatar >= 0 ? kFace + 2 * kPad : 0, titleH + static_cast<int>(lines.size()) * lh + 2 * kPad);
    x = (GameCanvas::w - w) / 2;
    // Over the middle of the map, clear of the own character (who stands near the bottom).
    y = std::max(2, GameCanvas::h / 2 - h / 2 - 20);
}

void ChatPopup::addChatPopup(std::string title, std::string text, int avatar) {
    // Replaces a box still waiting in the slot; the new one starts again at tick 0.
    currChatPopup = std::make_unique<ChatPopup>(std::move(title), std::move(text), avatar);
}

void ChatPopup::addServerChatPopUp(std::string text) {
    serverChatPopUp = std::make_unique<ChatPopup>("Thông báo", std::move(text), -1);
}

void ChatPopup::resetState() {
    currChatPopup.reset();
    serverChatPopUp.reset();
}

bool ChatPopup::updateKey() {
    // A pop-up that has just opened ignores the press that opened it.
    if (ticks < 5 || !dismissPressed()) return true;
    clearDismissInput();
    return false;
}

bool ChatPopup::updateModal() {
    // The first filled slot ends the loop, so a current pop-up behind a server message neither
    // ages nor sees input until that message is gone.
    for (auto* slot : {&serverChatPopUp, &currChatPopup}) {
        if (!*slot) continue;
        (*slot)->update();
        // update() has already counted this tick, so the fifth call is the first that can dismiss
        // the box.
        if (!(*slot)->updateKey()) slot->reset();
        return true;
    }
    return false;
}

void ChatPopup::paint(mGraphics& g) const {
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    Paint::paintPopUp(g, x, y, w, h);
    int tx = x + kPad;
    int ty = y + kPad;
    const int lh = lineHeight();
    if (avatar >= 0) {
        const int fy = y + (h - kFace) / 2;
        g.setColor(0xFFF6DC);
        g.fillRect(tx, fy, kFace, kFace);
        g.setColor(0x8C5A28);
        g.drawRect(tx, fy, kFace, kFace);
        const auto& parts = GameScr::parts;
        // A part that is not in the table leaves the framed square empty, and the words are still
        // drawn beside it.
        if (static_cast<size_t>(avatar) < parts.size() && !parts[static_cast<size_t>(avatar)].pi.empty() &&
            GameScr::drawSmallImage)
            GameScr::drawSmallImage(g, parts[static_cast<size_t>(avatar)].pi[0].id, tx + kFace / 2,
                                    fy + kFace / 2, 0, mGraphics::HCENTER | mGraphics::VCENTER);
        tx += kFace + kPad;
        ty = y + (h - lh * static_cast<int>(lines.size())) / 2;
    } else if (!title.empty() && mFont::tahoma_7b_red) {
        mFont::tahoma_7b_red->drawString(g, title, x + w / 2, ty, mFont::CENTER);
        ty += lh + 2;
    }
    if (const mFont* f = mFont::tahoma_7b_dark.get())
        for (const std::string& line : lines) {
            f->drawString(g, line, avatar >= 0 ? tx : x + w / 2, ty,
                          avatar >= 0 ? mFont::LEFT : mFont::CENTER);
            ty += lh;
        }
}

void ChatPopup::paintCurrent(mGraphics& g) {
    if (currChatPopup) currChatPopup->paint(g);
}

void ChatPopup::paintServer(mGraphics& g) {
    if (serverChatPopUp) serverChatPopUp->paint(g);
}

}  // namespace KV_CLIENT_NS
