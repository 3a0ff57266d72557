// The extended handlers that feed screens and values of the own player: the lucky wheel and
// draw, the server's input form and data store, timers, flags, the consignment page, item
// details, the radar, the gift-code screen and the server's chat lines.
#include <fmt/format.h>

#include <algorithm>

#include "app/ClientInput.h"
#include "app/CrackBallScr.h"
#include "app/RadarScr.h"
#include "app/ServerDataStore.h"
#include "app/TransportScr.h"
#include "app/mSystem.h"
#include "automation/BossBuilder.h"
#include "automation/ModFunc.h"
#include "net/Controller2.h"
#include "net/Service.h"
#include "panel/ExtendedPanels.h"
#include "services/GiftCodeScreen.h"
#include "world/Char.h"
#include "world/ChatVip.h"
#include "world/ExtendedState.h"
#include "world/GameScr.h"
#include "world/ItemTime.h"

namespace KV_CLIENT_NS {
namespace {
// count ubyte, then count x [option id ubyte, parameter ushort]
std::vector<ShortOption> readShortOptions(myReader& r) {
    std::vector<ShortOption> out;
    for (int i = 0, n = r.readUnsignedByte(); i < n; ++i) {
        ShortOption o;
        o.id = r.readUnsignedByte();
        o.param = r.readUnsignedShort();
        out.push_back(o);
    }
    return out;
}
}  // namespace

// -127: kind byte; 0 result: count byte, count x icon short;
// 1 set-up: round type byte, ticket icon short, rounds byte, price int, ticket item short
void Controller2::readLuckyRound(Message& msg) {
    myReader& r = msg.reader();
    auto& w = ExtendedState::luckyRound;
    const int kind = r.readByte();
    if (kind == 0) {
        std::vector<int> result;
        for (int i = 0, n = r.readByte(); i < n; ++i) result.push_back(r.readShort());
        w.result = std::move(result);
        CrackBallScr::gI().setResult(w.result);
    } else if (kind == 1) {
        w.type = r.readByte();
        w.ticketIcon = r.readShort();
        w.maxRounds = r.readByte();
        w.price = r.readInt();
        w.ticketItem = r.readShort();
        w.result.clear();
        w.open = true;
        CrackBallScr::gI().setUp(w.type, w.ticketIcon, w.maxRounds, w.price, w.ticketItem);
    }
}

// -126: kind byte (0 the winning number, 1 the player's own numbers), count byte, texts
void Controller2::luckyNumber(Message& msg) {
    myReader& r = msg.reader();
    const int kind = r.readByte();
    std::vector<std::string> texts;
    for (int i = 0, n = r.readByte(); i < n; ++i) texts.push_back(r.readUTF());
    ExtendedState::luckyNumberKind = kind;
    ExtendedState::luckyNumbers = texts;
    std::string line;
    for (const std::string& t : texts) line += (line.empty() ? "" : ", ") + t;
    if (!line.empty()) GameScr::addInfo(line);
}

// -125: title text, count byte, count x [name text, input type byte]
void Controller2::serverInputForm(Message& msg) {
    myReader& r = msg.reader();
    std::string title = r.readUTF();
    std::vector<std::pair<std::string, int>> fields;
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        std::string name = r.readUTF();
        const int type = r.readByte();
        fields.emplace_back(std::move(name), type);
    }
    ClientInput::open(std::move(title), fields);
}

// -119: rank int
void Controller2::ownRank(Message& msg) {
    ExtendedState::rank = msg.reader().readInt();
}

// -116: byte (1 = automatic play allowed in this map)
void Controller2::autoPlayPermission(Message& msg) {
    GameScr::canAutoPlay = msg.reader().readByte() == 1;
}

// -115: name text, three shorts
void Controller2::powerInfo(Message& msg) {
    myReader& r = msg.reader();
    ExtendedState::powerName = r.readUTF();
    for (int& v : ExtendedState::powerValues) v = r.readShort();
}

// -110: action byte; 0: id int, length short, bytes; 1: id int
void Controller2::storedServerData(Message& msg) {
    myReader& r = msg.reader();
    const int action = r.readByte();
    const int32_t id = r.readInt();
    if (action == 0) {
        const int length = r.readShort();
        if (length < 0 || length > r.available())
            throw ReadError(fmt::format("data length {} with {} bytes left", length, r.available()));
        std::vector<int8_t> data(static_cast<size_t>(length));
        r.read(data);
        if (!ServerDataStore::store(id, data)) {
            mSystem::println(fmt::format("server data {} refused: {} bytes, {} records", id, length,
                                         ServerDataStore::ids().size()));
            return;
        }
        if (id == ServerDataStore::kBossPanelFlagsId && data.size() >= 2) {
            BossManager::showBossTimeEnd = data[0] == 1;
            BossManager::showBossPlayerKiller = data[1] == 1;
        }
    } else if (action == 1) {
        Service::gI().sendServerData(1, id, ServerDataStore::load(id));
    }
}

// -106: icon id short, seconds short
void Controller2::itemTimer(Message& msg) {
    myReader& r = msg.reader();
    const int icon = r.readShort();
    const int seconds = r.readShort();
    ItemTime::addOrRestart(icon, seconds, mSystem::currentTimeMillis());
}

// -105: time short, type byte
void Controller2::transportScreen(Message& msg) {
    myReader& r = msg.reader();
    ExtendedState::transportSeconds = r.readShort();
    ExtendedState::transportType = r.readByte();
    ExtendedState::transportStart = mSystem::currentTimeMillis();
    TransportScr::gI().start(ExtendedState::transportSeconds, ExtendedState::transportType);
}

// -103: kind byte; 0 flag list: count byte, count x [flag id byte, image id short] (opens the
// flag panel); 1 flag details: flag id byte, short options; 2 a character's flag: character id
// int, flag byte
void Controller2::pkFlagList(Message& msg) {
    myReader& r = msg.reader();
    const int kind = r.readByte();
    if (kind == 0) {
        std::vector<ExtendedState::PkFlag> flags;
        for (int i = 0, n = r.readByte(); i < n; ++i) {
            ExtendedState::PkFlag f;
            f.id = r.readByte();
            f.imageId = r.readShort();
            flags.push_back(f);
        }
        ExtendedState::pkFlags = std::move(flags);
        ExtendedState::pkFlagPanelOpen = true;
        ExtendedPanels::openFlags();
    } else if (kind == 1) {
        const int id = r.readByte();
        ExtendedState::pkFlagDetail = readShortOptions(r);
        ExtendedState::pkFlagDetailId = id;
        ExtendedPanels::refreshFlags();
    } else if (kind == 2) {
        const int32_t charId = r.readInt();
        const int flag = r.readByte();
        if (Char* c = GameScr::findChar(charId)) c->cFlag = static_cast<int8_t>(flag);
        if (charId == Char::myCharz().charID) ExtendedPanels::refreshFlags();
    }
}

// -100: tab byte, page byte, page count byte, item count ubyte, then per item: item id short,
// template id short, quantity int, price type byte, price int, state byte, short options
void Controller2::consignmentPage(Message& msg) {
    myReader& r = msg.reader();
    const int tab = r.readByte();
    const int page = r.readByte();
    const int pages = r.readByte();
    std::vector<ExtendedState::ConsignItem> items;
    for (int i = 0, n = r.readUnsignedByte(); i < n; ++i) {
        ExtendedState::ConsignItem it;
        it.itemId = r.readShort();
        it.templateId = r.readShort();
        it.quantity = r.readInt();
        it.priceType = r.readByte();
        it.price = r.readInt();
        it.state = r.readByte();
        it.options = readShortOptions(r);
        items.push_back(std::move(it));
    }
    ExtendedState::consignTab = tab;
    ExtendedState::consignPage = page;
    ExtendedState::consignPageCount = pages;
    ExtendedState::consignItems = std::move(items);
    ExtendedPanels::showConsignmentPage();
}

// -89: byte
void Controller2::threeHourFlag(Message& msg) {
    ExtendedState::open3Hour = msg.reader().readByte() == 1;
}

// -48: kind byte, title text, count short, count x [text, byte]
void Controller2::giftCodeScreen(Message& msg) {
    myReader& r = msg.reader();
    const int kind = r.readByte();
    std::string title = r.readUTF();
    const int n = r.readShort();
    if (n < 0 || n > r.available() / 3)
        throw ReadError(fmt::format("{} gift entries with {} bytes left", n, r.available()));
    std::vector<ExtendedState::GiftEntry> entries;
    for (int i = 0; i < n; ++i) {
        ExtendedState::GiftEntry e;
        e.text = r.readUTF();
        e.value = r.readByte();
        entries.push_back(std::move(e));
    }
    ExtendedState::giftKind = kind;
    ExtendedState::giftTitle = std::move(title);
    // Kind 0 opens the gift-code screen with the account's codes.
    if (kind == 0) {
        std::vector<GiftCodeEntry> codes;
        for (const auto& e : entries) codes.push_back(GiftCodeEntry{e.text, e.value});
        GiftCodeScreen::gI().setData(ExtendedState::giftTitle, std::move(codes));
    }
    ExtendedState::giftEntries = std::move(entries);
    if (ExtendedState::openGiftCodeScreen) ExtendedState::openGiftCodeScreen();
}

// 93: text
void Controller2::highlightedChat(Message& msg) {
    GameScr::chatVip(msg.reader().readUTF());
}

// 98: text
void Controller2::tickedPlayerNotice(Message& msg) {
    ModFunc::GI().AddNotifTichXanh(msg.reader().readUTF());
}

// 100: kind byte, where byte, template id short, quantity int, info text, content text, short
// options
void Controller2::itemDetail(Message& msg) {
    myReader& r = msg.reader();
    ExtendedState::ItemDetail d;
    d.kind = r.readByte();
    d.where = r.readByte();
    d.templateId = r.readShort();
    d.quantity = r.readInt();
    d.info = r.readUTF();
    d.content = r.readUTF();
    d.options = readShortOptions(r);
    ExtendedState::itemDetail = std::move(d);
}

// 114: text, current byte, maximum byte
void Controller2::purchaseCounters(Message& msg) {
    myReader& r = msg.reader();
    ExtendedState::purchaseId = r.readUTF();
    ExtendedState::purchaseCurrent = r.readByte();
    ExtendedState::purchaseMax = r.readByte();
}

// 121: two texts
void Controller2::advert(Message& msg) {
    myReader& r = msg.reader();
    ExtendedState::advertIds[0] = r.readUTF();
    ExtendedState::advertIds[1] = r.readUTF();
}

// 127: kind byte; 0 the whole list: count short, then entries; 1 one entry replaced or added.
// An entry: id short, icon short, count short, maximum short, state byte, level byte, name
// text, info text, short options
void Controller2::readInfoRada(Message& msg) {
    myReader& r = msg.reader();
    const int kind = r.readByte();
    auto readEntry = [&r] {
        ExtendedState::RadarEntry e;
        e.id = r.readShort();
        e.icon = r.readShort();
        e.count = r.readShort();
        e.maxCount = r.readShort();
        e.state = r.readByte();
        e.level = r.readByte();
        e.name = r.readUTF();
        e.info = r.readUTF();
        e.options = readShortOptions(r);
        return e;
    };
    if (kind == 0) {
        const int n = r.readShort();
        if (n < 0 || n > r.available() / 15)
            throw ReadError(fmt::format("{} radar entries with {} bytes left", n, r.available()));
        std::vector<ExtendedState::RadarEntry> list;
        for (int i = 0; i < n; ++i) list.push_back(readEntry());
        ExtendedState::radar = std::move(list);
        RadarScr::gI().open();
    } else if (kind == 1) {
        ExtendedState::RadarEntry e = readEntry();
        auto have = std::find_if(ExtendedState::radar.begin(), ExtendedState::radar.end(),
                                 [&](const auto& x) { return x.id == e.id; });
        if (have != ExtendedState::radar.end())
            *have = std::move(e);
        else if (ExtendedState::radar.size() < 1024)
            ExtendedState::radar.push_back(std::move(e));
        RadarScr::gI().refresh();
    }
}

}  // namespace KV_CLIENT_NS
