#pragma once
// The phone-card top-up screen: the card's serial and code, sent together once both are filled.
// Drawn over the map; opened by the server (-28 sub-command 16) or the panel's account tab.
#include <any>
#include <memory>

#include "app/IActionListener.h"
#include "app/TField.h"
#include "app/mScreen.h"

namespace KV_CLIENT_NS {

class MoneyCharge : public mScreen, public IActionListener {
  public:
    static MoneyCharge& gI();
    static void resetInstance();

    std::unique_ptr<TField> tfSerial, tfCode;
    int x = 0, y = 0, w = 0, h = 0;

    MoneyCharge();
    ~MoneyCharge() override;

    void switchToMe() override;
    void update() override;
    void updateKey() override;
    void keyPress(int keyCode) override;
    void paint(mGraphics& g) override;
    void perform(int idAction, std::any p) override;

    // Sends the card when both fields are filled; else says which one is empty.
    void sendCard();
    void layout();
};

}  // namespace KV_CLIENT_NS
