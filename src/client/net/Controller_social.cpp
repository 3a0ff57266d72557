// Social and ranking lists: friends, enemies, rankings, trade and clan, shown in the panel.
// The trade and clan handlers are routed already and read nothing yet; their tabs fill them.
#include <fmt/format.h>

#include "app/GameCanvas.h"
#include "app/InfoDlg.h"
#include "gfx/mResources.h"
#include "net/Controller.h"
#include "panel/Panel.h"

namespace KV_CLIENT_NS {
namespace {

// Opens the panel on a list kind, or refreshes it when it shows that kind already.
void showList(int kind) {
    Panel* p = GameCanvas::panel.get();
    if (!p) return;
    if (p->isShow && p->type == kind) {
        p->setTab();
        return;
    }
    p->openKind(kind);
    p->show();
}

}  // namespace

// -99: action byte (0 only), n ubyte, n x [charID int, head short, headICON short, body short,
//      leg short, bag short, name text, info text, online bool]
void Controller::enemyList(Message& msg) {
    InfoDlg::hide();
    myReader& r = msg.reader();
    if (r.readByte() != 0) return;
    std::vector<Panel::InfoItem> list;
    for (int i = 0, n = r.readUnsignedByte(); i < n; ++i) {
        Panel::InfoItem e;
        e.charID = r.readInt();
        for (int k = 0; k < 5; ++k) r.readShort();  // head, head icon, body, leg, bag
        e.name = r.readUTF();
        e.text = r.readUTF();
        e.isOnline = r.readBool();
        list.push_back(std::move(e));
    }
    Panel::vEnemy = std::move(list);
    showList(Panel::TYPE_ENEMY);
}

// -96: type byte, title text, n byte, n x [rank int, pId int, headID short, headICON short,
//      body short, leg short, name text, info text, info2 text]
void Controller::topList(Message& msg) {
    myReader& r = msg.reader();
    r.readByte();
    std::string title = r.readUTF();
    std::vector<std::string> rows;
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        const int rank = r.readInt();
        r.readInt();
        for (int k = 0; k < 4; ++k) r.readShort();  // head, head icon, body, leg
        std::string name = r.readUTF(), info = r.readUTF(), info2 = r.readUTF();
        rows.push_back(fmt::format("{}. {}  {}{}", rank, name, info, info2.empty() ? "" : "  " + info2));
    }
    Panel::topName = std::move(title);
    Panel::plainRows[Panel::TYPE_TOP] = {std::move(rows)};
    showList(Panel::TYPE_TOP);
}

// -86: action byte, then by action
void Controller::trade(Message& /*msg*/) {}

// -80: action byte; 0: n ubyte, n x [charID int, head short, headICON short, body short,
//      leg short, bag ubyte, name text, online bool, power text]; 2: player id int;
//      3: player id int, online bool
void Controller::friendList(Message& msg) {
    InfoDlg::hide();
    myReader& r = msg.reader();
    const int action = r.readByte();
    if (action == 0) {
        std::vector<Panel::InfoItem> list;
        for (int i = 0, n = r.readUnsignedByte(); i < n; ++i) {
            Panel::InfoItem f;
            f.charID = r.readInt();
            for (int k = 0; k < 4; ++k) r.readShort();  // head, head icon, body, leg
            r.readUnsignedByte();                       // bag
            f.name = r.readUTF();
            f.isOnline = r.readBool();
            f.text = mResources::power + ": " + r.readUTF();
            list.push_back(std::move(f));
        }
        Panel::vFriend = std::move(list);
        showList(Panel::TYPE_FRIEND);
    } else if (action == 2 || action == 3) {
        const int id = r.readInt();
        const bool online = action == 3 && r.readBool();
        auto& v = Panel::vFriend;
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i].charID != id) continue;
            if (action == 2)
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            else
                v[i].isOnline = online;
            break;
        }
        Panel* p = GameCanvas::panel.get();
        if (p && p->isShow && p->type == Panel::TYPE_FRIEND) p->setTab();
    }
}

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
