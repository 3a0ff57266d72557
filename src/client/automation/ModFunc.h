#pragma once
// The automation layer's switches and common operations.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "automation/ShowBoss.h"
#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class mGraphics;

class ModFunc {
public:
    static ModFunc& GI();
    static void resetInstance();

    static constexpr int FrameGifMenu = 16;
    static inline std::string strModFunc = "Chức Năng MOD";

    bool isHighFps = true;
    static inline bool isVietnamese = false;  // Telex typing in text fields
    std::array<ImagePtr, FrameGifMenu> logoGifMenu{};

    // The boss notices (ShowBoss) and their switches of the BOSS menu.
    static inline std::vector<ShowBoss> activeBossNotif, killedBossNotif;
    static inline bool notifBoss = true, notifKillBoss = true;

    // Once at client start: engine time scale, frame rate and the saved switches.
    void LoadGame();
    void ChangeFPSTarget();
    void LoadLogoGifMenu();
    // The small animated logo of the tab panel, anchored at (x, y).
    void PaintLogoGifMenu(mGraphics& g, int x, int y, int anchor);

private:
    bool gifMenuLoaded_ = false;
    static inline std::unique_ptr<ModFunc> instance_;
};

}  // namespace KV_CLIENT_NS
