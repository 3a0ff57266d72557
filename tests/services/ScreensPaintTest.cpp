// The service screens painted on a headless surface: their boxes in the documented colours at
// the documented places, saved as pictures (KAVIRA_SHOTS_DIR, when set, keeps them).
#include <cstdlib>

#include "app/PopUp.h"
#include "gfx/Paint.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "services/NapThe.h"
#include "services/ServicesFixture.h"
#include "support/Process.h"

namespace S1 {
namespace {

class ScreensPaintTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        platform::files::setResourceDir(KAVIRA_TEST_RES_DIR);
        platform::HostOptions o;
        o.headless = true;
        o.width = 320;
        o.height = 240;
        o.sizeGiven = true;
        host = std::make_unique<platform::Host>(o);
        ASSERT_TRUE(host->open());
        Main::engine = host.get();
        GameCanvas::isTouch = true;
        mFont::init();
        PopUp::loadBg();
        g = std::make_unique<mGraphics>();
    }
    void TearDown() override {
        // The order matters: the window's state, the graphics object, the fonts and the cached
        // textures go while the renderer still exists, then the engine pointer is cleared, and the
        // host goes last.
        NapThe::resetState();
        g.reset();
        mFont::clearAll();
        mGraphics::cachedTextures.clear();
        mGraphics::textCache.clear();
        Main::engine = nullptr;
        host.reset();
        ServicesTest::TearDown();
    }
    // Paints the current screen and the top-up window as the canvas does, and reads it back.
    void shoot(const std::string& name) {
        host->renderer().clear(platform::Color{0, 0, 0, 255});
        // Resets the graphics state, so a translation or clip left by an earlier shot does not
        // shift this one.
        g->reset();
        GameCanvas::currentScreen->paint(*g);
        NapThe::paint(*g);
        // readPixels fills in fw and fh, which at() needs as its row length, so a test has to call
        // shoot() before it looks at a pixel.
        px = host->renderer().readPixels(fw, fh);
        const char* dir = std::getenv("KAVIRA_SHOTS_DIR");
        const std::string path =
            (dir ? std::string(dir) : testsupport::tempDir("shots")) + "/" + name + ".png";
        EXPECT_TRUE(host->renderer().savePng(path)) << path;
    }
    // Rows are stored one after another: with a width of 320, at(3, 2) reads px[643]. The mask
    // drops the top byte, leaving a 0xRRGGBB value to compare.
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * fw + x] & 0xFFFFFF; }

    std::unique_ptr<platform::Host> host;
    std::unique_ptr<mGraphics> g;
    std::vector<uint32_t> px;
    int fw = 0, fh = 0;
};

TEST_F(ScreensPaintTest, GiftCodeScreen) {
    dispatchtest::Payload p;
    p.b(0).t("Giftcode").s(3).t("KAVIRA").b(0).t("TANTHU").b(1).t("HETHAN").b(2);
    deliver(-48, p);
    GiftCodeScreen& s = GiftCodeScreen::gI();
    s.input->setText("KAVIRA");
    shoot("giftcode");
    EXPECT_EQ(at(s.x + 3, s.y + s.h / 2), 0xDEC8A7u) << "panel";
    EXPECT_EQ(at(s.x + s.w / 2, s.y), 0x9B6E31u) << "border";
    EXPECT_EQ(at(s.rightX + 3, s.rightY + 12), 0xF2E3CFu) << "available row";
    // Rows are 30 apart, so this is the second code at the same offset inside its row. The colour
    // shows how the row's state was read from the message.
    EXPECT_EQ(at(s.rightX + 3, s.rightY + 30 + 12), 0x736A61u) << "entered row";
    EXPECT_EQ(at(s.submitX + 3, s.submitY + s.submitH / 2), 0xF29B3Au) << "submit";
    EXPECT_EQ(at(s.closeX + 7, s.closeY + 1), 0xE26C24u) << "close";
    EXPECT_EQ(at(s.rightX + s.rightW - 5, s.rightY + 60), 0x8C642Bu) << "scroll track";
}

TEST_F(ScreensPaintTest, WelfarePanelCardsAndGiftTab) {
    PhucLoiPanel::Open(0);
    PhucLoiPanel& p = *PhucLoiPanel::instance;
    shoot("welfare_loading");
    EXPECT_EQ(at(p.x + 4, p.y + p.h / 2), 0xF3E1BEu);
    dispatchtest::Payload w;
    // The first card has status 1 and the second status 2, so one picture holds both a claim
    // button and a claimed one.
    w.b(4).b(0).t(R"({"tabs":[{"type":0,"cards":[{"id":1,"title":"Mốc 1.000 sức mạnh","requiredPower":1000,
        "status":1,"rewards":[{"templateId":6,"quantity":3}]},{"id":2,"requiredPower":100000,"status":2}]}]})");
    deliver(-76, w);
    shoot("welfare_cards");
    EXPECT_EQ(at(p.x + 4, p.y + 15), 0xB45E20u) << "title strip";
    EXPECT_EQ(at(p.x + 10, p.y + 36), 0xF2B960u) << "selected tab";
    // Five tabs share the panel's width less 16, so adding one fifth lands in the second tab, 2
    // pixels from its left edge.
    EXPECT_EQ(at(p.x + 8 + (p.w - 16) / 5 + 2, p.y + 36), 0xD5BA93u) << "other tab";
    EXPECT_EQ(at(p.x + p.w - 99 + 3, p.listY + 20 + 3), 0xECA34Au) << "claim button";
    // The second card lies 77 below the first; the rest of the offset repeats the claim button's.
    EXPECT_EQ(at(p.x + p.w - 99 + 3, p.listY + 77 + 20 + 3), 0xA9A098u) << "claimed button";
    EXPECT_EQ(at(p.x + 13, p.listY + 30), 0xBA8550u) << "selected card outline";
    // The tab is selected before its codes are delivered, so the shot shows the list that the
    // message filled in.
    p.SelectTab(4);
    dispatchtest::Payload codes;
    codes.b(6).b(0).b(2).t("KAVIRA").b(0).b(0).l(100).t("HETHAN").b(0).b(0).l(0);
    deliver(99, codes);
    shoot("welfare_giftcodes");
    EXPECT_EQ(at(p.x + p.w - 90 + 3, p.listY + 4), 0xECA34Au) << "redeem button";
    EXPECT_EQ(at(p.x + 14, p.listY + 41 + 3), 0xE7CFABu) << "first row";
    // Rows are 29 apart here (70 - 41) and the two differ in colour, so a wrong row height or a
    // missing alternation would show.
    EXPECT_EQ(at(p.x + 14, p.listY + 70 + 3), 0xF0DDC2u) << "second row";
}

TEST_F(ScreensPaintTest, TopUpWindowStates) {
    // shoot() paints the current screen first, so one has to be in place beneath the window.
    GameScr::gI().switchToMe();
    NapThe::show();
    shoot("topup_loading");
    // The QR box is 130 wide and centred in the window, which makes this its left edge.
    const int qx = NapThe::X + (NapThe::W - 130) / 2;
    EXPECT_EQ(at(qx, NapThe::Y + 80), 0xFFFFFFu) << "QR box";
    EXPECT_EQ(at(qx - 5, NapThe::Y + 100), 0x000000u) << "its outline";
    NapThe::showFromServer("KAVIRA LOCAL", "", "KAVIRA 1", 50000, "0123456789", "KVBANK");
    // The failed state is set by hand after the details are filled in, so the picture does not
    // depend on how or when a download ends.
    NapThe::qrUrl.clear();
    NapThe::isLoadingQR = false;
    NapThe::loadFailed = true;
    shoot("topup_failed");
}

}  // namespace
}  // namespace S1
