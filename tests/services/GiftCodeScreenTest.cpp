// The gift-code screen: layout, the code clean-up, the list and its scroll bar, submit, the
// clipboard and the -48 message that opens it.
#include "platform/Clipboard.h"
#include "services/ServicesFixture.h"

namespace S1 {
namespace {

using dispatchtest::Payload;

// Drives the gift-code screen from the -48 message to the request it sends back. giftList builds
// the message body as kind, title, number of rows, then a code and status for each row; openWith
// delivers it with kind 0 and hands back the shared screen. The tests then tap, press keys or call
// the screen directly, and read the outcome from its fields, the clipboard and takeSent. Because
// the screen is one shared object, a later message replaces the rows seen through a reference
// taken earlier.
Payload giftList(int kind, const std::string& title, const std::vector<std::pair<std::string, int>>& rows) {
    Payload p;
    p.b(kind).t(title).s(static_cast<int>(rows.size()));
    for (const auto& [code, status] : rows) p.t(code).b(status);
    return p;
}

class GiftCodeScreenTest : public ServicesTest {
  protected:
    GiftCodeScreen& openWith(const std::vector<std::pair<std::string, int>>& rows) {
        deliver(-48, giftList(0, "Quà tặng", rows));
        return GiftCodeScreen::gI();
    }
};

TEST_F(GiftCodeScreenTest, LayoutAtBothScreenSizes) {
    // The expected numbers hang together: at 320x240 the panel is centred at (320 - 270) / 2 = 25,
    // the close button sits 20 px inside its right edge at 25 + 270 - 20 = 275, and the list is 52
    // px shorter than the panel, 200 - 52 = 148. The 1024x600 row keeps the same offsets.
    const struct {
        int W, H;
        int x, y, w, h;
        int inputX, inputY, inputW, clearX, submitX, submitY, rightX, rightW, rightH, closeX;
    } rows[] = {
        {320, 240, 25, 14, 270, 200, 53, 90, 87, 116, 44, 136, 166, 115, 148, 275},
        {1024, 600, 307, 174, 410, 240, 335, 250, 157, 468, 361, 296, 518, 185, 188, 697},
    };
    for (const auto& r : rows) {
        setCanvasSize(r.W, r.H);
        GiftCodeScreen& s = GiftCodeScreen::gI();
        // initLayout must follow setCanvasSize, since the same screen object is laid out again for
        // each size.
        s.initLayout();
        EXPECT_EQ((std::vector<int>{s.x, s.y, s.w, s.h}), (std::vector<int>{r.x, r.y, r.w, r.h})) << r.W;
        EXPECT_EQ((std::vector<int>{s.inputX, s.inputY, s.inputW, s.inputH}),
                  (std::vector<int>{r.inputX, r.inputY, r.inputW, 32}))
            << r.W;
        EXPECT_EQ(s.clearX, r.clearX) << r.W;
        EXPECT_EQ((std::vector<int>{s.submitX, s.submitY, s.submitW, s.submitH}),
                  (std::vector<int>{r.submitX, r.submitY, 104, 28}))
            << r.W;
        EXPECT_EQ((std::vector<int>{s.rightX, s.rightY, s.rightW, s.rightH}),
                  (std::vector<int>{r.rightX, s.y + 30, r.rightW, r.rightH}))
            << r.W;
        EXPECT_EQ(s.closeX, r.closeX) << r.W;
        EXPECT_EQ(s.input->x, s.inputX);
        EXPECT_EQ(s.input->name, "Nhập giftcode...");
        EXPECT_FALSE(s.input->isFocused());
    }
}

TEST_F(GiftCodeScreenTest, SanitizeCodeDropsLineBreaksTabsAndEnds) {
    // Line breaks and tabs vanish even in the middle of a code, while spaces are cut at the ends
    // and kept inside. Accented letters must come through unchanged.
    const std::pair<std::string, std::string> rows[] = {
        {"", ""},           {"ABC", "ABC"}, {"ABC\n", "ABC"}, {"\tAB\r\nC \t", "ABC"},
        {"  A B  ", "A B"}, {"\n\r\t", ""}, {"   ", ""},      {"mã-Việt\n", "mã-Việt"},
    };
    for (const auto& [in, out] : rows) EXPECT_EQ(GiftCodeScreen::sanitizeCode(in), out) << in;
}

TEST_F(GiftCodeScreenTest, MessageOpensTheScreenAndOtherKindsAreIgnored) {
    deliver(-48, giftList(1, "x", {{"A", 0}}));
    EXPECT_NE(GameCanvas::currentScreen.get(), &GiftCodeScreen::gI());
    GiftCodeScreen& s = openWith({{"TET2026", 0}, {"OLD", 1}, {"GONE", 2}});
    EXPECT_EQ(GameCanvas::currentScreen.get(), &s);
    EXPECT_EQ(s.title, "Quà tặng");
    ASSERT_EQ(s.entries.size(), 3u);
    EXPECT_EQ(s.entries[1].code, "OLD");
    EXPECT_EQ(s.entries[2].status, 2);
    EXPECT_EQ(s.scroll.nITEM, 3);
    // An empty title falls back to a default, and an empty list clears the old rows instead of
    // leaving them on show.
    deliver(-48, giftList(0, "", {}));
    EXPECT_EQ(s.title, "Giftcode");
    EXPECT_TRUE(s.entries.empty());
}

TEST_F(GiftCodeScreenTest, ACutListIsAParseErrorAndKeepsTheScreen) {
    Payload p;
    p.b(0).t("T").s(3).t("A").b(0);  // says three, carries one
    deliver(-48, p);
    EXPECT_NE(GameCanvas::currentScreen.get(), &GiftCodeScreen::gI());
}

TEST_F(GiftCodeScreenTest, SubmitSendsTheCleanCodeOrRefusesAnEmptyOne) {
    GiftCodeScreen& s = openWith({});
    // The cleaned code is also written back into the field, so the player sees what was sent.
    s.input->setText("  KAVIRA\t\n");
    s.submitGiftCode();
    EXPECT_EQ(s.input->getText(), "KAVIRA");
    EXPECT_FALSE(s.input->isFocused());
    const auto sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, -48);
    // After the first byte come the length 00 06 and the six letters of KAVIRA, without the
    // blanks, tab and line break.
    EXPECT_EQ(sent[0].payload, "01 00 06 4B 41 56 49 52 41");

    // The text is not empty until it is cleaned, so the check for an empty code has to come after
    // the clean-up.
    s.input->setText(" \n");
    s.submitGiftCode();
    EXPECT_TRUE(takeSent().empty());
    ASSERT_NE(GameCanvas::currentDialog, nullptr);
    EXPECT_TRUE(s.input->isFocused());
}

TEST_F(GiftCodeScreenTest, SubmitButtonEnterAndCloseButton) {
    GiftCodeScreen& s = openWith({});
    s.input->setText("AB");
    tap(s.submitX + 5, s.submitY + 5);
    EXPECT_EQ(takeSent().size(), 1u);
    // Enter submits the same text again, so a submission must leave the code in the field.
    s.keyPress(13);
    EXPECT_EQ(takeSent().size(), 1u);
    tap(s.closeX + 3, s.closeY + 3);
    EXPECT_EQ(GameCanvas::currentScreen.get(), &GameScr::gI());
}

TEST_F(GiftCodeScreenTest, BackspaceClearsTheWholeField) {
    GiftCodeScreen& s = openWith({});
    s.input->setText("LONGCODE");
    s.input->setFocus(true);
    s.keyPress(8);
    EXPECT_EQ(s.input->getText(), "");
    EXPECT_TRUE(takeSent().empty());
}

TEST_F(GiftCodeScreenTest, ListClickCopiesOnlyAvailableCodes) {
    GiftCodeScreen& s = openWith({{"FREE\n", 0}, {"USED", 1}, {"OLD", 2}});
    platform::clipboard::setText("before");
    // 1 and 2 are rows with a non-zero status; -1 and 3 lie just outside the three rows.
    for (int index : {1, 2, -1, 3}) {
        s.handleListClick(index);
        EXPECT_EQ(s.input->getText(), "") << index;
        EXPECT_EQ(platform::clipboard::text(), "before") << index;
    }
    s.handleListClick(0);
    // The clipboard receives the code as the server sent it, line break included, while the field
    // receives the cleaned form.
    EXPECT_EQ(platform::clipboard::text(), "FREE\n");
    EXPECT_EQ(s.input->getText(), "FREE");
    EXPECT_TRUE(s.input->isFocused());
}

TEST_F(GiftCodeScreenTest, TappingARowPicksItsCode) {
    GiftCodeScreen& s = openWith({{"ONE", 0}, {"TWO", 0}});
    // Rows are 30 px high, so 40 px below the top of the list falls in the second row.
    tap(s.rightX + 20, s.rightY + 30 + 10);
    EXPECT_EQ(s.input->getText(), "TWO");
    tap(s.rightX + 20, s.rightY + 90);  // below the last row
    EXPECT_EQ(s.input->getText(), "TWO");
}

TEST_F(GiftCodeScreenTest, ScrollThumbFollowsTheOffset) {
    std::vector<std::pair<std::string, int>> rows;
    GiftCodeScreen& s = openWith({{"A", 0}, {"B", 0}});
    EXPECT_EQ(s.thumb().length, 0) << "two rows fit: no thumb";
    for (int k = 0; k < 20; ++k) rows.emplace_back("C" + std::to_string(k), 0);
    openWith(rows);  // 600 px of rows in a 148 px box
    // With 148 px visible the largest offset is 452, and the thumb is 148 * 148 / 600 = 36 px
    // long.
    const int maxOffset = 600 - s.rightH;
    EXPECT_EQ(s.thumb().length, std::max(24, s.rightH * s.rightH / 600));
    EXPECT_EQ(s.thumb().top, s.rightY);
    s.scroll.cmy = maxOffset;
    EXPECT_EQ(s.thumb().top, s.rightY + s.rightH - s.thumb().length);
    s.scroll.cmy = maxOffset / 2;
    // The product is formed before the division: 226 * 112 / 452 = 56. Dividing first would round
    // to 0.
    EXPECT_EQ(s.thumb().top, s.rightY + maxOffset / 2 * (s.rightH - s.thumb().length) / maxOffset);
    for (int k = 0; k < 200; ++k) rows.emplace_back("D" + std::to_string(k), 0);
    // 220 rows make 6600 px, for which the proportional length would be 3 px, so the minimum of 24
    // applies.
    openWith(rows);
    EXPECT_EQ(s.thumb().length, 24) << "a long list keeps a thumb that can be grabbed";
}

}  // namespace
}  // namespace S1
