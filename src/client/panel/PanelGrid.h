#pragma once
// Where the grid bag puts its cells: body items in two columns of five (and rows of five under
// them beyond ten), a character between the columns, then the bag items in rows of five. All in
// list coordinates before the scroll offset; a cell is 34 wide and one row height tall.
#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

struct GridCell {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

class PanelGrid {
  public:
    static constexpr int kCellW = 34;
    static constexpr int kPerRow = 5;

    PanelGrid(int xS, int yS, int wS, int itemHeight, int bodyCount, int bagCount)
        : xS_(xS),
          yS_(yS),
          wS_(wS),
          ih_(itemHeight),
          body_(bodyCount < 0 ? 0 : bodyCount),
          bag_(bagCount < 0 ? 0 : bagCount) {}

    int count() const { return body_ + bag_; }
    // Rows of five body cells under the two columns.
    int extraBodyRows() const { return body_ > 10 ? (body_ - 10 + kPerRow - 1) / kPerRow : 0; }
    // Height of the body area (the columns and the rows under them).
    int bodyHeight() const {
        const int h = 5 * (ih_ + 2);
        return body_ > 10 ? h + extraBodyRows() * (ih_ + 3) + 8 : h;
    }
    // y of the two rules under the body area, and of the bag's first row.
    int ruleY() const { return yS_ + bodyHeight() + 2; }
    int bagBase() const { return ruleY() + 2; }
    // Bottom of the last cell, for the scroll limit.
    int contentHeight() const {
        const int bagRows = (bag_ + kPerRow - 1) / kPerRow;
        return bagBase() + 9 + bagRows * ih_ - yS_;
    }
    // Where the character stands between the columns (its feet).
    int charX() const { return xS_ + wS_ / 2 + 6; }
    int charY() const { return yS_ + 5 + 3 * (ih_ + 2) + 15; }

    // Cell of selection index i: body items first, then the bag.
    GridCell cell(int i) const {
        if (i < 0 || i >= count()) return {};
        if (i < body_) return bodyCell(i);
        const int k = i - body_;
        return {xS_ + 1 + (k % kPerRow) * 36, bagBase() + 9 + (k / kPerRow) * ih_, kCellW, ih_};
    }
    // The index under (px, py) in list coordinates (the scroll offset already added), or -1.
    int hit(int px, int py) const {
        for (int i = 0; i < count(); ++i)
            if (cell(i).contains(px, py)) return i;
        return -1;
    }

  private:
    GridCell bodyCell(int i) const {
        if (i < 5) return {xS_ + 1, yS_ + 5 + i * (ih_ + 2), kCellW, ih_};
        if (i < 10) return {xS_ + wS_ - 35, yS_ + 5 + (i - 5) * (ih_ + 2), kCellW, ih_};
        const int r = (i - 10) / kPerRow, inRow = (i - 10) % kPerRow;
        const int rows = extraBodyRows();
        const int n = r < rows - 1 ? kPerRow : body_ - 10 - r * kPerRow;  // cells of this row
        const int rowW = n * 37 - 3;
        const int x0 = xS_ + wS_ / 2 - rowW / 2;
        const int y = yS_ + 5 * (ih_ + 2) + 10 + (rows - 1 - r) * (ih_ + 3);
        return {x0 + inRow * 37, y, kCellW, ih_};
    }

    int xS_, yS_, wS_, ih_, body_, bag_;
};

}  // namespace KV_CLIENT_NS
