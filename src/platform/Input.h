#pragma once
// Interface events and the per-frame input state the host hands to its objects.
#include <cstdint>
#include <string>

namespace platform {

// Key codes are SDL key codes (letters and digits are their ASCII values); platform/Keys.h names them.
using KeyCode = int32_t;

enum class GuiEventType { Layout, Repaint, KeyDown, KeyUp, MouseDown, MouseUp, MouseDrag, MouseMove, ScrollWheel, TextInput };

struct GuiEvent {
    GuiEventType type = GuiEventType::Layout;
    KeyCode keyCode = 0;    // KeyDown, KeyUp
    std::string text;       // TextInput: UTF-8
};

// Input as it stands during one frame: "down" and "up" are true for the whole frame in which
// the button went down or up, as the event handlers poll them on every interface event.
struct InputState {
    bool mouseDown = false;   // primary button went down this frame
    bool mouseHeld = false;   // primary button is held
    bool mouseUp = false;     // primary button went up this frame
    float mouseX = 0;         // host pixels, origin at the bottom left
    float mouseY = 0;
    float scrollY = 0;        // wheel axis this frame, positive away from the user
    bool anyKeyDown = false;  // some key went down this frame
    bool shiftHeld = false;
};

}  // namespace platform
