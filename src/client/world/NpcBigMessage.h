#pragma once
// The big NPC message the server opens (-70): the NPC's face beside a framed text, closed by
// its OK button, or, for kind 1, answered by one of two buttons (actions 1001 and 1000). Both
// answers close it; the server asks again by a new message when it wants more.
#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Dialog.h"
#include "app/IActionListener.h"

namespace KV_CLIENT_NS {

class NpcBigMessage : public Dialog, public IActionListener {
  public:
    static constexpr int kFirstButton = 1001, kSecondButton = 1000;

    struct Content {
        int16_t avatar = 0;  // the part whose face is shown
        std::string text;
        int8_t kind = 0;  // 1: two buttons with the captions below
        std::string caption1, caption2;
    };

    explicit NpcBigMessage(Content content);
    const Content& content() const { return content_; }

    void perform(int idAction, std::any p) override;
    void paint(mGraphics& g) override;

  private:
    Content content_;
    std::vector<std::string> lines_;
    int boxH_ = 80;
};

}  // namespace KV_CLIENT_NS
