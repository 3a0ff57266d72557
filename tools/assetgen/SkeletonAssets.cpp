/*
 * Draws jointed characters in code and packs each one into a single binary bundle holding a
 * skeleton JSON, an atlas JSON and one PNG page. A Builder collects everything for one skeleton:
 * humanoid() or creature() paints body parts into its page, then adds bones, slots, attachments
 * and animation keys that refer to each other by name, or by bone position in the meshes.
 * Builder::bundle() then serialises the lot, and writeBundle() stores the bytes. writeSkeletons()
 * runs this chain for each look with a fresh Builder and adds up the files that failed.
 */
#include "SkeletonAssets.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "Canvas.h"
#include "platform/SkeletonBundle.h"

namespace assetgen {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// One skeleton under construction: a 256 x 256 page (one pixel per skeleton unit, so a unit is a
// quarter of a logical pixel on screen) and the JSON of the skeleton and its atlas.
struct Builder {
    // Side of the square page. It also goes into the atlas JSON as the page size, so the canvas
    // and the atlas agree.
    static constexpr int kPage = 256;
    Canvas page{kPage, kPage};
    json atlasRegions = json::array();
    // Slot order is drawing order, and mesh vertices name bones by their index in this array, so
    // the order of the bone() and slot() calls is part of the data.
    json bones = json::array(), slots = json::array(), attachments = json::object(),
         animations = json::object();
    // Next free cell and the tallest cell of the current row. Cells fill left to right, then a new
    // row starts below.
    int cursorX = 0, cursorY = 0, rowHeight = 0;

    // Reserves a w x h cell of the page (with a 2-pixel gap), lets `draw` paint it at (x, y),
    // and records the region.
    template <typename Draw>
    void region(const std::string& name, int w, int h, Draw draw) {
        // Starts a new row when the cell would cross the right edge. In the humanoid the 40-wide
        // cape fits at x 196 (ends at 236), which moves the cursor to 238; the glow would end at
        // 278, so it goes to x 0, y 82, which is the cape's height of 80 plus the gap of 2.
        if (cursorX + w > kPage) {
            cursorX = 0;
            cursorY += rowHeight + 2;
            rowHeight = 0;
        }
        // The callback gets the corner of its cell and has to add it to each coordinate itself,
        // because it paints on the shared page.
        draw(page, cursorX, cursorY);
        atlasRegions.push_back({{"name", name},
                                {"page", "page0.png"},
                                {"x", cursorX},
                                {"y", cursorY},
                                {"width", w},
                                {"height", h}});
        cursorX += w + 2;
        rowHeight = std::max(rowHeight, h);
    }
    // x, y and rotation are relative to the parent. An empty parent leaves the key out, which
    // marks the root.
    void bone(const std::string& name, const std::string& parent, float x, float y, float rotation = 0) {
        json b{{"name", name}, {"x", x}, {"y", y}, {"rotation", rotation}};
        if (!parent.empty()) b["parent"] = parent;
        bones.push_back(b);
    }
    // An empty attachment leaves the key out, so the slot starts with nothing in it until an
    // animation puts something there, as the humanoid's glow does.
    void slot(const std::string& name, const std::string& boneName, const std::string& attachment) {
        json s{{"name", name}, {"bone", boneName}};
        if (!attachment.empty()) s["attachment"] = attachment;
        slots.push_back(s);
    }
    // The attachment name is also the atlas region name. Two slots can therefore share one drawn
    // cell, as both arms do with "arm". x and y place the middle of the rectangle relative to the
    // slot's bone.
    void regionAttachment(const std::string& slotName, const std::string& name, float x, float y, float w,
                          float h, float rotation = 0) {
        attachments[slotName][name] = {
            {"type", "region"}, {"region", name},      {"x", x}, {"y", y}, {"width", w},
            {"height", h},      {"rotation", rotation}};
    }
    // Returns the bytes of the finished bundle, or an empty vector when the page could not be
    // saved; writeBundle() counts that as a failure. tmpDir must already exist, since the page
    // passes through a file there.
    std::vector<uint8_t> bundle(const std::string& name, const std::string& tmpDir) {
        json skeleton{{"skeleton", {{"name", name}}},
                      {"bones", bones},
                      {"slots", slots},
                      {"attachments", attachments},
                      {"animations", animations}};
        // The name "page0.png" has to be the same here, in the regions and in the bundle's page
        // list, because it is what ties a region to its pixels.
        json atlas{{"pages", json::array({{{"name", "page0.png"}, {"width", kPage}, {"height", kPage}}})},
                   {"regions", atlasRegions}};
        platform::bundle::Bundle b;
        b.skeletonJson = skeleton.dump();
        b.atlasJson = atlas.dump();
        // The canvas is saved to a file, so the PNG is written out, read back as bytes and deleted
        // again.
        const std::string file = tmpDir + "/" + name + ".page.png";
        if (!page.savePng(file)) return {};
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fs::remove(file);
        b.pages.push_back({"page0.png", std::move(png)});
        return platform::bundle::write(b);
    }
};

// Keys of one bone timeline: (time, value) for rotate, (time, x, y) for translate and scale.
json rotateKeys(std::initializer_list<std::pair<float, float>> keys) {
    json a = json::array();
    for (auto [t, v] : keys) a.push_back({{"time", t}, {"angle", v}});
    return a;
}
// Serves two timelines with different neutral values: a translate key of 0, 0 leaves the bone at
// rest, while a scale key needs 1, 1 for that.
json moveKeys(std::initializer_list<std::array<float, 3>> keys) {
    json a = json::array();
    for (auto k : keys) a.push_back({{"time", k[0]}, {"x", k[1]}, {"y", k[2]}});
    return a;
}

const Rgba kOutline{35, 28, 30, 255};
const Rgba kSkin{250, 214, 170, 255};

// main colours the torso and sleeves, trim the legs and the stripe down the torso, and the cape
// blends both. The members are filled by position in writeSkeletons(), so their order matters.
struct Outfit {
    Rgba main, trim, hair;
};

// A humanoid, feet 40 units above the origin (the client draws a skeleton 10 logical pixels
// below a character's feet), facing right.
void humanoid(Builder& b, const Outfit& o) {
    // Most parts are painted as a full shape in the outline colour and then a smaller one on top;
    // here radius 25 under radius 22 leaves a rim of 3 pixels. The later skin rectangle covers the
    // lower part of the hair circle to open up the face, so the order of the calls counts.
    b.region("head", 56, 56, [&](Canvas& c, int x, int y) {
        c.fillCircle(x + 28.f, y + 30.f, 25.f, kOutline);
        c.fillCircle(x + 28.f, y + 30.f, 22.f, kSkin);
        c.fillCircle(x + 25.f, y + 20.f, 21.f, o.hair);
        c.fillRect(x + 6, y + 24, 44, 8, o.hair);
        c.fillRect(x + 10, y + 32, 40, 16, kSkin);
        c.fillRect(x + 38, y + 46, 10, 3, Rgba{170, 80, 70, 255});
    });
    // Both eye cells have the same size and later the same offset, so swapping one for the other
    // closes the eyes without moving them.
    b.region("eye_open", 20, 10, [&](Canvas& c, int x, int y) {
        c.fillRect(x + 2, y, 5, 9, kOutline);
        c.fillRect(x + 13, y, 5, 9, kOutline);
    });
    b.region("eye_shut", 20, 10, [&](Canvas& c, int x, int y) {
        c.fillRect(x + 2, y + 5, 5, 2, kOutline);
        c.fillRect(x + 13, y + 5, 5, 2, kOutline);
    });
    b.region("torso", 48, 66, [&](Canvas& c, int x, int y) {
        c.fillRoundRect(x, y, 48, 66, 10, kOutline);
        c.fillRoundRect(x + 3, y + 3, 42, 60, 8, o.main);
        c.fillRect(x + 20, y + 3, 8, 60, o.trim);
        c.fillRect(x + 3, y + 48, 42, 8, kOutline);  // the belt
    });
    b.region("arm", 18, 58, [&](Canvas& c, int x, int y) {
        c.fillRoundRect(x, y, 18, 58, 8, kOutline);
        c.fillRoundRect(x + 3, y + 3, 12, 40, 6, o.main);
        c.fillCircle(x + 9.f, y + 48.f, 7.f, kSkin);
    });
    b.region("leg", 22, 66, [&](Canvas& c, int x, int y) {
        c.fillRoundRect(x, y, 22, 66, 8, kOutline);
        c.fillRoundRect(x + 3, y + 3, 16, 48, 6, o.trim);
        c.fillRoundRect(x + 1, y + 50, 21, 15, 5, Rgba{60, 40, 30, 255});
    });
    b.region("cape", 40, 80, [&](Canvas& c, int x, int y) {
        c.verticalGradient(x, y, 40, 80, o.trim, o.main);
        c.strokeRect(x, y, 40, 80, 2, kOutline);
    });
    b.region("glow", 40, 40, [&](Canvas& c, int x, int y) {
        c.fillCircle(x + 20.f, y + 20.f, 19.f, Rgba{255, 240, 120, 200});
        c.fillCircle(x + 20.f, y + 20.f, 11.f, Rgba{255, 255, 255, 230});
    });

    // Drawn at 180 units, worn at four fifths (36 logical pixels, the size of the classic
    // characters), the feet kept 40 units above the origin.
    b.bone("root", "", 0, 8);
    // bone() takes no scale, so it is patched into the entry just added; these two lines must
    // directly follow the root. The soles are 65 units below the hip, so they end up at 8 + 0.8 *
    // (104 - 65) = 39.2, about 40 units up.
    b.bones.back()["scaleX"] = 0.8;
    b.bones.back()["scaleY"] = 0.8;
    // The cape mesh below refers to hip as bone 1 and torso as bone 4, counting root as 0.
    // Inserting or reordering bones here means changing those numbers too.
    b.bone("hip", "root", 0, 104);
    b.bone("legBack", "hip", -9, 0);
    b.bone("legFront", "hip", 9, 0);
    b.bone("torso", "hip", 0, 0);
    b.bone("head", "torso", 2, 62);
    b.bone("armBack", "torso", -24, 56);
    b.bone("armFront", "torso", 24, 56);

    // Back to front.
    b.slot("cape", "torso", "cape");
    b.slot("armBack", "armBack", "arm");
    b.slot("legBack", "legBack", "leg");
    b.slot("legFront", "legFront", "leg");
    b.slot("torso", "torso", "torso");
    b.slot("head", "head", "head");
    b.slot("eyes", "head", "eye_open");
    b.slot("armFront", "armFront", "arm");
    // Last in the list, so it is drawn over everything else, and it hangs from the front arm so
    // that it follows the hand.
    b.slot("glow", "armFront", "");

    // The offset puts the pivot near the shoulder: a 58-unit arm centred at -24 reaches from 5
    // above the bone to 53 below it, so it swings from its upper end.
    b.regionAttachment("armBack", "arm", 0, -24, 18, 58);
    b.regionAttachment("armFront", "arm", 0, -24, 18, 58);
    b.regionAttachment("legBack", "leg", 0, -32, 22, 66);
    b.regionAttachment("legFront", "leg", 0, -32, 22, 66);
    b.regionAttachment("torso", "torso", 0, 31, 48, 66);
    b.regionAttachment("head", "head", 0, 24, 56, 56);
    b.regionAttachment("eyes", "eye_open", 12, 22, 20, 10);
    b.regionAttachment("eyes", "eye_shut", 12, 22, 20, 10);
    b.regionAttachment("glow", "glow", 0, -54, 40, 40);
    // The cape: a weighted strip hanging from the shoulders (torso bone) to the hem (hip bone,
    // which stays upright when the body leans), so it bends as the torso turns.
    const float hip = 1, torso = 4;
    // Each vertex is nine numbers: the bone count 2, then bone index, x, y and weight for each
    // bone. The torso bone sits exactly on the hip at rest, so both entries use the same x and y.
    // The middle row at y 30 has weights 0.5 and 0.5 and follows half of the torso's turn. The two
    // weights of a vertex must add up to 1.
    json verts = json::array();
    const float rows[3][2] = {{60, 1.0f}, {30, 0.5f}, {-10, 0.0f}};  // y, weight on the torso
    for (const auto& row : rows)
        for (float x : {-30.f, 6.f})
            verts.insert(verts.end(), {2.f, torso, x, row[0], row[1], hip, x, row[0], 1 - row[1]});
    b.attachments["cape"]["cape"] = {{"type", "mesh"},
                                     {"region", "cape"},
                                     {"uvs", {1, 0, 0, 0, 1, 0.5, 0, 0.5, 1, 1, 0, 1}},
                                     {"vertices", verts},
                                     {"triangles", {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4}}};

    // Keys are nested as animation, "bones" or "slots", target name, then timeline; indexing
    // creates the missing levels. Idle, Run, Fall and Fly end on the values they start with, so
    // they can repeat without a jump.
    json& a = b.animations;
    a["Idle"]["bones"]["torso"]["translate"] = moveKeys({{0, 0, 0}, {0.6f, 0, -3}, {1.2f, 0, 0}});
    a["Idle"]["bones"]["armFront"]["rotate"] = rotateKeys({{0, 0}, {0.6f, 6}, {1.2f, 0}});
    a["Idle"]["bones"]["armBack"]["rotate"] = rotateKeys({{0, 0}, {0.6f, -6}, {1.2f, 0}});
    // A blink: the eyes are shut from 1.0 to 1.1 seconds. The last key changes nothing but carries
    // the track to 1.2, where the body's keys end as well.
    a["Idle"]["slots"]["eyes"]["attachment"] = {{{"time", 0}, {"name", "eye_open"}},
                                                {{"time", 1.0f}, {"name", "eye_shut"}},
                                                {{"time", 1.1f}, {"name", "eye_open"}},
                                                {{"time", 1.2f}, {"name", "eye_open"}}};
    // The legs swing in opposition, and each arm goes against the leg on its own side: 35 for the
    // front leg comes with -40 for the front arm.
    a["Run"]["bones"]["legFront"]["rotate"] = rotateKeys({{0, 35}, {0.25f, -35}, {0.5f, 35}});
    a["Run"]["bones"]["legBack"]["rotate"] = rotateKeys({{0, -35}, {0.25f, 35}, {0.5f, -35}});
    a["Run"]["bones"]["armFront"]["rotate"] = rotateKeys({{0, -40}, {0.25f, 40}, {0.5f, -40}});
    a["Run"]["bones"]["armBack"]["rotate"] = rotateKeys({{0, 40}, {0.25f, -40}, {0.5f, 40}});
    // Two equal keys hold a constant lean for the whole cycle. Head and arms lean along as
    // children of the torso, while the legs hang from the hip and do not.
    a["Run"]["bones"]["torso"]["rotate"] = rotateKeys({{0, -8}, {0.5f, -8}});
    // The hip rises twice per cycle, once for each step, midway between the keys of the legs.
    a["Run"]["bones"]["hip"]["translate"] =
        moveKeys({{0, 0, 0}, {0.125f, 0, 5}, {0.25f, 0, 0}, {0.375f, 0, 5}, {0.5f, 0, 0}});
    a["Jump"]["bones"]["legFront"]["rotate"] = rotateKeys({{0, 40}, {0.4f, 30}});
    a["Jump"]["bones"]["legBack"]["rotate"] = rotateKeys({{0, -15}, {0.4f, -10}});
    a["Jump"]["bones"]["armFront"]["rotate"] = rotateKeys({{0, 150}, {0.4f, 160}});
    a["Jump"]["bones"]["armBack"]["rotate"] = rotateKeys({{0, -150}, {0.4f, -160}});
    a["Fall"]["bones"]["armFront"]["rotate"] = rotateKeys({{0, 100}, {0.3f, 120}, {0.6f, 100}});
    a["Fall"]["bones"]["armBack"]["rotate"] = rotateKeys({{0, -100}, {0.3f, -120}, {0.6f, -100}});
    a["Fall"]["bones"]["legFront"]["rotate"] = rotateKeys({{0, 10}, {0.6f, 10}});
    // All bones but the root descend from the hip, so turning it by 90 lays the whole body down,
    // and lowering it by 70 takes it from 104 to 34, close to the ground.
    a["Die"]["bones"]["hip"]["rotate"] = rotateKeys({{0, 0}, {0.5f, 90}});
    a["Die"]["bones"]["hip"]["translate"] = moveKeys({{0, 0, 0}, {0.5f, 0, -70}});
    a["Die"]["slots"]["eyes"]["attachment"] = {{{"time", 0}, {"name", "eye_shut"}}};
    // The head's turn adds to that of the torso, its parent: at 0.1 seconds it is tilted by 18 +
    // 12 = 30.
    a["Hit"]["bones"]["torso"]["rotate"] = rotateKeys({{0, 0}, {0.1f, 18}, {0.35f, 0}});
    a["Hit"]["bones"]["head"]["rotate"] = rotateKeys({{0, 0}, {0.1f, 12}, {0.35f, 0}});
    a["Fly"]["bones"]["torso"]["rotate"] = rotateKeys({{0, -30}, {0.8f, -30}});
    a["Fly"]["bones"]["legFront"]["rotate"] = rotateKeys({{0, 30}, {0.4f, 38}, {0.8f, 30}});
    a["Fly"]["bones"]["legBack"]["rotate"] = rotateKeys({{0, 40}, {0.4f, 48}, {0.8f, 40}});
    a["Fly"]["bones"]["armFront"]["rotate"] = rotateKeys({{0, 60}, {0.8f, 60}});
    a["Fly"]["bones"]["armBack"]["rotate"] = rotateKeys({{0, 50}, {0.8f, 50}});
    a["Combo1"]["bones"]["armFront"]["rotate"] = rotateKeys({{0, 0}, {0.15f, 95}, {0.4f, 0}});
    a["Combo1"]["bones"]["torso"]["rotate"] = rotateKeys({{0, 0}, {0.15f, -10}, {0.4f, 0}});
    // Four skill names share one motion; two of them raise both arms, the others only the front
    // one.
    for (const char* skill : {"Skill2_2", "ZSkill2", "ZSkill6", "ZSkill11"}) {
        json& s = a[skill];
        const bool both = std::string(skill) == "ZSkill2" || std::string(skill) == "ZSkill6";
        s["bones"]["armFront"]["rotate"] = rotateKeys({{0, 0}, {0.2f, 90}, {0.8f, 90}, {1.0f, 0}});
        if (both) s["bones"]["armBack"]["rotate"] = rotateKeys({{0, 0}, {0.2f, -90}, {0.8f, -90}, {1.0f, 0}});
        s["bones"]["armFront"]["scale"] = moveKeys({{0, 1, 1}, {0.4f, 1, 1.15f}, {0.8f, 1, 1}});
        // The glow appears at 0.2, when the arm reaches its raised pose, and goes at 0.9, while
        // the arm is coming down. A null name empties the slot.
        s["slots"]["glow"]["attachment"] = {{{"time", 0}, {"name", nullptr}},
                                            {{"time", 0.2f}, {"name", "glow"}},
                                            {{"time", 0.9f}, {"name", nullptr}}};
    }
}

// A small green dragon: a round body on two short legs, a head with horns, a weighted tail
// that sways and wings that flap when it flies. About 150 units tall, feet 40 above the origin.
void creature(Builder& b) {
    const Rgba scale{40, 190, 90, 255}, belly{240, 220, 120, 255}, wing{30, 120, 170, 255};
    b.region("body", 90, 70, [&](Canvas& c, int x, int y) {
        c.fillCircle(x + 45.f, y + 35.f, 34.f, kOutline);
        c.fillCircle(x + 45.f, y + 35.f, 31.f, scale);
        c.fillCircle(x + 52.f, y + 44.f, 18.f, belly);
    });
    b.region("dhead", 56, 48, [&](Canvas& c, int x, int y) {
        c.fillRoundRect(x, y + 6, 56, 40, 14, kOutline);
        c.fillRoundRect(x + 3, y + 9, 50, 34, 12, scale);
        // Points are flat x, y pairs, and the count passed to fillPolygon is that of points, not
        // of floats: six floats make 3 points.
        const float horn[] = {x + 10.f, y + 10.f, x + 16.f, y + 0.f, x + 22.f, y + 10.f};
        c.fillPolygon(horn, 3, belly);
        c.fillRect(x + 36, y + 18, 6, 7, kOutline);
        c.fillRect(x + 44, y + 32, 10, 3, kOutline);
    });
    b.region("dleg", 20, 30, [&](Canvas& c, int x, int y) {
        c.fillRoundRect(x, y, 20, 30, 7, kOutline);
        c.fillRoundRect(x + 3, y + 3, 14, 24, 5, scale);
    });
    b.region("wing", 60, 44, [&](Canvas& c, int x, int y) {
        const float w[] = {x + 2.f, y + 42.f, x + 30.f, y + 2.f, x + 58.f, y + 8.f, x + 44.f, y + 42.f};
        c.fillPolygon(w, 4, wing);
    });
    b.region("tail", 80, 24, [&](Canvas& c, int x, int y) {
        c.fillRoundRect(x, y, 80, 24, 11, kOutline);
        c.fillRoundRect(x + 3, y + 3, 74, 18, 9, scale);
    });
    b.bone("root", "", 0, 0);
    b.bone("body", "root", 0, 100);
    b.bone("dhead", "body", 38, 30);
    b.bone("legBack", "body", -16, -28);
    b.bone("legFront", "body", 16, -28);
    b.bone("wing", "body", -8, 26);
    b.bone("tail1", "body", -36, -10);
    b.bone("tail2", "tail1", -40, 0);
    // The wing, tail and back leg come before the body and so lie behind it; the front leg and the
    // head cover it.
    b.slot("wing", "wing", "wing");
    b.slot("tail", "tail1", "tail");
    b.slot("legBack", "legBack", "dleg");
    b.slot("body", "body", "body");
    b.slot("legFront", "legFront", "dleg");
    b.slot("dhead", "dhead", "dhead");
    b.regionAttachment("wing", "wing", -10, 18, 60, 44);
    b.regionAttachment("legBack", "dleg", 0, -14, 20, 30);
    b.regionAttachment("legFront", "dleg", 0, -14, 20, 30);
    b.regionAttachment("body", "body", 0, 0, 90, 70);
    b.regionAttachment("dhead", "dhead", 18, 10, 56, 48);
    // The tail: 4 x 2 vertices from the root (tail1) to the tip (tail2), weighted along it.
    const int tail1 = 6, tail2 = 7;
    json verts = json::array(), uvs = json::array(), tris = json::array();
    for (int i = 0; i < 4; ++i) {
        const float along = -80.f * static_cast<float>(i) / 3.f, w2 = static_cast<float>(i) / 3.f;
        for (float y : {12.f, -12.f}) {
            // tail2 sits 40 units left of tail1, so the same point has an x larger by 40 when
            // measured from tail2. For i = 1, along is -26.7, which is 13.3 from tail2, with
            // weights 0.67 and 0.33; at the tip only tail2 counts.
            verts.insert(verts.end(), {2.f, 1.f * tail1, along, y, 1 - w2, 1.f * tail2, along + 40, y, w2});
            uvs.insert(uvs.end(), {1.f - static_cast<float>(i) / 3.f, y > 0 ? 0.f : 1.f});
        }
        // Joins each pair of vertices to the next with two triangles. The fourth pair has no
        // successor, so there are three quads; for i = 0 they use vertices 0, 1, 3 and 0, 3, 2.
        if (i < 3) tris.insert(tris.end(), {2 * i, 2 * i + 1, 2 * i + 3, 2 * i, 2 * i + 3, 2 * i + 2});
    }
    b.attachments["tail"]["tail"] = {
        {"type", "mesh"}, {"region", "tail"}, {"uvs", uvs}, {"vertices", verts}, {"triangles", tris}};
    json& a = b.animations;
    a["Idle"]["bones"]["body"]["translate"] = moveKeys({{0, 0, 0}, {0.7f, 0, -4}, {1.4f, 0, 0}});
    a["Idle"]["bones"]["tail2"]["rotate"] = rotateKeys({{0, -10}, {0.7f, 15}, {1.4f, -10}});
    a["Run"]["bones"]["legFront"]["rotate"] = rotateKeys({{0, 30}, {0.2f, -30}, {0.4f, 30}});
    a["Run"]["bones"]["legBack"]["rotate"] = rotateKeys({{0, -30}, {0.2f, 30}, {0.4f, -30}});
    a["Run"]["bones"]["tail1"]["rotate"] = rotateKeys({{0, 10}, {0.2f, -10}, {0.4f, 10}});
    a["Run"]["bones"]["body"]["translate"] =
        moveKeys({{0, 0, 0}, {0.1f, 0, 6}, {0.2f, 0, 0}, {0.3f, 0, 6}, {0.4f, 0, 0}});
    a["Jump"]["bones"]["legFront"]["rotate"] = rotateKeys({{0, 40}, {0.4f, 40}});
    a["Jump"]["bones"]["legBack"]["rotate"] = rotateKeys({{0, 40}, {0.4f, 40}});
    a["Jump"]["bones"]["wing"]["rotate"] = rotateKeys({{0, 30}, {0.4f, 30}});
    a["Fall"]["bones"]["wing"]["rotate"] = rotateKeys({{0, -20}, {0.3f, 20}, {0.6f, -20}});
    // Everything hangs from the body, so half a turn puts the creature on its back as it sinks by
    // 30.
    a["Die"]["bones"]["body"]["rotate"] = rotateKeys({{0, 0}, {0.5f, 180}});
    a["Die"]["bones"]["body"]["translate"] = moveKeys({{0, 0, 0}, {0.5f, 0, -30}});
    a["Hit"]["bones"]["dhead"]["rotate"] = rotateKeys({{0, 0}, {0.1f, 20}, {0.35f, 0}});
    a["Fly"]["bones"]["wing"]["rotate"] = rotateKeys({{0, -35}, {0.2f, 35}, {0.4f, -35}});
    a["Fly"]["bones"]["wing"]["scale"] = moveKeys({{0, 1, 1}, {0.2f, 1, 0.6f}, {0.4f, 1, 1}});
    a["Fly"]["bones"]["tail1"]["rotate"] = rotateKeys({{0, 15}, {0.4f, 15}});
    a["Combo1"]["bones"]["dhead"]["translate"] = moveKeys({{0, 0, 0}, {0.15f, 24, -6}, {0.4f, 0, 0}});
    a["ZSkill2"]["bones"]["dhead"]["rotate"] = rotateKeys({{0, 0}, {0.3f, 25}, {0.9f, 25}, {1.2f, 0}});
    a["ZSkill2"]["bones"]["wing"]["rotate"] = rotateKeys({{0, 0}, {0.3f, 40}, {1.2f, 0}});
}

// Returns 0 or 1 so that callers can add up failures. Empty input means the bundle could not be
// built; it counts as a failure and no file is created. A short write counts too.
int writeBundle(const fs::path& file, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return 1;
    fs::create_directories(file.parent_path());
    std::FILE* fp = std::fopen(file.c_str(), "wb");
    const bool ok = fp && std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    if (fp) std::fclose(fp);
    if (!ok) std::fprintf(stderr, "kavira_assetgen: cannot write %s\n", file.c_str());
    return ok ? 0 : 1;
}
}  // namespace

int writeSkeletons(const std::string& out) {
    const fs::path root = out;
    // Has to exist before the first bundle() call, which puts its temporary page in this folder.
    fs::create_directories(root / "server" / "spine");
    const std::string tmp = (root / "server" / "spine").string();
    int failures = 0;
    struct Look {
        const char* name;
        // Packaged looks are written twice, for the local server and for the client's own
        // SpineData folder.
        bool packaged;
        std::function<void(Builder&)> build;
    } looks[] = {
        // The default: white clothes with sky-blue trim and black hair.
        {"Vashu_trang", true,
         [](Builder& b) {
             humanoid(b, {{245, 245, 250, 255}, {90, 170, 240, 255}, {30, 30, 40, 255}});
         }},
        // A warrior in magenta and gold, a colour nothing else on a map uses.
        {"Chien_binh_do", false,
         [](Builder& b) {
             humanoid(b, {{230, 20, 200, 255}, {250, 200, 40, 255}, {120, 40, 20, 255}});
         }},
        {"Rong_xanh", false, [](Builder& b) { creature(b); }},
    };
    for (const Look& look : looks) {
        // A new Builder for each look, because the page, the cursor and the JSON lists only ever
        // grow.
        Builder b;
        look.build(b);
        const std::vector<uint8_t> bytes = b.bundle(look.name, tmp);
        failures += writeBundle(root / "server" / "spine" / (std::string(look.name) + ".kvsb"), bytes);
        if (look.packaged)
            failures += writeBundle(root / "SpineData" / (std::string(look.name) + ".kvsb"), bytes);
    }
    return failures;
}

}  // namespace assetgen
