// Chat beyond the zone: world chat reaches every player of the server, private chat one (and
// comes back to the speaker as the proof it went). Both arrive as lines of the message log, and
// both are logged.
#include <fmt/format.h>

#include "platform/Log.h"
#include "server/LiveMessages.h"
#include "server/LiveWorld.h"
#include "server/ServerMessages.h"

namespace kvserver {
namespace {

// World chat goes to everyone, so one player may not fill every screen with it.
constexpr int64_t kWorldChatGapMs = 3000;

}  // namespace

void LiveWorld::onWorldChat(LivePlayer& p, const std::string& text) {
    std::string clean = cleanChat(text);
    if (clean.empty()) return;
    if (now_ < p.nextWorldChatAt)
        return info(
            p, fmt::format("Hãy chờ {} giây nữa để chat thế giới", (p.nextWorldChatAt - now_ + 999) / 1000));
    p.nextWorldChatAt = now_ + kWorldChatGapMs;
    Message m = msg::messageLog(msg::LogKind::World, p.c.id, p.c.name, clean);
    for (auto& [s, other] : players_)
        if (other->zone) sendTo(*other, m);
    log(p, fmt::format("world chat: {}", clean));
}

void LiveWorld::onPrivateChat(LivePlayer& p, int32_t toCharId, const std::string& text) {
    std::string clean = cleanChat(text);
    if (clean.empty()) return;
    LivePlayer* to = findChar(toCharId);
    if (!to || !to->zone || to == &p) return info(p, "Người chơi không trực tuyến");
    sendTo(*to, msg::messageLog(msg::LogKind::Private, p.c.id, p.c.name, clean));
    sendTo(p, msg::messageLog(msg::LogKind::Private, p.c.id, "Bạn nói với " + to->c.name, clean));
    log(p, fmt::format("private chat to \"{}\": {}", to->c.name, clean));
}

}  // namespace kvserver
