#pragma once
// The registration screen: user name, password twice and a captcha, checked here before the
// account is sent to the server.
#include <any>
#include <memory>
#include <string>

#include "app/IActionListener.h"
#include "app/TField.h"
#include "app/mScreen.h"

namespace KV_CLIENT_NS {

class RegisterScreen : public mScreen, public IActionListener {
  public:
    RegisterScreen();
    ~RegisterScreen() override;

    std::unique_ptr<TField> tfUsername, tfPassword, tfRePassword, tfCaptcha;
    std::string captchaCode;
    int focus = 0;
    std::unique_ptr<Command> cmdOK, cmdExit;

    void switchToMe() override;
    void keyPress(int keyCode) override;
    void update() override;
    void updateKey() override;
    void paint(mGraphics& g) override;
    void perform(int idAction, std::any p) override;

    // The first failed check's message, or empty when the form may be sent.
    std::string check() const;
    void newCaptcha();

  private:
    TField* field(int i) const;
};

}  // namespace KV_CLIENT_NS
