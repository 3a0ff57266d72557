#pragma once
// The one-line text entry over the game screen: chat lines, private messages, the automation
// layer's typed commands and the panel's inputs. The receiver implements IChatable; the line
// hands it each finished text and stays open until it is closed on an empty field.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/Command.h"
#include "app/IActionListener.h"
#include "app/TField.h"
#include "panel/IChatable.h"

namespace KV_CLIENT_NS {

class mGraphics;

class ChatTextField : public IActionListener {
  public:
    static constexpr int kMaxLength = 80;        // letters (code points), composed ones included
    static constexpr int64_t kSendGapMs = 1000;  // at most one line a second
    static constexpr int ACTION_SEND = 8000, ACTION_DELETE = 8001;
    static constexpr int kTouchButtonW = 50;  // the send and delete buttons of a touch screen
    // The input titles of the automation layer, set back to "Chat" when the line is cancelled.
    static inline const std::string kTitleGameSpeed = "Nhập tốc độ game";
    static inline const std::string kTitleIncrease = "Tăng đến mức";
    // The auto-hunt's bean thresholds (percentages of HP and KI).
    static inline const std::string kTitleHpBuff = "HP ăn đậu (%)";
    static inline const std::string kTitleMpBuff = "KI ăn đậu (%)";
    static bool isModInputTitle(const std::string& title) {
        return title == kTitleGameSpeed || title == kTitleIncrease || title == kTitleHpBuff ||
               title == kTitleMpBuff;
    }

    // The line of this client copy, made on first use.
    static ChatTextField& gI();
    // The automation layer's on-screen button editor, switched off whenever the line opens.
    static inline std::function<void()> stopButtonEdit;
    static void resetInstance();

    TField tfChat;
    bool isShow = false;
    IChatable* parentScreen = nullptr;  // not owned
    int64_t lastChatTime = 0;
    std::unique_ptr<Command> left, right, center, cmdChat, cmdChat2;
    int x = 0, y = 0, w = 0, h = 0;
    bool isPublic = false;
    std::string to;
    std::string strChat = "Chat ";
    int yBegin = 0, yUp = 0, KC = 0;

    ChatTextField();
    ~ChatTextField() override;

    void startChat(IChatable* parentScreen, const std::string& to);
    // Opens the line with a first typed character; a character the field refuses leaves it closed.
    void startChat(int firstCharacter, IChatable* parentScreen, const std::string& to);
    void keyPressed(int keyCode);
    void update();
    void paint(mGraphics& g);
    void perform(int idAction, std::any p) override;
    // Closes without telling the receiver.
    void close();
    // Back to the plain chat title and field after one of the automation layer's inputs.
    void resetTitle();
    // Places the field and the box for the current canvas size.
    void layout();

  private:
    void captionRight();
    void send();
    void deleteOrClose();
    static inline std::unique_ptr<ChatTextField> instance_;
};

}  // namespace KV_CLIENT_NS
