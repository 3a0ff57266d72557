// The map's objects besides its characters: background objects placed and taken away while the
// map is open (-81), the dungeon the map holds (20), the own summoned monster (-95) and the
// little monster of the server's typed-answer check (-85). The local server writes each of them
// in src/server/LiveWorld_magictree.cpp, in the layouts given beside each handler.
#include <fmt/format.h>

#include <algorithm>

#include "app/mSystem.h"
#include "gfx/Image.h"
#include "net/Controller.h"
#include "net/ReadError.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/Mob.h"
#include "world/MobCapcha.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

// -81: action byte, n byte, n x [background template id short, tile column short, tile row short];
//      action 0 places the objects, 1 takes the placed ones of that template at that cell away
void Controller::mapObjectUpdate(Message& msg) {
    myReader& r = msg.reader();
    const int action = r.readByte();
    std::vector<MapObjectChange> changes;
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        MapObjectChange c{action, 0, 0, 0};
        c.id = r.readShort();
        c.column = r.readShort();
        c.row = r.readShort();
        changes.push_back(c);
    }
    for (const MapObjectChange& c : changes) {
        if (messWait)
            pendingMapObjects.push_back(c);
        else
            applyMapObject(c);
    }
}

void Controller::applyMapObject(const MapObjectChange& c) {
    if (c.action == 0) {
        TileMap::placeBgItem(c.id, c.column, c.row, static_cast<int>(TileMap::vCurrItem.size()));
    } else if (c.action == 1) {
        auto& items = TileMap::vCurrItem;
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [&](const BgItem& b) {
                                       return b.id == c.id && b.x == c.column * TileMap::size &&
                                              b.y == c.row * TileMap::size;
                                   }),
                    items.end());
    }
}

// 20: type byte; 0 begins: map id ubyte, name text, seconds short, monsters short;
//     1 progress: monsters left short; 2 ends: cleared bool, text (shown on the information line)
void Controller::instanceInfo(Message& msg) {
    myReader& r = msg.reader();
    PhuBanInfo& info = GameScr::phuban_Info;
    const int type = r.readByte();
    if (type == 0) {
        const int mapId = r.readUnsignedByte();
        std::string name = r.readUTF();
        const int seconds = r.readShort();
        const int monsters = r.readShort();
        info.active = true;
        info.mapId = mapId;
        info.name = std::move(name);
        info.endsAt = mSystem::currentTimeMillis() + 1000LL * std::max(0, seconds);
        info.total = std::max(0, monsters);
        info.left = info.total;
    } else if (type == 1) {
        const int left = r.readShort();
        if (info.active) info.left = std::clamp(left, 0, info.total);
    } else if (type == 2) {
        r.readBool();
        std::string text = r.readUTF();
        info = {};
        if (!text.empty()) GameScr::addInfo(std::move(text));
    }
}

// -95: type byte; 0 summoned: template id byte, hp long (it hovers beside the own character);
//      1 strikes: monster index ubyte, that monster's hp long; 2 hp: hp long; 3 gone
void Controller::mobMeActions(Message& msg) {
    myReader& r = msg.reader();
    Char& me = Char::myCharz();
    const int type = r.readByte();
    if (type == 0) {
        const int templateId = r.readByte();
        const int64_t hp = msg.readLong();
        me.mobMe = Mob::create(me.charID, false, false, false, false, false, templateId, 0, hp, 1, hp,
                               static_cast<int16_t>(me.cx), static_cast<int16_t>(me.cy - Char::kMobMeHover),
                               Mob::MA_STANDFLY, 0);
        me.mobMe->isMobMe = true;
        me.followMobMe();
    } else if (type == 1) {
        const int index = r.readUnsignedByte();
        const int64_t hp = msg.readLong();
        if (!me.mobMe || static_cast<size_t>(index) >= GameScr::vMob.size()) return;
        Mob* target = GameScr::vMob[static_cast<size_t>(index)].get();
        if (!target || !target->isAlive()) return;
        me.mobMe->attackOtherMob(target);
        const int64_t damage = std::max<int64_t>(0, target->hp - hp);
        target->hp = std::max<int64_t>(0, hp);
        if (damage > 0)
            GameScr::startFlyText(fmt::format("-{}", damage), target->x, target->y - target->getH(),
                                  GameScr::FLY_DAMAGE);
        target->setInjure();
    } else if (type == 2) {
        const int64_t hp = msg.readLong();
        if (me.mobMe) me.mobMe->hp = std::clamp<int64_t>(hp, 0, me.mobMe->maxHp);
    } else if (type == 3) {
        me.mobMe.reset();
    }
}

// -85: type byte; 0 opens: picture bytes (int length, then the PNG); 1 typed so far: text;
//      2 passed: the little monster bursts and goes
void Controller::serverMobTemplate(Message& msg) {
    myReader& r = msg.reader();
    const int type = r.readByte();
    if (type == 0) {
        auto picture = readByteArray(r);
        GameScr::imgCapcha = picture ? Image::createImage(*picture) : nullptr;
        GameScr::keyInput.clear();
        MobCapcha::resetState();
        MobCapcha::init();
        GameScr::mobCapcha = std::make_unique<MobCapcha>();
        MobCapcha::isCreateMob = true;
    } else if (type == 1) {
        std::string typed = r.readUTF();
        if (GameScr::mobCapcha) GameScr::keyInput = std::move(typed);
    } else if (type == 2) {
        GameScr::keyInput.clear();
        if (GameScr::mobCapcha) MobCapcha::explode = true;
    }
}

}  // namespace KV_CLIENT_NS
