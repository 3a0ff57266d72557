// The own character's targets: the automatic search, the key that steps through the visible
// candidates, targets chosen by hand, and dropping references to objects that leave the map.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "app/GameCanvas.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/ItemMap.h"
#include "world/Mob.h"
#include "world/Npc.h"

namespace KV_CLIENT_NS {
namespace {
int chebyshev(int dx, int dy) {
    return std::max(std::abs(dx), std::abs(dy));
}

bool hiddenChar(const Char* c) {
    return c->statusMe == Char::A_HIDE || c->isInvisiblez;
}

// The visible map area widened by 10 pixels left, right and below.
bool inWidenedView(int x, int y) {
    return x >= GameScr::cmx - 10 && x <= GameScr::cmx + GameScr::gW + 10 && y >= GameScr::cmy &&
           y <= GameScr::cmy + GameScr::gH - GameScr::cmdBarH + 10;
}

// The view shrunk by 10 pixels left, right and at the top.
bool inShrunkView(int x, int y) {
    return x >= GameScr::cmx + 10 && x <= GameScr::cmx + GameScr::gW - 10 && y >= GameScr::cmy + 10 &&
           y <= GameScr::cmy + GameScr::gH;
}

bool bagFull(const Char& c) {
    if (c.arrItemBag.empty()) return false;
    return std::all_of(c.arrItemBag.begin(), c.arrItemBag.end(),
                       [](const auto& it) { return it.has_value(); });
}
}  // namespace

void Char::ClearFocus(int keep) {
    if (keep != FOCUS_MOB) mobFocus = nullptr;
    if (keep != FOCUS_NPC) npcFocus = nullptr;
    if (keep != FOCUS_CHAR) charFocus = nullptr;
    if (keep != FOCUS_ITEM) itemFocus = nullptr;
    isLockFocus = false;
}

void Char::clearAllFocus() {
    mobFocus = nullptr;
    npcFocus = nullptr;
    charFocus = nullptr;
    itemFocus = nullptr;
    attMobs.clear();
    attChars.clear();
}

void Char::deFocusNPC() {
    npcFocus = nullptr;
}

void Char::FocusManualTo(Mob* m) {
    mobFocus = m;
    ClearFocus(FOCUS_MOB);
    isManualFocus = true;
}
void Char::FocusManualTo(Npc* n) {
    npcFocus = n;
    ClearFocus(FOCUS_NPC);
    isManualFocus = true;
}
void Char::FocusManualTo(Char* c) {
    charFocus = c;
    ClearFocus(FOCUS_CHAR);
    isManualFocus = true;
}
void Char::FocusManualTo(ItemMap* it) {
    itemFocus = it;
    ClearFocus(FOCUS_ITEM);
    isManualFocus = true;
}

void Char::forget(const Mob* m) {
    if (mobFocus == m) mobFocus = nullptr;
    attMobs.erase(std::remove(attMobs.begin(), attMobs.end(), m), attMobs.end());
}
void Char::forget(const Char* c) {
    if (charFocus == c) charFocus = nullptr;
    attChars.erase(std::remove(attChars.begin(), attChars.end(), c), attChars.end());
}
void Char::forget(const ItemMap* it) {
    if (itemFocus == it) itemFocus = nullptr;
}
void Char::forget(const Npc* n) {
    if (npcFocus == n) npcFocus = nullptr;
}

bool Char::canAttackChar(const Char* c) const {
    if (!c || c == this || c->statusMe == A_DEAD || c->statusMe == A_DEADFLY || hiddenChar(c)) return false;
    if (killCharId == c->charID || c->killCharId == charID) return true;
    if (cTypePk == PK_TUDO || c->cTypePk == PK_TUDO) return true;
    if (cTypePk == PK_THIDAU && c->cTypePk == PK_THIDAU) return true;
    if (cTypePk == PK_PHE && c->cTypePk == PK_PHE) return cFlag != 0 && c->cFlag != 0 && cFlag != c->cFlag;
    return false;
}

bool Char::focusToAttack() const {
    if (mobFocus && mobFocus->isAlive() && !mobFocus->isHide) return true;
    return canAttackChar(charFocus);
}

void Char::searchFocus() {
    // A monster target that died is dropped at once, whatever holds the search below: its title
    // and empty bar must not stay on the screen.
    if (mobFocus && !mobFocus->isAlive()) mobFocus = nullptr;
    // 1. A locked character target, or a skill of the player in flight, holds the search.
    if (isLockFocus && charFocus) return;
    if (skillPaint) {
        timeFocusToMob = 200;
        return;
    }
    if (timeFocusToMob > 0) {
        --timeFocusToMob;
        return;
    }
    // 2. A hand-chosen character that hid is dropped.
    if (isManualFocus && charFocus && hiddenChar(charFocus)) charFocus = nullptr;
    // 3. Odd ticks only; a fight with a player keeps its target.
    if (GameCanvas::gameTick % 2 == 0) return;
    if (charFocus && canAttackChar(charFocus)) return;
    // 4. The vertical reach of the class.
    const int cls = nClassIndex;
    const int reachY = (cls == 0 || cls == 1 || cls == 3 || cls == 5) ? -60 : -20;
    // 5. A hand-chosen target still in view stays.
    if (isManualFocus) {
        bool inView = false;
        if (mobFocus && mobFocus->status >= Mob::MA_STANDWAIT)
            inView = inWidenedView(mobFocus->getX(), mobFocus->getY());
        else if (npcFocus)
            inView = inWidenedView(npcFocus->cx, npcFocus->cy);
        else if (charFocus)
            inView = inWidenedView(charFocus->cx, charFocus->cy);
        else if (itemFocus)
            inView = inWidenedView(itemFocus->x, itemFocus->y);
        if (inView) return;
        isManualFocus = false;
    }
    constexpr int kNone = std::numeric_limits<int>::max();
    // 6. NPCs.
    auto npcBox = [&](const Npc* n) {
        const int bx = n->templateId == 6 ? 20 : 80, by = n->templateId == 6 ? 10 : 30;
        return std::abs(n->cx - cx) <= bx && std::abs(n->cy - cy) <= by;
    };
    if (npcFocus && npcBox(npcFocus)) {
        ClearFocus(FOCUS_NPC);
        return;
    }
    npcFocus = nullptr;
    Npc* npcCand = nullptr;
    int npcDist = kNone;
    for (auto& n : GameScr::vNpc) {
        if (!n || !n->isVisible() || !npcBox(n.get())) continue;
        const int d = chebyshev(n->cx - cx, n->cy - cy);
        if (d < npcDist) {
            npcDist = d;
            npcCand = n.get();
        }
    }
    // 7. Items.
    if (itemFocus && std::abs(itemFocus->x - cx) <= 80 && std::abs(itemFocus->y - cy) <= 30) {
        ClearFocus(FOCUS_ITEM);
        return;
    }
    ItemMap* itemCand = nullptr;
    int itemDist = kNone;
    const bool onlyMoney = GameScr::auto_ != 0 && bagFull(*this);
    for (auto& it : GameScr::vItemMap) {
        if (!it || std::abs(it->x - cx) > 48 || std::abs(it->y - cy) > 48) continue;
        if (onlyMoney && it->templateType() != 9) continue;
        const int d = chebyshev(it->x - cx, it->y - cy);
        if (d < itemDist) {
            itemDist = d;
            itemCand = it.get();
        }
    }
    // 8. Monsters, inside the reach of the selected skill.
    const int sdx = myskill ? myskill->dx : 0, sdy = myskill ? myskill->dy : 0;
    auto inFightBox = [&](int x, int y) {
        return x >= cx - sdx - 10 && x <= cx + sdx + 10 && y >= cy + reachY - sdy &&
               y <= std::min(cy + sdy + 20, cy + 30);
    };
    if (mobFocus && mobFocus->isAlive() && inFightBox(mobFocus->getX(), mobFocus->getY())) {
        ClearFocus(FOCUS_MOB);
        return;
    }
    Mob* mobCand = nullptr;
    int mobDist = kNone;
    for (auto& m : GameScr::vMob) {
        if (!m || !m->isAlive() || m->isHide || !inFightBox(m->getX(), m->getY())) continue;
        const int d = chebyshev(m->getX() - cx, m->getY() - cy);
        if (d < mobDist) {
            mobDist = d;
            mobCand = m.get();
        }
    }
    // 9. Characters, in the same box. A current one is kept; a new one is only taken when the
    // player may fight it (the search picks targets to act on, and a passer-by is not one).
    if (charFocus && !hiddenChar(charFocus) && inFightBox(charFocus->cx, charFocus->cy)) {
        ClearFocus(FOCUS_CHAR);
        return;
    }
    Char* charCand = nullptr;
    int charDist = kNone;
    for (auto& c : GameScr::vCharInMap) {
        if (!c || hiddenChar(c.get()) || !inFightBox(c->cx, c->cy) || !canAttackChar(c.get())) continue;
        const int d = chebyshev(c->cx - cx, c->cy - cy);
        if (d < charDist) {
            charDist = d;
            charCand = c.get();
        }
    }
    // 10. The nearest candidate wins; on a tie the lower kind (monster, NPC, character, item).
    const int dists[4] = {mobDist, npcDist, charDist, itemDist};
    int best = -1;
    for (int k = 0; k < 4; ++k)
        if (dists[k] != kNone && (best < 0 || dists[k] < dists[best])) best = k;
    if (best == FOCUS_MOB) mobFocus = mobCand;
    if (best == FOCUS_NPC) npcFocus = npcCand;
    if (best == FOCUS_CHAR) charFocus = charCand;
    if (best == FOCUS_ITEM) itemFocus = itemCand;
    if (best >= 0) ClearFocus(best);
    // 11. Duel and training modes: no NPC or item targets, only summoned monsters.
    if (cTypePk == PK_THIDAU || cTypePk == PK_LUYENTAP) {
        if (mobFocus && !mobFocus->isMobMe) mobFocus = nullptr;
        npcFocus = nullptr;
        itemFocus = nullptr;
    }
}

void Char::findNextFocusByKey() {
    struct Candidate {
        int kind;
        void* object;
    };
    std::vector<Candidate> list;
    for (auto& c : GameScr::vCharInMap)
        if (c && !hiddenChar(c.get()) && inShrunkView(c->cx, c->cy)) list.push_back({FOCUS_CHAR, c.get()});
    for (auto& it : GameScr::vItemMap)
        if (it && inShrunkView(it->x, it->y)) list.push_back({FOCUS_ITEM, it.get()});
    for (auto& m : GameScr::vMob)
        if (m && m->isAlive() && !m->isHide && inShrunkView(m->getX(), m->getY()))
            list.push_back({FOCUS_MOB, m.get()});
    if (list.empty()) {
        ClearFocus(-1);
        isManualFocus = false;
        return;
    }
    int current = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        const void* o = list[i].object;
        if (o == mobFocus || o == charFocus || o == itemFocus) current = static_cast<int>(i);
    }
    const Candidate& next = list[static_cast<size_t>(current + 1) % list.size()];
    if (next.kind == FOCUS_CHAR) FocusManualTo(static_cast<Char*>(next.object));
    if (next.kind == FOCUS_ITEM) FocusManualTo(static_cast<ItemMap*>(next.object));
    if (next.kind == FOCUS_MOB) FocusManualTo(static_cast<Mob*>(next.object));
}

void Char::onArrival(int command) {
    if (command != CMD_OPEN_NPC_MENU) return;
    if (npcFocus)
        GameScr::talkToNpc(npcFocus);
    else if (itemFocus)
        GameScr::pickItem();
}

}  // namespace KV_CLIENT_NS
