#pragma once
// The highlighted server chat line (93): texts scroll right to left across a strip at the top
// of the game screen, one after another. Also the ticker of ticked players (98).
#include <cstdint>
#include <deque>
#include <string>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class mGraphics;

class ChatVip {
  public:
    static constexpr size_t kMaxQueued = 20;  // older lines wait no longer than this many
    // The strip under the heads-up display's top row, left of the boss notices; texts scroll
    // inside it.
    static constexpr int kStripX = 4, kStripY = 33, kStripH = 12;
    static int stripRight();                   // the strip's right edge
    static inline bool isPaintChatVip = true;  // off when the player hides server notices

    static inline std::deque<std::string> lines;
    static inline int x = 0;  // left edge of the first line
    static inline bool running = false;

    // GameScr.chatVip: queues the line, then the boss tracker reads it.
    static void chatVip(const std::string& text);
    static void update();
    static void paint(mGraphics& g);
    static void resetState();

    // The ticker of ticked players: the same scrolling on a narrower strip lower down.
    static inline std::deque<std::string> listNotifTichXanh;
    static inline int xNotif = 0;
    static inline bool notifRunning = false;
    static void AddNotifTichXanh(const std::string& text);
    static void UpdateNotifTichXanh();
    static void PaintPlayerTichXanh(mGraphics& g);
};

}  // namespace KV_CLIENT_NS
