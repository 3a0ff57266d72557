#include "panel/ChatTextField.h"

#include <algorithm>

#include "app/ClientHooks.h"
#include "app/GameCanvas.h"
#include "app/Main.h"
#include "app/PopUp.h"
#include "app/mScreen.h"
#include "app/mSystem.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"

namespace KV_CLIENT_NS {
namespace {

bool isBlank(const std::u32string& s) {
    return std::all_of(s.begin(), s.end(), [](char32_t c) { return c == U' ' || c == U'\t'; });
}

}  // namespace

ChatTextField& ChatTextField::gI() {
    if (!instance_) instance_ = std::make_unique<ChatTextField>();
    if (!ClientHooks::isChatFieldShown)
        ClientHooks::isChatFieldShown = [] { return instance_ && instance_->isShow; };
    return *instance_;
}

void ChatTextField::resetInstance() {
    instance_.reset();
}

ChatTextField::ChatTextField() {
    tfChat.name = "chat";
    tfChat.setIputType(TField::INPUT_TYPE_ANY);
    tfChat.setMaxTextLenght(kMaxLength);
    left = std::make_unique<Command>(mResources::OK, this, ACTION_SEND, std::any{});
    right = std::make_unique<Command>(mResources::CLOSE, this, ACTION_DELETE, std::any{});
    // A touch screen has no soft keys: two buttons right of the field send and delete/close.
    cmdChat = std::make_unique<Command>(mResources::OK, this, ACTION_SEND, std::any{});
    cmdChat2 = std::make_unique<Command>(mResources::CLOSE, this, ACTION_DELETE, std::any{});
    layout();
}

ChatTextField::~ChatTextField() {
    if (TField::currentTField == &tfChat) TField::currentTField = nullptr;
}

void ChatTextField::layout() {
    const int cw = GameCanvas::w, ch = GameCanvas::h;
    tfChat.width = cw - 6;
    if (Main::isPC) tfChat.width = std::min(tfChat.width, 250);
    else
        tfChat.width = std::max(40, cw - 6 - 2 * (kTouchButtonW + 4));
    tfChat.height = mScreen::ITEM_HEIGHT + 2;
    tfChat.x = Main::isPC ? cw / 2 - tfChat.width / 2 : 3;
    tfChat.y = ch - mScreen::cmdH - tfChat.height - 12;
    // The box holds the title above the field.
    x = tfChat.x - 4;
    w = tfChat.width + 8;
    y = tfChat.y - 22;
    h = tfChat.height + 28;
    if (left) {
        left->x = 1;
        left->y = ch - mScreen::cmdH + 1;
    }
    if (right) {
        right->x = cw - 69;
        right->y = ch - mScreen::cmdH + 1;
    }
    // The touch buttons stand on the field's line, right of it.
    int bx = tfChat.x + tfChat.width + 4;
    for (Command* c : {cmdChat.get(), cmdChat2.get()}) {
        if (!c) continue;
        c->x = bx;
        c->y = tfChat.y + (tfChat.height - mScreen::cmdH) / 2;
        c->w = kTouchButtonW;
        c->h = mScreen::cmdH;
        bx += kTouchButtonW + 4;
    }
}

void ChatTextField::resetTitle() {
    strChat = "Chat";
    tfChat.name = "chat";
    tfChat.setIputType(TField::INPUT_TYPE_ANY);
    tfChat.setMaxTextLenght(kMaxLength);  // the type resets the length
}

void ChatTextField::captionRight() {
    right->caption = tfChat.text.empty() ? mResources::CLOSE : mResources::DELETE;
    if (cmdChat2) cmdChat2->caption = right->caption;
}

void ChatTextField::startChat(IChatable* parent, const std::string& addressee) {
    right->caption = mResources::CLOSE;
    to = addressee;
    parentScreen = parent;
    if (!GameCanvas::currentDialog) {
        layout();
        isShow = true;
        tfChat.setFocus(true);
        // Platforms with an on-screen keyboard open it with the title.
        if (!Main::isPC) {
            tfChat.title = strChat;
            tfChat.setFocusWithKb(true);
        }
    }
    tfChat.clearAllText();
    tfChat.telexBuffer.clear();
    isPublic = false;
    if (stopButtonEdit) stopButtonEdit();
}

void ChatTextField::startChat(int firstCharacter, IChatable* parent, const std::string& addressee) {
    right->caption = mResources::CLOSE;
    to = addressee;
    // The line starts from this one letter; a refused key leaves nothing behind.
    if (!isShow) tfChat.clearAllText();
    tfChat.keyPressed(firstCharacter);
    if (!tfChat.text.empty() && !GameCanvas::currentDialog) {
        layout();
        parentScreen = parent;
        isShow = true;
        tfChat.setFocus(true);
    } else if (!isShow) {
        tfChat.clearAllText();
    }
}

void ChatTextField::keyPressed(int keyCode) {
    if (!isShow) return;
    // Backspace comes again as the clear slot, which deletes (update); the field must not
    // delete a second letter for the same press.
    if (keyCode != -8) tfChat.keyPressed(keyCode);
    captionRight();
}

void ChatTextField::send() {
    if (!parentScreen) return;
    const int64_t now = mSystem::currentTimeMillis();
    // An empty line is never sent and does not use up the second.
    if (isBlank(tfChat.text) || now - lastChatTime < kSendGapMs) return;
    lastChatTime = now;
    const std::string text = tfChat.getText();
    tfChat.clearAllText();
    tfChat.telexBuffer.clear();
    right->caption = mResources::CLOSE;
    parentScreen->onChatFromMe(text, to);
}

void ChatTextField::deleteOrClose() {
    if (tfChat.text.empty()) {
        isShow = false;
        tfChat.setFocus(false);
        if (isModInputTitle(strChat)) resetTitle();
        if (parentScreen) parentScreen->onCancelChat();
        return;
    }
    // One letter before the caret goes; the text after it stays.
    tfChat.clear();
    captionRight();
}

void ChatTextField::perform(int idAction, std::any /*p*/) {
    if (idAction == ACTION_SEND)
        send();
    else if (idAction == ACTION_DELETE)
        deleteOrClose();
}

void ChatTextField::update() {
    if (!isShow) return;
    tfChat.update();
    // A tap elsewhere must not leave the line without the keyboard.
    if (!tfChat.isFocused()) tfChat.setFocus(true);
    // Desktop letters come as typed text straight into the field, past keyPressed.
    captionRight();
    if (Main::isPC) {
        auto& kp = GameCanvas::keyPressed;
        if (kp[15]) {
            if (!tfChat.text.empty()) left->performAction();
            kp[15] = kp[25] = false;
        }
        if (kp[14]) {
            kp[14] = false;
            right->performAction();
        }
        // The back key closes the line at once.
        if (kp[13]) {
            kp[13] = false;
            tfChat.clearAllText();
            deleteOrClose();
        }
    }
    if (isShow) {
        if (Main::isPC ? mScreen::getCmdPointerLast(left.get()) : mScreen::getCmdPointerLast(cmdChat.get())) {
            GameCanvas::isPointerJustRelease = false;
            left->performAction();
        } else if (Main::isPC ? mScreen::getCmdPointerLast(right.get())
                              : mScreen::getCmdPointerLast(cmdChat2.get())) {
            GameCanvas::isPointerJustRelease = false;
            right->performAction();
        }
    }
}

void ChatTextField::close() {
    tfChat.clearAllText();
    tfChat.setFocus(false);
    isShow = false;
}

void ChatTextField::paint(mGraphics& g) {
    if (!isShow) return;
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    PopUp::paintPopUp(g, x, y - KC, w, h, -1, true);
    if (Main::isPC && mFont::tahoma_7b_green2) {
        const int above = GameCanvas::isTouch ? 17 : 12;
        mFont::tahoma_7b_green2->drawString(g, strChat + to, tfChat.x, tfChat.y - above, mFont::LEFT);
    }
    if (Main::isPC) {
        GameCanvas::paintz.paintCmdBar(g, left.get(), center.get(), right.get());
    } else {
        cmdChat->paint(g);
        cmdChat2->paint(g);
    }
    tfChat.paint(g);
}

}  // namespace KV_CLIENT_NS
