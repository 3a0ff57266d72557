#pragma once
// A client effect: sprite data played on a point or following a character, in one of the
// four drawing layers. Effect data is cached (at most 21 sets, oldest dropped first); a set
// that is not packaged is asked for from the server and the effect waits for it.
#include <cstdint>
#include <memory>
#include <vector>

#include "world/EffectData.h"

namespace KV_CLIENT_NS {

class Char;
class mGraphics;

class Effect {
  public:
    static constexpr size_t kMaxEffData = 21;

    int effId = 0, typeEff = 1, indexFrom = -1, indexTo = -1;
    bool isNearPlayer = false;
    // The followed character by id (looked up each tick, so one that left the map is never
    // touched), or none.
    bool followsChar = false;
    int charId = 0;
    int t = 0, currFrame = 0, x = 0, y = 0;
    bool loop = false;
    int tLoop = 0, tLoopCount = 0;
    bool isPaint = true;
    int layer = 1;
    bool isStand = false;
    int trans = 0;
    int64_t timeExist = 0;
    bool isGetTime = false;
    bool isEnd = false;
    int dataId = 0;

    static inline std::vector<std::unique_ptr<EffectData>> vEffData;
    static inline std::vector<int> lastEff;
    static inline std::vector<int> newEff;

    Effect(int id, int x, int y, int layer, bool loop, int loopCount);
    Effect(int id, Char* c, int layer, bool loop, int loopCount, bool isStand);

    void update();
    void paint(mGraphics& g) const;
    void paintUnderBackground(mGraphics& g, int xLayer, int yLayer) const;

    static EffectData* getEffDataById(int id);
    static void addEffData(std::unique_ptr<EffectData> data);
    static void removeEffData(int id);
    static bool isExistNewEff(int id);
    // The data id an effect plays: effects 42 to 46 share data 106.
    static int dataIdOf(int effId) { return effId >= 42 && effId <= 46 ? 106 : effId; }
    // Loads the packaged data of id, or registers an empty set and asks the server for it.
    static EffectData* loadEffData(int dataId);
    // The effect-data reply (-66).
    static void onEffData(int dataId, const std::vector<int8_t>& data, const std::vector<int8_t>& png);
    static void resetState();

  private:
    Char* followed() const;
    void start(int id, int loopCount);
    const std::vector<int16_t>* sequence() const;
};

}  // namespace KV_CLIENT_NS
