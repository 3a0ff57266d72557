/*
 * Declares a screen that also listens to commands through perform(); the splash screen creates it
 * and switches to it when no server choice is stored.
 */
#pragma once
// The server grid: one button per server entry of the chosen language group.
#include <any>
#include <memory>
#include <vector>

#include "app/IActionListener.h"
#include "app/mScreen.h"

namespace KV_CLIENT_NS {

class ServerScr : public mScreen, public IActionListener {
  public:
    ServerScr();

    std::vector<Command> vecServer;
    int mainSelect = 0;
    static constexpr int w2c = 5;
    static constexpr int wc = 76;
    int hc = 0;
    int numw = 2, numh = 1;
    // Owned here, so these commands are destroyed together with the screen.
    std::unique_ptr<Command> cmdGlobal, cmdVietNam, cmdCheck;

    void switchToMe() override;
    void sort();
    void update() override;
    void updateKey() override;
    void paint(mGraphics& g) override;
    void perform(int idAction, std::any p) override;

  private:
    void listGroup(bool vietnamese);
    void select(int index);
};

}  // namespace KV_CLIENT_NS
