#pragma once
// A client copy with its dispatcher and request recorders (the dispatch fixture), a canvas size,
// and the canvas's panel made fresh for each test.
#include <memory>
#include <string>

#include "automation/ModFunc.h"
#include "dispatch/DispatchFixture.h"
#include "gfx/mResources.h"
#include "panel/Panel.h"

namespace paneltest {
inline namespace KV_CLIENT_NS {
using namespace ::dispatchtest;
using ::KV_CLIENT_NS::ModFunc;
using ::KV_CLIENT_NS::Panel;
using ::KV_CLIENT_NS::T1;

class PanelTest : public DispatchTest {
  protected:
    void SetUp() override {
        DispatchTest::SetUp();
        T1::load();  // captions are what the panel shows and the menu tells apart
        screen(512, 300);
        GameCanvas::isTouch = true;
        GameCanvas::panel = std::make_unique<Panel>();
        GameCanvas::menu = std::make_unique<Menu>();
        ModFunc::resetInstance();
    }
    void TearDown() override {
        GameCanvas::panel.reset();
        GameCanvas::panel2.reset();
        GameCanvas::menu = std::make_unique<Menu>();
        GameCanvas::currentDialog = nullptr;  // a dialog a test left open takes the next test's input
        GameCanvas::keyPressed = {};
        GameCanvas::isPointerJustRelease = GameCanvas::isPointerClick = false;
        Panel::resetState();
        // Hooks the running client installs once at start; a test that installed them leaves none.
        Panel::fillBossRows = nullptr;
        Panel::fillBossInfoRows = nullptr;
        Panel::onFireBossList = nullptr;
        ModFunc::resetInstance();
        DispatchTest::TearDown();
    }
    // The canvas at logical size w x h, and the panel width the canvas sets from it.
    static void screen(int w, int h) {
        GameCanvas::w = w;
        GameCanvas::h = h;
        Panel::WIDTH_PANEL = std::min(176, w);
    }
    Panel& panel() { return *GameCanvas::panel; }
    // One canvas tick of the shown panels (update, then keys).
    void tick() {
        Panel& p = panel();
        p.update();
        if (p.isShow) p.updateKey();
    }
    // Runs the panel until its opening slide is over.
    void settle() {
        for (int i = 0; i < 25 && panel().timeShow > 0; ++i) panel().update();
    }
    void press(int slot) {
        GameCanvas::keyPressed[static_cast<size_t>(slot)] = true;
        panel().updateKey();
    }
    void tap(int x, int y) {
        GameCanvas::px = x;
        GameCanvas::py = y;
        GameCanvas::isPointerClick = true;
        GameCanvas::isPointerJustRelease = true;
        GameCanvas::isPointerDown = false;
        panel().updateKey();
        GameCanvas::isPointerJustRelease = false;
    }
    static ShopItem shopItem(int templateId) {
        ShopItem it;
        it.templateId = static_cast<int16_t>(templateId);
        it.quantity = 1;
        return it;
    }
    static Item item(int templateId, int quantity = 1) {
        Item it;
        it.templateId = static_cast<int16_t>(templateId);
        it.quantity = quantity;
        return it;
    }
};

}  // namespace KV_CLIENT_NS
}  // namespace paneltest
