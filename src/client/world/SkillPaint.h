#pragma once
// The animations of skills: for each skill paint id, the steps played standing and flying. Each
// step names the body frame and up to three effect sprites and one projectile with their offsets.
#include <cstdint>
#include <vector>

#include "app/TabTraits.h"
#include "net/myReader.h"

namespace KV_CLIENT_NS {

class SkillInfoPaint {
  public:
    int status = 0;  // body frame (an index of the body frame table)
    int effS0Id = 0, e0dx = 0, e0dy = 0;
    int effS1Id = 0, e1dx = 0, e1dy = 0;
    int effS2Id = 0, e2dx = 0, e2dy = 0;
    int arrowId = 0, adx = 0, ady = 0;
};

class SkillPaint {
  public:
    int id = 0;
    int effectHappenOnMob = 0;
    int numEff = 0;
    std::vector<SkillInfoPaint> skillStand, skillfly;

    // The steps of stance sType (0 standing, 1 flying).
    const std::vector<SkillInfoPaint>& steps(int sType) const { return sType == 0 ? skillStand : skillfly; }

    // The stored skill-paint table ("KV_skill"): n short, n x [id short, effectHappenOnMob short,
    // numEff byte, standing steps byte x step, flying steps byte x step]; a step is status byte and
    // eight shorts (three effects and the projectile, each id, dx, dy). The table is indexed by id;
    // a gap is an empty paint.
    static std::vector<SkillPaint> readTable(myReader& r);
};

}  // namespace KV_CLIENT_NS
