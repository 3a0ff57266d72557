// The six movable on-screen buttons of the automation layer, their saved positions and the
// editor that drags them.
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <tuple>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "app/Menu.h"
#include "app/Rms.h"
#include "automation/ManualXmap.h"
#include "automation/ModFunc.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "net/Service.h"
#include "panel/ChatTextField.h"
#include "panel/Panel.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

constexpr const char* kPositionsRecord = "buttonPositions";
constexpr const char* kEditRecord = "editbutton";
// A button's centre stays this far inside the screen's edges while it is dragged.
constexpr int kEdgeLeftTop = 20, kEdgeRightBottom = 25;
// The boxes of the default group reach these offsets from the anchor (button centres span
// -106..20 across and -26..62 down, each box 32 px).
constexpr int kGroupLeft = -106 - ModFunc::kButtonSize / 2, kGroupRight = 20 + ModFunc::kButtonSize / 2;
constexpr int kGroupTop = -26 - ModFunc::kButtonSize / 2, kGroupBottom = 62 + ModFunc::kButtonSize / 2;
constexpr int kGap = 4;
// The skill bar: ten 24 px slots centred at the bottom, 6 px up (GameScr::paintSkillBar).
constexpr int kSkillBarHalfW = GameScr::kSkillSlots * 24 / 2, kSkillBarTop = 30;

// An integer as the record's writer meant it: blanks around it and a leading '+' allowed.
std::optional<int> parseInt(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    int v = 0;
    const char* end = s.data() + s.size();
    const auto [p, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc() || p != end || s.empty()) return std::nullopt;
    return v;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

// The caption of a button, short enough for its 32 px box.
const char* caption(const std::string& name) {
    if (name == "Capsule") return "Caps";
    if (name == "Fusion") return "Hợp\nthể";
    if (name == "Zone") return "Khu";
    if (name == "MapLeft") return "Trái";
    if (name == "MapCenter") return "Giữa";
    if (name == "MapRight") return "Phải";
    return "?";
}

bool tapped() {
    return GameCanvas::isPointerJustRelease && GameCanvas::isPointerClick;
}

bool inBox(int px, int py, int x, int y, int w, int h) {
    return px >= x && px < x + w && py >= y && py < y + h;
}

}  // namespace

// ---- positions ----

void ModFunc::InitButtonPositions() {
    buttonPositions = defaultButtonPositions;
}

std::map<std::string, Point> ModFunc::ParseButtonPositions(const std::string& text) {
    std::map<std::string, Point> out;
    for (std::string_view piece : split(text, ';')) {
        if (piece.empty()) continue;
        const auto parts = split(piece, ',');
        if (parts.size() != 3 || parts[0].empty()) continue;
        const auto x = parseInt(parts[1]), y = parseInt(parts[2]);
        if (!x || !y) continue;
        out[std::string(parts[0])] = Point{*x, *y};
    }
    return out;
}

std::string ModFunc::FormatButtonPositions(const std::map<std::string, Point>& positions) {
    std::string out;
    for (const auto& [name, p] : positions) out += fmt::format("{},{},{};", name, p.x, p.y);
    return out;
}

void ModFunc::SaveButtonPositions() {
    Rms::saveRMSString(kPositionsRecord, FormatButtonPositions(buttonPositions));
}

void ModFunc::LoadButtonPositions() {
    const auto text = Rms::loadRMSString(kPositionsRecord);
    // A damaged piece leaves its button at the default place instead of taking it off the screen;
    // names that are no button of the set are dropped.
    InitButtonPositions();
    if (text)
        for (const auto& [name, p] : ParseButtonPositions(*text))
            if (defaultButtonPositions.contains(name)) buttonPositions[name] = p;
    isEditButton = Rms::loadRMSInt(kEditRecord) == 1;
}

Point ModFunc::ButtonAnchor(int screenW, int screenH) {
    // The lower right: the left half belongs to the on-screen stick's grab zone (GamePad) and the
    // map's spawn points. The rightmost and lowest centres sit a few pixels inside the drag limits.
    int x = screenW - kEdgeRightBottom - 20 - kGap;
    int y = screenH - kEdgeRightBottom - 62 - kGap;
    // Where the group does not fit beside the skill bar it stands above it.
    if (x + kGroupLeft < screenW / 2 + kSkillBarHalfW + kGap)
        y = screenH - kSkillBarTop - kGap - kGroupBottom;
    // On a short screen its top row reaches the buttons at the top right (the bag button, the mod
    // button and, on touch builds, the chat button): it moves left of them.
    int hx = 0, hy = 0, hw = 0, hh = 0;
    if (Main::isPC)
        GameScr::modButtonRect(hx, hy, hw, hh);
    else
        GameScr::chatButtonRect(hx, hy, hw, hh);
    hx += screenW - GameScr::gW;  // the rectangles follow the game screen's width
    if (y + kGroupTop < hy + hh + kGap) x = std::min(x, hx - kGap - kGroupRight);
    return Point{x, std::max(y, -kGroupTop)};
}

void ModFunc::KeepButtonsOnScreen(int screenW, int screenH) {
    const Point anchor = ButtonAnchor(screenW, screenH);
    for (auto& [name, p] : buttonPositions) p = ClampButtonOffset(p, anchor, screenW, screenH);
}

ModFunc::WindowRect ModFunc::ButtonGroupBox(int screenW, int screenH) {
    const Point a = ButtonAnchor(screenW, screenH);
    return WindowRect{a.x + kGroupLeft, a.y + kGroupTop, kGroupRight - kGroupLeft, kGroupBottom - kGroupTop};
}

Point ModFunc::ClampButtonOffset(Point offset, Point anchor, int screenW, int screenH) {
    const int cx = std::max(kEdgeLeftTop, std::min(anchor.x + offset.x, screenW - kEdgeRightBottom));
    const int cy = std::max(kEdgeLeftTop, std::min(anchor.y + offset.y, screenH - kEdgeRightBottom));
    return Point{cx - anchor.x, cy - anchor.y};
}

// ---- actions ----

void ModFunc::RunButton(const std::string& name) {
    if (name == "Capsule") {
        UseItem(194);
    } else if (name == "Fusion") {
        UseVexa();
    } else if (name == "Zone") {
        GI().userOpenZones = true;
        Service::gI().openUIZone();
    } else if (name == "MapLeft") {
        ManualXmap::GI().LoadMapLeft();
    } else if (name == "MapCenter") {
        ManualXmap::GI().LoadMapCenter();
    } else if (name == "MapRight") {
        ManualXmap::GI().LoadMapRight();
    }
}

void ModFunc::changeStatusEditButton() {
    isEditButton = !isEditButton;
    Rms::saveRMSInt(kEditRecord, isEditButton ? 1 : 0);
    isDragging = false;
    selectedButton.clear();
    if (isEditButton && GameCanvas::panel && GameCanvas::panel->isShow) GameCanvas::panel->hide();
    GameScr::addInfo(isEditButton ? "Đã bật chế độ chỉnh sửa nút" : "Đã tắt chế độ chỉnh sửa nút");
}

void ModFunc::StopEditButton() {
    if (!isEditButton) return;
    isEditButton = false;
    isDragging = false;
    selectedButton.clear();
    Rms::saveRMSInt(kEditRecord, 0);
}

// ---- pointer ----

bool ModFunc::IsTouchFree() {
    if (GameCanvas::currentDialog || (GameCanvas::menu && GameCanvas::menu->showMenu)) return false;
    if (GameCanvas::panel && GameCanvas::panel->isShow) return false;
    if (ChatTextField::gI().isShow) return false;
    return GameCanvas::currentScreen == &GameScr::gI();
}

void ModFunc::UpdateTouch() {
    const bool down = GameCanvas::isPointerDown;
    if (!IsTouchFree()) {
        // A gesture under a dialog or panel ends there; nothing is taken from the screen.
        isDragging = isResizing = isScrolling = isMovingPanel = false;
        selectedButton.clear();
        wasPointerDown = down;
        return;
    }
    const Point anchor = ButtonAnchor(GameCanvas::w, GameCanvas::h);
    modKeyPosX = anchor.x;
    modKeyPosY = anchor.y;
    KeepButtonsOnScreen(GameCanvas::w, GameCanvas::h);
    // The filter window lies over the buttons: it takes the pointer first.
    if (!UpdateFilterListTouch()) UpdateButtonsTouch();
    wasPointerDown = GameCanvas::isPointerDown;
}

bool ModFunc::UpdateButtonsTouch() {
    if (!isShowButton && !isEditButton) return false;
    const int px = GameCanvas::px, py = GameCanvas::py;
    const int half = kButtonSize / 2;
    auto buttonAt = [&](int x, int y) -> std::string {
        for (const auto& [name, p] : buttonPositions)
            if (inBox(x, y, modKeyPosX + p.x - half, modKeyPosY + p.y - half, kButtonSize, kButtonSize))
                return name;
        return {};
    };
    if (!isEditButton) {
        if (!tapped()) return false;
        const std::string name = buttonAt(px, py);
        if (name.empty()) return false;
        GameCanvas::isPointerJustRelease = false;
        RunButton(name);
        return true;
    }
    // The editor.
    const bool justDown = GameCanvas::isPointerDown && !wasPointerDown;
    if (isDragging) {
        auto it = buttonPositions.find(selectedButton);
        if (it == buttonPositions.end()) {
            isDragging = false;
            return false;
        }
        const Point wanted{px - dragStart.x - modKeyPosX, py - dragStart.y - modKeyPosY};
        it->second = ClampButtonOffset(wanted, Point{modKeyPosX, modKeyPosY}, GameCanvas::w, GameCanvas::h);
        if (!GameCanvas::isPointerDown) {
            isDragging = false;
            selectedButton.clear();
            GameCanvas::isPointerJustRelease = false;
            SaveButtonPositions();
        }
        return true;
    }
    const int boxX = GameCanvas::w / 2 - 65, resetX = GameCanvas::w / 2 + 5;
    if (tapped() && inBox(px, py, boxX, kEditBoxY, kEditBoxW, kEditBoxH)) {
        GameCanvas::isPointerJustRelease = false;
        SaveButtonPositions();
        GameScr::addInfo("Đã lưu vị trí các nút");
        return true;
    }
    if (tapped() && inBox(px, py, resetX, kEditBoxY, kEditBoxW, kEditBoxH)) {
        GameCanvas::isPointerJustRelease = false;
        InitButtonPositions();
        SaveButtonPositions();
        GameScr::addInfo("Đã reset vị trí các nút về mặc định");
        return true;
    }
    if (justDown) {
        const std::string name = buttonAt(GameCanvas::pxFirst, GameCanvas::pyFirst);
        if (name.empty()) return false;
        const Point p = buttonPositions[name];
        selectedButton = name;
        dragStart = Point{GameCanvas::pxFirst - (modKeyPosX + p.x), GameCanvas::pyFirst - (modKeyPosY + p.y)};
        isDragging = true;
        return true;
    }
    return false;
}

// ---- drawing ----

void ModFunc::PaintEditButton(mGraphics& g) {
    if (!isShowButton && !isEditButton) return;
    const Point anchor = ButtonAnchor(GameCanvas::w, GameCanvas::h);
    modKeyPosX = anchor.x;
    modKeyPosY = anchor.y;
    KeepButtonsOnScreen(GameCanvas::w, GameCanvas::h);
    const mFont* font = mFont::tahoma_7b_white.get();
    const mFont* small = mFont::tahoma_7_yellow.get();
    const int half = kButtonSize / 2;
    for (const auto& [name, p] : buttonPositions) {
        const int cx = modKeyPosX + p.x, cy = modKeyPosY + p.y;
        const bool held = isDragging && name == selectedButton;
        g.setColor(0x000000, 0.45f);
        g.fillRect(cx - half, cy - half, kButtonSize, kButtonSize);
        g.setColor(held ? 0xFFE040 : isEditButton ? 0x7FD8FF : 0xD0D0D0);
        g.drawRect(cx - half, cy - half, kButtonSize - 1, kButtonSize - 1);
        if (font) {
            const std::string text = caption(name);
            const size_t cut = text.find('\n');
            if (cut == std::string::npos) {
                font->drawString(g, text, cx, cy - 5, mFont::CENTER);
            } else {
                font->drawString(g, text.substr(0, cut), cx, cy - 10, mFont::CENTER);
                font->drawString(g, text.substr(cut + 1), cx, cy, mFont::CENTER);
            }
        }
        if (isEditButton && small)
            small->drawStringBorder(g, fmt::format("({},{})", p.x, p.y), cx, cy + half + 1, mFont::CENTER);
    }
    if (!isEditButton) return;
    const int boxX = GameCanvas::w / 2 - 65, resetX = GameCanvas::w / 2 + 5;
    for (const auto& [x, text, colour] :
         {std::tuple{boxX, "Lưu", 0x2E7D32}, std::tuple{resetX, "Reset", 0xA33A2A}}) {
        g.setColor(colour, 0.85f);
        g.fillRect(x, kEditBoxY, kEditBoxW, kEditBoxH);
        g.setColor(0xFFFFFF);
        g.drawRect(x, kEditBoxY, kEditBoxW - 1, kEditBoxH - 1);
        if (font) font->drawString(g, text, x + kEditBoxW / 2, kEditBoxY + 7, mFont::CENTER);
    }
}

}  // namespace KV_CLIENT_NS
