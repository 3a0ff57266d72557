#pragma once
// Effects the server announces: an effect template of the game data (a list of small images
// with offsets, one per frame) played on a point, a character or a monster, a number of
// times or until a time.
#include <cstdint>
#include <memory>
#include <vector>

namespace KV_CLIENT_NS {

class Char;
class mGraphics;
class myReader;

class EffectInfoPaint {
  public:
    int dx = 0, dy = 0, idImg = 0;
};

class EffectCharPaint {
  public:
    int idEf = 0;
    std::vector<EffectInfoPaint> arrEfInfo;

    // The templates, by id - 1, from the effect table of the general data ("KV_effect"):
    //   count short; per template: idEf short, frames byte; per frame: idImg short (a small
    //   image), dx short, dy short.
    static std::vector<EffectCharPaint> efs;  // defined in the .cpp: the class is complete there
    static void readTable(const std::vector<int8_t>& data);
};

class ServerEffect {
  public:
    static constexpr int kMaxPaintedAtZoom1 = 8;

    const EffectCharPaint* eff = nullptr;
    int i0 = 0, dx0 = 0, dy0 = 0, x = 0, y = 0;
    // The followed character by id (looked up each time: a character that left the map is
    // gone, and a pointer to it would dangle), or none.
    bool followsChar = false;
    int charId = 0;
    int mobIndex = -1;  // followed monster (index in the map's list), or -1
    int16_t loopCount = 0;
    int64_t endTime = 0;
    int trans = 0;
    bool isEnd = false;

    static inline std::vector<std::unique_ptr<ServerEffect>> vEffect2;
    static inline int paintedThisFrame = 0;

    static void addServerEffect(int id, int cx, int cy, int loopCount);
    static void addServerEffect(int id, int cx, int cy, int loopCount, int trans);
    static void addServerEffectOnMob(int id, int mobIndex, int loopCount);
    static void addServerEffect(int id, Char* c, int loopCount);
    // Removes the effects that follow a character.
    static void removeOn(int charId);
    Char* followed() const;
    static void updateAll();
    static void paintAll(mGraphics& g);

    void update();
    void paint(mGraphics& g);
    static void resetState();

  private:
    static ServerEffect* add(int id, int loopCount);
};

}  // namespace KV_CLIENT_NS
