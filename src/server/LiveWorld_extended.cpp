// The extended requests the live world answers: PK flags (the list, wearing one), rounds of the
// crack-ball wheel, the radar cards (the list, switching one) and consignment pages. The layouts
// of the answers are those of ExtendedMessages.h.
#include <fmt/format.h>

#include <algorithm>

#include "platform/Log.h"
#include "server/ByteReader.h"
#include "server/ExtendedMessages.h"
#include "server/LiveWorld.h"

namespace kvserver {
namespace {

using platform::LogLevel;

constexpr int kFlags = 8;                // flags 0 (none) to 7
constexpr int kFlagImage = 2320;         // the image of flag i is kFlagImage + i
constexpr int kMaxBalls = 7;             // balls of the wheel
constexpr int64_t kCrackEveryMs = 1000;  // one round a second at most
constexpr int kWheelRounds = 10, kBallPrice = 5;
// The wheel's prizes (item icons of the world), drawn in turn.
constexpr int kPrizes[] = {6, 8, 7, 12, 9, 10, 0};

// The radar cards of the world: id, icon, count, maximum, level, name, text, options.
struct RadarCard {
    int id, icon, count, maxCount, level;
    const char* name;
    const char* info;
    std::vector<extmsg::ShortOption> options;
};
const std::vector<RadarCard>& radarCards() {
    static const std::vector<RadarCard> cards = {
        {1, 12, 3, 10, 1, "Thẻ Kuro", "Tăng sức đánh khi săn boss", {{0, 5}}},
        {2, 10, 10, 10, 2, "Thẻ Zarbon", "Tăng máu tối đa", {{6, 100}}},
        {3, 6, 0, 5, 1, "Thẻ Ông Aru", "Tăng tốc chạy", {{0, 2}}},
    };
    return cards;
}

// The consignment listing: template, quantity, price type (0 gold, 1 gems), price.
struct Listing {
    int templateId, quantity, priceType;
    int32_t price;
};
constexpr Listing kListings[] = {{6, 5, 0, 250},  {7, 1, 0, 800},  {193, 1, 1, 5},  {194, 2, 1, 9},
                                 {0, 1, 0, 1500}, {1, 1, 0, 1800}, {2, 1, 0, 1200}, {992, 1, 1, 20}};
constexpr int kPerPage = 5, kConsignTabs = 1;

extmsg::RadarEntry entryOf(const RadarCard& c, const LivePlayer& p) {
    extmsg::RadarEntry e;
    e.id = c.id;
    e.icon = c.icon;
    e.count = c.count;
    e.maxCount = c.maxCount;
    e.level = c.level;
    e.state = std::find(p.radarInUse.begin(), p.radarInUse.end(), c.id) != p.radarInUse.end() ? 1 : 0;
    e.name = c.name;
    e.info = c.info;
    e.options = c.options;
    return e;
}

}  // namespace

void LiveWorld::requestExtended(uint64_t session, const Message& m) {
    ByteReader r(m.payload);
    auto with = [&](auto&& handler) {
        locked([&] {
            if (LivePlayer* p = find(session)) handler(*p);
        });
    };
    switch (m.command) {
        case -103: {
            // action byte (0 the list, 1 wear), flag byte
            const int action = r.readByte();
            const int flag = r.readByte();
            return with([&](LivePlayer& p) { onFlag(p, action, flag); });
        }
        case -127: {
            // round type byte, ball count byte
            const int type = r.readByte();
            const int count = r.readByte();
            return with([&](LivePlayer& p) { onCrackBall(p, type, count); });
        }
        case 127: {
            // action byte (0 the list, 1 switch a card), card id short unless the action is 0
            const int action = r.readByte();
            const int id = r.available() >= 2 ? r.readShort() : -1;
            return with([&](LivePlayer& p) { onRadar(p, action, id); });
        }
        case -100: {
            // action byte; 4 a page: tab byte, page byte; the others are not served here
            const int action = r.readByte();
            int tab = 0, page = 0;
            if (action == 4) {
                tab = r.readByte();
                page = r.readByte();
            }
            return with([&](LivePlayer& p) { onConsignment(p, action, tab, page); });
        }
        default:
            return;
    }
}

void LiveWorld::openScreen(LivePlayer& p, const std::string& screen) {
    if (screen == "wheel")
        sendTo(p, extmsg::luckyRoundSetUp(0, kPrizes[0], kWheelRounds, kBallPrice, 6));
    else if (screen == "radar")
        onRadar(p, 0, -1);
    else if (screen == "consign")
        onConsignment(p, 4, 0, 0);
}

void LiveWorld::onFlag(LivePlayer& p, int action, int flag) {
    auto detail = [](int f) { return extmsg::pkFlagDetail(f, {{0, 5 * f}}); };
    if (action == 0) {
        std::vector<std::pair<int, int>> flags;
        for (int f = 0; f < kFlags; ++f) flags.emplace_back(f, kFlagImage + f);
        sendTo(p, extmsg::pkFlagList(flags));
        sendTo(p, detail(p.flag));
        return;
    }
    if (action != 1 || flag < 0 || flag >= kFlags || !p.zone) {
        platform::logf(-1, LogLevel::Debug, "server: #{} flag request {} {} refused", p.session, action,
                       flag);
        return;
    }
    p.flag = flag;
    broadcast(*p.zone, extmsg::pkFlagOf(p.c.id, flag));
    sendTo(p, detail(flag));
    log(p, fmt::format("wears flag {}", flag));
}

void LiveWorld::onCrackBall(LivePlayer& p, int type, int count) {
    if (count < 1 || count > kMaxBalls || now_ < p.nextCrackAt) {
        platform::logf(-1, LogLevel::Debug, "server: #{} crack-ball round of {} refused", p.session, count);
        return;
    }
    p.nextCrackAt = now_ + kCrackEveryMs;
    std::vector<int> icons;
    for (int i = 0; i < count; ++i) icons.push_back(kPrizes[prizeTurn_++ % std::size(kPrizes)]);
    sendTo(p, extmsg::luckyRoundResult(icons));
    log(p, fmt::format("cracks {} balls of round type {}", count, type));
}

void LiveWorld::onRadar(LivePlayer& p, int action, int id) {
    const auto& cards = radarCards();
    if (action == 0) {
        std::vector<extmsg::RadarEntry> list;
        for (const RadarCard& c : cards) list.push_back(entryOf(c, p));
        sendTo(p, extmsg::radarList(list));
        return;
    }
    auto card = std::find_if(cards.begin(), cards.end(), [&](const RadarCard& c) { return c.id == id; });
    if (action != 1 || card == cards.end()) {
        platform::logf(-1, LogLevel::Debug, "server: #{} radar request {} {} refused", p.session, action, id);
        return;
    }
    auto& used = p.radarInUse;
    if (auto it = std::find(used.begin(), used.end(), id); it != used.end())
        used.erase(it);
    else
        used.push_back(id);
    sendTo(p, extmsg::radarEntry(entryOf(*card, p)));
    log(p, fmt::format("switches radar card {} {}", id, entryOf(*card, p).state == 1 ? "on" : "off"));
}

void LiveWorld::onConsignment(LivePlayer& p, int action, int tab, int page) {
    if (action != 4) {
        info(p, "Ký gửi chưa mở ở máy chủ này");
        return;
    }
    const int total = static_cast<int>(std::size(kListings));
    const int pages = (total + kPerPage - 1) / kPerPage;
    if (tab < 0 || tab >= kConsignTabs || page < 0 || page >= pages) {
        platform::logf(-1, LogLevel::Debug, "server: #{} consignment page {}/{} refused", p.session, tab,
                       page);
        return;
    }
    std::vector<extmsg::ConsignItem> items;
    for (int i = page * kPerPage; i < std::min(total, (page + 1) * kPerPage); ++i) {
        const Listing& l = kListings[i];
        items.push_back({i, l.templateId, l.quantity, l.priceType, l.price, 0, {}});
    }
    sendTo(p, extmsg::consignmentPage(tab, page, pages, items));
    log(p, fmt::format("looks at consignment page {} of tab {}", page, tab));
}

}  // namespace kvserver
