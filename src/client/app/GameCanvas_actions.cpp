// The canvas's answers to the server's menus and dialogs: each action id sends the player's
// choice back.
#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/GameCanvas.h"
#include "app/InfoDlg.h"
#include "app/InputDlg.h"
#include "app/mSystem.h"
#include "gfx/SmallImage.h"
#include "gfx/mResources.h"
#include "net/Service.h"
#include "platform/Device.h"
#include "world/Char.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

// The type must match exactly, as any_cast does not convert: a payload holding a char pointer is
// not a std::string and gives the fallback.
template <class T>
T value(const std::any& p, T fallback) {
    if (const T* v = std::any_cast<T>(&p)) return *v;
    return fallback;
}

// Commands may carry their number in any of three widths, and any_cast matches only the exact
// type, so each is tried in turn. Anything else gives 0, which the caller cannot tell from a real
// 0.
int intValue(const std::any& p) {
    if (const auto* v = std::any_cast<int>(&p)) return *v;
    if (const auto* v = std::any_cast<int16_t>(&p)) return *v;
    if (const auto* v = std::any_cast<int8_t>(&p)) return *v;
    return 0;
}

// Gives an empty text when no input dialog has been made yet.
std::string inputText() {
    return GameCanvas::inputDlg ? GameCanvas::inputDlg->tfInput.getText() : std::string{};
}

// Strips spaces and tabs only. For " ab " the first kept index is 1 and the last is 2, so 2 - 1 +
// 1 = 2 characters remain.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// A protection code typed by the player: digits only, within an int.
bool parseCode(const std::string& text, int& out) {
    const std::string t = trim(text);
    // Nine digits make at most 999999999, which is below the int limit of 2147483647, so the
    // conversion below cannot overflow or throw. out is left alone on failure.
    if (t.empty() || t.size() > 9) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    out = std::stoi(t);
    return true;
}

// The NPC the own character talks to: the menu's answers go to it.
int focusedNpcTemplate() {
    const Npc* npc = Char::myCharz().npcFocus;
    return npc ? npc->templateId : -1;
}

// Looks for the canvas at the time of the press, not when the command was made. With a canvas the
// full set of ids works; without one only those of performDialogAction() do, under the same
// exception logging.
struct CanvasActions : IActionListener {
    void perform(int idAction, std::any p) override {
        if (GameCanvas::gI()) {
            GameCanvas::gI()->perform(idAction, std::move(p));
            return;
        }
        try {
            GameCanvas::performDialogAction(idAction, p);
        } catch (const std::exception& e) {
            mSystem::println(fmt::format("Loi tai {} Gamescavas {}", idAction, e.what()));
        }
    }
};

}  // namespace

IActionListener* GameCanvas::actions() {
    // One static object without state serves all commands, so the pointer they keep stays valid
    // and nobody has to free it.
    static CanvasActions listener;
    return &listener;
}

// True means the id is known, not that something was sent: several cases drop a bad or missing
// payload and still return true.
bool GameCanvas::performDialogAction(int idAction, std::any& p) {
    Service& s = Service::gI();
    switch (idAction) {
        case 999:
            return true;  // no advertising banner in this client
        case 1000:
            // A link from the server opens only as a web address.
            if (const auto* url = std::any_cast<std::string>(&p);
                url && (url->starts_with("https://") || url->starts_with("http://")))
                platform::device::openUrl(*url);
            endDlg();
            return true;
        case 1001:
            endDlg();
            return true;
        case 8886:
            endDlg();
            s.addFriend(value<std::string>(p, ""));
            return true;
        case 8887:
            endDlg();
            s.addPartyAccept(intValue(p));
            return true;
        case 8888:
            s.addPartyCancel(intValue(p));
            return true;
        case 8889:
            endDlg();
            s.acceptPleaseParty(value<std::string>(p, ""));
            return true;
        case 9000:
            endDlg();
            SmallImage::loadBigImage();
            // The game screen is loaded before the switch makes it the current one.
            GameScr::gI().loadGameScr();
            GameScr::gI().switchToMe();
            return true;
        case 88810:
            endDlg();
            s.acceptInviteTrade(intValue(p));
            return true;
        case 88811:
            endDlg();
            s.cancelInviteTrade();
            return true;
        case 88817:
            // The single line of a server menu list: its index under the menu of no NPC.
            s.menu(0, intValue(p), 0);
            return true;
        case 88821:
        case 88822: {
            const int npc = focusedNpcTemplate();
            // Without a focused NPC the template is -1 and the choice is dropped.
            if (npc >= 0) s.menu(npc, intValue(p), 0);
            return true;
        }
        case 88818: {
            const std::string text = inputText();
            endDlg();
            // The payload is the id of the server's text box, narrowed to the 16 bits the call
            // takes.
            s.textBoxId(static_cast<int16_t>(intValue(p)), text);
            return true;
        }
        case 88819:
            s.menuId(static_cast<int16_t>(intValue(p)));
            return true;
        case 88829: {
            const std::string name = trim(inputText());
            // A name of blanks only sends nothing and leaves the dialog open, so the player can
            // type again.
            if (name.empty()) return true;
            s.changeName(Char::myCharz().charID, name);
            // The wait box becomes the current dialog in place of the input box, so no endDlg() is
            // needed.
            startWaitDlg(mResources::PLEASEWAIT);
            return true;
        }
        case 88836:
            // The dialog is made on first use and then kept. Its OK comes back here as 888361,
            // which reads the typed code.
            if (!inputDlg) inputDlg = std::make_unique<InputDlg>();
            inputDlg->show(mResources::REGISTOPROTECT,
                           std::make_unique<Command>(mResources::OK, actions(), 888361, std::any{}),
                           TField::INPUT_TYPE_NUMERIC);
            return true;
        case 88837: {
            int code = 0;
            // The dialog closes whether or not the code is valid; a bad one is simply not sent.
            const bool ok = parseCode(inputText(), code);
            endDlg();
            if (ok) s.openLockAccProtect(code);
            return true;
        }
        case 101023:
            endDlg();
            // A payload of another type sends an empty list.
            s.crystalCollectLock(value<std::vector<int8_t>>(p, {}));
            return true;
        case 101024:
            endDlg();
            return true;
        case 888361:
        case 888391: {
            int code = 0;
            const bool ok = parseCode(inputText(), code);
            endDlg();
            if (!ok) return true;
            // Setting and clearing the protection share the reading and checking of the code and
            // differ only in this call.
            if (idAction == 888361)
                s.activeAccProtect(code);
            else
                s.clearAccProtect(code);
            return true;
        }
        case 888392: {
            const auto args = value<std::vector<int>>(p, {});
            // The three numbers go out in their stored order; a list of any other length is
            // ignored, which also keeps the indexing in range.
            if (args.size() == 3) s.menu(args[0], args[1], args[2]);
            return true;
        }
        case 888394:
        case 888395:
        case 888396:
            endDlg();
            return true;
        case 888397:
            // The yes of the server's question carries its answer text back (the accept request).
            endDlg();
            // A missing, empty or non-text answer closes the dialog without sending anything.
            if (const auto* answer = std::any_cast<std::string>(&p); answer && !answer->empty())
                s.acceptPleaseParty(*answer);
            return true;
        default:
            // Nothing has been done at this point, so a caller may still handle the id itself.
            return false;
    }
}

}  // namespace KV_CLIENT_NS
