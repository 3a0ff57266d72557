/*
 * Runs a modal text form that the rest of the client reaches through one static instance. Opening
 * builds the fields and the two soft commands, then makes the form the current dialog. Key presses
 * either move the focus, edit the focused field or fall through to Dialog, whose update fires the
 * close and OK commands. Both end in perform, which sends the texts on OK and then closes. Closing
 * empties the fields but keeps the object alive, so an open form is one that is both the instance
 * and the current dialog.
 */
#include "app/ClientInput.h"

#include "app/GameCanvas.h"
#include "app/mScreen.h"
#include "gfx/Paint.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Service.h"

namespace KV_CLIENT_NS {

void ClientInput::open(std::string title, const std::vector<std::pair<std::string, int>>& fields) {
    auto form = std::make_unique<ClientInput>();
    form->title = std::move(title);
    const int width = std::max(60, GameCanvas::w - 100);
    for (const auto& [name, type] : fields) {
        if (static_cast<int>(form->fields.size()) >= kMaxFields) break;
        auto f = std::make_unique<Field>();
        Field& fr = *f;
        fr.name = name;
        // Types 1 and 2 choose the field's input mode (numbers, hidden text); others take any text.
        fr.tf.setIputType(type == 1   ? TField::INPUT_TYPE_NUMERIC
                          : type == 2 ? TField::INPUT_TYPE_PASSWORD
                                      : TField::INPUT_TYPE_ANY);
        fr.tf.width = width;
        fr.tf.height = mScreen::ITEM_HEIGHT + 2;
        form->fields.push_back(std::move(f));
    }
    // Matches the initial focus of 0. With an empty field list nothing is focused, and keyPress
    // hands everything to Dialog.
    if (!form->fields.empty()) form->fields[0]->tf.setFocusWithKb(true);
    form->left = std::make_unique<Command>(mResources::CLOSE, form.get(), kActionClose, std::any{});
    form->center = std::make_unique<Command>(mResources::OK, form.get(), kActionOk, std::any{});
    instance = std::move(form);
    GameCanvas::currentDialog = instance.get();
}

void ClientInput::close() {
    // Another dialog may have taken over since the form opened; the comparison leaves that one on
    // screen.
    if (instance && GameCanvas::currentDialog == instance.get()) GameCanvas::currentDialog = nullptr;
    // The form may be closing from inside its own command: it is dropped on the next open.
    if (instance) instance->fields.clear();
}

bool ClientInput::isOpen() {
    return instance && GameCanvas::currentDialog == instance.get();
}

std::vector<std::string> ClientInput::texts() const {
    std::vector<std::string> out;
    for (const auto& f : fields) out.push_back(f->tf.getText());
    return out;
}

void ClientInput::perform(int idAction, std::any /*p*/) {
    // The texts have to be read before close, which clears the fields.
    if (idAction == kActionOk) Service::gI().sendClientInput(texts());
    close();
}

void ClientInput::keyPress(int keyCode) {
    if (fields.empty()) return Dialog::keyPress(keyCode);
    const bool up = keyCode == -1 || keyCode == -38, down = keyCode == -2 || keyCode == -39 || keyCode == 9;
    if (up || down) {
        fields[static_cast<size_t>(focus)]->tf.isFocus = false;
        const int n = static_cast<int>(fields.size());
        // Going up adds n - 1 instead of subtracting 1, so the left side of % is never negative:
        // with three fields and focus 0, up gives (0 + 2) % 3 = 2.
        focus = (focus + (up ? n - 1 : 1)) % n;
        fields[static_cast<size_t>(focus)]->tf.setFocusWithKb(true);
        return;
    }
    if (keyCode > 31 || keyCode == -8) {
        fields[static_cast<size_t>(focus)]->tf.keyPressed(keyCode);
        return;
    }
    Dialog::keyPress(keyCode);
}

void ClientInput::update() {
    // Dialog::update may fire a command that empties the fields, so they are updated first and not
    // touched afterwards.
    for (auto& f : fields) f->tf.update();
    Dialog::update();
}

void ClientInput::paint(mGraphics& g) {
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    const int rowH = mScreen::ITEM_HEIGHT + 16;
    const int boxW = GameCanvas::w - 80, boxX = 40;
    const int boxH = 24 + static_cast<int>(fields.size()) * rowH + 10;
    // The box ends 50 above the bottom edge, clear of the buttons placed at h - 45. A form too
    // tall for that starts at 0 and runs further down instead.
    const int boxY = std::max(0, GameCanvas::h - 50 - boxH);
    Paint::paintPopUp(g, boxX, boxY, boxW, boxH);
    if (mFont::tahoma_7b_dark)
        mFont::tahoma_7b_dark->drawString(g, title, GameCanvas::hw, boxY + 6, mFont::CENTER);
    for (size_t i = 0; i < fields.size(); ++i) {
        const int y = boxY + 22 + static_cast<int>(i) * rowH;
        if (mFont::tahoma_7_grey)
            mFont::tahoma_7_grey->drawString(g, fields[i]->name, boxX + 10, y, mFont::LEFT);
        // Position and width are set again on each paint, so the fields follow the current canvas
        // size; the width given in open lasts only until then.
        fields[i]->tf.x = boxX + 10;
        fields[i]->tf.y = y + 10;
        fields[i]->tf.width = boxW - 20;
        fields[i]->tf.paint(g);
    }
    if (left) {
        left->x = GameCanvas::w / 2 - 73;
        left->y = GameCanvas::h - 45;
    }
    if (center) {
        center->x = GameCanvas::w / 2 + 5;
        center->y = GameCanvas::h - 45;
    }
    Dialog::paint(g);
}

}  // namespace KV_CLIENT_NS
