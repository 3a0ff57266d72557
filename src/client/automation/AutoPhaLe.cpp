// The crystal upgrade at NPC 21 on map 5: ask to upgrade the chosen item, confirm when the NPC's
// menu opens, wait for the result, pause, again, until the item holds the wanted stars or gold
// runs short.
#include <fmt/format.h>

#include "app/GameCanvas.h"
#include "app/Menu.h"
#include "app/mSystem.h"
#include "automation/AutoJobs.h"
#include "automation/ModFunc.h"
#include "net/Service.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {
namespace {

// The NPC and map the job is tied to; step() ends the job if the player is on another map.
constexpr int kNpc = 21, kMap = 5;
constexpr int64_t kPauseMs = 500;

// Falls back to the template id when no template is found, so id 457 reads "#457" and the message
// still names something.
std::string itemName(const Item& item) {
    const ItemTemplate* t = ItemTemplates::get(item.templateId);
    return t ? t->name : fmt::format("#{}", item.templateId);
}

}  // namespace

// Only sets the target; the job itself is switched on by StartAutoPhaLe. The index is
// range-checked before the slot is read, and an empty slot or a bad index leaves the earlier
// target untouched.
void ModFunc::SetPhaLe(int bagIndex, int stars) {
    const auto& bag = Char::myCharz().arrItemBag;
    if (bagIndex < 0 || static_cast<size_t>(bagIndex) >= bag.size() || !bag[static_cast<size_t>(bagIndex)])
        return;
    if (stars <= 0) {
        GameScr::addInfo("Số sao đã nhập không đúng");
        return;
    }
    itemPhale = *bag[static_cast<size_t>(bagIndex)];
    itemPhaleIndex = bagIndex;
    maxPhale = stars;
    GameScr::addInfo(fmt::format("Đập {} đến {} sao", itemName(*itemPhale), stars));
}

void ModFunc::StartAutoPhaLe() {
    isAutoPhaLe = true;
    phaLeJob->start(mSystem::currentTimeMillis());
}

void AutoPhaLe::start(int64_t now) {
    state_ = State::Begin;
    at_ = now;
}

void AutoPhaLe::pause(int64_t now) {
    state_ = State::Pause;
    at_ = now;
}

// The switch is tested before the state, so turning isAutoPhaLe off ends the job at the next tick
// whatever it was waiting for.
void AutoPhaLe::step(int64_t now) {
    ModFunc& m = ModFunc::GI();
    if (state_ == State::Idle) return;
    if (!m.isAutoPhaLe) {
        state_ = State::Idle;
        return;
    }
    Char& me = Char::myCharz();
    switch (state_) {
        case State::Begin: {
            if (TileMap::mapID != kMap) {
                GameScr::addInfo("Cần đến Đảo Tarsel để sử dụng Tự động Pha lê hóa");
                m.isAutoPhaLe = false;
                state_ = State::Idle;
                return;
            }
            // A negative currPhale means no star count is available and must not pass as a result;
            // it is handled further down as an item not found. With maxPhale 5, a count of 4 goes
            // on and 5 stops.
            if (m.maxPhale >= 1 && m.currPhale >= 0 && m.currPhale >= m.maxPhale && m.itemPhale) {
                ModFunc::PlayNoticeSound();
                GameScr::addInfo("Đã đạt đến số sao yêu cầu");
                m.maxPhale = -1;
                m.itemPhale.reset();
                m.isAutoPhaLe = false;
                state_ = State::Idle;
                return;
            }
            // Gold is checked before every request: exactly 500,000,000 already stops the job,
            // 500,000,001 still allows one more attempt.
            if (me.xu < kMinGold) {
                m.isAutoPhaLe = false;
                GameScr::addInfo("Vàng không đủ, đã tắt Tự động Pha lê hóa");
                state_ = State::Idle;
                return;
            }
            ModFunc::GotoNpc(kNpc);
            // With no target chosen the job stays on and looks again after each pause, so an item
            // picked later is taken up without a restart.
            if (!m.itemPhale || m.maxPhale < 1) return pause(now);
            if (m.currPhale < 0) {
                GameScr::addInfo("Không tìm thấy vật phẩm");
                m.isAutoPhaLe = false;
                state_ = State::Idle;
                return;
            }
            // The item is sent as its bag index, so itemPhaleIndex has to point at the chosen item
            // still.
            Service::gI().combine(1, {m.itemPhaleIndex});
            ++m.sentBy.phaLe;
            state_ = State::WaitMenu;
            at_ = now;
            return;
        }
        case State::WaitMenu: {
            // The NPC's menu is the answer to the request; no answer in time: ask again later.
            Menu* menu = GameCanvas::menu.get();
            if (menu && menu->showMenu) {
                Service::gI().confirmMenu(kNpc, 0);
                ++m.sentBy.phaLe;
                menu->doCloseMenu();
                // Stars and gold are noted at the moment of confirming; WaitResult recognises the
                // outcome by a difference from these two values.
                starsBefore_ = m.currPhale;
                goldBefore_ = me.xu;
                state_ = State::WaitResult;
                at_ = now;
            } else if (now - at_ >= kAnswerTimeoutMs) {
                pause(now);
            }
            return;
        }
        case State::WaitResult:
            // A change in gold alone is enough, so an attempt that leaves the star count as it was
            // also ends the wait. If neither changes, the wait ends after 3000 ms.
            if (m.currPhale != starsBefore_ || me.xu != goldBefore_ || now - at_ >= kAnswerTimeoutMs)
                pause(now);
            return;
        case State::Pause:
            if (now - at_ < kPauseMs) return;
            state_ = State::Begin;
            return step(now);  // Begin never pauses again in the same tick
        case State::Idle:
            return;
    }
}

}  // namespace KV_CLIENT_NS
