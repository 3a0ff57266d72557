#pragma once
// The chat line's receivers for private messages and world chat: each sends the finished line
// as its request and echoes it in the game screen's second message line.
#include <string>

#include "panel/IChatable.h"

namespace KV_CLIENT_NS {

class PrivateChatReceiver : public IChatable {
  public:
    int charId = -1;  // the addressee; the line's `to` is its name
    void onChatFromMe(const std::string& text, const std::string& to) override;
    void onCancelChat() override {}
    // Opens the line for a private message to that character.
    static void open(int charId, const std::string& name);
    static PrivateChatReceiver& gI();
};

class WorldChatReceiver : public IChatable {
  public:
    void onChatFromMe(const std::string& text, const std::string& to) override;
    void onCancelChat() override {}
    static void open();
    static WorldChatReceiver& gI();
};

}  // namespace KV_CLIENT_NS
