#pragma once
// A dialog asking for one line of text: wrapped prompt, a text field and the soft keys.
#include <string>
#include <vector>

#include "app/Dialog.h"
#include "app/TField.h"

namespace KV_CLIENT_NS {

class InputDlg : public Dialog {
  public:
    std::vector<std::string> info;
    TField tfInput;
    int padLeft = 40;
    int delay = 0;  // updates during which the field ignores keys (set by endDlg)

    InputDlg();

    // Empties the field, sets its type, wraps info and opens: left closes (8882 on the canvas),
    // centre is ok.
    void show(const std::string& info, std::unique_ptr<Command> ok, int type);
    void show() override { Dialog::show(); }
    void keyPress(int keyCode) override;
    void update() override;
    void paint(mGraphics& g) override;
};

}  // namespace KV_CLIENT_NS
