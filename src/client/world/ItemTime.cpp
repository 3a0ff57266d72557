/*
 * Keeps item timers and character effects as a start time plus a length, compared with the
 * millisecond clock the caller passes in. Both lists are static and capped, and an entry leaves
 * when update() finds it over.
 */
#include "world/ItemTime.h"

#include <algorithm>

namespace KV_CLIENT_NS {

std::vector<ItemTime> ItemTime::vItemTime;

void ItemTime::addOrRestart(int icon, int seconds, int64_t now) {
    for (ItemTime& t : vItemTime)
        if (t.idIcon == icon) {
            t.seconds = seconds;
            t.start = now;
            return;
        }
    // A restart keeps its place, so the front is the icon added first, not the one started longest
    // ago.
    if (vItemTime.size() >= kMaxTimers) vItemTime.erase(vItemTime.begin());
    vItemTime.push_back(ItemTime{icon, seconds, now});
}

bool ItemTime::isExistItem(int icon) {
    return std::any_of(vItemTime.begin(), vItemTime.end(),
                       [&](const ItemTime& t) { return t.idIcon == icon; });
}

int ItemTime::secondsLeft(int64_t now) const {
    // Widened before multiplying, since more than 2147483 seconds would overflow an int in
    // milliseconds.
    const int64_t left = static_cast<int64_t>(seconds) * 1000 - (now - start);
    // Rounds up: 1500 ms left gives 2 and 1 ms gives 1, so 0 means ended, which update() relies
    // on.
    return left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
}

void ItemTime::update(int64_t now) {
    std::erase_if(vItemTime, [&](const ItemTime& t) { return t.secondsLeft(now) <= 0; });
}

void EffectCharTimes::removeAll(int32_t charId) {
    byChar.erase(charId);
}

void EffectCharTimes::remove(int32_t charId, int effId) {
    auto it = byChar.find(charId);
    if (it == byChar.end()) return;
    std::erase_if(it->second, [&](const EffectChar& e) { return e.effId == effId; });
    if (it->second.empty()) byChar.erase(it);
}

void EffectCharTimes::add(int32_t charId, EffectChar e) {
    // Tested before operator[], which would insert the character; one already listed still gets
    // effects at the cap.
    if (!byChar.count(charId) && byChar.size() >= kMaxChars) return;
    auto& list = byChar[charId];
    for (EffectChar& have : list)
        if (have.effId == e.effId) {
            have = e;
            return;
        }
    if (list.size() >= kMaxPerChar) list.erase(list.begin());
    list.push_back(e);
}

const std::vector<EffectChar>* EffectCharTimes::of(int32_t charId) {
    auto it = byChar.find(charId);
    return it == byChar.end() ? nullptr : &it->second;
}

void EffectCharTimes::update(int64_t now) {
    for (auto it = byChar.begin(); it != byChar.end();) {
        // A time of 0 or less lasts until the server removes it.
        std::erase_if(it->second, [&](const EffectChar& e) {
            return e.seconds > 0 && now - e.start >= static_cast<int64_t>(e.seconds) * 1000;
        });
        // erase() returns the next entry; advancing an erased iterator would be undefined.
        it = it->second.empty() ? byChar.erase(it) : std::next(it);
    }
}

}  // namespace KV_CLIENT_NS
