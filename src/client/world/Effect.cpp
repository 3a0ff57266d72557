/*
 * Plays frame animations at a fixed point or beside a character. Creating an effect requests its
 * data set through loadEffData(), which uses the shared cache, then the local files, then the
 * server, whose answer arrives in onEffData(). Until the set is loaded, update() picks no frame
 * and paint() draws nothing. Effects keep the data id and look it up on each use, because the
 * cache may drop a set at any addition.
 */
#include "world/Effect.h"

#include <algorithm>

#include "app/GameCanvas.h"
#include "gfx/mGraphics.h"
#include "net/Service.h"
#include "net/myReader.h"
#include "world/Char.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {

Effect::Effect(int id, int x, int y, int layer, bool loop, int loopCount)
    : x(x), y(y), loop(loop), layer(layer) {
    start(id, loopCount);
}

Effect::Effect(int id, Char* c, int layer, bool loop, int loopCount, bool isStand)
    : followsChar(c != nullptr), charId(c ? c->charID : 0), loop(loop), layer(layer), isStand(isStand) {
    // Set before start(), which overrides it with 5 for id 78.
    typeEff = 2;
    start(id, loopCount);
}

void Effect::start(int id, int loopCount) {
    effId = id;
    if (id == 78) typeEff = 5;
    tLoop = loopCount;
    dataId = dataIdOf(id);
    loadEffData(dataId);
    if (!isExistNewEff(id)) newEff.push_back(id);
}

EffectData* Effect::getEffDataById(int id) {
    for (auto& d : vEffData)
        if (d->ID == id) return d.get();
    return nullptr;
}

void Effect::addEffData(std::unique_ptr<EffectData> data) {
    const int id = data->ID;
    vEffData.push_back(std::move(data));
    // The set added longest ago is dropped, however recently it was used, so pointers to cached
    // data must not be kept across calls that may load another.
    if (lastEff.size() >= kMaxEffData) {
        removeEffData(lastEff.front());
        lastEff.erase(lastEff.begin());
    }
    lastEff.push_back(id);
}

void Effect::removeEffData(int id) {
    std::erase_if(vEffData, [id](const auto& d) { return d->ID == id; });
}

bool Effect::isExistNewEff(int id) {
    return std::find(newEff.begin(), newEff.end(), id) != newEff.end();
}

EffectData* Effect::loadEffData(int id) {
    if (EffectData* d = getEffDataById(id)) return d;
    auto data = std::make_unique<EffectData>();
    data->ID = id;
    const std::string file =
        "res/x" + std::to_string(mGraphics::zoomLevel) + "/effectdata/" + std::to_string(id) + "/data";
    // Ids 101 to 199 use a different data layout; onEffData() makes the same split and must stay
    // in step.
    const bool found = id >= 101 && id <= 199 ? data->readData2(file) : data->readData(file);
    if (found)
        data->img = GameCanvas::loadImage("/effectdata/" + std::to_string(id) + "/img.png");
    else
        Service::gI().getEffData(static_cast<int16_t>(id));
    // Cached even when no file was found: later calls get this unfilled entry back instead of
    // asking the server again.
    EffectData* raw = data.get();
    addEffData(std::move(data));
    return raw;
}

void Effect::onEffData(int id, const std::vector<int8_t>& bytes, const std::vector<int8_t>& png) {
    EffectData* d = getEffDataById(id);
    // Normally the entry left by loadEffData() is filled in place; if it has been dropped
    // meanwhile, a new one is made.
    if (!d) {
        auto made = std::make_unique<EffectData>();
        made->ID = id;
        d = made.get();
        addEffData(std::move(made));
    }
    myReader r(bytes);
    if (id >= 101 && id <= 199)
        d->readEffect(r);
    else
        d->readData(r);
    d->img = Image::createImage(png);
}

// Looked up by id each time rather than held as a pointer, so a character that has left gives null
// instead of a dangling reference.
Char* Effect::followed() const {
    if (!followsChar) return nullptr;
    if (Char::myCharz().charID == charId) return &Char::myCharz();
    return GameScr::findCharInMap(charId);
}

const std::vector<int16_t>* Effect::sequence() const {
    const EffectData* d = getEffDataById(dataId);
    if (!d || !d->isLoaded) return nullptr;
    // Type 5 picks its sequence by the followed character's status, and falls back to the default
    // one without a character.
    if (typeEff == 5)
        if (const Char* c = followed()) return &d->get(c->statusMe);
    return &d->arrFrame;
}

void Effect::update() {
    if (isEnd) return;
    if (followsChar) {
        const Char* c = followed();
        if (!c) {
            isEnd = true;  // the character left the map
            return;
        }
        // Behind the followed character, above its feet.
        x = c->cdir == 1 ? c->cx - 15 : c->cx + 15;
        trans = c->cdir == 1 ? 0 : 1;
        // With cy at 200 the effect sits at 175, or at 165 when isMonkey is set.
        y = c->cy - (c->isMonkey ? 35 : 25);
    }
    const std::vector<int16_t>* seq = sequence();
    if (!seq) return;  // the data has not arrived
    // Sequence markers (negative values) are skipped.
    while (t < static_cast<int>(seq->size()) && (*seq)[static_cast<size_t>(t)] < 0) ++t;
    if (t >= static_cast<int>(seq->size())) {
        ++tLoopCount;
        // tLoop counts whole passes: with 3, the counter reaches 1 and 2 and restarts, then 3 and
        // ends. Zero or less repeats without limit, but only if loop is set.
        if (loop && (tLoop <= 0 || tLoopCount < tLoop) && !seq->empty()) {
            // Restarts within the same tick, so no tick is lost between passes: {4, -1, 5} shows
            // 4, 5, 4, 5.
            t = 0;
            while (t < static_cast<int>(seq->size()) && (*seq)[static_cast<size_t>(t)] < 0) ++t;
            // A sequence holding nothing but markers has no frame to show, so the effect ends.
            if (t >= static_cast<int>(seq->size())) {
                isEnd = true;
                return;
            }
        } else {
            isEnd = true;
            return;
        }
    }
    currFrame = (*seq)[static_cast<size_t>(t)];
    // t already points at the next entry; painting uses currFrame.
    ++t;
}

void Effect::paint(mGraphics& g) const {
    if (!isPaint || isEnd) return;
    const EffectData* d = getEffDataById(dataId);
    if (!d || !d->isLoaded) return;
    d->paintFrame(g, currFrame, x, y, trans, layer);
}

void Effect::paintUnderBackground(mGraphics& g, int xLayer, int yLayer) const {
    if (!isPaint || isEnd) return;
    const EffectData* d = getEffDataById(dataId);
    if (d && d->isLoaded) d->paintFrame(g, currFrame, x + xLayer, y + yLayer, trans, layer);
}

void Effect::resetState() {
    // Effects still alive find no data after this and draw nothing.
    vEffData.clear();
    lastEff.clear();
    newEff.clear();
}

}  // namespace KV_CLIENT_NS
