// The chat log (kind 8): the lines of the server's message log, the newest first, under a first
// row that opens the world chat line. Choosing a private line opens the line back to its speaker.
#include "app/GameCanvas.h"
#include "panel/ChatReceivers.h"
#include "panel/Panel.h"
#include "world/Char.h"

namespace KV_CLIENT_NS {
namespace {

constexpr const char* kWorldChatRow = "» Chat thế giới";

}  // namespace

void Panel::addChatLog(ChatLogEntry entry) {
    chatLog.insert(chatLog.begin(), std::move(entry));
    if (chatLog.size() > kChatLogLines) chatLog.pop_back();
    if (Panel* p = GameCanvas::panel.get(); p && p->isShow && p->type == TYPE_MESS) p->setTab();
}

void Panel::setTabMessage() {
    rows_.clear();
    rows_.push_back(kWorldChatRow);
    for (const ChatLogEntry& e : chatLog) rows_.push_back(e.line);
    currentListLength = static_cast<int>(rows_.size());
}

void Panel::doFireMessage() {
    if (selected == 0) {
        hideNow();
        WorldChatReceiver::open();
        return;
    }
    const size_t at = static_cast<size_t>(selected - 1);
    if (at >= chatLog.size()) return;
    const ChatLogEntry& e = chatLog[at];
    // Only a line someone else said in private has someone to answer.
    if (e.kind != 1 || e.speakerId < 0 || e.speakerId == Char::myCharz().charID) return;
    const int id = e.speakerId;
    const std::string name = e.speaker;
    hideNow();
    PrivateChatReceiver::open(id, name);
}

}  // namespace KV_CLIENT_NS
