// The pet panel (kind 21): the pet with its items and skill slots, its stats with the potential
// rows, its status, and the own bag. It shows what -107 and -109 left in the pet (Controller_panels.cpp)
// and asks the server again whenever it opens.
#include <fmt/format.h>

#include "app/GameCanvas.h"
#include "app/Menu.h"
#include "automation/ModFunc.h"
#include "gfx/mResources.h"
#include "net/Service.h"
#include "net/SkillTemplates.h"
#include "panel/Panel.h"
#include "world/Char.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

// The statuses of the status tab, in row order (3 is the fusion, asked for by the earring).
constexpr int8_t kStatusOfRow[] = {0, 1, 2, 4};

std::string grouped(int64_t v) {
    std::string digits = std::to_string(v < 0 ? -v : v), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // The dot goes in when the remaining digits are a multiple of three, but never at the
        // front: "1500000" gets one at i = 1 and at i = 4, giving "1.500.000".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

std::string itemName(const Item& it) {
    const ItemTemplate* t = ItemTemplates::get(it.templateId);
    // An item whose template is not known still gets a row text, such as "#57", so it cannot be
    // mistaken for an empty slot.
    return t ? t->name : fmt::format("#{}", it.templateId);
}

// Returns references to the resource strings, so nothing is copied. Status 0 has no case of its
// own and gets its name from the default.
const std::string& statusName(int status) {
    switch (status) {
        case 1:
            return mResources::defend;
        case 2:
            return mResources::attack;
        case 4:
            return mResources::gohome;
        default:
            return mResources::follow;
    }
}

}  // namespace

// Rows are appended in most branches, so rows_ has to be empty when this is called, or old rows
// would stay in front and shift every index.
void Panel::setTabPetMain() {
    const Char& me = Char::myCharz();
    const Char& pet = Char::myPetz();
    // Handled before the pet check because the bag belongs to the own character and is shown even
    // without a pet.
    if (currentTabIndex == PET_BAG) {
        for (const auto& it : me.arrItemBag)
            rows_.push_back(it ? fmt::format("{} x{}", itemName(*it), it->quantity) : std::string());
        currentListLength = static_cast<int>(rows_.size());
        return;
    }
    // The other tabs all read the pet. One line of explanation replaces them, and doFirePetMain
    // ignores a tap on it because it tests havePet as well.
    if (!me.havePet) {
        rows_.push_back("Bạn chưa có đệ tử");
        currentListLength = 1;
        return;
    }
    switch (currentTabIndex) {
        case PET_MAIN:
            rows_.push_back(pet.currStrLevel.empty() ? pet.cName : pet.cName + " - " + pet.currStrLevel);
            for (const auto& it : pet.arrItemBody) rows_.push_back(it ? itemName(*it) : "Trống");
            for (size_t i = 0; i < pet.petSkills.size(); ++i) {
                const Char::PetSkillSlot& s = pet.petSkills[i];
                const Skill* skill = s.skillId >= 0 ? Skills::get(s.skillId) : nullptr;
                // Three cases: a negative id is a slot without a skill and shows its lock text; a
                // known skill shows its name and level; an id whose skill or template cannot be
                // found shows as "#id".
                std::string what =
                    s.skillId < 0 ? s.lockText
                    : skill && skill->template_
                        ? fmt::format("{} ({} {})", skill->template_->name, mResources::level, skill->point)
                        : fmt::format("#{}", s.skillId);
                rows_.push_back(fmt::format("Chiêu {}: {}", i + 1, what));
            }
            break;
        case PET_INFO:
            // The order matters to doFirePetMain, which turns a row into a potential type by
            // subtracting kPetPotentialRow. Eight plain rows stand before the first potential row
            // here, so that constant has to be 8, and it must move whenever a row is added or
            // removed above.
            rows_ = {
                fmt::format("HP: {}/{}", grouped(pet.cHP), grouped(pet.cHPFull)),
                fmt::format("KI: {}/{}", grouped(pet.cMP), grouped(pet.cMPFull)),
                fmt::format("Sức đánh: {}", grouped(pet.cDamFull)),
                fmt::format("Giáp: {}", grouped(pet.cDefull)),
                fmt::format("Chí mạng: {}%", pet.cCriticalFull),
                fmt::format("Sức mạnh: {}", grouped(pet.cPower)),
                fmt::format("Tiềm năng: {}", grouped(pet.cTiemNang)),
                fmt::format("Thể lực: {}/{}", pet.cStamina, pet.cMaxStamina),
                // The potential rows, in potential type order (kPetPotentialRow + type).
                fmt::format("HP gốc: {}", grouped(pet.cHPGoc)),
                fmt::format("KI gốc: {}", grouped(pet.cMPGoc)),
                fmt::format("Sức đánh gốc: {}", grouped(pet.cDamGoc)),
                fmt::format("Giáp gốc: {}", pet.cDefGoc),
                fmt::format("Chí mạng gốc: {}", pet.cCriticalGoc),
            };
            break;
        case PET_STATUS:
            for (int8_t s : kStatusOfRow)
                rows_.push_back((pet.petStatus == s ? "[x] " : "[ ] ") + statusName(s));
            break;
        default:
            break;
    }
    currentListLength = static_cast<int>(rows_.size());
}

void Panel::doFirePetMain() {
    if (currentTabIndex == PET_BAG || !Char::myCharz().havePet) return;  // the bag is for looking
    if (currentTabIndex == PET_STATUS) {
        if (selected < 0 || static_cast<size_t>(selected) >= std::size(kStatusOfRow)) return;
        // Only sends the request. The mark moves once pet.petStatus has changed and the rows are
        // built again.
        Service::gI().petStatus(kStatusOfRow[selected]);
        return;
    }
    // Only the five potential rows react; a tap on the plain stats above them does nothing.
    if (currentTabIndex != PET_INFO || selected < kPetPotentialRow || selected >= kPetPotentialRow + 5)
        return;
    // Row kPetPotentialRow + 2 gives type 2, the base damage row.
    const int type = selected - kPetPotentialRow;
    std::vector<Command> cmds;
    // The payload is put in as a plain int and performPet takes it out as exactly int; another
    // integer type here would make that cast fail and the tap do nothing.
    cmds.emplace_back(fmt::format("Tăng\n{}", 100), this, A_PET_POTENTIAL, std::any(type));
    // This entry goes to ModFunc's listener instead of performPet, and its payload is a text: the
    // type, a dash and "true", so "2-true" for the damage row.
    cmds.emplace_back("Tăng\ntới\nmức", &ModFunc::modActionListener(), 100,
                      std::any(fmt::format("{}-true", type)));
    if (GameCanvas::menu) GameCanvas::menu->startAt(std::move(cmds), X + W + 2, GameCanvas::h - 80);
}

// The result says whether the action id belongs here, not whether anything was sent: a payload of
// the wrong type still returns true.
bool Panel::performPet(int idAction, const std::any& p) {
    if (idAction != A_PET_POTENTIAL) return false;
    // The pointer form of any_cast gives null on a mismatch where the reference form would throw.
    // The 100 has to agree with the amount in the menu caption.
    if (const int* type = std::any_cast<int>(&p)) Service::gI().upPotential(*type, 100, true);
    return true;
}

}  // namespace KV_CLIENT_NS
