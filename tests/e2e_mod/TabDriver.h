#pragma once
// Drives one tab's whole client from a test compiled against tab 1: the same steps for either
// copy (tab 2's are compiled in TabDriver_s2.cpp), reached through a table of functions.
#include <string>

namespace e2emod {

struct TabDriver {
    bool (*onHub)();
    bool (*onCreateScreen)();
    bool (*onChooseScreen)();
    bool (*inMap)();  // the game screen with no loading overlay
    void (*openLoginScreen)();
    void (*logInAs)(const std::string& user, const std::string& pass);
    void (*createCharacter)(const std::string& name);
    void (*playFirstCharacter)();
    int (*mapId)();
    int (*zoneId)();
    void (*startRun)(int mapId);
    bool (*isRunning)();
    // The chat line hands the text to the game screen, as if typed and sent.
    void (*say)(const std::string& text);
    // The info bubble's pending lines hold this text.
    bool (*infoPending)(const std::string& text);
};

TabDriver tab1();
TabDriver tab2();

}  // namespace e2emod
