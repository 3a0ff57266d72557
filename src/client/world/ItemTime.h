#pragma once
// Item timers (-106) and timed effects on characters (-128): what is running, since when and
// for how long. They end by themselves as the clock passes their end; the heads-up display
// draws the own ones (ExtendedHud).
#include <cstdint>
#include <map>
#include <vector>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class ItemTime {
  public:
    int idIcon = 0;
    int seconds = 0;
    int64_t start = 0;  // ms clock

    static std::vector<ItemTime> vItemTime;  // defined in ItemTime.cpp, where the class is complete
    static constexpr size_t kMaxTimers = 64;  // a server cannot grow the list without end

    // Adds a timer for the icon, or restarts the one that exists.
    static void addOrRestart(int icon, int seconds, int64_t now);
    static bool isExistItem(int icon);
    // Whole seconds left (0 once ended).
    int secondsLeft(int64_t now) const;
    // Drops the timers that have ended.
    static void update(int64_t now);
};

// One timed effect on a character (the add form of -128).
struct EffectChar {
    int effId = 0;
    int layer = 0, loop = 0, stand = 0;
    int seconds = 0;
    int64_t start = 0;
};

class EffectCharTimes {
  public:
    // character id -> its running effects
    static inline std::map<int32_t, std::vector<EffectChar>> byChar;
    static constexpr size_t kMaxPerChar = 32;
    static constexpr size_t kMaxChars = 256;

    static void removeAll(int32_t charId);
    static void remove(int32_t charId, int effId);
    // Adds the effect, or restarts it when the character has it already.
    static void add(int32_t charId, EffectChar e);
    static const std::vector<EffectChar>* of(int32_t charId);
    static void update(int64_t now);
};

}  // namespace KV_CLIENT_NS
