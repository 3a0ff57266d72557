// Skeletal looks on the server: the looks table and the bundles it loads, the bundles in the
// resource download, and -90 for the own character at entry and for everyone in the zone when
// a skeleton changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ServerFixture.h"
#include "TestClient.h"
#include "platform/SkeletonBundle.h"
#include "server/AccountStore.h"
#include "server/ByteReader.h"
#include "server/ByteWriter.h"
#include "server/ResourceCatalog.h"
#include "server/Skeletons.h"

namespace {
using kvserver::ByteReader;
using kvserver::Message;
using servertest::TestClient;

// Checks which skeleton a head gets and how the skeleton data reaches clients, first on the
// Skeletons and ResourceCatalog classes alone and then through a running server. For the live
// tests SetUp starts a server that has kKey as its bundle key, enter() takes a client from
// connecting to its home map, and toVillage() brings it to the map where characters see one
// another. Each client reads one stream in order and readUntil drops what it passes over, so the
// order of the reads is part of each test.
constexpr const char* kKey = "Kavira-test-bundle-k22";

// A bundle message taken apart. The bytes are as they were sent, still encrypted.
struct Bundle5 {
    std::string name;
    std::vector<uint8_t> bytes;
};

Bundle5 readBundle(const Message& m) {
    ByteReader r(m.payload);
    EXPECT_EQ(r.readByte(), 5);
    Bundle5 b;
    b.name = r.readUTF();
    const int32_t n = r.readInt();
    // The announced length must cover exactly what is left of the payload, because the bundle is
    // then copied as the last n bytes.
    EXPECT_EQ(r.available(), static_cast<size_t>(n));
    b.bytes.assign(m.payload.end() - n, m.payload.end());
    return b;
}

TEST(Skeletons, LooksAndBundlesOfTheLocalWorld) {
    const std::string world = kvserver::GameServer::defaultWorldDir();
    kvserver::Skeletons s;
    std::string error;
    ASSERT_TRUE(kvserver::Skeletons::load(world, kvserver::GameServer::defaultResourceDir(world), s, error))
        << error;
    kvserver::CharacterRecord c;
    c.head = 30;
    EXPECT_EQ(s.skeletonFor(c), "Chien_binh_do");
    c.head = 64;
    // A head that is not in the looks table gives an empty name, not an error.
    EXPECT_EQ(s.skeletonFor(c), "");
    ASSERT_EQ(s.bundleCount(), 3u);
    std::vector<std::string> names;
    for (const Message& m : s.bundleMessages(kKey)) {
        EXPECT_EQ(m.command, -74);
        Bundle5 b = readBundle(m);
        names.push_back(b.name);
        // The same bytes must be unreadable before the key is applied and readable after it. XOR
        // with the same key undoes itself, so xorBundle serves for decrypting here.
        EXPECT_FALSE(platform::bundle::read(b.bytes)) << "sent encrypted";
        platform::bundle::xorBundle(b.bytes, kKey);
        EXPECT_TRUE(platform::bundle::read(b.bytes)) << b.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Chien_binh_do", "Rong_xanh", "Vashu_trang"}));
}

// Bundles go out apart from the bulk files, so they count in the resource version: a client
// that has the old bundles downloads again.
TEST(Skeletons, BundlesChangeTheResourceVersion) {
    // Nothing here creates this directory, and each call loads a new catalog from it, so the
    // versions differ through the bundles alone.
    const std::string empty = (std::filesystem::temp_directory_path() / "kv_no_resources").string();
    const auto version = [&](const std::vector<std::pair<std::string, std::vector<uint8_t>>>& bundles) {
        kvserver::ResourceCatalog c = kvserver::ResourceCatalog::load(empty);
        for (const auto& [name, bytes] : bundles) c.includeInVersion(name, bytes);
        return c.version();
    };
    const int32_t none = version({});
    const int32_t one = version({{"Rong_xanh", {1, 2, 3}}});
    EXPECT_NE(none, one);
    EXPECT_EQ(one, version({{"Rong_xanh", {1, 2, 3}}}));       // the same files, the same version
    EXPECT_NE(one, version({{"Rong_xanh", {1, 2, 4}}}));       // a bundle changed
    EXPECT_NE(one, version({{"Rong_xanh", {1, 2, 3}}, {"B", {}}}));  // one added
    // Name and bytes put end to end are "AB" in both cases, so a version worked out over that
    // plain run could not tell them apart.
    EXPECT_NE(version({{"AB", {}}}), version({{"A", {'B'}}}));  // name and bytes kept apart
    for (int32_t v : {none, one}) EXPECT_GE(v, 1);
}

// The two kinds of bad input are treated differently: a look without its skeleton name fails the
// whole load, while a junk bundle file is passed over and the rest still loads.
TEST(Skeletons, MalformedLooksAndBadBundles) {
    const std::string dir = testsupport::tempDir("skeleton_looks");
    // The temporary stream is destroyed at the end of the statement, which writes out and closes
    // the file before load() reads it.
    std::ofstream(dir + "/skeletons.json") << R"({"looks": [{"head": 3}]})";
    kvserver::Skeletons s;
    std::string error;
    EXPECT_FALSE(kvserver::Skeletons::load(dir, dir, s, error));
    EXPECT_NE(error.find("skeleton"), std::string::npos);
    std::ofstream(dir + "/skeletons.json") << R"({"looks": [{"head": 3, "skeleton": "X"}]})";
    std::filesystem::create_directories(dir + "/spine");
    std::ofstream(dir + "/spine/junk.kvsb") << "not a bundle";
    ASSERT_TRUE(kvserver::Skeletons::load(dir, dir, s, error)) << error;
    EXPECT_EQ(s.bundleCount(), 0u) << "a file that is not a bundle is skipped";
    // The look stays in the table although no bundle called X was loaded; load() does not demand
    // that the two match.
    EXPECT_EQ(s.byHead.at(3), "X");
}

class SkeletonsLiveTest : public servertest::ServerFixture {
  protected:
    // Replaces the base SetUp instead of calling it, since the options have to be in place before
    // the server is started.
    void SetUp() override {
        kvserver::ServerOptions options;
        options.manualWorldClock = true;
        options.bundleKey = kKey;
        startServer(options);
    }
    // A new character of gender 0 with that hair, up to its bag (what came on the way in
    // `arrival`); returns its id.
    int32_t enter(TestClient& c, const std::string& user, const std::string& name, int hair,
                  std::vector<Message>* arrival = nullptr) {
        // Each request waits for its answer before the next goes out: connectAndLogin ends at the
        // login's answer, and command 2 must arrive before the character is created.
        if (!servertest::connectAndLogin(c, port, user, "pass123") || !c.notInMap(13) || !c.readUntil(2))
            return -1;
        if (!c.createChar(name, 0, hair)) return -1;
        auto list = c.readUntil(0);
        if (!list) return -1;
        // The list starts with a count and then the first character's id. That first entry is
        // taken for the new character, so the account must not have an older one.
        ByteReader r(list->payload);
        if (r.readByte() < 1) return -1;
        const int32_t id = r.readInt();
        if (!c.selectChar(id)) return -1;
        // Uses read() and not readUntil(), which would drop the messages that `arrival` is meant
        // to collect. The closing -36 is collected too.
        for (;;) {
            auto m = c.read();
            if (!m) return -1;
            if (arrival) arrival->push_back(*m);
            if (m->command == -36) return id;
        }
    }
    // Walks from the home map (private to each player) through its exit into the village.
    static bool toVillage(TestClient& c) {
        // The position, x 950 and y 240, goes out before the request to change maps. Everything up
        // to -24 is dropped, so a test can only look for messages that come after it.
        kvserver::ByteWriter w;
        w.writeByte(0);
        w.writeShort(950);
        w.writeShort(240);
        return c.send(-7, w.bytes()) && c.send(-23) && c.readUntil(-24).has_value();
    }
    // Searches the whole payload, not just its end, for the name as it is sent: two length bytes,
    // high one first, then the characters. "Rong_xanh" is 0, 9 and its nine letters, so a longer
    // string that starts with the name does not match.
    static bool endsWithName(const Message& m, const std::string& name) {
        std::vector<uint8_t> tail{static_cast<uint8_t>(name.size() >> 8), static_cast<uint8_t>(name.size())};
        tail.insert(tail.end(), name.begin(), name.end());
        return std::search(m.payload.begin(), m.payload.end(), tail.begin(), tail.end()) != m.payload.end();
    }
    static std::pair<int32_t, std::string> read90(const Message& m) {
        ByteReader r(m.payload);
        const int32_t id = r.readInt();
        return {id, r.readUTF()};
    }
};

TEST_F(SkeletonsLiveTest, OwnSkeletonAtEntryOthersInTheirBlockAndChangesToTheZone) {
    TestClient a, b;
    std::vector<Message> arrival;
    const int32_t warrior = enter(a, "warrior", "Chienbinh", 30, &arrival);
    ASSERT_GT(warrior, 0);
    auto own = std::find_if(arrival.begin(), arrival.end(), [](const Message& m) { return m.command == -90; });
    ASSERT_NE(own, arrival.end()) << "the own character is told its skeleton";
    EXPECT_EQ(read90(*own), std::make_pair(warrior, std::string("Chien_binh_do")));

    // The warrior has to be in the village before b comes, so that b is sent the block of someone
    // already there and the warrior is sent b's arrival.
    ASSERT_TRUE(toVillage(a));
    std::vector<Message> plainArrival;
    const int32_t plain = enter(b, "plain", "Thuong", 64, &plainArrival);
    ASSERT_GT(plain, 0);
    // The home map is private to the player, so a -90 here could not be meant for somebody else's
    // character.
    EXPECT_TRUE(std::none_of(plainArrival.begin(), plainArrival.end(),
                             [](const Message& m) { return m.command == -90; }))
        << "no skeleton, no -90";
    ASSERT_TRUE(toVillage(b));
    // b sees the warrior's block with its skeleton; the warrior sees b's without one.
    auto warriorSeen = b.readUntil(-5);
    ASSERT_TRUE(warriorSeen);
    EXPECT_TRUE(endsWithName(*warriorSeen, "Chien_binh_do"));
    auto plainSeen = a.readUntil(-5);
    ASSERT_TRUE(plainSeen);
    EXPECT_FALSE(endsWithName(*plainSeen, "Chien_binh_do"));

    server->liveWorld()->setSkeleton(warrior, "Rong_xanh");
    for (TestClient* c : {&a, &b}) {
        // The warrior's own -90 from its entry was already consumed by enter(), so the next one in
        // its stream is the change.
        auto m = c->readUntil(-90);
        ASSERT_TRUE(m);
        EXPECT_EQ(read90(*m), std::make_pair(warrior, std::string("Rong_xanh")));
    }
}

// The looks characters.json gives beside the skeletons: the back accessory worn with a head and
// the tick beside every name (from power 0), in the arrival block; the accessory's pictures on
// request.
TEST_F(SkeletonsLiveTest, ArrivalsCarryTheBackAccessoryOfTheirHeadAndTheTick) {
    // The starting values differ from those the test expects, so a field that was never filled in
    // cannot pass.
    struct Seen {
        int bag = -1;
        int16_t titleEffect = 0;
        int ticked = -1;
    };
    // The strings and the counted list vary in length, so the later fields have no fixed offset
    // and every field before them must be read in order. One read too many or too few shifts all
    // that follow.
    auto read5 = [](const Message& m) {
        ByteReader r(m.payload);
        r.readInt();
        r.readInt();
        for (int k = 0; k < 5; ++k) r.readByte();
        r.readShort();
        r.readUTF();
        r.readLong();
        r.readLong();
        r.readShort();
        r.readShort();
        Seen s;
        // Read unsigned because 255 stands for no accessory; a signed read would give -1.
        s.bag = r.readUnsignedByte();
        r.readByte();
        for (int k = 0; k < 4; ++k) r.readShort();
        for (int k = 0, n = r.readByte(); k < n; ++k) {
            r.readByte();
            r.readInt();
            r.readInt();
            r.readShort();
        }
        r.readUTF();
        r.readByte();
        r.readByte();
        r.readShort();
        r.readByte();
        r.readByte();
        r.readShort();
        r.readByte();
        r.readShort();
        s.titleEffect = r.readShort();
        s.ticked = r.readByte();
        return s;
    };
    TestClient a, b;
    ASSERT_GT(enter(a, "packer", "Baloxanh", 64), 0);
    ASSERT_TRUE(toVillage(a));
    ASSERT_GT(enter(b, "barehead", "Tronthan", 31), 0);
    ASSERT_TRUE(toVillage(b));
    auto packerSeen = b.readUntil(-5), bareSeen = a.readUntil(-5);
    ASSERT_TRUE(packerSeen && bareSeen);
    const Seen packer = read5(*packerSeen), bare = read5(*bareSeen);
    EXPECT_EQ(packer.bag, 1) << "head 64 wears the travel pack";
    EXPECT_EQ(bare.bag, 255) << "none with head 31";
    EXPECT_EQ(packer.titleEffect, -1);
    EXPECT_EQ(packer.ticked, 1);
    EXPECT_EQ(bare.ticked, 1);

    ASSERT_TRUE(b.send(-63, {1}));
    auto pictures = b.readUntil(-63);
    ASSERT_TRUE(pictures);
    // The answer is the accessory's id, the number of pictures and two bytes for each picture,
    // high one first: 0x05 and 0xDD are 5 * 256 + 221 = 1501.
    EXPECT_EQ(pictures->payload, (std::vector<uint8_t>{1, 1, 0x05, 0xDD})) << "small image 1501";
    ASSERT_TRUE(b.send(-63, {200}));
    pictures = b.readUntil(-63);
    ASSERT_TRUE(pictures);
    // An id without pictures is still answered, with a count of 0, so the client is not left
    // waiting.
    EXPECT_EQ(pictures->payload, (std::vector<uint8_t>{200, 0})) << "a part without pictures";
}

TEST_F(SkeletonsLiveTest, ResourceDownloadCarriesTheBundles) {
    TestClient c;
    ASSERT_TRUE(c.connect(port) && c.handshake() && c.clientType(false, 2));
    // The download is asked for without a login; the handshake and the client type are enough.
    ASSERT_TRUE(c.send(-74, {2}));
    std::vector<std::string> bundles;
    for (;;) {
        auto m = c.read();
        ASSERT_TRUE(m);
        ASSERT_EQ(m->command, -74);
        // Part 3 ends the download, so a bundle sent after it would be missing from the list and
        // fail the test.
        if (m->payload.at(0) == 3) break;
        if (m->payload.at(0) == 5) bundles.push_back(readBundle(*m).name);
    }
    EXPECT_EQ(bundles, (std::vector<std::string>{"Chien_binh_do", "Rong_xanh", "Vashu_trang"}));
}

}  // namespace
