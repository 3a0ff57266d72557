/*
 * Takes a test client from login to a character standing in the world, then packs world requests
 * into bytes and sends them over that connection. enter has to succeed first: it fills in the id
 * and keeps the messages of the arrival. The request methods report only whether sending worked;
 * what the world answered is gathered by sync and narrowed to one command by only.
 */
#include "LiveWorldClient.h"

#include "server/ByteReader.h"
#include "server/ByteWriter.h"

namespace servertest {

using kvserver::ByteReader;
using kvserver::ByteWriter;

bool WorldPlayer::enter(int port, const std::string& user, const std::string& charName, int gender) {
    name = charName;
    if (!connectAndLogin(c, port, user, "pass123") || !c.notInMap(13) || !c.readUntil(2)) return false;
    if (!c.createChar(charName, gender, gender == 0 ? 64 : 9)) return false;
    auto list = c.readUntil(0);
    if (!list) return false;
    ByteReader r(list->payload);
    // A fresh account has just this one character, so the first id after the count is the new one.
    if (r.readByte() < 1) return false;
    id = r.readInt();
    if (!c.selectChar(id)) return false;
    arrival.clear();
    for (;;) {
        auto m = c.read();
        if (!m) return false;
        arrival.push_back(*m);
        if (m->command == -36) return true;
    }
}

bool WorldPlayer::move(int x, int y) {
    ByteWriter w;
    w.writeByte(0);
    w.writeShort(x);
    w.writeShort(y);
    return c.send(-7, w.bytes());
}

bool WorldPlayer::chat(const std::string& text) {
    ByteWriter w;
    w.writeUTF(text);
    return c.send(44, w.bytes());
}

bool WorldPlayer::selectSkill(int templateId) {
    ByteWriter w;
    w.writeShort(templateId);
    return c.send(34, w.bytes());
}

bool WorldPlayer::attackMobs(const std::vector<int>& mobs, int dir) {
    ByteWriter w;
    // No count is sent; the direction is the last byte. Monsters 0 and 3 with direction 1 give 0,
    // 3, 1.
    for (int m : mobs) w.writeByte(m);
    w.writeByte(dir);
    return c.send(54, w.bytes());
}

bool WorldPlayer::pickUp(int itemId) {
    ByteWriter w;
    w.writeShort(itemId);
    return c.send(-20, w.bytes());
}

bool WorldPlayer::openMenu(int npcId) {
    ByteWriter w;
    w.writeShort(npcId);
    return c.send(33, w.bytes());
}

bool WorldPlayer::confirmMenu(int npcId, int line) {
    ByteWriter w;
    w.writeShort(npcId);
    w.writeByte(line);
    return c.send(32, w.bytes());
}

std::vector<Message> WorldPlayer::sync() {
    std::vector<Message> out;
    // A failed send looks the same to the caller as an answer with no messages.
    if (!c.send(29)) return out;
    for (;;) {
        auto m = c.read();
        if (!m || m->command == 29) return out;
        out.push_back(*m);
    }
}

std::vector<Message> only(const std::vector<Message>& all, int8_t command) {
    std::vector<Message> out;
    for (const Message& m : all)
        if (m.command == command) out.push_back(m);
    return out;
}

}  // namespace servertest
