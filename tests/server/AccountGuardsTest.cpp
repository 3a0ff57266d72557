// What protects the accounts: owner-only files, names that cannot hide or reorder text, and
// a limit on new accounts per address.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "ServerFixture.h"
#include "TestClient.h"
#include "server/AccountStore.h"
#include "server/ByteReader.h"
#include "server/ByteWriter.h"
#include "server/RateLimiter.h"

using kvserver::ByteReader;
using kvserver::ByteWriter;
using servertest::TestClient;

namespace {

class AccountGuardsTest : public servertest::ServerFixture {};

unsigned modeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

// The text of a login failure (command 1) or a server dialog (-26); empty for anything else.
std::string refusal(const kvserver::Message& m) {
    ByteReader r(m.payload);
    if (m.command == 1) r.readBool();
    return m.command == 1 || m.command == -26 ? r.readUTF() : std::string();
}

constexpr const char* kTooMany = "Bạn đã tạo quá nhiều tài khoản, vui lòng thử lại sau ít phút";

}  // namespace

TEST_F(AccountGuardsTest, TheStoreAndItsDirectoryAreOwnerOnly) {
    server.reset();
    const std::string fresh = testsupport::tempDir("owner-only") + "/new/server";
    kvserver::ServerOptions options;
    options.dataDir = fresh;
    startServer(options);
    TestClient c;
    ASSERT_TRUE(servertest::connectAndLogin(c, port, "owner", "pass123"));  // writes the log
    EXPECT_EQ(modeOf(fresh), 0700u);
    for (const char* name : {"accounts.sqlite", "accounts.sqlite-wal", "accounts.sqlite-shm"}) {
        ASSERT_TRUE(std::filesystem::exists(fresh + "/" + name)) << name;
        EXPECT_EQ(modeOf(fresh + "/" + name), 0600u) << name;
    }

    // A store left readable by an older version is tightened when it opens.
    c.close();
    server.reset();
    const std::string old = testsupport::tempDir("old-store");
    std::ofstream(old + "/accounts.sqlite").flush();
    ::chmod((old + "/accounts.sqlite").c_str(), 0644);
    options.dataDir = old;
    startServer(options);
    EXPECT_EQ(modeOf(old + "/accounts.sqlite"), 0600u);
}

TEST(AccountNameTest, RefusesHiddenAndReorderingCharactersAndBadUtf8) {
    struct Case {
        const char* name;
        bool acceptable;
    };
    const Case cases[] = {
        {"alice", true},
        {"người chơi", true},  // Vietnamese letters and a plain space
        {"thủy_123", true},
        {"\xE2\x80\xAE"
         "evil",
         false},  // U+202E right-to-left override
        {"ab\xE2\x80\x8B"
         "c",
         false},  // U+200B zero-width space
        {"ab\xE2\x81\xA6"
         "c",
         false},                    // U+2066 left-to-right isolate
        {"ab\xE2\x80\x8F", false},  // U+200F right-to-left mark
        {"\xD8\x9C"
         "ab",
         false},                      // U+061C Arabic letter mark
        {"name\xEF\xBB\xBF", false},  // U+FEFF
        {"ab\xC2\xAD"
         "c",
         false},                // U+00AD soft hyphen
        {"ab\xC2\x85", false},  // U+0085, a C1 control
        {"\xC2\xA0"
         "name",
         false},                    // U+00A0 no-break space
        {"ab\xE3\x85\xA4", false},  // U+3164 Hangul filler
        {"ab\xE2\x80\xA8"
         "c",
         false},                        // U+2028 line separator
        {"ab\xF3\xA0\x80\x81", false},  // U+E0001 language tag
        {"ab\xEF\xBF\xBD", false},      // U+FFFD, what a repaired sequence leaves
        {"tab\there", false},
        {"del\x7F", false},
        {"ab\xFF", false},        // not UTF-8
        {"\xC3(", false},         // a broken sequence
        {"\xC0\xAF", false},      // an overlong '/'
        {"\xED\xA0\x80", false},  // a surrogate
    };
    for (const Case& k : cases) EXPECT_EQ(kvserver::isAcceptableUsername(k.name), k.acceptable) << k.name;
}

TEST_F(AccountGuardsTest, LoginRefusesHiddenCharactersAndInvalidUtf8) {
    for (const char* name : {"\xE2\x80\xAE"
                             "evil",
                             "ab\xE2\x80\x8B"
                             "c",
                             "ab\xFF", "ab\xC2\x85"}) {
        TestClient c;
        ASSERT_TRUE(c.connect(port) && c.handshake() && c.clientType(false) && c.login(name, "pass123"));
        auto m = c.read();
        ASSERT_TRUE(m) << name;
        EXPECT_EQ(m->command, 1) << name;
        EXPECT_EQ(refusal(*m), "Tài khoản hoặc mật khẩu không hợp lệ") << name;
    }
}

TEST(RateLimiterTest, CountsEachKeyInASlidingWindow) {
    using namespace std::chrono_literals;
    kvserver::RateLimiter limiter(2, 60s);
    const auto t0 = kvserver::RateLimiter::Clock::time_point{} + 1000s;
    EXPECT_TRUE(limiter.take("10.0.0.1", t0));
    EXPECT_TRUE(limiter.take("10.0.0.1", t0 + 10s));
    EXPECT_FALSE(limiter.take("10.0.0.1", t0 + 20s));
    EXPECT_TRUE(limiter.take("10.0.0.2", t0 + 20s));   // another address has its own count
    EXPECT_FALSE(limiter.take("10.0.0.1", t0 + 59s));  // a refusal is not counted, but both are recent
    EXPECT_TRUE(limiter.take("10.0.0.1", t0 + 61s));   // the first has left the window
    EXPECT_FALSE(limiter.take("10.0.0.1", t0 + 65s));
    kvserver::RateLimiter unlimited(0, 60s);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(unlimited.take("10.0.0.1", t0));
}

TEST_F(AccountGuardsTest, NewAccountsPerAddressAreLimited) {
    server.reset();
    kvserver::ServerOptions options;
    options.newAccountsPerMinute = 2;
    startServer(options);
    TestClient c;
    ASSERT_TRUE(servertest::connectAndLogin(c, port, "fresh1", "pass123"));
    ASSERT_TRUE(c.login("fresh2", "pass123"));
    ASSERT_TRUE(c.readUntil(-28, 4));
    // The third new name in the minute is refused, by every way of making an account.
    ASSERT_TRUE(c.login("fresh3", "pass123"));
    auto m = c.read();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->command, 1);
    EXPECT_EQ(refusal(*m), kTooMany);

    ByteWriter quick;
    quick.writeUTF("");
    quick.writeByte(1);
    ASSERT_TRUE(c.send(-101, quick.bytes()));
    m = c.read();
    ASSERT_TRUE(m);
    EXPECT_EQ(refusal(*m), kTooMany);

    ByteWriter reg;
    reg.writeByte(1);
    reg.writeUTF("register7");
    reg.writeUTF("password7");
    ASSERT_TRUE(c.send(-29, reg.bytes()));
    m = c.read();
    ASSERT_TRUE(m);
    EXPECT_EQ(refusal(*m), kTooMany);
    ByteWriter taken;  // a name that exists is told so, the limit aside
    taken.writeByte(1);
    taken.writeUTF("fresh1");
    taken.writeUTF("password7");
    ASSERT_TRUE(c.send(-29, taken.bytes()));
    m = c.read();
    ASSERT_TRUE(m);
    EXPECT_EQ(refusal(*m), "Tài khoản đã tồn tại");

    // Existing accounts log in as before, from a new connection too.
    TestClient again;
    EXPECT_TRUE(servertest::connectAndLogin(again, port, "fresh1", "pass123"));
}
