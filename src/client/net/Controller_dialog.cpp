// Dialogs, menus and small state values sent by the server.
// Each handler is routed already and reads nothing yet; the feature that owns its objects fills it.
#include "net/Controller.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {

// -98: kind byte; kind 0: question text, answer text
void Controller::yesNoQuestion(Message& /*msg*/) {}

// -97: int
void Controller::activityPoints(Message& /*msg*/) {}

// -94: to the end: skill id short, remaining ms int
void Controller::skillCooldowns(Message& /*msg*/) {}


// -92: client type byte
void Controller::clientTypeReset(Message& /*msg*/) {}

// -88: (none)
void Controller::closeDialog(Message& /*msg*/) {}

// -79: player id int, power long, level caption text
void Controller::selectedPlayerInfo(Message& /*msg*/) {}


// -70: avatar short, text, kind byte; kind 1: two caption texts
void Controller::npcBigMessage(Message& msg) {
    myReader& r = msg.reader();
    NpcBigMessage::Content c;
    c.avatar = r.readShort();
    c.text = r.readUTF();
    c.kind = r.readByte();
    if (c.kind == 1) {
        c.caption1 = r.readUTF();
        c.caption2 = r.readUTF();
    }
    // Shown at once, or held while mass hunting runs (the game screen decides).
    GameScr::gI().showNpcBigMessage(std::move(c));
}

// -69: short
void Controller::maxStamina(Message& /*msg*/) {}

// -68: short
void Controller::stamina(Message& /*msg*/) {}

// -41: n byte, n x text
void Controller::levelCaption(Message& /*msg*/) {}

// 27: text, n byte, n x [caption text, value short]
void Controller::serverMenu(Message& /*msg*/) {}

// 33: caption texts up to the end ("Loi OPEN_UI_MENU ")
void Controller::npcMenuCaptions(Message& /*msg*/) {}

// 39: (none)
void Controller::tradeWaitBox(Message& /*msg*/) {}

// 57: caption text
void Controller::serverMenuList(Message& /*msg*/) {}

// 65: id byte, text, seconds short
void Controller::timedMessage(Message& /*msg*/) {}

// 88: title text, value short
void Controller::inputDialog(Message& /*msg*/) {}

// 95: amount int
void Controller::goldGain(Message& /*msg*/) {}

}  // namespace KV_CLIENT_NS
