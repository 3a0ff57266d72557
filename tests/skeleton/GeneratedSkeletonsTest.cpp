// The skeletons the asset generator draws: each reads, has the animations characters play, and
// draws at zoom 2 in each of them (a contact sheet is saved for a look by eye).
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Main.h"
#include "gfx/mGraphics.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "skeleton/AnimationState.h"
#include "skeleton/SkeletonJson.h"
#include "skeleton/SkeletonRenderer.h"
#include "support/Process.h"

namespace {
using namespace S1;

TEST(GeneratedSkeletons, EachReadsAndDrawsEveryAnimation) {
    const std::string dir = std::string(KAVIRA_TEST_RES_DIR) + "/server/spine";
    const std::vector<std::string> names{"Vashu_trang", "Chien_binh_do", "Rong_xanh"};
    const std::vector<std::string> anims{"Idle", "Run", "Jump",   "Fall",   "Die",
                                         "Hit",  "Fly", "Combo1", "ZSkill2"};
    platform::HostOptions o;
    o.headless = true;
    // Each animation gets a column 80 wide and each skeleton a row 110 high, so nine names by
    // three give a sheet of 720 x 330.
    o.width = 80 * static_cast<int>(anims.size());
    o.height = 110 * static_cast<int>(names.size());
    o.sizeGiven = true;
    platform::Host host(o);
    ASSERT_TRUE(host.open());
    Main::engine = &host;
    mGraphics::zoomLevel = 2;
    {
        // The graphics object lives in this block, so it is destroyed before the sheet is saved
        // below.
        mGraphics g;
        host.renderer().clear(platform::Color{70, 90, 110, 255});
        for (size_t row = 0; row < names.size(); ++row) {
            auto bytes = platform::files::readAll(dir + "/" + names[row] + ".kvsb");
            ASSERT_TRUE(bytes) << names[row];
            std::string error;
            auto data = readSkeleton(bytes->data(), bytes->size(), &error);
            ASSERT_TRUE(data) << names[row] << ": " << error;
            // The name stored inside the skeleton must match the file it was read from.
            EXPECT_EQ(data->name, names[row]);
            for (size_t col = 0; col < anims.size(); ++col) {
                SCOPED_TRACE(names[row] + " " + anims[col]);
                const Animation* a = data->findAnimation(anims[col]);
                ASSERT_TRUE(a);
                // A new skeleton for each cell keeps one animation's pose from carrying over into
                // the next.
                Skeleton s(data);
                s.setToSetupPose();
                // Sampling at 30% of the duration shows a pose inside the movement rather than its
                // first key.
                AnimationState::applyAnimation(*a, a->duration * 0.3f, true, s);
                s.updateWorldTransform();
                SkeletonMesh mesh;
                // The origin sits in the middle of the column and 10 above the foot of the row, so
                // column 2, row 1 lands at (200, 210).
                buildSkeletonMesh(
                    s, {static_cast<float>(col * 80 + 40), static_cast<float>(row * 110 + 100), 0.5f, 0.5f},
                    mesh);
                EXPECT_TRUE(drawSkeletonMesh(g, *data, mesh));
            }
        }
    }
    const std::string shot = testsupport::tempDir("skeleton_sheet") + "/sheet.png";
    EXPECT_TRUE(host.renderer().savePng(shot));
    std::printf("contact sheet: %s\n", shot.c_str());
    // Zoom and engine are static and outlast the test, while the host that engine points to is a
    // local.
    mGraphics::zoomLevel = 1;
    Main::engine = nullptr;
}

}  // namespace
