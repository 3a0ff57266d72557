// Typed text from the platform reaches the focused text field or the open chat keyboard.
#include <gtest/gtest.h>

#include "app/TField.h"
#include "app/ipKeyboard.h"
#include "input/InputFixture.h"
#include "platform/Host.h"
#include "platform/Keys.h"

namespace S1 {
namespace {

// Runs a client on a headless host and pushes platform events through Main::checkInput to see who
// receives them. Text goes to a focused TField or to the open ipKeyboard, and not to the screen's
// key list. Gaining and losing focus, or opening and closing the keyboard, also switches the
// host's text input. The host is a member and so exists before SetUp builds the client on it;
// Main::engine must point at it while events are handled.
class TextRoutingTest : public InputTest {
  protected:
    platform::HostOptions options() {
        platform::HostOptions o;
        o.headless = true;
        return o;
    }
    platform::Host host{options()};
    std::unique_ptr<Main> client;

    void SetUp() override {
        InputTest::SetUp();
        client = std::make_unique<Main>(host);
        Main::engine = &host;
    }
    void TearDown() override {
        // The keyboard is reset while client and engine still exist; the client goes before the
        // host it was built on.
        ipKeyboard::reset();
        client.reset();
        Main::engine = nullptr;
        InputTest::TearDown();
    }
    static platform::GuiEvent text(const std::string& t) {
        return platform::GuiEvent{platform::GuiEventType::TextInput, 0, t};
    }
    static platform::GuiEvent keyDown(platform::KeyCode k) {
        return platform::GuiEvent{platform::GuiEventType::KeyDown, k, {}};
    }
};

TEST_F(TextRoutingTest, TextGoesToTheFocusedFieldOnly) {
    TField field;
    // Text that arrives with no focus is dropped, not kept for the field that is focused next.
    client->checkInput(text("lost"));
    EXPECT_EQ(field.getText(), "") << "no focus, no text";
    field.setFocusWithKb(true);
    EXPECT_TRUE(host.textInputActive()) << "a focused field switches the platform's text input on";
    client->checkInput(text("Xin chào "));
    client->checkInput(text("Việt Nam"));
    EXPECT_EQ(field.getText(), "Xin chào Việt Nam");
    EXPECT_TRUE(screen.keys.empty()) << "typed text is not a key for the screen";
    field.setFocusWithKb(false);
    EXPECT_FALSE(host.textInputActive());
    client->checkInput(text("x"));
    EXPECT_EQ(field.getText(), "Xin chào Việt Nam");
}

TEST_F(TextRoutingTest, ChatKeyboardCollectsTextAndReportsItOnEnter) {
    std::vector<std::string> got;
    Command act;
    // The callback records each report, so a second one would show up as a second entry.
    act.actionChat = [&](const std::string& s) { got.push_back(s); };
    ipKeyboard::openKeyBoard("Chat", ipKeyboard::TEXT, "ch", &act);
    EXPECT_TRUE(host.textInputActive());
    client->checkInput(text("ào bạ"));
    client->checkInput(keyDown(platform::keys::Backspace));  // drops "ạ" whole
    // The buffer goes from "chào bạ" to "chào b" and then to "chào bạn", which only works if
    // Backspace removes a whole letter and not one byte of it.
    client->checkInput(text("ạn"));
    ipKeyboard::update();
    EXPECT_TRUE(got.empty()) << "not confirmed yet";
    client->checkInput(keyDown(platform::keys::Return));
    EXPECT_TRUE(screen.keys.empty()) << "the keyboard keeps its keys";
    // The report comes out of update, which also closes the keyboard; a further update must find
    // nothing left to report.
    ipKeyboard::update();
    EXPECT_EQ(got, (std::vector<std::string>{"chào bạn"}));
    EXPECT_FALSE(ipKeyboard::isOpen());
    EXPECT_FALSE(host.textInputActive());
    ipKeyboard::update();
    EXPECT_EQ(got.size(), 1u) << "reported once";
}

}  // namespace
}  // namespace S1
