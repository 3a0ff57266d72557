// Dialogs: the soft keys, the starters of the canvas, the message box layout, the notice box
// and the yes/no strip.
#include <gtest/gtest.h>

#include "app/InfoDlg.h"
#include "app/PopUpYesNo.h"
#include "app/mSystem.h"
#include "gfx/mFont.h"
#include "gfx/mResources.h"
#include "widgets/WidgetFixture.h"

namespace S1 {
namespace {

// The expected positions assume a canvas 320 wide and 240 high, unless a test sets another size.
class DialogTest : public WidgetTest {
  protected:
    Recorder rec;
    // A yes/no dialog whose commands report to rec: yes 1 (left and centre), no 2 (right).
    void openYesNo() {
        // The starter takes no listener, so the commands it has just set up are pointed at rec
        // afterwards. Every new start needs this again.
        GameCanvas::startYesNoDlg("Có chắc không?", 1, std::any{}, 2, std::any{});
        for (Command* c : {GameCanvas::msgdlg->left.get(), GameCanvas::msgdlg->center.get(),
                           GameCanvas::msgdlg->right.get()})
            c->actionListener = &rec;
    }
};

// The centre command has no caption but carries the same action and payload as Yes, so the fire
// key answers yes.
TEST_F(DialogTest, YesNoDialogHasYesCentreAndNo) {
    GameCanvas::startYesNoDlg("Có chắc không?", 7, std::string("y"), 8, std::string("n"));
    MsgDlg& d = *GameCanvas::msgdlg;
    EXPECT_EQ(GameCanvas::currentDialog, &d);
    EXPECT_EQ(d.left->caption, mResources::YES);
    EXPECT_EQ(d.left->idAction, 7);
    EXPECT_EQ(d.center->caption, "");
    EXPECT_EQ(d.center->idAction, 7);
    EXPECT_EQ(std::any_cast<std::string>(d.center->p), "y");
    EXPECT_EQ(d.right->caption, mResources::NO);
    EXPECT_EQ(d.right->idAction, 8);
    // The buttons start at 87, 125 and 165, so the invisible centre lies between the two visible
    // ones and overlaps them; TapsHitTheButtonUnderThePointer depends on that.
    EXPECT_EQ(d.left->x, 160 - 73);
    EXPECT_EQ(d.right->x, 160 + 5);
    EXPECT_EQ(d.center->x, 160 - 35);
    EXPECT_EQ(d.left->y, 240 - 50);
}

// Keys that answer nothing, such as -1 or 97, must still be swallowed: while a dialog is open,
// neither the screen's key handler nor its soft keys may see them.
TEST_F(DialogTest, DialogConsumesTheKeysItHandles) {
    const struct {
        int code;
        std::vector<int> performed;
    } rows[] = {{-5, {1}}, {10, {1}}, {-21, {1}}, {-6, {1}}, {-22, {2}}, {-7, {2}},
                {-3, {}},  {-4, {}},  {-1, {}},   {-2, {}},  {48, {}},   {97, {}}};
    for (const auto& row : rows) {
        // A new dialog and empty records per row keep one key's effect from passing for the next
        // one's.
        openYesNo();
        rec.actions.clear();
        screen.keys.clear();
        screen.softKeys.actions.clear();
        GameCanvas::keyPressedz(row.code);
        canvas->update();
        EXPECT_EQ(rec.actions, row.performed) << "key " << row.code;
        EXPECT_TRUE(screen.keys.empty()) << "key " << row.code;
        EXPECT_TRUE(screen.softKeys.actions.empty())
            << "the screen's soft keys never see it: key " << row.code;
        // A slot left set would act on the screen in a later update, once the dialog is gone.
        for (int s = 0; s < 30; ++s) EXPECT_FALSE(GameCanvas::keyPressed[static_cast<size_t>(s)]) << row.code;
    }
}

// Both keys are pressed before the first update, yet one update performs just one soft-key action:
// 25 for -5 first, then 13 for -22.
TEST_F(DialogTest, WithoutADialogTheScreenGetsTheSoftKeys) {
    GameCanvas::keyPressedz(-5);
    GameCanvas::keyPressedz(-22);
    canvas->update();
    EXPECT_EQ(screen.softKeys.actions, (std::vector<int>{25}));
    canvas->update();
    EXPECT_EQ(screen.softKeys.actions, (std::vector<int>{25, 13}));
    EXPECT_EQ(screen.keys, (std::vector<int>{-5, -22}));
}

// The captioned buttons win over the centre. At x 180 the pointer is past the right button's start
// at 165, and the answer must be 2 although the centre there would give 1.
TEST_F(DialogTest, TapsHitTheButtonUnderThePointer) {
    const struct {
        int x;
        std::vector<int> performed;
    } rows[] = {{160 - 60, {1}},  // Có
                {160 - 10, {1}},  // Có, over the caption-less centre
                {160 + 20, {2}},  // Không, over the caption-less centre
                {160 + 60, {2}},  // Không
                {20, {}}};
    for (const auto& row : rows) {
        openYesNo();
        rec.actions.clear();
        // The buttons' top is at 190, so y 200 lies ten below it.
        tap(row.x, 240 - 40);
        canvas->update();
        EXPECT_EQ(rec.actions, row.performed) << "x " << row.x;
        // The release is used up even at x 20, where no button is hit, so that nothing under the
        // dialog reacts to it.
        EXPECT_FALSE(GameCanvas::isPointerJustRelease);
    }
    // A dragged press is not a tap.
    openYesNo();
    rec.actions.clear();
    // Press and release are both at 220, on the No button; just the drag of 15 between them tells
    // this from a tap.
    GameCanvas::pointerPressed(160 + 60, 240 - 40);
    GameCanvas::pointerDragged(160 + 75, 240 - 40);
    GameCanvas::pointerReleased(160 + 60, 240 - 40);
    canvas->update();
    EXPECT_TRUE(rec.actions.empty());
}

// The starters refill one shared msgdlg, so the reference d stays good through the whole test and
// shows whichever dialog was started last.
TEST_F(DialogTest, StartersAndEndDlg) {
    GameCanvas::startOKDlg("Xong");
    MsgDlg& d = *GameCanvas::msgdlg;
    EXPECT_EQ(GameCanvas::currentDialog, &d);
    EXPECT_EQ(d.center->caption, mResources::OK);
    EXPECT_EQ(d.center->idAction, 8882);
    EXPECT_FALSE(d.left || d.right);
    EXPECT_FALSE(d.isWait);
    GameCanvas::keyPressedz(-5);
    canvas->update();
    EXPECT_EQ(GameCanvas::currentDialog, nullptr) << "OK closes through the canvas (8882)";

    GameCanvas::startWaitDlg("Đang tải");
    EXPECT_TRUE(d.isWait);
    EXPECT_EQ(d.center->caption, mResources::CANCEL);
    GameCanvas::startOKDlg("Lỗi", true);
    EXPECT_TRUE(d.isWait) << "the error form is the wait form";

    GameCanvas::endDlg();
    bool loading = false;
    // The hook holds a reference to a local variable and so is valid only while this test runs.
    ClientHooks::setLoadingMap = [&](bool v) { loading = v; };
    GameCanvas::startWaitDlg();
    EXPECT_TRUE(loading);
    EXPECT_EQ(GameCanvas::currentDialog, nullptr) << "the loading overlay, not a dialog";

    Recorder rec2;
    GameCanvas::startOK("Thoát?", 4321, std::any{});
    // Redirected after the start, because the action would otherwise not reach rec2.
    d.center->actionListener = &rec2;
    GameCanvas::keyPressedz(-21);  // the left soft key: no left command
    canvas->update();
    EXPECT_TRUE(rec2.actions.empty());
    GameCanvas::keyPressedz(-5);
    canvas->update();
    EXPECT_EQ(rec2.actions, (std::vector<int>{4321}));

    // endDlg has to take down the notice box together with the dialog.
    InfoDlg::show("x", std::nullopt, 100);
    GameCanvas::endDlg();
    EXPECT_EQ(GameCanvas::currentDialog, nullptr);
    EXPECT_FALSE(InfoDlg::isShow);
}

TEST_F(DialogTest, PleaseWaitClosesAfterItsDeadline) {
    GameCanvas::msgdlg->pleasewait();
    EXPECT_TRUE(GameCanvas::isWaiting());
    EXPECT_GT(GameCanvas::msgdlg->time, mSystem::currentTimeMillis() + 4000);
    canvas->update();
    EXPECT_NE(GameCanvas::currentDialog, nullptr);
    // Moving the deadline into the past replaces a wait of several seconds. The update before it
    // shows that the dialog stays while the deadline lies ahead.
    GameCanvas::msgdlg->time = mSystem::currentTimeMillis() - 1;
    canvas->update();
    EXPECT_EQ(GameCanvas::currentDialog, nullptr);
    EXPECT_FALSE(GameCanvas::isWaiting());
}

// The widths sit on both sides of each step: up to 176 the margin is 10, up to 320 it is 35, and
// above that 80. A new MsgDlg is built after each resize, since the margin is read from it without
// any further call.
TEST_F(DialogTest, MarginFollowsTheCanvasWidth) {
    const std::pair<int, int> rows[] = {{176, 10}, {177, 35}, {320, 35}, {321, 80}, {512, 80}};
    for (const auto& [w, pad] : rows) {
        setCanvasSize(w, 240);
        EXPECT_EQ(MsgDlg().padLeft, pad) << "width " << w;
    }
}

// Four lines keep the fixed height of 80. From the fifth on, the height follows the font: the
// number of lines times the line height, plus 20.
TEST_F(DialogTest, BoxGrowsPastFourLines) {
    ASSERT_TRUE(mFont::tahoma_8b);
    const int lh = mFont::tahoma_8b->getHeight();
    MsgDlg d;
    d.setInfo("một\nhai\nba\nbốn");
    EXPECT_EQ(d.info.size(), 4u);
    EXPECT_EQ(d.h, 80);
    d.setInfo("một\nhai\nba\nbốn\nnăm");
    EXPECT_EQ(d.h, 5 * lh + 20);
    // Long text wraps inside the box.
    d.setInfo(std::string(60, 'x') + " " + std::string(60, 'y') + " z");
    EXPECT_GE(d.info.size(), 2u);
    for (const auto& line : d.info)
        if (line.find(' ') != std::string::npos) {
            // The text has 230 to itself: 320 less the margin of 35 on both sides, less another
            // 20. A line without a space is left unmeasured, as it may be one word too long to
            // wrap.
            EXPECT_LE(mFont::tahoma_8b->getWidth(line), 320 - 70 - 20);
        }
}

TEST_F(DialogTest, InfoDlgShowsCountsDownAndHides) {
    InfoDlg::show(std::nullopt, std::string("sub"), 10);
    EXPECT_FALSE(InfoDlg::isShow) << "no title, no notice";
    // The delay counts updates, not milliseconds: with 3, the notice survives two updates and goes
    // on the third, which clears the subtitle as well.
    InfoDlg::show("Tiêu đề", std::string("phụ"), 3);
    EXPECT_TRUE(InfoDlg::isShow);
    InfoDlg::update();
    InfoDlg::update();
    EXPECT_TRUE(InfoDlg::isShow);
    InfoDlg::update();
    EXPECT_FALSE(InfoDlg::isShow);
    EXPECT_FALSE(InfoDlg::subtitke);
    // The waiting form also sets the lock and makes the canvas report that it is waiting; hide has
    // to undo the lock too.
    InfoDlg::showWait();
    EXPECT_TRUE(InfoDlg::isLock);
    EXPECT_EQ(InfoDlg::delay, 1000);
    EXPECT_EQ(InfoDlg::title, mResources::PLEASEWAIT);
    EXPECT_TRUE(GameCanvas::isWaiting());
    InfoDlg::hide();
    EXPECT_FALSE(InfoDlg::isLock || InfoDlg::isShow);
}

// The seconds fit a third of the letter count with a minimum of 15: 90 letters give 30, while 44
// would give 14 and are raised to 15.
TEST_F(DialogTest, YesNoStripLastsByTextLengthAndExpires) {
    const std::pair<size_t, int> rows[] = {{44, 15}, {45, 15}, {90, 30}, {120, 40}};
    for (const auto& [len, seconds] : rows) {
        PopUpYesNo p;
        p.setPopUp(std::string(len, 'a'), std::make_unique<Command>("Có", 1),
                   std::make_unique<Command>("Không", 2));
        EXPECT_EQ(p.dem, seconds) << len << " letters";
    }
    PopUpYesNo p;
    // A strip without a No command is accepted.
    p.setPopUp("ế", std::make_unique<Command>("Có", 1), nullptr);
    p.dem = 2;
    // Setting last back by a second makes the next update count down once, from 2 to 1. The update
    // right after it finds no full second and changes nothing. Dated back again, the count reaches
    // 0 and update returns false.
    p.last = mSystem::currentTimeMillis() - 1000;
    EXPECT_TRUE(p.update());
    EXPECT_EQ(p.dem, 1);
    EXPECT_TRUE(p.update()) << "not a second yet";
    p.last = mSystem::currentTimeMillis() - 1000;
    EXPECT_FALSE(p.update()) << "expired";
    EXPECT_EQ(p.X, 320 - 120 - 5);
    EXPECT_EQ(p.Y, 45);
    setCanvasSize(512, 300);  // room beside the top bar
    // The position is worked out in update, so a resize shows after the next call: X goes from 195
    // to 337 and Y from 45 to 5, and the Yes button follows.
    p.update();
    EXPECT_EQ(p.X, 512 - 120 - 55);
    EXPECT_EQ(p.Y, 5);
    EXPECT_EQ(p.cmdYes->x, p.X - 35);
}

TEST_F(DialogTest, CommandsPerformOnlyPositiveActionsAndFallBackToTheGameScreen) {
    Recorder r;
    int gameScr = 0;
    ClientHooks::gameScrActionPerform = [&](int id, std::any) { gameScr = id; };
    GameCanvas::pointerPressed(1, 1);
    // Action 0 reaches no listener, but the pointer state is cleared all the same.
    Command(std::string("x"), &r, 0, std::any{}).performAction();
    EXPECT_TRUE(r.actions.empty());
    EXPECT_FALSE(GameCanvas::isPointerDown) << "performing clears the pointer";
    // With no listener given, the id goes to the game screen's hook.
    Command("x", 5).performAction();
    EXPECT_EQ(gameScr, 5);
    Command c("x", &r, 9, std::any{}, 10, 10);
    // The pointer is inside the command, which starts at 10, 10. Holding it there gives focus; the
    // command counts as pressed on release.
    GameCanvas::pointerPressed(20, 20);
    EXPECT_FALSE(c.isPointerPressInside());
    EXPECT_TRUE(c.isFocus) << "held inside";
    GameCanvas::pointerReleased(20, 20);
    EXPECT_TRUE(c.isPointerPressInside());
    Command wide("w", 1);
    // Both type setters overwrite the width, so the last call decides: 160, then 50.
    wide.setType();
    EXPECT_EQ(wide.w, 160);
    wide.setTypeDelete();
    EXPECT_EQ(wide.w, 50);
    EXPECT_EQ(wide.hw, 28);
}

}  // namespace
}  // namespace S1
