// ModFunc::Update: the periodic automations of one tab, stepped once per game-screen tick in a
// fixed order, each behind its own rate limit. The jobs of several steps live in AutoJobs.h.
#include <fmt/format.h>

#include <cstdlib>
#include <set>

#include "app/GameCanvas.h"
#include "app/Menu.h"
#include "app/mSystem.h"
#include "automation/AutoJobs.h"
#include "automation/ModFunc.h"
#include "automation/PickMobController.h"
#include "gfx/Utf8.h"
#include "net/Service.h"
#include "net/SkillTemplates.h"
#include "panel/Panel.h"
#include "world/Char.h"
#include "world/ChatVip.h"
#include "world/GameScr.h"
#include "world/Mob.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

ModFunc::ModFunc()
    : intrinsicJob(std::make_unique<AutoIntrinsic>()),
      phaLeJob(std::make_unique<AutoPhaLe>()),
      potentialJob(std::make_unique<AutoPotential>()),
      wheelJob(std::make_unique<LuckyWheel>()) {}

ModFunc::~ModFunc() = default;

bool ModFunc::Every(int64_t& last, int64_t n, int64_t now) {
    if (now - last <= n - 1) return false;
    last = now;
    return true;
}

int ModFunc::GetCurrPhaLe(const Item& item) {
    for (const ItemOption& o : item.itemOption)
        if (o.optionTemplateId == 107) return o.param;
    return 0;
}

namespace {

// A bag item is the chosen one when its template and every option it had besides the star
// count are the same: the bag may have been reordered since it was chosen.
bool sameItem(const Item& chosen, const Item& item) {
    if (item.templateId != chosen.templateId) return false;
    for (const ItemOption& want : chosen.itemOption) {
        if (want.optionTemplateId == 107) continue;
        bool found = false;
        for (const ItemOption& o : item.itemOption)
            found = found || (o.optionTemplateId == want.optionTemplateId && o.param == want.param);
        if (!found) return false;
    }
    return true;
}

int64_t now() {
    return mSystem::currentTimeMillis();
}

}  // namespace

// The bag index of the chosen item, the one at its last index first; -1 when it is gone.
static int findChosenItem(ModFunc& m) {
    if (!m.itemPhale) return -1;
    const auto& bag = Char::myCharz().arrItemBag;
    const int last = m.itemPhaleIndex;
    if (last >= 0 && static_cast<size_t>(last) < bag.size() && bag[static_cast<size_t>(last)] &&
        sameItem(*m.itemPhale, *bag[static_cast<size_t>(last)]))
        return last;
    for (size_t i = 0; i < bag.size(); ++i)
        if (bag[i] && sameItem(*m.itemPhale, *bag[i])) return static_cast<int>(i);
    return -1;
}

void ModFunc::Update() {
    const int64_t t = now();
    Char& me = Char::myCharz();
    // 1. The on-screen controls.
    UpdateTouch();
    // 2. Beans for the pet (the time is taken whether or not one is eaten).
    if (isPeanPet && Every(lastPeanPet, 3000, t)) {
        const Char& pet = Char::myPetz();
        const bool alive = pet.cHPFull > 0 && pet.cHP > 0 && !pet.isDie();
        if (alive && (pet.cStamina <= pet.cMaxStamina / 5 || pet.cHP < pet.cHPFull * 20 / 100 ||
                      pet.cMP < pet.cMPFull * 20 / 100)) {
            GameScr::gI().doUseHP();
            ++sentBy.beans;
        }
    }
    // 3. The star count of the chosen item, read from that item wherever it lies now.
    currPhale = 0;
    if (isAutoPhaLe && itemPhale) {
        const int index = findChosenItem(*this);
        if (index >= 0) {
            itemPhaleIndex = index;
            currPhale = GetCurrPhaLe(*me.arrItemBag[static_cast<size_t>(index)]);
        } else {
            currPhale = -1;  // not in the bag: unknown, never taken as reached
        }
    }
    // 4, 5. Repeated chat.
    if (isAutoChat && Every(lastAutoChat, 4000, t)) AutoChat();
    if (isAutoChatTG && Every(lastAutoChatTG, 30000, t)) AutoChatTG();
    // The auto-use list arms 200 ms after it gets an entry, and a completed tap empties it on
    // any tick (not only on the one tick a second when the list runs).
    if (listItemAuto.empty()) {
        autoItemArmAt = -1;
    } else if (!startAutoItem) {
        if (autoItemArmAt < 0) autoItemArmAt = t + 200;
        if (t >= autoItemArmAt) {
            startAutoItem = true;
            autoItemArmAt = -1;
        }
    } else if (GameCanvas::isPointerClick && GameCanvas::isPointerJustRelease) {
        listItemAuto.clear();
        GameScr::addInfo("Đã dừng auto sử dụng Item");
    }
    // 6. Items and zones, once a second outside single-player maps.
    if (!TileMap::isOfflineMap() && Every(lastUpdateZones, 1000, t)) {
        UseItemAuto();
        if (isUpdateZones) {
            // One refresh in flight; an unanswered one is given up after the time-out.
            if (zoneRefreshInFlight > 0 && t - lastZoneRefreshSent >= kAnswerTimeoutMs)
                zoneRefreshInFlight = 0;
            if (zoneRefreshInFlight == 0) {
                ++zoneRefreshInFlight;
                lastZoneRefreshSent = t;
                Service::gI().openUIZone();
                ++sentBy.zoneList;
            }
        }
    }
    // 7. The lucky wheel (its collect wait is stepped on every tick).
    wheelJob->step(t);
    if (isAutoVQMM && Every(lastVQMM, 1000, t)) quayThuongDe();
    // 8. Revive.
    if (autoWakeUp && Every(lastAutoWakeUp, 1000, t)) AutoHoiSinh();
    // 9. Boss focus.
    if (focusBoss && Every(lastFocusBoss, 500, t)) AutoFocusBoss();
    // 10. Own attack (its own gate).
    if (autoAttack) AutoAttack();
    // 11. The ticked-player ticker.
    UpdateNotifTichXanh();
    // 12. Q stops the intrinsic roll.
    if (isAutoNoitai && (GameCanvas::keyAsciiPress == 'q' || GameCanvas::keyAsciiPress == 'Q')) {
        StopAutoIntrinsic();
        GameScr::addInfo("Đã dừng auto mở nội tại");
    }
    // 13. Discard.
    if (isAutoFilterItem && Every(lastFilterTime, 500, t)) DoFilter();
    // The jobs of several steps. The crystal upgrade runs whenever its switch is on, however it
    // was turned on (the settings row or StartAutoPhaLe).
    if (isAutoPhaLe && phaLeJob->state() == AutoPhaLe::State::Idle) phaLeJob->start(t);
    intrinsicJob->step(t);
    phaLeJob->step(t);
    potentialJob->step(t);
}

// ---- repeated chat ----

void ModFunc::AutoChat() {
    if (textAutoChat.empty()) {
        GameScr::addInfo("Chưa cài nội dung tự động chat");
        return;
    }
    Service::gI().chat(textAutoChat);
    ++sentBy.chat;
}

void ModFunc::AutoChatTG() {
    if (textAutoChatTG.empty()) {
        GameScr::addInfo("Chưa cài nội dung tự động chat thế giới");
        return;
    }
    Service::gI().chatGlobal(textAutoChatTG);
    ++sentBy.worldChat;
}

// ---- automatic item use and discard ----

void ModFunc::UseItemAuto() {
    if (listItemAuto.empty() || !startAutoItem) return;
    const auto& bag = Char::myCharz().arrItemBag;
    std::set<int> used;  // each template once a pass: its first bag slot is the one used
    for (size_t i = 0; i < bag.size(); ++i) {
        if (!bag[i]) continue;
        const ItemTemplate* tpl = ItemTemplates::get(bag[i]->templateId);
        if (!tpl) continue;
        for (const ItemAuto& entry : listItemAuto) {
            if (entry.iconID != tpl->iconID || entry.id != tpl->id) continue;
            if ((isItemTimerActive && isItemTimerActive(entry.iconID)) || used.count(entry.id)) break;
            used.insert(entry.id);
            Service::gI().useItem(0, 1, FindItemIndex(entry.id), -1);
            ++sentBy.useItem;
            if (listItemAuto.size() == 1) return;
            break;
        }
    }
}

void ModFunc::DoFilter() {
    const auto& bag = Char::myCharz().arrItemBag;
    const int64_t t = now();
    // One discard in flight: until the bag no longer shows the item sent (or the time-out), a
    // second request for that index could throw away whatever the server moved into it.
    if (filterSentIndex >= 0) {
        const size_t i = static_cast<size_t>(filterSentIndex);
        const bool stillThere = i < bag.size() && bag[i] && bag[i]->templateId == filterSentTemplate;
        if (stillThere && t - filterSentAt < kAnswerTimeoutMs) return;
        filterSentIndex = -1;
    }
    for (size_t i = 0; i < bag.size(); ++i) {
        if (!bag[i]) continue;
        for (const ItemAutoFilter& f : listFilterItems) {
            if (f.id != bag[i]->templateId) continue;
            Service::gI().useItem(1, 1, static_cast<int>(i), -1);
            ++sentBy.filter;
            filterSentIndex = static_cast<int>(i);
            filterSentTemplate = bag[i]->templateId;
            filterSentAt = t;
            return;
        }
    }
}

// ---- zones ----

bool ModFunc::ZoneListOpensPanel() {
    if (zoneRefreshInFlight <= 0) return true;  // the player's own request
    --zoneRefreshInFlight;
    if (userOpenZones) {
        userOpenZones = false;
        return true;
    }
    // The refresh only: an open zone panel shows the new lists, nothing else opens.
    const Panel* panel = GameCanvas::panel.get();
    return panel && panel->isShow && panel->type == Panel::TYPE_ZONE;
}

// ---- revive, boss focus, own attack ----

void ModFunc::AutoHoiSinh() {
    const Char& me = Char::myCharz();
    if (me.cHP <= 0 || me.meDead || me.statusMe == Char::A_DEAD) {
        Service::gI().wakeUpFromDead();
        ++sentBy.revive;
    }
}

void ModFunc::AutoFocusBoss() {
    static const std::string kD = "Đ";
    Char& me = Char::myCharz();
    for (const auto& c : GameScr::vCharInMap) {
        if (!c || c->charID >= 0 || c->cTypePk != 5 || c->cName.rfind(kD, 0) == 0) continue;
        me.mobFocus = nullptr;
        me.npcFocus = nullptr;
        me.itemFocus = nullptr;
        me.charFocus = c.get();
        Char::isManualFocus = true;
        return;
    }
}

void ModFunc::AutoAttack() {
    Char& me = Char::myCharz();
    Skill* skill = me.myskill;
    if (Char::isLoadingMap || me.stone || me.meDead || me.statusMe == Char::A_DEAD || me.statusMe == 5)
        return;
    if (!skill || !skill->template_ || skill->template_->type != 1 || skill->template_->id == 10 ||
        skill->template_->id == 11)
        return;
    if (!PickMobController::CanUseSkill(*skill)) return;
    const int64_t t = now();
    if (t - lastAutoAttack < 501) return;
    const int reach = 2 * skill->dx;
    if (Mob* mob = me.mobFocus; mob && mob->isAlive() && !mob->isHide && std::abs(mob->x - me.cx) < reach) {
        AttackMob(*mob);
        SetUsedSkill(*skill);
        ++sentBy.attack;
    } else if (Char* c = me.charFocus; c && me.canAttackChar(c) && std::abs(c->cx - me.cx) < reach) {
        AttackChar();
        SetUsedSkill(*skill);
        ++sentBy.attack;
    }
    lastAutoAttack = t;
}

// ---- the ticked-player ticker ----
// The queue, its scrolling (one pixel a game-screen tick) and its strip are the game screen's
// (ChatVip); the layer feeds it and mirrors its state in its own fields.

void ModFunc::AddNotifTichXanh(const std::string& text) {
    ChatVip::AddNotifTichXanh(text);
    UpdateNotifTichXanh();
}

void ModFunc::UpdateNotifTichXanh() {
    startChat = ChatVip::notifRunning;
    xNotif = ChatVip::xNotif;
}

// ---- the lucky wheel ----

void ModFunc::quayThuongDe() {
    if (isCollectAll || isOpenThuongDe || TileMap::mapID != LuckyWheel::kMap) return;
    isOpenThuongDe = true;
    if (GetNpcByTempId(LuckyWheel::kNpc)) GotoNpc(LuckyWheel::kNpc);
    Service& s = Service::gI();
    s.openMenu(LuckyWheel::kNpc);
    s.confirmMenu(LuckyWheel::kNpc, 2);
    s.confirmMenu(LuckyWheel::kNpc, 0);
    sentBy.wheel += 3;
    isOpenThuongDe = false;
}

bool ModFunc::OnInfoLuckyWheel(std::string& line) {
    if (!isAutoVQMM) return true;
    const std::string lower = utf8::toLower(line);
    if (lower.find("hành trang đã đầy") != std::string::npos) {
        isAutoVQMM = false;
        line = "Hành trang đầy, đã tắt Auto VQMM (1)";
        return true;
    }
    if (lower.find("rương") != std::string::npos && lower.find(" đã đầy") != std::string::npos &&
        !isCollectAll)
        wheelJob->collect(now());
    return true;
}

void LuckyWheel::collect(int64_t now) {
    ModFunc& m = ModFunc::GI();
    m.isCollectAll = true;
    if (ModFunc::GetNpcByTempId(kNpc)) ModFunc::GotoNpc(kNpc);
    Service& s = Service::gI();
    s.openMenu(kNpc);
    s.confirmMenu(kNpc, 2);
    s.confirmMenu(kNpc, 1);
    s.buyItem(2, 0, 0);  // everything in the reward chest
    m.sentBy.wheel += 4;
    until_ = now + kCollectMs;
}

void LuckyWheel::step(int64_t now) {
    ModFunc& m = ModFunc::GI();
    if (m.isCollectAll && (now >= until_ || !m.isAutoVQMM)) m.isCollectAll = false;
}

}  // namespace KV_CLIENT_NS
