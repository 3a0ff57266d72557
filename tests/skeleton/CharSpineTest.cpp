// CharSpine and CharSpineManager: names and records, the animation choice, fallbacks, bundles
// arriving from the server and found again after a restart, and the headless draw of a region
// and a mesh at two zooms and both facings.
#include <gtest/gtest.h>

#include <set>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "app/Rms.h"
#include "gfx/ScaleGUI.h"
#include "gfx/mGraphics.h"
#include "net/Controller.h"
#include "net/Message.h"
#include "platform/Base64.h"
#include "platform/Host.h"
#include "skeleton/CharSpine.h"
#include "skeleton/CharSpineManager.h"
#include "skeleton/SkeletonJson.h"
#include "skeleton/TestSkeleton.h"
#include "world/Char.h"

namespace {
using namespace S1;
namespace bundle = platform::bundle;

// Settings of the test's own, before anything reads them (the bundle key is generated there).
bool useOwnSettings() {
    // The static initialiser runs once per process, however many tests call this. The process
    // number in the file name keeps test programs running at the same time from sharing settings.
    static const bool done = [] {
        platform::files::setConfigFile(
            (std::filesystem::temp_directory_path() / ("kavira-skel-" + std::to_string(::getpid()) + ".conf"))
                .string());
        return true;
    }();
    return done;
}

std::vector<int8_t> encryptedBundle(const std::string& name) {
    std::vector<uint8_t> bytes = bundle::write(skeltest::testBundle(name));
    // The bytes are encrypted with the key that the manager itself uses, so they can be handed to
    // ReceiveBundleFromServer as a download. They are returned signed because message payloads are
    // int8_t.
    bundle::xorBundle(bytes, CharSpineManager::bundleKey());
    return std::vector<int8_t>(bytes.begin(), bytes.end());
}

class CharSpineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(useOwnSettings());
        platform::files::setResourceDir(store.root.string());  // no packaged skeletons
        CharSpineManager::resetState();
        Rms::resetState();
        Rms::setMainThread();
        std::string error;
        // The pointer leads into a temporary vector that lives until the end of this statement, so
        // readSkeleton may use it during the call. The size comes from a second, identical bundle.
        defaultData = readSkeleton(bundle::write(skeltest::testBundle("Vashu_trang")).data(),
                                   bundle::write(skeltest::testBundle("Vashu_trang")).size(), &error);
        ASSERT_TRUE(defaultData) << error;
        // The cache is keyed by the normalised name, so the entry must be in lower case to be
        // found for "Vashu_trang".
        CharSpineManager::cachedSkeletons["vashu_trang"] = defaultData;
        steps = 0;
        // Animation time is taken from this counter, so it moves when a test raises steps and not
        // with the real clock.
        CharSpineManager::stepClock = [this] { return steps; };
    }
    void TearDown() override {
        CharSpineManager::resetState();
        Rms::resetState();
    }
    skeltest::TempStore store;
    SkeletonDataPtr defaultData;
    long steps = 0;
};

TEST_F(CharSpineTest, CacheKeysAndRecordNames) {
    // A null record skips the record check for that row. The first four spellings must share one
    // key and one record, whatever their case, suffix or surrounding spaces.
    struct Case {
        const char* name;
        const char* key;
        const char* record;
    } cases[] = {
        {"abc", "abc", "c3BfYWJj"},
        {"ABC", "abc", "c3BfYWJj"},
        {"abc_SkeletonData", "abc", "c3BfYWJj"},
        {"  Abc_SKELETONDATA ", "abc", "c3BfYWJj"},
        {"Vashu_trang", "vashu_trang", nullptr},
        {"", "", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharSpineManager::NormalizeSkeletonCacheKey(c.name), c.key) << c.name;
        if (c.record) {
            EXPECT_EQ(
                CharSpineManager::GetObfuscatedRmsName(CharSpineManager::NormalizeSkeletonCacheKey(c.name)),
                c.record)
                << c.name;
        }
    }
    EXPECT_EQ(CharSpineManager::GetObfuscatedRmsName("ABC"), "c3BfYWJj") << "lower case before encoding";
    // Dropping "+" and "/" would let two names share a record: find such a pair among short
    // names and check that their records differ here.
    auto droppedForm = [](const std::string& name) {
        // Rebuilds the simple scheme for comparison: base64 of the prefixed name with '=', '+' and
        // '/' left out.
        const std::string t = "sp_" + name;
        std::string b = platform::base64::encode(reinterpret_cast<const uint8_t*>(t.data()), t.size()), out;
        for (char ch : b)
            if (ch != '=' && ch != '+' && ch != '/') out += ch;
        return out;
    };
    std::map<std::string, std::string> seen;
    std::set<std::string> ours;
    bool collisionFound = false;
    // The last three characters matter: '~' and '>' at the end of a name give a '+' in base64 and
    // '?' gives a '/'. So "ab>" and "ab?" differ in their last base64 character alone, and
    // dropping it makes them equal. 40 characters in three places give 64,000 names.
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789_~?>";
    for (char a : letters)
        for (char b : letters)
            for (char c : letters) {
                const std::string name{a, b, c};
                const std::string dropped = droppedForm(name);
                if (auto it = seen.find(dropped); it != seen.end() && it->second != name)
                    collisionFound = true;
                // emplace keeps the first name found for a dropped form, so a later name with the
                // same form is seen as a collision.
                seen.emplace(dropped, name);
                // insert reports false for a value already in the set, so two names sharing a
                // record fail here.
                EXPECT_TRUE(ours.insert(CharSpineManager::GetObfuscatedRmsName(name)).second) << name;
            }
    EXPECT_TRUE(collisionFound) << "the plain removal collides for some names";
    // safeFileName must return the record name unchanged, even when the skeleton name holds
    // slashes and dots.
    EXPECT_EQ(platform::files::safeFileName(CharSpineManager::GetObfuscatedRmsName("x/../y")),
              CharSpineManager::GetObfuscatedRmsName("x/../y"))
        << "a record name is a plain file name";
}

TEST_F(CharSpineTest, SkillAnimationTable) {
    std::map<int, std::string> expected;
    // Start from the default for the whole range, then overwrite the exceptions. The ids -1 and 40
    // are included to show that numbers without an entry of their own fall back to "Combo1".
    for (int id = -1; id <= 40; ++id) expected[id] = "Combo1";
    for (int id : {1, 3, 5, 24}) expected[id] = "Skill2_2";
    for (int id : {8, 13}) expected[id] = "ZSkill2";
    expected[10] = "ZSkill6";
    for (int id : {11, 35}) expected[id] = "ZSkill11";
    expected[14] = "ZSkill3";
    expected[17] = "ZSkill12";
    expected[25] = "Skill2_5";
    expected[32] = "ZSkill8";
    expected[33] = "Skill5_3";
    expected[34] = "ZSkill10";
    for (const auto& [id, name] : expected) EXPECT_EQ(CharSpine::GetSkillAnimName(id), name) << id;
}

TEST_F(CharSpineTest, AnimationChoiceForEveryStatusAndSkill) {
    Char c;
    struct Case {
        int status;
        bool injured;
        int mount;
        const char* name;
        bool loop;
    } cases[] = {
        {0, false, -1, "Idle", true},  {1, false, -1, "Idle", true},  {1, true, -1, "Hit", false},
        {2, false, -1, "Run", true},   {3, false, -1, "Jump", true},  {4, false, -1, "Fall", true},
        {5, false, -1, "Die", false},  {6, false, -1, "Hit", false},  {7, false, -1, "Combo1", false},
        {8, false, -1, "Idle", true},  {9, false, -1, "Jump", true},  {10, false, -1, "Fly", true},
        {10, false, 3, "Idle", true},  {11, false, -1, "Idle", true}, {12, false, -1, "ZSkill2", true},
        {13, false, -1, "Fall", true}, {14, false, -1, "Die", false}, {15, false, -1, "Idle", true},
        {16, false, -1, "Idle", true},
    };
    for (const Case& k : cases) {
        // One character serves all the cases, so both fields are set every time; otherwise the
        // injury or the mount of an earlier row would leak into the next.
        c.isInjure = k.injured;
        c.mountId = static_cast<int16_t>(k.mount);
        const AnimationChoice a = CharSpine::chooseAnimation(c, k.status, false, 0);
        EXPECT_EQ(a.name, k.name) << "status " << k.status;
        EXPECT_EQ(a.loop, k.loop) << "status " << k.status;
        EXPECT_FLOAT_EQ(a.speed, 1.0f);
    }
    struct Skill {
        int id;
        const char* name;
        float speed;
        bool loop;
    } skills[] = {
        {0, "Combo1", 1.0f, false},    {36, "Combo1", 1.0f, false},   {1, "Skill2_2", 1.0f, false},
        {24, "Skill2_2", 0.1f, false}, {32, "ZSkill8", 0.6f, false},  {25, "Skill2_5", 0.3f, false},
        {10, "ZSkill6", 0.8f, true},   {11, "ZSkill11", 0.4f, false}, {34, "ZSkill10", 0.4f, false},
        {33, "Skill5_3", 0.3f, false}, {14, "ZSkill3", 1.0f, false},  {8, "ZSkill2", 1.0f, false},
    };
    for (const Skill& s : skills) {
        // The status passed is A_RUN throughout, so getting a skill's animation shows that the
        // attack flag outranks the status. The character is uninjured and has no mount, as the
        // last row above left it.
        const AnimationChoice a = CharSpine::chooseAnimation(c, Char::A_RUN, true, s.id);
        EXPECT_EQ(a.name, s.name) << "skill " << s.id;
        EXPECT_FLOAT_EQ(a.speed, s.speed) << "skill " << s.id;
        EXPECT_EQ(a.loop, s.loop) << "skill " << s.id;
    }
}

TEST_F(CharSpineTest, MissingAnimationIdles) {
    Char c;
    CharSpine spine(false, "Skeleton Animation OtherChar");
    ASSERT_FALSE(spine.IsNotHaveDataSpine());
    spine.UpdateAnimation(c, Char::A_RUN, false);
    EXPECT_EQ(spine.currentAnimName, "Run");
    // The state must really play "Idle", not just report its name, and lastStatusMe still records
    // the status that was asked for.
    spine.UpdateAnimation(c, Char::A_FLY, false);  // the test skeleton has no "Fly"
    EXPECT_EQ(spine.currentAnimName, "Idle");
    EXPECT_EQ(spine.skeletonAnimation->state.current()->animation->name, "Idle");
    EXPECT_EQ(spine.lastStatusMe, Char::A_FLY);
}

TEST_F(CharSpineTest, OtherCharactersAreListedUntilDestroyed) {
    {
        CharSpine other(false, "Skeleton Animation OtherChar");
        CharSpine mine(true, "Skeleton Animation MainChar");
        // Two objects exist but one is listed: the main character's is left out.
        EXPECT_EQ(CharSpineManager::gameObjects.size(), 1u);
        CharSpineManager::DestroyAll();
        EXPECT_TRUE(CharSpineManager::gameObjects.empty());
        EXPECT_TRUE(other.IsNotHaveDataSpine()) << "its runtime object is freed";
        other.EnsureSkeleton("Vashu_trang");
        EXPECT_FALSE(other.IsNotHaveDataSpine()) << "and made again when needed";
    }
    // Both objects have been destroyed at the closing brace, so the list must not hold a pointer
    // to either.
    EXPECT_TRUE(CharSpineManager::gameObjects.empty());
}

TEST_F(CharSpineTest, UnknownNameDrawsTheClassicPartsUntilItsBundleArrives) {
    Char c;
    c.InitCharSpine("Rong_Lua");
    ASSERT_TRUE(c.charSpine);
    CharSpine& spine = *c.charSpine;
    EXPECT_EQ(spine.loadedSpineName, "Rong_Lua");
    EXPECT_TRUE(spine.isFallback());
    EXPECT_TRUE(spine.IsNotHaveDataSpine()) << "no skeleton: the classic parts are painted";
    mGraphics g;
    EXPECT_FALSE(c.paintSpineBody(g, 10, 10, 1));
    // Data appearing without an arrival is not looked for at every draw.
    CharSpineManager::cachedSkeletons["rong_lua"] = defaultData;
    // The data is in the cache by now, but no bundle has been received since the failed lookup, so
    // the spine stays on its fallback. This spares a lookup on every frame.
    spine.EnsureSkeleton("Rong_Lua");
    EXPECT_TRUE(spine.isFallback()) << "nothing arrived: no second lookup";
    CharSpineManager::cachedSkeletons.erase("rong_lua");

    // The bundle arrives under another spelling of the name.
    CharSpineManager::ReceiveBundleFromServer("rong_lua_SkeletonData", encryptedBundle("Rong_Lua"));
    // The arrival makes the spine look again. It asks for "Rong_Lua" while the bundle came as
    // "rong_lua_SkeletonData"; both normalise to the same key.
    spine.EnsureSkeleton("Rong_Lua");
    EXPECT_FALSE(spine.isFallback());
    ASSERT_TRUE(spine.skeletonAnimation->skeleton);
    EXPECT_EQ(spine.skeletonAnimation->skeleton->data().name, "Rong_Lua");

    // A restart: nothing cached, the record is found again under any spelling.
    CharSpineManager::cachedSkeletons.clear();
    SkeletonDataPtr again = CharSpineManager::GetSkeletonData("RONG_LUA");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name, "Rong_Lua");
    // The two shared pointers are compared, not the contents, so a second copy loaded for the
    // other spelling would fail.
    EXPECT_EQ(CharSpineManager::GetSkeletonData("Rong_Lua_SkeletonData"), again) << "one cache entry";
}

TEST_F(CharSpineTest, ANewerBundleReplacesTheOneWornAndOthersKeepTheirAnimation) {
    CharSpineManager::ReceiveBundleFromServer("Alpha", encryptedBundle("Alpha"));
    Char c, other;
    c.InitCharSpine("Alpha");
    other.InitCharSpine("Vashu_trang");
    other.charSpine->UpdateAnimation(other, Char::A_RUN, false);
    // Holding the old data keeps it alive, so the new skeleton cannot land at the same address and
    // the pointer comparison below is meaningful.
    SkeletonDataPtr first = c.charSpine->skeletonAnimation->skeleton->dataPtr();
    CharSpineManager::ReceiveBundleFromServer("ALPHA", encryptedBundle("Alpha"));
    c.charSpine->EnsureSkeleton("Alpha");
    other.charSpine->EnsureSkeleton("Vashu_trang");
    EXPECT_NE(c.charSpine->skeletonAnimation->skeleton->dataPtr(), first) << "the new bundle is worn";
    // The other character was set to "Run" before the arrival; making its skeleton anew would have
    // lost that.
    EXPECT_EQ(other.charSpine->currentAnimName, "Run") << "an unrelated arrival changes nothing";
}

TEST_F(CharSpineTest, SwitchingToANameWithoutDataDoesNotKeepTheOldSkeleton) {
    CharSpineManager::ReceiveBundleFromServer("Alpha", encryptedBundle("Alpha"));
    CharSpine spine(false, "Skeleton Animation OtherChar");
    spine.ChangeSkeleton("Alpha");
    ASSERT_EQ(spine.skeletonAnimation->skeleton->data().name, "Alpha");
    // No data exists for "Beta". The name changes all the same and the skeleton is dropped, so the
    // caller paints the classic parts.
    spine.ChangeSkeleton("Beta");
    EXPECT_EQ(spine.loadedSpineName, "Beta");
    EXPECT_FALSE(spine.skeletonAnimation->skeleton) << "the classic parts, not Alpha under Beta's name";
}

TEST_F(CharSpineTest, BadBundlesAreRefusedAndLogged) {
    std::vector<int8_t> junk(100, 7);
    CharSpineManager::ReceiveBundleFromServer("Junk", junk);
    EXPECT_FALSE(CharSpineManager::GetSkeletonData("Junk"));
    EXPECT_FALSE(CharSpineManager::cachedSkeletons.count("junk"));
    // The bundle itself is well formed, so the 100-letter name is the reason for the refusal.
    CharSpineManager::ReceiveBundleFromServer(std::string(100, 'n'), encryptedBundle("Long"));
    EXPECT_FALSE(Rms::RMSExists(CharSpineManager::GetObfuscatedRmsName(std::string(100, 'n'))))
        << "over-long names are refused";
    // A name that looks like a path must give no skeleton rather than lead out of the resource
    // folder.
    EXPECT_FALSE(CharSpineManager::GetSkeletonData("../../etc/passwd"));
}

TEST_F(CharSpineTest, IsNotHaveDataSpineAnswersItsName) {
    // The test reaches the state with no data by removing the default that SetUp cached, then puts
    // it back to see the answer change.
    CharSpineManager::cachedSkeletons.clear();  // no default skeleton at all
    CharSpine empty(true, "Skeleton Animation MainChar");
    EXPECT_TRUE(empty.IsNotHaveDataSpine());
    CharSpineManager::cachedSkeletons["vashu_trang"] = defaultData;
    empty.EnsureSkeleton("Vashu_trang");
    EXPECT_FALSE(empty.IsNotHaveDataSpine());
}

// The messages: -74 step 5 keeps a bundle (size-checked before anything is allocated), -90
// puts a skeleton on a character or takes it off.
TEST_F(CharSpineTest, BundleDownloadAndSkeletonMessages) {
    auto payload = [](std::initializer_list<std::vector<int8_t>> parts) {
        std::vector<int8_t> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    auto text = [](const std::string& t) {
        // Text is sent as a two-byte length, high byte first, followed by the bytes: "Rong_xanh"
        // begins with 0 and 9. The length counts bytes, not letters.
        std::vector<int8_t> out{static_cast<int8_t>(t.size() >> 8), static_cast<int8_t>(t.size())};
        out.insert(out.end(), t.begin(), t.end());
        return out;
    };
    // Four bytes, highest first: 77 becomes 0, 0, 0, 77.
    auto int32 = [](int32_t v) {
        return std::vector<int8_t>{static_cast<int8_t>(v >> 24), static_cast<int8_t>(v >> 16),
                                   static_cast<int8_t>(v >> 8), static_cast<int8_t>(v)};
    };
    const std::vector<int8_t> bundleBytes = encryptedBundle("Rong_xanh");
    Message download(
        -74, payload({{5}, text("Rong_xanh"), int32(static_cast<int32_t>(bundleBytes.size())), bundleBytes}));
    Controller::gI().onMessage(download);
    EXPECT_TRUE(Rms::RMSExists(CharSpineManager::GetObfuscatedRmsName("rong_xanh")));
    // A length beyond the bytes that follow: nothing is stored.
    Message lying(-74, payload({{5}, text("Gia"), int32(1 << 30), {1, 2, 3}}));
    // The message announces 1 << 30 bytes, one gibibyte, and carries three. It must be dropped
    // without a record being written.
    Controller::gI().onMessage(lying);
    EXPECT_FALSE(Rms::RMSExists(CharSpineManager::GetObfuscatedRmsName("gia")));

    Char& me = Char::myCharz();
    // The messages below name their character by this number; 5 belongs to nobody.
    me.charID = 77;
    Message wear(-90, payload({int32(77), text("Rong_xanh")}));
    Controller::gI().onMessage(wear);
    ASSERT_TRUE(me.charSpine);
    EXPECT_EQ(me.spineName, "Rong_xanh");
    EXPECT_EQ(me.charSpine->skeletonAnimation->skeleton->data().name, "Rong_xanh");
    // An empty name is the order to take the skeleton off, and it clears spineName as well.
    Message takeOff(-90, payload({int32(77), text("")}));
    Controller::gI().onMessage(takeOff);
    EXPECT_FALSE(me.charSpine);
    EXPECT_TRUE(me.spineName.empty());
    Message nobody(-90, payload({int32(5), text("Rong_xanh")}));
    Controller::gI().onMessage(nobody);  // no such character: nothing happens
    EXPECT_FALSE(me.charSpine);
    // The main character is shared static state, so it is removed before other tests run.
    Char::clearMyChar();
}

// ---- drawing ----

class SkeletonDrawTest : public CharSpineTest {
  protected:
    void open(int zoom) {
        // This replaces the empty folder chosen by the base SetUp. The default skeleton is still
        // the one that SetUp put in the cache.
        platform::files::setResourceDir(KAVIRA_TEST_RES_DIR);
        platform::HostOptions o;
        o.headless = true;
        o.width = 240;
        o.height = 160;
        o.sizeGiven = true;
        host = std::make_unique<platform::Host>(o);
        ASSERT_TRUE(host->open());
        Main::engine = host.get();
        // The zoom is static and outlives the test, which is why TearDown puts it back to 1.
        mGraphics::zoomLevel = zoom;
        g = std::make_unique<mGraphics>();
        g->reset();
        host->renderer().clear(platform::Color{0, 0, 0, 255});
    }
    void TearDown() override {
        g.reset();
        mGraphics::zoomLevel = 1;
        Main::engine = nullptr;
        host.reset();
        CharSpineTest::TearDown();
    }
    uint32_t at(int x, int y) {
        int w = 0, h = 0;
        // The whole surface is read back on each call, so a pixel reflects whatever has been drawn
        // up to that moment.
        const auto px = host->renderer().readPixels(w, h);
        return px[static_cast<size_t>(y) * w + x] & 0xFFFFFF;
    }
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<mGraphics> g;
};

// The square (40 units, centred 40 up) and the triangle (legs of 40 units from (40, 0) right
// and down) at screen point (60, 60): a unit is zoom / 4 physical pixels.
TEST_F(SkeletonDrawTest, RegionAndMeshAtTwoZoomsAndBothFacings) {
    for (int zoom : {1, 2}) {
        for (bool flip : {false, true}) {
            SCOPED_TRACE("zoom " + std::to_string(zoom) + (flip ? " facing left" : " facing right"));
            open(zoom);
            Char c;
            CharSpine spine(true, "Skeleton Animation MainChar");
            ASSERT_TRUE(spine.PaintTavinUI(*g, c, 60, 60, zoom * 0.25f, flip, Char::A_STAND, false));
            const float u = zoom * 0.25f;  // pixels per unit
            const int ox = 60 * zoom, oy = 60 * zoom;
            // Half the square's side in pixels: 20 units give 5 at zoom 1 and 10 at zoom 2.
            const int half = static_cast<int>(20 * u);
            // The square's inside red, just outside black.
            EXPECT_EQ(at(ox, oy - static_cast<int>(40 * u)), 0xFF0000u);
            // At zoom 1 the square is centred on (60, 50) and spans 55 to 65 across, so this reads
            // (57, 47), 2 pixels inside its upper left corner. The two checks after it read 2
            // pixels beyond the right and upper edges.
            EXPECT_EQ(at(ox - half + 2, oy - static_cast<int>(40 * u) - half + 2), 0xFF0000u);
            EXPECT_EQ(at(ox + half + 2, oy - static_cast<int>(40 * u)), 0u);
            EXPECT_EQ(at(ox, oy - static_cast<int>(60 * u) - 2), 0u);
            // The triangle: near its right angle green; beyond its long side black.
            const int s = flip ? -1 : 1;
            // The right angle of the triangle: at zoom 1 it lies at x = 70, or at x = 50 when
            // facing left, and the legs are 10 pixels long.
            const int tx = ox + s * static_cast<int>(40 * u), legs = static_cast<int>(40 * u);
            EXPECT_EQ(at(tx + s * 2, oy + 2), 0x00FF00u);
            // At zoom 1 this point is 7 across and 7 down from the right angle. The sum of 14
            // exceeds the leg of 10, so it lies beyond the long side, though still within the
            // bounding box.
            EXPECT_EQ(at(tx + s * (legs - 3), oy + legs - 3), 0u);
            EXPECT_EQ(at(ox - s * static_cast<int>(50 * u), oy + 2), 0u) << "nothing on the other side";
            // The fixture is taken down and set up by hand because open() needs a fresh host and
            // zoom for each combination. The last SetUp is matched by the TearDown that the test
            // framework runs.
            TearDown();
            SetUp();
        }
    }
}

TEST_F(SkeletonDrawTest, RunMovesTheBodyWithGameTime) {
    open(2);
    Char c;
    CharSpine spine(true, "Skeleton Animation MainChar");
    // In a game-screen translation: map point (100, 70), camera at (40, 10).
    g->translate(-40, -10);
    ASSERT_TRUE(spine.PaintTavin(*g, c, 100, 70, 0.5f, false, Char::A_RUN, false));
    EXPECT_EQ(spine.currentAnimName, "Run");
    // Map point (100, 70) less the camera's (40, 10) is (60, 60), and zoom 2 doubles it to 120. At
    // 0.5 pixels per unit the square's centre is 20 pixels above that.
    const int ox = 2 * 60, oy = 2 * 60;
    EXPECT_EQ(at(ox, oy - 20), 0xFF0000u);
    // 25 fixed steps of 20 ms: half a second of the one-second run, the body 10 units on.
    steps += 25;
    host->renderer().clear(platform::Color{0, 0, 0, 255});
    ASSERT_TRUE(spine.PaintTavin(*g, c, 100, 70, 0.5f, false, Char::A_RUN, false));
    // 10 units at 0.5 pixels each are 5. The square's left edge goes from 110 to 115, and the next
    // check reads 116, just inside it.
    const int moved = static_cast<int>(10 * 0.5f);
    EXPECT_EQ(at(ox - 10 + moved + 1, oy - 20), 0xFF0000u);
    EXPECT_EQ(at(ox - 10 - 1 + 0, oy - 20), 0u) << "the square's old left edge is now empty";
    EXPECT_FALSE(spine.PaintTavin(*g, c, 100, 70, 0.5f, false, Char::A_HIDE, false))
        << "hidden: classic parts";
}

TEST_F(SkeletonDrawTest, CharacterBodyIsDrawnFromItsSkeleton) {
    open(1);
    Char c;
    c.cx = 50;
    c.cy = 60;
    c.InitCharSpine("Vashu_trang");
    c.paintCharBody(*g, c.cx, c.cy, 1, 0, true);
    // The origin lies 10 below the feet, at (50, 70); the square's centre 40 units (10 px) above it.
    EXPECT_EQ(at(50, 70 - 10), 0xFF0000u);
    // Destroying the skeleton must clear the last equipped name too.
    c.DestroyCharSpine();
    EXPECT_FALSE(c.charSpine);
    EXPECT_TRUE(c.spineNameLastEquipped.empty());
}

TEST_F(SkeletonDrawTest, BagPreviewFacesTheScreenCentre) {
    open(1);
    const int savedWidth = GameCanvas::w;
    GameCanvas::w = 240;
    // One place on each side of the middle at 120, so the preview has to face right at 40 and left
    // at 200.
    for (int x : {40, 200}) {
        host->renderer().clear(platform::Color{0, 0, 0, 255});
        Char c;
        // At x = 40 the preview faces the opposite way to this, so the check that cdir is still -1
        // shows it was put back after drawing.
        c.cdir = -1;
        c.InitCharSpine("Vashu_trang");
        ASSERT_TRUE(c.paintSpinePreview(*g, x, 80));
        EXPECT_EQ(c.cdir, -1) << "the direction is restored";
        // The triangle stands on the side the character faces: toward the centre.
        const int toCentre = x < 120 ? 1 : -1;
        // The triangle sits to one side of the body, so green toward the centre and black at the
        // same distance the other way reveal the facing.
        EXPECT_EQ(at(x + toCentre * 12, 81), 0x00FF00u) << x;
        EXPECT_EQ(at(x - toCentre * 12, 81), 0u) << x;
    }
    Char none;
    EXPECT_FALSE(none.paintSpinePreview(*g, 40, 80)) << "no skeleton: the classic preview";
    GameCanvas::w = savedWidth;
}

TEST_F(CharSpineTest, StepwisePreloadCachesThePackagedSkeletons) {
    platform::files::setResourceDir(KAVIRA_TEST_RES_DIR);
    CharSpineManager::cachedSkeletons.clear();
    // The count bounds the loop: a preload that did not report its end would fail the check below
    // instead of hanging the test.
    int calls = 0;
    while (!CharSpineManager::LoadSkeletonsFromResourcesStep(5) && calls < 100) ++calls;
    EXPECT_LT(calls, 100);
    ASSERT_TRUE(CharSpineManager::cachedSkeletons.count("vashu_trang"));
    EXPECT_EQ(CharSpineManager::cachedSkeletons["vashu_trang"]->name, "Vashu_trang");
    // Emptied again so that the entry found afterwards must come from the one-call preload and not
    // from the stepwise one.
    CharSpineManager::cachedSkeletons.clear();
    CharSpineManager::LoadAllSkeletonsFromResources();
    EXPECT_TRUE(CharSpineManager::cachedSkeletons.count("vashu_trang"));
    EXPECT_TRUE(CharSpineManager::GetSkeletonData("VASHU_TRANG_SkeletonData")) << "any spelling";
}

}  // namespace
