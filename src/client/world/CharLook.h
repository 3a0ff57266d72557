#pragma once
// A character's figure drawn from part ids alone, for the screens that show a look before
// there is a character in a map (creation and selection).
namespace KV_CLIENT_NS {

class mGraphics;

// Draws the figure of head, body and leg part ids, feet at (x, y), facing `dir` (1 right, -1
// left), in `frame` of the body table. A part the table does not hold as that kind is left out.
void paintCharLook(mGraphics& g, int head, int body, int leg, int x, int y, int dir, int frame);

}  // namespace KV_CLIENT_NS
