#pragma once
// A clan as the server describes it, its members, the messages of its board and the emblems a
// clan can wear. The board is one class-wide list kept by addMessage: a message of a known id
// replaces its entry, full donation requests leave it, and it never holds more than 20.
#include <cstdint>
#include <string>
#include <vector>

namespace KV_CLIENT_NS {

struct Clan {
    int ID = 0, imgID = 0;
    std::string name, slogan;
    int date = 0;
    std::string powerPoint;
    int currMember = 0, maxMember = 0, leaderID = 0;
    std::string leaderName;
    int level = 0, clanPoint = 0;
};

struct Member {
    int ID = 0;
    int16_t head = 0, headICON = 0, leg = 0, body = 0;
    std::string name;
    int8_t role = 0;
    std::string powerPoint;
    int donate = 0, receive_donate = 0, curClanPoint = 0, clanPoint = 0;
    std::string joinTime;
};

struct ClanMessage {
    static constexpr int kMaxBoard = 20;
    static constexpr int TYPE_CHAT = 0, TYPE_DONATE = 1, TYPE_JOIN = 2;
    int id = 0, type = 0, playerId = 0;
    std::string playerName;
    int64_t time = 0;
    std::vector<std::string> chat;
    int8_t color = 0, role = 0;
    int recieve = 0, maxCap = 0;
    std::vector<std::string> option;  // button captions

    // The board of this client copy.
    static std::vector<ClanMessage> vMessage;
    // Puts m on the board: in place of the message with its id, else at the top (a message that
    // comes alone) or the end (one that comes with the clan data). Full donation requests are
    // dropped after the scan, never during it, and the board is cut to 20 from its end.
    static void addMessage(ClanMessage m, bool atTop);
    bool isFullDonation() const { return type == TYPE_DONATE && maxCap != 0 && recieve == maxCap; }
};

struct ClanImage {
    int ID = 0;
    std::string name;
    int xu = 0, luong = 0;
    static std::vector<ClanImage> vClanImage;
    // Takes the server's list: an emblem already held keeps its entry and takes the new name and
    // prices; the list then holds exactly the ids given, in the server's order.
    static void setList(std::vector<ClanImage> list);
};

// Defined once the types are complete (a vector of a class inside the class itself is not).
inline std::vector<ClanMessage> ClanMessage::vMessage;
inline std::vector<ClanImage> ClanImage::vClanImage;

}  // namespace KV_CLIENT_NS
