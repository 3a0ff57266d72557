/*
 * Steps one ground item through falling, lying and flying, with status choosing the step. A drop
 * starts in its landing column and sinks to yEnd, lying() skips the fall, and setPoint() starts a
 * flight whose end update() reports with true. The glow dots are recomputed only while the item is
 * not flying.
 */
#include "world/ItemMap.h"

#include <cmath>

#include "app/GameCanvas.h"
#include "net/ItemTemplates.h"

namespace KV_CLIENT_NS {

ItemMap::ItemMap(int itemMapID_, int itemTemplateID, int x_, int y_, int xEnd_, int yEnd_)
    : xEnd(xEnd_), yEnd(yEnd_), itemMapID(itemMapID_), templateId(static_cast<int16_t>(itemTemplateID)) {
    vx = (xEnd - x_) / 4;
    x = xEnd;  // it drops straight down at its landing column
    y = y_;
    vy = kFallSpeed;
    // y grows downward, so a start at or below the landing row lies at once, moved onto that row.
    status = y >= yEnd ? STATUS_LYING : STATUS_FALLING;
    if (status == STATUS_LYING) y = yEnd;
    setAuraItem();
}

std::unique_ptr<ItemMap> ItemMap::lying(int playerId, int itemMapID, int itemTemplateID, int x, int y,
                                        int r) {
    auto it = std::make_unique<ItemMap>();
    it->x = it->xEnd = x;
    it->y = it->yEnd = y;
    it->playerId = playerId;
    it->itemMapID = itemMapID;
    it->templateId = static_cast<int16_t>(itemTemplateID);
    it->range = r;
    it->status = STATUS_LYING;
    it->setAuraItem();
    return it;
}

const ItemTemplate* ItemMap::getTemplate() const {
    return ItemTemplates::get(templateId);
}

int ItemMap::templateType() const {
    const ItemTemplate* t = getTemplate();
    return t ? t->type : -1;
}

void ItemMap::setPoint(int xEnd_, int yEnd_) {
    xEnd = xEnd_;
    yEnd = yEnd_;
    // Integer division drops the remainder: from 100 to 110 vx is 2 and four steps reach 108, so
    // update() sets the exact end on the last step.
    vx = (xEnd - x) / kFlySteps;
    vy = (yEnd - y) / kFlySteps;
    flySteps = 0;
    status = STATUS_FLYING;
}

namespace {
// One step of v toward end, never past it.
int stepToward(int pos, int v, int end) {
    const int next = pos + v;
    if ((v > 0 && next > end) || (v < 0 && next < end)) return end;
    return next;
}
}  // namespace

bool ItemMap::update() {
    ++f;
    if (status == STATUS_FLYING) {
        x = stepToward(x, vx, xEnd);
        y = stepToward(y, vy, yEnd);
        if (++flySteps >= kFlySteps) {
            x = xEnd;
            y = yEnd;
            return true;
        }
        return false;
    }
    if (status == STATUS_FALLING) {
        y += vy;
        if (y >= yEnd) {
            y = yEnd;
            status = STATUS_LYING;
        }
    }
    if (isAura()) {
        // The dots turn round the item, one step every other tick.
        if (++countAura % 2 == 0) angle = (angle + 6) % 360;
        for (int k = 0; k < 6; ++k) {
            // Six dots stand 60 degrees apart on a flattened ring centred 8 above y: at 0 degrees
            // the offset is (14, -8), at 60 degrees (7, -2).
            const double a = (angle + k * 60) * 3.14159265358979 / 180.0;
            xDot[k] = x + static_cast<int>(std::lround(rO * std::cos(a)));
            yDot[k] = y - 8 + static_cast<int>(std::lround(rO / 2.0 * std::sin(a)));
        }
    }
    return false;
}

// Copies x and y, so it must run after they are set.
void ItemMap::setAuraItem() {
    xO = x;
    yO = y;
    angle = 0;
    iAngle = 60;
    iDot = 6;
    for (int k = 0; k < 6; ++k) {
        xArg[k] = k * 60;
        yArg[k] = k * 60;
        xDot[k] = x;
        yDot[k] = y;
    }
}

}  // namespace KV_CLIENT_NS
