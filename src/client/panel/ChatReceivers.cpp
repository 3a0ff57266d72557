#include "panel/ChatReceivers.h"

#include "net/Service.h"
#include "panel/ChatTextField.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {

PrivateChatReceiver& PrivateChatReceiver::gI() {
    static PrivateChatReceiver r;
    return r;
}

void PrivateChatReceiver::open(int id, const std::string& name) {
    gI().charId = id;
    ChatTextField::gI().startChat(&gI(), name);
}

void PrivateChatReceiver::onChatFromMe(const std::string& text, const std::string& to) {
    if (text.empty() || charId < 0) return;
    Service::gI().chatPlayer(text, charId);
    GameScr::info2.addInfo(to + ": " + text);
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
    GameScr::info2.addInfo(text);
}

}  // namespace KV_CLIENT_NS
