/*
 * Stores each text that is set in a mutex-guarded copy and, when a real video driver is running,
 * hands it to SDL as well. Reads ask SDL in that case and fall back to the copy otherwise.
 */
#include "platform/Clipboard.h"

#include <SDL.h>

#include <cstring>
#include <mutex>

namespace platform::clipboard {
namespace {

std::mutex gMutex;
std::string gText;  // the in-process copy, guarded by gMutex

bool hasSystemClipboard() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

}  // namespace

void setText(const std::string& utf8) {
    {
        std::lock_guard lock(gMutex);
        gText = utf8;
    }
    if (hasSystemClipboard()) SDL_SetClipboardText(utf8.c_str());
}

std::string text() {
    if (hasSystemClipboard()) {
        char* raw = SDL_GetClipboardText();
        std::string out = raw ? raw : "";
        // SDL returns an allocated string that the caller must release.
        SDL_free(raw);
        return out;
    }
    std::lock_guard lock(gMutex);
    return gText;
}

}  // namespace platform::clipboard
