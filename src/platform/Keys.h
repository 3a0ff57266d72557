#pragma once
// Names for the host key codes the client uses (the values are SDL's key codes; Keys.cpp
// checks that they match).
#include "platform/Input.h"

namespace platform::keys {

inline constexpr KeyCode kScancodeMask = 1 << 30;
inline constexpr KeyCode fromScancode(int scancode) { return scancode | kScancodeMask; }

inline constexpr KeyCode Return = '\r';
inline constexpr KeyCode Escape = 27;
inline constexpr KeyCode Backspace = 8;
inline constexpr KeyCode Tab = '\t';
inline constexpr KeyCode Space = ' ';
inline constexpr KeyCode Minus = '-';
inline constexpr KeyCode Equals = '=';
inline constexpr KeyCode Digit2 = '2';
inline constexpr KeyCode F1 = fromScancode(58);
inline constexpr KeyCode F2 = fromScancode(59);
inline constexpr KeyCode F3 = fromScancode(60);
inline constexpr KeyCode Right = fromScancode(79);
inline constexpr KeyCode Left = fromScancode(80);
inline constexpr KeyCode Down = fromScancode(81);
inline constexpr KeyCode Up = fromScancode(82);
inline constexpr KeyCode KeypadEnter = fromScancode(88);
inline constexpr KeyCode LeftShift = fromScancode(225);
inline constexpr KeyCode RightShift = fromScancode(229);

}  // namespace platform::keys
