#pragma once
// The message dialog: wrapped text in a framed box above the soft keys, optionally a wait
// dialog with the spinning shuriken and a deadline.
#include <cstdint>
#include <string>
#include <vector>

#include "app/Dialog.h"

namespace KV_CLIENT_NS {

class MsgDlg : public Dialog {
  public:
    std::vector<std::string> info;
    bool isWait = false;
    int h = 80;
    int padLeft = 35;
    int64_t time = -1;
    std::string text;  // the unwrapped text last set

    MsgDlg();

    void setInfo(const std::string& info);
    void setInfo(const std::string& info, std::unique_ptr<Command> left, std::unique_ptr<Command> center,
                 std::unique_ptr<Command> right);
    void show() override;
    void pleasewait();
    void update() override;
    void paint(mGraphics& g) override;
};

}  // namespace KV_CLIENT_NS
