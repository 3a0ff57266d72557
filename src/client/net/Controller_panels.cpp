// Messages that feed screens and panels built elsewhere (pets, welfare, top-up, skeletons, login).
// Each handler is routed already and reads nothing yet; the feature that owns its objects fills it.
#include "net/Controller.h"
#include "app/LoginScr.h"
#include "world/Char.h"
#include "world/GameScr.h"

#include "services/NapThe.h"
#include "services/PhucLoiPanel.h"

namespace KV_CLIENT_NS {

// -109: pet base stats (the pet panel)
void Controller::petBaseStats(Message& /*msg*/) {}

// -107: pet info (the pet panel)
void Controller::petInfo(Message& /*msg*/) {}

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

// 7: sale request
void Controller::saleRequest(Message& /*msg*/) {}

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

// 92: message log
void Controller::messageLog(Message& /*msg*/) {}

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
