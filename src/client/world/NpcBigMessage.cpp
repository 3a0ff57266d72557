/*
 * Lays out and draws a message box with a face, and decides when such a box may appear. The
 * constructor wraps the text and fixes the box height and buttons once, and paint reuses those
 * results. GameScr owns the open message in npcMessage; while mass hunting runs, new contents go
 * to a bounded queue instead, which updateHeldNpcMessages empties one by one when no dialog is
 * open.
 */
#include "world/NpcBigMessage.h"

#include <algorithm>

#include "app/GameCanvas.h"
#include "gfx/Paint.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "world/GameScr.h"
#include "world/GameScrHooks.h"

namespace KV_CLIENT_NS {
namespace {
constexpr int kFace = 44;  // the square the face stands in
constexpr int kPad = 8;

int boxX() {
    // A 400 pixel screen gives a box of 280 at x 60; a 320 pixel one gives 304 at x 8.
    return GameCanvas::w > 320 ? 60 : 8;
}
int boxW() {
    return GameCanvas::w - 2 * boxX();
}
int lineHeight() {
    return mFont::tahoma_7b_dark ? mFont::tahoma_7b_dark->getHeight() : 12;
}
}  // namespace

NpcBigMessage::NpcBigMessage(Content content) : content_(std::move(content)) {
    // The three pads lie left of the face, between face and text, and right of the text.
    const int textW = boxW() - kFace - 3 * kPad;
    lines_ = mFont::tahoma_7b_dark ? mFont::tahoma_7b_dark->splitFontArray(content_.text, textW)
                                   : std::vector<std::string>{content_.text};
    // The face sets the minimum of 60 pixels. With 12 pixel lines, four lines need 48 + 16 = 64
    // and start to enlarge the box.
    boxH_ = std::max(kFace + 2 * kPad, static_cast<int>(lines_.size()) * lineHeight() + 2 * kPad);
    const int cmdY = GameCanvas::h - 50;
    if (content_.kind == 1) {
        left = std::make_unique<Command>(content_.caption1, this, kFirstButton, std::any());
        right = std::make_unique<Command>(content_.caption2, this, kSecondButton, std::any());
        left->x = GameCanvas::w / 2 - 80, left->y = cmdY;
        right->x = GameCanvas::w / 2 + 4, right->y = cmdY;
    } else {
        center = std::make_unique<Command>(mResources::OK, this, kFirstButton, std::any());
        center->x = GameCanvas::w / 2 - 38, center->y = cmdY;
    }
}

void NpcBigMessage::perform(int idAction, std::any /*p*/) {
    if (idAction != kFirstButton && idAction != kSecondButton) return;
    // Ends the dialog only if this one is still current, so a late button action cannot close
    // another dialog. The object itself is released later, not while its own method runs.
    if (GameCanvas::currentDialog == this) GameCanvas::endDlg();
}

void NpcBigMessage::paint(mGraphics& g) {
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    const int x = boxX(), w = boxW();
    const int y = GameCanvas::h - boxH_ - 60;
    Paint::paintPopUp(g, x, y, w, boxH_);
    // The face: the first picture of the avatar's part, in a frame of its own.
    const int fx = x + kPad, fy = y + (boxH_ - kFace) / 2;
    g.setColor(0xFFF6DC);
    g.fillRect(fx, fy, kFace, kFace);
    g.setColor(0x8C5A28);
    g.drawRect(fx, fy, kFace, kFace);
    const auto& parts = GameScr::parts;
    // The avatar index comes with the content, so it is checked against the part table, and an
    // unusable one leaves the frame empty.
    if (content_.avatar >= 0 && static_cast<size_t>(content_.avatar) < parts.size() &&
        !parts[static_cast<size_t>(content_.avatar)].pi.empty() && GameScr::drawSmallImage)
        GameScr::drawSmallImage(g, parts[static_cast<size_t>(content_.avatar)].pi[0].id, fx + kFace / 2,
                                fy + kFace / 2, 0, mGraphics::HCENTER | mGraphics::VCENTER);
    if (const mFont* f = mFont::tahoma_7b_dark.get()) {
        const int tx = fx + kFace + kPad, lh = lineHeight();
        int ty = y + (boxH_ - lh * static_cast<int>(lines_.size())) / 2;
        for (const std::string& line : lines_) {
            f->drawString(g, line, tx, ty, mFont::LEFT);
            ty += lh;
        }
    }
    Dialog::paint(g);
}

// ---- on the game screen ----

void GameScr::showNpcBigMessage(NpcBigMessage::Content content) {
    // Comes before npcMessage is replaced below, since that replacement destroys the previous
    // message object.
    GameCanvas::endDlg();
    if (GameScrHooks::ask(GameScrHooks::isMassHunting)) {
        // Hunting goes on; the message waits for it to stop instead of being lost.
        if (heldNpcMessages.size() >= kHeldNpcMessages) heldNpcMessages.pop_front();
        heldNpcMessages.push_back(std::move(content));
        GameScrHooks::run(GameScrHooks::keepMassHunting);
        return;
    }
    npcMessage = std::make_unique<NpcBigMessage>(std::move(content));
    npcMessage->show();
}

void GameScr::updateHeldNpcMessages() {
    // Releases a message that is no longer the current dialog, however it was closed.
    if (npcMessage && GameCanvas::currentDialog != npcMessage.get()) npcMessage.reset();
    if (heldNpcMessages.empty() || GameCanvas::currentDialog ||
        GameScrHooks::ask(GameScrHooks::isMassHunting))
        return;
    // The content is moved out before pop_front destroys the queue's element.
    NpcBigMessage::Content next = std::move(heldNpcMessages.front());
    heldNpcMessages.pop_front();
    npcMessage = std::make_unique<NpcBigMessage>(std::move(next));
    npcMessage->show();
}

}  // namespace KV_CLIENT_NS
