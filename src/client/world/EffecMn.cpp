/*
 * Owns the live effects in one list, steps them all and draws them by layer, in the order they
 * were added within a layer.
 */
#include "world/EffecMn.h"

#include <algorithm>

#include "automation/ModFunc.h"
namespace KV_CLIENT_NS {

void EffecMn::addEff(std::unique_ptr<Effect> e) {
    if (e) vEff.push_back(std::move(e));
}

void EffecMn::removeEff(int id) {
    // Removes every effect with this id, whereas getEffById() returns just the first; its pointer
    // lasts only until that effect leaves the list.
    std::erase_if(vEff, [id](const auto& e) { return e->effId == id; });
}

Effect* EffecMn::getEffById(int id) {
    for (auto& e : vEff)
        if (e->effId == id) return e.get();
    return nullptr;
}

void EffecMn::update() {
    for (auto& e : vEff) e->update();
    // Swept after the loop, since erasing inside it would invalidate the iteration.
    std::erase_if(vEff, [](const auto& e) { return e->isEnd; });
}

void EffecMn::paintLayer(mGraphics& g, int layer) {
    // The layer's switches that save drawing hide every effect layer.
    if (hideEffects || ModFunc::AnHieuUng || ModFunc::GiamDungLuong) return;
    for (const auto& e : vEff)
        if (e->layer == layer) e->paint(g);
}

void EffecMn::paintBackGroundUnderLayer(mGraphics& g, int x, int y, int layer) {
    if (hideEffects) return;
    for (const auto& e : vEff)
        if (e->layer == layer) e->paintUnderBackground(g, x, y);
}

void EffecMn::resetState() {
    vEff.clear();
    hideEffects = false;
}

}  // namespace KV_CLIENT_NS
