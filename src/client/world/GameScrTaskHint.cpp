// The arrow to the NPC of the current task step: over the NPC when it stands in view, at the
// screen edge toward it when it stands elsewhere in the map.
#include "app/GameCanvas.h"
#include "gfx/mGraphics.h"
#include "world/GameScr.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {
namespace {
// A downward triangle of rows, its tip at (x, y).
void paintArrowDown(mGraphics& g, int x, int y) {
    for (int row = 0; row < 7; ++row) g.fillRect(x - row, y - row, 2 * row + 1, 1);
}
void paintArrowSide(mGraphics& g, int x, int y, int dir) {
    for (int col = 0; col < 7; ++col) g.fillRect(x - dir * col, y - col, 1, 2 * col + 1);
}
}  // namespace

void GameScr::updateTaskHint() {
    taskHintNpc = -1;
    const auto& task = Char::myCharz().taskMaint;
    if (!task || !task->hasStep(task->index)) return;
    const auto step = static_cast<size_t>(task->index);
    if (step >= task->mapIds.size() || step >= task->npcIds.size()) return;
    if (task->mapIds[step] != TileMap::mapID) return;
    if (findNPCInMap(task->npcIds[step])) taskHintNpc = task->npcIds[step];
}

void GameScr::paintTaskHint(mGraphics& g) {
    if (taskHintNpc < 0) return;
    const Npc* n = findNPCInMap(static_cast<int16_t>(taskHintNpc));
    if (!n || !n->isVisible()) return;
    const int bob = (GameCanvas::gameTick / 4) % 4;
    g.setColor(0xFFD21E);
    const int headY = n->cy - 62;
    if (n->cx < cmx) {
        paintArrowSide(g, cmx + 4, cmy + gH / 2, -1);
    } else if (n->cx > cmx + gW) {
        paintArrowSide(g, cmx + gW - 5, cmy + gH / 2, 1);
    } else {
        paintArrowDown(g, n->cx, headY + bob);
    }
}

}  // namespace KV_CLIENT_NS
