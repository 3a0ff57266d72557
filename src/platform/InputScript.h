#pragma once
// A script of timed input events for headless runs and tests. One event a line:
//   <frame> key down <KeyName>     <frame> key up <KeyName>     <frame> press <KeyName>
//   <frame> text <UTF-8 text to the end of the line>
//   <frame> mouse down <x> <y>     <frame> mouse up <x> <y>     <frame> mouse move <x> <y>
//   <frame> tap <x> <y>            (down at <frame>, up one frame later)
//   <frame> wheel <dy>
//   <frame> screenshot <file.png>  <frame> quit
// Frames count from 1; coordinates are window pixels from the top left; key names are SDL's
// ("Return", "Escape", "F1", "a", "Left Shift"). '#' starts a comment line.
#include <optional>
#include <string>
#include <vector>

#include "platform/Input.h"

namespace platform {

struct ScriptEvent {
    enum class Kind { KeyDown, KeyUp, Text, MouseDown, MouseUp, MouseMove, Wheel, Screenshot, Quit };
    int frame = 1;
    Kind kind = Kind::KeyDown;
    KeyCode key = 0;
    int x = 0, y = 0;
    float wheel = 0;
    std::string text;  // Text: the text; Screenshot: the file
};

struct InputScript {
    std::vector<ScriptEvent> events;  // sorted by frame, stable

    // Parses the script; on failure returns nothing and sets `error` to "line N: why".
    static std::optional<InputScript> parse(const std::string& text, std::string& error);
    static std::optional<InputScript> load(const std::string& path, std::string& error);
};

}  // namespace platform
