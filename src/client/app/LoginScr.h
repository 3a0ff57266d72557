#pragma once
// The login screen: the account and password fields, the remember option, and the login
// request with its loading overlay. The data-update flags of the four game-data bodies live
// in the dispatcher (Controller::isUpdateData and the others).
#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "app/IActionListener.h"
#include "app/TField.h"
#include "app/mScreen.h"

namespace KV_CLIENT_NS {

class LoginScr : public mScreen, public IActionListener {
  public:
    LoginScr();
    ~LoginScr() override;

    std::unique_ptr<TField> tfUser, tfPass;
    int focus = 0;  // 0 user, 1 password
    bool isCheck = true;
    bool isRes = false;
    bool isLogin2 = false;
    std::unique_ptr<Command> cmdOK, cmdRes, cmdBackFromRegister, cmdLogin, cmdCheck, cmdMenu, cmdSelect;
    int tipid = 0;

    static inline bool isContinueToLogin = false;
    static inline std::string serverName;
    static inline int16_t timeLogin = 0;
    static inline int64_t lastTimeLogin = 0, currTimeLogin = 0;
    static inline bool isLoggingIn = false;
    // The server deletes the account on request (69); it said so with message 69.
    static inline bool canDeleteAccount = false;
    static inline bool isUpdateAll = false;

    // The popup box the fields sit in.
    int xLog = 0, yLog = 0, wLog = 0, hLog = 0;
    int logoH = 0;  // the logo's height inside the box, 0 without one

    void switchToMe() override;
    void setUserPass();
    void doLogin();
    void savePass();
    void doRegister();
    void actRegister();
    void actRegisterLeft();
    void doMenu();
    void keyPress(int keyCode) override;
    void update() override;
    void updateKey() override;
    void paint(mGraphics& g) override;
    void perform(int idAction, std::any p) override;

    // The records of the saved account: "acc"/"pass" in tab 1, "acc2"/"pass2" in tab 2.
    static std::string accRecord();
    static std::string passRecord();
    // The quick-play account of a server entry: "userAo" + index (tab 2: "userAo2" + index).
    static std::string quickPlayRecord(int server);
    static std::string lowerTrim(const std::string& s);

    static void resetState();

  private:
    // Logs in with this account (the stored one, or the one typed into the fields; the records
    // change only once the server has accepted it, in savePass).
    void loginWith(std::string user, std::string pass);
    void layout();
    void focusField(int f);
};

}  // namespace KV_CLIENT_NS
