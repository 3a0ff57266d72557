#pragma once
// Records the physical screen size.
#include <vector>

namespace KV_CLIENT_NS {

class ScaleGUI {
  public:
    static inline bool scaleScreen = false;
    static inline float WIDTH = 0;
    static inline float HEIGHT = 0;
    // Saved transform matrices of scaled drawing; the surface draws in physical pixels directly.
    static inline std::vector<float> stack;

    static void initScaleGUI();
};

}  // namespace KV_CLIENT_NS
