// Messages that feed screens and panels built elsewhere (pets, welfare, top-up, skeletons, login).
// Each handler is routed already and reads nothing yet; the feature that owns its objects fills it.
#include "app/GameCanvas.h"
#include "gfx/mResources.h"
#include "net/Controller.h"
#include "app/LoginScr.h"
#include "panel/Panel.h"
#include "world/Char.h"
#include "world/ChatPopup.h"
#include "world/GameScr.h"

#include "services/NapThe.h"
#include "services/PhucLoiPanel.h"

namespace KV_CLIENT_NS {

namespace {
// The pet panel shows what the pet's messages just said.
void refreshPetPanel() {
    Panel* panel = GameCanvas::panel.get();
    if (!panel || !panel->isShow || panel->type != Panel::TYPE_PET_MAIN) return;
    const int keep = panel->selected;
    panel->setTab();
    panel->selected = keep < panel->currentListLength ? keep : -1;
}

// Everything -107 carries, from a character read whole into the pet.
void applyPet(Char& pet, Char& read) {
    pet.charID = read.charID;
    pet.head = read.head;
    pet.body = read.body;
    pet.leg = read.leg;
    pet.arrItemBody = std::move(read.arrItemBody);
    pet.cHP = read.cHP;
    pet.cHPFull = read.cHPFull;
    pet.cMP = read.cMP;
    pet.cMPFull = read.cMPFull;
    pet.cDamFull = read.cDamFull;
    pet.cName = read.cName;
    pet.currStrLevel = read.currStrLevel;
    pet.cPower = read.cPower;
    pet.cTiemNang = read.cTiemNang;
    pet.petStatus = read.petStatus;
    pet.cStamina = read.cStamina;
    pet.cMaxStamina = read.cMaxStamina;
    pet.cCriticalFull = read.cCriticalFull;
    pet.cDefull = read.cDefull;
    pet.petSkills = std::move(read.petSkills);
}
}  // namespace

// -109: base hp, base KI, base damage long, base armour short, base critical byte, growth per
// 1000 potential points of hp, KI and damage (byte each). The local server writes the same
// layout (LiveWorld_pet.cpp).
void Controller::petBaseStats(Message& msg) {
    myReader& r = msg.reader();
    Char& pet = Char::myPetz();
    pet.cHPGoc = r.readLong();
    pet.cMPGoc = r.readLong();
    pet.cDamGoc = r.readLong();
    pet.cDefGoc = r.readShort();
    pet.cCriticalGoc = r.readByte();
    pet.hpFrom1000TiemNang = r.readByte();
    pet.mpFrom1000TiemNang = r.readByte();
    pet.damFrom1000TiemNang = r.readByte();
    refreshPetPanel();
}

// -107: has pet byte (0: none, nothing follows); then character id int, head, body, leg short,
// body items (count byte, then items), hp, full hp, KI, full KI, damage long, name text, level
// caption text, power long, potential long, status byte, stamina short, full stamina short,
// critical byte, armour short, skills (count byte, then per slot a skill id short, or -1 and the
// text telling how that slot opens). The local server writes the same layout (LiveWorld_pet.cpp).
void Controller::petInfo(Message& msg) {
    myReader& r = msg.reader();
    Char& me = Char::myCharz();
    if (r.readByte() == 0) {
        me.havePet = false;
        Char none;
        Char& pet = Char::myPetz();
        applyPet(pet, none);
        pet.cHPGoc = pet.cMPGoc = pet.cDamGoc = 0;
        pet.cDefGoc = 0;
        pet.cCriticalGoc = 0;
        refreshPetPanel();
        return;
    }
    // Read whole before anything changes: a message cut short leaves the pet as it was.
    Char read;
    read.isPet = true;
    read.charID = r.readInt();
    read.head = r.readShort();
    read.body = r.readShort();
    read.leg = r.readShort();
    const int items = r.readUnsignedByte();
    for (int i = 0; i < items; ++i) read.arrItemBody.push_back(readItem(msg));
    read.cHP = r.readLong();
    read.cHPFull = r.readLong();
    read.cMP = r.readLong();
    read.cMPFull = r.readLong();
    read.cDamFull = r.readLong();
    read.cName = r.readUTF();
    read.currStrLevel = r.readUTF();
    read.cPower = r.readLong();
    read.cTiemNang = r.readLong();
    read.petStatus = r.readByte();
    read.cStamina = r.readShort();
    read.cMaxStamina = r.readShort();
    read.cCriticalFull = r.readByte();
    read.cDefull = r.readShort();
    const int skills = r.readUnsignedByte();
    for (int i = 0; i < skills; ++i) {
        Char::PetSkillSlot slot;
        slot.skillId = r.readShort();
        if (slot.skillId == -1) slot.lockText = r.readUTF();
        read.petSkills.push_back(std::move(slot));
    }
    applyPet(Char::myPetz(), read);
    Char& pet = Char::myPetz();
    pet.meDead = pet.cHP <= 0;
    me.havePet = true;
    // The pet as it stands in the map is a character of the map, known by the same id.
    if (Char* inMap = GameScr::findCharInMap(pet.charID)) inMap->isPet = true;
    refreshPetPanel();
}

// -90: charID int, skeleton name text (empty: the character takes its skeleton off)
void Controller::charSkeleton(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readInt();
    const std::string name = r.readUTF();
    Char* c = GameScr::findChar(id);
    if (!c) return;
    if (name.empty())
        c->DestroyCharSpine();
    else
        c->InitCharSpine(name);
}

// -76: sub-type ubyte, then by sub-type: 4 panel id ubyte, JSON payload; 5 panel id ubyte, tab type
// ubyte, JSON card; 7 JSON mail box. Achievements (0, 1) have no window in this client.
void Controller::welfareData(Message& msg) {
    myReader& r = msg.reader();
    switch (r.readUnsignedByte()) {
        case 4: {
            const int panelId = r.readUnsignedByte();
            PhucLoiPanel::OnPayload(panelId, parseLevelGiftPayload(r.readUTF()));
            break;
        }
        case 5: {
            const int panelId = r.readUnsignedByte();
            const int tabType = r.readUnsignedByte();
            PhucLoiPanel::OnCardUpdate(panelId, tabType, parseLevelGiftCard(r.readUTF()));
            break;
        }
        case 7:
            if (auto mail = parseEmailPanelPayload(r.readUTF()); mail && mail->mails) Deza1EmailUI::OnPayload(*mail);
            break;
        default:
            break;
    }
}

// -59: player duel
void Controller::playerDuel(Message& /*msg*/) {}

// -43: item request
void Controller::itemRequest(Message& /*msg*/) {}

// 7: action byte (0: the shop asks), bag type byte, slot short, price int, question text
void Controller::saleRequest(Message& msg) {
    myReader& r = msg.reader();
    if (r.readByte() != 0) return;
    const int type = r.readByte();
    const int slot = r.readShort();
    r.readInt();
    const std::string question = r.readUTF();
    Panel* panel = GameCanvas::panel.get();
    if (!panel) return;
    // Yes sells: the panel sends the same bag type and slot back.
    GameCanvas::startYesNoDlg(
        question, Command(mResources::YES, panel, Panel::A_SALE_CONFIRM, std::any(std::pair{type, slot})),
        Command(mResources::NO, GameCanvas::actions(), 888396, std::any{}));
}

// 24: option list
void Controller::optionList(Message& /*msg*/) {}

// 46: reset points
void Controller::resetPoint(Message& /*msg*/) {}

// 47: reset buttons
void Controller::resetButtons(Message& /*msg*/) {}

// 50: game info list
void Controller::gameInfoList(Message& /*msg*/) {}


// 69: flag byte (1: the server deletes this account when asked with request 69, 0: it does not)
void Controller::accountDeletionFlag(Message& msg) {
    LoginScr::canDeleteAccount = msg.reader().readByte() != 0;
}

// 90: another player's items
void Controller::otherPlayerItems(Message& /*msg*/) {}

// 92: kind byte (0 world chat, 1 private chat, 2 announcement, 3 server pop-up), speaker id int
// (-1: the server), speaker name text, text
void Controller::messageLog(Message& msg) {
    myReader& r = msg.reader();
    const int kind = r.readByte();
    const int speakerId = r.readInt();
    const std::string name = r.readUTF();
    const std::string text = r.readUTF();
    if (text.empty()) return;
    static constexpr size_t kQueuedAnnouncements = 20;  // a flood waits no longer than this
    static constexpr const char* kPrefix[] = {"[Thế giới] ", "[Riêng] ", "[Thông báo] ", "[Thông báo] "};
    if (kind < 0 || kind > 3) return;
    const std::string line = kPrefix[kind] + (name.empty() ? text : name + ": " + text);
    // Every line is kept in the chat log of the panel.
    Panel::addChatLog({kind, speakerId, name, line});
    switch (kind) {
        case 0:
            GameScr::info1.addInfo(line);
            break;
        case 1:
            GameScr::info2.addInfo(line);
            break;
        case 2:
            // The announcements run along the ticker unless the player hides server notices.
            if (GameScr::isPaintChatVip && GameCanvas::messageServer.size() < kQueuedAnnouncements)
                GameCanvas::messageServer.push_back(text);
            break;
        default:
            ChatPopup::addServerChatPopUp(text);
            break;
    }
}

// 96: task order list
void Controller::taskOrderList(Message& /*msg*/) {}

// 97: task order progress
void Controller::taskOrderProgress(Message& /*msg*/) {}

// 116: holder name text, image address text, transfer note text, amount long, account number
// text, bank code text
void Controller::transferQr(Message& msg) {
    myReader& r = msg.reader();
    const std::string holder = r.readUTF();
    const std::string url = r.readUTF();
    const std::string note = r.readUTF();
    const int64_t money = r.readLong();
    const std::string account = r.readUTF();
    const std::string bank = r.readUTF();
    NapThe::showFromServer(holder, url, note, money, account, bank);
}

}  // namespace KV_CLIENT_NS
