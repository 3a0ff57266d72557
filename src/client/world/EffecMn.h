#pragma once
// The live client effects, updated every tick and drawn in four layers (1 and 2 behind the
// characters, 3 and 4 in front). Finished effects leave the list in the update.
#include <memory>
#include <vector>

#include "world/Effect.h"

namespace KV_CLIENT_NS {

class mGraphics;

class EffecMn {
  public:
    static inline std::vector<std::unique_ptr<Effect>> vEff;
    // The mod's data-saving or hide-effects switch: no layer is drawn.
    static inline bool hideEffects = false;

    static void addEff(std::unique_ptr<Effect> e);
    static void removeEff(int id);
    static Effect* getEffById(int id);
    static void update();
    static void paintLayer1(mGraphics& g) { paintLayer(g, 1); }
    static void paintLayer2(mGraphics& g) { paintLayer(g, 2); }
    static void paintLayer3(mGraphics& g) { paintLayer(g, 3); }
    static void paintLayer4(mGraphics& g) { paintLayer(g, 4); }
    // The effects of one layer shifted by (x, y), for the scenery layers of the background.
    static void paintBackGroundUnderLayer(mGraphics& g, int x, int y, int layer);
    static void resetState();

  private:
    static void paintLayer(mGraphics& g, int layer);
};

}  // namespace KV_CLIENT_NS
