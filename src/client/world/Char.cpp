/*
 * Moves and animates characters as a state machine: update() runs once per tick and gives the
 * handler of statusMe one step, which changes cx and cy and may pick the next status. The own
 * character is driven by keys or by a single move point and reports its position to the server.
 * Other characters follow a queue that moveTo fills and updateCharNothing empties, one leg at a
 * time. The counters cp1, cp2 and cp3 change meaning with the status, so code that enters a status
 * must set those its handler reads.
 */
#include "world/Char.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "app/GameCanvas.h"
#include "app/mSystem.h"
#include "net/Controller.h"
#include "net/Service.h"
#include "net/SkillTemplates.h"
#include "skeleton/CharSpine.h"
#include "world/GameScr.h"
#include "world/GroundEffects.h"
#include "world/Mob.h"
#include "world/PetFollow.h"
#include "world/SkillPaint.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

const int Char::CharInfo[33][4][3] = {
    {{0, -13, 34}, {1, -8, 10}, {1, -9, 16}, {1, -9, 45}},
    {{0, -13, 35}, {1, -8, 10}, {1, -9, 17}, {1, -9, 46}},
    {{1, -10, 33}, {2, -10, 11}, {2, -8, 16}, {1, -12, 49}},
    {{1, -10, 32}, {3, -12, 10}, {3, -11, 15}, {1, -13, 47}},
    {{1, -10, 34}, {4, -8, 11}, {4, -7, 17}, {1, -12, 47}},
    {{1, -10, 34}, {5, -12, 11}, {5, -9, 17}, {1, -13, 49}},
    {{1, -10, 33}, {6, -10, 10}, {6, -8, 16}, {1, -12, 47}},
    {{0, -9, 36}, {7, -5, 17}, {7, -11, 25}, {1, -8, 49}},
    {{0, -7, 35}, {0, -18, 22}, {7, -10, 25}, {1, -7, 48}},
    {{1, -11, 35}, {10, -3, 25}, {12, -10, 26}, {0, 0, 0}},
    {{1, -11, 37}, {11, -3, 25}, {12, -11, 27}, {0, 0, 0}},
    {{0, -14, 34}, {12, -8, 21}, {9, -7, 31}, {0, 0, 0}},
    {{0, -12, 35}, {8, -5, 14}, {8, -15, 29}, {1, -9, 49}},
    {{1, -9, 34}, {9, -12, 9}, {10, -7, 19}, {0, 0, 0}},
    {{1, -13, 34}, {9, -12, 9}, {11, -10, 19}, {0, 0, 0}},
    {{1, -8, 32}, {9, -12, 9}, {2, -6, 15}, {0, 0, 0}},
    {{1, -8, 32}, {9, -12, 9}, {13, -12, 16}, {0, 0, 0}},
    {{0, -10, 31}, {9, -12, 9}, {7, -13, 20}, {0, 0, 0}},
    {{0, -11, 32}, {9, -12, 9}, {8, -15, 26}, {0, 0, 0}},
    {{0, -9, 33}, {9, -12, 9}, {14, -8, 18}, {0, 0, 0}},
    {{0, -11, 33}, {9, -12, 9}, {15, -6, 19}, {0, 0, 0}},
    {{0, -16, 31}, {9, -12, 9}, {9, -8, 28}, {0, 0, 0}},
    {{0, -14, 34}, {1, -8, 10}, {8, -16, 28}, {0, 0, 0}},
    {{0, -8, 36}, {7, -5, 17}, {0, -5, 25}, {0, 0, 0}},
    {{0, -9, 31}, {9, -12, 9}, {0, -6, 20}, {0, 0, 0}},
    {{2, -9, 36}, {13, -5, 17}, {16, -11, 25}, {0, 0, 0}},
    {{1, -9, 34}, {8, -5, 13}, {10, -7, 19}, {0, 0, 0}},
    {{1, -13, 34}, {8, -5, 13}, {11, -10, 19}, {0, 0, 0}},
    {{1, -8, 32}, {8, -5, 13}, {2, -6, 15}, {0, 0, 0}},
    {{1, -8, 32}, {8, -5, 13}, {13, -12, 16}, {0, 0, 0}},
    {{0, -9, 33}, {8, -5, 13}, {14, -8, 18}, {0, 0, 0}},
    {{0, -11, 33}, {8, -5, 13}, {15, -6, 19}, {0, 0, 0}},
    {{0, -16, 32}, {8, -5, 13}, {9, -8, 29}, {0, 0, 0}},
};

namespace {
std::unique_ptr<Char>& myCharSlot() {
    static std::unique_ptr<Char> c;
    return c;
}

std::unique_ptr<Char>& myPetSlot() {
    static std::unique_ptr<Char> c;
    return c;
}

// Walls: the map's left and right edges count as walls too, so nobody walks out of the grid.
bool wallAt(int px, int py, int bit) {
    if (px < 0 || px >= TileMap::pxw) return true;
    return TileMap::tileTypeAt(px, py, bit);
}

// The pixel's tile edge, rounding down also for negative pixels.
int tileEdge(int px) {
    const int s = TileMap::size;
    // Plain division rounds toward zero, which would put negative pixels in the wrong tile. With
    // tiles of 24, pixel -5 gives (-5 - 24 + 1) / 24 = -1 and so edge -24.
    return (px >= 0 ? px / s : (px - s + 1) / s) * s;
}

int sign(int v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

int runSpeedOf(const Char& c) {
    // A speed that is not set falls back to 4, so a queued run still gets somewhere.
    return c.cspeed > 0 ? c.cspeed : 4;
}
}  // namespace

Char::Char() = default;
Char::~Char() = default;

Char& Char::myCharz() {
    auto& c = myCharSlot();
    if (!c) {
        c = std::make_unique<Char>();
        c->me = true;
        c->cmtoChar = true;  // the camera follows the own character
    }
    return *c;
}

Char& Char::myPetz() {
    auto& c = myPetSlot();
    if (!c) {
        c = std::make_unique<Char>();
        c->isPet = true;
    }
    return *c;
}

// Destroys both objects, so references taken earlier from myCharz or myPetz must not be used
// afterwards; the next call of either builds a fresh character.
void Char::clearMyChar() {
    myCharSlot().reset();
    myPetSlot().reset();
}

// Marks the bridge tile under a standing or running character as bent and unmarks the one it left.
// bridgeCell remembers the marked tile, so nothing is written while the character stays on it.
// Cells are row * map width + column: with tiles of 24 and a map 50 wide, (100, 240) is 10 * 50 +
// 4 = 504.
void Char::updateCharInBridge() {
    constexpr int kBent = 512;
    int cell = -1;
    if (statusMe == A_STAND || statusMe == A_RUN) {
        if (TileMap::tileTypeAt(cx, cy, TileBits::T_BRIDGE))
            cell = cy / TileMap::size * TileMap::tmw + cx / TileMap::size;
    }
    if (cell == bridgeCell) return;
    auto& types = TileMap::types;
    // Checked again although it was valid when stored, because bridgeCell outlives the tick and
    // the tile table may have changed size since.
    if (bridgeCell >= 0 && static_cast<size_t>(bridgeCell) < types.size())
        types[static_cast<size_t>(bridgeCell)] &= ~kBent;
    if (cell >= 0 && static_cast<size_t>(cell) < types.size()) types[static_cast<size_t>(cell)] |= kBent;
    bridgeCell = cell;
}

bool Char::isOnGround() const {
    return TileMap::tileTypeAt(cx, cy, TileBits::T_TOP);
}

int Char::attackStance() const {
    return isOnGround() ? SkillTemplate::ATT_STAND : SkillTemplate::ATT_FLY;
}

void Char::sendPositionIfMoved(bool yToo) {
    if (!me) return;
    // With yToo false a change of height alone sends nothing.
    if (cx != cxSend || (yToo && cy != cySend)) Service::gI().charMove();
}

// ---- per tick ----

// The summoned monster keeps beside its owner, except while it strikes (its attack runs on).
void Char::followMobMe() {
    if (!mobMe) return;
    Mob& m = *mobMe;
    if (m.status == Mob::MA_ATTACK) {
        m.update();
        return;
    }
    // The first position moves along with the current one, so the monster's home is wherever its
    // owner is now.
    m.x = m.xFirst = cx - cdir * kMobMeBeside;
    m.y = m.yFirst = cy - kMobMeHover;
    m.dir = cdir;
}

void Char::update() {
    ++tick;
    // A maximum of 0 means the stats have not arrived, and clamping to it would wipe the value.
    if (cHPFull > 0 && cHP > cHPFull) cHP = cHPFull;
    if (cMPFull > 0 && cMP > cMPFull) cMP = cMPFull;
    if (cmtoChar) {
        GameScr::cmtoX = cx - GameScr::gW / 2;
        GameScr::cmtoY = cy - GameScr::gH * 2 / 3;
        // Without touch control the view looks ahead by a sixth of its width. With gW 240, cx 500
        // and facing right, the target is 380 + 40 = 420, leaving 80 pixels behind the character
        // and 160 in front.
        if (!GameCanvas::isTouchControl) GameScr::cmtoX += cdir * (GameScr::gW / 6);
    }
    // Stats known and hp gone: the character dies (before the stats arrive hp is simply 0).
    if (cHPFull > 0 && cHP <= 0 && statusMe != A_DEAD && statusMe != A_DEADFLY) startDie(cx, cy);
    if (chatTicks > 0 && --chatTicks == 0) chat.clear();
    if (tShadowOld > 0) --tShadowOld;
    // The hurt pose lasts four ticks counted from doInjure. No movement handler runs for this
    // status, so this is what ends it.
    if (statusMe == A_INJURE && ++injureTicks >= 4) {
        isInjure = false;
        statusMe = isOnGround() ? A_STAND : A_FALL;
    }
    if (petFollow) {
        petFollow->followOwner(*this, GameCanvas::gameTick);
        petFollow->update();
    }
    if (me) searchFocus();
    // A complete charge goes off on the own character's target; others wait for the server.
    if (updateCharge() && me) GameScr::gI().fireChargedSkill();
    // Taken before the step, because GroundEffects::afterStep is given the state before it to set
    // against the state after it.
    const int wasX = cx, wasY = cy, wasStatus = statusMe;
    switch (statusMe) {
        case A_STAND:
            updateCharStand();
            break;
        case A_RUN:
            updateCharRun();
            break;
        case A_JUMP:
            updateCharJump();
            break;
        case A_FALL:
            updateCharFall();
            break;
        case A_DEADFLY:
            updateCharDeadFly();
            break;
        case A_NOTHING:
            updateCharNothing();
            break;
        case A_AUTOJUMP:
            updateCharAutoJump();
            break;
        case A_FLY:
            updateCharFly();
            break;
        case SKILL_STAND:
        case SKILL_FALL:
            updateSkillStand();
            break;
        case A_DEAD:
            updateCharDead();
            break;
        case A_RESETPOINT:
            updateResetPoint();
            break;
        default:  // attacking, hurt, hidden: no movement step
            break;
    }
    // Runs after the step so that the bent tile matches the new position and status.
    updateCharInBridge();
    GroundEffects::afterStep(*this, wasX, wasY, wasStatus);
    if (me) {
        // Comes after the movement step, so the speed and status it chooses take effect on the
        // next tick.
        updateMovePoint();
        // Continuous reports: not falling, 70 pixels or more from the last report, not below it.
        if (statusMe != A_FALL && std::abs(cx - cxSend) + std::abs(cy - cySend) >= kReportDistance &&
            cy <= cySend)
            Service::gI().charMove();
        isKeyDriven = false;  // the keys drive one tick at a time
    }
}

void Char::updateCharStand() {
    cvx = 0;
    cvy = 0;
    if (++cp1 > 30) cp1 = 0;
    // Frame 0 for five ticks, then frame 1 for ten: cp1 0 to 4 gives 0, 5 to 14 gives 1, and 15
    // starts over.
    cf = cp1 % 15 > 4 ? 1 : 0;
    // moveTo wakes a standing character only when it has no current point, so a leftover point
    // would block its queue; it is dropped after 50 ticks.
    if (!me && ++standTicks > 50 && currentMovePoint) currentMovePoint.reset();
}

void Char::updateCharDead() {
    if (++cp1 > 30) cp1 = 0;
    cf = cp1 < 15 ? 1 : 0;
}

void Char::updateCharRun() {
    int factor = (!me && isMonkey == 1) ? 2 : 1;
    // Kept apart from cvx so that neither the doubling nor the halving in water builds up from
    // tick to tick.
    int step = cvx * factor;
    // Water halves the step (not the factor: a factor of 1 shifted to 0 would freeze the walk).
    if (TileMap::tileTypeAt(cx, cy - 1, TileBits::T_WATERFLOW)) step >>= 1;
    if (++cp1 > 9) {
        cp1 = 0;
        cBonusSpeed = 0;
    }
    // Frames 2 to 6, two ticks each, as cp1 goes from 0 to 9.
    cf = cp1 / 2 + 2;
    cx += step;
    // Tested before the walls, so a point right beside a wall is reached and not given up as
    // blocked.
    if (!me && currentMovePoint && arriveAtPointOfOther()) return;
    if (cdir == 1) {
        // The probe is at the leading side, chw from the centre and chh above the feet. Another
        // character gives up this leg and goes on to its next point; the own one is set flush
        // against the wall.
        if (wallAt(cx + chw, cy - chh, TileBits::T_LEFT)) {
            if (!me) {
                currentMovePoint.reset();
                statusMe = A_NOTHING;
                cp3 = 0;
                return;
            }
            // With tiles of 24 and chw 10, a character at 95 touches pixel 105, whose tile starts
            // at 96, and is put back to 86.
            cx = tileEdge(cx + chw) - chw;
            cvx = 0;
        }
    } else if (wallAt(cx - chw - 1, cy - chh, TileBits::T_RIGHT)) {
        if (!me) {
            currentMovePoint.reset();
            statusMe = A_NOTHING;
            cp3 = 0;
            return;
        }
        cx = tileEdge(cx - chw - 1) + TileMap::size + chw;
        cvx = 0;
    }
    if (me) {
        checkWaypoint();
        // A map change has just been requested and the speed cleared, so the run must not go on to
        // change status or report again.
        if (ischangingMap) return;
        // Nothing drives the run (no key, no move point): slow to a stop.
        const bool driven = isKeyDriven || currentMovePoint.has_value();
        // Slows by one pixel per tick: from cvx 4 the character still moves 4, 3, 2 and 1 before
        // it stands. A driven run that a wall stopped also ends here, since its cvx is 0.
        if (!driven || cvx == 0) {
            if (cvx > 0)
                --cvx;
            else if (cvx < 0)
                ++cvx;
            if (cvx == 0) {
                statusMe = A_STAND;
                cp1 = 0;
                sendPositionIfMoved(false);
                return;
            }
        }
    }
    if (!isOnGround()) {
        if (!me) {
            statusMe = A_NOTHING;
            cp3 = 0;
            return;
        }
        // The edge is reported before the status changes, because the continuous reports in
        // update() pause during a fall.
        sendPositionIfMoved(true);
        statusMe = A_FALL;
        cf = 7;
        delayFall = 0;
        cvy = 0;
        cvx = cdir * 3;
        cyStartFall = cy;
    }
}

void Char::checkAirWalls() {
    // Walls at the feet row, pushed back only when at most 12 pixels inside the wall tile.
    if (cdir == 1) {
        const int edge = tileEdge(cx + chw);
        // A deeper overlap is left alone, so nobody is thrown back across most of a tile. With chw
        // 10 and a wall from 96, a character at 98 is 12 inside and goes to 86; one at 99 stays.
        if (wallAt(cx + chw, cy - 1, TileBits::T_LEFT) && cx + chw - edge <= 12) {
            cx = edge - chw;
            cvx = 0;
        }
    } else {
        const int edge = tileEdge(cx - chw - 1) + TileMap::size;
        if (wallAt(cx - chw - 1, cy - 1, TileBits::T_RIGHT) && edge - (cx - chw) <= 12) {
            cx = edge + chw;
            cvx = 0;
        }
    }
}

void Char::setCharJump(int horizontal) {
    statusMe = A_JUMP;
    cvy = -kJumpSpeed;
    cvx = horizontal;
    // A straight jump keeps the direction the character already faces.
    if (horizontal != 0) cdir = horizontal > 0 ? 1 : -1;
    cp1 = 0;
    cf = 7;
    isJump = true;
}

void Char::updateCharJump() {
    cf = 7;
    cx += cvx;
    cy += cvy;
    // Speed changes after the move, so a jump starting at speed v rises v + (v - 1) + ... + 1
    // pixels, 55 for v = 10. updateCharNothing computes its jumps from this sum, so the order must
    // stay.
    ++cvy;
    if (cy < 0 || TileMap::tileTypeAt(cx, cy - ch + TileMap::size, TileBits::T_CEIL)) {
        // A ceiling (or the top of the map) ends the rise.
        cvy = 1;
        statusMe = A_FALL;
        // Moves the feet down and onto a tile row to bring the head clear of the ceiling: with
        // tiles of 24, a cy of 100 becomes 125 and then 120.
        cy = TileMap::tileYofPixel(std::max(0, cy + 25));
        return;
    }
    checkAirWalls();
    if (me) {
        checkWaypoint();
        if (ischangingMap) return;
    }
    // Top of the jump. The own character and flying ones start to fall; others are set on the
    // point the jump was aimed at, or look for the next one if they have none.
    if (cvy >= 0) {
        cvy = 0;
        if (me || isFlying)
            setCharFallFromJump();
        else if (!arriveAtPointOfOther()) {
            statusMe = A_NOTHING;
            cp3 = 0;
        }
    }
}

void Char::updateCharAutoJump() {
    updateCharJump();
}

void Char::setCharFallFromJump() {
    statusMe = A_FALL;
    cvy = 0;
    cp1 = 0;
    cf = 12;
    delayFall = 0;
    cyStartFall = cy;
    isJump = false;
}

void Char::updateCharFall() {
    // The bottom of the map acts as ground, so a character over a gap stops there instead of
    // falling out of the grid.
    if (cy + 4 >= TileMap::pxh) {
        statusMe = A_STAND;
        cvx = cvy = 0;
        cp1 = 0;
        if (!me && currentMovePoint) arriveAtPointOfOther();
        return;
    }
    // Landing needs the feet exactly on a tile row. The snap further down puts them there, so the
    // landing itself happens on the tick after it.
    if (cy % TileMap::size == 0 && isOnGround()) {
        if (me) {
            // The landing place has to be sent here, since update() sends no continuous reports
            // while falling.
            if (cy - cySend >= 1 || cx != cxSend) Service::gI().charMove();
            statusMe = A_STAND;
            cvx = cvy = 0;
            cp1 = 0;
        } else if (!currentMovePoint || !arriveAtPointOfOther()) {
            statusMe = A_NOTHING;
            cp3 = 0;
        }
        return;
    }
    if (delayFall > 0) {
        // Hovering: up for the first 6 of every 10 ticks, then down.
        --delayFall;
        cy += delayFall % 10 >= 4 ? -1 : 1;
        return;
    }
    cf = cvy > -5 ? 12 : 7;
    cx += cvx;
    // Only the tile at the new row is tested for ground, so the speed limit must not exceed the
    // height of a tile, or a floor could be skipped.
    if (++cvy > kMaxFallSpeed) cvy = kMaxFallSpeed;
    int ny = cy + cvy;
    // The feet stop on the top of a ground tile crossed on the way down.
    const int top = TileMap::tileYofPixel(ny);
    // The row must lie below the old position, so a tile already passed does not catch the feet.
    // With tiles of 24, falling from 90 at speed 10 gives 100, whose row 96 was crossed, and the
    // feet stop at 96.
    if (top > cy && TileMap::tileTypeAt(cx, ny, TileBits::T_TOP)) ny = top;
    cy = ny;
    checkAirWalls();
    if (me) {
        checkWaypoint();
    } else if (currentMovePoint && cy >= currentMovePoint->yEnd) {
        arriveAtPointOfOther();
    }
}

void Char::updateCharFly() {
    cf = 7;
    cx += cvx;
    cy += cvy;
    if (cy < 0 || TileMap::tileTypeAt(cx, cy - ch + TileMap::size, TileBits::T_CEIL)) {
        cvy = 0;
        cy = TileMap::tileYofPixel(std::max(0, cy + 25));
    }
    checkAirWalls();
    if (me) checkWaypoint();
    // updateMovePoint sets the flight speed from the move point; once that is reached or dropped,
    // nothing holds the character up and it falls.
    if (!currentMovePoint) {
        statusMe = A_FALL;
        cvy = 0;
    }
}

void Char::updateCharDeadFly() {
    // Thrown back to the place of death: a short rise, then down onto it.
    ++cp1;
    // Covers a quarter of the remaining distance per tick. Integer division gives 0 once fewer
    // than 4 pixels remain, so the end test below accepts 4 and then sets the exact place.
    cx += (cp2 - cx) / 4;
    // The first six ticks lift by 7, 6, 5, 4, 3 and 2 pixels, 27 in all.
    if (cp1 < 7)
        cy -= 8 - cp1;
    else
        cy += (cp3 - cy) / 4;
    cf = 22;
    // The limit of 40 ticks ends the throw even if the place is never approached closely enough.
    if ((std::abs(cp2 - cx) <= 4 && std::abs(cp3 - cy) <= 4 && cp1 >= 7) || cp1 > 40) {
        cx = cp2;
        cy = cp3;
        statusMe = A_DEAD;
        cp1 = 0;
    }
}

void Char::updateResetPoint() {
    cf = 23;
    ++cp1;
    cx += (cp2 - cx) / 4;
    // Eight ticks of rising, 8 pixels down to 1 and 36 in all, before the character closes in on
    // the height of the target.
    if (cp1 <= 8)
        cy += cp1 - 9;
    else
        cy += (cp3 - cy) / 4;
    // Repeated on every tick of the move, so dialogs are closed and taps are discarded until it
    // ends.
    if (me) {
        GameCanvas::endDlg();
        GameCanvas::isPointerClick = GameCanvas::isPointerDown = GameCanvas::isPointerJustRelease = false;
    }
    if (std::abs(cp2 - cx) < 4 && std::abs(cp3 - cy) < 10) {
        cx = cp2;
        cy = cp3;
        statusMe = A_STAND;
        cp1 = 0;
        cvx = cvy = 0;
        ischangingMap = false;
        if (me) Service::gI().charMove();
    }
}

void Char::setResetPoint(int x, int y) {
    statusMe = A_RESETPOINT;
    cp1 = 0;
    cp2 = x;
    cp3 = y;
    cvx = cvy = 0;
    currentMovePoint.reset();
}

void Char::updateSkillStand() {
    // Without a skill to play, for example after its paint was cleared, the status would never
    // end, so it is left at once.
    if (!skillPaint) {
        statusMe = isOnGround() ? A_STAND : A_FALL;
        return;
    }
    const auto& steps = skillPaint->steps(sType);
    // One step is shown per tick and the skill ends on the tick after the last: three steps play
    // on ticks 1 to 3, and tick 4 clears the skill and returns to standing or falling.
    if (indexSkill >= static_cast<int>(steps.size())) {
        skillPaint = nullptr;
        isPaintNewSkill = false;
        indexSkill = 0;
        statusMe = isOnGround() ? A_STAND : A_FALL;
        cvy = 0;
        return;
    }
    cf = steps[static_cast<size_t>(indexSkill)].status;
    ++indexSkill;
}

// ---- other characters ----

bool Char::arriveAtPointOfOther() {
    if (!currentMovePoint) return false;
    // Copied, because the reset below destroys the point while its coordinates are still needed.
    const MovePoint p = *currentMovePoint;
    bool arrived = true;
    // Only a run has to reach the column; for a jump or fall the caller decides when the leg is
    // over. Overshoot is taken back: at cvx 4, a runner going from 98 to 102 past a point at 100
    // is set to 100.
    if (statusMe == A_RUN) arrived = cvx == 0 || (cvx > 0 ? cx >= p.xEnd : cx <= p.xEnd);
    if (!arrived) return false;
    cx = p.xEnd;
    cy = p.yEnd;
    currentMovePoint.reset();
    cvx = cvy = 0;
    // In this status the next tick takes the following point from the queue.
    statusMe = A_NOTHING;
    cp3 = 0;
    return true;
}

void Char::updateCharNothing() {
    // cp3 counts ticks with an empty queue, and the character stands on the sixth. A point that
    // arrives earlier continues the walk without a standing pose in between.
    if (vMovePoints.empty()) {
        // Nothing more to walk: stand (in the air too; the next report moves it on).
        if (++cp3 > 5) {
            statusMe = A_STAND;
            cp1 = 0;
            standTicks = 0;
        }
        return;
    }
    currentMovePoint = vMovePoints.front();
    vMovePoints.pop_front();
    const MovePoint& p = *currentMovePoint;
    const int dx = p.xEnd - cx;
    cp3 = 0;
    cp1 = 0;
    switch (p.status) {
        case A_RUN:
            cdir = p.dir;
            cvx = p.dir * runSpeedOf(*this);
            statusMe = A_RUN;
            break;
        case A_FALL:
            if (p.dir != 0) cdir = p.dir;
            cvy = 0;
            // This speed holds for the whole fall; any column error left is removed when the
            // character reaches the point's height.
            cvx = sign(dx) * std::min(std::abs(dx), runSpeedOf(*this));
            delayFall = 0;
            statusMe = A_FALL;
            break;
        case A_JUMP: {
            if (p.dir != 0) cdir = p.dir;
            // The slowest rise that reaches the point: v + (v - 1) + ... + 1 >= height.
            const int height = cy - p.yEnd;
            // Starting at 1 keeps the division below valid even for a height of 0. For a height of
            // 60, v = 10 gives only 55, so v becomes 11 with 66.
            int v = 1;
            while (v * (v + 1) / 2 < height) ++v;
            // The rise takes v ticks, so dx is spread over them. With dx 50 and v 11 the speed is
            // 4, which covers 44 pixels; arrival at the top supplies the rest.
            cvy = -v;
            cvx = dx / v;
            statusMe = A_JUMP;
            break;
        }
        default:  // A_STAND: the point is the position
            cx = p.xEnd;
            cy = p.yEnd;
            currentMovePoint.reset();
            statusMe = A_STAND;
            standTicks = 0;
            break;
    }
}

void Char::moveTo(int toX, int toY, int type) {
    xTo = toX;
    yTo = toY;
    lastMoveTime = mSystem::currentTimeMillis();
    // Nearness is measured from where the character is now, not from the end of its queue. Type 1
    // places it directly at any distance.
    if (type != 1 && std::abs(toX - cx) <= 100 && std::abs(toY - cy) <= 300) {
        // Queued from where the walk so far ends.
        int fromX = cx, fromY = cy;
        // Direction and kind of a leg depend on its start: if the queue ends at 50, a report of 40
        // is a run to the left even while the character is still at 10.
        if (!vMovePoints.empty()) {
            fromX = vMovePoints.back().xEnd;
            fromY = vMovePoints.back().yEnd;
        } else if (currentMovePoint) {
            fromX = currentMovePoint->xEnd;
            fromY = currentMovePoint->yEnd;
        }
        const int dx = toX - fromX, dy = toY - fromY;
        int status = A_STAND, dir = cdir;
        if (dx == 0 && dy == 0) {
            status = A_STAND;
        } else if (dy == 0) {
            status = A_RUN;
            dir = dx > 0 ? 1 : -1;
        } else {
            status = dy > 0 ? A_FALL : A_JUMP;
            // May be 0 for a purely vertical leg, in which case updateCharNothing keeps the facing
            // direction.
            dir = sign(dx);
        }
        vMovePoints.emplace_back(toX, toY, status, dir);
        // An idle character waits for its point; one on its way takes it when it arrives.
        if (!currentMovePoint && statusMe != A_NOTHING) {
            statusBeforeNothing = statusMe;
            statusMe = A_NOTHING;
            cp3 = 0;
        }
        return;
    }
    // Far away (or placed): there at once, a fading shadow where it stood.
    xShadowOld = cx;
    yShadowOld = cy;
    tShadowOld = 10;
    cx = toX;
    cy = toY;
    // The queued legs were worked out from the old place and would lead the character back.
    vMovePoints.clear();
    currentMovePoint.reset();
    statusMe = A_NOTHING;
    cp3 = 0;
    cf = 25;
}

// ---- the own character ----

void Char::setMovePoint(int x, int y, int command) {
    // A new point replaces the old one together with its command, which then does not run.
    currentMovePoint = MovePoint(x, y);
    endMovePointCommand = command;
    cdir = x >= cx ? 1 : -1;
}

void Char::updateMovePoint() {
    if (!currentMovePoint) return;
    // In other statuses, such as hurt or using a skill, the point is kept and the walk resumes
    // afterwards.
    if (statusMe != A_STAND && statusMe != A_RUN && statusMe != A_FALL && statusMe != A_FLY &&
        statusMe != A_JUMP)
        return;
    const MovePoint p = *currentMovePoint;
    const int dx = p.xEnd - cx, dy = p.yEnd - cy;
    // Arrival is accepted within 16 pixels both ways. The row is taken exactly but only half of
    // the column gap is closed: from 100 toward 110 the character ends at 105.
    if (std::abs(dx) <= 16 && std::abs(dy) <= 16) {
        cx = (cx + p.xEnd) / 2;
        cy = p.yEnd;
        // Saved, and the point cleared, before onArrival runs, so a new point set from there is
        // not wiped.
        const int command = endMovePointCommand;
        currentMovePoint.reset();
        endMovePointCommand = 0;
        cvx = cvy = 0;
        statusMe = isOnGround() ? A_STAND : A_FALL;
        Service::gI().charMove();
        if (command != 0) onArrival(command);
        return;
    }
    if (dx != 0) cdir = dx > 0 ? 1 : -1;
    // Limited to the distance left, so the character does not run past the point.
    const int speed = std::min<int>(runSpeedOf(*this), std::abs(dx));
    const bool ground = isOnGround();
    if (statusMe == A_JUMP) return;  // a jump runs its course
    if (dy <= -16 || (!ground && dy <= 0)) {
        // Up to the point: fly, snapping to its row within 10 pixels, stopping within 10 across.
        statusMe = A_FLY;
        cvy = std::abs(dy) <= 10 ? 0 : (dy < 0 ? -5 : 5);
        if (std::abs(dy) <= 10) cy = p.yEnd;
        cvx = std::abs(dx) <= 10 ? 0 : cdir * speed;
        isFlying = true;
        return;
    }
    if (ground) {
        if (statusMe != A_RUN) cp1 = 0;
        statusMe = A_RUN;
        // At least 1, because updateCharRun treats a speed of 0 as having been stopped and would
        // stand.
        cvx = cdir * std::max(speed, 1);
    } else if (statusMe == A_FALL || statusMe == A_FLY) {
        if (statusMe == A_FLY) {
            statusMe = A_FALL;
            cvy = 0;
        }
        cvx = cdir * speed;
    }
}

void Char::updateKeyMove(bool left, bool right, bool upPressed) {
    // Cleared before the early returns, so a run slows down when input is locked instead of
    // carrying on.
    isKeyDriven = false;
    if (!me || isLockKey || isLockMove || Controller::isStopReadMessage) return;
    if (statusMe == A_DEAD || statusMe == A_DEADFLY || statusMe == A_RESETPOINT || statusMe == A_HIDE ||
        statusMe == SKILL_STAND || statusMe == SKILL_FALL || statusMe == A_INJURE)
        return;
    // Right wins when both keys are held.
    const int dir = right ? 1 : left ? -1 : 0;
    if (upPressed) {
        const bool inAir = statusMe == A_JUMP || statusMe == A_FALL || statusMe == A_FLY;
        // A new jump in mid-air needs the ability to fly and some mana left.
        if (inAir && !(canFly && cMP > 0)) return;
        // Report before the motion changes.
        if (cx != cxSend || cy != cySend) Service::gI().charMove();
        currentMovePoint.reset();
        setCharJump(dir * 4);
        return;
    }
    if (dir == 0) return;
    // Keys take over from a tapped destination; otherwise updateMovePoint would set the direction
    // back after the step.
    currentMovePoint.reset();
    isKeyDriven = true;
    if (statusMe == A_STAND || statusMe == A_RUN || statusMe == A_NOTHING) {
        if (statusMe != A_RUN) {
            if (cx != cxSend) Service::gI().charMove();
            cp1 = 0;
        }
        cdir = dir;
        statusMe = A_RUN;
        cvx = dir * cspeed;
    } else if (statusMe == A_FALL || statusMe == A_JUMP || statusMe == A_FLY) {
        cdir = dir;
        // In the air the keys give at least 3 pixels per tick, even to a slower character.
        cvx = dir * std::max<int>(3, cspeed);
    }
}

int Char::isInWaypoint() const {
    for (size_t i = 0; i < TileMap::vGo.size(); ++i) {
        const Waypoint& w = TileMap::vGo[i];
        // All four borders count as inside, and where waypoints overlap the first in the list
        // wins.
        if (cx >= w.minX && cx <= w.maxX && cy >= w.minY && cy <= w.maxY) return static_cast<int>(i);
    }
    return -1;
}

bool Char::isInEnterOfflinePoint() const {
    const int i = isInWaypoint();
    return i >= 0 && TileMap::vGo[static_cast<size_t>(i)].isOffline;
}

bool Char::isInEnterOnlinePoint() const {
    const int i = isInWaypoint();
    return i >= 0 && TileMap::vGo[static_cast<size_t>(i)].isEnter &&
           !TileMap::vGo[static_cast<size_t>(i)].isOffline;
}

void Char::checkWaypoint() {
    if (!me || ischangingMap || isLoadingMap) return;
    const int i = isInWaypoint();
    if (i < 0) return;
    const Waypoint& w = TileMap::vGo[static_cast<size_t>(i)];
    if (w.isEnter || w.isOffline) return;  // entrances need a tap
    // The position goes out before the request, so the server has the character at the waypoint
    // when it handles the change.
    Service::gI().charMove();
    const int map = TileMap::mapID;
    if (map == 39 || map == 40 || map == 41)
        Service::gI().getMapOffline();
    else
        Service::gI().requestChangeMap();
    // The character is still inside the waypoint on the next tick; this flag prevents a second
    // request, and the movement handlers test it to stop at once.
    ischangingMap = true;
    isLockKey = true;
    cvx = 0;
    currentMovePoint.reset();
}

void Char::checkDelayFallIfTooHigh() {
    // High above any ground: hover a moment before the fall.
    for (int d = 0; d <= 50; d += TileMap::size)
        if (TileMap::tileTypeAt(cx, cy + d, TileBits::T_TOP)) return;
    // updateCharFall spends these 20 ticks as two rounds of 6 up and 4 down, so the character ends
    // 4 pixels higher before it falls.
    delayFall = 20;
}

// ---- skills ----

void Char::setSkillPaint(const SkillPaint* paint, int type) {
    // Nothing is touched without a paint, so a skill already playing goes on.
    if (!paint) return;
    skillPaint = paint;
    sType = type;
    indexSkill = 0;
    cvx = 0;
    statusMe = type == SkillTemplate::ATT_STAND ? SKILL_STAND : SKILL_FALL;
    // Together with the cleared cvx this makes the character hang in the air, since the skill
    // handler does not move it.
    if (type != SkillTemplate::ATT_STAND) cvy = 0;
}

const SkillInfoPaint* Char::skillInfoPaint() const {
    if (!skillPaint) return nullptr;
    const auto& steps = skillPaint->steps(sType);
    // indexSkill already points past the step being shown, hence the minus one below. 0 means that
    // no step has been shown, while a value equal to the number of steps still refers to the last.
    if (indexSkill <= 0 || indexSkill > static_cast<int>(steps.size())) return nullptr;
    return &steps[static_cast<size_t>(indexSkill - 1)];
}

bool Char::isSelectingSkillUseAlone() const {
    return myskill && myskill->template_ && myskill->template_->isUseAlone();
}

bool Char::isSelectingSkillBuffToPlayer() const {
    return myskill && myskill->template_ && myskill->template_->isBuffToPlayer();
}

// ---- damage and death ----

void Char::doInjure(int64_t HPShow, int64_t MPShow, bool crit, bool /*isMob*/) {
    // These amounts are for display; cHP and cMP are not changed here.
    damHP = HPShow;
    damMP = MPShow;
    isCrit = crit;
    isInjure = true;
    injureTicks = 0;
    if (HPShow > 0)
        GameScr::startFlyText(fmt::format("-{}", HPShow), cx, cy - ch - 10,
                              crit ? GameScr::FLY_CRIT : GameScr::FLY_DAMAGE);
    // Only standing and running are interrupted, so a jump, fall or skill runs on through a hit.
    if (statusMe == A_STAND || statusMe == A_RUN) {
        statusMe = A_INJURE;
        cvx = 0;
    }
}

void Char::startDie(int toX, int toY) {
    // cp2 and cp3 carry the place of death to updateCharDeadFly. The hp test in update() skips
    // this status and A_DEAD, so the throw is not restarted on every tick.
    statusMe = A_DEADFLY;
    cp1 = 0;
    cp2 = toX;
    cp3 = toY;
    cvx = cvy = 0;
    cHP = 0;
    vMovePoints.clear();
    currentMovePoint.reset();
    skillPaint = nullptr;
}

void Char::waitToDie(int x, int y) {
    startDie(x, y);
}

void Char::liveFromDead() {
    // Must be refilled when the dead status ends, or the hp test in the next update() would start
    // the death again.
    cHP = cHPFull;
    cMP = cMPFull;
    statusMe = A_STAND;
    cp1 = 0;
    cvx = cvy = 0;
    if (me) {
        isLockKey = false;
        meDead = false;
    }
}

// ---- looks ----

void Char::setPartTemp(int h, int b, int l, int bg) {
    headTemp = static_cast<int16_t>(h);
    bodyTemp = static_cast<int16_t>(b);
    legTemp = static_cast<int16_t>(l);
    bagTemp = static_cast<int16_t>(bg);
}

void Char::resetPartTemp() {
    // -1 stands for no override, because 0 is a valid part number in partOf.
    headTemp = bodyTemp = legTemp = bagTemp = wpTemp = -1;
}

const Part* Char::partOf(int type) const {
    // Any type other than head or body is treated as the leg. A temporary part of 0 or more takes
    // precedence over the normal one.
    int id = type == Part::HEAD ? head : type == Part::BODY ? body : leg;
    const int temp = type == Part::HEAD ? headTemp : type == Part::BODY ? bodyTemp : legTemp;
    if (temp >= 0) id = temp;
    // Also covers a parts list that is still empty, so callers must expect null.
    if (id < 0 || static_cast<size_t>(id) >= GameScr::parts.size()) return nullptr;
    return &GameScr::parts[static_cast<size_t>(id)];
}

void Char::addChat(std::string text) {
    chat = std::move(text);
    // An empty text ends the bubble now; otherwise the countdown in update() clears it.
    chatTicks = chat.empty() ? 0 : kChatTicks;
}

void Char::renewMoneyTexts() {
    xuStr = std::to_string(xu);
    luongStr = std::to_string(luong);
    luongKhoaStr = std::to_string(luongKhoa);
}

void Char::applyCharLevelPercent() {
    // Without the level table the percentage is of the next power step of ten.
    int64_t step = 10;
    while (step <= cPower && step < INT64_MAX / 10) step *= 10;
    // In hundredths of a percent; 128 bits so that a power near the top of its range stays exact.
    cLevelPercent = static_cast<int>(static_cast<__int128>(cPower) * 10000 / step % 10000);
}

}  // namespace KV_CLIENT_NS
