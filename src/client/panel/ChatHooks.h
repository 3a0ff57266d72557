#pragma once
// What the game screen's chat receiver hands to parts built on top of it: the automation
// layer's chat commands and inputs, and the welfare panel. An unset hook handles nothing.
#include <functional>
#include <string>

namespace KV_CLIENT_NS {

struct ChatHooks {
    // ModFunc.Chat: true when the text was a command (then it is not sent as chat).
    static inline std::function<bool(const std::string&)> modChat;
    // The inputs the automation layer opens the line for (its two titles).
    static inline std::function<void(const std::string&)> changeGameSpeed, setIncreasePoint;
    // The layer's other number inputs: the line's title and the typed text.
    static inline std::function<void(const std::string&, const std::string&)> modInput;
    // The welfare panel: 0 welfare, 1 bean top-up.
    static inline std::function<void(int)> openWelfarePanel;

    static void reset() {
        modChat = nullptr;
        changeGameSpeed = setIncreasePoint = nullptr;
        modInput = nullptr;
        openWelfarePanel = nullptr;
    }
};

}  // namespace KV_CLIENT_NS
