// The headless client against kavira-server at 1024 x 600 (zoom 2) and at 640 x 360 (zoom 1),
// played from the first start through the creation and selection screens into the first map,
// an NPC's menu, a fight and a pick-up beside an exit. The pictures show nothing cut or covered
// (captions inside their buttons, the close key and the exit sign whole on screen, the HP bar
// not under the tab-bar button, the pick-up notice on one line clear of the sign), characters
// in the look of their planet with their names in the colours of their kind, and the whole
// run logs no error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_login/ClientRunFixture.h"
#include "platform/ImageFile.h"

namespace {

using platform::PixelImage;

struct Size {
    int width, height, zoom;
};

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0; }
    bool intersects(const Box& o) const {
        return !empty() && !o.empty() && x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
    }
};

Box boxOf(const PixelImage& p, int x0, int y0, int x1, int y1, const std::function<bool(uint32_t)>& match) {
    Box b;
    for (int y = std::max(0, y0); y < std::min(y1, p.height); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, p.width); ++x)
            if (match(p.rgb(x, y))) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

// The box of the largest 4-connected patch of matching pixels in the region: a filled shape
// (a bubble's white inside) rather than the thin strokes of captions drawn near it.
Box largestPatchOf(const PixelImage& p, int x0, int y0, int x1, int y1, const std::function<bool(uint32_t)>& match) {
    x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(x1, p.width), y1 = std::min(y1, p.height);
    if (x1 <= x0 || y1 <= y0) return {};
    const int w = x1 - x0;
    std::vector<char> seen(static_cast<size_t>(w) * (y1 - y0), 0);
    Box best;
    size_t bestSize = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (seen[(y - y0) * w + (x - x0)] || !match(p.rgb(x, y))) continue;
            Box b;
            size_t size = 0;
            stack.assign(1, {x, y});
            seen[(y - y0) * w + (x - x0)] = 1;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                ++size;
                b.x0 = std::min(b.x0, cx), b.y0 = std::min(b.y0, cy);
                b.x1 = std::max(b.x1, cx), b.y1 = std::max(b.y1, cy);
                for (auto [nx, ny] : {std::pair{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}}) {
                    if (nx < x0 || nx >= x1 || ny < y0 || ny >= y1) continue;
                    char& s = seen[(ny - y0) * w + (nx - x0)];
                    if (s || !match(p.rgb(nx, ny))) continue;
                    s = 1;
                    stack.push_back({nx, ny});
                }
            }
            if (size > bestSize) bestSize = size, best = b;
        }
    return best;
}

int red(uint32_t c) {
    return (c >> 16) & 255;
}
int green(uint32_t c) {
    return (c >> 8) & 255;
}
int blue(uint32_t c) {
    return c & 255;
}
// The cream and orange faces and the gold rim of a caption button (never the sky or the grass).
bool buttonFace(uint32_t c) {
    return red(c) > 190 && green(c) > 95 && blue(c) < 215 && red(c) > blue(c) + 30;
}
// A button's dark brown caption (and its outline), darker than any ground.
bool darkInk(uint32_t c) {
    return red(c) < 100 && green(c) < 60 && blue(c) < 30;
}

// In the rows [y0, y1) and columns [x0, x1): the button's face and its caption. The caption is
// inside when no dark ink lies left or right of the face.
void expectCaptionInside(const PixelImage& p, int x0, int y0, int x1, int y1, const std::string& what) {
    const Box face = boxOf(p, x0, y0, x1, y1, buttonFace);
    ASSERT_FALSE(face.empty()) << what << ": no button";
    const Box ink = boxOf(p, x0, y0, x1, y1, darkInk);
    ASSERT_FALSE(ink.empty()) << what << ": no caption";
    EXPECT_GE(ink.x0, face.x0 - 2) << what << ": the caption runs out of its button on the left";
    EXPECT_LE(ink.x1, face.x1 + 2) << what << ": the caption runs out of its button on the right";
    EXPECT_GT(face.x0, 0) << what << ": cut by the left edge";
    EXPECT_LT(face.x1, p.width - 1) << what << ": cut by the right edge";
}

// Pixels within a small distance of a colour (pictures and glyphs are blended when drawn).
int countOf(const PixelImage& p, const Box& area, uint32_t rgb) {
    auto near = [rgb](uint32_t c) {
        return std::abs(red(c) - red(rgb)) + std::abs(green(c) - green(rgb)) + std::abs(blue(c) - blue(rgb)) <
               40;
    };
    int n = 0;
    for (int y = std::max(0, area.y0); y <= std::min(area.y1, p.height - 1); ++y)
        for (int x = std::max(0, area.x0); x <= std::min(area.x1, p.width - 1); ++x) n += near(p.rgb(x, y));
    return n;
}

class LooksE2E : public e2elogin::ClientRunFixture, public ::testing::WithParamInterface<Size> {
  protected:
    LooksE2E() : ClientRunFixture("e2e_looks") {}

    // The play test's route (first start, account, character, home map, the elder's menu, the
    // next map, a fight, the pick-up), with the taps placed for this screen size.
    std::string script() const {
        const Size s = GetParam();
        const int hw = s.width / s.zoom / 2, hh = s.height / s.zoom / 2, z = s.zoom;
        std::ostringstream o;
        o << "40 tap " << hw * z << " " << hh * z << "\n"          // the server grid
          << "200 tap " << hw * z << " " << (hh - 25) * z << "\n"  // "Chơi mới"
          << "230 text hunter\n235 press Tab\n240 text secret1\n245 press Return\n"
          << "600 text Hunter1\n605 press Return\n800 press Return\n"
          << "1000 key down Left\n1060 key up Left\n1065 key down Right\n1098 key up Right\n"
          << "1105 press Return\n1170 press F2\n"
          << "1180 key down Right\n1330 key up Right\n1420 key down Right\n1480 key up Right\n"
          << "1490 press Tab\n";
        for (int f = 1500; f <= 1800; f += 10) o << f << " press Return\n";
        o << "1810 press Tab\n1815 press Return\n1850 press Return\n";
        return o.str();
    }
};

TEST_P(LooksE2E, NothingCutOrCoveredLooksByPlanetAndNoErrorLogged) {
    const Size s = GetParam();
    const std::string sz = std::to_string(s.width) + "x" + std::to_string(s.height);
    // Items within reach are picked up on their own as soon as they lie there (automatic
    // pick-up is on by default), so the notice is looked for over the end of the fight.
    std::vector<std::string> shots = {"grid@36", "create@500", "choose@650", "home@1000", "menu@1150"};
    for (int f = 1500; f <= 1895; f += 15) shots.push_back("p" + std::to_string(f) + "@" + std::to_string(f));
    auto r = play(script(), 1900, shots, {"--size", sz});
    ASSERT_EQ(r.status, 0) << r.output;
    const int z = s.zoom, w = s.width, h = s.height;

    // A normal start, login, creation and map entries log no error.
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.find("] error:"), std::string::npos) << line;
    EXPECT_NE(r.output.find("entered map 21"), std::string::npos) << r.output;

    auto grid = shot("grid"), create = shot("create"), choose = shot("choose"), home = shot("home"),
         menu = shot("menu");
    std::optional<platform::PixelImage> picked;
    for (int f = 1500; f <= 1895 && !picked; f += 15) {
        auto p = shot("p" + std::to_string(f));
        if (p && !boxOf(*p, 0, 0, p->width, p->height, [](uint32_t c) { return c == 0xFFD040; }).empty()) picked = p;
    }
    ASSERT_TRUE(grid && create && choose && home && menu && picked);

    // The server buttons hold their names: the fixture's server, and the client's own local
    // server, "Kavira (máy này)", on a first start with --local.
    expectCaptionInside(*grid, 0, h / 2 - 15 * z, w, h / 2 + 11 * z, "the server button");
    const std::string localShot = dir + "/local.png";
    auto local = testsupport::runProcess(
        KAVIRA_BIN, {"--headless", "--local", "--frames", "40", "--size", sz, "--data-dir", dir + "/local",
                     "--screenshot-at", "36:" + localShot});
    ASSERT_EQ(local.status, 0) << local.output;
    auto localGrid = platform::readImageFile(localShot);
    ASSERT_TRUE(localGrid);
    expectCaptionInside(*localGrid, 0, h / 2 - 15 * z, w, h / 2 + 11 * z, "the local server's button");

    // Selection: the "Tạo nhân vật" soft key holds its caption; the card shows the character
    // in its planet's orange suit instead of blocks.
    const int keyTop = h - (26 + 4) * z;
    expectCaptionInside(*choose, w * 2 / 3, keyTop, w, h, "the new-character key");
    const Box card{w / 2 - 26 * z, h / 2 - 70 * z, w / 2 + 26 * z, h / 2 + 2 * z};
    EXPECT_GT(countOf(*choose, card, 0xF0821E), 4 * z * z) << "the figure on the selection card";
    EXPECT_GT(countOf(*create, Box{w / 2, h / 2 - 40 * z, w, h / 2 + 40 * z}, 0xF0821E), 4 * z * z)
        << "the figure beside the planet and hair buttons";

    // The HP bar runs whole (full health at the start), not under the tab-bar button.
    int longest = 0;
    for (int y = 0; y < 20 * z; ++y) {
        int run = 0;
        for (int x = 0; x < w / 2; ++x) {
            run = home->rgb(x, y) == 0xE03030 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    EXPECT_EQ(longest, 80 * z) << "the HP bar";
    const Box tabButton = boxOf(*home, 0, 0, w / 2, 40 * z, [](uint32_t c) { return c == 0x287846; });
    const Box hpBar = boxOf(*home, 0, 0, w / 2, 40 * z, [](uint32_t c) { return c == 0xE03030; });
    ASSERT_FALSE(tabButton.empty());
    EXPECT_FALSE(tabButton.intersects(hpBar));

    // Names: the own one in green, the NPC's in yellow, both drawn; and the own character wears
    // its planet's suit (the blacksmith's grey shirt is another).
    const Box world{0, 40 * z, w - 1, h - 1};
    EXPECT_GT(countOf(*home, world, 0x84C729), 3 * z) << "the own name";
    EXPECT_GT(countOf(*home, world, 0xFFFF00), 3 * z) << "the elder's name";
    EXPECT_GT(countOf(*home, world, 0xF0821E), 4 * z * z) << "the own orange suit";

    // Talking to the elder, side by side: the two names do not run into each other.
    auto near = [](uint32_t want) {
        return [want](uint32_t c) {
            return std::abs(red(c) - red(want)) + std::abs(green(c) - green(want)) +
                       std::abs(blue(c) - blue(want)) <
                   40;
        };
    };
    const Box ownName = boxOf(*menu, 0, 40 * z, w, h - 60 * z, near(0x84C729));
    const Box elderName = boxOf(*menu, 0, 40 * z, w, h - 60 * z, near(0xFFFF00));
    ASSERT_FALSE(ownName.empty());
    ASSERT_FALSE(elderName.empty());
    EXPECT_FALSE(ownName.intersects(elderName));

    // The NPC menu's close key stands whole in the bottom right corner.
    expectCaptionInside(*menu, w - 90 * z, h - 22 * z, w, h - 8 * z, "the menu's close key");
    EXPECT_FALSE(buttonFace(menu->rgb(w - 1, h - 12 * z))) << "the close key reaches the screen edge";

    // Beside the exit: the sign (white inside a black rim) is whole on screen, and the pick-up
    // notice (a gold frame) is one line high and does not cover it.
    // (The largest white patch: the movable on-screen buttons at the lower right carry white
    // captions of their own near it.)
    const Box sign =
        largestPatchOf(*picked, w / 2, 40 * z, w, h - 60 * z, [](uint32_t c) { return c == 0xFFFFFF; });
    ASSERT_FALSE(sign.empty()) << "the exit's sign";
    EXPECT_LT(sign.x1, w - 2) << "the sign is cut by the edge";
    const Box notice = boxOf(*picked, 0, 0, w, h, [](uint32_t c) { return c == 0xFFD040; });
    ASSERT_FALSE(notice.empty()) << "the pick-up notice";
    EXPECT_LT(notice.y1 - notice.y0, 22 * z) << "the notice is one line";
    EXPECT_FALSE(notice.intersects(sign)) << "the notice covers the sign";
}

INSTANTIATE_TEST_SUITE_P(TwoSizes, LooksE2E, ::testing::Values(Size{1024, 600, 2}, Size{640, 360, 1}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
