#pragma once
// The panel kinds the extended server messages fill: the PK flag list (kind 18) with the
// details of one flag, and a consignment page (kind 17) in the shop rows the consignment uses.
#include <string>
#include <vector>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class ExtendedPanels {
  public:
    // The flag panel's request: action 0 asks for the list, 1 wears the flag given.
    static constexpr int kFlagList = 0, kFlagWear = 1;
    // Consignment states: on sale by another player, the player's own on sale, the player's
    // own sold (its money waits).
    static constexpr int kForSale = 0, kOwnOnSale = 1, kOwnSold = 2;
    static constexpr int kMaxConsignTabs = 16;

    static std::string flagName(int flagId);
    // One row per selectable flag: its name, the worn one marked "» ", the details when known.
    static std::vector<std::string> flagRows();
    // -103 kind 0: fills and shows the flag panel; kind 1: its rows follow the details.
    static void openFlags();
    static void refreshFlags();
    // A flag row chosen: ask the server to wear it.
    static void fireFlag(int row);
    // -100: the page's items become the consignment tab's shop rows; the panel shows them.
    static void showConsignmentPage();
};

}  // namespace KV_CLIENT_NS
