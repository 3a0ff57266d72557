#pragma once
// The text-entry widget: its own text, caret and horizontal scroll, filtering by input type,
// password masking and Vietnamese Telex composition. Text is held as Unicode code points
// (std::u32string) so that the caret and the maximum length count letters, not bytes; UTF-8 is
// converted at the edges (getText, setText, typed text).
#include <cstdint>
#include <memory>
#include <string>

#include "app/Command.h"
#include "app/IActionListener.h"
#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class mGraphics;
class mScreen;

class TField : public IActionListener {
  public:
    static constexpr int CARET_WIDTH = 1;
    static constexpr int CARET_SHOWING_TIME = 5;
    static constexpr int TEXT_GAP_X = 4;
    static constexpr int MAX_SHOW_CARET_COUNER = 10;
    static constexpr int INPUT_TYPE_ANY = 0;
    static constexpr int INPUT_TYPE_NUMERIC = 1;
    static constexpr int INPUT_TYPE_PASSWORD = 2;
    static constexpr int INPUT_ALPHA_NUMBER_ONLY = 3;

    static inline int CARET_HEIGHT = 0;
    static inline int lastKey = -1984;
    static inline bool isQwerty = true;
    static inline int mode = 0;
    static inline int64_t timeChangeMode = 0;
    static inline int typingModeAreaWidth = 0;
    static inline TField* currentTField = nullptr;  // the field that owns the keyboard; not owned
    static inline ImagePtr imgTf;
    static const std::u32string printDau;
    static const char32_t* const telexMap[13];

    bool isFocus = false;
    int x = 0, y = 0, width = 0, height = 0;
    bool lockArrow = false;
    std::u32string text;
    std::u32string passwordText;
    std::u32string paintedText;
    int caretPos = 0;
    int counter = 0;
    int maxTextLenght = 500;
    int offsetX = 0;
    int showCaretCounter = MAX_SHOW_CARET_COUNER;
    int inputType = INPUT_TYPE_ANY;
    bool isPaintMouse = true;
    std::string name, title, strInfo;
    std::unique_ptr<Command> cmdClear;
    std::unique_ptr<Command> cmdDoneAction;
    mScreen* parentScr = nullptr;  // not owned
    int timeDelayKyCode = 0;
    bool isPaintCarret = false;
    bool showSubTextField = true;
    std::u32string telexBuffer;

    TField();
    TField(int x, int y, int w, int h);
    ~TField() override;
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    static void loadImage();

    // True when the key was not consumed as text.
    bool keyPressed(int keyCode);
    // Typed text from the platform (UTF-8): each letter goes through keyPressed.
    void typeText(const std::string& utf8);
    void update();
    void paint(mGraphics& g);
    void setText(const std::string& utf8);
    std::string getText() const;
    void clear();
    void clearAll();
    void clearAllText();
    void setFocusWithKb(bool focus);
    void setFocus(bool focus);
    bool isFocused() const { return isFocus; }
    void setIputType(int type);
    void setMaxTextLenght(int n) { maxTextLenght = n; }
    void setTextBox();
    void clearKb();
    void perform(int idAction, std::any p) override;

    static char32_t addMark(char32_t c, char32_t mark);
    static std::u32string fromUtf8(const std::string& s);
    static std::string toUtf8(const std::u32string& s);

  private:
    void keyPressedAscii(int c);
    void processTelex(char32_t c);
    void setPasswordTest();
    void setOffset();
    void moveCaret(int by);
    void openKeyboard();
    void syncKeyboardText();
    int textWidth(const std::u32string& s) const;
};

}  // namespace KV_CLIENT_NS
