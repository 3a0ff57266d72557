#pragma once
// The boss history in the in-game panel: the boss list (kind 27, one row per boss, the boss that
// appeared last first) and one boss's history (kind 28, four label/value lines a record), kept
// fresh while shown; and the menu a chosen notice offers to run to the boss's map.
#include <array>
#include <string>
#include <vector>

#include "app/IActionListener.h"
#include "automation/BossBuilder.h"

namespace KV_CLIENT_NS {

class BossPanel : public IActionListener {
  public:
    // The text shown where the server hides the kill time or the killer.
    static inline const std::string kHidden = "Admin đã tắt CN";
    static constexpr int A_GO = 1, A_CANCEL = 2;

    // Plugs the history into the panel's boss kinds and the notices' route menu.
    static void install();
    // Opens the boss list in the game screen's panel.
    static void open();

    // One row per boss of the history, in its order: name, times seen, the newest map, and
    // whether the newest appearance was killed.
    static std::vector<std::string> listRows();
    // One row per record: map, appearance time, kill time, killer (the last two hidden unless
    // the server's flags show them).
    static std::vector<std::array<std::string, 4>> historyRows(const BossManager::Records& records);

    // The route menu of a notice: "Đi tới\nMAP ⟨id⟩" runs the route finder to that map.
    static void GoToBoss(int mapId);
    void perform(int idAction, std::any p) override;

    static BossPanel& gI();
};

}  // namespace KV_CLIENT_NS
