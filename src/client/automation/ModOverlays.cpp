// What the automation layer draws over the map: money and status lines, own and pet stats,
// the characters of the map, the focused enemy's states and lines to the bosses.
#include <fmt/format.h>

#include <algorithm>

#include "app/GameCanvas.h"
#include "app/mSystem.h"
#include "automation/ModFunc.h"
#include "gfx/Utf8.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "platform/Clock.h"
#include "services/ServiceDraw.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {
namespace {

// The left column starts under the heads-up display's top strip.
constexpr int kLeftX = 4, kStatusTop = 36, kLineH = 10;
// The own-stats block: the pet's column beside the own one.
constexpr int kInfoColumnW = 104;
// The characters list at the right, under the boss notices when those are on.
constexpr int kListW = 150, kListRowH = 10, kListTop = 50, kListTopUnderNotices = 92, kListBottomGap = 20;
constexpr int kListColour = 0x298861;
// The focused enemy's lines, centred.
constexpr int kTargetNameY = 70, kTargetStatesY = 80;

// The cast pins the argument type, because int64_t is not the same type as long long on every
// platform.
std::string grouped(int64_t v) {
    return servicedraw::grouped(static_cast<long long>(v));
}

const mFont* whiteFont() {
    return mFont::tahoma_7_white.get();
}

// A line over the map with a black shadow under it: readable on sky and ground alike, at two
// draws a line where an outline takes nine.
void line(mGraphics& g, const mFont* f, const std::string& text, int x, int y, int align = mFont::LEFT) {
    // A font that is null leaves the line out. The last font handed over draws the shadow, so
    // callers pick the text colour alone.
    if (f) f->drawString(g, text, x, y, align, mFont::tahoma_7.get());
}

int goldBars() {
    // Adds up the stacks in the bag. Empty slots are skipped and a stack whose quantity is 0 still
    // counts as one bar, so stacks of 5 and 0 give 6.
    int n = 0;
    for (const auto& it : Char::myCharz().arrItemBag)
        if (it && it->templateId == ModFunc::kGoldBarTemplate) n += std::max(1, it->quantity);
    return n;
}

bool isBoss(const Char& c) {
    // Stricter than the BOSS label of CharGender, which looks at cTypePk alone: a name starting
    // with "Đ" gets the label in the list but no line from PaintLineToBoss.
    return c.cTypePk == Char::PK_TUDO && !c.cName.starts_with("Đ");
}

// The referee of the arena is not a player to list.
bool isReferee(const Char& c) {
    // The phrase may stand anywhere in the name. It is written in lower case here because the name
    // goes through lowerTrim first.
    return utf8::lowerTrim(c.cName).find("trọng tài") != std::string::npos;
}

// When each character's blindness was first seen, for the seconds it has lasted.
struct BlindSeen {
    int charId = -1;
    int64_t since = 0;
};
// There is one slot, for the focused enemy. Moving the focus to another blinded character starts
// the count again from zero.
BlindSeen blindSeen;

}  // namespace

std::string ModFunc::CharGender(const Char& c) {
    // This test comes before the gender, so a character with this flag reads BOSS whatever its
    // cgender is. An unknown gender gives an empty text, which the list shows as empty brackets.
    if (c.cTypePk == Char::PK_TUDO) return "BOSS";
    switch (c.cgender) {
        case 0:
            return "TĐ";
        case 1:
            return "VL";
        case 2:
            return "FR";
        case 3:
            return "BRM";
        case 4:
            return "TL";
        case 5:
            return "FRS";
        default:
            return "";
    }
}

// Puts the button layout, the drag state and the movable panel back to their starting values, in
// memory only: no record is written here. The blindness slot lives outside the class, so it has to
// be cleared here too.
void ModFunc::ResetOverlayState() {
    buttonPositions = defaultButtonPositions;
    modKeyPosX = modKeyPosY = 0;
    selectedButton.clear();
    dragStart = Point{};
    isDragging = false;
    wasPointerDown = false;
    panelX = kUnplaced;
    panelY = 15;
    panelW = 200;
    panelH = 170;
    isResizing = isScrolling = isMovingPanel = false;
    lastMouseX = lastMouseY = lastPanelX = lastPanelY = lastPanelW = lastPanelH = lastScrollY = scrollY = 0;
    isEditButton = false;
    isShowFilterList = false;
    blindSeen = BlindSeen{};
}

// ---- the frame ----

void ModFunc::Paint(mGraphics& g) {
    // The order is the stacking order: what is painted later covers what came before, so the edit
    // view and the filter list end up on top of the texts.
    PaintMoney(g);
    if (!isEditButton) PaintStatusLines(g);
    if (showInfoMe) PaintInfoMe(g);
    if (showCharsInMap) PaintCharInMap(g);
    PaintListInfo(g);
    if (lineToBoss) PaintLineToBoss(g);
    PaintEditButton(g);
    if (isShowFilterList) ShowFilterList(g);
}

void ModFunc::PaintMoney(mGraphics& g) {
    // Beside the HP and KI box of the heads-up display: a gold coin and a gem, each with its figure.
    int bx, by, bw, bh;
    // The box comes back through the four references. Only its left edge and width are used: a box
    // at 0 that is 100 wide puts the icons at 104 and the figures at 114.
    GameScr::infoBarBox(bx, by, bw, bh);
    const Char& me = Char::myCharz();
    const int iconX = bx + bw + 4, textX = iconX + 10;
    g.setColor(0xF2C230);
    g.fillRect(iconX, 5, 7, 7);
    g.setColor(0x3FD07A);
    g.fillRect(iconX + 1, 18, 5, 7);
    line(g, mFont::tahoma_7_yellow.get(), grouped(me.xu), textX, 4);
    line(g, mFont::tahoma_7_green.get(), grouped(me.luong), textX, 17);
}

// Builds five lines, or seven while maxPhale is 0 or more. PaintInfoMe repeats these two counts to
// place its block below, so a line added or removed here must be changed there as well.
std::vector<std::string> ModFunc::StatusLines() const {
    const Char& me = Char::myCharz();
    const platform::clock::LocalTime t = platform::clock::localTime(mSystem::currentTimeMillis());
    std::vector<std::string> lines;
    lines.push_back(fmt::format("Time: {:02}/{:02}/{:04} | {:02}:{:02}:{:02}", t.day, t.month, t.year, t.hour,
                                t.minute, t.second));
    lines.push_back(fmt::format("{} [{}]  - Khu: {}", TileMap::mapName, TileMap::mapID, TileMap::zoneID));
    lines.push_back(fmt::format("X: {} - Y: {}", me.cx, me.cy));
    if (maxPhale >= 0) {
        lines.push_back(fmt::format("Số Sao : {}", currPhale));
        lines.push_back(fmt::format("Số Sao Cần Đập : {} Sao", maxPhale));
    }
    lines.push_back(fmt::format("Ngọc Xanh : {} Ngọc Hồng : {}", grouped(me.luong), grouped(me.luongKhoa)));
    const int bars = goldBars();
    lines.push_back(
        fmt::format("Vàng : {} Thỏi Vàng : {}", grouped(me.xu), bars > 0 ? grouped(bars) : "Chưa Có"));
    return lines;
}

void ModFunc::PaintStatusLines(mGraphics& g) {
    int y = kStatusTop;
    for (const std::string& s : StatusLines()) {
        line(g, whiteFont(), s, kLeftX, y);
        y += kLineH;
    }
}

void ModFunc::PaintInfoMe(mGraphics& g) {
    // Under the status lines (which edit mode hides).
    const int lineCount = maxPhale >= 0 ? 7 : 5;
    // With five status lines the block starts at 36 + 5 * 10 + 4 = 90, with seven at 110. In edit
    // mode those lines are not painted and the block moves up to 36.
    const int top = isEditButton ? kStatusTop : kStatusTop + lineCount * kLineH + 4;
    // Draws one title and six rows below it, each kLineH apart. Both columns share top, so the
    // rows of the two characters stand level and can be compared.
    auto column = [&](const Char& c, const std::string& title, int x) {
        line(g, mFont::tahoma_7b_yellow.get(), title, x, top);
        const std::string rows[] = {
            "HP : " + grouped(c.cHP) + "/" + grouped(c.cHPFull),
            "MP : " + grouped(c.cMP) + "/" + grouped(c.cMPFull),
            "SĐ: " + grouped(c.cDamFull),
            "Giáp: " + grouped(c.cDefull),
            "SM: " + grouped(c.cPower),
            "TN: " + grouped(c.cTiemNang),
        };
        int y = top + kLineH;
        for (const std::string& r : rows) {
            line(g, whiteFont(), r, x, y);
            y += kLineH;
        }
    };
    column(Char::myCharz(), "Sư Phụ :", kLeftX);
    column(Char::myPetz(), "Đệ Tử :", kLeftX + kInfoColumnW);
}

// Works out the rows and also refills charsInMap with the ids behind them, in the same order: row
// i belongs to charsInMap[i]. The closing " ..." row has no id, so there can be one row more than
// there are ids. The ids are as fresh as the last call, and PaintCharInMap calls this only while
// the list is shown.
std::vector<ModFunc::CharRow> ModFunc::CharInMapRows(int screenH) {
    charsInMap.clear();
    std::vector<CharRow> rows;
    int y = notifBoss ? kListTopUnderNotices : kListTop;
    // At a screen height of 200 the limit is 180. Starting at 50, thirteen rows of 10 fit, the
    // last from 170 to 180, unless kMaxCharsListed is reached sooner.
    int bottom = screenH - kListBottomGap;
    // The list ends above the on-screen buttons where they stand under it.
    if (isShowButton || isEditButton) {
        const WindowRect group = ButtonGroupBox(GameCanvas::w, screenH);
        // The buttons shorten the list only if their right edge reaches past the list's left edge.
        // The min keeps the lower screen limit when the buttons stand below it.
        if (group.x + group.w > GameCanvas::w - kListW - 2) bottom = std::min(bottom, group.y - 2);
    }
    const Char* focus = Char::myCharz().charFocus;
    for (const auto& c : GameScr::vCharInMap) {
        if (!c || c->cName.empty() || c->isInvisiblez || isReferee(*c)) continue;
        // Tested after the filters and before the row is added, so the dots appear only if at
        // least one more character would really have been listed.
        if (rows.size() >= static_cast<size_t>(kMaxCharsListed) || y + kListRowH > bottom) {
            rows.push_back(CharRow{" ...", y, false, true});
            break;
        }
        charsInMap.push_back(c->charID);
        // The number is taken before the row is pushed, hence the + 1: the first row reads 01. The
        // focus is matched by pointer, not by name, so two characters with the same name are told
        // apart.
        rows.push_back(CharRow{
            fmt::format("{:02}. [{}] {} [ {} ]", rows.size() + 1, CharGender(*c), c->cName, grouped(c->cHP)),
            y, c.get() == focus, false, c->isTicked});
        y += kListRowH;
    }
    return rows;
}

void ModFunc::PaintCharInMap(mGraphics& g) {
    const int x = GameCanvas::w - kListW - 2;
    for (const CharRow& row : CharInMapRows(GameCanvas::h)) {
        // This row is the last one. It gets no background, focus colour or tick.
        if (row.isMore) {
            line(g, whiteFont(), row.text, x, row.y);
            break;
        }
        g.fillRect(x, row.y, kListW, kListRowH, kListColour, 90);
        const mFont* f = row.isFocus ? mFont::tahoma_7_yellow.get() : whiteFont();
        if (f) f->drawString(g, row.text, x + 2, row.y, mFont::LEFT);
        // The tick follows the text, but starts no later than 12 pixels before the row's right
        // edge, so a long name cannot push it out of the list.
        if (row.isTicked && f) PaintTicks(g, std::min(x + 4 + f->getWidth(row.text), x + kListW - 12), row.y + kListRowH / 2);
    }
}

void ModFunc::PaintListInfo(mGraphics& g) {
    const Char& me = Char::myCharz();
    const Char* c = me.charFocus;
    // Without a focus that can be attacked there is nothing to time, so the blindness slot is
    // emptied and a later focus starts from zero.
    if (!c || !me.canAttackChar(c)) {
        blindSeen = BlindSeen{};
        return;
    }
    const int cx = GameCanvas::w / 2;
    line(g, mFont::tahoma_7b_red.get(), c->cName + " [" + grouped(c->cHP) + " / " + grouped(c->cHPFull) + "]",
         cx, kTargetNameY, mFont::CENTER);
    std::vector<std::string> states;
    if (c->protectEff) states.push_back("Đang khiên năng lượng");
    if (c->isMonkey == 1) states.push_back("Đang biến khỉ");
    if (c->sleepEff) states.push_back("Bị thôi miên");
    if (c->isFreez) states.push_back("Bị trói");
    if (c->stone) states.push_back("Bị choáng");
    if (c->blindEff) {
        const int64_t now = mSystem::currentTimeMillis();
        // The time runs from the first frame in which this client saw the blindness on the focused
        // enemy, not from when the effect began. The division cuts down to whole seconds: 3500 ms
        // shows 3.
        if (blindSeen.charId != c->charID) blindSeen = BlindSeen{c->charID, now};
        states.push_back(fmt::format("Bị TDHS: {}", (now - blindSeen.since) / 1000));
    } else if (blindSeen.charId == c->charID) {
        // The tracked enemy can see again. Without this reset a second blindness would go on
        // counting from the first one.
        blindSeen = BlindSeen{};
    }
    int y = kTargetStatesY;
    for (const std::string& s : states) {
        line(g, mFont::tahoma_7_yellow.get(), s, cx, y, mFont::CENTER);
        y += kLineH;
    }
}

void ModFunc::PaintLineToBoss(mGraphics& g) {
    const Char& me = Char::myCharz();
    // Map coordinates become screen coordinates by taking off the camera's cmx and cmy. Taking off
    // half of ch as well lifts both ends of the line from cy to the middle of the figure.
    const int mx = me.cx - GameScr::cmx, my = me.cy - GameScr::cmy - me.ch / 2;
    g.setColor(0xFF3B3B);
    for (const auto& c : GameScr::vCharInMap)
        if (c && isBoss(*c)) g.drawLine(mx, my, c->cx - GameScr::cmx, c->cy - GameScr::cmy - c->ch / 2);
}

}  // namespace KV_CLIENT_NS
