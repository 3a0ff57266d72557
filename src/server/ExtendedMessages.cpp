/*
 * Encodes a further set of client commands, then offers ready-made examples of many of them by
 * name. Each builder writes its fields in wire order and wraps the bytes with its command number;
 * helpers keep the parts shared by several layouts identical. Where one command has several forms,
 * a selector byte tells them apart, and its position differs between commands. List sizes are
 * written without a cap, so the caller must keep each list within the width of its count. The
 * examples are looked up by name and run the same builders, with a character id supplied by the
 * caller.
 */
#include "server/ExtendedMessages.h"

#include <functional>
#include <map>

#include "server/ByteWriter.h"

namespace kvserver::extmsg {
namespace {
Message make(int8_t command, ByteWriter& w) {
    return Message{command, w.take()};
}
// Shared by every layout that ends an entry or a message with options. One option {50, 10} becomes
// the count 1, the byte 50 and the short 10; an empty list is just the count 0, which must still
// be written so the reader knows where the next entry starts.
void writeOptions(ByteWriter& w, const std::vector<ShortOption>& options) {
    w.writeByte(static_cast<int>(options.size()));
    for (const ShortOption& o : options) {
        w.writeByte(o.id);
        w.writeShort(o.param);
    }
}
// The common ending of commands 101 and 102, kept in one place so that both stay in step.
void writeBossTail(ByteWriter& w, BossMove move) {
    w.writeByte(move.action);
    w.writeShort(move.x);
    w.writeShort(move.y);
}
// One entry has the same form in the full list and in a single update, so a field added here
// changes both messages.
void writeRadarEntry(ByteWriter& w, const RadarEntry& e) {
    w.writeShort(e.id);
    w.writeShort(e.icon);
    w.writeShort(e.count);
    w.writeShort(e.maxCount);
    w.writeByte(e.state);
    w.writeByte(e.level);
    w.writeUTF(e.name);
    w.writeUTF(e.info);
    writeOptions(w, e.options);
}
}  // namespace

// Command -128 begins with its form: 2 adds an effect, 1 removes one and 0 removes all of them.
// The id of the character follows in each case, and only this form goes on to the layer, loop,
// duration and stand fields.
Message effectAdd(int32_t charId, int effId, int layer, int loop, int seconds, int stand) {
    ByteWriter w;
    w.writeByte(2);
    w.writeInt(charId);
    w.writeShort(effId);
    w.writeByte(layer);
    w.writeByte(loop);
    w.writeShort(seconds);
    w.writeByte(stand);
    return make(-128, w);
}

Message effectRemove(int32_t charId, int effId) {
    ByteWriter w;
    w.writeByte(1);
    w.writeInt(charId);
    w.writeShort(effId);
    return make(-128, w);
}

// No effect id is written, since form 0 applies to the whole character.
Message effectRemoveAll(int32_t charId) {
    ByteWriter w;
    w.writeByte(0);
    w.writeInt(charId);
    return make(-128, w);
}

// Form 0 of command -127; luckyRoundSetUp uses form 1. Icons 6, 8 and 12 become the bytes 0 and 3
// followed by three shorts.
Message luckyRoundResult(const std::vector<int>& icons) {
    ByteWriter w;
    w.writeByte(0);
    w.writeByte(static_cast<int>(icons.size()));
    for (int i : icons) w.writeShort(i);
    return make(-127, w);
}

Message luckyRoundSetUp(int type, int ticketIcon, int rounds, int32_t price, int ticketItem) {
    ByteWriter w;
    w.writeByte(1);
    w.writeByte(type);
    w.writeShort(ticketIcon);
    w.writeByte(rounds);
    w.writeInt(price);
    w.writeShort(ticketItem);
    return make(-127, w);
}

Message luckyNumber(int kind, const std::vector<std::string>& texts) {
    ByteWriter w;
    w.writeByte(kind);
    w.writeByte(static_cast<int>(texts.size()));
    for (const std::string& t : texts) w.writeUTF(t);
    return make(-126, w);
}

// Each field is a name followed by its type byte, and the pairs keep the order of the vector. The
// field count is a single byte.
Message inputForm(const std::string& title, const std::vector<std::pair<std::string, int>>& fields) {
    ByteWriter w;
    w.writeUTF(title);
    w.writeByte(static_cast<int>(fields.size()));
    for (const auto& [name, type] : fields) {
        w.writeUTF(name);
        w.writeByte(type);
    }
    return make(-125, w);
}

// Clearing a hold writes the same fields as setting one; only the first byte changes, so skill,
// effect and both ids are needed either way.
Message hold(bool set, int skill, int effect, bool onMonster, int32_t holder, int32_t target) {
    ByteWriter w;
    w.writeByte(set ? 1 : 0);
    w.writeByte(skill);
    w.writeByte(effect);
    w.writeByte(onMonster ? 1 : 0);
    w.writeInt(holder);
    // The target's width depends on the flag written above: a byte for a monster, an int
    // otherwise. The flag has to come before the target, or the reader could not tell how many
    // bytes to take. A monster target must therefore fit in a byte.
    if (onMonster)
        w.writeByte(target);
    else
        w.writeInt(target);
    return make(-124, w);
}

// The value goes out as given in one byte, with no limit applied here; the caller keeps it in
// range.
Message manaPercent(int32_t charId, int value) {
    ByteWriter w;
    w.writeInt(charId);
    w.writeByte(value);
    return make(-123, w);
}

Message npcStatus(int npcId, int status, int charStatus, int sys, int32_t seconds) {
    ByteWriter w;
    w.writeShort(npcId);
    w.writeByte(status);
    w.writeShort(charStatus);
    w.writeByte(sys);
    w.writeInt(seconds);
    return make(-122, w);
}

// The command number is the whole message, so no writer is needed and the payload is empty.
Message checkMap() {
    return Message{-121, {}};
}

Message checkController() {
    return Message{-120, {}};
}

// Inside the body the name rank means the parameter, not this function.
Message rank(int32_t rank) {
    ByteWriter w;
    w.writeInt(rank);
    return make(-119, w);
}

Message bigMonsterProgress(int progress) {
    ByteWriter w;
    w.writeByte(progress);
    return make(-117, w);
}

Message autoPlay(bool allowed) {
    ByteWriter w;
    w.writeByte(allowed ? 1 : 0);
    return make(-116, w);
}

Message powerInfo(const std::string& name, int a, int b, int c) {
    ByteWriter w;
    w.writeUTF(name);
    w.writeShort(a);
    w.writeShort(b);
    w.writeShort(c);
    return make(-115, w);
}

// Form 0 of command -110; loadData is form 1 with the same id. The length goes before the bytes as
// a short, so the data may be at most 65535 bytes, the most that 16 bits can count.
Message storeData(int32_t id, const std::vector<uint8_t>& data) {
    ByteWriter w;
    w.writeByte(0);
    w.writeInt(id);
    w.writeShort(static_cast<int>(data.size()));
    w.writeBytes(data);
    return make(-110, w);
}

Message loadData(int32_t id) {
    ByteWriter w;
    w.writeByte(1);
    w.writeInt(id);
    return make(-110, w);
}

// The duration is a short here, while npcStatus sends its seconds as an int, so longer times fit
// only there.
Message transport(int seconds, int type) {
    ByteWriter w;
    w.writeShort(seconds);
    w.writeByte(type);
    return make(-105, w);
}

// Command -103 has three forms chosen by the first byte: 0 lists the flags with their images, 1
// gives the options of one flag and 2 names the flag of one character.
Message pkFlagList(const std::vector<std::pair<int, int>>& flags) {
    ByteWriter w;
    w.writeByte(0);
    w.writeByte(static_cast<int>(flags.size()));
    for (const auto& [id, image] : flags) {
        w.writeByte(id);
        w.writeShort(image);
    }
    return make(-103, w);
}

// For flag 1 with the option {50, 10} the payload is the bytes 1, 1, 1 and 50, then the short 10:
// form, flag, option count, option.
Message pkFlagDetail(int flagId, const std::vector<ShortOption>& options) {
    ByteWriter w;
    w.writeByte(1);
    w.writeByte(flagId);
    writeOptions(w, options);
    return make(-103, w);
}

Message pkFlagOf(int32_t charId, int flag) {
    ByteWriter w;
    w.writeByte(2);
    w.writeInt(charId);
    w.writeByte(flag);
    return make(-103, w);
}

// The byte after pages counts only the items in this message, not those on other pages. Each item
// ends with its own option list, so entries vary in length and can be read only in sequence.
Message consignmentPage(int tab, int page, int pages, const std::vector<ConsignItem>& items) {
    ByteWriter w;
    w.writeByte(tab);
    w.writeByte(page);
    w.writeByte(pages);
    w.writeByte(static_cast<int>(items.size()));
    for (const ConsignItem& it : items) {
        w.writeShort(it.itemId);
        w.writeShort(it.templateId);
        w.writeInt(it.quantity);
        w.writeByte(it.priceType);
        w.writeInt(it.price);
        w.writeByte(it.state);
        writeOptions(w, it.options);
    }
    return make(-100, w);
}

Message threeHour(bool on) {
    ByteWriter w;
    w.writeByte(on ? 1 : 0);
    return make(-89, w);
}

Message giftCodeScreen(int kind, const std::string& title,
                       const std::vector<std::pair<std::string, int>>& entries) {
    ByteWriter w;
    w.writeByte(kind);
    w.writeUTF(title);
    // This count is a short, unlike the one-byte count of inputForm, although the entries of both
    // are a text and a byte.
    w.writeShort(static_cast<int>(entries.size()));
    for (const auto& [text, value] : entries) {
        w.writeUTF(text);
        w.writeByte(value);
    }
    return make(-48, w);
}

// The character id comes first and the 1 after it marks a pet being set; petRemove sends 0 in that
// place and stops. The frame count and the sequence length are separate bytes, since a sequence
// may repeat frames: 3 frames with the sequence 0, 1, 2, 1 send 3, then 4, then the four indexes.
Message petFollower(int32_t charId, int image, int framesInImage, const std::vector<int>& sequence, int wi,
                    int h) {
    ByteWriter w;
    w.writeInt(charId);
    w.writeByte(1);
    w.writeShort(image);
    w.writeByte(framesInImage);
    w.writeByte(static_cast<int>(sequence.size()));
    for (int f : sequence) w.writeByte(f);
    w.writeShort(wi);
    w.writeShort(h);
    return make(31, w);
}

Message petRemove(int32_t charId) {
    ByteWriter w;
    w.writeInt(charId);
    w.writeByte(0);
    return make(31, w);
}

// Here the id precedes the kind, while bigMonsterEats writes the kind first; the two orders are
// not interchangeable.
Message bigMonsterSkill(int32_t monsterCharId, int kind, int x, int y, int dir, int32_t target) {
    ByteWriter w;
    w.writeInt(monsterCharId);
    w.writeByte(kind);
    w.writeShort(x);
    w.writeShort(y);
    w.writeByte(dir);
    w.writeInt(target);
    return make(51, w);
}

Message bigMonsterEats(int kind, int32_t monsterCharId, int32_t victim, int x, int y) {
    ByteWriter w;
    w.writeByte(kind);
    w.writeInt(monsterCharId);
    w.writeInt(victim);
    w.writeShort(x);
    w.writeShort(y);
    return make(52, w);
}

Message tickedPlayer(const std::string& text) {
    ByteWriter w;
    w.writeUTF(text);
    return make(98, w);
}

// Both texts are written even when empty, because a skipped one would shift the options after it.
Message itemDetail(int kind, int where, int templateId, int32_t quantity, const std::string& info,
                   const std::string& content, const std::vector<ShortOption>& options) {
    ByteWriter w;
    w.writeByte(kind);
    w.writeByte(where);
    w.writeShort(templateId);
    w.writeInt(quantity);
    w.writeUTF(info);
    w.writeUTF(content);
    writeOptions(w, options);
    return make(100, w);
}

Message bigBossMove(BossMove move) {
    ByteWriter w;
    writeBossTail(w, move);
    return make(101, w);
}

// Shares command 102 with bossAttack and bossDeath. The action of the move lands in the byte where
// those write 1 and 2, so a move must use another value, or its coordinates would stand where a
// different layout is expected.
Message bossAction(int bossKind, int mobIndex, BossMove move) {
    ByteWriter w;
    w.writeByte(bossKind);
    w.writeByte(mobIndex);
    writeBossTail(w, move);
    return make(102, w);
}

// The fixed 1 marks an attack within command 102. Each target adds two ints, id then damage, so
// two targets send the count 2 and four ints.
Message bossAttack(int bossKind, int mobIndex, const std::vector<std::pair<int32_t, int32_t>>& targets) {
    ByteWriter w;
    w.writeByte(bossKind);
    w.writeByte(mobIndex);
    w.writeByte(1);
    w.writeByte(static_cast<int>(targets.size()));
    for (const auto& [id, damage] : targets) {
        w.writeInt(id);
        w.writeInt(damage);
    }
    return make(102, w);
}

// Action 2 ends the message: no position and no targets follow.
Message bossDeath(int bossKind, int mobIndex) {
    ByteWriter w;
    w.writeByte(bossKind);
    w.writeByte(mobIndex);
    w.writeByte(2);
    return make(102, w);
}

Message purchaseCounters(const std::string& id, int current, int max) {
    ByteWriter w;
    w.writeUTF(id);
    w.writeByte(current);
    w.writeByte(max);
    return make(114, w);
}

Message advert(const std::string& a, const std::string& b) {
    ByteWriter w;
    w.writeUTF(a);
    w.writeUTF(b);
    return make(121, w);
}

Message setPosition(int32_t charId, int x, int y, int effect) {
    ByteWriter w;
    w.writeInt(charId);
    w.writeShort(x);
    w.writeShort(y);
    w.writeByte(effect);
    return make(123, w);
}

Message npcSpeech(int npcId, const std::string& text) {
    ByteWriter w;
    w.writeShort(npcId);
    w.writeUTF(text);
    return make(124, w);
}

Message fusion(int kind, int32_t charId) {
    ByteWriter w;
    w.writeByte(kind);
    w.writeInt(charId);
    return make(125, w);
}

// Form 0 of command 127 carries a short count and then the entries; radarEntry is form 1, which
// holds exactly one entry and so writes no count.
Message radarList(const std::vector<RadarEntry>& entries) {
    ByteWriter w;
    w.writeByte(0);
    w.writeShort(static_cast<int>(entries.size()));
    for (const RadarEntry& e : entries) writeRadarEntry(w, e);
    return make(127, w);
}

Message radarEntry(const RadarEntry& entry) {
    ByteWriter w;
    w.writeByte(1);
    writeRadarEntry(w, entry);
    return make(127, w);
}

namespace {
using Sample = std::function<Message(int32_t)>;
// Maps each name to a function that builds its message when asked. Functions are stored rather
// than finished messages because many layouts need the character id, known only at the call; those
// that do not need it leave the parameter unnamed.
const std::map<std::string, Sample>& samples() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later lookups do not rebuild the table.
    static const std::map<std::string, Sample> m = {
        {"effect", [](int32_t c) { return effectAdd(c, 5, 1, 0, 30, 0); }},
        {"effect-clear", [](int32_t c) { return effectRemoveAll(c); }},
        {"lucky", [](int32_t) { return luckyRoundSetUp(0, 6, 10, 5, 6); }},
        {"lucky-result",
         [](int32_t) {
             return luckyRoundResult({6, 8, 12});
         }},
        {"lucky-number", [](int32_t) { return luckyNumber(0, {"Số trúng thưởng: 27"}); }},
        {"form",
         [](int32_t) {
             return inputForm("Nhập mã", {{"Mã", 0}, {"Số lượng", 1}});
         }},
        {"hold", [](int32_t c) { return hold(true, 3, 0, false, c, c); }},
        {"unhold", [](int32_t c) { return hold(false, 3, 0, false, c, c); }},
        {"mana", [](int32_t c) { return manaPercent(c, 50); }},
        {"check-map", [](int32_t) { return checkMap(); }},
        {"check-controller", [](int32_t) { return checkController(); }},
        {"rank", [](int32_t) { return rank(12); }},
        {"big-progress", [](int32_t) { return bigMonsterProgress(3); }},
        {"power", [](int32_t) { return powerInfo("Sức mạnh", 1, 2, 3); }},
        {"transport", [](int32_t) { return transport(30, 0); }},
        {"flags",
         [](int32_t) {
             return pkFlagList({{1, 2325}, {2, 2326}, {3, 2327}});
         }},
        {"flag-detail",
         [](int32_t) {
             return pkFlagDetail(1, {{50, 10}});
         }},
        {"consign",
         [](int32_t) {
             // Both items have empty option lists, so each of them ends with a zero count.
             return consignmentPage(0, 0, 1, {{0, 6, 5, 0, 250, 0, {}}, {1, 193, 1, 1, 5, 1, {}}});
         }},
        {"three-hour", [](int32_t) { return threeHour(true); }},
        {"gift",
         [](int32_t) {
             return giftCodeScreen(0, "Quà tặng", {{"Mã quà 1", 0}, {"Mã quà 2", 1}});
         }},
        {"pet",
         [](int32_t c) {
             return petFollower(c, 2400, 3, {0, 1, 2, 1}, 32, 32);
         }},
        {"pet-remove", [](int32_t c) { return petRemove(c); }},
        {"big-skill", [](int32_t c) { return bigMonsterSkill(c, 0, 100, 100, 1, c); }},
        {"big-eat", [](int32_t c) { return bigMonsterEats(0, c, c, 100, 100); }},
        {"item-detail",
         [](int32_t) {
             return itemDetail(0, 1, 457, 1, "Thỏi vàng", "", {{50, 5}});
         }},
        {"big-boss",
         [](int32_t) {
             return bigBossMove({0, 200, 200});
         }},
        {"boss-move",
         [](int32_t) {
             return bossAction(1, 0, {0, 200, 200});
         }},
        {"purchase", [](int32_t) { return purchaseCounters("goi1", 1, 3); }},
        {"advert", [](int32_t) { return advert("a1", "a2"); }},
        {"position", [](int32_t c) { return setPosition(c, 200, 200, 0); }},
        {"fusion", [](int32_t c) { return fusion(1, c); }},
        {"radar",
         [](int32_t) {
             // The local world's cards (LiveWorld_extended.cpp): switching one is answered.
             return radarList({{1, 12, 3, 10, 0, 1, "Thẻ Kuro", "Tăng sức đánh khi săn boss", {{0, 5}}},
                               {2, 10, 10, 10, 0, 2, "Thẻ Zarbon", "Tăng máu tối đa", {{6, 100}}},
                               {3, 6, 0, 5, 0, 1, "Thẻ Ông Aru", "Tăng tốc chạy", {{0, 2}}}});
         }},
    };
    return m;
}
}  // namespace

// An unknown name returns false and leaves out untouched, so the caller must test the result
// before using the message. The match is exact, including case.
bool sample(const std::string& name, int32_t charId, Message& out) {
    auto it = samples().find(name);
    if (it == samples().end()) return false;
    out = it->second(charId);
    return true;
}

// The names come out in sorted order, because the map keeps its keys sorted: advert comes before
// big-boss, wherever they stand in the table. A sample added to the table appears here without
// further change.
std::vector<std::string> sampleNames() {
    std::vector<std::string> out;
    for (const auto& [name, f] : samples()) out.push_back(name);
    return out;
}

}  // namespace kvserver::extmsg
