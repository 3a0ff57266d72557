// The automation layer's overlays and on-screen controls in the headless client against
// kavira-server over loopback, driven by input scripts: a button dragged in edit mode is saved
// and found at its new place after a restart; both tabs in one map list each other beside the
// status lines; the filter list window is moved, resized and edited by mouse events.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/ChooseCharScr.h"
#include "app/CreateCharScr.h"
#include "app/Menu.h"
#include "app/Rms.h"
#include "automation/ModFunc.h"
#include "e2e_faults/FaultFixture.h"
#include "e2e_login/ClientRunFixture.h"
#include "e2e_login/ServerProcess.h"
#include "net/Session_ME.h"
#include "net/Session_ME2.h"
#include "panel/ChatTextField.h"
#include "panel/Panel.h"
#include "platform/Base64.h"
#include "platform/Crypto.h"
#include "platform/Files.h"
#include "platform/ImageFile.h"
#include "platform/InputScript.h"
#include "platform/RecordKeys.h"
#include "world/GameScr.h"
#include "world/InfoMe.h"
#include "world/TileMap.h"

namespace {

using Positions = std::map<std::string, S1::Point>;

// Pixels of one colour in a window rectangle.
int count(const platform::PixelImage& p, int x0, int y0, int w, int h, uint32_t rgb) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += (p.rgb(x, y) & 0xFFFFFF) == rgb;
    return n;
}
// Pixels of a green cast (the list rows' colour over the map).
int greenish(const platform::PixelImage& p, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint32_t c = p.rgb(x, y);
            const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
            n += g > r + 25 && g > b - 10;
        }
    return n;
}

// Near-white pixels (the status lines' letters).
int bright(const platform::PixelImage& p, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint32_t c = p.rgb(x, y);
            n += ((c >> 16) & 255) > 220 && ((c >> 8) & 255) > 220 && (c & 255) > 220;
        }
    return n;
}

// The first start up to the first map (as the play test does it).
const char* kToTheFirstMap =
    "40 tap 512 295\n"
    "200 tap 512 250\n"
    "230 text overlay\n"
    "235 press Tab\n"
    "240 text secret1\n"
    "245 press Return\n"
    "600 text Overlay1\n"
    "605 press Return\n"
    "800 press Return\n";

// ---- the whole client as a process ----

class OverlayRunE2E : public e2elogin::ClientRunFixture {
  protected:
    OverlayRunE2E() : ClientRunFixture("e2e_overlay") {}
    void TearDown() override {
        platform::record::setKeys(std::nullopt);
        ClientRunFixture::TearDown();
    }

    // The record store's keys in the client's settings file and in this process, so that the
    // test reads and writes the records the client keeps.
    void shareRecordKeys() {
        platform::record::Keys k;
        ASSERT_TRUE(platform::crypto::randomBytes(k.content.data(), k.content.size()));
        ASSERT_TRUE(platform::crypto::randomBytes(k.integrity.data(), k.integrity.size()));
        std::ofstream(dir + "/kavira.conf", std::ios::app)
            << platform::record::kContentKeySetting << " = "
            << platform::base64::encode(k.content.data(), k.content.size()) << "\n"
            << platform::record::kIntegrityKeySetting << " = "
            << platform::base64::encode(k.integrity.data(), k.integrity.size()) << "\n";
        platform::record::setKeys(k);
        platform::files::setDataDir(dir + "/data");
    }
};

TEST_F(OverlayRunE2E, AButtonDraggedInEditModeIsSavedAndFoundThereAfterARestart) {
    shareRecordKeys();
    // As the settings row left it, on a client that has run before at this zoom (a first start
    // at a new zoom clears the store).
    S1::Rms::saveRMSInt("editbutton", 1);
    S1::Rms::saveRMSInt("lastZoomlevel", 2);
    // The centre button: logical (397, 209) on the 512 x 300 screen, to (300, 150).
    std::string script = kToTheFirstMap;
    script +=
        "1000 mouse down 794 418\n"
        "1004 mouse move 740 380\n"
        "1008 mouse move 660 330\n"
        "1012 mouse move 600 300\n"
        "1020 mouse up 600 300\n";
    auto r = play(script, 1050, {"editing@1015", "edited@1045"});
    ASSERT_EQ(r.status, 0) << r.output;
    const auto saved = S1::Rms::loadRMSString("buttonPositions");
    ASSERT_TRUE(saved) << "the release saves the positions\n" << r.output;
    Positions expect = S1::ModFunc::defaultButtonPositions;
    expect["MapCenter"] = S1::Point{300 - 463, 150 - 188};
    EXPECT_EQ(S1::ModFunc::ParseButtonPositions(*saved), expect) << *saved;
    auto editing = shot("editing"), edited = shot("edited");
    ASSERT_TRUE(editing && edited);
    // The held button's frame is yellow; the others are light blue in edit mode.
    EXPECT_GT(count(*editing, 568, 268, 66, 66, 0xFFE040), 100) << "the button under the pointer";
    EXPECT_GT(count(*edited, 568, 268, 66, 66, 0x7FD8FF), 100) << "the button at its new place";
    EXPECT_LT(count(*edited, 762, 386, 66, 66, 0x7FD8FF), 20) << "and not at its old one";

    // Restart with the same data: the remembered account logs in again.
    auto again = play("200 tap 512 219\n500 press Return\n", 720, {"again@715"});
    ASSERT_EQ(again.status, 0) << again.output;
    ASSERT_NE(again.output.find("entered map 21"), std::string::npos) << again.output;
    auto back = shot("again");
    ASSERT_TRUE(back);
    EXPECT_GT(count(*back, 568, 268, 66, 66, 0x7FD8FF), 100) << "read back at start, still in edit mode";
    EXPECT_LT(count(*back, 96, 386, 66, 66, 0x7FD8FF), 20);
    EXPECT_EQ(S1::Rms::loadRMSString("buttonPositions"), saved) << "nothing moved it";
}

TEST_F(OverlayRunE2E, BothTabsInOneMapListEachOtherBesideTheStatusLines) {
    // --server: no grid; each tab's splash connects, its hub comes up by itself.
    const std::string script =
        "200 tap 512 250\n"
        "225 text ovmot\n"
        "230 press Tab\n"
        "235 text matkhau1\n"
        "240 press Return\n"
        "520 text Ovmot1\n"
        "525 press Return\n"
        "700 press Return\n"
        // Tab 2: open the tab bar, press its second button; tab 2's client starts there.
        "800 tap 170 20\n"
        "815 tap 500 340\n"
        "1010 tap 512 250\n"
        "1035 text ovhai\n"
        "1040 press Tab\n"
        "1045 text matkhau2\n"
        "1050 press Return\n"
        "1330 text Ovhai2\n"
        "1335 press Return\n"
        "1510 press Return\n"
        // Back to tab 1 once both are in; its character steps right, off the other one's spot.
        "1650 tap 170 20\n"
        "1665 tap 500 292\n"
        "1700 key down Right\n"
        "1720 key up Right\n";
    auto r = play(script, 1760, {"alone@790", "tab2@1640", "tab1@1755"},
                  {"--server", "Kavira:127.0.0.1:" + std::to_string(server->port())});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    ASSERT_NE(log.find("enters map 21 as \"Ovmot1\""), std::string::npos) << log;
    ASSERT_NE(log.find("enters map 21 as \"Ovhai2\""), std::string::npos) << log;
    auto alone = shot("alone"), tab2 = shot("tab2"), tab1 = shot("tab1");
    ASSERT_TRUE(alone && tab2 && tab1);
    // The list: at the right from logical y 92 (under the boss notices), a row per character.
    const int listX = 2 * (512 - 152), rowY = 2 * 92;
    EXPECT_LT(greenish(*alone, listX, rowY, 290, 18), 500) << "nobody else in the map";
    EXPECT_GT(greenish(*tab2, listX, rowY, 290, 18), 2000) << "tab 2 lists tab 1's character";
    EXPECT_GT(greenish(*tab1, listX, rowY, 290, 18), 2000) << "tab 1 lists tab 2's character";
    // The status lines at the left: white text under the heads-up display.
    for (const platform::PixelImage* p : {&*alone, &*tab2, &*tab1})
        EXPECT_GT(bright(*p, 8, 72, 300, 100), 1500) << "the status lines";
    // Every name is ticked on the local server: the tick's dark green beside the names above the
    // characters, and at the end of the list's row.
    auto tickGreen = [](const platform::PixelImage& p, int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const uint32_t c = p.rgb(x, y);
                const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
                n += r < 90 && g > r + 40 && g > b + 20;  // the disc, whatever its glow frame
            }
        return n;
    };
    for (const platform::PixelImage* p : {&*alone, &*tab2, &*tab1})
        EXPECT_GT(tickGreen(*p, 400, 452, 300, 26), 40) << "a tick beside the names";
    for (const platform::PixelImage* p : {&*tab2, &*tab1})
        EXPECT_GT(tickGreen(*p, listX, rowY - 4, 300, 26), 20) << "a tick in the list's row";
    // The other character wears its head's back accessory (head 64: the brown travel pack); the
    // own character none.
    EXPECT_EQ(count(*alone, 0, 300, 1024, 260, 0x965F2D), 0) << "no pack while alone";
    EXPECT_GT(count(*tab2, 0, 300, 1024, 260, 0x965F2D), 30) << "tab 1's character's pack, seen in tab 2";
    EXPECT_GT(count(*tab1, 0, 300, 1024, 260, 0x965F2D), 30) << "tab 2's character's pack, seen in tab 1";
}

// ---- the client in this process, for the filter list window ----

class FilterWindowE2E : public faults::ClientTest {
  protected:
    void SetUp() override {
        ClientTest::SetUp();
        frameSleepMillis = 15;
        dir = testsupport::tempDir("filter_e2e");
        server = std::make_unique<e2elogin::ServerProcess>(dir + "/server", dir + "/server.log");
        ASSERT_GT(server->port(), 0) << server->log();
        startOn(server->port());
        ASSERT_TRUE(runUntil([] { return onHub(); }, 30)) << "the hub comes up";
    }
    void TearDown() override {
        S1::Session_ME::gI().close();
        S1::Session_ME2::gI().close();
        if (server) server->stop();
        ClientTest::TearDown();
    }
    static bool onScreen(const S1::mScreen* s) { return s && S1::GameCanvas::currentScreen == s; }

    void enterWorld(const std::string& user, const std::string& name) {
        using S1::GameCanvas;
        openLoginScreen();
        logInAs(user, "secret1");
        ASSERT_TRUE(runUntil([] { return onScreen(GameCanvas::createCharScr.get()); }, 60)) << server->log();
        S1::CreateCharScr::tAddName->setText(name);
        GameCanvas::createCharScr->perform(8000, {});
        ASSERT_TRUE(runUntil([] { return onScreen(GameCanvas::chooseCharScr.get()); }, 30));
        GameCanvas::chooseCharScr->focus = 0;
        GameCanvas::chooseCharScr->perform(1, {});
        ASSERT_TRUE(runUntil([] { return onScreen(&S1::GameScr::gI()) && !overlayShown(); }, 30));
        runFrames(20);
    }
    // Plays a script from the next frame and runs until it is over.
    void play(const std::string& text, int frames) {
        std::string error;
        auto script = platform::InputScript::parse(text, error);
        ASSERT_TRUE(script) << error;
        host->playScript(*script);
        runFrames(frames);
    }

    std::string dir;
    std::unique_ptr<e2elogin::ServerProcess> server;
};

TEST_F(FilterWindowE2E, TheWindowIsMovedResizedScrolledAndEditedByMouseEvents) {
    enterWorld("filterwin", "Filterw1");
    using S1::ModFunc;
    // The discard list as the bag's menu fills it, and the window as the pick-up menu opens it.
    for (int k = 0; k < 9; ++k)
        ModFunc::listFilterItems.push_back(S1::ItemAutoFilter{k, 200 + k, "Vật lọc " + std::to_string(k)});
    ModFunc::isShowFilterList = true;
    runFrames(3);
    ASSERT_TRUE(host->saveScreenshot(dir + "/filter_shown.png"));
    const ModFunc::WindowRect start = ModFunc::FilterWindow();
    ASSERT_EQ(start, (ModFunc::WindowRect{512 / 3 + 25, 15, 200, 170}));

    // The title strip dragged 100 px left and 60 down (logical), in window pixels at zoom 2.
    const int tx = 2 * (start.x + 40), ty = 2 * (start.y + 10);
    play("1 mouse down " + std::to_string(tx) + " " + std::to_string(ty) + "\n" + "3 mouse move " +
             std::to_string(tx - 100) + " " + std::to_string(ty + 60) + "\n" + "5 mouse move " +
             std::to_string(tx - 200) + " " + std::to_string(ty + 120) + "\n" + "8 mouse up " +
             std::to_string(tx - 200) + " " + std::to_string(ty + 120) + "\n",
         14);
    const ModFunc::WindowRect moved = ModFunc::FilterWindow();
    EXPECT_EQ(moved, (ModFunc::WindowRect{start.x - 100, start.y + 60, 200, 170}));
    EXPECT_EQ(S1::Char::myCharz().statusMe == S1::Char::A_RUN, false)
        << "the drag did not walk the character";

    // The corner pulled far up and left: the window keeps its minimum size.
    const int cx = 2 * (moved.x + moved.w - 6), cy = 2 * (moved.y + moved.h - 6);
    play("1 mouse down " + std::to_string(cx) + " " + std::to_string(cy) + "\n" + "3 mouse move " +
             std::to_string(cx - 150) + " " + std::to_string(cy - 150) + "\n" + "5 mouse move " +
             std::to_string(cx - 300) + " " + std::to_string(cy - 300) + "\n" + "8 mouse up " +
             std::to_string(cx - 300) + " " + std::to_string(cy - 300) + "\n",
         14);
    EXPECT_EQ(ModFunc::FilterWindow(), (ModFunc::WindowRect{moved.x, moved.y, 180, 120}));
    // And then out past the screen's bottom right: as large as the screen leaves room for.
    const ModFunc::WindowRect small = ModFunc::FilterWindow();
    const int sx = 2 * (small.x + small.w - 6), sy = 2 * (small.y + small.h - 6);
    play("1 mouse down " + std::to_string(sx) + " " + std::to_string(sy) + "\n" + "3 mouse move " +
             std::to_string(sx + 80) + " " + std::to_string(sy + 40) + "\n" +
             "5 mouse move 1023 599\n"
             "8 mouse up 1023 599\n",
         14);
    const ModFunc::WindowRect large = ModFunc::FilterWindow();
    EXPECT_EQ(large.x, small.x);
    EXPECT_EQ(large.y, small.y);
    EXPECT_GT(large.w, 200);
    EXPECT_LE(large.x + large.w, 512);
    EXPECT_LE(large.y + large.h, 300);

    // The rows dragged up by two rows, then the first "Xóa" shown removes the third entry.
    const ModFunc::WindowRect list = ModFunc::FilterListArea(large);
    const int lx = 2 * (list.x + 20), ly = 2 * (list.y + 60);
    play("1 mouse down " + std::to_string(lx) + " " + std::to_string(ly) + "\n" + "3 mouse move " +
             std::to_string(lx) + " " + std::to_string(ly - 50) + "\n" + "5 mouse move " +
             std::to_string(lx) + " " + std::to_string(ly - 100) + "\n" + "8 mouse up " + std::to_string(lx) +
             " " + std::to_string(ly - 100) + "\n",
         14);
    const int scrolled = std::min(50, ModFunc::MaxFilterScroll(large, 9));
    EXPECT_EQ(ModFunc::scrollY, scrolled);
    const int firstShown = scrolled / ModFunc::kFilterRowH;
    const ModFunc::WindowRect remove = ModFunc::FilterRemoveBox(large, firstShown, ModFunc::scrollY);
    play("1 tap " + std::to_string(2 * (remove.x + 8)) + " " + std::to_string(2 * (remove.y + 8)) + "\n", 8);
    ASSERT_EQ(ModFunc::listFilterItems.size(), 8u);
    EXPECT_EQ(ModFunc::listFilterItems[static_cast<size_t>(firstShown)].name,
              "Vật lọc " + std::to_string(firstShown + 1));
    ASSERT_TRUE(host->saveScreenshot(dir + "/filter_edited.png"));
    auto shown = platform::readImageFile(dir + "/filter_shown.png");
    auto edited = platform::readImageFile(dir + "/filter_edited.png");
    ASSERT_TRUE(shown && edited);
    // The window's frame (light blue) where the window is, in both pictures.
    EXPECT_GT(count(*shown, 2 * start.x, 2 * start.y, 2 * start.w, 4, 0x7FA7C9), 200);
    EXPECT_GT(count(*edited, 2 * large.x, 2 * large.y, 2 * large.w, 4, 0x7FA7C9), 200);
    EXPECT_LT(count(*edited, 2 * start.x + 220, 2 * start.y, 2 * start.w - 220, 4, 0x7FA7C9), 20)
        << "not at the old place";

    // The automatic switch, then the close box.
    const ModFunc::WindowRect autoBox = ModFunc::FilterAutoBox(large);
    play("1 tap " + std::to_string(2 * (autoBox.x + 10)) + " " + std::to_string(2 * (autoBox.y + 10)) + "\n",
         8);
    EXPECT_TRUE(ModFunc::isAutoFilterItem);
    const ModFunc::WindowRect close = ModFunc::FilterCloseBox(large);
    play("1 tap " + std::to_string(2 * (close.x + 8)) + " " + std::to_string(2 * (close.y + 8)) + "\n", 8);
    EXPECT_FALSE(ModFunc::isShowFilterList);
}

// The quick menu by its key, and Escape (the desktop's back key) closing it, through the host's
// key events as a player types them.
TEST_F(FilterWindowE2E, TheQuickMenuOpensByItsKeyAndEscapeClosesIt) {
    enterWorld("quickmenu", "Quickm1");
    using S1::GameCanvas;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        play("1 press x\n", 30);
        ASSERT_TRUE(GameCanvas::menu && GameCanvas::menu->showMenu) << "x opens the quick menu";
        EXPECT_EQ(GameCanvas::menu->menuItems.size(), 7u);
        play("1 press Escape\n", 30);
        EXPECT_FALSE(GameCanvas::menu->showMenu) << "Escape closes it";
        EXPECT_FALSE(S1::ChatTextField::gI().isShow) << "and opens nothing else";
        EXPECT_FALSE(GameCanvas::panel && GameCanvas::panel->isShow);
    }
    // Escape at once, while its boxes still slide up, closes it too.
    play("1 press x\n3 press Escape\n", 40);
    EXPECT_FALSE(GameCanvas::menu->showMenu) << "Escape while the boxes slide up";
}

}  // namespace
