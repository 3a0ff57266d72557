#pragma once
// The information bubble: short notices shown one after another in a bubble beside the own
// character. Lines wait in a list; the first one is shown for kShowTicks, then the next.
#include <array>
#include <string>
#include <vector>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class Char;
class mGraphics;

class InfoMe {
  public:
    // The bubble of this client copy.
    static InfoMe& gI();

    struct Line {
        std::string s;
        int type = 0;
        int charId = -1;  // the speaking character of a type-3 line
        std::string charName;
    };
    static constexpr int TYPE_CHAR = 3;
    static constexpr int kShowTicks = 150;  // how long one line stays, as a speech bubble
    static constexpr int kRiseTicks = 5;    // the bubble rises 2 pixels a tick as a line appears
    static constexpr size_t kMaxLines = 10;

    std::vector<Line> info;  // the pending lines, the first one shown
    int cmx = 0, cmy = 0;    // the bubble's screen x and its rise
    bool isDone = true;      // nothing left to show
    int playerID = -1;
    int timeShow = 0;  // ticks the first line has been shown
    // The messenger's looks by race (head, body, leg part ids): the face drawn beside a line
    // said by a character that is not in the map (the server, someone elsewhere).
    std::array<std::array<int, 3>, 3> charId{};

    // Fills charId from the default looks of each race (those of character creation).
    void loadCharId();
    // The head part drawn beside a type-3 line: the speaker's, or the messenger's.
    int speakerHead(const Line& line) const;

    // Shows a notice: the automation layer sees it first (and may drop or reword it); a repeat of
    // the last pending line is dropped; past kMaxLines the five oldest go.
    void addInfo(std::string s, int type);
    // A line said by a character, shown with its name.
    void addInfoWithChar(std::string s, const Char* c, bool isChatServer);
    void update();
    // Drawn on the screen (outside the camera translation).
    void paint(mGraphics& g);
    void clear();
    // Where the bubble's anchor sits for the own character now: beside it, behind its facing.
    static int anchorX();

  private:
    void addLine(Line line);
};

}  // namespace KV_CLIENT_NS
