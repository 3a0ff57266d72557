#pragma once
// The crack-ball wheel: seven balls to pick from (the digit keys 1 to 7 or a tap), the price of a
// round and the rounds left, and the prizes of the last round. The server's set-up opens it; its
// result shows the prizes won. "Quay" asks for a round with the balls picked.
#include <array>
#include <memory>
#include <vector>

#include "app/IActionListener.h"
#include "app/mScreen.h"

namespace KV_CLIENT_NS {

class CrackBallScr : public mScreen, public IActionListener {
  public:
    static constexpr int kBalls = 7;
    static constexpr int A_SPIN = 1, A_CLOSE = 2;

    static CrackBallScr& gI();
    static void resetInstance();

    // The server's set-up: round type, ticket icon, rounds, price, ticket item. Shows the screen.
    void setUp(int type, int ticketIcon, int maxRounds, int32_t price, int ticketItem);
    // The prizes of a round (item icons): shown under the balls; the picks start again.
    void setResult(const std::vector<int>& icons);

    int type = 0, ticketIcon = -1, maxRounds = 0, ticketItem = -1, roundsDone = 0;
    int32_t price = 0;
    std::array<bool, kBalls> picked{};
    std::vector<int> prizes;
    bool waiting = false;  // a round was asked for and its result has not come

    int pickedCount() const;
    void toggle(int ball);
    // The centre of ball i on the screen.
    void ballCentre(int i, int& x, int& y) const;

    void switchToMe() override;
    void update() override;
    void updateKey() override;
    void paint(mGraphics& g) override;
    void perform(int idAction, std::any p) override;

  private:
    static inline std::shared_ptr<CrackBallScr> instance_;
};

}  // namespace KV_CLIENT_NS
