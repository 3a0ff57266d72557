// The start-up steps of the automation layer, the mod settings panel (panel kind 26: four tabs
// of check rows) and the saved switches behind its rows.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/AutoLogin.h"
#include "app/GameCanvas.h"
#include "app/Main.h"
#include "app/Rms.h"
#include "app/ipKeyboard.h"
#include "automation/ModFunc.h"
#include "gfx/mResources.h"
#include "panel/Panel.h"
#include "platform/Host.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

// One check row: its caption, the words of its notice line, when its box is ticked, and the
// one-byte record it is kept in (none: the switch lives for the process).
struct ModRow {
    const char* caption;  // null: the caption comes from the text table (FPS row)
    const char* words;
    // A plain function pointer, so the lambdas in the table must not capture anything. They get
    // the ModFunc object for its instance switches and read the static ones directly.
    bool (*on)(const ModFunc&);
    const char* record;
};

using M = ModFunc;

// The place of a row in this table is its identity: DoFireModFunc picks its action by tab and row
// number. Adding, removing or moving a row here means renumbering the cases there, or a click
// would switch something other than its caption says.
const std::vector<ModRow>& rowsOf(int tab) {
    static const std::vector<ModRow> kTabs[4] = {
        {
            {nullptr, " FPS cao", [](const M& m) { return m.isHighFps; }, "isHighFps"},
            {"Cập Nhật Khu", " cập nhật khu vực", [](const M& m) { return m.isUpdateZones; }, nullptr},
            {"Nhân Vật Trong Khu", " hiển thị người chơi trong bản đồ",
             [](const M& m) { return m.showCharsInMap; }, nullptr},
            {"Thông Tin Bản Thân", " hiển thị thông tin bản thân", [](const M& m) { return m.showInfoMe; },
             nullptr},
            {"Hiện Nút Trợ Năng", " hiển thị nút", [](const M& m) { return m.isShowButton; }, nullptr},
        },
        {
            {"Tự Động Pha Lê Hóa", " tự động pha lê", [](const M& m) { return m.isAutoPhaLe; }, nullptr},
            {"Tự Động VQMM", " tự động vòng quay may mắn", [](const M& m) { return m.isAutoVQMM; }, nullptr},
            {"Tự Động Hồi Sinh", " Auto Hồi Sinh", [](const M& m) { return m.autoWakeUp; }, "autoWakeUp"},
            {"Tự Động Đăng Nhập", " tự động đăng nhập", [](const M&) { return M::isAutoLogin; }, nullptr},
        },
        {
            {"Ẩn / hiện Logo", " hiển thị logo", [](const M&) { return M::isLogo && !M::ModNotLogo; },
             "logo"},
            {"Logo động", " logo động", [](const M&) { return M::isLogoGif && !M::ModNotLogo; }, "logoGif"},
            {"Hiện Hành Trang Lưới", " hành trang lưới", [](const M& m) { return m.isInventory; },
             "inventory"},
            {"Ẩn người", " ẩn người", [](const M&) { return M::AnPlayer; }, "anplayer"},
            {"Ẩn quái", " ẩn quái", [](const M&) { return M::AnQuai; }, "anquai"},
            {"Ẩn NPC", " ẩn NPC", [](const M&) { return M::AnNpc; }, "annpc"},
            {"Ẩn item", " ẩn item", [](const M&) { return M::AnItem; }, "anitem"},
            {"Ẩn hiệu ứng", " ẩn hiệu ứng", [](const M&) { return M::AnHieuUng; }, "anhieuung"},
            {"Ẩn cây cối, đá, ...", " ẩn cây cối, đá, ...", [](const M&) { return M::AnCayCoiDa; },
             "anbgitem"},
            {"Ẩn phụ kiện đeo lưng", " ẩn phụ kiện đeo lưng", [](const M&) { return M::AnPhuKienLung; },
             "anbag"},
            {"Ẩn thông báo máy chủ", " ẩn thông báo máy chủ",
             [](const M&) { return !GameScr::isPaintChatVip; }, "serverchat"},
        },
        {
            {"Tắt Intro", " intro", [](const M& m) { return m.isIntroOff; }, "IntroOff"},
            {"Giảm Dung Lượng", " giảm dung lượng", [](const M&) { return M::GiamDungLuong; }, "background"},
            {"Chỉnh sửa nút", " chỉnh sửa nút", [](const M&) { return M::isEditButton; }, "editbutton"},
        },
    };
    static const std::vector<ModRow> kNone;
    // An unknown tab gives an empty list instead of an error, so callers may loop over or count
    // the result without checking the tab first.
    return tab >= 0 && tab < 4 ? kTabs[tab] : kNone;
}

const ModRow* rowAt(int tab, int row) {
    const auto& rows = rowsOf(tab);
    // The sign is tested before the cast, because a negative row would turn into a huge index.
    // Callers must handle the null that a bad tab or row gives.
    return row >= 0 && static_cast<size_t>(row) < rows.size() ? &rows[static_cast<size_t>(row)] : nullptr;
}

// The hide switches and the other flags whose record is read back at start: 1 is on.
struct SavedFlag {
    const char* record;
    // A plain bool pointer fits static members only. Switches that belong to the ModFunc object
    // need their own line in LoadSavedSwitches.
    bool* flag;
};
const SavedFlag kSavedFlags[] = {
    {"anplayer", &M::AnPlayer},   {"anquai", &M::AnQuai},           {"annpc", &M::AnNpc},
    {"anitem", &M::AnItem},       {"anhieuung", &M::AnHieuUng},     {"anbgitem", &M::AnCayCoiDa},
    {"anbag", &M::AnPhuKienLung}, {"editbutton", &M::isEditButton},
};

void notice(bool nowOn, const char* words) {
    // The parts are joined without a separator, so the words passed in must begin with a space.
    GameScr::addInfo(std::string("Đã ") + (nowOn ? "bật" : "tắt") + words);
}

}  // namespace

int ModFunc::ModRowCount(int tab) {
    return static_cast<int>(rowsOf(tab).size());
}

bool ModFunc::IsModRowOn(int tab, int row) const {
    const ModRow* r = rowAt(tab, row);
    // A row that does not exist counts as off.
    return r && r->on(*this);
}

// Writes the captions with their boxes into the panel's lists. These are finished texts, not live
// views: a switch changed elsewhere shows its new state only after the next call. The text-table
// caption is also read at this moment.
void ModFunc::GetStrModFunc() {
    const ModFunc& m = GI();
    for (int tab = 0; tab < 4; ++tab) {
        auto& out = Panel::modFuncRows[static_cast<size_t>(tab)];
        out.clear();
        for (const ModRow& r : rowsOf(tab))
            out.push_back(std::string(r.on(m) ? "[x]   " : "[  ]   ") +
                          (r.caption ? r.caption : mResources::strHighFps));
    }
}

void ModFunc::DoFireModFunc(int tab, int row) {
    const ModRow* r = rowAt(tab, row);
    // Everything below may use r freely because of this return. A click outside the rows changes
    // nothing and does not rebuild the captions.
    if (!r) return;
    // Writes the row's own record as 1 or 0. For a row without a record it does nothing, so it is
    // harmless to call for any row.
    const auto save = [&](bool on) {
        if (r->record) Rms::saveRMSInt(r->record, on ? 1 : 0);
    };
    // Each tab gets 16 numbers, so tab 1 row 2 is case 18, tab 2 row 10 is case 42 and tab 3 row 2
    // is case 50. A tab may hold at most 16 rows before its numbers run into those of the next
    // tab.
    switch (tab * 16 + row) {
        case 0:  // frame rate
            isHighFps = !isHighFps;
            ChangeFPSTarget();
            notice(isHighFps, r->words);
            break;
        case 1:
            isUpdateZones = !isUpdateZones;
            notice(isUpdateZones, r->words);
            break;
        case 2:
            showCharsInMap = !showCharsInMap;
            notice(showCharsInMap, r->words);
            break;
        case 3:
            showInfoMe = !showInfoMe;
            notice(showInfoMe, r->words);
            break;
        case 4:  // a desktop has a pointer: the on-screen buttons serve it too
            isShowButton = !isShowButton;
            notice(isShowButton, r->words);
            break;
        case 16:  // the upgrade's state machine starts from this switch
            isAutoPhaLe = !isAutoPhaLe;
            notice(isAutoPhaLe, r->words);
            break;
        case 17:
            isAutoVQMM = !isAutoVQMM;
            // An open panel is closed when this switch goes on, but left alone when it goes off.
            // The panel pointer may be null.
            if (isAutoVQMM && GameCanvas::panel && GameCanvas::panel->isShow) GameCanvas::panel->hide();
            notice(isAutoVQMM, r->words);
            break;
        case 18:
            autoWakeUp = !autoWakeUp;
            save(autoWakeUp);
            notice(autoWakeUp, r->words);
            break;
        case 19:
            if (isAutoLogin)
                StopAutoLogin();
            else
                StartAutoLogin();
            // The flag is read again after the call, so the message tells the state StartAutoLogin
            // or StopAutoLogin left behind rather than the one asked for.
            notice(isAutoLogin, r->words);
            break;
        case 32:
            // The logo rows write their own records and messages, because loading the picture can
            // fail and turn the switch off again.
            changeStatusLogo();
            break;
        case 33:
            changeStatusLogoGif();
            break;
        case 34:
            isInventory = !isInventory;
            save(isInventory);
            // The panel shows the bag by the switch at once: no restart is needed.
            ipKeyboard::reset();
            notice(isInventory, r->words);
            break;
        case 35:
        case 36:
        case 37:
        case 38:
        case 39:
        case 40:
        case 41: {
            static bool* const kHide[] = {&AnPlayer,  &AnQuai,     &AnNpc,        &AnItem,
                                          &AnHieuUng, &AnCayCoiDa, &AnPhuKienLung};
            // Case 35 is row 3 of tab 2, so row 3 takes entry 0 and row 9 takes entry 6. The array
            // must keep the order of the rows in the table.
            bool& flag = *kHide[row - 3];
            flag = !flag;
            save(flag);
            notice(flag, r->words);
            break;
        }
        case 42: {
            // The record keeps the flag as it was: 1 means the notices are now hidden.
            const bool was = GameScr::isPaintChatVip;
            GameScr::isPaintChatVip = !was;
            Rms::saveRMSInt("serverchat", was ? 1 : 0);
            // The row reads as on while the notices are hidden, the reverse of isPaintChatVip. If
            // they were shown before the click, they are hidden now, the record becomes 1 and the
            // message says the hiding is on.
            notice(was, r->words);
            break;
        }
        case 48:
            isIntroOff = !isIntroOff;
            save(isIntroOff);
            notice(isIntroOff, r->words);
            break;
        case 49:
            GiamDungLuong = !GiamDungLuong;
            save(GiamDungLuong);
            notice(GiamDungLuong, r->words);
            break;
        case 50:  // edit mode of the on-screen buttons, painted by the overlays
            isEditButton = !isEditButton;
            save(isEditButton);
            notice(isEditButton, r->words);
            break;
        default:
            break;
    }
    // Runs after every click on an existing row, so the boxes in the panel match the switches at
    // once.
    GetStrModFunc();
}

// Switching off also drops the pictures and switches off the moving logo, since that one depends
// on the logo being on. Switching on loads the picture anew, because the list was emptied.
void ModFunc::changeStatusLogo() {
    if (isLogo) {
        isLogo = false;
        logos.clear();
        Rms::saveRMSInt("logo", 0);
        if (isLogoGif) {
            isLogoGif = false;
            Rms::saveRMSInt("logoGif", 0);
        }
        notice(false, " hiển thị logo");
        return;
    }
    // The flag and the record are set before loading, and this order matters: a failed load sets
    // both back to off, and setting them afterwards would undo that.
    isLogo = true;
    Rms::saveRMSInt("logo", 1);
    if (isLogoGif)
        LoadLogoGif();
    else
        LoadLogoImages();
    // A logo that does not load has switched itself off with its warning.
    if (isLogo) notice(true, " hiển thị logo");
}

void ModFunc::changeStatusLogoGif() {
    // The moving logo needs the logo itself to be on. This refusal and the next one leave the
    // switch and its record untouched.
    if (!isLogo) {
        GameScr::addInfo("Vui lòng bật logo trước khi bật logo động");
        return;
    }
    if (ModNotLogoGif) {
        GameScr::addInfo("Server Không có Logo GIF Bạn ơi");
        return;
    }
    // The list has to be refilled after the flip, since its size differs by mode: one picture for
    // the still logo, FrameGif entries for the moving one.
    isLogoGif = !isLogoGif;
    Rms::saveRMSInt("logoGif", isLogoGif ? 1 : 0);
    if (isLogoGif)
        LoadLogoGif();
    else
        LoadLogoImages();
    notice(isLogoGif, " logo động");
}

void ModFunc::LoadSavedSwitches() {
    // Only a saved 1 turns a switch on. A missing record reads -1, so on a fresh installation all
    // of these start off.
    for (const SavedFlag& f : kSavedFlags) *f.flag = Rms::loadRMSInt(f.record) == 1;
    isIntroOff = Rms::loadRMSInt("IntroOff") == 1;
}

void ModFunc::LoadGame() {
    // 1. The music clips, once per process.
    if (!loadedMusic) {
        InitMusic();
        loadedMusic = true;
    }
    // 2.
    if (Main::engine) Main::engine->setTimeScale(1.5);
    // 3.
    listItemAuto.clear();
    // 4. On unless saved as 0: a missing record reads -1.
    isHighFps = Rms::loadRMSInt("isHighFps") != 0;
    // 5. The grid bag is on by default.
    const int inventory = Rms::loadRMSInt("inventory");
    // Three cases: a missing record turns the grid on and saves that, a 1 is on, and a saved 0
    // stays off, so the user's choice outlives the default.
    if (inventory == -1) {
        isInventory = true;
        Rms::saveRMSInt("inventory", 1);
    } else {
        isInventory = inventory == 1;
    }
    // 6.
    isEffectInven = Rms::loadRMSInt("effectinven") == 1;
    // Compared with 1, so a missing record leaves these switches off, unlike the frame rate above,
    // where anything but 0 counts as on.
    GiamDungLuong = Rms::loadRMSInt("background") == 1;
    autoWakeUp = Rms::loadRMSInt("autoWakeUp") == 1;
    // 7. Both logos on once per installation.
    if (Rms::loadRMSInt("new logo") != 1) {
        // These defaults must be written before step 8 reads them. The "new logo" mark makes later
        // starts skip this block, so a logo the user has switched off stays off.
        Rms::saveRMSInt("logoGif", 1);
        Rms::saveRMSInt("logo", 1);
        Rms::saveRMSInt("new logo", 1);
    }
    // 8. The pictures themselves load with the splash screen's (LoadLogos), once the zoom is
    // known.
    if (!ModNotLogo) {
        // Only the flags are read here. While ModNotLogo is set they keep the values they had.
        isLogo = Rms::loadRMSInt("logo") == 1;
        isLogoGif = Rms::loadRMSInt("logoGif") == 1;
    }
    // 9.
    ChangeFPSTarget();
    // 10.
    if (autoWakeUp) GameScr::addInfo("Tự động hồi sinh [Bật]");
    // 11. The on-screen buttons' places.
    LoadButtonPositions();
    // The switches saved by the settings panel come back as they were left.
    LoadSavedSwitches();
    LoadAcc();
}

// Returns the settings, account lists, pictures and music to the state of a fresh process. The
// saved records are not written here, so a following LoadGame brings the user's choices back.
void ModFunc::ResetModSettingsState() {
    isAutoLogin = false;
    isEffectInven = false;
    isLogo = isLogoGif = ModNotLogo = ModNotLogoGif = false;
    GiamDungLuong = false;
    AnPlayer = AnQuai = AnNpc = AnItem = AnHieuUng = AnCayCoiDa = AnPhuKienLung = false;
    isEditButton = false;
    accounts.clear();
    cmdsChooseAcc.clear();
    cmdsDelAcc.clear();
    isOpenAccMAnager = false;
    backgroundColor = "0.6 0.8 0.9";
    logos.clear();
    logoPath = kLogoPath;
    ticks.fill(nullptr);
    imgMenuChat = imgBtnPrev = imgBtnNext = imgBtnClose = nullptr;
    // Stops the playback and empties the clip list, so PlayMusic returns false until the clips are
    // loaded again. Clearing loadedMusic below is what lets LoadGame do that.
    StopMusic();
    musicCount = 0;
    loadedMusic = false;
}

// Turns three shares from 0 to 1, separated by spaces, into one 0xRRGGBB number. "0.6 0.8 0.9"
// gives 153, 204 and 230, which is 0x99CCE6. Missing parts count as 0, so an empty text is black,
// and anything after the third part is ignored.
int ModFunc::GetColor(const std::string& text) {
    std::istringstream in(text);
    int out = 0;
    for (int k = 0; k < 3; ++k) {
        std::string part;
        in >> part;
        double v = 0;
        // std::stod throws on text that is no number and on values out of range. Either one costs
        // just this channel, which becomes 0.
        try {
            size_t used = 0;
            v = part.empty() ? 0 : std::stod(part, &used);
            // A part must be a number to its last character: "0.5x" counts as 0. Infinity and NaN
            // are numbers to std::stod and are refused here, since clamping would let a NaN
            // through to the rounding.
            if (used != part.size() || !std::isfinite(v)) v = 0;
        } catch (const std::exception&) {
            v = 0;
        }
        // Values outside the range are pulled to its ends, so 2 becomes 255 and -1 becomes 0. The
        // channel therefore fits the eight bits it gets in the shift below.
        const int c = static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
        out = (out << 8) | c;
    }
    return out;
}

}  // namespace KV_CLIENT_NS
