/*
 * Moves the character to the left, centre or right exit of the current map and, where the
 * conditions hold, asks the server to change map. LoadMap splits on the map id: 45 to 47 do
 * nothing, 85 to 91 use fixed spots or an NPC, and other maps take an exit from FindWaypoint,
 * which tests TileMap::vGo by edge distance and caption.
 */
#include "automation/ManualXmap.h"

#include "automation/ModFunc.h"
#include "automation/XmapData.h"
#include "net/Service.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/MapObjects.h"
#include "world/Npc.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

ManualXmap& ManualXmap::GI() {
    static ManualXmap instance;
    return instance;
}

// Probes every 24 px from 74 to 770, so a hit at 98 gives 96. A column without ground gives 770.
int ManualXmap::GetYGround(int x) {
    for (int y = 74; y <= 770; y += 24)
        if (TileMap::tileTypeAt(x, y, TileBits::T_TOP)) return y - 2;
    return 770;
}

bool ManualXmap::isLeft(const Waypoint& w) {
    const std::string text = XmapData::GetTextPopup(w);
    const int map = TileMap::mapID;
    return w.maxX < 60 || (map == 70 && text == "Vực cấm") || (map == 73 && text == "Vực chết") ||
           (map == 110 && text == "Rừng tuyết");
}

bool ManualXmap::isRight(const Waypoint& w) {
    return w.minX > TileMap::pxw - 60 ||
           (TileMap::mapID == 70 && XmapData::GetTextPopup(w) == "Căn cứ Ombrine");
}

// Outside the special maps an exit must reach x 60 and start before the right 60 px: at a width of
// 1000, minX 400 with maxX 450 passes and minX 960 fails.
bool ManualXmap::isCenter(const Waypoint& w) {
    const int map = TileMap::mapID;
    if (map == 27) return false;
    if (map >= 105 && map <= 109) {
        const std::string text = XmapData::GetTextPopup(w);
        return ((map == 106 || map == 107) && text == "Hang băng") ||
               (map == 109 && text == "Cánh đồng tuyết") ||
               ((map == 105 || map == 108) && text == "Rừng băng");
    }
    return w.minX < TileMap::pxw - 60 && w.maxX >= 60;
}

const Waypoint* ManualXmap::FindWaypoint(int position) {
    const auto& all = TileMap::vGo;
    if (all.empty()) return nullptr;
    // A sole exit answers to all three positions, wherever it lies.
    if (all.size() == 1) return &all.front();
    for (const Waypoint& w : all) {
        if ((position == kLeft && isLeft(w)) || (position == kRight && isRight(w)) ||
            (position == kCenter && isCenter(w)))
            return &w;
    }
    return nullptr;
}

void ManualXmap::TeleportInKVDMap(int position) {
    if (position == kLeft) {
        ModFunc::MoveTo(60, GetYGround(60));
    } else if (position == kCenter) {
        // On these maps centre leads to the right edge; right goes to the first NPC with template
        // id 30 to 36, or nowhere if there is none.
        const int x = TileMap::pxw - 60;
        ModFunc::MoveTo(x, GetYGround(x));
    } else {
        for (const auto& npc : GameScr::vNpc) {
            if (npc->templateId >= 30 && npc->templateId <= 36) {
                Char::myCharz().FocusManualTo(npc.get());
                ModFunc::MoveTo(npc->cx, npc->cy - 3);
                return;
            }
        }
    }
}

void ManualXmap::LoadMap(int position) {
    const int map = TileMap::mapID;
    if (IsSokraMap(map)) return;
    if (IsKVDMap(map)) {
        TeleportInKVDMap(position);
        return;
    }
    const Waypoint* w = FindWaypoint(position);
    if (!w) {
        const int x = position == kLeft ? 60 : position == kCenter ? TileMap::pxw / 2 : TileMap::pxw - 60;
        ModFunc::MoveTo(x, GetYGround(x));
        return;
    }
    ModFunc::MoveTo(XmapData::GetPosWaypointX(*w), w->maxY);
    const Char& me = Char::myCharz();
    // A left or right exit among several is requested only when the character is at an enter
    // point; otherwise the jump ends with the move.
    if (position == kCenter || TileMap::vGo.size() == 1 || me.isInEnterOfflinePoint() ||
        me.isInEnterOnlinePoint()) {
        if (w->isOffline)
            Service::gI().getMapOffline();
        else
            Service::gI().requestChangeMap();
    }
}

}  // namespace KV_CLIENT_NS
