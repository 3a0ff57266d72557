// The automation layer's typed chat commands and its one-key shortcuts in the map.
#include <fmt/format.h>

#include <charconv>

#include "app/GameCanvas.h"
#include "app/InfoDlg.h"
#include "automation/ManualXmap.h"
#include "automation/Mobs.h"
#include "automation/ModFunc.h"
#include "net/Service.h"
#include "world/Char.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

// Callers flip their flag before asking, so the word shown names the new state.
const char* onOff(bool on) {
    return on ? "Bật" : "Tắt";
}

// The text with every occurrence of word removed.
std::string removeAll(std::string text, const std::string& word) {
    // Each search resumes at the place just cut, so text already passed is not scanned again. The
    // word must not be empty: find would then keep matching and the loop would not end.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at))
        text.erase(at, word.size());
    return text;
}

bool startsWith(const std::string& text, const std::string& head) {
    // A text shorter than head compares unequal, so no length check is needed first.
    return text.compare(0, head.size(), head) == 0;
}

// "k N": the zone goes out as one byte, so only 0 to 255 can be asked for.
void changeZone(const std::string& rest) {
    const size_t a = rest.find_first_not_of(" \t");
    const size_t b = rest.find_last_not_of(" \t");
    // Nothing but blanks after the command: no number to read, so it ends without a message.
    if (a == std::string::npos) return;
    long long n = 0;
    // One past the last non-blank character. For " 12 " a is 1 and b is 2, so exactly "12" is
    // parsed.
    const char* last = rest.data() + b + 1;
    const auto [end, ec] = std::from_chars(rest.data() + a, last, n);
    if (ec != std::errc() || end != last) return;  // letters: nothing is sent
    // A minus sign parses, so "k -1" gets this message just as "k 256" does. A number too large
    // for long long has already returned above, silently.
    if (n < 0 || n > 255) {
        GameScr::addInfo("Khu chỉ từ 0 đến 255");
        return;
    }
    Service::gI().requestChangeZone(static_cast<int>(n), -1);
}

void toggleUpdateZones() {
    ModFunc& mf = ModFunc::GI();
    // Only the flag changes here; Update sends the list requests, at most one a second and one in
    // flight.
    mf.isUpdateZones = !mf.isUpdateZones;
    GameScr::addInfo(std::string("Tự động cập nhật khu: ") + onOff(mf.isUpdateZones));
}

}  // namespace

// True means the text matched a command, even when its argument was rejected and nothing was sent.
bool ModFunc::Chat(const std::string& text) {
    if (text == "loadskill") {
        perform(57, {});
    } else if (text == "ak") {
        perform(42, {});
    } else if (text == "ts") {
        perform(44, {});
    } else if (text == "tsnguoi") {
        perform(48, {});
    } else if (text == "vqmm") {
        // Update reads this flag: while it is on, quayThuongDe is tried once a second, and turning
        // it off also ends a running collect wait at the next wheel step.
        isAutoVQMM = !isAutoVQMM;
        isPaintThuongDe = false;
        GameScr::addInfo(std::string("Auto VQMM: ") + onOff(isAutoVQMM));
    } else if (text == "ukhu") {
        toggleUpdateZones();
    } else if (startsWith(text, "k ")) {
        changeZone(removeAll(text, "k "));
    } else if (startsWith(text, "s ")) {
        ChangeGameSpeed(removeAll(text, "s "));
    } else if (startsWith(text, "atc ")) {
        // This stores the text only; AutoChat sends it while isAutoChat is on. "atctg " cannot
        // land here, since its fourth character is not a blank.
        textAutoChat = removeAll(text, "atc ");
    } else if (startsWith(text, "atctg ")) {
        textAutoChatTG = removeAll(text, "atctg ");
    } else if (text == "gtv") {
        isVietnamese = !isVietnamese;
        GameScr::addInfo(std::string("Gõ Tiếng Việt: ") + onOff(isVietnamese));
    } else {
        return false;
    }
    return true;
}

// The letters match in lower case only.
void ModFunc::UpdateKey(int key) {
    Char& me = Char::myCharz();
    switch (key) {
        case 'a':
            return MoveTo(me.cx - 100, me.cy);
        case 'd':
            return MoveTo(me.cx + 100, me.cy);
        case 'w':
            return MoveTo(me.cx, me.cy - 100);
        case 's':
            return MoveTo(me.cx, me.cy + 100);
        case 'c':
            return UseItem(194);  // the capsule
        case 'e':
            if (!me.charFocus) return;
            Service::gI().addFriend(me.charFocus->cName);  // answered with the friend list
            InfoDlg::showWait();  // hidden by the answer, or after its bound
            return;
        case 'f':
            return UseVexa();
        case 'g':
            if (!me.charFocus) return;
            Service::gI().giaodich(0, me.charFocus->charID, -1, -1);
            GameScr::addInfo("Đã gửi lời mời giao dịch đến " + me.charFocus->cName);
            return;
        case 'h':
            return toggleUpdateZones();
        case 'j':
            return ManualXmap::GI().LoadMapLeft();
        case 'k':
            return ManualXmap::GI().LoadMapCenter();
        case 'l':
            return ManualXmap::GI().LoadMapRight();
        case 'm':
            // Set before the request: if an automatic refresh is in flight, ZoneListOpensPanel
            // sees the flag and lets the answer open the panel instead of treating it as a
            // background update.
            userOpenZones = true;
            Service::gI().openUIZone();
            return;
        case 'n':
            Mobs::IsAutoPickItems = !Mobs::IsAutoPickItems;
            GameScr::addInfo(std::string("Tự động nhặt: ") + onOff(Mobs::IsAutoPickItems));
            return;
        case 't':
            return UseItem(521);
        case 'u':
            // The same action as the typed "ak".
            return perform(42, {});
        case 'x':
            return OpenMenu();
        default:
            return;  // other keys are not shortcuts
    }
}

}  // namespace KV_CLIENT_NS
