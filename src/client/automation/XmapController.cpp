/*
 * Runs the character to a chosen map as a state machine that Update advances a little per call.
 * With no graph it raises IsLoading and waits for XmapData::Update to fill MyLinkMaps, then asks
 * XmapAlgorithm for a route. NextMap sends one hop through the handler for its link type, and
 * later calls compare the current map with WayXmap and IndexWay to advance, retry or re-route.
 * StartRunToMapId resets this shared static state first, and FinishXmap ends a run for success and
 * failure alike.
 */
#include "automation/XmapController.h"

#include <algorithm>

#include "app/GameCanvas.h"
#include "app/InfoDlg.h"
#include "app/Menu.h"
#include "app/mSystem.h"
#include "automation/AutoXmap.h"
#include "automation/ModFunc.h"
#include "automation/XmapAlgorithm.h"
#include "gfx/Utf8.h"
#include "net/Controller.h"
#include "net/Service.h"
#include "panel/Panel.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/InfoMe.h"
#include "world/MapObjects.h"
#include "world/Npc.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

const std::string XmapController::listMap =
#include "XmapMapNames.inc"
    ;

namespace {

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

void info(const std::string& text) {
    GameScr::addInfo(text);
}

}  // namespace

// Splits listMap on first use so that a name's position is its map id. Empty pieces are kept,
// since dropping one would shift the later ids: "a,,b" puts b at 2. Static initialisers in other
// source files must not call this, because listMap may not be built yet.
const std::vector<std::string>& XmapController::mapNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        size_t start = 0;
        for (;;) {
            const size_t comma = listMap.find(',', start);
            out.push_back(
                listMap.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        return out;
    }();
    return names;
}

XmapController& XmapController::instance() {
    static XmapController listener;
    return listener;
}

void XmapController::resetState() {
    VuDangMapNext = IdMapEnd = -1;
    step = IndexWay = 0;
    WayXmap.reset();
    IsNextMapFailed = IsWaitNextMap = IsWait = false;
    TimeStartWait = TimeWait = 0;
    pendingMenuHop.reset();
    progressMap = -1;
    progressTime = 0;
}

void XmapController::StartRunToMapId(int32_t idMap) {
    // A new run starts fresh: the graph and route of an earlier run are not reused.
    resetState();
    XmapData::GI().MyLinkMaps.reset();
    IdMapEnd = idMap;
    progressMap = TileMap::mapID;
    progressTime = mSystem::currentTimeMillis();
    AutoXmap::IsXmapRunning = true;
}

void XmapController::FinishXmap() {
    AutoXmap::IsXmapRunning = false;
    IsNextMapFailed = false;
    XmapData::GI().MyLinkMaps.reset();
    XmapData::GI().IsLoading = XmapData::GI().IsLoadingCapsule = false;
    WayXmap.reset();
    pendingMenuHop.reset();
    if (GameCanvas::panel) GameCanvas::panel->hide();
}

// There is one timer, so a new call replaces a wait in progress. Wait(500) at clock 1000 makes
// IsWaiting return false from 1500 on.
void XmapController::Wait(int64_t timeMs) {
    IsWait = true;
    TimeStartWait = mSystem::currentTimeMillis();
    TimeWait = timeMs;
}

bool XmapController::IsWaiting() {
    if (IsWait && mSystem::currentTimeMillis() - TimeStartWait >= TimeWait) IsWait = false;
    return IsWait;
}

void XmapController::SaveIdMapCapsuleReturn() {
    AutoXmap::IdMapCapsuleReturn = TileMap::mapID;
}

// An id that is out of range or has an empty name yields the current map's name, so a result does
// not prove the id is known.
std::string XmapController::GetMapName(int32_t id) {
    const auto& names = mapNames();
    if (id >= 0 && id < static_cast<int32_t>(names.size()) && !names[static_cast<size_t>(id)].empty())
        return names[static_cast<size_t>(id)];
    return TileMap::mapName;
}

// The clock restarts on a change of map, not on a hop sent, so retries on one map add up to the
// timeout while moving back and forth counts as progress.
void XmapController::checkProgress() {
    const int64_t now = mSystem::currentTimeMillis();
    if (TileMap::mapID != progressMap) {
        progressMap = TileMap::mapID;
        progressTime = now;
        return;
    }
    if (now - progressTime >= kProgressTimeoutMs) {
        info(kNoProgress);
        FinishXmap();
    }
}

void XmapController::Update() {
    if (!AutoXmap::IsXmapRunning) return;
    checkProgress();
    // checkProgress may just have ended the run; going on would start loading a graph again.
    if (!AutoXmap::IsXmapRunning) return;
    // Tested before IsWaiting, so the menu is answered once it shows and not after the 500 ms wait
    // set when the hop was sent.
    if (pendingMenuHop) {
        // The NPC's menu is on screen, or it did not come in time: choose the lines now.
        const bool menuShown = GameCanvas::menu && GameCanvas::menu->showMenu;
        if (menuShown || mSystem::currentTimeMillis() >= pendingMenuDeadline) {
            // Copied because the reset destroys the stored hop while chooseMenuLines still needs
            // its Info.
            const MapNext hop = *pendingMenuHop;
            pendingMenuHop.reset();
            chooseMenuLines(hop);
        }
        return;
    }
    if (IsWaiting()) return;
    XmapData& data = XmapData::GI();
    if (data.IsLoading) return;
    // The hop's own wait is over; give it 100 ms more before judging where it led. This stands
    // ahead of IsNextMapFailed so that after a death, when both flags are set, the pause comes
    // before the re-route.
    if (IsWaitNextMap) {
        Wait(100);
        IsWaitNextMap = false;
        return;
    }
    if (IsNextMapFailed) {
        data.MyLinkMaps.reset();
        WayXmap.reset();
        IsNextMapFailed = false;
        return;
    }
    if (!WayXmap) {
        if (!data.MyLinkMaps) {
            // This method now returns at the IsLoading test above until XmapData::Update has built
            // the links and cleared the flag.
            data.IsLoading = true;
            return;
        }
        WayXmap = XmapAlgorithm::FindWay(TileMap::mapID, IdMapEnd);
        IndexWay = 0;
        if (!WayXmap) {
            info(kNoRoute);
            FinishXmap();
            return;
        }
    }
    const std::vector<int32_t>& way = *WayXmap;
    const int32_t here = TileMap::mapID;
    if (here == way.back() && !XmapData::IsMyCharDie()) {
        FinishXmap();
        return;
    }
    // Still on the map at IndexWay means hop, or hop again; on the following map means advance;
    // anywhere else means re-route. With route 24, 25, 26 and IndexWay 0, standing on 25 makes
    // IndexWay 1, and a later call hops towards 26.
    const size_t at = static_cast<size_t>(IndexWay);
    if (at < way.size() && here == way[at]) {
        if (XmapData::IsMyCharDie()) {
            Service::gI().returnTownFromDead();
            IsNextMapFailed = IsWaitNextMap = true;
            Wait(500);
        } else if (XmapData::CanNextMap()) {
            // The last map was handled above; a dead arrival there re-routes instead.
            if (at + 1 < way.size()) {
                NextMap(way[at + 1]);
            } else {
                IsNextMapFailed = true;
            }
            IsWaitNextMap = true;
            Wait(500);
        } else {
            Wait(500);
        }
    } else if (at + 1 < way.size() && here == way[at + 1]) {
        ++IndexWay;
    } else {
        IsNextMapFailed = true;
    }
}

// Takes the first link from the current map that matches. Base links are loaded before capsule
// links, so walking or an NPC wins over a capsule to the same map. VuDangMapNext is stored because
// chooseMenuLines reads it on a later call.
void XmapController::NextMap(int32_t idMapNext) {
    VuDangMapNext = idMapNext;
    if (const auto* nexts = XmapData::GI().GetMapNexts(TileMap::mapID)) {
        for (const MapNext& next : *nexts) {
            if (next.MapID == idMapNext) {
                NextMap(next);
                return;
            }
        }
    }
    info(kNoLink);
}

void XmapController::NextMap(const MapNext& mapNext) {
    switch (mapNext.Type) {
        case TypeMapNext::AutoWaypoint:
            NextMapAutoWaypoint(mapNext);
            break;
        case TypeMapNext::NpcMenu:
            NextMapNpcMenu(mapNext);
            break;
        case TypeMapNext::NpcPanel:
            NextMapNpcPanel(mapNext);
            break;
        case TypeMapNext::Position:
            NextMapPosition(mapNext);
            break;
        case TypeMapNext::Capsule:
            NextMapCapsule(mapNext);
            break;
    }
}

void XmapController::NextMapAutoWaypoint(const MapNext& mapNext) {
    const Waypoint* w = XmapData::FindWaypoint(mapNext.MapID);
    // Without a matching exit nothing is done; Update repeats the hop until the map changes or
    // checkProgress gives up.
    if (!w) return;
    ModFunc::MoveTo(XmapData::GetPosWaypointX(*w), XmapData::GetPosWaypointY(*w));
    // An entrance needs its sign's command; a plain exit is taken as a step into it would.
    Char& me = Char::myCharz();
    if (me.isInEnterOnlinePoint()) {
        if (w->popup && w->popup->command) w->popup->command->performAction();
    } else {
        me.checkWaypoint();
    }
}

// First half of a menu hop: Info[0] is the NPC, the rest are fallback menu lines, and Update
// finishes the hop through chooseMenuLines. If the NPC is not on this map, Fixtl moves on to look
// for it.
void XmapController::NextMapNpcMenu(const MapNext& mapNext) {
    if (mapNext.Info.empty()) {
        NextMapPosition(mapNext);
        return;
    }
    const int npc = mapNext.Info[0];
    if (!ModFunc::GetNpcByTempId(npc)) {
        Fixtl();
        return;
    }
    ModFunc::GotoNpc(npc);
    // A menu left open from before would be taken by Update for the server's answer.
    if (GameCanvas::menu) GameCanvas::menu->showMenu = false;
    Service::gI().openMenu(npc);
    // The captions are read once the server's menu is on screen.
    pendingMenuHop = mapNext;
    pendingMenuDeadline = mSystem::currentTimeMillis() + kMenuTimeoutMs;
}

// Picks the line whose caption fits the destination, wherever it stands in the menu. Info[0]
// exists because NextMapNpcMenu stores no hop with an empty Info. Captions are lowered first, so
// the keywords must be lower case.
void XmapController::chooseMenuLines(const MapNext& hop) {
    const auto npc = static_cast<int16_t>(hop.Info[0]);
    const int32_t to = VuDangMapNext;
    bool decided = false;
    if (GameCanvas::menu && GameCanvas::menu->showMenu) {
        const auto& items = GameCanvas::menu->menuItems;
        for (size_t i = 0; i < items.size() && !decided; ++i) {
            const std::string caption = utf8::lowerTrim(items[i].caption);
            const auto choose = [&] {
                Service::gI().confirmMenu(npc, static_cast<int8_t>(i));
                decided = true;
            };
            if (contains(caption, "võ thuật") && to == 129) {
                choose();
            } else if (contains(caption, "tương lai") && to >= 92 && to <= 103) {
                choose();
            } else if (contains(caption, "morvane") && to >= 131 && to <= 133) {
                choose();
            } else if (to >= 161 && to <= 164) {
                if (contains(caption, "thực vật")) {
                    choose();
                } else {
                    const int index = ModFunc::FindItemIndex(992);
                    if (index >= 0) Service::gI().useItem(0, 1, index, -1);
                    decided = true;
                }
            }
        }
        GameCanvas::menu->showMenu = false;
    }
    if (decided) return;
    for (size_t k = 1; k < hop.Info.size(); ++k)
        Service::gI().confirmMenu(npc, static_cast<int8_t>(hop.Info[k]));
}

// Info must hold the NPC, its menu line and the map list entry. All three requests go out back to
// back, without the wait for a menu that NextMapNpcMenu uses.
void XmapController::NextMapNpcPanel(const MapNext& mapNext) {
    if (mapNext.Info.size() < 3) {
        NextMapPosition(mapNext);
        return;
    }
    const int npc = mapNext.Info[0];
    ModFunc::GotoNpc(npc);
    Service::gI().openMenu(npc);
    Service::gI().confirmMenu(static_cast<int16_t>(npc), static_cast<int8_t>(mapNext.Info[1]));
    Service::gI().requestMapSelect(mapNext.Info[2]);
}

void XmapController::NextMapPosition(const MapNext& /*mapNext*/) {
    GameCanvas::startOKDlg(kBadHop);
    InfoDlg::hide();
}

void XmapController::NextMapCapsule(const MapNext& mapNext) {
    if (mapNext.Info.empty()) {
        NextMapPosition(mapNext);
        return;
    }
    // Saved before leaving, so that GetIdMapFromName can later turn the capsule's return entry
    // back into an id.
    SaveIdMapCapsuleReturn();
    Service::gI().requestMapSelect(mapNext.Info[0]);
}

void XmapController::UseCapsuleNormal() {
    // Cleared before the item is used, because XmapData::Update reads false as "the destination
    // list has not come yet".
    AutoXmap::IsShowPanelMapTrans = false;
    Service::gI().useItem(0, 1, ModFunc::FindItemIndex(XmapData::kCapsuleNormal), -1);
}

void XmapController::UseCapsuleVip() {
    AutoXmap::IsShowPanelMapTrans = false;
    Service::gI().useItem(0, 1, ModFunc::FindItemIndex(XmapData::kCapsuleVip), -1);
}

// Looks for a missing NPC by sweeping 27, 28, 29, 28, 27. The end maps set step, which tells 28
// where to go on: 0 leads to 29, 1 leads to 27. Once the new map is off the route, Update
// re-routes from there and tries the NPC again.
void XmapController::Fixtl() {
    const int32_t here = TileMap::mapID;
    if (here == 27) {
        NextMap(28);
        step = 0;
    } else if (here == 29) {
        NextMap(28);
        step = 1;
    } else {
        NextMap(step == 0 ? 29 : 27);
    }
    IsWaitNextMap = true;
}

void XmapController::ShowXmapMenu() {
    XmapData::GI().LoadGroupMapsFromFile();
    std::vector<Command> items;
    for (const GroupMap& g : XmapData::GI().GroupMaps)
        items.emplace_back(g.NameGroup, &instance(), 1, g.IdMaps);
    GameCanvas::menu->startAt(std::move(items), 3);
}

void XmapController::perform(int idAction, std::any p) {
    if (idAction != 1) return;
    // A payload of any other type makes any_cast return null, and no panel opens.
    if (const auto* ids = std::any_cast<std::vector<int32_t>>(&p)) ShowPanelXmap(*ids);
}

void XmapController::ShowPanelXmap(const std::vector<int32_t>& idMaps) {
    AutoXmap::IsMapTransAsXmap = true;
    if (!GameCanvas::panel) return;
    Panel& panel = *GameCanvas::panel;
    panel.mapNames.clear();
    panel.planetNames.clear();
    for (int32_t id : idMaps) {
        // GetIdMapFromPanelXmap reads the id back out of the brackets, so both formats must change
        // together.
        panel.mapNames.push_back(GetMapName(id) + " [" + std::to_string(id) + "]");
        panel.planetNames.push_back("");
    }
    panel.setTypeMapTrans();
    panel.show();
}

}  // namespace KV_CLIENT_NS
