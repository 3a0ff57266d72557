/*
 * Compares key codes from Keys.h with SDL's at compile time, so a mismatch stops the build;
 * nothing here runs in the program.
 */
#include "platform/Keys.h"

#include <SDL_keycode.h>

namespace platform::keys {
static_assert(Return == SDLK_RETURN && Escape == SDLK_ESCAPE && Backspace == SDLK_BACKSPACE && Tab == SDLK_TAB);
static_assert(F1 == SDLK_F1 && F2 == SDLK_F2 && F3 == SDLK_F3);
static_assert(Right == SDLK_RIGHT && Left == SDLK_LEFT && Down == SDLK_DOWN && Up == SDLK_UP);
static_assert(KeypadEnter == SDLK_KP_ENTER && LeftShift == SDLK_LSHIFT && RightShift == SDLK_RSHIFT);
static_assert(Minus == SDLK_MINUS && Equals == SDLK_EQUALS && Digit2 == SDLK_2);
}  // namespace platform::keys
