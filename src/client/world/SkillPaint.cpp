/*
 * Decodes skill animations from a stream into a table indexed by id, checking ids and step counts
 * as it reads and throwing ReadError on bad ones.
 */
#include "world/SkillPaint.h"

#include <fmt/format.h>

#include "net/ReadError.h"

namespace KV_CLIENT_NS {
namespace {
SkillInfoPaint readStep(myReader& r) {
    // The reads follow the stored byte order, so they must not be rearranged.
    SkillInfoPaint s;
    s.status = r.readByte();
    s.effS0Id = r.readShort();
    s.e0dx = r.readShort();
    s.e0dy = r.readShort();
    s.effS1Id = r.readShort();
    s.e1dx = r.readShort();
    s.e1dy = r.readShort();
    s.effS2Id = r.readShort();
    s.e2dx = r.readShort();
    s.e2dy = r.readShort();
    s.arrowId = r.readShort();
    s.adx = r.readShort();
    s.ady = r.readShort();
    return s;
}
// One status byte and twelve shorts, 25 bytes in all, so four steps need 100 bytes left in the
// stream.
constexpr int kStepBytes = 1 + 12 * 2;
}  // namespace

std::vector<SkillPaint> SkillPaint::readTable(myReader& r) {
    std::vector<SkillPaint> table;
    const int n = r.readShort();
    for (int i = 0; i < n; ++i) {
        SkillPaint p;
        p.id = r.readShort();
        // The id sets the table's size below, so this bound also limits the allocation.
        if (p.id < 0 || p.id > 4096) throw ReadError(fmt::format("skill paint id {}", p.id));
        p.effectHappenOnMob = r.readShort();
        p.numEff = r.readByte();
        for (auto* steps : {&p.skillStand, &p.skillfly}) {
            const int count = r.readByte();
            if (count < 0 || count * kStepBytes > r.available())
                throw ReadError(fmt::format("{} skill steps with {} bytes left", count, r.available()));
            for (int k = 0; k < count; ++k) steps->push_back(readStep(r));
        }
        // Id 5 read into an empty table makes six entries, 0 to 4 being empty. A repeated id
        // replaces the earlier paint.
        if (table.size() <= static_cast<size_t>(p.id)) table.resize(static_cast<size_t>(p.id) + 1);
        table[static_cast<size_t>(p.id)] = std::move(p);
    }
    return table;
}

}  // namespace KV_CLIENT_NS
