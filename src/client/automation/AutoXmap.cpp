/*
 * Connects the route finder to the game screen and the panel through the hooks that install()
 * fills. Ticks go to XmapData while it loads and to XmapController while a run is on, and
 * information lines can end that run. The shared flags decide whether a transport list is shown,
 * swallowed, or used to pick a destination.
 */
#include "automation/AutoXmap.h"

#include "app/GameCanvas.h"
#include "app/InfoDlg.h"
#include "automation/XmapController.h"
#include "automation/XmapData.h"
#include "gfx/Utf8.h"
#include "net/Controller.h"
#include "net/Service.h"
#include "panel/Panel.h"
#include "world/Char.h"
#include "world/GameScrHooks.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

void AutoXmap::resetState() {
    IsXmapRunning = IsMapTransAsXmap = false;
    IsShowPanelMapTrans = IsUseCapsuleNormal = IsUseCapsuleVip = true;
    IdMapCapsuleReturn = -1;
    XmapController::resetState();
}

void AutoXmap::Update() {
    if (XmapData::GI().IsLoading) XmapData::GI().Update();
    if (IsXmapRunning) XmapController::Update();
}

void AutoXmap::Info(const std::string& text) {
    // This exact line finishes the run without looking at IsXmapRunning; the two phrases below are
    // matched in lower case anywhere in the text and count only during a run.
    if (text == "Bạn chưa thể đến khu vực này") XmapController::FinishXmap();
    const std::string lower = utf8::toLower(text);
    if ((lower.find("chức năng bảo vệ") != std::string::npos ||
         lower.find("đã hủy xmap") != std::string::npos) &&
        IsXmapRunning)
        XmapController::FinishXmap();
}

void AutoXmap::ShowPanelMapTrans() {
    IsMapTransAsXmap = false;
    // A false flag hides one list only: it is set back here, so the following list is shown again.
    if (!IsShowPanelMapTrans) {
        IsShowPanelMapTrans = true;
        return;
    }
    if (!GameCanvas::panel) return;
    GameCanvas::panel->setTypeMapTrans();
    GameCanvas::panel->show();
}

bool AutoXmap::SelectMapTrans(int selected) {
    // In this mode the choice is consumed even when the row is out of range or its name gives no
    // map id; returning false would let the panel send it to the server.
    if (IsMapTransAsXmap) {
        InfoDlg::hide();
        if (!GameCanvas::panel || selected < 0 ||
            static_cast<size_t>(selected) >= GameCanvas::panel->mapNames.size())
            return true;
        const int32_t id =
            XmapData::GetIdMapFromPanelXmap(GameCanvas::panel->mapNames[static_cast<size_t>(selected)]);
        if (id >= 0) XmapController::StartRunToMapId(id);
        return true;
    }
    // An ordinary choice: the return map is saved before the panel sends the request.
    XmapController::SaveIdMapCapsuleReturn();
    return false;  // the panel sends the choice to the server
}

void AutoXmap::FixBlackScreen() {
    Controller::gI().loadCurrMap(0);
    Service::gI().finishLoadMap();
    Char::isLoadingMap = false;
}

void AutoXmap::install() {
    GameScrHooks::updateRouteFinder = [] { Update(); };
    GameScrHooks::infoRouteFinder = [](const std::string& text) { Info(text); };
    Panel::onSelectMapTrans = [](int selected) { return SelectMapTrans(selected); };
}

}  // namespace KV_CLIENT_NS
