#pragma once
// The server's gift-code screen (-48): a field to type a code, the account's codes with their
// states in a list beside it, and a submit button. Drawn over the map.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "app/IActionListener.h"
#include "app/Scroll.h"
#include "app/TField.h"
#include "app/mScreen.h"

namespace KV_CLIENT_NS {

struct GiftCodeEntry {
    std::string code;
    int status = 0;  // 0 available, 1 already entered, 2 expired
};

class GiftCodeScreen : public mScreen, public IActionListener {
  public:
    static GiftCodeScreen& gI();
    static void resetInstance();  // tests: the next gI() makes a fresh screen

    std::vector<GiftCodeEntry> entries;
    std::string title = "Giftcode";
    int rowH = 30;
    Scroll scroll;
    std::unique_ptr<TField> input;
    int x = 0, y = 0, w = 0, h = 0;
    int leftX = 0, leftY = 0, leftW = 0, leftH = 0;
    int rightX = 0, rightY = 0, rightW = 0, rightH = 0;
    int inputX = 0, inputY = 0, inputW = 0, inputH = 0;
    int clearX = 0, clearY = 0, clearW = 0, clearH = 0;
    int submitX = 0, submitY = 0, submitW = 0, submitH = 0;
    int closeX = 0, closeY = 0, closeW = 0, closeH = 0;

    GiftCodeScreen();
    ~GiftCodeScreen() override;

    void setData(const std::string& panelTitle, std::vector<GiftCodeEntry> data);
    void initLayout();
    void switchToMe() override;
    void update() override;
    void updateKey() override;
    void keyPress(int keyCode) override;
    void paint(mGraphics& g) override;
    void perform(int idAction, std::any p) override;

    static std::string sanitizeCode(const std::string& code);
    void submitGiftCode();
    void handleListClick(int index);

    // The scroll bar thumb: its length and top for the current offset, or length 0 when the
    // list does not scroll.
    struct Thumb {
        int length = 0;
        int top = 0;
    };
    Thumb thumb() const;

  private:
    static bool inside(int px, int py, int rx, int ry, int rw, int rh);
    void paintInput(mGraphics& g);
    void paintList(mGraphics& g);
};

}  // namespace KV_CLIENT_NS
