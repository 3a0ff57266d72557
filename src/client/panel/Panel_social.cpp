// The panel's social kinds: friends, enemies, the ranking, the trade and the clan tab. Their rows
// show what the server's lists carry; choosing a row offers the requests that belong to it, and
// the inputs they need (a name, an amount, a clan name, a board line) are asked on the chat line.
#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "app/GameCanvas.h"
#include "app/Menu.h"
#include "app/TField.h"
#include "gfx/mResources.h"
#include "net/Service.h"
#include "panel/ChatTextField.h"
#include "panel/Panel.h"
#include "world/Char.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

// The chat line's titles for the panel's inputs; the answer is told apart by the title.
const std::string& titleFriend() {
    // askOnChatLine stores this text and onChatFromMe compares against it, so both must go through
    // the same function. The titles also have to differ from each other, since the first match
    // takes the answer.
    return mResources::make_friend;
}
const std::string& titleMoney() {
    return mResources::input_money_to_trade;
}
const std::string& titleClanSearch() {
    return mResources::input_clan_name;
}
const std::string& titleClanChat() {
    return mResources::chat_clan;
}
const std::string& titleClanCreate() {
    return mResources::input_clan_name_to_create;
}

std::string itemName(const Item& it) {
    const ItemTemplate* t = ItemTemplates::get(it.templateId);
    return t ? t->name : fmt::format("#{}", it.templateId);
}

std::string itemRow(const Item& it) {
    // The count appears only above 1, so a single item reads as its bare name.
    return it.quantity > 1 ? fmt::format("{} x{}", itemName(it), it.quantity) : itemName(it);
}

std::string partnerName(int id) {
    // Tries the characters on the map first, then the friend list, and falls back to a general
    // word, so the trade header has a name even for a partner who is in neither.
    if (const Char* c = GameScr::findCharInMap(id)) return c->cName;
    for (const Panel::InfoItem& f : Panel::vFriend)
        if (f.charID == id) return f.name;
    return mResources::opponent;
}

std::string roleName(int role) {
    // Any value other than 0 and 1 counts as an ordinary member.
    return role == 0 ? mResources::clan_leader : role == 1 ? mResources::clan_coleader : mResources::member;
}

// Sets the chat line up completely before opening it with an empty text. The panel is passed as
// the receiver, and the answer comes back through onChatFromMe.
void askOnChatLine(Panel* panel, const std::string& title, bool numeric) {
    ChatTextField& line = ChatTextField::gI();
    line.strChat = title + ": ";
    // The field's name is what identifies the question later; strChat, with its colon, is never
    // compared.
    line.tfChat.name = title;
    line.tfChat.setIputType(numeric ? TField::INPUT_TYPE_NUMERIC : TField::INPUT_TYPE_ANY);
    // Ten digits are as many as the largest int has, so any amount that positiveAmount can accept
    // fits.
    line.tfChat.setMaxTextLenght(numeric ? 10 : ChatTextField::kMaxLength);
    line.startChat(panel, "");
}

// A whole number of 1 to 2,000,000,000 in the text, or nothing.
std::optional<int> positiveAmount(const std::string& text) {
    int v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // Parsing must use up the whole text: "12a" stops at the letter and is refused. An empty text
    // and a number too large for int set ec, "-5" parses but fails the last test, and a leading
    // plus or blank is not accepted by from_chars.
    if (ec != std::errc() || ptr != end || v <= 0) return std::nullopt;
    return v;
}

using TradeLayout = std::vector<std::pair<Panel::TradeRow, int>>;

// The one place that decides which rows the trade shows. setTabGiaoDich makes the texts from it
// and tradeRowKind looks taps up in it, so the two agree as long as the rows are rebuilt after
// each change of state.
TradeLayout tradeLayout(const Panel& p) {
    using R = Panel::TradeRow;
    TradeLayout rows;
    // The number is the side for a header, 0 for the own offer and 1 for the partner's; for item
    // rows it is the position in that side's list, and elsewhere it is unused.
    rows.emplace_back(R::Header, 0);
    for (size_t i = 0; i < p.vMyGD.size(); ++i) rows.emplace_back(R::MyItem, static_cast<int>(i));
    rows.emplace_back(R::MyMoney, 0);
    rows.emplace_back(R::Header, 1);
    for (size_t i = 0; i < p.vFriendGD.size(); ++i) rows.emplace_back(R::FriendItem, static_cast<int>(i));
    rows.emplace_back(R::FriendMoney, 0);
    // The actions follow the locks. Before the own lock, money can be set and the offer locked;
    // after it, Accept appears only once the partner has locked too and goes away when it has been
    // used. With two own items and one of the partner's, an unlocked trade has ten rows: the
    // partner's header is row 4, Lock is row 8 and Cancel is row 9.
    if (!p.isLock) {
        rows.emplace_back(R::AddMoney, 0);
        rows.emplace_back(R::Lock, 0);
    } else if (p.isFriendLock && !p.isDoneGD) {
        rows.emplace_back(R::Accept, 0);
    }
    rows.emplace_back(R::Cancel, 0);
    return rows;
}

using ClanLayout = std::vector<std::pair<Panel::ClanRow, int>>;

// Does for the clan tab what tradeLayout does for the trade: texts and taps both derive from this
// list, so a new kind of row is placed here and then handled in setTabClan and doFireClan.
ClanLayout clanLayout() {
    using R = Panel::ClanRow;
    ClanLayout rows;
    // Choosing an emblem takes over the whole tab; no other row is offered until the flag is
    // cleared.
    if (Panel::isChooseEmblem) {
        for (size_t i = 0; i < ClanImage::vClanImage.size(); ++i)
            rows.emplace_back(R::Emblem, static_cast<int>(i));
        return rows;
    }
    rows.emplace_back(R::Info, 0);
    if (!Panel::myClan) {
        rows.emplace_back(R::Search, 0);
        rows.emplace_back(R::Create, 0);
        // The same flag serves both situations: without a clan it switches between the members of
        // a viewed clan and the search result, with one between the own members and the messages.
        if (Panel::isViewMember)
            for (size_t i = 0; i < Panel::vMember.size(); ++i)
                rows.emplace_back(R::Member, static_cast<int>(i));
        else
            for (size_t i = 0; i < Panel::vClans.size(); ++i)
                rows.emplace_back(R::Found, static_cast<int>(i));
        return rows;
    }
    rows.emplace_back(R::Chat, 0);
    rows.emplace_back(R::ToggleMembers, 0);
    rows.emplace_back(R::Leave, 0);
    if (Panel::isViewMember)
        for (size_t i = 0; i < Panel::vMyMember.size(); ++i)
            rows.emplace_back(R::Member, static_cast<int>(i));
    else
        for (size_t i = 0; i < ClanMessage::vMessage.size(); ++i)
            rows.emplace_back(R::Message, static_cast<int>(i));
    return rows;
}

}  // namespace

// ---- rows ----

void Panel::setTabFriend() {
    // Both kinds use the same row format. Rows follow the order of the list, which lets the fire
    // handlers use selected directly as an index into it.
    for (const InfoItem& f : type == TYPE_FRIEND ? vFriend : vEnemy)
        rows_.push_back(fmt::format("{} ({}) {}", f.name,
                                    f.isOnline ? mResources::is_online : mResources::is_offline, f.text));
    currentListLength = static_cast<int>(rows_.size());
}

void Panel::setTabTop() {
    // The second info text brings its own two blanks, so entries without one have no trailing gap.
    for (const TopInfo& t : vTop)
        rows_.push_back(
            fmt::format("{}. {}  {}{}", t.rank, t.name, t.info, t.info2.empty() ? "" : "  " + t.info2));
    currentListLength = static_cast<int>(rows_.size());
}

void Panel::setTabGiaoDich() {
    for (const auto& [kind, i] : tradeLayout(*this)) {
        switch (kind) {
            case TradeRow::Header: {
                // The header's number picks whose lock is shown, and in the next statement whose
                // name.
                const bool locked = i == 0 ? isLock : isFriendLock;
                rows_.push_back(
                    fmt::format("{}: {}", i == 0 ? mResources::you : partnerName(tradePartnerId),
                                locked ? mResources::locked_trade_upper : mResources::not_lock_trade_upper));
                break;
            }
            case TradeRow::MyItem:
                rows_.push_back("  " + itemRow(vMyGD[static_cast<size_t>(i)].item));
                break;
            case TradeRow::FriendItem: {
                const size_t k = static_cast<size_t>(i);
                // The comparison values are kept apart from the items and may be fewer; an item
                // without one counts as 0 and gets no mark.
                const int cmp = k < friendCompare.size() ? friendCompare[k] : 0;
                // Only an improvement is shown: 5 adds " (+5)", while 0 and negative values add
                // nothing.
                rows_.push_back("  " + itemRow(vFriendGD[k]) + (cmp > 0 ? fmt::format(" (+{})", cmp) : ""));
                break;
            }
            case TradeRow::MyMoney:
                rows_.push_back(fmt::format("  {}: {} {}", mResources::money_trade, moneyGD, mResources::XU));
                break;
            case TradeRow::FriendMoney:
                rows_.push_back(
                    fmt::format("  {}: {} {}", mResources::money_trade, friendMoneyGD, mResources::XU));
                break;
            case TradeRow::AddMoney:
                rows_.push_back("> " + mResources::input_money_to_trade);
                break;
            case TradeRow::Lock:
                rows_.push_back("> " + mResources::lock_trade);
                break;
            case TradeRow::Accept:
                rows_.push_back("> " + mResources::done);
                break;
            case TradeRow::Cancel:
                rows_.push_back("> " + mResources::CANCEL);
                break;
        }
    }
    currentListLength = static_cast<int>(rows_.size());
}

Panel::TradeRow Panel::tradeRowKind(int row, int* index) const {
    const TradeLayout rows = tradeLayout(*this);
    // A row outside the list, such as a selection of -1, counts as a header, and doFireGiaoDich
    // does nothing for headers. index is left untouched in that case, so callers have to
    // initialise it.
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return TradeRow::Header;
    if (index) *index = rows[static_cast<size_t>(row)].second;
    return rows[static_cast<size_t>(row)].first;
}

void Panel::setTabClan() {
    for (const auto& [kind, i] : clanLayout()) {
        // A position only for the kinds that stand for list entries; the single rows carry 0 and
        // must not use it.
        const size_t k = static_cast<size_t>(i);
        switch (kind) {
            case ClanRow::Info:
                if (!myClan)
                    rows_.push_back(mResources::not_join_clan);
                else
                    rows_.push_back(fmt::format("{} ({} {}, {}/{})", myClan->name, mResources::level,
                                                myClan->level, myClan->currMember, myClan->maxMember));
                break;
            case ClanRow::Search:
                rows_.push_back("> Tìm bang");
                break;
            case ClanRow::Create:
                rows_.push_back("> " + mResources::input_clan_name_to_create);
                break;
            case ClanRow::Chat:
                rows_.push_back("> " + mResources::chat_clan);
                break;
            case ClanRow::ToggleMembers:
                // The caption names the view that a tap leads to, not the one now shown.
                rows_.push_back("> " + (isViewMember ? mResources::clan_list : mResources::view_clan_member));
                break;
            case ClanRow::Leave:
                rows_.push_back("> " + mResources::leave);
                break;
            case ClanRow::Member: {
                // Picks the list by the same test as clanLayout. The index was counted against
                // that list, so the two choices have to stay in step.
                const Member& m = (myClan ? vMyMember : vMember)[k];
                rows_.push_back(fmt::format("{} - {} ({}: {})", m.name, roleName(m.role), mResources::power,
                                            m.powerPoint));
                break;
            }
            case ClanRow::Message: {
                const ClanMessage& m = ClanMessage::vMessage[k];
                std::string text;
                // The message comes in lines; they are joined with single blanks, with none in
                // front of the first.
                for (const std::string& l : m.chat) text += (text.empty() ? "" : " ") + l;
                // For join requests and donations the text just built is replaced, since those
                // rows show what is asked for instead of the chat.
                if (m.type == ClanMessage::TYPE_JOIN) text = mResources::request_join_clan;
                if (m.type == ClanMessage::TYPE_DONATE)
                    text = fmt::format("{} {}/{}", mResources::donate, m.recieve, m.maxCap);
                rows_.push_back(fmt::format("{}: {}", m.playerName, text));
                break;
            }
            case ClanRow::Found: {
                const Clan& c = vClans[k];
                rows_.push_back(
                    fmt::format("{} ({}/{}) {}", c.name, c.currMember, c.maxMember, c.leaderName));
                break;
            }
            case ClanRow::Emblem: {
                const ClanImage& e = ClanImage::vClanImage[k];
                rows_.push_back(fmt::format("{} ({} {}, {} {})", e.name, e.xu, mResources::XU, e.luong,
                                            mResources::LUONG));
                break;
            }
            case ClanRow::None:
                break;
        }
    }
    currentListLength = static_cast<int>(rows_.size());
}

Panel::ClanRow Panel::clanRowKind(int row, int* index) const {
    const ClanLayout rows = clanLayout();
    // None, unlike any real row, ends in doFireClan's default branch, so a tap outside the list
    // does nothing. index keeps the caller's value.
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return ClanRow::None;
    if (index) *index = rows[static_cast<size_t>(row)].second;
    return rows[static_cast<size_t>(row)].first;
}

// Clears both offers, the amounts and all three flags before the panel switches to the trade, so
// nothing of an earlier trade, a lock above all, carries over into the new one.
void Panel::openTrade(int partnerId) {
    tradePartnerId = partnerId;
    vMyGD.clear();
    vFriendGD.clear();
    friendCompare.clear();
    moneyGD = friendMoneyGD = 0;
    isLock = isFriendLock = isDoneGD = false;
    // Drops the remembered tab, so the trade starts on the offers even if the last one was left on
    // the bag tab.
    lastTabIndex[TYPE_GIAODICH] = 0;
    setTypeGiaoDich();
}

// ---- fire handlers ----

void Panel::doFireFriend() {
    // With nothing selected, or with a selection beyond the list, there is no entry to offer a
    // menu for.
    if (selected < 0 || static_cast<size_t>(selected) >= vFriend.size()) return;
    // The commands carry the character's id and not the row, so they still mean the same person if
    // the list changes while the menu is open.
    const int id = vFriend[static_cast<size_t>(selected)].charID;
    std::vector<Command> cmds;
    cmds.emplace_back(mResources::trade, this, A_FRIEND_TRADE, std::any(id));
    cmds.emplace_back(mResources::CANCEL + " " + mResources::friend_, this, A_FRIEND_REMOVE, std::any(id));
    cmds.emplace_back(mResources::make_friend + "...", this, A_FRIEND_CHAT, std::any(id));
    if (GameCanvas::menu) GameCanvas::menu->startAt(std::move(cmds), X + W + 2, GameCanvas::h - 80);
}

void Panel::doFireEnemy() {
    if (selected < 0 || static_cast<size_t>(selected) >= vEnemy.size()) return;
    std::vector<Command> cmds;
    cmds.emplace_back(mResources::CANCEL, this, A_ENEMY_REMOVE,
                      std::any(vEnemy[static_cast<size_t>(selected)].charID));
    if (GameCanvas::menu) GameCanvas::menu->startAt(std::move(cmds), X + W + 2, GameCanvas::h - 80);
}

void Panel::doFireTop() {
    if (selected < 0 || static_cast<size_t>(selected) >= vTop.size()) return;
    const TopInfo& t = vTop[static_cast<size_t>(selected)];
    // The own entry in the ranking gets no menu, as its only command is a friend request.
    if (t.pId == Char::myCharz().charID) return;
    std::vector<Command> cmds;
    // Carries the name as a std::string, unlike the ids elsewhere; performSocial has to take it
    // out as that same type.
    cmds.emplace_back(mResources::make_friend, this, A_TOP_FRIEND, std::any(t.name));
    if (GameCanvas::menu) GameCanvas::menu->startAt(std::move(cmds), X + W + 2, GameCanvas::h - 80);
}

void Panel::doFireGiaoDich() {
    if (currentTabIndex == 1) {
        // The bag: the item pop-up offers the item to the trade.
        openItemPopUp();
        return;
    }
    // Starts at 0 because tradeRowKind leaves it alone when the selection is outside the list.
    int i = 0;
    switch (tradeRowKind(selected, &i)) {
        case TradeRow::MyItem:
            // Taking an entry back out of the offer, while it is not locked.
            if (isLock || i < 0 || static_cast<size_t>(i) >= vMyGD.size()) return;
            // The entry is named by its position in vMyGD, not by its bag slot. After the erase
            // the later entries move up, so removing entry 0 makes the old entry 1 the new entry 0
            // for the next request.
            Service::gI().giaodich(4, -1, static_cast<int8_t>(i), -1);
            vMyGD.erase(vMyGD.begin() + i);
            break;
        case TradeRow::AddMoney:
            askOnChatLine(this, titleMoney(), true);
            return;
        case TradeRow::Lock:
            Service::gI().giaodich(5, -1, -1, -1);
            // Takes effect at once, without waiting for an answer: the rebuilt rows lose the money
            // and lock actions, and taking items out or offering more is refused from here on.
            isLock = true;
            break;
        case TradeRow::Accept:
            Service::gI().giaodich(7, -1, -1, -1);
            // Removes the Accept row on the rebuild, so the same trade cannot be accepted twice
            // from this list.
            isDoneGD = true;
            break;
        case TradeRow::Cancel:
            hide();
            return;
        default:
            return;
    }
    // The number of rows may have dropped. In the ten-row example above, tapping Lock at row 8
    // while the partner has not locked leaves eight rows, so the selection becomes min(8, 7) = 7.
    const int keep = selected;
    setTab();
    selected = std::min(keep, currentListLength - 1);
}

// A case ends in one of three ways: it returns when a request or an input is all there is to do,
// it fills cmds to open a menu, or it breaks with cmds empty to have the rows rebuilt.
void Panel::doFireClan() {
    int i = 0;
    const ClanRow kind = clanRowKind(selected, &i);
    const size_t k = static_cast<size_t>(i);
    std::vector<Command> cmds;
    switch (kind) {
        case ClanRow::Search:
            askOnChatLine(this, titleClanSearch(), false);
            return;
        case ClanRow::Create:
            // The emblems come first; choosing one asks for the name.
            Service::gI().getClan(1, -1, "");
            return;
        case ClanRow::Chat:
            askOnChatLine(this, titleClanChat(), false);
            return;
        case ClanRow::Leave:
            Service::gI().leaveClan();
            return;
        case ClanRow::ToggleMembers:
            isViewMember = !isViewMember;
            break;
        case ClanRow::Found:
            cmds.emplace_back(mResources::view_clan_member, this, A_CLAN_VIEW, std::any(vClans[k].ID));
            cmds.emplace_back(mResources::request_join_clan, this, A_CLAN_JOIN, std::any(vClans[k].ID));
            break;
        case ClanRow::Message: {
            const ClanMessage& m = ClanMessage::vMessage[k];
            if (m.type == ClanMessage::TYPE_JOIN) {
                cmds.emplace_back(mResources::receive, this, A_CLAN_ACCEPT, std::any(m.id));
                cmds.emplace_back(mResources::CANCEL, this, A_CLAN_REFUSE, std::any(m.id));
            } else if (m.type == ClanMessage::TYPE_DONATE && !m.option.empty()) {
                cmds.emplace_back(m.option[0], this, A_CLAN_DONATE, std::any(m.id));
            }
            break;
        }
        case ClanRow::Emblem:
            // Leaves the emblem view, so the rebuild at the end brings the usual clan rows back
            // behind the chat line. The id stays in chosenEmblem_ until the name has been typed,
            // when onChatFromMe sends the two together.
            isChooseEmblem = false;
            chosenEmblem_ = ClanImage::vClanImage[k].ID;
            askOnChatLine(this, titleClanCreate(), false);
            break;
        case ClanRow::Member:
            if (!myClan && isViewMember) isViewMember = false;  // back to the search result
            break;
        default:
            return;
    }
    // Returns without a rebuild, so the tapped row stays as it is under the menu.
    if (!cmds.empty() && GameCanvas::menu) {
        GameCanvas::menu->startAt(std::move(cmds), X + W + 2, GameCanvas::h - 80);
        return;
    }
    setTab();
}

// True means the id is one of the social actions, even if its payload was unusable and nothing was
// sent; false leaves it to the caller.
bool Panel::performSocial(int idAction, const std::any& p) {
    // Null when the payload is of another type or absent, so each case that uses it tests it
    // first.
    const int* v = std::any_cast<int>(&p);
    switch (idAction) {
        case A_FRIEND_TRADE:
            if (v) Service::gI().giaodich(0, *v, -1, -1);
            return true;
        case A_FRIEND_CHAT:
            // Another name to befriend, typed on the chat line.
            askOnChatLine(this, titleFriend(), false);
            return true;
        case A_FRIEND_REMOVE:
            if (v) Service::gI().friend_(2, *v);
            return true;
        case A_ENEMY_REMOVE:
            if (v) Service::gI().enemy(2, *v);
            return true;
        case A_TOP_FRIEND:
            if (const auto* name = std::any_cast<std::string>(&p)) Service::gI().addFriend(*name);
            return true;
        case A_TRADE_OFFER: {
            // The whole stack of that bag slot, once.
            const auto& bag = Char::myCharz().arrItemBag;
            // Checked again here because the slot may have been emptied or the offer locked since
            // the pop-up was opened. Each of these cases quietly counts as handled.
            if (!v || isLock || *v < 0 || static_cast<size_t>(*v) >= bag.size() ||
                !bag[static_cast<size_t>(*v)])
                return true;
            // Compares bag slots, not items, so two stacks of the same item in different slots can
            // both be offered.
            for (const TradeItem& t : vMyGD)
                if (t.bagIndex == *v) {
                    GameScr::addInfo(mResources::already_has_item);
                    return true;
                }
            const Item& it = *bag[static_cast<size_t>(*v)];
            // Uses the slot number for the request and keeps it in the new entry as well, where
            // the duplicate check above finds it next time.
            Service::gI().giaodich(2, -1, static_cast<int8_t>(*v), it.quantity);
            vMyGD.push_back({it, *v});
            popUpShown_ = false;
            return true;
        }
        case A_TRADE_ACCEPT_INVITE:
            if (v) Service::gI().giaodich(1, *v, -1, -1);
            // The invitation's dialog is closed whatever the payload was, so it cannot stay open
            // after an answer.
            GameCanvas::endDlg();
            return true;
        case A_TRADE_REFUSE_INVITE:
            Service::gI().cancelInviteTrade();
            GameCanvas::endDlg();
            return true;
        case A_CLAN_VIEW:
            if (v) Service::gI().clanMember(*v);
            return true;
        case A_CLAN_JOIN:
            if (v) Service::gI().clanMessage(2, "", *v);
            return true;
        case A_CLAN_ACCEPT:
        case A_CLAN_REFUSE:
            // Accept and refuse differ only in the last value, 0 for accept and 1 for refuse; the
            // message id says which request is meant.
            if (v) Service::gI().joinClan(*v, idAction == A_CLAN_ACCEPT ? 0 : 1);
            return true;
        case A_CLAN_INVITE_YES:
        case A_CLAN_INVITE_NO:
            // An invitation needs two numbers, so its payload is a pair of ints; any other type
            // sends nothing but still closes the dialog.
            if (const auto* invite = std::any_cast<std::pair<int, int>>(&p))
                Service::gI().clanInvite(idAction == A_CLAN_INVITE_YES ? 1 : 2, -1, invite->first,
                                         invite->second);
            GameCanvas::endDlg();
            return true;
        case A_CLAN_DONATE:
            if (v) Service::gI().clanDonate(*v);
            return true;
        default:
            return false;
    }
}

void Panel::onChatFromMe(const std::string& text, const std::string& /*to*/) {
    ChatTextField& line = ChatTextField::gI();
    // Copied before the line is closed and its title reset, because everything below depends on
    // which question was asked.
    const std::string title = line.tfChat.name;
    line.close();
    line.resetTitle();
    // The intrinsic inputs use the same chat line and get the first look; true means the answer
    // was theirs.
    if (onIntrinsicInput(title, text)) return;
    if (title == titleFriend()) {
        Service::gI().addFriend(text);
    } else if (title == titleMoney()) {
        const auto amount = positiveAmount(text);
        // No valid number and too large a number give different messages: "0" is reported as wrong
        // input, 500 with only 300 in hand as not enough money. The test of amount comes first, so
        // an empty one is never dereferenced.
        if (!amount || *amount > Char::myCharz().xu) {
            GameScr::addInfo(amount ? mResources::not_enough_money : mResources::input_money_wrong);
            return;
        }
        // The offer may not change once locked, however long the input was open.
        if (isLock) return;
        // Sets the amount and does not add to it, so a second input replaces the first. The
        // request has the same leading 2 as an item offer, with -1 in place of the bag slot.
        moneyGD = *amount;
        Service::gI().giaodich(2, -1, -1, *amount);
        // The input may end while another kind is showing; its rows must not be rebuilt for a
        // trade amount.
        if (type == TYPE_GIAODICH) setTab();
    } else if (title == titleClanSearch()) {
        Service::gI().searchClan(text);
    } else if (title == titleClanChat()) {
        Service::gI().clanMessage(0, text, -1);
    } else if (title == titleClanCreate()) {
        // Needs the emblem that doFireClan stored when the row was chosen; the typed text is the
        // new clan's name.
        Service::gI().getClan(2, chosenEmblem_, text);
    }
}

}  // namespace KV_CLIENT_NS
