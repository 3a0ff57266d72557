/*
 * Builds one populated map in the game's static state and keeps it for the benchmarks to draw. The
 * constructor opens the drawing setup, loads fonts, map, parts and templates, and then adds the
 * player, characters, monsters and items that refer to those by number. Callers share the instance
 * from scene() and call topUp() before each tick, because effects and fly texts run out. The
 * destructor empties the shared state again.
 */
#pragma once
// The busy map the game-screen benchmarks draw, at zoom 2 (1024 x 600): 50 other characters,
// 30 monsters, 20 items on the ground, 20 server effects and fly texts, all drawn from the
// generated part and monster pictures.
#include <memory>
#include <vector>

#include "ZoomTwoScreen.h"
#include "app/GameCanvas.h"
#include "app/Main.h"
#include "gfx/SmallImage.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "net/ItemTemplates.h"
#include "net/myReader.h"
#include "server/GameData.h"
#include "world/GameScr.h"
#include "world/ServerEffect.h"
#include "world/TileMap.h"

namespace benchsupport {
using namespace S1;

inline constexpr int kCols = 100, kRows = 30, kGroundRow = 14;
inline constexpr int kW = 512, kH = 300;  // logical
inline constexpr int kChars = 50, kMobs = 30, kItems = 20, kEffects = 20;

inline Part part(int type, int id) {
    Part p;
    p.type = type;
    const int base = type == Part::HEAD   ? kvserver::kHeadSmallImage
                     : type == Part::BODY ? kvserver::kBodySmallImage
                                          : kvserver::kLegSmallImage;
    // Each entry gets the same picture at offset 0, 0, so a part looks alike whichever entry is
    // drawn.
    for (int k = 0; k < Part::imageCount(type); ++k)
        p.pi.push_back(PartImage{static_cast<int16_t>(base + id), 0, 0});
    return p;
}

struct Scene {
    benchsupport::ZoomTwoScreen screen;
    // An alias of the pointer inside screen, so resetting g frees the graphics that screen owns;
    // screen has to be declared first.
    std::unique_ptr<mGraphics>& g = screen.g;

    Scene() {
        mFont::init();
        std::vector<int> cells(kCols * kRows, 0);
        // Cells go row by row: x = 5 in row 14 is index 1405. Rows above the ground keep 0.
        for (int y = kGroundRow; y < kRows; ++y)
            for (int x = 0; x < kCols; ++x)
                cells[static_cast<size_t>(y * kCols + x)] = y == kGroundRow ? 1 : 2;
        TileMap::tileID = 1;
        TileMap::bgID = 1;
        TileMap::setGrid(kCols, kRows, cells);
        std::vector<int8_t> table{1, 2, 0, 0, 0, 2, 3, 1, 2, 3, 0, 0, 4, 0, 1, 3};
        myReader r(table);
        TileMap::readTileTypeTable(r);
        TileMap::loadMap(1);
        TileMap::loadMainTile();
        TileMap::loadTileImage();

        // Parts 0..2 (head, body, leg of class 0) and 3..5 (class 1).
        GameScr::parts = {part(Part::HEAD, 64), part(Part::BODY, 57), part(Part::LEG, 58),
                          part(Part::HEAD, 9),  part(Part::BODY, 59), part(Part::LEG, 60)};
        // Ids 0 to 3 are the ones the monsters below pick with k % 4.
        for (int k = 0; k < 4; ++k) {
            MobTemplate t;
            t.mobTemplateId = static_cast<int8_t>(k);
            t.name = "Quái";
            t.hp = 100;
            GameScr::mobTemplates.push_back(t);
        }
        ItemTemplate it;
        it.id = 6;
        it.iconID = 12;
        ItemTemplates::itemTemplates[6] = it;
        EffectCharPaint e;
        e.idEf = 1;
        for (int f = 0; f < 4; ++f)
            e.arrEfInfo.push_back(EffectInfoPaint{0, -8, kvserver::kMobSmallImage + f});
        EffectCharPaint::efs = {e};

        // The ground is at 14 * 24 = 336, and the player stands at 1200 + 256 = 1456, the middle
        // of a view that starts at left.
        const int groundY = kGroundRow * 24, left = 1200;
        Char& me = Char::myCharz();
        me.me = true;
        me.charID = 1;
        me.cx = left + kW / 2;
        me.cy = groundY;
        me.head = 0;
        me.body = 1;
        me.leg = 2;
        me.cHP = me.cHPFull = me.cMP = me.cMPFull = 1000;
        me.cName = "Ta";
        for (int k = 0; k < kChars; ++k) {
            auto c = std::make_unique<Char>();
            c->charID = 100 + k;
            // From 1210 to 1700, inside the 512 pixels from left. Position and target start equal,
            // so nobody has a way to walk.
            c->cx = c->xTo = left + 10 + k * 10;
            c->cy = c->yTo = groundY;
            // Evaluates as (k % 2) * 3: an odd k gives 3 and so parts 3, 4 and 5, an even k parts
            // 0, 1 and 2.
            const int cls = k % 2 * 3;
            c->head = static_cast<int16_t>(cls);
            c->body = static_cast<int16_t>(cls + 1);
            c->leg = static_cast<int16_t>(cls + 2);
            c->cName = "Người chơi";
            c->cHP = c->cHPFull = 100;
            GameScr::vCharInMap.push_back(std::move(c));
        }
        for (int k = 0; k < kMobs; ++k) {
            GameScr::vMob.push_back(Mob::create(k, false, false, false, false, false, k % 4, 0, 100, 1, 100,
                                                static_cast<int16_t>(left + 20 + k * 16),
                                                static_cast<int16_t>(groundY), Mob::MA_WALK, 0));
            GameScr::vMob.back()->placeInMap(k);
        }
        for (int k = 0; k < kItems; ++k)
            GameScr::vItemMap.push_back(ItemMap::lying(-1, k, 6, left + 30 + k * 22, groundY, 0));
        GameScr::loadCamera(false, -1, -1);
        GameScr::gI().loadGameScr();
    }
    ~Scene() {
        // The graphics go first, while the host in screen still exists; members are destroyed only
        // after this body.
        g.reset();
        GameScr::resetState();
        TileMap::resetState();
        SmallImage::resetState();
        ServerEffect::resetState();
        Char::clearMyChar();
        mGraphics::cachedTextures.clear();
        Main::engine = nullptr;
    }
    // Keeps the effects and fly texts on screen: new ones replace those that ended.
    void topUp() const {
        const Char& me = Char::myCharz();
        // The list size sets the place: the first effect lands at cx - 200, the twentieth at cx +
        // 180. The loop ends only when the list has grown to kEffects.
        while (ServerEffect::vEffect2.size() < static_cast<size_t>(kEffects))
            ServerEffect::addServerEffect(
                1, me.cx - 200 + static_cast<int>(ServerEffect::vEffect2.size()) * 20, me.cy - 20, 3);
        while (GameScr::flyTexts.size() < 10)
            GameScr::startFlyText("-123", me.cx - 100 + static_cast<int>(GameScr::flyTexts.size()) * 20,
                                  me.cy - 40, GameScr::FLY_DAMAGE);
    }
};

// Built on the first call and destroyed at exit, after statics completed later and before those
// completed earlier.
inline Scene& scene() {
    static Scene s;
    return s;
}

}  // namespace benchsupport
