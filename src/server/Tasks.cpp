// Tasks: an NPC gives the character's current task, kills of the step's monster count
// towards it, talking to the step's NPC finishes a talking step, and the last step pays.
#include <fmt/format.h>

#include <algorithm>

#include "platform/Log.h"
#include "server/DialogMessages.h"
#include "server/LiveMessages.h"
#include "server/LiveWorld.h"

namespace kvserver {
namespace {

// The NPC that gives a task is the one its last step reports to.
int giverOf(const TaskTemplate& t) {
    return t.steps.back().npc;
}

}  // namespace

void LiveWorld::sendTask(LivePlayer& p) {
    const TaskState& st = holdingFor(p.c).task;
    if (const TaskTemplate* t = world_.task(st.taskId); t && st.active)
        sendTo(p, livemsg::taskGet(*t, st.step, st.count));
}

void LiveWorld::onTaskTalk(LivePlayer& p, int npcId, const NpcAnswer& a) {
    TaskState& st = holdingFor(p.c).task;
    const TaskTemplate* t = world_.task(st.taskId);
    if (!t) return sendTo(p, livemsg::npcChat(npcId, a.text));
    if (!st.active) {
        int giver = giverOf(*t);
        if (giver != npcId) {
            const std::string& who = world_.npcTemplates()[static_cast<size_t>(giver)].name;
            return sendTo(p, livemsg::npcChat(npcId, fmt::format("Hãy đi gặp {} để nhận nhiệm vụ.", who)));
        }
        st.active = true;
        st.step = 0;
        st.count = 0;
        saveHolding(p);
        sendTask(p);
        sendTo(p, livemsg::npcChat(npcId, t->detail));
        log(p, fmt::format("takes task {} ({})", t->id, t->name));
        return;
    }
    const TaskStep& step =
        t->steps[static_cast<size_t>(std::clamp<int>(st.step, 0, static_cast<int>(t->steps.size()) - 1))];
    if (step.killMob < 0 && step.npc == npcId) return advanceTask(p);
    sendTo(p, livemsg::npcChat(npcId, fmt::format("Việc cần làm bây giờ: {}.", step.name)));
}

void LiveWorld::onTaskKill(LivePlayer& p, int mobTemplate, int x, int y) {
    TaskState& st = holdingFor(p.c).task;
    const TaskTemplate* t = world_.task(st.taskId);
    if (!t || !st.active || st.step < 0 || static_cast<size_t>(st.step) >= t->steps.size()) return;
    const TaskStep& step = t->steps[static_cast<size_t>(st.step)];
    if (step.killMob != mobTemplate) return;  // the step's map is a hint; kills anywhere count
    st.count = std::min(st.count + 1, step.count);
    sendTo(p, livemsg::taskUpdate(st.count, x, y));
    if (st.count >= step.count) return advanceTask(p);
    saveHolding(p);
}

// The next step; after the last one the task is done: its reward is paid, the next task id
// becomes the character's, and the task is cleared on the client unless the same NPC gives
// the next one at once.
void LiveWorld::advanceTask(LivePlayer& p) {
    Holding& h = holdingFor(p.c);
    TaskState& st = h.task;
    const TaskTemplate* t = world_.task(st.taskId);
    if (!t) return;
    st.step += 1;
    st.count = 0;
    sendTo(p, livemsg::taskNext());
    if (static_cast<size_t>(st.step) < t->steps.size()) {
        saveHolding(p);
        log(p, fmt::format("task {} step {}", t->id, st.step));
        return;
    }
    h.gold += t->rewardGold;
    int giver = giverOf(*t);
    st = TaskState{};
    st.taskId = t->next;
    log(p, fmt::format("completes task {} ({}), now at task {}", t->id, t->name, st.taskId));
    sendTo(p, livemsg::money(h.gold));
    info(p, fmt::format("Hoàn thành nhiệm vụ {}, nhận {} vàng", t->name, t->rewardGold));
    const TaskTemplate* next = world_.task(st.taskId);
    if (next && giverOf(*next) == giver) {
        st.active = true;
        sendTask(p);
    } else {
        sendTo(p, livemsg::taskClear());
    }
    saveHolding(p);
}

}  // namespace kvserver
