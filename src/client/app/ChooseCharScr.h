#pragma once
// Character selection: one command per character of the account, then "Vào game" and back.
#include <any>
#include <cstdint>
#include <vector>

#include "app/IActionListener.h"
#include "app/mScreen.h"
#include "net/Controller.h"

namespace KV_CLIENT_NS {

class ChooseCharScr : public mScreen, public IActionListener {
  public:
    ChooseCharScr();

    static inline std::vector<PlayerData> playerData;
    std::vector<Command> vc_players;
    int focus = 0;
    std::vector<int> xChar, yChar;
    bool isEnteringGame = false;  // the selection was sent; the map is awaited
    int64_t selectTime = 0;       // when it was sent

    void switchToMe() override;
    void update() override;
    // Logs the entry into the first map once the selection brought it (the timing line).
    void noteEnteredGame();
    void updateKey() override;
    void paint(mGraphics& g) override;
    void perform(int idAction, std::any p) override;
};

}  // namespace KV_CLIENT_NS
