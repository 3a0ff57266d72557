#pragma once
// Skill data received with the skill body: option names, character classes with their skill
// templates, and the skill levels of each template. Templates are held by their class; skills by
// their template; the global table Skills indexes the skills by id.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class SkillTemplate;

class SkillOptionTemplate {
  public:
    int id = 0;  // the index in the received list
    std::string name;
};

class SkillOption {
  public:
    int param = 0;
    const SkillOptionTemplate* optionTemplate = nullptr;  // not owned
};

class Skill {
  public:
    const SkillTemplate* template_ = nullptr;  // not owned: the template that holds this skill
    int16_t skillId = 0;
    int point = 0;
    int64_t powRequire = 0;
    int manaUse = 0;
    int coolDown = 0;
    int dx = 0, dy = 0, maxFight = 0;
    int16_t damage = 0;
    int16_t price = 0;
    std::string moreInfo;
    // Own use of the skill.
    int64_t lastTimeUseThisSkill = 0;
    bool paintCanNotUseSkill = false;
    int16_t curExp = 0;
    std::vector<SkillOption> options;

    // Milliseconds of cool-down still to run at `now`.
    int64_t coolDownLeft(int64_t now) const {
        const int64_t left = lastTimeUseThisSkill + coolDown - now;
        return left > 0 ? left : 0;
    }
};

class SkillTemplate {
  public:
    int8_t id = 0;
    int classId = 0;
    std::string name;
    int maxPoint = 0, manaUseType = 0, type = 0, iconId = 0;
    std::string damInfo;
    std::vector<std::string> description;  // display lines
    std::vector<std::unique_ptr<Skill>> skills;

    static constexpr int SKILL_AUTO_USE = 0, SKILL_CLICK_USE_ATTACK = 1, SKILL_CLICK_USE_BUFF = 2,
                         SKILL_CLICK_NPC = 3, SKILL_CLICK_LIVE = 4;
    static constexpr int ATT_STAND = 0, ATT_FLY = 1;
    bool isAttackSkill() const { return type == 1; }
    bool isBuffToPlayer() const { return type == 2; }
    bool isUseAlone() const { return type == 3; }
    bool isSkillSpec() const { return type == 4; }
};

class NClass {
  public:
    int classId = 0;  // the index in the received list
    std::string name;
    std::vector<std::unique_ptr<SkillTemplate>> skillTemplates;
};

// The table of every skill by id (the skills live in their templates, held by GameScr::nClasss).
class Skills {
  public:
    static inline std::map<int16_t, Skill*> skills;  // not owned
    static void add(Skill* skill) { skills[skill->skillId] = skill; }
    static Skill* get(int16_t id) {
        auto it = skills.find(id);
        return it == skills.end() ? nullptr : it->second;
    }
};

}  // namespace KV_CLIENT_NS
