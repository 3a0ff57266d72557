// The card top-up screen: opened by -28 sub-command 16; the card is sent only with both fields.
#include "services/MoneyCharge.h"
#include "services/ServicesFixture.h"

namespace S1 {
namespace {

// Walks the card top-up screen from the server's opening message through both blank-field refusals
// to the request. The screen is a shared instance, so TearDown resets it before the fixture's own
// clean-up.
class MoneyChargeTest : public ServicesTest {
  protected:
    void TearDown() override {
        MoneyCharge::resetInstance();
        ServicesTest::TearDown();
    }
    std::string dialogText() const { return GameCanvas::currentDialog ? GameCanvas::msgdlg->text : ""; }
};

TEST_F(MoneyChargeTest, OpensFromTheServerAndSendsBothFields) {
    deliver(-28, dispatchtest::Payload().b(16));
    MoneyCharge& m = MoneyCharge::gI();
    ASSERT_EQ(GameCanvas::currentScreen.get(), &m);
    EXPECT_TRUE(m.tfSerial->isFocused());

    m.perform(1, {});
    EXPECT_EQ(dialogText(), mResources::serial_blank);
    // Cleared so that the later check cannot be met by this first dialog.
    GameCanvas::currentDialog = nullptr;
    m.tfSerial->setText(" 1234 ");
    m.keyPress(13);  // Enter moves to the code
    EXPECT_TRUE(m.tfCode->isFocused());
    m.keyPress(13);
    EXPECT_EQ(dialogText(), mResources::card_code_blank);
    EXPECT_TRUE(takeSent().empty());

    m.tfCode->setText("99");
    m.perform(1, {});
    const auto sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, -28);
    // The serial goes first and without its outer blanks, 4 bytes for " 1234 ", followed by the 2
    // bytes of the code.
    EXPECT_EQ(sent[0].payload, "10 00 04 31 32 33 34 00 02 39 39");
    EXPECT_EQ(GameCanvas::currentScreen.get(), &GameScr::gI());
}

}  // namespace
}  // namespace S1
