// What the control console may do in the live world: reach players by name, give items,
// set tasks.
#include <fmt/format.h>

#include "server/DialogMessages.h"
#include "server/LiveMessages.h"
#include "server/LiveWorld.h"

namespace kvserver {

// The lookup and the send share one locked call, so the pointer found is used before the lock
// ends. False means no player was found and nothing was sent.
bool LiveWorld::sendToPlayer(const std::string& name, const Message& m) {
    bool found = false;
    locked([&] {
        if (LivePlayer* p = findByName(name)) {
            sendTo(*p, m);
            found = true;
        }
    });
    return found;
}

// Players whose zone is not set are skipped, so the result counts the players sent to, not all
// those in players_.
int LiveWorld::sendToAll(const Message& m) {
    int n = 0;
    locked([&] {
        for (auto& [s, p] : players_)
            if (p->zone) {
                sendTo(*p, m);
                ++n;
            }
    });
    return n;
}

// An empty result means the items were given; otherwise it is the error text and the bag stays as
// it was. A return inside the lambda ends only the lambda, so error carries the outcome out.
std::string LiveWorld::give(const std::string& name, int templateId, int32_t n) {
    std::string error;
    locked([&] {
        LivePlayer* p = findByName(name);
        if (!p) {
            error = fmt::format("no player {} in the world", name);
            return;
        }
        const auto& items = world_.itemTemplates();
        if (templateId < 0 || static_cast<size_t>(templateId) >= items.size() ||
            items[static_cast<size_t>(templateId)].name.empty()) {
            error = fmt::format("no item template {}", templateId);
            return;
        }
        const ItemTemplate& t = items[static_cast<size_t>(templateId)];
        Holding& h = holdingFor(p->c);
        // The additions go to a copy that replaces the real bag only on success, so a refusal
        // changes nothing.
        Bag bag = h.bag;
        // With isUpToUp one addToBag call takes the whole n; otherwise each piece is added singly
        // and n free slots must exist first, so 3 pieces with 2 free slots are refused.
        bool fits = t.isUpToUp ? addToBag(bag, t, templateId, n) : freeSlots(bag) >= n;
        if (fits && !t.isUpToUp)
            for (int32_t i = 0; i < n; ++i) addToBag(bag, t, templateId, 1);
        if (!fits) {
            error = fmt::format("the bag of {} has no room for {} x{}", name, t.name, n);
            return;
        }
        h.bag = std::move(bag);
        saveHolding(*p);
        sendTo(*p, livemsg::bag(h.bag));
        log(*p, fmt::format("is given {} x{} by the console", t.name, n));
    });
    return error;
}

std::string LiveWorld::setTask(const std::string& name, int taskId) {
    std::string error;
    locked([&] {
        LivePlayer* p = findByName(name);
        if (!p) {
            error = fmt::format("no player {} in the world", name);
            return;
        }
        if (!world_.task(taskId)) {
            error = fmt::format("no task {}", taskId);
            return;
        }
        TaskState& st = holdingFor(p->c).task;
        // A fresh TaskState drops the progress of the previous task.
        st = TaskState{};
        st.taskId = taskId;
        st.active = true;
        saveHolding(*p);
        sendTask(*p);
        log(*p, fmt::format("is set to task {} by the console", taskId));
    });
    return error;
}

}  // namespace kvserver
