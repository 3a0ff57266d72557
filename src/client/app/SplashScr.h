#pragma once
// The first screen of a client: the logo on black while the client picks a server.
#include "app/IActionListener.h"
#include "app/mScreen.h"
#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class SplashScr : public mScreen, public IActionListener {
  public:
    SplashScr();

    static inline ImagePtr imgLogo;
    static inline int splashScrStat = 0;  // steps since the splash screen came up
    static inline bool settingsApplied = false;
    static inline bool serverChatShown = true;  // "serverchat": the server's chat is painted

    static void LoadImg();
    static void loadSplashScr();
    // Chooses the server entry (the stored choice, else the default one) and connects to it.
    static void loadIP();

    void update() override;
    void paint(mGraphics& g) override;
    // 1: the right soft key asks whether to quit; 2: the left soft key opens the menu (quit,
    // Telex typing on or off); 3: toggles Telex typing.
    void perform(int idAction, std::any p) override;
};

}  // namespace KV_CLIENT_NS
