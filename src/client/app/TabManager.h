/*
 * Declares a tab bar whose buttons sit in one static list, apart from the instance that holds the
 * show flag, the image and the bar's own rectangle. Because the list is static, dropping the
 * instance leaves the buttons in place, and code can reach them without Instance().
 */
#pragma once
// The tab bar: a small button that opens a panel with one button per tab.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/TabTraits.h"
#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class mGraphics;

class TabBuilder {
public:
    int x = 0, y = 0, w = 0, h = 0;
    bool isFocus = false;
    std::string caption;
    std::function<void()> action;

    TabBuilder(std::string caption, std::function<void()> action);
    void paint(mGraphics& g) const;
    bool isPointerInside() const;  // holds the pointer with a click just released
    void Invoke();
};

class TabManager {
public:
    static TabManager& Instance();
    static void resetInstance();

    bool _isShow = false;
    ImagePtr menuchat;
    int X = 0, Y = 0, W = 0, H = 0;
    static inline std::vector<TabBuilder> tabBuilders;

    void getTab();
    void selectTab(int index);
    template <typename Names>
    void updateCaptionTab(const Names& names) {
        // Pairs names with buttons by position and stops at the shorter list: two names for three
        // buttons leave the third caption as it was.
        for (size_t i = 0; i < names.size() && i < tabBuilders.size(); ++i) tabBuilders[i].caption = names[i];
    }
    void updateCharName(const std::string& name, bool type);
    void updateFocus(int selected);
    void show();
    bool isUpdate();
    void paint(mGraphics& g);
    void getPosInsideBar(int& x, int& y, int& w, int& h) const;
    void paintInsideBar(mGraphics& g);
    void updateInsideBar();

private:
    TabManager();
    void layoutButtons();
    static inline std::unique_ptr<TabManager> instance_;
};

}  // namespace KV_CLIENT_NS
