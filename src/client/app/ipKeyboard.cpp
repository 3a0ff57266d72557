/*
 * Holds at most one open keyboard and the command that receives its text. Confirming only marks
 * the keyboard done; the next update closes it and then runs the command.
 */
#include "app/ipKeyboard.h"

#include "app/Main.h"
#include "platform/Host.h"

namespace KV_CLIENT_NS {

void ipKeyboard::openKeyBoard(const std::string& caption, int type, const std::string& text,
                              const Command* action) {
    act.reset();
    if (action) act = *action;
    tk = std::make_unique<Keyboard>();
    tk->text = text;
    tk->caption = caption;
    tk->type = type;
    if (Main::engine && !Main::engine->textInputActive()) Main::engine->startTextInput();
}

void ipKeyboard::update() {
    if (!tk || !tk->done) return;
    const std::string text = tk->text;
    tk->text.clear();
    // Dropped before the action runs, so a keyboard opened by the action is not the one reset
    // here.
    tk.reset();
    if (Main::engine && Main::engine->textInputActive()) Main::engine->stopTextInput();
    if (act) {
        // The action may open the keyboard again, which replaces act.
        Command c = *act;
        c.perform(text);
    }
}

void ipKeyboard::typeText(const std::string& utf8) {
    if (!tk || tk->done) return;
    // One control byte rejects the whole piece; bytes from 0x80 up pass, so multi-byte characters
    // get through.
    for (unsigned char c : utf8) {
        if (c < 0x20 || c == 0x7F) return;  // control characters never reach the text
    }
    tk->text += utf8;
}

void ipKeyboard::backspace() {
    if (!tk || tk->text.empty()) return;
    // Drop the last UTF-8 sequence whole.
    size_t n = tk->text.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(tk->text[n]) & 0xC0) == 0x80) --n;
    // For "aé", bytes 61 C3 A9, n steps back from 2 to 1 and both bytes of é go.
    tk->text.erase(n);
}

void ipKeyboard::confirm() {
    if (tk) tk->done = true;
}

void ipKeyboard::reset() {
    tk.reset();
    act.reset();
}

}  // namespace KV_CLIENT_NS
