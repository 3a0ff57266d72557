// The welfare panel, gift codes and the top-up details of the live world. Requests and answers
// are listed beside Welfare.
#include <fmt/format.h>

#include <chrono>

#include "platform/Log.h"
#include "server/ByteWriter.h"
#include "server/LiveMessages.h"
#include "server/LiveWorld.h"
#include "server/ServerMessages.h"

namespace kvserver {
namespace {

// In bytes, not characters: onRedeem cuts the client's text to this length before it looks the
// code up or checks it.
constexpr size_t kMaxCode = 64;

// Gift codes carry their expiry as a point in calendar time, so their checks take this system
// clock; now_ serves only for the time spent in the world.
int64_t wallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Query values of the QR address: UTF-8 bytes, percent-encoded.
std::string encode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned because isalnum needs a non-negative value and the shift
    // below must give an index from 0 to 15. With plain char a UTF-8 byte above 127 could be
    // negative. For example "é" is the bytes C3 A9 and becomes "%C3%A9", and a space becomes
    // "%20".
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

Message make(int8_t command, ByteWriter& w) {
    return Message{command, w.take()};
}

}  // namespace

// The last value is whole minutes since the player entered, rounded down: 119,999 ms gives 1. It
// starts again from 0 with each new enteredAt.
WelfareView LiveWorld::welfareView(const LivePlayer& p) const {
    return {p.c.accountId, p.c.power, (now_ - p.enteredAt) / 60000};
}

void LiveWorld::requestService(uint64_t session, const Message& m) {
    ByteReader r(m.payload);
    // Runs a handler on the session's player while the world is locked. A session without a player
    // in the world is dropped without an answer. The fields of a request are read before this is
    // called, so the parsing itself happens outside the lock.
    auto with = [&](auto&& handler) {
        locked([&] {
            if (LivePlayer* p = find(session)) handler(*p);
        });
    };
    switch (m.command) {
        case -76: {
            // sub-type byte; 6: panel id byte; 4: panel id byte, tab type byte, card id int.
            // The achievements' request is its index byte alone, whatever the index: told apart
            // by its length, so an index of 4 or 6 is never taken for a welfare request.
            if (m.payload.size() == 1) return;
            const int sub = r.readByte();
            if (sub == 6) {
                const int panel = r.readByte();
                // Any panel id other than 1 is treated as panel 0, so the handlers only ever see
                // these two.
                return with([&](LivePlayer& p) { sendWelfarePanel(p, panel == 1 ? 1 : 0); });
            }
            if (sub == 4) {
                const int panel = r.readByte();
                const int tab = r.readByte();
                const int32_t card = r.readInt();
                return with([&](LivePlayer& p) { onClaimCard(p, panel == 1 ? 1 : 0, tab, card); });
            }
            return;  // achievements (0, 1) and the mail box (7) are not served
        }
        case 99: {
            // kind byte 6, sub-kind byte; 1: code text
            if (r.readByte() != 6) return;
            const int sub = r.readByte();
            if (sub == 0) return with([&](LivePlayer& p) { sendGiftCodeList(p); });
            if (sub == 1) {
                const std::string code = r.readUTF();
                return with([&](LivePlayer& p) { onRedeem(p, code, false); });
            }
            return;
        }
        case -48: {
            // action byte (1 redeem), code text
            const int action = r.readByte();
            const std::string code = r.readUTF();
            if (action != 1) return;
            // The last argument tells onRedeem which client view asked: true answers with a dialog
            // and the -48 screen, false with messages of command 99.
            return with([&](LivePlayer& p) { onRedeem(p, code, true); });
        }
        case 116:
            return with([&](LivePlayer& p) { sendTopUp(p); });
        default:
            return;
    }
}

void LiveWorld::sendWelfarePanel(LivePlayer& p, int panelId) {
    ByteWriter w;
    w.writeByte(4);
    w.writeByte(panelId);
    w.writeUTF(welfare_.payloadJson(panelId, welfareView(p)));
    sendTo(p, make(-76, w));
}

// Puts every reward in the bag, or none of them when they do not all fit.
bool LiveWorld::grant(LivePlayer& p, const std::vector<WelfareReward>& rewards) {
    const auto& items = world_.itemTemplates();
    Holding& h = holdingFor(p.c);
    // The rewards go into a copy. If the third of three does not fit, or a template id is outside
    // the table or has an empty name, the function returns with the player's own bag untouched.
    Bag bag = h.bag;
    for (const WelfareReward& r : rewards) {
        if (r.templateId < 0 || static_cast<size_t>(r.templateId) >= items.size()) return false;
        const ItemTemplate& t = items[static_cast<size_t>(r.templateId)];
        if (t.name.empty() || !addToBag(bag, t, r.templateId, r.quantity)) return false;
    }
    // Reached only when every reward is in the copy. The save and the message to the client come
    // after the swap, so both carry the new bag.
    h.bag = std::move(bag);
    saveHolding(p);
    sendTo(p, livemsg::bag(h.bag));
    return true;
}

void LiveWorld::onClaimCard(LivePlayer& p, int panelId, int tab, int32_t cardId) {
    // The second panel has a single tab, so the tab the client sent is ignored there.
    if (panelId == 1) tab = 3;
    const WelfareCard* card = welfare_.findCard(tab, cardId);
    const WelfareView v = welfareView(p);
    // Status 1 is the only claimable one. It is worked out again here from the player's current
    // figures, so a claim does not depend on what the client's panel showed.
    if (!card || welfare_.statusOf(*card, v) != 1) {
        platform::logf(-1, platform::LogLevel::Debug, "server: #{} claims card {} of tab {}, not claimable",
                       p.session, cardId, tab);
        return;
    }
    // The grant comes before the mark: when the bag has no room, the card stays unclaimed and can
    // be tried again later.
    if (!grant(p, card->rewards)) return info(p, "Hành trang đã đầy");
    welfare_.markClaimed(v.accountId, card->id);
    ByteWriter w;
    w.writeByte(5);
    w.writeByte(panelId);
    w.writeByte(tab);
    // Built after markClaimed, so the client gets the card as it stands once claimed.
    w.writeUTF(welfare_.cardJson(*card, v));
    sendTo(p, make(-76, w));
    log(p, fmt::format("claims welfare card {}", card->id));
}

void LiveWorld::sendGiftCodeList(LivePlayer& p) {
    const int64_t now = wallMs();
    const auto& codes = welfare_.giftCodes();
    ByteWriter w;
    w.writeByte(6);
    w.writeByte(0);
    // The count travels as one byte, so at most 255 codes are listed, and the loop must write
    // exactly as many entries as announced.
    const size_t n = std::min<size_t>(codes.size(), 255);
    w.writeByte(static_cast<int>(n));
    for (size_t k = 0; k < n; ++k) {
        const GiftCode& g = codes[k];
        const auto state = welfare_.codeState(p.c.accountId, g.code, now);
        w.writeUTF(g.code);
        w.writeByte(g.scope);
        w.writeByte(state == Welfare::CodeState::Used ? 1 : 0);
        // Seconds left. An expired code gives 0, one without an expiry (0) is shown as a full
        // year, 31,536,000, and otherwise milliseconds are cut to seconds: 90,500 ms gives 90.
        const int64_t remain = state == Welfare::CodeState::Expired ? 0
                               : g.expiresAtMs == 0                 ? 365LL * 24 * 3600
                                                                    : (g.expiresAtMs - now) / 1000;
        w.writeLong(std::max<int64_t>(remain, 0));
    }
    sendTo(p, make(99, w));
}

void LiveWorld::sendGiftCodeScreen(LivePlayer& p, const std::string& title) {
    const int64_t now = wallMs();
    const auto& codes = welfare_.giftCodes();
    ByteWriter w;
    w.writeByte(0);
    w.writeUTF(title.empty() ? "Giftcode" : title);
    const size_t n = std::min<size_t>(codes.size(), 100);
    w.writeShort(static_cast<int>(n));
    for (size_t k = 0; k < n; ++k) {
        w.writeUTF(codes[k].code);
        // A code for which no state is returned is shown as expired.
        w.writeByte(static_cast<int>(
            welfare_.codeState(p.c.accountId, codes[k].code, now).value_or(Welfare::CodeState::Expired)));
    }
    sendTo(p, make(-48, w));
}

void LiveWorld::onRedeem(LivePlayer& p, const std::string& raw, bool fromScreen) {
    const std::string code = raw.substr(0, kMaxCode);
    const std::string refusal = welfare_.refusal(p.c.accountId, code, wallMs());
    // Sends the reason in the form the asking view reads: a dialog for the screen, otherwise kind
    // 8 of command 99.
    auto refuse = [&](const std::string& text) {
        if (fromScreen) {
            sendTo(p, msg::serverDialog(text));
        } else {
            ByteWriter w;
            w.writeByte(8);
            w.writeUTF(text);
            sendTo(p, make(99, w));
        }
    };
    if (!refusal.empty()) return refuse(refusal);
    // Relies on refusal giving a text for every code findCode does not know, since the result is
    // used without a null check.
    const GiftCode* g = welfare_.findCode(code);
    if (!grant(p, g->rewards)) return refuse("Hành trang đã đầy");
    // Marked only after the grant succeeded, so a full bag does not use up the code.
    welfare_.markUsed(p.c.accountId, g->code);
    log(p, fmt::format("redeems gift code {}", g->code));
    if (fromScreen) {
        std::string names;
        for (const WelfareReward& r : g->rewards) {
            if (!names.empty()) names += ", ";
            // The index is in range because grant has already checked each template id against the
            // same table.
            names += fmt::format("{} x{}", world_.itemTemplates()[static_cast<size_t>(r.templateId)].name,
                                 r.quantity);
        }
        sendTo(p, msg::serverDialog("Đã nhận: " + names));
        // Sent after markUsed, so the list shows the new state of the code just redeemed.
        return sendGiftCodeScreen(p, "Giftcode");
    }
    ByteWriter w;
    w.writeByte(6);
    w.writeByte(1);
    w.writeByte(static_cast<int>(std::min<size_t>(g->rewards.size(), 255)));
    for (const WelfareReward& r : g->rewards) {
        w.writeInt(r.templateId);
        w.writeInt(r.quantity);
    }
    sendTo(p, make(99, w));
}

void LiveWorld::sendTopUp(LivePlayer& p) {
    const std::string account = "0123456789", bank = "KVBANK";
    const std::string note = Welfare::transferNote(p.c.accountId);
    std::string url;
    // Without a configured QR service the address stays empty, while the note, account and bank
    // are still sent as text. Each value is encoded so that a character such as "&" cannot split
    // the query.
    if (!options_.qrServiceUrl.empty())
        url = options_.qrServiceUrl + "/img?acc=" + encode(account) + "&bank=" + encode(bank) +
              "&des=" + encode(note) + "&template=compact";
    ByteWriter w;
    w.writeUTF("KAVIRA LOCAL");
    w.writeUTF(url);
    w.writeUTF(note);
    w.writeLong(0);
    w.writeUTF(account);
    w.writeUTF(bank);
    sendTo(p, make(116, w));
}

// Returns an empty text on success and the reason otherwise. Only a player now in the world can be
// found by name.
std::string LiveWorld::setTopUp(const std::string& name, int64_t total) {
    std::string error;
    locked([&] {
        LivePlayer* p = findByName(name);
        if (!p) {
            error = fmt::format("no player {} in the world", name);
            return;
        }
        welfare_.setTopUp(p->c.accountId, total);
        // The total is read back from welfare_, so the log shows what is stored rather than what
        // was asked for.
        log(*p, fmt::format("has a top-up total of {} set by the console", welfare_.topUpOf(p->c.accountId)));
    });
    return error;
}

}  // namespace kvserver
