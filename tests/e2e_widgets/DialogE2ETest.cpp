// The headless client answers the quit question of the start screen (on a first start, the
// server grid): the dialog is on the screenshot before the answer and gone after it; "Có" quits.
// Each run first takes a picture of the start screen, "start.png", to compare with.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ImageFile.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kDialogFill = 0xF0E6C3;  // the message box

class DialogE2E : public ::testing::Test {
  protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("kavira_e2e_widgets_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the client headless for `frames` frames with `script`; returns its exit status.
    int run(const std::string& script, int frames) {
        const fs::path scriptFile = dir / "input.txt";
        std::ofstream(scriptFile) << "36 screenshot " << shot("start.png") << "\n" << script;
        const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + KAVIRA_BIN +
                                "' --headless --frames " + std::to_string(frames) + " --input '" +
                                scriptFile.string() + "' --data-dir '" + (dir / "data").string() +
                                "' --config '" + (dir / "kavira.conf").string() + "' > '" +
                                (dir / "log.txt").string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string shot(const char* name) const { return (dir / name).string(); }

    // The message box covers logical (80..432, 182..262) of the 512 x 300 canvas (zoom 2).
    static uint32_t boxPixel(const platform::PixelImage& img) { return img.rgb(2 * 100, 2 * 200); }
};

TEST_F(DialogE2E, RightSoftKeyAsksAndNoKeepsTheGame) {
    const std::string script =
        "40 press F2\n"
        "60 screenshot " +
        shot("before.png") +
        "\n"
        "70 press F2\n"
        "90 screenshot " +
        shot("after.png") + "\n";
    ASSERT_EQ(run(script, 100), 0);
    auto before = platform::readImageFile(shot("before.png"));
    auto after = platform::readImageFile(shot("after.png"));
    auto start = platform::readImageFile(shot("start.png"));
    ASSERT_TRUE(before && after && start) << "the screenshots were taken";
    EXPECT_EQ(before->width, 1024);
    EXPECT_EQ(boxPixel(*before), kDialogFill) << "the question is on screen";
    EXPECT_EQ(boxPixel(*after), boxPixel(*start)) << "answered no: the start screen again";
    // The buttons: "Có" left of the centre, "Không" right of it, both below the box.
    EXPECT_NE(before->rgb(2 * (256 - 40), 2 * 262), start->rgb(2 * (256 - 40), 2 * 262));
    EXPECT_NE(before->rgb(2 * (256 + 40), 2 * 262), start->rgb(2 * (256 + 40), 2 * 262));
    EXPECT_EQ(after->rgb(2 * (256 + 40), 2 * 262), start->rgb(2 * (256 + 40), 2 * 262));
}

TEST_F(DialogE2E, TappingYesQuits) {
    // "Có" sits at logical (w/2 - 73, h - 50), 68 x 26: its middle is (217, 263), window (434, 526).
    const std::string script =
        "40 press F2\n"
        "60 screenshot " +
        shot("before.png") +
        "\n"
        "70 tap 434 526\n"
        "150 screenshot " +
        shot("after.png") + "\n";
    ASSERT_EQ(run(script, 200), 0);
    auto before = platform::readImageFile(shot("before.png"));
    ASSERT_TRUE(before);
    EXPECT_EQ(boxPixel(*before), kDialogFill);
    EXPECT_FALSE(fs::exists(shot("after.png"))) << "the client quit before frame 150";
}

TEST_F(DialogE2E, MenuLeadsToTheSameQuestion) {
    // Left soft key: the start screen's menu; Enter on its first item "Thoát" asks the question.
    const std::string script =
        "40 press F1\n"
        "60 screenshot " +
        shot("menu.png") +
        "\n"
        "65 press Return\n"
        "110 screenshot " +
        shot("question.png") +
        "\n"
        "115 press Return\n"
        "140 screenshot " +
        shot("gone.png") + "\n";
    ASSERT_EQ(run(script, 150), 0);
    auto menu = platform::readImageFile(shot("menu.png"));
    auto question = platform::readImageFile(shot("question.png"));
    auto start = platform::readImageFile(shot("start.png"));
    ASSERT_TRUE(menu && question && start);
    // Two 60 x 60 boxes centred at the bottom: (512 - 120) / 2 = 196.
    const auto same = [&](int x, int y) { return menu->rgb(2 * x, 2 * y) == start->rgb(2 * x, 2 * y); };
    EXPECT_FALSE(same(196 + 30, 270)) << "the first box";
    EXPECT_FALSE(same(196 + 90, 270)) << "the second box";
    EXPECT_TRUE(same(196 - 20, 270));
    EXPECT_EQ(boxPixel(*menu), boxPixel(*start)) << "no dialog yet";
    EXPECT_EQ(boxPixel(*question), kDialogFill);
    // Enter is the caption-less centre command of the question: yes, quit.
    EXPECT_FALSE(fs::exists(shot("gone.png")));
}

}  // namespace
