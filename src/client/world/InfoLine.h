#pragma once
// A message line at the top of the game screen (GameScr.info1, info2): notices wait in a list
// and each one shows for a while, centred, then the next.
#include <string>
#include <vector>

namespace KV_CLIENT_NS {

class mGraphics;

class InfoLine {
  public:
    static constexpr int kShowTicks = 150;
    static constexpr size_t kMaxLines = 10;

    std::vector<std::string> lines;  // the first one is shown
    int timeShow = 0;                // ticks the first line has been shown
    int y = 0;                       // top of the line on the screen

    explicit InfoLine(int top = 0) : y(top) {}
    // A repeat of the last pending line is dropped; past kMaxLines the oldest goes.
    void addInfo(std::string s);
    void update();
    void paint(mGraphics& g) const;
    void hide();
    bool isShown() const { return !lines.empty(); }
};

}  // namespace KV_CLIENT_NS
