// The panel's painting: frame, top information, money line, tab bar, the list of the current
// kind (plain rows, shop rows, the boss history, the grid bag), the item pop-up and the close
// button, all shifted by the slide offset.
#include <fmt/format.h>

#include <algorithm>

#include "app/GameCanvas.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "panel/Panel.h"
#include "panel/PanelGrid.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {
namespace {

// Row colours go by index parity, with kRowSelected taking precedence; plain rows, shop rows and
// boss rows share these three so the lists look alike.
constexpr int kFrame = 0x2A1A0C, kBody = 0xE8D4A8, kTop = 0x7A4A1E, kRow = 0xD9C08C, kRowAlt = 0xCFB47E,
              kRowSelected = 0xF9FF4A, kTabOn = 0xF2B960, kTabOff = 0xA88A5C;

// Lends the raw pointer without passing ownership. It is null when the font is not there, so
// callers must test it before measuring or drawing.
const mFont* font(const mFontPtr& f) {
    return f.get();
}

// Draws nothing when the font is null, which is why the painters pass their fonts here without
// checking them.
void text(mGraphics& g, const mFontPtr& f, const std::string& s, int x, int y, int align) {
    if (const mFont* m = font(f)) m->drawString(g, s, x, y, align);
}

// 1234567 -> "1.234.567".
std::string grouped(int64_t v) {
    // The digits come from the magnitude and the sign goes back on at the end, so the minus never
    // counts as a digit: -1234 gives "1234", then "1.234", then "-1.234".
    std::string digits = std::to_string(v < 0 ? -v : v), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A dot goes before a digit when the digits still to come, this one included, are a
        // multiple of three. For "1234567" that is i = 1 (six left) and i = 4 (three left).
        // Testing i first keeps a number such as 123456 from starting with a dot.
        if (i && (digits.size() - i) % 3 == 0) out.push_back('.');
        out.push_back(digits[i]);
    }
    return v < 0 ? "-" + out : out;
}

// Kinds without a case, the pet panel among them, get an empty title; paintTop then leaves the
// first line blank and fills only the lines below it.
std::string kindTitle(int type) {
    switch (type) {
        case Panel::TYPE_MAIN:
            return Char::myCharz().cName;
        case Panel::TYPE_SHOP:
            return mResources::say_wat_do_u_want_to_buy;
        case Panel::TYPE_BOX:
            return mResources::chest;
        case Panel::TYPE_ZONE:
            return mResources::select_zone;
        case Panel::TYPE_MAP:
            return TileMap::mapName;
        case Panel::TYPE_BODY:
            return mResources::trangbi;
        case Panel::TYPE_MAPTRANS:
            return mResources::select_map;
        case Panel::TYPE_KIGUI:
            return mResources::kigui;
        case Panel::TYPE_OPTION:
            return mResources::option;
        case Panel::TYPE_MODFUNC:
            return "Chức Năng MOD";
        case Panel::TYPE_BOSSLIST:
            return "Danh sách Boss";
        default:
            return "";
    }
}

}  // namespace

// x and y are the centre of the icon, not its corner. An unknown template or an unset
// drawSmallImage leaves the place empty without an error.
void Panel::paintItemIcon(mGraphics& g, const Item& it, int x, int y) const {
    const ItemTemplate* t = ItemTemplates::get(it.templateId);
    if (t && GameScr::drawSmallImage)
        GameScr::drawSmallImage(g, t->iconID, x, y, 0, mGraphics::HCENTER | mGraphics::VCENTER);
}

// The order is the stacking order: the body covers the frame's inside, the parts cover the body,
// and the pop-up and close button come last so that the list cannot paint over them.
void Panel::paint(mGraphics& g) {
    if (!isShow) return;
    // All painting below uses unshifted panel coordinates. The shift is taken back at the end with
    // a second slideOffset() call, so nothing in between may change the slide, or a remainder
    // would stay in g for whatever is painted next.
    g.translate(slideOffset(), 0);
    // Frame and body.
    g.setColor(kFrame);
    g.fillRect(X, Y, W, H);
    g.setColor(kBody);
    // Inset by 2 pixels on each side, which leaves the frame colour visible as a border.
    g.fillRect(X + 2, Y + 2, W - 4, H - 4);
    paintTop(g);
    paintBottomMoney(g);
    paintTabs(g);
    paintList(g);
    // paintList leaves the clip set to the scroll area. Without this reset the pop-up and the
    // close button would be cut off wherever they reach outside the list.
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    paintItemPopUp(g);
    paintCloseCommand(g);
    g.translate(-slideOffset(), 0);
}

void Panel::paintTop(mGraphics& g) {
    g.setColor(kTop);
    g.fillRect(X + 2, Y + 2, W - 4, 48);
    const Char& me = Char::myCharz();
    text(g, mFont::tahoma_7b_white, kindTitle(type), X + 8, Y + 6, mFont::LEFT);
    // These three kinds are about the own character, so its level and power fill the two lines
    // under the title; kinds matched by no branch show the title alone.
    if (type == TYPE_MAIN || type == TYPE_BODY || type == TYPE_SHOP) {
        text(g, mFont::tahoma_7_yellow, fmt::format("{} {}", mResources::level, static_cast<int>(me.clevel)),
             X + 8, Y + 20, mFont::LEFT);
        text(g, mFont::tahoma_7_white, fmt::format("{}: {}", mResources::power, grouped(me.cPower)), X + 8,
             Y + 33, mFont::LEFT);
    } else if (type == TYPE_ZONE || type == TYPE_MAPTRANS) {
        text(g, mFont::tahoma_7_yellow, TileMap::mapName, X + 8, Y + 22, mFont::LEFT);
    } else if (type == TYPE_PET_MAIN && me.havePet) {
        const Char& pet = Char::myPetz();
        // The level text is joined on only when there is one, so that the name does not end in a
        // loose " - ".
        text(g, mFont::tahoma_7_yellow, pet.currStrLevel.empty() ? pet.cName : pet.cName + " - " + pet.currStrLevel,
             X + 8, Y + 20, mFont::LEFT);
        text(g, mFont::tahoma_7_white, fmt::format("{}: {}", mResources::power, grouped(pet.cPower)), X + 8,
             Y + 33, mFont::LEFT);
    }
}

void Panel::paintBottomMoney(mGraphics& g) {
    const Char& me = Char::myCharz();
    g.setColor(kTop);
    // The band covers Y + H - 16 to Y + H - 2, just inside the border. paintItemPopUp counts on
    // this height when it limits how low its box may reach.
    g.fillRect(X + 2, Y + H - 16, W - 4, 14);
    text(g, mFont::tahoma_7_yellow, grouped(me.xu) + " " + mResources::XU, X + 6, Y + H - 15, mFont::LEFT);
    // Anchored at the right edge, so this amount grows leftwards as it gets longer while the other
    // one grows rightwards.
    text(g, mFont::tahoma_7_white, grouped(me.luong) + " " + mResources::LUONG, X + W - 6, Y + H - 15,
         mFont::RIGHT);
}

void Panel::paintTabs(mGraphics& g) {
    for (int i = 0; i < static_cast<int>(currentTabName.size()); ++i) {
        int x, y, w, h;
        // The button's place comes from tabRect, which fills all four values; the drawing here
        // adds no offsets of its own to the rectangle.
        tabRect(i, x, y, w, h);
        g.setColor(i == currentTabIndex ? kTabOn : kTabOff);
        g.fillRect(x, y, w, h);
        const auto& cap = currentTabName[static_cast<size_t>(i)];
        const mFontPtr& f = i == currentTabIndex ? mFont::tahoma_7b_dark : mFont::tahoma_7_white;
        // A caption holds its lines as separate strings. Missing ones become empty, so a tab with
        // no caption still gets its button, and lines after the second are not shown.
        std::string a = cap.empty() ? "" : cap[0], b = cap.size() > 1 ? cap[1] : "";
        // A one-line caption too wide for its button breaks at its first blank.
        const size_t blank = a.find(' ');
        // Captions that already have two lines are left alone, as are single words and texts that
        // fit with a pixel to spare on both sides. Without a font nothing can be measured, so
        // nothing is broken.
        if (b.empty() && blank != std::string::npos && f && f->getWidth(a) > w - 2) {
            // The tail must be copied before a is shortened, since the resize drops it. "Hành
            // trang" becomes "Hành" and "trang"; a third word would stay on the second line.
            b = a.substr(blank + 1);
            a.resize(blank);
        }
        // One line sits at y + 7, two sit at y + 1 and y + 13, whose middle is again y + 7, so
        // both forms look centred in the button.
        if (b.empty()) {
            text(g, f, a, x + w / 2, y + 7, mFont::CENTER);
        } else {
            text(g, f, a, x + w / 2, y + 1, mFont::CENTER);
            text(g, f, b, x + w / 2, y + 13, mFont::CENTER);
        }
    }
}

void Panel::paintList(mGraphics& g) {
    // The row painters draw rows that are only partly in view at their full height and rely on
    // this clip to cut them at the list's edges.
    g.setClip(xScroll, yScroll, wScroll, hScroll);
    // The grid bag is tested first, and the shop's own-bag tab is kept out of paintShop because
    // its rows are bag slots and not shop entries; it ends up in paintRows, which handles it
    // through isShopBag.
    if (isGridBag())
        paintInventoryCustom(g);
    else if ((type == TYPE_SHOP || type == TYPE_KIGUI) && !isShopBagTab())
        paintShop(g);
    else if (type == TYPE_BOSSINFO)
        paintBossInfo(g);
    else
        paintRows(g);
}

void Panel::paintRows(mGraphics& g) {
    const int ih = ITEM_HEIGHT;
    // Guards the divisions by the row height below.
    if (ih <= 0) return;
    const Char& me = Char::myCharz();
    const bool isShopBag = isShopBagTab();
    const bool isBagRows = (type == TYPE_MAIN && currentTabIndex == MAIN_BAG) || isShopBag;
    // Only rows in view are visited; last is exclusive. With rows of 24, cmy = 50 and hScroll =
    // 100, first is 50 / 24 = 2 and last is 150 / 24 + 1 = 7, so rows 2 to 6 are drawn. The bounds
    // keep a scroll position beyond either end from giving indexes outside the list.
    const int first = std::max(0, cmy / ih), last = std::min(currentListLength, (cmy + hScroll) / ih + 1);
    for (int i = first; i < last; ++i) {
        const int y = yScroll + i * ih - cmy;
        g.setColor(i == selected ? kRowSelected : (i % 2 ? kRowAlt : kRow));
        // One pixel less than the row height, so the body colour shows through as a line between
        // rows.
        g.fillRect(xScroll, y, wScroll, ih - 1);
        // A row without a text in rows_ is drawn blank instead of reading past the vector's end.
        // The reference keeps the temporary string alive for the whole pass.
        const std::string& s =
            static_cast<size_t>(i) < rows_.size() ? rows_[static_cast<size_t>(i)] : std::string();
        int tx = xScroll + 5;
        if (isBagRows || type == TYPE_BODY) {
            const int bodyCount = static_cast<int>(me.arrItemBody.size());
            // Two levels of absence: a null pointer means the row has no slot behind it, an empty
            // optional means the slot holds no item.
            const std::optional<Item>* it = nullptr;
            // How a row maps to a slot depends on the tab. In the shop's bag tab row i is bag slot
            // i; in the body kind it is body slot i; in the main bag the body slots come first, so
            // with 8 of them row 10 is bag slot 2.
            if (isShopBag) {
                if (static_cast<size_t>(i) < me.arrItemBag.size())
                    it = &me.arrItemBag[static_cast<size_t>(i)];
            } else if (type == TYPE_BODY || i < bodyCount) {
                if (static_cast<size_t>(i) < me.arrItemBody.size())
                    it = &me.arrItemBody[static_cast<size_t>(i)];
            } else if (static_cast<size_t>(i - bodyCount) < me.arrItemBag.size()) {
                it = &me.arrItemBag[static_cast<size_t>(i - bodyCount)];
            }
            if (it && *it) paintItemIcon(g, **it, xScroll + 14, y + ih / 2);
            // Set for empty slots too, so the texts of all rows in an item list start in the same
            // column.
            tx = xScroll + 30;
        }
        text(g, mFont::tahoma_7_grey, s, tx, y + (ih - 12) / 2, mFont::LEFT);
    }
}

void Panel::paintShop(mGraphics& g) {
    const auto* tab = shopTab();
    const int ih = ITEM_HEIGHT;
    // No tab means there is nothing to index, so only the panel's body stays visible.
    if (!tab || ih <= 0) return;
    for (int i = 0; i < currentListLength; ++i) {
        const int y = yScroll + i * ih - cmy;
        // Walks the whole list but skips rows entirely above or below the scroll area; rows that
        // touch it are drawn and clipped.
        if (y + ih < yScroll || y > yScroll + hScroll) continue;
        g.setColor(i == selected ? kRowSelected : (i % 2 ? kRowAlt : kRow));
        g.fillRect(xScroll, y, wScroll, ih - 1);
        // The index is not checked against the tab, so currentListLength must not exceed the tab's
        // size whenever this runs.
        const auto& entry = (*tab)[static_cast<size_t>(i)];
        // An empty entry keeps its background and its place in the list, so the row numbers still
        // match the tab's positions.
        if (!entry) continue;
        const ShopItem& it = *entry;
        paintItemIcon(g, it, xScroll + 14, y + ih / 2);
        const std::string name = static_cast<size_t>(i) < rows_.size() ? rows_[static_cast<size_t>(i)] : "";
        text(g, it.newItem ? mFont::tahoma_7b_green : mFont::tahoma_7b_dark, name, xScroll + 30, y + 1,
             mFont::LEFT);
        // The price line by shop type.
        std::string price;
        // Each shop type reads different price fields. A type without a case leaves the text
        // empty, and the name is then shown alone.
        switch (shopServerType) {
            case 0:
            case 8:
                if (it.buyCoin > 0) price = grouped(it.buyCoin) + " " + mResources::XU;
                // Both currencies can apply to one item. The two blanks are added only after a
                // coin price, so 1000 and 5 give the two amounts side by side, while a gold-only
                // price starts flush left.
                if (it.buyGold > 0)
                    price += (price.empty() ? "" : "  ") + grouped(it.buyGold) + " " + mResources::LUONG;
                if (shopServerType == 8 && it.quantity > 1) price += fmt::format("  x{}", it.quantity);
                break;
            case 1:
                price = mResources::pow_request + " " + grouped(it.powerRequire);
                break;
            case 2:
                // Exactly one currency is shown here: buyType 1 selects the gold price, any other
                // value the coin price, even when that price is 0.
                price = grouped(it.buyType == 1 ? it.buyGold : it.buyCoin) + " " +
                        (it.buyType == 1 ? mResources::LUONG : mResources::XU);
                if (it.quantity > 1) price += fmt::format("  x{}", it.quantity);
                if (it.isMe) price += "  (" + mResources::dangban + ")";
                break;
            case 3:
                // The number carries no currency name because the icon drawn below stands in front
                // of it.
                price = grouped(it.buySpec);
                break;
            case 4:
                price = it.reason;
                break;
            default:
                break;
        }
        if (shopServerType == 3 && it.iconSpec >= 0 && GameScr::drawSmallImage)
            GameScr::drawSmallImage(g, it.iconSpec, xScroll + 36, y + 18, 0,
                                    mGraphics::HCENTER | mGraphics::VCENTER);
        // With shop type 3 the text starts at 44 to clear the icon centred at 36, and it does so
        // even if that icon is not drawn.
        text(g, mFont::tahoma_7_blue, price, xScroll + (shopServerType == 3 ? 44 : 30), y + 12, mFont::LEFT);
        // Zero shows nothing. A positive difference needs its plus added by hand, while a negative
        // one already prints its minus.
        if (it.compare != 0)
            text(g, it.compare > 0 ? mFont::tahoma_7_green : mFont::tahoma_7_red,
                 fmt::format("{}{}", it.compare > 0 ? "+" : "", it.compare), xScroll + wScroll - 4, y + 1,
                 mFont::RIGHT);
    }
}

void Panel::paintBossInfo(mGraphics& g) {
    static const char* const kLabels[] = {"Map:", "Xuất hiện:", "Tiêu diệt:", "Người hạ:"};
    static constexpr int kLineY[] = {2, 12, 22, 35};
    // Bounded by both lengths, so a list length that no longer matches bossInfoRows cannot lead
    // outside it.
    for (int i = 0; i < currentListLength && static_cast<size_t>(i) < bossInfoRows.size(); ++i) {
        const int y = yScroll + i * ITEM_HEIGHT - cmy;
        g.setColor(i == selected ? kRowSelected : (i % 2 ? kRowAlt : kRow));
        g.fillRect(xScroll, y, wScroll, ITEM_HEIGHT - 1);
        for (int k = 0; k < 4; ++k) {
            text(g, mFont::tahoma_7_grey, kLabels[k], xScroll + 6, y + kLineY[k], mFont::LEFT);
            // Field k of a boss row belongs to kLabels[k] and kLineY[k]. The three must keep the
            // same order of map, appearance, kill and killer, or values appear under the wrong
            // label.
            text(g, mFont::tahoma_7b_dark, bossInfoRows[static_cast<size_t>(i)][static_cast<size_t>(k)],
                 xScroll + wScroll - 6, y + kLineY[k], mFont::RIGHT);
        }
    }
}

void Panel::paintInventoryCustom(mGraphics& g) {
    Char& me = Char::myCharz();
    const int ih = ITEM_HEIGHT;
    const int bodyCount = static_cast<int>(me.arrItemBody.size());
    // paintItemPopUp builds a grid from the same values to find the chosen cell. If the arguments
    // change here they must change there too, or the pop-up no longer sits beside its cell.
    const PanelGrid grid(xScroll, yScroll, wScroll, ih, bodyCount, static_cast<int>(me.arrItemBag.size()));
    // The own character between the body columns, facing the screen centre; on the main panel a
    // character with a skeleton stands there in its skeleton's idle pose.
    const int dir = position == 0 ? 1 : -1;
    // The shadow is painted before the figure, so the feet stand on top of it.
    g.setColor(0x000000, 0.3f);
    g.fillRect(grid.charX() - 10, grid.charY() + 2 - cmy, 20, 3);
    // The skeleton is placed on the screen, past the slide's translation; its origin sits 10
    // pixels under the feet, as in the map.
    if (type != TYPE_MAIN || !me.paintSpinePreview(g, grid.charX() + g.getTranslateX(),
                                                   grid.charY() + 10 - cmy + g.getTranslateY()))
        me.paintCharBody(g, grid.charX(), grid.charY() - cmy, dir, 0, true);
    // The rules under the body area.
    g.setColor(0x6F5E36);
    // Grid coordinates belong to the unscrolled content, so everything placed by them has cmy
    // taken off; these lines therefore scroll along with the cells.
    g.fillRect(xScroll + 20, grid.ruleY() - cmy, wScroll - 40, 1);
    g.setColor(0x8B514F);
    g.fillRect(xScroll + 20, grid.ruleY() + 1 - cmy, wScroll - 40, 1);
    for (int i = 0; i < grid.count(); ++i) {
        GridCell c = grid.cell(i);
        c.y -= cmy;
        if (c.y + c.h < yScroll || c.y > yScroll + hScroll) continue;
        g.setColor(i == selected ? 0xF9FF4A : 0xB39E83);
        g.fillRect(c.x, c.y, c.w, c.h);
        // Cells run through the body slots first and then the bag: with 8 body slots, cell 8 is
        // bag slot 0. Both branches are existing slots, so the reference binds without copying an
        // item.
        const std::optional<Item>& slot = i < bodyCount ? me.arrItemBody[static_cast<size_t>(i)]
                                                        : me.arrItemBag[static_cast<size_t>(i - bodyCount)];
        // Comes after the background, so an empty slot still shows as a cell and can show the
        // selection.
        if (!slot) continue;
        paintItemIcon(g, *slot, c.x + 17, c.y + ih / 2);
        // A small corner mark tells items with options from plain ones without opening them.
        if (!slot->itemOption.empty()) {
            g.setColor(0xFFE060);
            g.fillRect(c.x + 1, c.y + 1, 3, 3);
        }
        if (slot->quantity > 1)
            text(g, mFont::tahoma_7b_white, grouped(slot->quantity), c.x + 32, c.y + ih - 12, mFont::RIGHT);
    }
}

void Panel::paintItemPopUp(mGraphics& g) {
    // The pop-up needs both its flag and its lines; with no lines there would be an empty box.
    if (!popUpShown_ || popUpLines_.empty()) return;
    const mFont* f = font(mFont::tahoma_7_white);
    // The same line height sizes the box and spaces the texts below; 12 stands in when there is no
    // font to ask.
    const int lineH = f ? f->getHeight() + 1 : 12;
    std::vector<std::string> lines;
    for (const std::string& s : popUpLines_) {
        if (!f) {
            lines.push_back(s);
            continue;
        }
        // The text starts at X + 11, so wrapping at W - 20 ends it by X + W - 9, which is 3 pixels
        // inside the box's right edge at X + W - 6.
        for (const std::string& l : f->splitFontArray(s, W - 20)) lines.push_back(l);
    }
    // Counted after wrapping, since one entry can take several lines; the 8 is a margin of 4 above
    // and below.
    const int h = static_cast<int>(lines.size()) * lineH + 8;
    // Beside the chosen row or cell, never over it: above it when it sits low in the list.
    int top = yScroll + selected * ITEM_HEIGHT - cmy, bottom = top + ITEM_HEIGHT;
    // In the grid several cells share one height, so selected * ITEM_HEIGHT does not give the
    // position and the cell's own rectangle replaces it.
    if (isGridBag()) {
        const Char& me = Char::myCharz();
        const PanelGrid grid(xScroll, yScroll, wScroll, ITEM_HEIGHT, static_cast<int>(me.arrItemBody.size()),
                             static_cast<int>(me.arrItemBag.size()));
        const GridCell c = grid.cell(selected);
        top = c.y - cmy;
        bottom = top + c.h;
    }
    const int x = X + 6;
    // With Y = 0, H = 300, yScroll = 80, hScroll = 200 and h = 60, the limit is 180. A row at top
    // = 200 puts the box above, at 200 - 2 - 60 = 138; a row ending at 124 puts it below, at 126.
    // The clamps stop the upper placement at the frame and end the lower one 2 pixels above the
    // money line.
    const int y =
        top > yScroll + hScroll / 2 ? std::max(Y + 2, top - 2 - h) : std::min(bottom + 2, Y + H - 18 - h);
    g.setColor(0x000000, 0.8f);
    g.fillRect(x, y, W - 12, h);
    g.setColor(0xE8C050);
    g.drawRect(x, y, W - 13, h - 1);
    for (size_t i = 0; i < lines.size(); ++i)
        text(g, i == 0 ? mFont::tahoma_7b_yellow : mFont::tahoma_7_white, lines[i], x + 5,
             y + 4 + static_cast<int>(i) * lineH, mFont::LEFT);
}

void Panel::paintCloseCommand(mGraphics& g) {
    // 17 is the side used while the command has no width of its own. The button is drawn square,
    // so the height plays no part.
    const int x = cmdClose.x, y = cmdClose.y, s = cmdClose.w > 0 ? cmdClose.w : 17;
    g.setColor(0x8B1A1A);
    g.fillRect(x, y, s, s);
    g.setColor(0xFFFFFF);
    // The cross keeps 4 pixels clear on every side: with s = 17 it runs from 4 to 12 within pixels
    // 0 to 16.
    g.drawLine(x + 4, y + 4, x + s - 5, y + s - 5);
    g.drawLine(x + s - 5, y + 4, x + 4, y + s - 5);
}

}  // namespace KV_CLIENT_NS
