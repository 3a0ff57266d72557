// The automation layer's quick menu, its sub-menus and the actions their lines perform.
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <optional>

#include "app/Command.h"
#include "app/GameCanvas.h"
#include "app/IActionListener.h"
#include "app/Main.h"
#include "app/Menu.h"
#include "automation/AutoXmap.h"
#include "automation/Mobs.h"
#include "automation/ModFunc.h"
#include "automation/XmapController.h"
#include "automation/XmapData.h"
#include "net/ItemTemplates.h"
#include "net/MobTemplate.h"
#include "net/Service.h"
#include "net/SkillTemplates.h"
#include "panel/ChatHooks.h"
#include "panel/ChatTextField.h"
#include "panel/Panel.h"
#include "platform/Host.h"
#include "services/ServiceCommands.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/GameScrHooks.h"
#include "world/Mob.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {
namespace {

// Forwards the layer's menu commands to ModFunc::perform of this copy.
class ModActionListener : public IActionListener {
  public:
    // The object is looked up at each call, so a command built before a reset still reaches the
    // current one.
    void perform(int idAction, std::any p) override { ModFunc::GI().perform(idAction, std::move(p)); }
};

// Builds a menu line bound to the shared listener: choosing it leads to perform with this action
// id and payload. Without a payload, p is an empty any, which the handlers must accept.
Command item(std::string caption, int action, std::any p = {}) {
    return Command(std::move(caption), &ModFunc::modActionListener(), action, std::move(p));
}

void showMenu(std::vector<Command> items) {
    // Without a menu object the lines are dropped and nothing opens.
    if (GameCanvas::menu) GameCanvas::menu->startAt(std::move(items), 4);
}

// Flips a switch and says so: the label, then its new state.
void toggle(bool& flag, const std::string& label) {
    // Flipped before the notice is built, so the text shows the new state.
    flag = !flag;
    GameScr::addInfo(label + ModFunc::StateText(flag));
}

// A whole text as a decimal integer (surrounding blanks allowed), or nothing.
std::optional<long long> parseInt(const std::string& text) {
    // Works on the range between the first and last non-blank: for " 42 " a is 1 and b is 2, so
    // "42" is parsed.
    const size_t a = text.find_first_not_of(" \t");
    if (a == std::string::npos) return std::nullopt;
    const size_t b = text.find_last_not_of(" \t");
    long long v = 0;
    const char* first = text.data() + a;
    // b is the index of the last character itself, while from_chars wants the end one past it.
    const char* last = text.data() + b + 1;
    const auto [end, ec] = std::from_chars(first, last, v);
    // Both tests are needed: ec catches text without leading digits and values too large for long
    // long, while end != last catches trailing characters, as in "12x", where parsing stops after
    // 12.
    if (ec != std::errc() || end != last) return std::nullopt;
    return v;
}

// Reads a payload as a number whichever way the sender packed it: bag slots and monster templates
// come as int, GoToBoss sends its map id as text. any_cast on a pointer gives null for another
// type instead of throwing, so an empty or foreign payload ends as nothing.
std::optional<long long> anyInt(const std::any& p) {
    if (const int* v = std::any_cast<int>(&p)) return *v;
    if (const int32_t* v = std::any_cast<int32_t>(&p)) return *v;
    if (const std::string* s = std::any_cast<std::string>(&p)) return parseInt(*s);
    return std::nullopt;
}

// The chat line as a number input with the layer's title and a hint in the empty field.
void openNumberInput(const std::string& title, const std::string& hint) {
    ChatTextField& line = ChatTextField::gI();
    // The title is more than a caption: the modInput hook compares the title it receives with the
    // same constants to decide which setting the typed text is for.
    line.strChat = title;
    line.tfChat.setIputType(TField::INPUT_TYPE_NUMERIC);
    line.tfChat.name = hint;
    line.startChat(&GameScr::gI(), "");
}

// Mass hunting of monsters (players = false) or of players, set by a bool or toggled; the other
// kind goes off when one goes on.
void setHunting(bool players, const std::any& p) {
    bool& flag = players ? Mobs::tsPlayer : Mobs::tanSat;
    bool& other = players ? Mobs::tanSat : Mobs::tsPlayer;
    const bool* set = std::any_cast<bool>(&p);
    // A bool payload sets the state outright; without one, as from the hunt menu's lines, the
    // state is flipped.
    flag = set ? *set : !flag;
    // Done only when switching on, so that turning one kind off never touches the other.
    if (flag) other = false;
    GameScr::addInfo((players ? "Tàn sát người " : "Tàn sát ") + ModFunc::StateText(flag));
}

void openPetMenu() {
    showMenu({item("Buff đậu cho đệ " + ModFunc::StateText(ModFunc::GI().isPeanPet), 17)});
}

void openBossMenu() {
    ModFunc& mf = ModFunc::GI();
    // The captions take their state at the moment the menu is built; a later flip shows once the
    // menu is opened again.
    std::vector<Command> items;
    items.push_back(item("Thông báo BOSS " + ModFunc::StateText(ModFunc::notifBoss), 46));
    items.push_back(item("Thông báo tiêu diệt BOSS " + ModFunc::StateText(ModFunc::notifKillBoss), 58));
    items.push_back(item(mf.lineToBoss ? "Kẻ đường tới BOSS [Bật]" : "Đường kẻ tới BOSS [Tắt]", 47));
    items.push_back(item("Focus BOSS " + ModFunc::StateText(mf.focusBoss), 52));
    showMenu(std::move(items));
}

void openHuntMenu() {
    std::vector<Command> items;
    // One line for each monster template of the map that can be hunted, in the map's order.
    std::vector<int> seen;
    for (const auto& mob : GameScr::vMob) {
        // Monsters flagged isMobMe are left out of the choices.
        if (!mob || mob->isMobMe) continue;
        const MobTemplate* t = mob->getTemplate();
        // Ten monsters of one template yield a single line: the first adds the template to seen
        // and the other nine are skipped here.
        if (!t || std::find(seen.begin(), seen.end(), mob->templateId) != seen.end()) continue;
        seen.push_back(mob->templateId);
        // The template id travels as payload, and action 49 adds it to the hunt list.
        items.push_back(item("Tàn sát " + t->name, 49, mob->templateId));
    }
    items.push_back(item("Tàn sát " + ModFunc::StateText(Mobs::tanSat), 44));
    items.push_back(item("Tàn sát\nngười " + ModFunc::StateText(Mobs::tsPlayer), 48));
    items.push_back(item("Tự đánh " + ModFunc::StateText(ModFunc::GI().autoAttack), 42));
    items.push_back(item("Né siêu quái " + ModFunc::StateText(Mobs::neSieuQuai), 43));
    items.push_back(item("Vượt địa hình " + ModFunc::StateText(Mobs::vuotDiaHinh), 76));
    items.push_back(item("Dịch chuyển\n" + ModFunc::StateText(Mobs::telePem), 80));
    items.push_back(item("Goback Tọa Độ " + ModFunc::StateText(Mobs::isGoBack), 38));
    items.push_back(item(fmt::format("HP ăn đậu\n{}%", Mobs::HpBuff), ModFunc::kActionHpBuff));
    items.push_back(item(fmt::format("KI ăn đậu\n{}%", Mobs::MpBuff), ModFunc::kActionMpBuff));
    items.push_back(item("Xoá danh sách tàn sát", 51));
    showMenu(std::move(items));
}

void openPickMenu() {
    std::vector<Command> items;
    items.push_back(item("Tự động nhặt " + ModFunc::StateText(Mobs::IsAutoPickItems), 90));
    items.push_back(item("Nhặt tất cả " + ModFunc::StateText(Mobs::IsPickItemsAll), 91));
    items.push_back(item("Nhặt xa\n" + ModFunc::StateText(Mobs::IsPickItemsDis), 92));
    items.push_back(item("Xem DS lọc đồ", 93));
    items.push_back(item("Tự động lọc đồ", 94));
    showMenu(std::move(items));
}

// Goback switched: on remembers the spot (and rides back at once when dead now).
void toggleGoBack() {
    Mobs::isGoBack = !Mobs::isGoBack;
    GameScr::addInfo("Goback tọa độ " + ModFunc::StateText(Mobs::isGoBack));
    // Switching off ends any return under way and leaves before the spot is touched.
    if (!Mobs::isGoBack) {
        Mobs::StopGoBack();
        return;
    }
    // Must come before the notices and GoBack below, since the notices print the map, zone and
    // coordinates that this call records.
    Mobs::RememberGoBackSpot();
    GameScr::addInfo(fmt::format("Map Goback: {} | Khu: {}", XmapController::GetMapName(Mobs::mapGoback),
                                 Mobs::zoneGoback));
    GameScr::addInfo(fmt::format("Tọa độ X: {} | Y: {}", Mobs::xGoback, Mobs::yGoback));
    if (XmapData::IsMyCharDie()) {
        // A dead character first asks to be returned to town, and the ride back is started after
        // that request.
        Service::gI().returnTownFromDead();
        Mobs::GoBack();
    }
}

// The bag item at this slot, with its template, or none.
const ItemTemplate* bagTemplate(const std::any& p) {
    // Turns a menu payload into the template of the item now in that slot. The tests run in order,
    // from no number through negative and past the end to an empty slot, so the bag is indexed
    // only with a valid slot. Callers check the result for null.
    const auto slot = anyInt(p);
    const auto& bag = Char::myCharz().arrItemBag;
    if (!slot || *slot < 0 || static_cast<size_t>(*slot) >= bag.size() || !bag[static_cast<size_t>(*slot)])
        return nullptr;
    return ItemTemplates::get(bag[static_cast<size_t>(*slot)]->templateId);
}

void addAutoItem(const std::any& p, bool discard) {
    const ItemTemplate* t = bagTemplate(p);
    if (!t) return;
    if (discard) {
        // Appended without a search for an equal entry; AddBagItemActions offers this action only
        // while the item is not in the list.
        ModFunc::listFilterItems.push_back({t->iconID, t->id, t->name});
        GameScr::addInfo("Đã thêm " + t->name + " vào DS lọc đồ");
    } else {
        ModFunc::GI().listItemAuto.push_back({t->iconID, t->id});
        GameScr::addInfo("Đã thêm " + t->name + " vào Auto Item");
    }
}

void removeAutoItem(const std::any& p, bool discard) {
    const ItemTemplate* t = bagTemplate(p);
    if (!t) return;
    if (discard) {
        auto& list = ModFunc::listFilterItems;
        // The defaulted == compares icon, id and name together, so an entry is found only if all
        // three equal the template's present values. The discard list needs the name, the auto-use
        // list below only icon and id.
        const auto it = std::find(list.begin(), list.end(), ItemAutoFilter{t->iconID, t->id, t->name});
        if (it == list.end()) return;
        list.erase(it);
        GameScr::addInfo("Đã xóa " + t->name + " khỏi DS lọc đồ");
    } else {
        auto& list = ModFunc::GI().listItemAuto;
        const auto it = std::find(list.begin(), list.end(), ItemAuto{t->iconID, t->id});
        if (it == list.end()) return;
        list.erase(it);
        GameScr::addInfo("Đã xóa " + t->name + " khỏi Auto Item");
    }
}

// "index-forPet": the potential to raise and whose.
void startPotentialInput(const std::any& p) {
    const std::string* text = std::any_cast<std::string>(&p);
    if (!text) return;
    // For "2-true" the index is 2 and the rest is "true", so damage is raised for the pet. Without
    // a dash, as in "2", npos makes substr take the whole text and pet stays empty, which means
    // the own character.
    const size_t dash = text->find('-');
    const auto index = parseInt(text->substr(0, dash));
    if (!index || *index < 0 || *index > 4) return;
    std::string pet = dash == std::string::npos ? "" : text->substr(dash + 1);
    std::transform(pet.begin(), pet.end(), pet.begin(), [](unsigned char c) { return std::tolower(c); });
    // The type and its owner are stored before the input opens, because the amount arrives later
    // through another hook as bare text. A rejected payload returns above and leaves the previous
    // choice in place.
    ModFunc::indexAutoPoint = static_cast<int>(*index);
    ModFunc::autoPointForPet = pet == "true";
    if (GameCanvas::panel) GameCanvas::panel->hide();
    openNumberInput(ChatTextField::kTitleIncrease, "VD: 220000");
}

// The bean thresholds typed in the chat line: a percentage 0 to 100.
void setBeanThreshold(bool mp, const std::string& text) {
    const auto v = parseInt(text);
    // Checked while still a long long, so a huge number is refused here and cannot be cut down
    // into range by the cast below. Both ends, 0 and 100, are accepted.
    if (!v || *v < 0 || *v > 100) {
        GameScr::addInfo("Chỉ nhập số từ 0 đến 100");
        return;
    }
    (mp ? Mobs::MpBuff : Mobs::HpBuff) = static_cast<int32_t>(*v);
    GameScr::addInfo(fmt::format("{} ăn đậu khi dưới {}%", mp ? "KI" : "HP", *v));
}

}  // namespace

// The commands keep this address, so the listener is a function-local static: made on first call
// and alive until the program ends, whatever happens to the ModFunc object.
IActionListener& ModFunc::modActionListener() {
    static ModActionListener l;
    return l;
}

std::string ModFunc::StateText(bool on) {
    return on ? "[Bật]" : "[Tắt]";
}

void ModFunc::OpenMenu() {
    // Each number is an action id handled in perform; a new line here needs its case there, or
    // choosing it does nothing.
    showMenu({item("Bản đồ", 883), item("Luyện tập", 45), item("Nhặt đồ", 89), item("Đệ tử", 16),
              item("BOSS", 32), item("Tốc độ\nGame", 54), item("Load ô\nskill", 57)});
}

void ModFunc::GoToBoss(int mapId) {
    // The map id is sent as text and turned back into a number by anyInt under action 1, where its
    // range is checked.
    showMenu({item(fmt::format("Đi tới\nMAP {}", mapId), 1, std::to_string(mapId)), item("Huỷ", 2)});
}

void ModFunc::ChangeGameSpeed(const std::string& text) {
    const auto n = parseInt(text);
    // Whole numbers only: "2.5" fails in parseInt because parsing stops at the dot, and it gets
    // the same notice as 0 or 11.
    if (!n || *n < 1 || *n > 10) {
        GameScr::addInfo("Chỉ nhập số từ 1 đến 10");
        return;
    }
    if (Main::engine) Main::engine->setTimeScale(static_cast<double>(*n));
    GameScr::addInfo(fmt::format("Tốc độ game: {}", *n));
}

void ModFunc::LoadSkillToScreen() {
    // Touch devices that are not a PC have their own bar; the same flag picks the matching record
    // to save at the end, so the two choices must stay together.
    const bool touchBar = GameCanvas::isTouch && !Main::isPC;
    auto& bar = touchBar ? GameScr::onScreenSkill : GameScr::keySkill;
    const auto& skills = Char::myCharz().vSkill;
    // Stops at the shorter of the two: surplus skills are not placed, and slots beyond the skill
    // count keep their content unless that skill was moved forward.
    for (size_t i = 0; i < skills.size() && i < bar.size(); ++i) {
        Skill* s = skills[i];
        // Clears the skill from wherever it stands before placing it, so it never fills two slots.
        // With skills A, B and a bar of B, A: A is removed from the second slot and overwrites B
        // in the first, then B goes into the second, giving A, B.
        for (Skill*& slot : bar)
            if (slot == s) slot = nullptr;
        bar[i] = s;
    }
    if (touchBar)
        GameScr::saveonScreenSkillToRMS();
    else
        GameScr::saveKeySkillToRMS();
}

void ModFunc::AddBagItemActions(std::vector<Command>& cmds, int slot) {
    const auto& bag = Char::myCharz().arrItemBag;
    // A slot outside the bag or an empty one adds no lines and leaves cmds as it was.
    if (slot < 0 || static_cast<size_t>(slot) >= bag.size() || !bag[static_cast<size_t>(slot)]) return;
    const ItemTemplate* t = ItemTemplates::get(bag[static_cast<size_t>(slot)]->templateId);
    if (!t) return;
    const auto& autoList = GI().listItemAuto;
    // Uses the same full comparison as removeAutoItem, so a remove line is offered only for an
    // entry that the removal can find.
    const bool inAuto =
        std::find(autoList.begin(), autoList.end(), ItemAuto{t->iconID, t->id}) != autoList.end();
    const bool inFilter = std::find(listFilterItems.begin(), listFilterItems.end(),
                                    ItemAutoFilter{t->iconID, t->id, t->name}) != listFilterItems.end();
    // The payload is the slot, not the item: bagTemplate reads the bag again when the line is
    // chosen, so the action applies to whatever lies in that slot by then.
    cmds.push_back(item(inAuto ? strRemoveAutoItem : strAddAutoItem, inAuto ? 501 : 500, slot));
    cmds.push_back(item(inFilter ? strRemoveFilterItem : strAddFilterItem, inFilter ? 503 : 502, slot));
}

// The single entry point for the layer's menu lines. Ids are the contract with the item() calls
// that build the menus, and the payload type differs by id, so each case unpacks p itself.
// Returning a void call keeps a case from falling through into the next.
void ModFunc::perform(int idAction, std::any p) {
    switch (idAction) {
        case 1: {
            const auto id = anyInt(p);
            // Compared as long long before the cast to int32_t, so an oversized number is refused,
            // not wrapped into a valid id. Map ids are indices into mapNames, hence the upper
            // bound.
            if (!id || *id < 0 || *id >= static_cast<long long>(XmapController::mapNames().size())) {
                GameScr::addInfo("Địa điểm không hợp lệ!");
                return;
            }
            XmapController::StartRunToMapId(static_cast<int32_t>(*id));
            GameScr::addInfo(fmt::format("Di chuyển đến boss ở MAP {}", *id));
            return;
        }
        case 2:
            GameScr::addInfo("Đã huỷ di chuyển đến Boss");
            return;
        case 16:
            return openPetMenu();
        case 17:
            return toggle(isPeanPet, "Buff đậu cho đệ ");
        case 32:
            return openBossMenu();
        case 38:
            return toggleGoBack();
        case 42:
            return toggle(autoAttack, "Tự đánh ");
        case 43:
            return toggle(Mobs::neSieuQuai, "Né siêu quái ");
        case 44:
            return setHunting(false, p);
        case 45:
            return openHuntMenu();
        case 46:
            return toggle(notifBoss, "Thông báo BOSS ");
        case 47:
            return toggle(lineToBoss, "Kẻ đường tới BOSS ");
        case 48:
            return setHunting(true, p);
        case 49: {
            const auto id = anyInt(p);
            // Choosing a monster only ever adds it: a template already listed is not added twice,
            // and action 51 is what empties the list.
            if (id && std::find(Mobs::TypeMobsTanSat.begin(), Mobs::TypeMobsTanSat.end(), *id) ==
                          Mobs::TypeMobsTanSat.end())
                Mobs::TypeMobsTanSat.push_back(static_cast<int32_t>(*id));
            // The menu opens again so that several monsters can be picked one after another.
            return openHuntMenu();
        }
        case 51:
            Mobs::TypeMobsTanSat.clear();
            GameScr::addInfo("Đã xoá danh sách quái tàn sát!");
            return;
        case 52:
            return toggle(focusBoss, "Focus BOSS ");
        case 54:
            return openNumberInput(ChatTextField::kTitleGameSpeed, "1 đến 10");
        case 55:
            return toggle(isAutoChat, "Tự động chat ");
        case 56:
            return toggle(isAutoChatTG, "Tự động chat thế giới ");
        case 57:
            LoadSkillToScreen();
            GameScr::addInfo("Đã load ô skill");
            return;
        case 58:
            return toggle(notifKillBoss, "Thông báo tiêu diệt BOSS ");
        case kActionHpBuff:
            return openNumberInput(ChatTextField::kTitleHpBuff, "0 đến 100");
        case kActionMpBuff:
            return openNumberInput(ChatTextField::kTitleMpBuff, "0 đến 100");
        case 76:
            return toggle(Mobs::vuotDiaHinh, "Vượt địa hình ");
        case 80:
            return toggle(Mobs::telePem, "Dịch chuyển đến quái\n");
        case 89:
            return openPickMenu();
        case 90:
            return toggle(Mobs::IsAutoPickItems, "Tự động nhặt ");
        case 91:
            return toggle(Mobs::IsPickItemsAll, "Nhặt tất cả ");
        case 92:
            return toggle(Mobs::IsPickItemsDis, "Nhặt xa ");
        case 93:
            isShowFilterList = !isShowFilterList;
            GameScr::addInfo("Đã mở danh sách lọc đồ");
            return;
        case 94:
            return toggle(isAutoFilterItem, "Tự động lọc đồ ");
        case 100:
            return startPotentialInput(p);
        // The four list actions come in pairs: 500 and 501 add to and remove from the auto-use
        // list, 502 and 503 do the same for the discard list, which is what the bool passed on
        // says.
        case 500:
        case 502:
            return addAutoItem(p, idAction == 502);
        case 501:
        case 503:
            return removeAutoItem(p, idAction == 503);
        case 883:
            return XmapController::ShowXmapMenu();
        case 740103:
        case 740104:
        case 740105:
            ServiceCommands::performModAction(idAction);
            return;
        default:
            return;  // any other id does nothing here
    }
}

// Called from installHooks. Assigning again replaces the earlier lambdas, so a repeated call does
// not stack handlers.
void ModFunc::installActionHooks() {
    ChatHooks::modChat = [](const std::string& text) { return GI().Chat(text); };
    ChatHooks::changeGameSpeed = [](const std::string& text) { GI().ChangeGameSpeed(text); };
    // The typed text comes back with the title its input was opened with; any title other than the
    // two bean thresholds is ignored here.
    ChatHooks::modInput = [](const std::string& title, const std::string& text) {
        if (title == ChatTextField::kTitleHpBuff) setBeanThreshold(false, text);
        if (title == ChatTextField::kTitleMpBuff) setBeanThreshold(true, text);
    };
    GameScrHooks::updateModKey = [](int key) { GI().UpdateKey(key); };
    GameScrHooks::openModMenu = [] { GI().OpenMenu(); };
    Panel::addModItemActions = [](std::vector<Command>& cmds, int slot) { AddBagItemActions(cmds, slot); };
}

}  // namespace KV_CLIENT_NS
