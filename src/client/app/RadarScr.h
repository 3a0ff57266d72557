#pragma once
// The radar (collection) screen: the cards the server lists, one row each with its icon, name,
// count and level, and the chosen card's text and options beside the list. The server's whole
// list shows the screen; one entry replaces its row. "Dùng" / "Bỏ dùng" asks to switch the card.
#include <memory>

#include "app/IActionListener.h"
#include "app/mScreen.h"

namespace KV_CLIENT_NS {

class RadarScr : public mScreen, public IActionListener {
  public:
    static constexpr int A_USE = 1, A_CLOSE = 2;
    static constexpr int kRowH = 30;

    static RadarScr& gI();
    static void resetInstance();

    // The list came (kind 0): show the screen on its first card.
    void open();
    // An entry came (kind 1): the rows and the chosen card's command follow it.
    void refresh();

    int selected = 0, scroll = 0;
    // The list's rectangle.
    int listX() const { return 8; }
    int listY() const { return 50; }
    int listW() const;
    int listH() const;
    int rowAt(int px, int py) const;

    void switchToMe() override;
    void updateKey() override;
    void paint(mGraphics& g) override;
    void perform(int idAction, std::any p) override;

  private:
    void keepInView();
    void setCommands();
    static inline std::shared_ptr<RadarScr> instance_;
};

}  // namespace KV_CLIENT_NS
