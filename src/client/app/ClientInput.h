#pragma once
// The server's input form (-125): a title and a few text fields; OK sends every field's text
// back (sendClientInput), close drops the form.
#include <memory>
#include <string>
#include <vector>

#include "app/Dialog.h"
#include "app/IActionListener.h"
#include "app/TField.h"

namespace KV_CLIENT_NS {

class ClientInput : public Dialog, public IActionListener {
  public:
    static constexpr int kMaxFields = 10;
    static constexpr int kActionOk = 1, kActionClose = 2;

    struct Field {
        std::string name;
        TField tf;
    };
    std::string title;
    std::vector<std::unique_ptr<Field>> fields;  // a text field stays where it is
    int focus = 0;

    static inline std::unique_ptr<ClientInput> instance;
    // Opens the form; fields past kMaxFields are dropped.
    static void open(std::string title, const std::vector<std::pair<std::string, int>>& fields);
    static void close();
    static bool isOpen();

    // The field texts, in order.
    std::vector<std::string> texts() const;
    void perform(int idAction, std::any p) override;
    void keyPress(int keyCode) override;
    void update() override;
    void paint(mGraphics& g) override;
};

}  // namespace KV_CLIENT_NS
