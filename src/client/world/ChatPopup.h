#pragma once
// Framed speech pop-ups over the game screen: who speaks (an NPC's face, or a title), and the
// words wrapped to the box. The current pop-up (an NPC's words with nothing to choose) and the
// server's pop-up wait for the player (a tap, the fire key or a soft key dismisses them) and
// take the input before anything else.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KV_CLIENT_NS {

class mGraphics;

class ChatPopup {
  public:
    static constexpr int kMaxWidth = 240;
    static constexpr int kFace = 36;  // the square the NPC's face stands in
    static constexpr int kMaxLines = 8;

    // The pop-up the player must dismiss (an NPC's words with nothing to choose).
    static inline std::unique_ptr<ChatPopup> currChatPopup;
    // The server's own pop-up message.
    static inline std::unique_ptr<ChatPopup> serverChatPopUp;

    // `avatar` is the part whose first picture is the speaker's face (-1: none, the title
    // stands above the words instead).
    ChatPopup(std::string title, std::string text, int avatar);

    static void addChatPopup(std::string title, std::string text, int avatar);
    static void addServerChatPopUp(std::string text);
    static void resetState();

    // Dismissed by a tap anywhere, the fire key, or a soft key; true while it stays.
    bool updateKey();
    void update() { ++ticks; }
    void paint(mGraphics& g) const;

    // The box on the screen, over the middle of the map.
    int x = 0, y = 0, w = 0, h = 0;
    std::string title;
    std::vector<std::string> lines;
    int avatar = -1;
    int ticks = 0;

    // The canvas's steps: input to the first modal pop-up (true when one took it), and the
    // paints of its order.
    static bool updateModal();
    static void paintCurrent(mGraphics& g);
    static void paintServer(mGraphics& g);

  private:
    void place();
};

}  // namespace KV_CLIENT_NS
