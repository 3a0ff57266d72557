// What the client's automations are played against: the lucky wheel of NPC 19 on map 45 with
// the chest its prizes wait in, the intrinsic master (NPC 5, reached from anywhere), the crystal
// smith (NPC 21 on map 5) and spending potential on base stats.
//
// Rules, kept small:
// - Wheel: a spin is free and puts one prize from kWheelPrizes into the chest; a chest of
//   kWheelChestSize prizes takes no more ("Rương phụ đã đầy"). Opening the chest and buying
//   type 2 moves every prize into the bag, or none when the bag lacks room.
// - Intrinsic: line 2 opens the roll, line 0 then rolls a random line of kIntrinsics at a random
//   value in its range, told by the special-skill message (112) as "name +value%". Asked for
//   the special-skill panel (request 112), the server sends the own intrinsic with the lines.
// - Crystal: an upgrade request (-81, action 1) for an item of the bag, near the smith, asks
//   for kCrystalCost gold; yes pays it and adds a star (option 107) with a chance of
//   kCrystalChance percent, up to kCrystalMaxStars.
// - Potential: amount points raise a base stat (HP and MP by the amount, damage and armour by a
//   hundredth of it, critical by one up to 10); each request costs the amount. The pet's own
//   potential raises its stats the same way (LiveWorld_pet.cpp).
#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "server/ByteWriter.h"
#include "server/DialogMessages.h"
#include "server/LiveMessages.h"
#include "server/LiveWorld.h"

namespace kvserver {
namespace {

constexpr int kWheelNpc = 19;
constexpr size_t kWheelChestSize = 10;
constexpr std::array<int, 3> kWheelPrizes = {6, 7, 193};

struct IntrinsicLine {
    const char* name;
    int min, max;
};
constexpr std::array<IntrinsicLine, 4> kIntrinsics = {{
    {"Tăng sức đánh", 5, 10},
    {"Tăng HP", 5, 15},
    {"Tăng giáp", 3, 8},
    {"Tăng chí mạng", 1, 5},
}};
constexpr int kIntrinsicImage = 5000;

constexpr int64_t kCrystalCost = 100'000'000;
constexpr int kCrystalChance = 60, kCrystalMaxStars = 7, kStarOption = 107;
constexpr int kTalkReach = 120;

Message specialSkill(int image, const std::string& text) {  // 112
    ByteWriter w;
    w.writeShort(image);
    w.writeUTF(text);
    return Message{112, w.take()};
}

// 112 with the master's lines after the own intrinsic: n ubyte x [image short, line text], each
// line its name and range ("Tăng HP +5% đến 15%"), which the client's roll reads the maximum of.
Message specialSkillPanel(int image, const std::string& text) {
    ByteWriter w;
    w.writeShort(image);
    w.writeUTF(text);
    w.writeByte(static_cast<int>(kIntrinsics.size()));
    for (const IntrinsicLine& l : kIntrinsics) {
        w.writeShort(kIntrinsicImage);
        w.writeUTF(fmt::format("{} +{}% đến {}%", l.name, l.min, l.max));
    }
    return Message{112, w.take()};
}

int starsOf(const StarterItem& item) {
    for (const auto& [id, param] : item.options)
        if (id == kStarOption) return param;
    return 0;
}

}  // namespace

// ---- the lucky wheel ----

void LiveWorld::spinWheel(LivePlayer& p) {
    if (p.wheelChest.size() >= kWheelChestSize) return info(p, "Rương phụ đã đầy, hãy nhận thưởng");
    const int prize = kWheelPrizes[upgradeRng_() % kWheelPrizes.size()];
    p.wheelChest.push_back(prize);
    const ItemTemplate& t = world_.itemTemplates()[static_cast<size_t>(prize)];
    info(p, fmt::format("Bạn quay được {} ({}/{} trong rương phụ)", t.name, p.wheelChest.size(), kWheelChestSize));
    log(p, fmt::format("spins the wheel: {} ({} in the chest)", t.name, p.wheelChest.size()));
}

void LiveWorld::openWheelChest(LivePlayer& p) {
    p.wheelChestOpen = true;
    info(p, fmt::format("Rương phụ có {} vật phẩm", p.wheelChest.size()));
}

void LiveWorld::takeWheelChest(LivePlayer& p) {
    p.wheelChestOpen = false;
    if (p.wheelChest.empty()) return info(p, "Rương phụ trống");
    Holding& h = holdingFor(p.c);
    Bag bag = h.bag;
    for (int prize : p.wheelChest)
        if (!addToBag(bag, world_.itemTemplates()[static_cast<size_t>(prize)], prize, 1))
            return info(p, "Hành trang đã đầy");
    h.bag = std::move(bag);
    saveHolding(p);
    log(p, fmt::format("takes {} prizes from the wheel's chest", p.wheelChest.size()));
    info(p, fmt::format("Bạn đã nhận {} vật phẩm từ rương phụ", p.wheelChest.size()));
    p.wheelChest.clear();
    sendTo(p, livemsg::bag(h.bag));
}

// ---- the intrinsic master ----

void LiveWorld::onIntrinsicMenu(LivePlayer& p, int line) {
    if (line == 2) {
        p.intrinsicOpen = true;
        p.talkingTo = kIntrinsicNpc;
        p.menuPath.clear();
        return sendTo(p, livemsg::npcMenu(kIntrinsicNpc, "Mở nội tại", {"Mở ngẫu nhiên", "Từ chối"}, 0));
    }
    if (line != 0 || !p.intrinsicOpen) return;
    p.intrinsicOpen = false;
    p.talkingTo = -1;
    const IntrinsicLine& l = kIntrinsics[upgradeRng_() % kIntrinsics.size()];
    const int value = l.min + static_cast<int>(upgradeRng_() % static_cast<unsigned>(l.max - l.min + 1));
    p.intrinsic = fmt::format("{} +{}%", l.name, value);
    sendTo(p, specialSkill(kIntrinsicImage, p.intrinsic));
    log(p, fmt::format("rolls the intrinsic {}", p.intrinsic));
}

void LiveWorld::onSpecialSkillPanel(LivePlayer& p, int index) {
    if (index != 0) return;
    sendTo(p, specialSkillPanel(p.intrinsic.empty() ? -1 : kIntrinsicImage, p.intrinsic));
}

// ---- the crystal smith ----

void LiveWorld::onCombine(LivePlayer& p, int action, const std::vector<int>& slots) {
    if (!p.zone || p.dead || action != 1 || slots.size() != 1) return;
    if (p.zone->map->id != kCrystalMap) return info(p, "Hãy đến gặp thợ pha lê ở Đảo Tarsel");
    const MapNpc* smith = nullptr;
    for (const MapNpc* n : p.zone->npcs)
        if (n->templateId == kCrystalNpc) smith = n;
    if (!smith || std::abs(smith->x - p.c.x) > kTalkReach) return info(p, "Hãy lại gần thợ pha lê hơn");
    const Holding& h = holdingFor(p.c);
    const int slot = slots[0];
    if (slot < 0 || static_cast<size_t>(slot) >= h.bag.size() || !h.bag[static_cast<size_t>(slot)])
        return info(p, "Không tìm thấy vật phẩm");
    const StarterItem& item = *h.bag[static_cast<size_t>(slot)];
    const ItemTemplate& t = world_.itemTemplates()[static_cast<size_t>(item.templateId)];
    if (t.type > 4) return info(p, "Chỉ pha lê hóa được trang bị");
    const int stars = starsOf(item);
    if (stars >= kCrystalMaxStars) return info(p, "Trang bị đã đạt số sao tối đa");
    p.crystalSlot = slot;
    p.talkingTo = kCrystalNpc;
    p.menuPath.clear();
    sendTo(p, livemsg::npcMenu(kCrystalNpc, fmt::format("Pha lê hóa {} lên {} sao?", t.name, stars + 1),
                               {fmt::format("Nâng cấp\n{} vàng", kCrystalCost), "Từ chối"}, smith->avatar));
}

void LiveWorld::onCrystalConfirm(LivePlayer& p, int line) {
    const int slot = p.crystalSlot;
    p.crystalSlot = -1;
    p.talkingTo = -1;
    if (line != 0) return;
    Holding& h = holdingFor(p.c);
    if (static_cast<size_t>(slot) >= h.bag.size() || !h.bag[static_cast<size_t>(slot)])
        return info(p, "Không tìm thấy vật phẩm");
    if (h.gold < kCrystalCost) return info(p, "Bạn không đủ vàng");
    h.gold -= kCrystalCost;
    StarterItem& item = *h.bag[static_cast<size_t>(slot)];
    const int stars = starsOf(item);
    const bool success = stars < kCrystalMaxStars && static_cast<int>(upgradeRng_() % 100) < kCrystalChance;
    if (success) {
        auto it = std::find_if(item.options.begin(), item.options.end(),
                               [](const auto& o) { return o.first == kStarOption; });
        if (it == item.options.end())
            item.options.emplace_back(kStarOption, 1);
        else
            it->second = stars + 1;
    }
    saveHolding(p);
    sendTo(p, livemsg::bag(h.bag));
    sendTo(p, livemsg::money(h.gold));
    info(p, success ? fmt::format("Pha lê hóa thành công, {} sao", stars + 1) : "Pha lê hóa thất bại");
    log(p, fmt::format("upgrades slot {} to {} stars ({}), has {} gold", slot, success ? stars + 1 : stars,
                       success ? "success" : "failure", h.gold));
}

// ---- potential ----

void LiveWorld::onUpPotential(LivePlayer& p, bool forPet, int type, int amount) {
    if (!p.zone) return;
    if (forPet) return petUpPotential(p, type, amount);
    if (type < 0 || type > 4 || amount < 1 || amount > 10000) return;
    if (p.potential < amount) return info(p, "Không đủ tiềm năng");
    switch (type) {
        case 0:
            p.hpFull += amount;
            break;
        case 1:
            p.mpFull += amount;
            break;
        case 2:
            p.damage += std::max(1, amount / 100);
            break;
        case 3:
            p.defence += std::max(1, amount / 100);
            break;
        case 4:
            if (p.critical >= 10) return info(p, "Chí mạng đã tối đa");
            ++p.critical;
            break;
    }
    p.potential -= amount;
    sendTo(p, livemsg::ownStats(p));
    log(p, fmt::format("raises stat {} by {}: hp {} mp {} damage {} armour {} critical {}", type, amount, p.hpFull,
                       p.mpFull, p.damage, p.defence, p.critical));
}

}  // namespace kvserver
