// What the panel paints: the grid bag's item icons at the centres of their cells, shifted by the
// scroll and skipped once scrolled out of the list; the shop's icons in its rows; and every kind
// painted once, shown and sliding, without a fault.
#include <tuple>

#include "gfx/mGraphics.h"
#include "panel/PanelFixture.h"
#include "panel/PanelGrid.h"

namespace paneltest {
namespace {

using ::KV_CLIENT_NS::mGraphics;
using ::KV_CLIENT_NS::PanelGrid;

class PanelPaintTest : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        GameScr::drawSmallImage = [this](mGraphics&, int id, int x, int y, int, int) {
            icons.emplace_back(id, x, y);
        };
        ItemTemplate bean;
        bean.id = 6;
        bean.iconID = 12;
        ItemTemplates::add(bean);
        ItemTemplate shirt;
        shirt.id = 1;
        shirt.iconID = 100;
        ItemTemplates::add(shirt);
    }
    void TearDown() override {
        GameScr::drawSmallImage = nullptr;
        ItemTemplates::itemTemplates.clear();
        PanelTest::TearDown();
    }
    std::vector<std::tuple<int, int, int>> icons;
    mGraphics g;
};

TEST_F(PanelPaintTest, GridIconsSitInTheirCellsAndFollowTheScroll) {
    Char& me = Char::myCharz();
    me.arrItemBody = std::vector<std::optional<Item>>(10);
    me.arrItemBody[0] = item(1);
    me.arrItemBag.clear();
    for (int k = 0; k < 30; ++k) me.arrItemBag.emplace_back(item(6, k + 1));
    Panel& p = panel();
    p.lastTabIndex[Panel::TYPE_MAIN] = Panel::MAIN_BAG;
    p.setTypeMain();
    p.show();
    settle();
    const PanelGrid grid(p.xScroll, p.yScroll, p.wScroll, p.ITEM_HEIGHT, 10, 30);
    EXPECT_EQ(p.cmyLim, grid.contentHeight() - p.hScroll) << "six rows of bag items reach below the list";
    p.paint(g);
    ASSERT_FALSE(icons.empty());
    EXPECT_EQ(icons[0], std::make_tuple(100, 3 + 17, 85 + 12)) << "the worn item first";
    EXPECT_EQ(icons[1], std::make_tuple(12, 3 + 17, 228 + 12)) << "then the first bean";
    const size_t unscrolled = icons.size();
    EXPECT_LT(unscrolled, 31u) << "cells below the list are skipped";
    // Scrolled to the end: the worn item is out of view, the last bag row is in.
    icons.clear();
    p.cmy = p.cmtoY = p.cmyLim;
    p.paint(g);
    ASSERT_FALSE(icons.empty());
    EXPECT_EQ(std::get<0>(icons.front()), 12) << "the worn item scrolled out";
    const auto last = grid.cell(39);
    EXPECT_EQ(icons.back(), std::make_tuple(12, last.x + 17, last.y + 12 - p.cmyLim));
}

TEST_F(PanelPaintTest, ShopRowsShowTheirIcons) {
    Char& me = Char::myCharz();
    me.arrItemShop = {{shopItem(6), std::nullopt, shopItem(1)}};
    me.shopTabName = {{"Đậu", ""}};
    Panel& p = panel();
    p.setTypeShop(0);
    p.show();
    settle();
    p.paint(g);
    EXPECT_EQ(icons,
              (std::vector<std::tuple<int, int, int>>{{12, 2 + 14, 80 + 12}, {100, 2 + 14, 80 + 50 + 12}}));
}

TEST_F(PanelPaintTest, EveryKindPaintsShownAndSliding) {
    Char& me = Char::myCharz();
    me.arrItemBody = {item(1)};
    me.arrItemBag = {item(6, 3)};
    me.arrItemShop = {{shopItem(6)}};
    me.shopTabName = {{"A", "B"}};
    Panel::modFuncRows[0] = {"[x]   FPS Cao"};
    Panel::bossRows = {"Boss"};
    Panel::bossInfoRows = {{"Làng", "1", "2", "3"}};
    for (int kind = 0; kind < Panel::kKinds; ++kind) {
        SCOPED_TRACE(kind);
        Panel& p = panel();
        p.openKind(kind);
        p.show();
        p.paint(g);  // sliding in
        settle();
        p.selected = 0;
        p.paint(g);
        p.hideNow();
    }
}

}  // namespace
}  // namespace paneltest
