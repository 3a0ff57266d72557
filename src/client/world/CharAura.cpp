// Auras: an effect data set worn by a character or an NPC (its id in idAuraEff, or idAura for
// an NPC, as the server sends them). Its first sequence is drawn behind the body and its second
// in front, anchored at the feet and stepping one frame every three canvas ticks. The data is
// loaded (or asked from the server) the first time an aura is to be drawn.
#include "app/GameCanvas.h"
#include "automation/ModFunc.h"
#include "world/Char.h"
#include "world/Effect.h"
#include "world/EffectData.h"

namespace KV_CLIENT_NS {
namespace {

constexpr int kTicksPerFrame = 3;

void paintAuraSequence(mGraphics& g, const Char& c, int sequence) {
    EffectData* d = Effect::loadEffData(c.auraId());
    if (!d || !d->isLoaded) return;
    const std::vector<int16_t>& seq = d->ID > 200 ? d->get(sequence) : d->arrFrame;
    if (seq.empty() || (d->ID <= 200 && sequence != 0)) return;
    const int16_t f = seq[static_cast<size_t>(GameCanvas::gameTick / kTicksPerFrame) % seq.size()];
    if (f >= 0) d->paintFrame(g, f, c.cx, c.cy, -1, 2);
}

}  // namespace

bool Char::isShowAura() const {
    if (auraId() < 0 || statusMe == A_HIDE || statusMe == A_DEAD || (isInvisiblez && !me)) return false;
    if (ModFunc::AnHieuUng || ModFunc::GiamDungLuong) return false;
    return isPet ? isPaintAura2 : isPaintAura;
}

void Char::paintAuraBehind(mGraphics& g) const {
    if (isShowAura()) paintAuraSequence(g, *this, 0);
}

void Char::paintAuraFront(mGraphics& g) const {
    if (isShowAura()) paintAuraSequence(g, *this, 1);
}

}  // namespace KV_CLIENT_NS
