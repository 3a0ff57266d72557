// Entering a map: the map-info message, its contents, the map template and the map's lists.
#include <fmt/format.h>

#include <algorithm>
#include <random>

#include "app/GameCanvas.h"
#include "app/IActionListener.h"
#include "app/Menu.h"
#include "app/mSystem.h"
#include "automation/AutoXmap.h"
#include "automation/ModFunc.h"
#include "net/Controller.h"
#include "net/NpcTemplate.h"
#include "net/Service.h"
#include "world/Char.h"
#include "world/ChatPopup.h"
#include "world/GameScr.h"
#include "world/MagicTree.h"
#include "world/ServerEffect.h"
#include "world/Teleport.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {
namespace {
// A line of an NPC's menu: sends the NPC id and the line's index back. The action id is the
// index plus one, since commands with an action id below 1 do nothing.
class NpcMenuAnswer : public IActionListener {
  public:
    void perform(int idAction, std::any p) override {
        if (const int16_t* npcId = std::any_cast<int16_t>(&p))
            Service::gI().confirmMenu(*npcId, static_cast<int8_t>(idAction - 1));
    }
};
NpcMenuAnswer& npcMenuAnswer() {
    static NpcMenuAnswer listener;
    return listener;
}
}  // namespace

// -24: mapID ubyte, planetID byte, tileID byte, bgID byte, typeMap byte, mapName text, zoneID byte,
//      then the map contents (loadInfoMap), then the teleport kind byte
void Controller::mapInfo(Message& msg) {
    myReader& r = msg.reader();
    GameScr::resetAllvector();
    Char::isLoadingMap = true;
    messWait.reset();
    npcAurasOfMap.clear();  // the new map's come after this message
    TileMap::mapID = r.readUnsignedByte();
    TileMap::planetID = r.readByte();
    TileMap::tileID = r.readByte();
    TileMap::bgID = r.readByte();
    TileMap::typeMap = r.readByte();
    TileMap::mapName = r.readUTF();
    TileMap::zoneID = r.readByte();
    if (!TileMap::loadGridFromCache() && !TileMap::loadGridFromRMS()) {
        // The contents are read once the template has filled the grid (-28/10).
        Service::gI().requestMaptemplate(TileMap::mapID);
        // The message is the session's only for this call: the rest of it is kept as a copy.
        const auto bytes = r.buffer();
        auto kept = std::make_unique<Message>(msg.command, std::vector<int8_t>(bytes.begin(), bytes.end()));
        kept->dis->posRead = r.posRead;
        messWait = std::move(kept);
        return;
    }
    loadInfoMap(msg);
    loadCurrMap(r.readByte());
}

// Map contents: own x short, y short;
//   n byte x waypoint [minX, minY, maxX, maxY short, isEnter bool, isOffline bool, name text];
//   n byte x monster [disabled, dontMove, fire, ice, wind bool, template byte, sys byte, hp long,
//                     level byte, maxHp long, x short, y short, status byte, levelBoss byte, isBoss bool];
//   n byte x NPC [status byte, x short, y short, template byte, avatar short];
//   n byte x item [itemMapID short, template short, x short, y short, owner int];
//   n short x background item [id short, x short, y short];
//   n short x [key text, value text]; bgType byte; transport type byte
void Controller::loadInfoMap(Message& msg) {
    myReader& r = msg.reader();
    Char& me = Char::myCharz();
    me.cx = r.readShort();
    me.cy = r.readShort();
    TileMap::vGo.clear();
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        const int16_t minX = r.readShort(), minY = r.readShort(), maxX = r.readShort(), maxY = r.readShort();
        const bool isEnter = r.readBool(), isOffline = r.readBool();
        TileMap::vGo.emplace_back(minX, minY, maxX, maxY, isEnter, isOffline, r.readUTF());
    }
    GameScr::vMob.clear();
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        const bool isDisable = r.readBool();
        const bool isDontMove = r.readBool();
        const bool isFire = r.readBool();
        const bool isIce = r.readBool();
        const bool isWind = r.readBool();
        const int templateId = r.readByte();
        const int sys = r.readByte();
        const int64_t hp = msg.readLong();
        const int level = r.readByte();
        const int64_t maxHp = msg.readLong();
        const int16_t x = r.readShort();
        const int16_t y = r.readShort();
        const int status = r.readByte();
        const int levelBoss = r.readByte();
        auto m = Mob::create(i, isDisable, isDontMove, isFire, isIce, isWind, templateId, sys, hp, level,
                             maxHp, x, y, status, levelBoss);
        m->isBoss = r.readBool();
        m->placeInMap(i);
        if (auto frames = Controller::frameHT_NEWBOSS.find(templateId);
            frames != Controller::frameHT_NEWBOSS.end())
            m->setFrames(frames->second);
        GameScr::vMob.push_back(std::move(m));
    }
    GameScr::vNpc.clear();
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        const int status = r.readByte();
        const int x = r.readShort();
        const int y = r.readShort();
        const int templateId = r.readByte();
        const int avatar = r.readShort();
        if (templateId == Npc::kMagicTreeTemplate) {
            GameScr::vNpc.push_back(std::make_unique<MagicTree>(i, status, x, y, templateId, avatar));
            Service::gI().getMagicTree(2);
        } else {
            GameScr::vNpc.push_back(std::make_unique<Npc>(i, status, x, y, templateId, avatar));
        }
        // An aura told while the map waited for its tiles.
        if (auto aura = npcAurasOfMap.find(templateId); aura != npcAurasOfMap.end())
            GameScr::vNpc.back()->idAura = aura->second;
    }
    GameScr::vItemMap.clear();
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        const int id = r.readShort();
        const int templateId = r.readShort();
        const int x = r.readShort();
        const int y = r.readShort();
        const int owner = r.readInt();
        GameScr::vItemMap.push_back(ItemMap::lying(owner, id, templateId, x, y, 0));
    }
    TileMap::vCurrItem.clear();
    for (int i = 0, n = r.readShort(); i < n; ++i) {
        const int id = r.readShort(), column = r.readShort(), row = r.readShort();
        TileMap::placeBgItem(id, column, row, i);
    }
    TileMap::keyValues.clear();
    for (int i = 0, n = r.readShort(); i < n; ++i) {
        std::string key = r.readUTF();
        std::string value = r.readUTF();
        TileMap::keyValues.emplace_back(std::move(key), std::move(value));
    }
    TileMap::bgType = r.readByte();
    TileMap::transportType = r.readByte();
    TileMap::saveTileMapToRMS();
    ModFunc::GI().canUpdate = true;  // the automation layer runs from the first map on
}

// Enters the map just read: the own character stops and, arriving near the bottom edge, flies up.
void Controller::loadCurrMap(int teleport) {
    GameScr::isChangeZone = false;
    GameScr::info1.hide();
    GameScr::info2.hide();
    if (GameCanvas::panel && GameCanvas::panel->isShow) GameCanvas::panel->hide();
    TileMap::loadMainTile();
    TileMap::loadMap(TileMap::tileID);
    TileMap::loadTileImage();
    Char& me = Char::myCharz();
    me.teleportKind = static_cast<int8_t>(teleport);
    me.cvx = 0;
    me.statusMe = 4;
    me.clearAllFocus();
    me.currentMovePoint.reset();
    me.skillPaint = nullptr;
    if (TileMap::pxh > 0 && me.cy >= TileMap::pxh - 100) {
        me.isFlyUp = true;
        static thread_local std::mt19937 rng{std::random_device{}()};
        me.cx += static_cast<int>(rng() % 81);
        Service::gI().charMove();
    }
    if (me.cy < 11 && teleport != 0 && teleport != 2) {
        // An arrival ship brings the character down (kind 1: the ship of its gender).
        const int type = teleport == 1 ? std::min<int>(me.cgender, 1) : 0;
        int landY = me.cy;  // on the first ground below the character
        for (int py = std::max(0, me.cy); py < TileMap::pxh; py += TileMap::size)
            if (TileMap::tileTypeAt(me.cx, py, TileBits::T_TOP)) {
                landY = TileMap::tileYofPixel(py);
                break;
            }
        Teleport::addTeleport(std::make_unique<Teleport>(me.cx, landY, me.head, me.cdir, type, true,
                                                         TileMap::planetID, true, GameScr::cmy - 60));
        me.isTeleport = true;
    }
    Char::isLoadingMap = false;
    me.ischangingMap = false;
    GameScr::gI().loadGameScr();
    if (GameCanvas::currentScreen != &GameScr::gI()) GameScr::gI().switchToMe();
    // A wish dragon summoned here is shown again to whoever comes back.
    GameScr::recallWyrmThan();
    GameCanvas::endDlg();
    GameScr::updateTaskHint();
}

// -82: tile sets ubyte; per set (1, 2, ...) entries ubyte; per entry: type bits int, tiles ubyte,
//      that many tile numbers ubyte. Cell i of a map in tile set s carries every type whose tile
//      list holds the cell's number.
void Controller::tileTypeTable(Message& msg) {
    TileMap::readTileTypeTable(msg.reader());
    if (!TileMap::maps.empty()) TileMap::loadMap(TileMap::tileID);
}

// -31: n short, n x background-item template [id short, picture id short, layer byte, dx short,
//      dy short]
void Controller::bgItemTemplates(Message& msg) {
    myReader& r = msg.reader();
    std::vector<BgItem> templates;
    for (int i = 0, n = r.readShort(); i < n; ++i) {
        BgItem b;
        b.id = r.readShort();
        b.idImage = r.readShort();
        b.layer = r.readByte();
        b.dx = r.readShort();
        b.dy = r.readShort();
        templates.push_back(b);
    }
    TileMap::vItemBg = std::move(templates);
}

// -32: picture id short, image bytes (int length + bytes)
void Controller::bgItemImage(Message& msg) {
    myReader& r = msg.reader();
    const int16_t id = r.readShort();
    if (auto data = readByteArray(r)) BgItem::onImage(id, *data);
}

// -93: n short, n x version byte
void Controller::bgItemVersions(Message& msg) {
    myReader& r = msg.reader();
    const int n = r.readShort();
    if (n < 0 || n > r.available())
        throw ReadError(fmt::format("{} versions with {} bytes left", n, r.available()));
    std::vector<int8_t> versions(static_cast<size_t>(n));
    r.read(std::span<int8_t>(versions));
    BgItem::newSmallVersion = std::move(versions);
}

// -64: character id int, effect id ubyte; 255 removes the server effects on that character,
//      else loop count byte
void Controller::charEffect(Message& msg) {
    myReader& r = msg.reader();
    const int charId = r.readInt();
    const int effId = r.readUnsignedByte();
    Char* c = charId == Char::myCharz().charID ? &Char::myCharz() : GameScr::findCharInMap(charId);
    if (effId == 255) {
        ServerEffect::removeOn(charId);
        return;
    }
    const int loops = r.readByte();
    if (c) ServerEffect::addServerEffect(effId, c, loops);
}

// -28/10: width byte, height byte, then width x height tile bytes (unsigned)
void Controller::mapTemplate(Message& msg) {
    myReader& r = msg.reader();
    try {
        const int w = r.readByte();
        const int h = r.readByte();
        if (w < 0 || h < 0) throw ReadError(fmt::format("map size {} x {}", w, h));
        if (static_cast<int64_t>(w) * h > r.available())
            throw ReadError(fmt::format("{} x {} tiles with {} bytes left", w, h, r.available()));
        std::vector<int> cells(static_cast<size_t>(w * h));
        for (int& c : cells) c = r.readUnsignedByte();
        TileMap::setGrid(w, h, std::move(cells));
    } catch (const std::exception& e) {
        mSystem::println(std::string(" 1 LOI TAI CASE REQUEST_MAPTEMPLATE ") + e.what());
    }
    if (!messWait) return;
    std::unique_ptr<Message> kept = std::move(messWait);
    try {
        loadInfoMap(*kept);
        loadCurrMap(kept->reader().readByte());
    } catch (const std::exception& e) {
        mSystem::println(std::string("2 LOI TAI CASE REQUEST_MAPTEMPLATE ") + e.what());
        // Not left on a black screen: the map is reloaded from what is stored.
        AutoXmap::FixBlackScreen();
    }
}

// -91: n byte, n x [map name text, planet name text]
void Controller::mapTransferList(Message& msg) {
    myReader& r = msg.reader();
    std::vector<std::string> maps, planets;
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        maps.push_back(r.readUTF());
        planets.push_back(r.readUTF());
    }
    mapNames = std::move(maps);
    planetNames = std::move(planets);
    if (Panel* panel = GameCanvas::panel.get()) {
        panel->mapNames = mapNames;
        panel->planetNames = planetNames;
    }
    // The route finder decides whether the transfer panel opens.
    AutoXmap::ShowPanelMapTrans();
}

// 29: n byte, n x [zone byte, pts byte, players byte, max players byte, rank flag byte;
//     flag 1: name text, value int, name text, value int]
void Controller::zoneList(Message& msg) {
    myReader& r = msg.reader();
    const int n = r.readByte();
    GameScr::zones.clear();
    GameScr::pts.clear();
    GameScr::numPlayer.clear();
    GameScr::maxPlayer.clear();
    GameScr::rankName1.clear();
    GameScr::rank1.clear();
    GameScr::rankName2.clear();
    GameScr::rank2.clear();
    for (int i = 0; i < n; ++i) {
        GameScr::zones.push_back(r.readByte());
        GameScr::pts.push_back(r.readByte());
        GameScr::numPlayer.push_back(r.readByte());
        GameScr::maxPlayer.push_back(r.readByte());
        if (r.readByte() == 1) {
            GameScr::rankName1.push_back(r.readUTF());
            GameScr::rank1.push_back(r.readInt());
            GameScr::rankName2.push_back(r.readUTF());
            GameScr::rank2.push_back(r.readInt());
        } else {
            GameScr::rankName1.emplace_back();
            GameScr::rank1.push_back(0);
            GameScr::rankName2.emplace_back();
            GameScr::rank2.push_back(0);
        }
    }
    // The zone panel opens from these lists (the automation's periodic refresh only updates them).
    if (Panel* panel = GameCanvas::panel.get(); panel && ModFunc::GI().ZoneListOpensPanel()) {
        panel->setTypeZone();
        panel->show();
    }
}

// 32: npcID short, text, n byte, n x caption text; an NPC not on the map: avatar short
void Controller::npcDialog(Message& msg) {
    myReader& r = msg.reader();
    const int16_t npcId = r.readShort();
    std::string text = r.readUTF();
    std::vector<std::string> captions;
    for (int i = 0, n = r.readByte(); i < n; ++i) captions.push_back(r.readUTF());
    Npc* npc = GameScr::findNPCInMap(npcId);
    if (!npc) {
        const int avatar = r.readShort();
        GameScr::vNpc.push_back(std::make_unique<Npc>(npcId, 0, 0, 0, npcId, avatar));
        npc = GameScr::vNpc.back().get();
    }
    npc->chat = std::move(text);
    npc->menu = captions;
    // The menu opens over the map; the wait box of the request closes.
    GameCanvas::endDlg();
    std::vector<Command> lines;
    for (size_t i = 0; i < captions.size(); ++i)
        lines.emplace_back(captions[i], &npcMenuAnswer(), static_cast<int>(i) + 1, std::any(npcId));
    if (!lines.empty()) {
        GameCanvas::menu->startAt(std::move(lines), 0);
        return;
    }
    // Words with nothing to choose wait in a pop-up with the NPC's face until dismissed.
    const NpcTemplate* t = npc->getTemplate();
    if (!npc->chat.empty())
        ChatPopup::addChatPopup(t ? t->name : std::string(), npc->chat,
                                npc->avatar > 0 ? npc->avatar : (t ? t->headId : -1));
}

// 38: npcID short, text
void Controller::npcChat(Message& msg) {
    myReader& r = msg.reader();
    const int16_t npcId = r.readShort();
    std::string text = r.readUTF();
    if (Npc* npc = GameScr::findNPCInMap(npcId)) npc->chat = std::move(text);
}

}  // namespace KV_CLIENT_NS
