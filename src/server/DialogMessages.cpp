/*
 * Turns plain values and world templates into command messages by writing fields one after another
 * into a ByteWriter and wrapping the bytes with a command number. The builders share no state and
 * send nothing; the caller decides who receives the result. Fields carry no tags, so the order and
 * width of the writes are the format itself, and moving or widening one shifts everything after
 * it. Lists are preceded by their count, and some commands begin with a byte that selects the
 * layout.
 */
#include "server/DialogMessages.h"

#include <algorithm>

#include "server/ByteWriter.h"

namespace kvserver::livemsg {
namespace {

Message make(int8_t command, ByteWriter& w) {
    return Message{command, w.take()};
}

// Limits a 64-bit amount to the int range instead of letting the cast wrap: 3000000000 becomes
// 2147483647.
int32_t clampInt(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// Each id in a tab must be a valid index into itemTemplates(), because it is used directly to find
// the price.
Message shop(const World& world, const std::vector<ShopTab>& tabs) {
    ByteWriter w;
    w.writeByte(0);
    // The count must fit one byte and match the entries that follow, so the same capped number
    // drives the loop: of 300 tabs, 255 are announced and written. Items within a tab are capped
    // likewise.
    size_t n = std::min<size_t>(tabs.size(), 255);
    w.writeByte(static_cast<int>(n));
    for (size_t t = 0; t < n; ++t) {
        w.writeUTF(tabs[t].name);
        size_t m = std::min<size_t>(tabs[t].items.size(), 255);
        w.writeByte(static_cast<int>(m));
        for (size_t i = 0; i < m; ++i) {
            int id = tabs[t].items[i];
            w.writeShort(id);
            w.writeInt(world.itemTemplates()[static_cast<size_t>(id)].price);
            w.writeInt(0);
            w.writeByte(0);  // options
            w.writeByte(0);  // not new
            w.writeByte(0);  // no preview parts
        }
    }
    return make(-44, w);
}

// The steps are walked twice: first their texts and places, then, after the current count, the
// amount each needs. The second run has no length of its own, so both must cover the same steps;
// three steps give three blocks, count, then three shorts.
Message taskGet(const TaskTemplate& task, int step, int count) {
    ByteWriter w;
    w.writeShort(task.id);
    w.writeByte(step);
    w.writeUTF(task.name);
    w.writeUTF(task.detail);
    w.writeByte(static_cast<int>(task.steps.size()));
    for (const TaskStep& s : task.steps) {
        w.writeUTF(s.name);
        w.writeByte(s.npc);
        w.writeShort(s.map);
        w.writeUTF(s.content);
    }
    w.writeShort(count);
    for (const TaskStep& s : task.steps) w.writeShort(s.count);
    return make(40, w);
}

Message taskNext() {
    return Message{41, {}};
}

Message taskUpdate(int count, int x, int y) {
    ByteWriter w;
    w.writeShort(count);
    w.writeShort(x);
    w.writeShort(y);
    return make(43, w);
}

Message taskClear() {
    ByteWriter w;
    w.writeByte(17);
    return make(-28, w);
}

Message yesNo(const std::string& question, const std::string& answer) {
    ByteWriter w;
    w.writeByte(0);
    w.writeUTF(question);
    w.writeUTF(answer);
    return make(-98, w);
}

Message inputDialog(const std::string& title, int value) {
    ByteWriter w;
    w.writeUTF(title);
    w.writeShort(value);
    return make(88, w);
}

Message timedMessage(int id, const std::string& text, int seconds) {
    ByteWriter w;
    w.writeByte(id);
    w.writeUTF(text);
    w.writeShort(seconds);
    return make(65, w);
}

Message itemTimer(int iconId, int seconds) {
    ByteWriter w;
    w.writeShort(iconId);
    w.writeShort(seconds);
    return make(-106, w);
}

Message vipChat(const std::string& text) {
    ByteWriter w;
    w.writeUTF(text);
    return make(93, w);
}

Message money(int64_t gold) {
    ByteWriter w;
    w.writeLong(gold);
    w.writeInt(0);
    w.writeInt(0);
    return make(6, w);
}

// Shares its command with mpChange; the leading 5 here and 6 there tell the two apart. The value
// is written as a long, so it needs no clamping.
Message hpChange(int64_t hp) {
    ByteWriter w;
    w.writeByte(5);
    w.writeLong(hp);
    return make(-30, w);
}

Message mpChange(int64_t mp) {
    ByteWriter w;
    w.writeByte(6);
    w.writeLong(mp);
    return make(-30, w);
}

Message bagSlot(int slot, int32_t quantity) {
    ByteWriter w;
    w.writeByte(2);
    w.writeByte(slot);
    w.writeInt(quantity);
    return make(-36, w);
}

Message thrown(int slot, int itemId, int x, int y) {
    ByteWriter w;
    w.writeByte(slot);
    w.writeShort(itemId);
    w.writeShort(x);
    w.writeShort(y);
    return make(-18, w);
}

Message droppedBy(int32_t charId, const GroundItem& item) {
    ByteWriter w;
    w.writeInt(charId);
    w.writeShort(item.id);
    w.writeShort(item.templateId);
    w.writeShort(item.x);
    w.writeShort(item.y);
    return make(-14, w);
}

Message places(const std::vector<std::pair<std::string, std::string>>& list) {
    ByteWriter w;
    // The cap is 127, the largest count a signed byte holds; places beyond it are left out.
    size_t n = std::min<size_t>(list.size(), 127);
    w.writeByte(static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) {
        w.writeUTF(list[i].first);
        w.writeUTF(list[i].second);
    }
    return make(-91, w);
}

Message saleQuestion(int type, int slot, int64_t price, const std::string& text) {
    ByteWriter w;
    w.writeByte(0);
    w.writeByte(type);
    w.writeShort(slot);
    // The price arrives as 64 bits but the field is an int, so a larger amount is sent as the int
    // maximum.
    w.writeInt(clampInt(price));
    w.writeUTF(text);
    return make(7, w);
}

}  // namespace kvserver::livemsg
