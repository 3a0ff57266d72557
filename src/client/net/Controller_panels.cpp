// Messages that feed screens and panels built elsewhere (pets, welfare, top-up, skeletons, login).
// Each handler is routed already and reads nothing yet; the feature that owns its objects fills it.
#include "net/Controller.h"
#include "world/Char.h"
#include "world/GameScr.h"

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

// -76: achievements, welfare and mail data
void Controller::welfareData(Message& /*msg*/) {}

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


// 69: account-deletion flag
void Controller::accountDeletionFlag(Message& /*msg*/) {}

// 90: another player's items
void Controller::otherPlayerItems(Message& /*msg*/) {}

// 92: message log
void Controller::messageLog(Message& /*msg*/) {}

// 96: task order list
void Controller::taskOrderList(Message& /*msg*/) {}

// 97: task order progress
void Controller::taskOrderProgress(Message& /*msg*/) {}

// 116: five texts, one long
void Controller::transferQr(Message& /*msg*/) {}

}  // namespace KV_CLIENT_NS
