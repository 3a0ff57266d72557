// Social and ranking lists: friends, enemies, rankings, trade and clan, shown in the panel.
#include <fmt/format.h>

#include <ctime>

#include "app/GameCanvas.h"
#include "app/InfoDlg.h"
#include "app/mSystem.h"
#include "gfx/mFont.h"
#include "gfx/mResources.h"
#include "net/Controller.h"
#include "net/Service.h"
#include "panel/Panel.h"
#include "world/Char.h"
#include "world/GameScr.h"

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

// The list as one diagnostic line: each name with its presence.
void logList(const char* what, const std::vector<Panel::InfoItem>& list) {
    std::string line = what;
    line += ":";
    for (const Panel::InfoItem& f : list)
        line += fmt::format(" {} {}", f.name, f.isOnline ? "online" : "offline");
    mSystem::println(line);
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
        e.head = r.readShort();
        e.headICON = r.readShort();
        e.body = r.readShort();
        e.leg = r.readShort();
        e.bag = r.readShort();
        e.name = r.readUTF();
        e.text = r.readUTF();
        e.isOnline = r.readBool();
        list.push_back(std::move(e));
    }
    Panel::vEnemy = std::move(list);
    logList("enemies", Panel::vEnemy);
    showList(Panel::TYPE_ENEMY);
}

// -96: type byte, title text, n byte, n x [rank int, pId int, headID short, headICON short,
//      body short, leg short, name text, info text, info2 text]
void Controller::topList(Message& msg) {
    myReader& r = msg.reader();
    const int topType = r.readByte();
    std::string title = r.readUTF();
    std::vector<Panel::TopInfo> list;
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        Panel::TopInfo t;
        t.rank = r.readInt();
        t.pId = r.readInt();
        t.headID = r.readShort();
        t.headICON = r.readShort();
        t.body = r.readShort();
        t.leg = r.readShort();
        t.name = r.readUTF();
        t.info = r.readUTF();
        t.info2 = r.readUTF();
        list.push_back(std::move(t));
    }
    Panel::topName = std::move(title);
    Panel::vTop = std::move(list);
    std::string names;
    for (const Panel::TopInfo& t : Panel::vTop) names += fmt::format(" {}.{}", t.rank, t.name);
    mSystem::println("ranking:" + names);
    if (Panel* p = GameCanvas::panel.get()) p->topType = topType;
    showList(Panel::TYPE_TOP);
}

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
            f.head = r.readShort();
            f.headICON = r.readShort();
            f.body = r.readShort();
            f.leg = r.readShort();
            f.bag = static_cast<int16_t>(r.readUnsignedByte());
            f.name = r.readUTF();
            f.isOnline = r.readBool();
            f.text = mResources::power + ": " + r.readUTF();
            list.push_back(std::move(f));
        }
        Panel::vFriend = std::move(list);
        logList("friends", Panel::vFriend);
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
        logList("friends", Panel::vFriend);
        Panel* p = GameCanvas::panel.get();
        if (p && p->isShow && p->type == Panel::TYPE_FRIEND) p->setTab();
    }
}

// -63: a back accessory's pictures: bag part ubyte, n byte, n x small-image id short
void Controller::clanImage(Message& msg) {
    myReader& r = msg.reader();
    const int bag = r.readUnsignedByte();
    const int n = r.readByte();
    if (n < 0 || n * 2 > r.available())
        throw ReadError(fmt::format("{} bag pictures with {} bytes left", n, r.available()));
    std::vector<int16_t> frames(static_cast<size_t>(n));
    for (int16_t& id : frames) id = r.readShort();
    Char::bagFrames[bag] = std::move(frames);
}

// -62: clan image list
void Controller::clanImageList(Message& /*msg*/) {}

namespace {

// The panel and the second panel that show the trade.
template <typename F>
void forTradePanels(F&& f) {
    for (Panel* p : {GameCanvas::panel.get(), GameCanvas::panel2.get()})
        if (p && p->type == Panel::TYPE_GIAODICH) f(*p);
}

// The clan tab is refreshed when the main panel shows it.
void refreshClanTab() {
    Panel* p = GameCanvas::panel.get();
    if (p && p->isShow && p->type == Panel::TYPE_MAIN && p->currentTabIndex == Panel::MAIN_CLAN) p->setTab();
}

// The difference of an item's first option to the worn item of its kind.
int compareToWorn(const Item& it) {
    const ItemTemplate* t = ItemTemplates::get(it.templateId);
    if (!t || t->type < 0 || it.itemOption.empty()) return 0;
    const auto& body = Char::myCharz().arrItemBody;
    const size_t slot = static_cast<size_t>(t->type);
    if (slot >= body.size()) return 0;  // not worn: nothing to compare with
    if (!body[slot] || body[slot]->itemOption.empty()) return it.itemOption[0].param;
    return it.itemOption[0].param - body[slot]->itemOption[0].param;
}

// Seconds since 1970 as "dd/mm/yyyy" (UTC).
std::string dateOf(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) return {};
    return fmt::format("{:02}/{:02}/{}", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
}

// Member block A (with the current clan points) or B (without).
Member readMember(myReader& r, bool withCurrentPoints) {
    Member m;
    m.ID = r.readInt();
    m.head = r.readShort();
    m.headICON = r.readShort();
    m.leg = r.readShort();
    m.body = r.readShort();
    m.name = r.readUTF();
    m.role = r.readByte();
    m.powerPoint = r.readUTF();
    m.donate = r.readInt();
    m.receive_donate = r.readInt();
    m.clanPoint = r.readInt();
    if (withCurrentPoints) m.curClanPoint = r.readInt();
    m.joinTime = dateOf(r.readInt());
    return m;
}

// Board message: type byte, id int, playerId int, playerName text, role byte, time int, then by
// type: 0 text and colour byte; 1 received byte, cap byte, flag byte; 2 nothing more.
ClanMessage readClanMsg(myReader& r) {
    ClanMessage m;
    m.type = r.readByte();
    m.id = r.readInt();
    m.playerId = r.readInt();
    m.playerName = r.readUTF();
    m.role = r.readByte();
    m.time = static_cast<int64_t>(r.readInt()) + 1000000000LL;
    if (m.type == ClanMessage::TYPE_CHAT) {
        const std::string text = r.readUTF();
        const mFont* f = mFont::tahoma_7.get();
        m.chat = f ? f->splitFontArray(text, Panel::WIDTH_PANEL - 20) : std::vector<std::string>{text};
        m.color = r.readByte();
    } else if (m.type == ClanMessage::TYPE_DONATE) {
        m.recieve = r.readByte();
        m.maxCap = r.readByte();
        if (r.readByte() == 1) m.option = {mResources::donate};
    } else if (m.type == ClanMessage::TYPE_JOIN) {
        m.option = {mResources::receive, mResources::CANCEL};
    }
    return m;
}

// Another player asks the own character to trade: yes accepts, no refuses.
void giaodich(int playerId) {
    Panel* p = GameCanvas::panel.get();
    if (!p) return;
    const Char* c = GameScr::findCharInMap(playerId);
    const std::string who = c ? c->cName : mResources::opponent;
    GameCanvas::startYesNoDlg(
        who + " muốn giao dịch với bạn",
        Command(mResources::ACCEPT, p, Panel::A_TRADE_ACCEPT_INVITE, std::any(playerId)),
        Command(mResources::CANCEL, p, Panel::A_TRADE_REFUSE_INVITE, std::any(playerId)));
}

}  // namespace

// -86: action byte (0 to 7); 0 and 1: player id int; 6: partner's money int, n byte,
//      n x [template id short, quantity int, k ubyte, k x option]; 7: nothing
void Controller::trade(Message& msg) {
    myReader& r = msg.reader();
    const int action = r.readByte();
    if (action < 0 || action > 7) return;
    switch (action) {
        case 0:
            giaodich(r.readInt());
            break;
        case 1: {
            const int id = r.readInt();
            Panel* p = GameCanvas::panel.get();
            if (!p) return;
            GameCanvas::endDlg();
            p->openTrade(id);
            p->show();
            Service::gI().getPlayerMenu(id);
            break;
        }
        case 6: {
            const int money = r.readInt();
            std::vector<Item> items;
            for (int i = 0, n = r.readByte(); i < n; ++i) {
                Item it;
                it.templateId = r.readShort();
                it.quantity = r.readInt();
                for (int k = 0, m = r.readUnsignedByte(); k < m; ++k)
                    if (auto o = readItemOption(msg)) it.itemOption.push_back(*o);
                items.push_back(std::move(it));
            }
            forTradePanels([&](Panel& p) {
                p.isFriendLock = true;
                p.friendMoneyGD = money;
                p.vFriendGD = items;
                p.friendCompare.clear();
                for (const Item& it : items) p.friendCompare.push_back(compareToWorn(it));
                if (p.isShow && p.currentTabIndex == 0) p.setTab();
            });
            break;
        }
        case 7:
            InfoDlg::hide();
            forTradePanels([](Panel& p) {
                p.isAccept = true;  // over: closing sends no cancel
                if (p.isShow) p.hideNow();
            });
            break;
        default:
            break;  // the own offer's steps are the client's requests
    }
}

// -61: character id int, clan id int
void Controller::clanIdUpdate(Message& msg) {
    myReader& r = msg.reader();
    const int charId = r.readInt();
    const int clanId = r.readInt();
    Char& me = Char::myCharz();
    if (charId == me.charID) {
        me.clanID = clanId;
        if (Panel::myClan) Panel::myClan->ID = clanId;
        return;
    }
    if (Char* c = GameScr::findCharInMap(charId)) {
        c->clanID = clanId;
        if (clanId == -2) c->isCopy = true;
    }
}

// -57: invitation text, clan id int, code int
void Controller::clanInvitation(Message& msg) {
    myReader& r = msg.reader();
    const std::string text = r.readUTF();
    const int clanId = r.readInt();
    const int code = r.readInt();
    // The clan invitation: yes joins (action 1), no refuses (action 2).
    Panel* p = GameCanvas::panel.get();
    if (!p) return;
    const std::any invite = std::make_pair(clanId, code);
    GameCanvas::startYesNoDlg(text, Command(mResources::ACCEPT, p, Panel::A_CLAN_INVITE_YES, invite),
                              Command(mResources::CANCEL, p, Panel::A_CLAN_INVITE_NO, invite));
}

// -53: clan id int; when not -1: name, slogan, imgID ubyte, powerPoint, leaderName, currMember
//      ubyte, maxMember ubyte, own role byte, clanPoint int, level byte, currMember x member
//      block A, n ubyte, n x board message
void Controller::ownClanInfo(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readInt();
    Char& me = Char::myCharz();
    if (id == -1) {
        Panel::myClan.reset();
        Panel::myRole = -1;
        me.clanID = -1;
        Panel::vMyMember.clear();
        ClanMessage::vMessage.clear();
        refreshClanTab();
        return;
    }
    Clan c;
    c.ID = id;
    c.name = r.readUTF();
    c.slogan = r.readUTF();
    c.imgID = r.readUnsignedByte();
    c.powerPoint = r.readUTF();
    c.leaderName = r.readUTF();
    c.currMember = r.readUnsignedByte();
    c.maxMember = r.readUnsignedByte();
    const int8_t role = r.readByte();
    c.clanPoint = r.readInt();
    c.level = r.readByte();
    std::vector<Member> members;
    for (int i = 0; i < c.currMember; ++i) {
        members.push_back(readMember(r, true));
        if (members.back().role == 0) c.leaderID = members.back().ID;
    }
    Panel::myClan = c;
    Panel::myRole = role;
    me.clanID = id;
    Panel::vMyMember = std::move(members);
    ClanMessage::vMessage.clear();
    for (int i = 0, n = r.readUnsignedByte(); i < n; ++i) ClanMessage::addMessage(readClanMsg(r), false);
    refreshClanTab();
}

// -52: action byte; 0: member block A (added); 1: index byte (removed); 2: member block A
//      (replaces the member of its id)
void Controller::clanMemberUpdate(Message& msg) {
    myReader& r = msg.reader();
    const int action = r.readByte();
    auto& v = Panel::vMyMember;
    if (action == 0) {
        v.push_back(readMember(r, true));
    } else if (action == 1) {
        const int index = r.readByte();
        // An index off the list is the server's mistake: nothing is removed.
        if (index < 0 || static_cast<size_t>(index) >= v.size()) {
            mSystem::println(fmt::format("clan member index {} of {}", index, v.size()));
            return;
        }
        v.erase(v.begin() + index);
    } else if (action == 2) {
        Member m = readMember(r, true);
        for (Member& e : v)
            if (e.ID == m.ID) {
                e = std::move(m);
                break;
            }
    } else {
        return;
    }
    if (Panel::myClan) Panel::myClan->currMember = static_cast<int>(v.size());
    refreshClanTab();
}

// -51: board message
void Controller::clanMessages(Message& msg) {
    InfoDlg::hide();
    ClanMessage::addMessage(readClanMsg(msg.reader()), true);
    refreshClanTab();
}

// -50: n byte, n x member block B
void Controller::clanMemberList(Message& msg) {
    myReader& r = msg.reader();
    std::vector<Member> list;
    for (int i = 0, n = r.readByte(); i < n; ++i) list.push_back(readMember(r, false));
    Panel::vMember = std::move(list);
    Panel::isViewMember = true;
    refreshClanTab();
}

// -47: n byte, n x [ID int, name, slogan, imgID ubyte, powerPoint, leaderName, currMember ubyte,
//      maxMember ubyte, date int]
void Controller::clanSearchList(Message& msg) {
    InfoDlg::hide();
    myReader& r = msg.reader();
    std::vector<Clan> list;
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        Clan c;
        c.ID = r.readInt();
        c.name = r.readUTF();
        c.slogan = r.readUTF();
        c.imgID = r.readUnsignedByte();
        c.powerPoint = r.readUTF();
        c.leaderName = r.readUTF();
        c.currMember = r.readUnsignedByte();
        c.maxMember = r.readUnsignedByte();
        c.date = r.readInt();
        list.push_back(std::move(c));
    }
    Panel::vClans = std::move(list);
    Panel::isViewMember = false;
    if (Panel::vClans.empty()) GameScr::addInfo(mResources::cannot_find_clan);
    refreshClanTab();
}

// -46: action byte; 1 and 3: n ubyte, n x [ID ubyte, name, xu int, luong int]; 4: imgID ubyte,
//      slogan text
void Controller::clanEditResult(Message& msg) {
    InfoDlg::hide();
    myReader& r = msg.reader();
    const int action = r.readByte();
    if (action == 1 || action == 3) {
        std::vector<ClanImage> list;
        for (int i = 0, n = r.readUnsignedByte(); i < n; ++i) {
            ClanImage e;
            e.ID = r.readUnsignedByte();
            e.name = r.readUTF();
            e.xu = r.readInt();
            e.luong = r.readInt();
            list.push_back(std::move(e));
        }
        GameCanvas::endDlg();
        ClanImage::setList(std::move(list));
        Panel::isChooseEmblem = true;
        refreshClanTab();
    } else if (action == 4) {
        const int img = r.readUnsignedByte();
        std::string slogan = r.readUTF();
        if (Panel::myClan) {
            Panel::myClan->imgID = img;
            Panel::myClan->slogan = std::move(slogan);
        }
        refreshClanTab();
    }
}

}  // namespace KV_CLIENT_NS
