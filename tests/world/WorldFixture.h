#pragma once
// A small map for the world objects: a grid of empty cells with the tile types a test sets, the
// view placed over it, and the dispatcher's recorders for what the own character sends.
#include <string>
#include <vector>

#include "dispatch/DispatchFixture.h"
#include "world/GameScr.h"
#include "world/ItemMap.h"
#include "world/Mob.h"
#include "world/Npc.h"
#include "world/TileMap.h"

// One set per client copy, as the dispatch fixture.
namespace worldtest {
inline namespace KV_CLIENT_NS {
using namespace ::dispatchtest;
using ::KV_CLIENT_NS::Char;
using ::KV_CLIENT_NS::GameScr;
using ::KV_CLIENT_NS::InfoMe;
using ::KV_CLIENT_NS::ItemMap;
using ::KV_CLIENT_NS::Mob;
using ::KV_CLIENT_NS::MobTemplate;
using ::KV_CLIENT_NS::Npc;
using ::KV_CLIENT_NS::TileBits;
using ::KV_CLIENT_NS::TileMap;

class WorldTest : public DispatchTest {
  protected:
    void SetUp() override {
        DispatchTest::SetUp();
        makeMap(20, 10);
        GameScr::gW = 240;
        GameScr::gH = 160;
        GameScr::cmx = 0;
        GameScr::cmy = 0;
    }

    static void makeMap(int w, int h) {
        TileMap::setGrid(w, h, std::vector<int>(static_cast<size_t>(w * h), 0));
    }
    static void setType(int col, int row, int bits) {
        TileMap::types[static_cast<size_t>(row * TileMap::tmw + col)] |= bits;
    }
    // Ground along a row, from column a to column b.
    static void ground(int row, int a, int b) {
        for (int c = a; c <= b; ++c) setType(c, row, TileBits::T_TOP);
    }
    // The own character standing at (x, y), its position already reported.
    static Char& meAt(int x, int y, int status = Char::A_STAND) {
        Char& me = Char::myCharz();
        me.charID = 1;
        me.cx = me.cxSend = x;
        me.cy = me.cySend = y;
        me.statusMe = status;
        me.cspeed = 4;
        me.cHP = me.cHPFull = 100;
        me.cMP = me.cMPFull = 100;
        return me;
    }
    static Char& other(int id, int x, int y) {
        auto c = std::make_unique<Char>();
        c->charID = id;
        c->cx = x;
        c->cy = y;
        c->cHP = c->cHPFull = 100;
        GameScr::vCharInMap.push_back(std::move(c));
        return *GameScr::vCharInMap.back();
    }
    static Mob& mob(int x, int y, int templateId = 0, int status = Mob::MA_WALK) {
        const int index = static_cast<int>(GameScr::vMob.size());
        GameScr::vMob.push_back(Mob::create(index, false, false, false, false, false, templateId, 0, 100, 1,
                                            100, static_cast<int16_t>(x), static_cast<int16_t>(y), status,
                                            0));
        return *GameScr::vMob.back();
    }
    static void mobTemplate(int type, int rangeMove, int speed) {
        MobTemplate t;
        t.mobTemplateId = static_cast<int8_t>(GameScr::mobTemplates.size());
        t.type = static_cast<int8_t>(type);
        t.rangeMove = static_cast<int8_t>(rangeMove);
        t.speed = static_cast<int8_t>(speed);
        GameScr::mobTemplates.push_back(t);
    }
    std::vector<Sent> sentOf(int command) const {
        std::vector<Sent> out;
        for (const Sent& s : main.sent)
            if (s.command == command) out.push_back(s);
        return out;
    }
    static void tick(Char& c, int n = 1) {
        for (int k = 0; k < n; ++k) {
            ++::KV_CLIENT_NS::GameCanvas::gameTick;
            c.update();
        }
    }
};

}  // namespace KV_CLIENT_NS
}  // namespace worldtest
