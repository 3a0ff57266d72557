// Talking to NPCs: the menu of an NPC standing near the player, and the answer to a line.
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/Log.h"
#include "server/DialogMessages.h"
#include "server/LiveMessages.h"
#include "server/ExtendedMessages.h"
#include "server/LiveWorld.h"

namespace kvserver {
namespace {

// The client asks within 60 pixels across; its position reports lag a little.
constexpr int kTalkReach = 120;

const MapNpc* npcIn(const LiveZone& zone, int templateId) {
    auto it = std::find_if(zone.npcs.begin(), zone.npcs.end(),
                           [&](const MapNpc* n) { return n->templateId == templateId; });
    return it == zone.npcs.end() ? nullptr : *it;
}

// The menu open after the lines of path: the NPC's own menu in this map, else its template's,
// then each further menu chosen. Nothing when the path leads nowhere.
struct MenuView {
    std::vector<std::string> captions;
    const std::vector<NpcAnswer>* answers = nullptr;
};

std::optional<MenuView> menuAt(const NpcTemplate& t, const MapNpc* npc, const std::vector<int>& path) {
    MenuView v;
    if (npc && !npc->answers.empty()) {
        v.captions = npc->menu;
        v.answers = &npc->answers;
    } else {
        for (const auto& row : t.menu) {
            std::string caption;
            for (size_t i = 0; i < row.size(); ++i) caption += (i ? "\n" : "") + row[i];
            v.captions.push_back(std::move(caption));
        }
        v.answers = &t.answers;
    }
    for (int line : path) {
        if (line < 0 || static_cast<size_t>(line) >= v.answers->size()) return std::nullopt;
        const NpcAnswer& a = (*v.answers)[static_cast<size_t>(line)];
        if (a.kind != NpcAnswer::Kind::Menu) return std::nullopt;
        v.captions = a.menu;
        v.answers = &a.answers;
    }
    return v;
}

}  // namespace

// The client names the NPC by its template id.
void LiveWorld::onOpenMenu(LivePlayer& p, int npcId) {
    if (!p.zone || p.dead) return;
    const MapNpc* npc = npcIn(*p.zone, npcId);
    if (!npc) {
        platform::logf(-1, platform::LogLevel::Debug, "server: #{} asks NPC {}, not in map {}", p.session,
                       npcId, p.zone->map->id);
        return;
    }
    if (std::abs(npc->x - p.c.x) > kTalkReach || std::abs(npc->y - p.c.y) > kTalkReach)
        return info(p, "Hãy lại gần hơn để nói chuyện");
    if (npcId == kMagicTreeNpc) return openMagicTreeMenu(p);
    const NpcTemplate& t = world_.npcTemplates()[static_cast<size_t>(npcId)];
    auto menu = menuAt(t, npc, {});
    p.talkingTo = npcId;
    p.menuPath.clear();
    p.shopNpc = -1;
    sendTo(p, livemsg::npcMenu(npcId, npc->answers.empty() ? t.greeting : npc->greeting, menu->captions,
                               npc->avatar));
    log(p, fmt::format("talks to NPC {} ({})", npcId, t.name));
}

void LiveWorld::onConfirmMenu(LivePlayer& p, int npcId, int line) {
    if (!p.zone) return;
    // The intrinsic master answers from anywhere; the crystal smith's question after an upgrade
    // request (LiveWorld_upgrades.cpp).
    if (npcId == kIntrinsicNpc) return onIntrinsicMenu(p, line);
    if (npcId == kCrystalNpc && p.crystalSlot >= 0 && p.talkingTo == npcId) return onCrystalConfirm(p, line);
    if (p.talkingTo != npcId) {
        platform::logf(-1, platform::LogLevel::Debug, "server: #{} answers NPC {} without its menu open",
                       p.session, npcId);
        return;
    }
    const NpcTemplate& t = world_.npcTemplates()[static_cast<size_t>(npcId)];
    const MapNpc* npc = npcIn(*p.zone, npcId);
    auto menu = menuAt(t, npc, p.menuPath);
    if (!menu || line < 0 || static_cast<size_t>(line) >= menu->answers->size()) return;
    const NpcAnswer& a = (*menu->answers)[static_cast<size_t>(line)];
    if (a.kind == NpcAnswer::Kind::Menu) {
        // The next line the client sends answers this menu, whether it waits to see it or not.
        p.menuPath.push_back(line);
        sendTo(p, livemsg::npcMenu(npcId, menu->captions[static_cast<size_t>(line)], a.menu,
                                   npc ? npc->avatar : t.head));
        log(p, fmt::format("chooses line {} of NPC {}", line, npcId));
        return;
    }
    p.talkingTo = -1;
    p.menuPath.clear();
    log(p, fmt::format("chooses line {} of NPC {}", line, npcId));
    switch (a.kind) {
        case NpcAnswer::Kind::Say:
            sendTo(p, livemsg::npcChat(npcId, a.text));
            break;
        case NpcAnswer::Kind::Dialog:
            sendTo(p, livemsg::npcDialog(npc ? npc->avatar : t.head, a.text));
            break;
        case NpcAnswer::Kind::Shop:
            openShop(p, npcId, a);
            break;
        case NpcAnswer::Kind::Task:
            onTaskTalk(p, npcId, a);
            break;
        case NpcAnswer::Kind::YesNo:
            p.yesAnswer = a.answer;
            p.yesReply = a.reply;
            p.yesNpc = npcId;
            sendTo(p, livemsg::yesNo(a.text, a.answer));
            break;
        case NpcAnswer::Kind::Input:
            // The input's id is the NPC's: one open question per NPC is all a menu can ask.
            p.inputId = npcId;
            p.inputReply = a.reply;
            sendTo(p, livemsg::inputDialog(a.text, npcId));
            break;
        case NpcAnswer::Kind::Form:
            p.formNpc = npcId;
            p.formReply = a.reply;
            p.formFields = a.fields.size();
            sendTo(p, extmsg::inputForm(a.text, a.fields));
            break;
        case NpcAnswer::Kind::Timer:
            sendTo(p, livemsg::timedMessage(a.timerId, a.text, a.seconds));
            break;
        case NpcAnswer::Kind::GiftCode:
            sendGiftCodeScreen(p, a.text);
            break;
        case NpcAnswer::Kind::TopUp:
            sendTopUp(p);
            break;
        case NpcAnswer::Kind::Travel:
            travel(p, npcId, a);
            break;
        case NpcAnswer::Kind::WheelSpin:
            spinWheel(p);
            break;
        case NpcAnswer::Kind::WheelChest:
            openWheelChest(p);
            break;
        case NpcAnswer::Kind::Screen:
            openScreen(p, a.text);
            break;
        case NpcAnswer::Kind::Menu:
        case NpcAnswer::Kind::None:
            break;
    }
}

// The yes button of a question carries its answer text; anything else answers nothing.
void LiveWorld::onYes(LivePlayer& p, const std::string& answer) {
    if (p.yesNpc < 0 || answer != p.yesAnswer) {
        platform::logf(-1, platform::LogLevel::Debug, "server: #{} answers yes to no open question",
                       p.session);
        return;
    }
    int npc = p.yesNpc;
    std::string reply = std::move(p.yesReply);
    p.yesNpc = -1;
    p.yesAnswer.clear();
    log(p, fmt::format("answers yes to NPC {}", npc));
    if (!reply.empty()) sendTo(p, livemsg::npcChat(npc, reply));
}

void LiveWorld::onInput(LivePlayer& p, int id, const std::string& text) {
    if (p.inputId < 0 || id != p.inputId) {
        platform::logf(-1, platform::LogLevel::Debug, "server: #{} gives text to no open input {}", p.session,
                       id);
        return;
    }
    std::string clean = cleanChat(text);
    std::string reply = std::move(p.inputReply);
    p.inputId = -1;
    if (clean.empty()) return info(p, "Bạn chưa nhập gì");
    log(p, fmt::format("gives NPC {} the text \"{}\"", id, clean));
    if (size_t at = reply.find("{}"); at != std::string::npos) reply.replace(at, 2, clean);
    if (!reply.empty()) sendTo(p, livemsg::npcChat(id, reply));
}

}  // namespace kvserver
