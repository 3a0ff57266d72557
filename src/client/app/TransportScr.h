#pragma once
// The screen shown while the player travels between planets: stars stream past and the vehicle
// crosses the screen; when it is past the middle the arrival is asked for.
#include <array>
#include <cstdint>

#include "app/IActionListener.h"
#include "app/mScreen.h"
#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class TransportScr : public mScreen, public IActionListener {
  public:
    static TransportScr& gI();
    static void resetInstance();

    static constexpr int n = 20;  // stars per layer
    int8_t type = 0;              // 0 spaceship, 1 the second vehicle
    int speed = 5;
    std::array<int, n> posX{}, posY{}, posX2{}, posY2{};
    int cmx = 0, currSpeed = 0;
    int16_t time = 0, maxTime = 0;  // seconds
    int64_t last = 0, curr = 0;     // ms
    bool isSpeed = false;           // the player paid to go faster
    bool transNow = false;          // the arrival was asked for
    static inline ImagePtr ship, taungam;

    TransportScr();
    // The server's transport message: the trip's length and vehicle; shows the screen.
    void start(int16_t maxTime, int8_t type);
    void switchToMe() override;
    void update() override;
    void updateKey() override;
    void paint(mGraphics& g) override;
    void perform(int idAction, std::any p) override;

  private:
    static inline std::unique_ptr<TransportScr> instance_;
};

}  // namespace KV_CLIENT_NS
