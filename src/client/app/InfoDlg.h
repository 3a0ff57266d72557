#pragma once
// The notice box at the top centre: a title and an optional subtitle, or a wait notice with the
// shuriken; it hides itself after a number of updates.
#include <optional>
#include <string>

namespace KV_CLIENT_NS {

class mGraphics;

class InfoDlg {
  public:
    static inline bool isShow = false;
    static inline std::optional<std::string> title;
    static inline std::optional<std::string> subtitke;
    static inline int delay = 0;
    static inline bool isLock = false;

    static void show(const std::optional<std::string>& title, const std::optional<std::string>& subtitle,
                     int delay);
    static void showWait();
    static void hide();
    static void update();
    static void paint(mGraphics& g);
};

}  // namespace KV_CLIENT_NS
