#pragma once
// The automation layer's switches and common operations.
#include <array>
#include <memory>
#include <string>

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
    bool isInventory = true;  // the bag is shown as a grid
    static inline bool isVietnamese = false;  // Telex typing in text fields
    std::array<ImagePtr, FrameGifMenu> logoGifMenu{};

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
