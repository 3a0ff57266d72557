/*
 * Renders the boss history as panel rows and handles what the player picks there. install() wires
 * both directions: the panel asks for rows through its fill hooks, and BossManager asks for a
 * redraw through its own when a notice changes the data. A notice's route goes through GoToBoss(),
 * whose menu command comes back to perform() and starts the run.
 */
#include "automation/BossPanel.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "app/GameCanvas.h"
#include "app/Menu.h"
#include "automation/ShowBoss.h"
#include "automation/XmapController.h"
#include "panel/Panel.h"

namespace KV_CLIENT_NS {

// Menu commands hold a pointer to this object, so it is a static that lives as long as the
// program.
BossPanel& BossPanel::gI() {
    static BossPanel instance;
    return instance;
}

// There is one row for each entry, even one without records, because a chosen row number is used
// directly as an index into _dictBosses.
std::vector<std::string> BossPanel::listRows() {
    std::vector<std::string> rows;
    for (const auto& [name, records] : BossManager::_dictBosses) {
        if (records.empty()) {
            rows.push_back(name);
            continue;
        }
        const BossBuilder& newest = records.front();
        std::string row = fmt::format("{} ({}) - {}", name, records.size(),
                                      newest._MapName.empty() ? "?" : newest._MapName);
        row += newest._EndTime ? " - đã chết" : " - còn sống";
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::array<std::string, 4>> BossPanel::historyRows(const BossManager::Records& records) {
    std::vector<std::array<std::string, 4>> rows;
    for (const BossBuilder& r : records) {
        // The cell order is fixed: map, appearance, kill time, killer. The server's flags are read
        // on each build, so a change shows at the next refill.
        rows.push_back({r.GetMapName().empty() ? "?" : r.GetMapName(),
                        r._StartTime ? r.GetAppearTimeInfo() : "?",
                        BossManager::showBossTimeEnd ? r.GetEndTimeInfo() : kHidden,
                        BossManager::showBossPlayerKiller ? r.GetPlayerKillName() : kHidden});
    }
    return rows;
}

void BossPanel::install() {
    Panel::fillBossRows = [] { Panel::bossRows = listRows(); };
    Panel::fillBossInfoRows = [](const std::string& bossName) {
        const auto* records = BossManager::find(bossName);
        // A boss no longer in the history gives an empty table, which also clears the rows of the
        // boss shown before.
        Panel::bossInfoRows = records ? historyRows(*records) : std::vector<std::array<std::string, 4>>{};
    };
    BossManager::isPanelShown = [] { return GameCanvas::panel && GameCanvas::panel->isShow; };
    BossManager::panelType = [] { return GameCanvas::panel ? GameCanvas::panel->type : -1; };
    BossManager::currentBossName = [] {
        return GameCanvas::panel ? GameCanvas::panel->currentBossName : std::string();
    };
    // Rebuilt in place: the selection and scroll stay where the player left them.
    auto refresh = [] {
        // The panel is dereferenced without a test: RefreshPanel() calls this only after
        // isPanelShown has confirmed that a panel exists.
        Panel& p = *GameCanvas::panel;
        const int keep = p.selected, keepY = p.cmtoY;
        p.setTab();
        // The list may have become shorter, so the old selection is held to the last row; an empty
        // list gives -1.
        p.selected = std::min(keep, p.currentListLength - 1);
        // Position and target are set to the same value, so the view does not glide after a
        // refresh.
        p.cmy = p.cmtoY = std::clamp(keepY, 0, std::max(0, p.cmyLim));
    };
    BossManager::setTabListBosses = refresh;
    BossManager::setTypeShowBossInfo = [refresh](const BossManager::Records&, const std::string&) {
        refresh();
    };
    Panel::onFireBossList = [](int selected) {
        const auto& dict = BossManager::_dictBosses;
        // The row is checked against the current history, which may have changed since the rows
        // were drawn.
        if (selected < 0 || static_cast<size_t>(selected) >= dict.size() || !GameCanvas::panel) return;
        GameCanvas::panel->setTypeShowBossInfo(dict[static_cast<size_t>(selected)].first);
    };
    ShowBoss::routeToBossMap = [](int mapId, const std::string&) { GoToBoss(mapId); };
}

void BossPanel::open() {
    if (!GameCanvas::panel) return;
    GameCanvas::panel->setTypeListBosses();
    GameCanvas::panel->show();
}

void BossPanel::GoToBoss(int mapId) {
    if (mapId < 0 || !GameCanvas::menu) return;
    std::vector<Command> items;
    // The map id travels as a std::string inside the std::any, and perform() must cast to exactly
    // that type.
    items.emplace_back(fmt::format("Đi tới\nMAP {}", mapId), &gI(), A_GO, std::any(std::to_string(mapId)));
    items.emplace_back("Huỷ", &gI(), A_CANCEL, std::any());
    GameCanvas::menu->startAt(std::move(items), 4);
}

void BossPanel::perform(int idAction, std::any p) {
    if (idAction != A_GO) return;
    const auto* text = std::any_cast<std::string>(&p);
    int mapId = -1;
    // A payload of another type yields a null pointer, and text that is not a number or overflows
    // int yields an error; either way no run starts.
    if (!text || std::from_chars(text->data(), text->data() + text->size(), mapId).ec != std::errc() ||
        mapId < 0)
        return;
    XmapController::StartRunToMapId(mapId);
}

}  // namespace KV_CLIENT_NS
