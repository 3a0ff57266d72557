/*
 * Shows a centred popup with one button per tab and switches scenes when a button is clicked.
 * While it is closed, isUpdate() only watches the icon beside the panel; once open, it matches
 * clicks against the buttons, records the choice in TabObject::indexTab and runs the button's
 * action, which leads to selectTab(). paint() branches on the same _isShow flag, so what is drawn
 * and what reacts stay in step.
 */
#include "app/TabManager.h"

#include <fmt/format.h>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "automation/ModFunc.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "platform/Host.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {

TabBuilder::TabBuilder(std::string c, std::function<void()> a) : caption(std::move(c)), action(std::move(a)) {}

void TabBuilder::paint(mGraphics& g) const {
    g.setColor(isFocus ? 0x000000 : 0xFFFFFF);
    g.fillRect(x, y, w, h);
    const mFont* font = isFocus ? mFont::tahoma_7b_white.get() : mFont::tahoma_7.get();
    if (font) font->drawString(g, caption, x + w / 2, y + h / 2 - mFont::tahoma_7->getHeight() / 2, 3);
}

bool TabBuilder::isPointerInside() const {
    return GameCanvas::isPointerHoldIn(x, y, w, h) && GameCanvas::isPointerClick && GameCanvas::isPointerJustRelease;
}

void TabBuilder::Invoke() {
    // The click is used up before the action runs, so whatever the action opens does not see it
    // again.
    GameCanvas::clearAllPointerEvent();
    if (action) action();
}

// Built on first use, which is when the image is loaded and the position taken from the canvas
// size. After resetInstance() the next call builds it afresh.
TabManager& TabManager::Instance() {
    if (!instance_) instance_.reset(new TabManager());
    return *instance_;
}

void TabManager::resetInstance() {
    instance_.reset();
    tabBuilders.clear();
}

TabManager::TabManager() {
    menuchat = GameCanvas::loadImage("/mainImage/menuchat");
    if (menuchat) {
        W = menuchat->getWidth();
        H = menuchat->getHeight();
    }
    X = GameCanvas::w / 2 - W / 2;
    Y = GameCanvas::h / 2 - H / 2;
    getTab();
}

void TabManager::getTab() {
    std::vector<TabBuilder> all;
    // The action calls Instance() only when clicked. Calling it during getTab() would recurse, as
    // the constructor is still running and instance_ is not yet set.
    for (int k = 0; k < 6; ++k) all.emplace_back(fmt::format("Tab {}", k + 1), [k] { Instance().selectTab(k); });
    // Limits the six buttons to tabSize: 4 removes the last two, a negative value removes all, and
    // anything above 6 keeps six.
    all.erase(all.begin() + std::min<long>(static_cast<long>(all.size()), std::max(0, TabObject::tabSize)), all.end());
    tabBuilders = std::move(all);
    layoutButtons();
}

void TabManager::layoutButtons() {
    for (size_t i = 0; i < tabBuilders.size(); ++i) {
        TabBuilder& b = tabBuilders[i];
        b.x = X + 26;
        // Rows are 24 apart and 23 high, leaving a one-pixel gap; the third button sits at Y + 92.
        b.y = Y + 44 + 24 * static_cast<int>(i);
        b.w = W - 53;
        b.h = 23;
    }
}

// Does not set indexTab; isUpdate() does that before the button's action arrives here, and another
// caller has to do it itself.
void TabManager::selectTab(int index) {
    if (index < 0 || index >= static_cast<int>(tabBuilders.size())) return;
    updateFocus(index);
    TabObject::tab = TabObject::tabs[static_cast<size_t>(index)];
    // Scene names count from 1, so index 0 loads "Kvo1".
    if (Main::engine) Main::engine->loadScene(fmt::format("Kvo{}", index + 1));
    _isShow = false;
    updateCaptionTab(TabObject::tabNames);
}

void TabManager::updateCharName(const std::string& name, bool type) {
    const int i = TabObject::indexTab;
    // The index has to fit both lists, since the name is written to one and copied to a button of
    // the other.
    if (i < 0 || i >= static_cast<int>(tabBuilders.size()) || i >= static_cast<int>(TabObject::tabNames.size())) return;
    TabObject::tabNames[static_cast<size_t>(i)] =
        type ? fmt::format("Tab {}", i + 1) : fmt::format("Tab {} - [{}]", i + 1, name);
    tabBuilders[static_cast<size_t>(i)].caption = TabObject::tabNames[static_cast<size_t>(i)];
}

void TabManager::updateFocus(int selected) {
    for (size_t i = 0; i < tabBuilders.size(); ++i) tabBuilders[i].isFocus = static_cast<int>(i) == selected;
}

void TabManager::show() {
    _isShow = true;
    updateFocus(TabObject::indexTab);
}

// Returns true when the open popup has used up a click. Opening it through the icon still returns
// false.
bool TabManager::isUpdate() {
    if (!_isShow) {
        updateInsideBar();
        return false;
    }
    for (size_t i = 0; i < tabBuilders.size(); ++i) {
        if (!tabBuilders[i].isPointerInside()) continue;
        // Set before Invoke(), so the action already sees the new index.
        TabObject::indexTab = static_cast<int>(i);
        updateFocus(static_cast<int>(i));
        tabBuilders[i].Invoke();
        return true;
    }
    // A press on the popup but off its buttons leaves it open; a click released outside closes it.
    if (GameCanvas::isPointerHoldIn(X, Y, W, H)) return false;
    if (GameCanvas::isPointerJustRelease && GameCanvas::isPointerClick) {
        _isShow = false;
        GameCanvas::clearAllPointerEvent();
        return true;
    }
    return false;
}

void TabManager::getPosInsideBar(int& x, int& y, int& w, int& h) const {
    // With a panel 100 wide the touch area runs from 130 to 160, around the icon, whose right edge
    // paintInsideBar() puts at 155. Shift both together.
    x = mGraphics::getImageWidth(GameScr::imgPanel.get()) + 30;
    y = -1;
    w = 30;
    h = 30;
}

void TabManager::updateInsideBar() {
    int x, y, w, h;
    getPosInsideBar(x, y, w, h);
    if (GameCanvas::isPointerHoldIn(x, y, w, h) && GameCanvas::isPointerClick && GameCanvas::isPointerJustRelease) {
        show();
        GameCanvas::clearAllPointerEvent();
    }
}

void TabManager::paintInsideBar(mGraphics& g) {
    g.drawImage(GameScr::imgTab, mGraphics::getImageWidth(GameScr::imgPanel.get()) + 55, 1,
                mGraphics::TOP | mGraphics::RIGHT);
}

void TabManager::paint(mGraphics& g) {
    if (!_isShow) {
        paintInsideBar(g);
        return;
    }
    g.drawImage(menuchat, X, Y);
    g.setColor(0x000000);
    g.drawRect(X + 26, Y + 11, W - 54, 32);
    if (mFont::tahoma_7b_red)
        mFont::tahoma_7b_red->drawString(g, fmt::format("Bạn đang ở tab: {}", TabObject::indexTab + 1),
                                         X + 26 + (W - 54) / 2, Y + 27 - mFont::tahoma_7b_red->getHeight() / 2, 3);
    ModFunc::GI().PaintLogoGifMenu(g, X + 16, Y + 11, mFont::CENTER);
    for (const auto& b : tabBuilders) b.paint(g);
}

}  // namespace KV_CLIENT_NS
