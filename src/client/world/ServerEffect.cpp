/*
 * Plays frame lists from a shared template table at a point, on a character or on a monster.
 * readTable fills the templates, the adding methods put effects into vEffect2, which owns them,
 * and updateAll and paintAll run over that list. Followed targets are looked up again by id or
 * index, so an effect holds no pointer to them.
 */
#include "world/ServerEffect.h"

#include <algorithm>

#include "app/GameCanvas.h"
#include "app/mSystem.h"
#include "gfx/SmallImage.h"
#include "gfx/mGraphics.h"
#include "net/myReader.h"
#include "world/Char.h"
#include "world/EffectData.h"
#include "world/GameScr.h"
#include "world/Mob.h"

namespace KV_CLIENT_NS {

std::vector<EffectCharPaint> EffectCharPaint::efs;

void EffectCharPaint::readTable(const std::vector<int8_t>& data) {
    efs.clear();
    if (data.size() < 2) return;
    myReader r(data);
    try {
        for (int i = 0, n = r.readShort(); i < n; ++i) {
            EffectCharPaint e;
            e.idEf = r.readShort();
            for (int k = 0, m = r.readByte(); k < m; ++k) {
                EffectInfoPaint p;
                p.idImg = r.readShort();
                p.dx = r.readShort();
                p.dy = r.readShort();
                e.arrEfInfo.push_back(p);
            }
            efs.push_back(std::move(e));
        }
    } catch (const std::exception&) {
        // A cut table keeps the templates read in full.
    }
}

ServerEffect* ServerEffect::add(int id, int loopCount) {
    // Ids start at 1, so id 1 is efs[0]. An id outside the table returns null, and the callers
    // then add nothing.
    if (id < 1 || static_cast<size_t>(id) > EffectCharPaint::efs.size()) return nullptr;
    auto e = std::make_unique<ServerEffect>();
    // Points into efs, so the table must not be rebuilt or cleared while effects are still in the
    // list.
    e->eff = &EffectCharPaint::efs[static_cast<size_t>(id - 1)];
    e->loopCount = static_cast<int16_t>(loopCount);
    vEffect2.push_back(std::move(e));
    // The pointer stays valid when the vector grows, because only the owning unique_ptr moves. It
    // must not be deleted or kept after the effect is removed.
    return vEffect2.back().get();
}

void ServerEffect::addServerEffect(int id, int cx, int cy, int loopCount) {
    addServerEffect(id, cx, cy, loopCount, 0);
}

void ServerEffect::addServerEffect(int id, int cx, int cy, int loopCount, int trans) {
    if (ServerEffect* e = add(id, loopCount)) {
        e->x = cx;
        e->y = cy;
        e->trans = trans;
    }
}

void ServerEffect::addServerEffectOnMob(int id, int mobIndex, int loopCount) {
    if (ServerEffect* e = add(id, loopCount)) e->mobIndex = mobIndex;
}

void ServerEffect::addServerEffect(int id, Char* c, int loopCount) {
    if (!c) return;
    if (ServerEffect* e = add(id, loopCount)) {
        e->followsChar = true;
        e->charId = c->charID;
    }
}

void ServerEffect::removeOn(int charId) {
    std::erase_if(vEffect2, [charId](const auto& e) { return e->followsChar && e->charId == charId; });
}

Char* ServerEffect::followed() const {
    if (!followsChar) return nullptr;
    if (Char::myCharz().charID == charId) return &Char::myCharz();
    return GameScr::findCharInMap(charId);
}

void ServerEffect::update() {
    if (!eff || isEnd) return;
    ++i0;
    // With three frames, every third update completes a pass. A template without frames completes
    // one on each update, so it still runs out.
    if (i0 >= static_cast<int>(eff->arrEfInfo.size())) {
        i0 = 0;
        // Without an end time, passes are counted, and a loopCount of 0 or 1 gives one pass. With
        // one, the clock is checked only between passes, so the last pass plays to its end.
        if (endTime == 0) {
            if (--loopCount <= 0) isEnd = true;
        } else if (mSystem::currentTimeMillis() > endTime) {
            isEnd = true;
        }
    }
    // The lookup for a vanished character runs only every 11th tick; until then paint just skips
    // the effect.
    if (followsChar && GameCanvas::gameTick % 11 == 0 && !followed()) isEnd = true;
}

void ServerEffect::paint(mGraphics& g) {
    if (!eff || isEnd || eff->arrEfInfo.empty()) return;
    // At zoom 1 only the first kMaxPaintedAtZoom1 effects in list order are drawn per frame. The
    // slot is counted before the target lookup, so an effect with a missing target uses one too.
    if (mGraphics::zoomLevel == 1 && ++paintedThisFrame > kMaxPaintedAtZoom1) return;
    int px = x, py = y;
    if (followsChar) {
        const Char* c = followed();
        if (!c) return;
        px = c->cx;
        py = c->cy + EffectData::transY;
    } else if (mobIndex >= 0) {
        const Mob* m = GameScr::findMobInMap(mobIndex);
        if (!m) return;
        px = m->x;
        py = m->y + EffectData::transY;
    }
    const EffectInfoPaint& f = eff->arrEfInfo[static_cast<size_t>(
        std::clamp<int>(i0, 0, static_cast<int>(eff->arrEfInfo.size()) - 1))];
    SmallImage::drawSmallImage(g, f.idImg, px + f.dx, py + f.dy, trans,
                               mGraphics::VCENTER | mGraphics::HCENTER);
}

void ServerEffect::updateAll() {
    for (auto& e : vEffect2) e->update();
    // Ended effects are erased after the loop, so the list does not shrink while it is being
    // walked.
    std::erase_if(vEffect2, [](const auto& e) { return e->isEnd; });
}

void ServerEffect::paintAll(mGraphics& g) {
    paintedThisFrame = 0;
    for (auto& e : vEffect2) e->paint(g);
}

void ServerEffect::resetState() {
    // Effects go before the templates they point to.
    vEffect2.clear();
    paintedThisFrame = 0;
    EffectCharPaint::efs.clear();
}

}  // namespace KV_CLIENT_NS
