/*
 * Connects the shared chat line to the server requests for private and world chat. open()
 * registers a single receiver with ChatTextField, which later passes each finished text to
 * onChatFromMe().
 */
#include "panel/ChatReceivers.h"

#include "net/Service.h"
#include "panel/ChatTextField.h"

namespace KV_CLIENT_NS {

PrivateChatReceiver& PrivateChatReceiver::gI() {
    static PrivateChatReceiver r;
    return r;
}

void PrivateChatReceiver::open(int id, const std::string& name) {
    // Remains set while the line is open, so each further text goes to the same character.
    gI().charId = id;
    ChatTextField::gI().startChat(&gI(), name);
}

void PrivateChatReceiver::onChatFromMe(const std::string& text, const std::string& to) {
    // charId is -1 until open() is first called.
    if (text.empty() || charId < 0) return;
    // The server's echo shows the line (or tells that the player is away).
    Service::gI().chatPlayer(text, charId);
}

WorldChatReceiver& WorldChatReceiver::gI() {
    static WorldChatReceiver r;
    return r;
}

void WorldChatReceiver::open() {
    ChatTextField::gI().startChat(&gI(), "");
}

void WorldChatReceiver::onChatFromMe(const std::string& text, const std::string& /*to*/) {
    if (text.empty()) return;
    Service::gI().chatGlobal(text);
}

}  // namespace KV_CLIENT_NS
