#pragma once
// Records the physical screen size.
namespace KV_CLIENT_NS {

class ScaleGUI {
public:
    static inline bool scaleScreen = false;
    static inline float WIDTH = 0;
    static inline float HEIGHT = 0;
    static void initScaleGUI();
};

}  // namespace KV_CLIENT_NS
