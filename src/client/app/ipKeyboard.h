#pragma once
// The platform keyboard for chat: opened with a caption and a text, it reports the typed text
// to a command when the player confirms. On the desktop it is the platform's text input: typed
// text arrives as text events and Enter confirms.
#include <memory>
#include <optional>
#include <string>

#include "app/Command.h"

namespace KV_CLIENT_NS {

class ipKeyboard {
  public:
    static constexpr int TEXT = 0;
    static constexpr int NUMBERIC = 1;
    static constexpr int PASS = 2;

    struct Keyboard {
        std::string text;     // UTF-8
        std::string caption;  // placeholder
        int type = TEXT;
        bool done = false;
    };

    static inline std::unique_ptr<Keyboard> tk;
    static inline std::optional<Command> act;

    static void openKeyBoard(const std::string& caption, int type, const std::string& text,
                             const Command* action);
    // Every fixed step: a confirmed keyboard hands its text to act and is dropped.
    static void update();
    static bool isOpen() { return tk != nullptr; }

    // Platform input while open: typed text, backspace and Enter.
    static void typeText(const std::string& utf8);
    static void backspace();
    static void confirm();
    static void reset();
};

}  // namespace KV_CLIENT_NS
