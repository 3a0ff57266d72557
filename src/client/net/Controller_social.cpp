// Social and ranking lists: friends, enemies, rankings, trade and clan. Filled with the panel.
// Each handler is routed already and reads nothing yet; the feature that owns its objects fills it.
#include "net/Controller.h"

namespace KV_CLIENT_NS {

// -99: action byte, n ubyte, n x enemy entry
void Controller::enemyList(Message& /*msg*/) {}

// -96: type byte, title text, n byte, n x ranking entry
void Controller::topList(Message& /*msg*/) {}

// -86: action byte, then by action
void Controller::trade(Message& /*msg*/) {}

// -80: action byte, then by action
void Controller::friendList(Message& /*msg*/) {}

// -63: clan image
void Controller::clanImage(Message& /*msg*/) {}

// -62: clan image list
void Controller::clanImageList(Message& /*msg*/) {}

// -61: character id int, clan id int
void Controller::clanIdUpdate(Message& /*msg*/) {}

// -57: invitation text, clan id int, code int
void Controller::clanInvitation(Message& /*msg*/) {}

// -53: clan id int; when not -1: the clan block
void Controller::ownClanInfo(Message& /*msg*/) {}

// -52: action byte, then by action
void Controller::clanMemberUpdate(Message& /*msg*/) {}

// -51: board message
void Controller::clanMessages(Message& /*msg*/) {}

// -50: n byte, n x member block B
void Controller::clanMemberList(Message& /*msg*/) {}

// -47: n byte, n x clan entry
void Controller::clanSearchList(Message& /*msg*/) {}

// -46: action byte, then by action
void Controller::clanEditResult(Message& /*msg*/) {}

}  // namespace KV_CLIENT_NS
