/*
 * Runs a modal text prompt. show prepares the field and commands and makes this the current
 * dialog, after which GameCanvas sends it each key press; keyPress then splits them between the
 * field and the commands. paint lays the box out again on every call.
 */
#include "app/InputDlg.h"

#include "app/GameCanvas.h"
#include "gfx/Paint.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"

namespace KV_CLIENT_NS {

InputDlg::InputDlg() {
    padLeft = 40;
    if (GameCanvas::w <= 176) padLeft = 10;
    // The field sits 10 pixels inside the box on each side: w = 320 gives 320 - 2 * 50 = 220.
    tfInput.width = GameCanvas::w - 2 * (padLeft + 10);
    tfInput.height = mScreen::ITEM_HEIGHT + 2;
}

void InputDlg::show(const std::string& text, std::unique_ptr<Command> ok, int type) {
    tfInput.setText("");
    tfInput.setIputType(type);
    info = mFont::tahoma_8b ? mFont::tahoma_8b->splitFontArray(text, GameCanvas::w - padLeft * 2)
                            : std::vector<std::string>{text};
    left = std::make_unique<Command>(mResources::CLOSE, GameCanvas::instance, 8882, std::any{});
    // Takes ownership of the command; a null one is accepted and leaves only the close command.
    center = std::move(ok);
    right.reset();
    const int cy = GameCanvas::h - 50;
    left->x = GameCanvas::w / 2 - 73;
    left->y = cy;
    if (center) {
        center->x = GameCanvas::w / 2 + 5;
        center->y = cy;
    }
    tfInput.x = padLeft + 10;
    tfInput.y = GameCanvas::h - 38 - 30 - tfInput.height;
    tfInput.setFocusWithKb(true);
    // Stores a plain pointer, so this object must outlive its time as the current dialog.
    GameCanvas::currentDialog = this;
}

void InputDlg::keyPress(int keyCode) {
    // Letters and the backspace edit the field; the soft keys and fire still reach the commands.
    if (delay <= 0 && (keyCode > 31 || keyCode == -8)) {
        tfInput.keyPressed(keyCode);
        return;
    }
    Dialog::keyPress(keyCode);
}

void InputDlg::update() {
    if (delay > 0) --delay;
    tfInput.update();
    Dialog::update();
}

void InputDlg::paint(mGraphics& g) {
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    const int lh = mFont::tahoma_8b ? mFont::tahoma_8b->getHeight() : 12;
    const int boxH = static_cast<int>(info.size()) * lh + tfInput.height + 30;
    // The bottom edge stays 38 pixels above the screen's, so a longer prompt grows the box
    // upwards.
    const int boxY = GameCanvas::h - 38 - boxH;
    Paint::paintPopUp(g, padLeft, boxY, GameCanvas::w - padLeft * 2, boxH);
    if (mFont::tahoma_7b_dark)
        for (size_t i = 0; i < info.size(); ++i)
            mFont::tahoma_7b_dark->drawString(g, info[i], GameCanvas::hw, boxY + 8 + static_cast<int>(i) * lh,
                                              mFont::CENTER);
    // Replaces the y set in show, since the field's place depends on the number of prompt lines.
    tfInput.y = boxY + 12 + static_cast<int>(info.size()) * lh;
    tfInput.paint(g);
    Dialog::paint(g);
}

}  // namespace KV_CLIENT_NS
