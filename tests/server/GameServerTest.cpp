// The server over real loopback sockets, driven by the test client.
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ServerFixture.h"
#include "TestClient.h"
#include "server/ByteReader.h"
#include "server/ByteWriter.h"

using kvserver::ByteReader;
using kvserver::ByteWriter;
using servertest::TestClient;

namespace {

// Runs a real server through the fixture and plays a client against it, from key exchange and
// login to character choice, map entry and resource downloads. Most tests climb the same ladder:
// connect, handshake, client type, login, then the data-phase command that opens the character
// screen. Replies come back on one ordered stream, so a test either takes the very next message or
// skips ahead to a wanted command, and that choice decides whether order is being checked. Tests
// that need other options destroy the fixture's server first and start a new one. Waits on server
// state poll against a deadline, because the server acts on its own time.
class GameServerTest : public servertest::ServerFixture {};

// Reads the leading string of a payload and ignores whatever follows it, so it suits replies that
// start with their text, such as the notices (-26) and the quick-play name (-101).
std::string textOf(const kvserver::Message& m) {
    ByteReader r(m.payload);
    return r.readUTF();
}

struct ListedChar {
    int32_t id;
    std::string name;
};

// Decodes a count byte and then that many entries. The check that no bytes remain catches a
// changed entry layout, which would otherwise show up as odd ids or names. It is a non-fatal
// check, so the list is still returned and the caller must test its size.
std::vector<ListedChar> readCharacterList(const kvserver::Message& m) {
    ByteReader r(m.payload);
    std::vector<ListedChar> out;
    int n = r.readByte();
    for (int i = 0; i < n; ++i) {
        ListedChar c;
        c.id = r.readInt();
        c.name = r.readUTF();
        // These fields are not compared but must still be consumed, or the next entry's id would
        // be read from the middle of this one. The comma operator fixes the order of the reads.
        r.readShort(), r.readShort(), r.readShort(), r.readLong();
        out.push_back(c);
    }
    EXPECT_EQ(r.available(), 0u);
    return out;
}

// Logs in and goes through the data phase to the character screen.
void toCharacterScreen(TestClient& c, int port, const std::string& user, const std::string& password) {
    // A fatal assertion in a helper leaves the helper alone, not the test that called it. After a
    // failure here the caller carries on and usually fails again at its next read.
    ASSERT_TRUE(servertest::connectAndLogin(c, port, user, password));
    ASSERT_TRUE(c.notInMap(13));  // clientOk
}

}  // namespace

TEST_F(GameServerTest, KeyExchangeOffersTheSameServerAsSecondary) {
    TestClient c;
    ASSERT_TRUE(c.connect(port));
    ASSERT_TRUE(c.handshake());
    // A key must have at least one byte, and 127 is the largest length a signed byte can hold.
    EXPECT_GE(c.rawKey.size(), 1u);
    EXPECT_LE(c.rawKey.size(), 127u);
    EXPECT_EQ(c.ip2, "127.0.0.1");
    EXPECT_EQ(c.port2, port);
    EXPECT_TRUE(c.isConnect2);
    // The first keyed exchange works: a login answered by the resource version and the
    // version announcement, in that order.
    ASSERT_TRUE(c.clientType(false));
    // The login goes out after the key exchange and the client type, the order used by the other
    // tests that send both.
    ASSERT_TRUE(c.login("alice", "secret1"));
    auto first = c.read();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->command, -74);
    // One sub-command byte plus a four-byte version, the layout ResourceDownloadSteps decodes
    // field by field.
    EXPECT_EQ(first->payload.size(), 5u);
    auto second = c.read();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->command, -28);
    // The size is a fatal check because the next line indexes the payload. The six bytes are the
    // sub-command 4 followed by five others, four of which are compared with the data bodies in a
    // later test.
    ASSERT_EQ(second->payload.size(), 6u);
    EXPECT_EQ(second->payload[0], 4);
}

TEST_F(GameServerTest, FirstLoginCreatesTheAccountAndAWrongPasswordFails) {
    {
        TestClient c;
        // The account is made with a capital and a trailing space, and later logins use "bob" and
        // "BOB". All three must reach one account, so the name is normalised before it is looked
        // up.
        ASSERT_TRUE(servertest::connectAndLogin(c, port, "Bob ", "hunter22"));
    }
    TestClient wrong;
    // The && chain stops at the first step that fails, so a login is not sent on a connection
    // without a key.
    ASSERT_TRUE(wrong.connect(port) && wrong.handshake() && wrong.login("bob", "hunter23"));
    auto m = wrong.read();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->command, 1);
    ByteReader r(m->payload);
    // A failed login answers with command 1: a false flag, then the text to show.
    EXPECT_FALSE(r.readBool());
    EXPECT_EQ(r.readUTF(), "Mật khẩu không đúng, vui lòng thử lại");
    // The connection stays usable: the right password goes on.
    ASSERT_TRUE(wrong.login("BOB", "hunter22"));
    // Sub-command 4 of -28 is the version announcement that follows a successful login, so seeing
    // it proves that the second attempt was accepted.
    EXPECT_TRUE(wrong.readUntil(-28, 4));
}

TEST_F(GameServerTest, PasswordsAreStoredOnlyAsSaltedHashes) {
    {
        // Two accounts share one password, which gives the plain text two chances to turn up in
        // the stored files.
        TestClient a, b;
        ASSERT_TRUE(servertest::connectAndLogin(a, port, "carol", "same-password"));
        ASSERT_TRUE(servertest::connectAndLogin(b, port, "dave", "same-password"));
    }
    // Stopping first means the files are not being written while they are scanned.
    server->stop();
    // The database and its write-ahead log hold the names, never the password.
    std::string all;
    // The iterator does not descend into subfolders, so the scan covers the files directly inside
    // the data folder.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
        std::ifstream f(entry.path(), std::ios::binary);
        all.append(std::istreambuf_iterator<char>(f), {});
    }
    // This is the control for the next check: finding a user name proves the scan read real
    // account data. Without it, an empty or wrong folder would pass as free of passwords.
    EXPECT_NE(all.find("carol"), std::string::npos);
    EXPECT_EQ(all.find("same-password"), std::string::npos);
}

TEST_F(GameServerTest, CharacterCreationChecksNameAndUniqueness) {
    TestClient c;
    toCharacterScreen(c, port, "erin", "pass123");
    auto screen = c.read();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->command, 2);  // no characters yet: the creation screen

    struct Case {
        std::string name;
        int gender;
        std::string message;
    };
    // Each row breaks one rule. "   ab   " has eight characters but counts as two, so spaces at
    // the ends are trimmed before the length check. "abcdefghijklmnop" has 16 letters, one over
    // the limit. The last row pairs a valid name with gender 9, so the gender alone causes the
    // refusal, and the same name is accepted further down.
    const Case refused[] = {
        {"abcd", 0, "Tên nhân vật phải có ít nhất 5 ký tự"},
        {"   ab   ", 0, "Tên nhân vật phải có ít nhất 5 ký tự"},
        {"abcdefghijklmnop", 0, "Tên nhân vật không được quá 15 ký tự"},
        {"tên có dấu", 0, "Tên nhân vật chỉ gồm chữ cái không dấu và chữ số"},
        {"drop'table", 0, "Tên nhân vật chỉ gồm chữ cái không dấu và chữ số"},
        {"Hiker42", 9, "Hành tinh này chưa mở, hãy chọn hành tinh khác"},
    };
    // All rows use one connection, which shows that a refusal leaves the client on the creation
    // screen, free to try again.
    for (const Case& k : refused) {
        ASSERT_TRUE(c.createChar(k.name, k.gender, 64));
        auto m = c.read();
        ASSERT_TRUE(m) << k.name;
        EXPECT_EQ(m->command, -26) << k.name;
        EXPECT_EQ(textOf(*m), k.message) << k.name;
    }

    ASSERT_TRUE(c.createChar("Hiker42", 0, 64));
    auto list = c.read();
    ASSERT_TRUE(list);
    // Success is answered with the character list itself and no separate notice, so the new
    // character can be selected from this reply.
    ASSERT_EQ(list->command, 0);
    auto chars = readCharacterList(*list);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].name, "Hiker42");

    // The same name in another case, from another account, is taken.
    TestClient other;
    toCharacterScreen(other, port, "frank", "pass123");
    ASSERT_TRUE(other.readUntil(2));
    // Gender and hair differ from the first character's, leaving the name as the one thing that
    // can clash. "hiker42" against "Hiker42" shows that the comparison ignores case.
    ASSERT_TRUE(other.createChar("hiker42", 1, 9));
    auto taken = other.read();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->command, -26);
    EXPECT_EQ(textOf(*taken), "Tên nhân vật đã tồn tại");
}

TEST_F(GameServerTest, CharacterListSelectionAndTheFirstMap) {
    int32_t id = 0;
    {
        TestClient c;
        toCharacterScreen(c, port, "gina", "pass123");
        ASSERT_TRUE(c.readUntil(2));
        ASSERT_TRUE(c.createChar("Gina01", 1, 29));
        auto list = c.readUntil(0);
        ASSERT_TRUE(list);
        // The id is kept from the creating session and compared after a new login. Using at()
        // makes an empty list fail the test with an exception instead of reading past the end.
        id = readCharacterList(*list).at(0).id;
    }
    TestClient c;
    toCharacterScreen(c, port, "gina", "pass123");
    auto list = c.readUntil(0);
    ASSERT_TRUE(list);
    auto chars = readCharacterList(*list);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].id, id);

    // Another account's character cannot be taken.
    TestClient intruder;
    toCharacterScreen(intruder, port, "henry", "pass123");
    // The intruder has not read its own creation screen yet, so the wait for -26 below skips over
    // it.
    ASSERT_TRUE(intruder.selectChar(id));
    auto refused = intruder.readUntil(-26);
    ASSERT_TRUE(refused);
    EXPECT_EQ(textOf(*refused), "Nhân vật không tồn tại");

    // The owner's connection was already waiting at the character screen during the refused
    // attempt, and its selection must still work.
    ASSERT_TRUE(c.selectChar(id));
    auto own = c.read();
    ASSERT_TRUE(own);
    ASSERT_EQ(own->command, -30);
    ByteReader r(own->payload);
    // Byte 0 is the sub-command of -30, and the character's id follows it. The byte after the id
    // is skipped without being compared.
    EXPECT_EQ(r.readByte(), 0);
    EXPECT_EQ(r.readInt(), id);
    r.readByte();
    EXPECT_EQ(r.readByte(), 1);    // gender
    // The value is the 29 passed to createChar in the first session, so it has been through
    // storage and back.
    EXPECT_EQ(r.readShort(), 29);  // head = the chosen hair
    EXPECT_EQ(r.readUTF(), "Gina01");

    // The tile type table and the background-item templates come before the first map.
    auto types = c.read();
    ASSERT_TRUE(types);
    EXPECT_EQ(types->command, -82);
    auto bg = c.read();
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->command, -31);
    auto map = c.read();
    ASSERT_TRUE(map);
    ASSERT_EQ(map->command, -24);
    ByteReader mr(map->payload);
    EXPECT_EQ(mr.readUnsignedByte(), 22);  // the home map of gender 1
    mr.readByte(), mr.readByte(), mr.readByte(), mr.readByte();
    EXPECT_EQ(mr.readUTF(), "Nhà Mori");

    // Asks for the tile template of map 22, the map just entered. The reply repeats sub-command 10
    // before the size.
    ASSERT_TRUE(c.notInMap(10, {22}));
    auto tmpl = c.readUntil(-28, 10);  // after the live world's own stats and bag
    ASSERT_TRUE(tmpl);
    ASSERT_EQ(tmpl->command, -28);
    ByteReader tr(tmpl->payload);
    EXPECT_EQ(tr.readByte(), 10);
    // The two declarators are evaluated in order, so the width is read before the height.
    int w = tr.readByte(), h = tr.readByte();
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    // The rest must be exactly one byte per tile. A 30 by 20 map, for example, leaves 600 bytes.
    EXPECT_EQ(tr.available(), static_cast<size_t>(w * h));
}

TEST_F(GameServerTest, SendsTheFourDataBodiesWithTheAnnouncedVersions) {
    TestClient c;
    ASSERT_TRUE(c.connect(port) && c.handshake() && c.clientType(false) && c.login("ivan", "pass123"));
    auto announce = c.readUntil(-28, 4);
    ASSERT_TRUE(announce);
    const auto& v = announce->payload;  // sub, data, map, skill, item, spare

    ASSERT_TRUE(c.send(-87));
    auto general = c.read();
    ASSERT_TRUE(general);
    EXPECT_EQ(general->command, -87);
    ASSERT_FALSE(general->payload.empty());
    // The first byte of each data body repeats the version announced for it, which lets a client
    // store the two together. Here it is the general data against v[1].
    EXPECT_EQ(general->payload[0], v[1]);

    ASSERT_TRUE(c.notInMap(6));
    auto mapData = c.read();
    ASSERT_TRUE(mapData);
    ByteReader mr(mapData->payload);
    EXPECT_EQ(mr.readByte(), 6);
    // readByte is signed while the announced bytes are unsigned. Without the cast, a version of
    // 200 would be read as -56 and not match.
    EXPECT_EQ(static_cast<uint8_t>(mr.readByte()), v[2]);
    // 165 does not fit a signed byte, hence the unsigned read.
    EXPECT_EQ(mr.readUnsignedByte(), 165);
    EXPECT_EQ(mr.readUTF(), "Làng Aru");

    ASSERT_TRUE(c.notInMap(7));
    auto skill = c.read();
    ASSERT_TRUE(skill);
    EXPECT_EQ(skill->payload.at(0), 7);
    EXPECT_EQ(skill->payload.at(1), v[3]);

    ASSERT_TRUE(c.notInMap(8));
    std::vector<int> parts;
    // One request for item data brings four messages. The third byte of each tells the parts
    // apart, and they are collected so that their order can be compared as a whole.
    for (int i = 0; i < 4; ++i) {
        auto part = c.read();
        ASSERT_TRUE(part);
        ASSERT_EQ(part->command, -28);
        EXPECT_EQ(part->payload.at(0), 8);
        EXPECT_EQ(part->payload.at(1), v[4]);
        parts.push_back(part->payload.at(2));
    }
    EXPECT_EQ(parts, (std::vector<int>{0, 1, 100, 2}));  // the part that stores the version comes last
}

TEST_F(GameServerTest, SecondarySessionGetsShortLengthsForItsData) {
    TestClient c;
    // Set before connecting, so that the client reads frames in the secondary session's format
    // from the start. No login follows: this session gets its data straight after the client type.
    c.secondary = true;
    ASSERT_TRUE(c.connect(port) && c.handshake() && c.clientType(true));
    ASSERT_TRUE(c.notInMap(6));
    auto m = c.read();  // read with a 2-byte length: a 3-byte frame would not parse
    ASSERT_TRUE(m);
    EXPECT_EQ(m->command, -28);
    ByteReader r(m->payload);
    EXPECT_EQ(r.readByte(), 6);
    r.readByte();
    EXPECT_EQ(r.readUnsignedByte(), 165);
    ASSERT_TRUE(c.send(-87));  // -87 keeps its 3-byte length everywhere
    auto g = c.read();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->command, -87);
}

TEST_F(GameServerTest, ResourceDownloadSteps) {
    std::string res = testsupport::tempDir("res");
    // Creates x2 together with its subfolder, because an output stream does not create folders.
    std::filesystem::create_directories(res + "/x2/sub");
    std::ofstream(res + "/x2/a.png") << "AAAA";
    std::ofstream(res + "/x2/sub/b.png") << "BB";
    std::ofstream(res + "/x1/ignored.png") << "x";  // another zoom
    std::filesystem::create_directories(res + "/x2/icon");
    std::filesystem::create_directories(res + "/x2/image");
    std::ofstream(res + "/x2/icon/12.png") << "ICON";  // pictures on request, not in the bulk
    std::ofstream(res + "/x2/image/logo.png") << "LOGO";
    // The fixture's server was started without this resource folder, so it is torn down before one
    // with the new options starts.
    server.reset();
    kvserver::ServerOptions options;
    options.resourceDir = res;
    startServer(options);

    TestClient c;
    // The second argument is the zoom, and 2 selects the x2 folder.
    ASSERT_TRUE(c.connect(port) && c.handshake() && c.clientType(false, 2));
    ASSERT_TRUE(c.send(-74, {0}));
    auto version = c.read();
    ASSERT_TRUE(version);
    ByteReader vr(version->payload);
    EXPECT_EQ(vr.readByte(), 0);
    // Kept for the end of the download, which must report the same version as this first step.
    int32_t resVersion = vr.readInt();

    ASSERT_TRUE(c.send(-74, {1}));
    auto count = c.read();
    ASSERT_TRUE(count);
    // Step 1 followed by the count as a two-byte number, high byte first: 0, 2 means two files.
    // They are a.png and sub/b.png; the icon and the picture are not counted.
    EXPECT_EQ(count->payload, (std::vector<uint8_t>{1, 0, 2}));

    // Step 2 without a list asks for all the bulk files.
    ASSERT_TRUE(c.send(-74, {2}));
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 2; ++i) {
        auto f = c.read();
        ASSERT_TRUE(f);
        ByteReader fr(f->payload);
        EXPECT_EQ(fr.readByte(), 2);
        std::string path = fr.readUTF();
        int32_t n = fr.readInt();
        // Fatal because n is used to step back from the end of the payload below. With a wrong n,
        // that iterator could fall before the start.
        ASSERT_EQ(fr.available(), static_cast<size_t>(n));
        files.emplace_back(path, std::string(f->payload.end() - n, f->payload.end()));
    }
    EXPECT_EQ(files,
              (std::vector<std::pair<std::string, std::string>>{{"a.png", "AAAA"}, {"sub/b.png", "BB"}}));
    // The music clips (step 4) come last, then the end with the version and the clip count.
    auto end = c.read();
    int clips = 0;
    // The loop ends at the first message that is not a clip, and also on a failed read or an empty
    // payload, so a lost connection cannot keep it running.
    while (end && end->command == -74 && !end->payload.empty() && end->payload[0] == 4) {
        ++clips;
        end = c.read();
    }
    ASSERT_TRUE(end);
    ByteReader er(end->payload);
    EXPECT_EQ(er.readByte(), 3);
    EXPECT_EQ(er.readInt(), resVersion);
    EXPECT_EQ(er.readShort(), clips);

    // Only the listed indices, out-of-range ones skipped.
    ByteWriter w;
    // Step 2, a count of 2, then the indices 1 and 7. The list above puts a.png at 0 and sub/b.png
    // at 1, so index 7 does not exist and a single file comes back.
    w.writeByte(2);
    w.writeShort(2);
    w.writeShort(1);
    w.writeShort(7);
    ASSERT_TRUE(c.send(-74, w.bytes()));
    auto only = c.read();
    ASSERT_TRUE(only);
    ByteReader orr(only->payload);
    orr.readByte();
    EXPECT_EQ(orr.readUTF(), "sub/b.png");
    // The closing step must still arrive after a partial download. Waiting for it also clears the
    // stream, so that the icon reply below is the next message.
    EXPECT_TRUE(c.readUntil(-74, 3));

    // An icon by id and a picture by name; unknown ones and names that try to leave the
    // folder get no answer, so the next reply is the one asked for last.
    ByteWriter unknownIcon, knownIcon;
    unknownIcon.writeInt(13);
    knownIcon.writeInt(12);
    ASSERT_TRUE(c.send(-67, unknownIcon.bytes()));
    ASSERT_TRUE(c.send(-67, knownIcon.bytes()));
    auto iconReply = c.read();
    ASSERT_TRUE(iconReply);
    EXPECT_EQ(iconReply->command, -67);
    // The id 12, the length 4, then the four bytes of the file, with both numbers as four-byte
    // integers, high byte first.
    EXPECT_EQ(iconReply->payload, (std::vector<uint8_t>{0, 0, 0, 12, 0, 0, 0, 4, 'I', 'C', 'O', 'N'}));
    // Names are sent without the extension: "logo" finds logo.png. The two names before it must
    // stay unanswered, or the read below would receive the wrong message.
    for (const char* name : {"../x2/a", "missing", "logo"}) {
        ByteWriter w;
        w.writeUTF(name);
        ASSERT_TRUE(c.send(66, w.bytes()));
    }
    auto named = c.read();
    ASSERT_TRUE(named);
    EXPECT_EQ(named->command, 66);
    ByteReader nr(named->payload);
    EXPECT_EQ(nr.readUTF(), "logo");
    EXPECT_EQ(nr.readByte(), 1);
    EXPECT_EQ(nr.readInt(), 4);
}

TEST_F(GameServerTest, QuickPlayAndRegistration) {
    TestClient c;
    ASSERT_TRUE(c.connect(port) && c.handshake());
    // Kept as one writer because the same request is sent again by the greedy client at the end.
    ByteWriter q;
    q.writeUTF("");
    q.writeByte(1);
    ASSERT_TRUE(c.send(-101, q.bytes()));
    auto guest = c.read();
    ASSERT_TRUE(guest);
    ASSERT_EQ(guest->command, -101);
    std::string name = textOf(*guest);
    // Searching backwards from position 0 can match nowhere but at the start, so this is a prefix
    // test.
    EXPECT_EQ(name.rfind("khach", 0), 0u);
    ASSERT_TRUE(c.login(name, "a", 1));
    EXPECT_TRUE(c.readUntil(-28, 4));

    struct Case {
        std::string user, password, reply;
    };
    // The order matters. The second row is refused and must not reserve "sixsix", since the third
    // registers it. The fourth then finds the name taken although its case differs. "short" and
    // "five5" have five characters, one below the minimum of six.
    const Case cases[] = {
        {"short", "longenough", "Tài khoản phải từ 6 đến 30 ký tự, chỉ gồm chữ cái, chữ số và dấu _"},
        {"sixsix", "five5", "Mật khẩu phải từ 6 đến 64 ký tự"},
        {"sixsix", "sixsix", "Đăng ký thành công, hãy đăng nhập bằng tài khoản sixsix"},
        {"SixSix", "another", "Tài khoản đã tồn tại"},
    };
    for (const Case& k : cases) {
        ByteWriter w;
        // The leading byte 1 selects registration within command -29. It is sent here on a
        // connection that has already logged in as a guest.
        w.writeByte(1);
        w.writeUTF(k.user);
        w.writeUTF(k.password);
        ASSERT_TRUE(c.send(-29, w.bytes()));
        auto m = c.read();
        ASSERT_TRUE(m) << k.user;
        EXPECT_EQ(m->command, -26);
        EXPECT_EQ(textOf(*m), k.reply) << k.user << "/" << k.password;
    }
    // The registration screen's form (command 42) registers too.
    ByteWriter form;
    // Nine strings, of which the last two are the account name and the password; the reply below
    // names newuser7.
    for (const char* f : {"1", "1", "1", "1", "1", "1", "-1", "newuser7", "password7"}) form.writeUTF(f);
    ASSERT_TRUE(c.send(42, form.bytes()));
    auto m = c.readUntil(-26);
    ASSERT_TRUE(m);
    EXPECT_EQ(textOf(*m), "Đăng ký thành công, hãy đăng nhập bằng tài khoản newuser7");
    // Command 1 is the failed-login answer, so the password from the form is really checked for
    // the new account.
    ASSERT_TRUE(c.login("newuser7", "wrong"));
    auto failed = c.readUntil(1);
    ASSERT_TRUE(failed);

    // One connection gets a few quick-play accounts, not an endless supply.
    TestClient greedy;
    ASSERT_TRUE(greedy.connect(port) && greedy.handshake());
    // Three accounts are granted, and the fourth request closes the connection instead of being
    // answered with a refusal.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(greedy.send(-101, q.bytes()));
        ASSERT_TRUE(greedy.readUntil(-101)) << i;
    }
    ASSERT_TRUE(greedy.send(-101, q.bytes()));
    EXPECT_TRUE(greedy.waitClosed(3000));
}

TEST_F(GameServerTest, BadInputDropsOnlyTheOffendingConnection) {
    // Connected before the bad clients and kept open through all of them, so damage to shared
    // state would show when it logs in at the end.
    TestClient good;
    ASSERT_TRUE(good.connect(port) && good.handshake() && good.clientType(false));

    struct Case {
        const char* what;
        // Returns whether the input could be sent. Whether the server reacted to it is checked
        // separately, by waiting for the close.
        std::function<bool(TestClient&)> act;
    };
    // The rows fail at different depths: before a key exists, at the command number, at the frame
    // size, inside a payload, and by repeating the key request. In the truncated login, the bytes
    // 0, 5 announce a string of five characters but a single one follows.
    const Case cases[] = {
        {"garbage instead of a key request",
         [](TestClient& c) {
             return c.sendRaw(std::vector<uint8_t>{'G', 'E', 'T', ' ', '/', '\r', '\n'});
         }},
        {"an unknown command",
         [](TestClient& c) {
             return c.handshake() && c.send(5, {1, 2, 3});
         }},
        {"an oversized frame",
         [](TestClient& c) {
             // The server may close before all of it is written; that is the point.
             if (!c.handshake()) return false;
             c.send(-29, std::vector<uint8_t>(40000, 0));
             return true;
         }},
        {"a truncated login",
         [](TestClient& c) {
             return c.handshake() && c.send(-29, {0, 0, 5, 'a'});
         }},
        {"a second key request", [](TestClient& c) { return c.handshake() && c.send(-27); }},
    };
    // A new connection for each row, since each is expected to end closed.
    for (const Case& k : cases) {
        TestClient bad;
        ASSERT_TRUE(bad.connect(port)) << k.what;
        ASSERT_TRUE(k.act(bad)) << k.what;
        EXPECT_TRUE(bad.waitClosed(3000)) << k.what;
    }
    // A request the local world does not serve yet is no error.
    ASSERT_TRUE(good.send(-7, {0, 0, 10}));
    ASSERT_TRUE(good.login("judy", "pass123"));
    EXPECT_TRUE(good.readUntil(-28, 4));
}

TEST_F(GameServerTest, AClientThatStopsReadingIsDropped) {
    std::string res = testsupport::tempDir("bigres");
    std::filesystem::create_directories(res + "/x1");
    std::ofstream(res + "/x1/big.bin") << std::string(1 << 20, 'x');
    server.reset();
    kvserver::ServerOptions options;
    options.resourceDir = res;
    startServer(options);

    TestClient stuck;
    ASSERT_TRUE(stuck.connect(port, 4096) && stuck.handshake() && stuck.clientType(false, 1));
    // Sixteen requests for a 1 MiB file make the server owe about 16 MiB to a client that reads
    // none of it, so the output has to pile up on the server's side.
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(stuck.send(-74, {2}));
    // Never reads; the server gives up on it while others are served.
    TestClient other;
    ASSERT_TRUE(servertest::connectAndLogin(other, port, "kim", "pass123"));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The drop happens some time after the requests, so the count is polled. The loop ends early
    // on success, and the ten seconds are the limit for a failing run.
    while (server->connectionCount() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(server->connectionCount(), 1u);
    // A request answered after the drop shows that the remaining connection was not harmed by it.
    ASSERT_TRUE(other.send(-87));
    EXPECT_TRUE(other.readUntil(-87));
}

TEST_F(GameServerTest, StopReturnsPromptlyWithClientsConnected) {
    // Three states that a stop must be able to interrupt: no key requested, fully logged in, and
    // waiting for the rest of a frame.
    TestClient idle, keyed, halfFrame;
    ASSERT_TRUE(idle.connect(port));
    ASSERT_TRUE(servertest::connectAndLogin(keyed, port, "leo", "pass123"));
    ASSERT_TRUE(halfFrame.connect(port) && halfFrame.handshake());
    ASSERT_TRUE(halfFrame.sendRaw(std::vector<uint8_t>{0x01}));  // the start of a frame
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // A client's connect can return before the server has accepted and counted it. Without this
    // wait, stop could run with fewer connections than the test means to cover.
    while (server->connectionCount() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server->connectionCount(), 3u);

    auto start = std::chrono::steady_clock::now();
    server->stop();
    auto took = std::chrono::steady_clock::now() - start;
    // None of the clients sends or closes anything here, so a stop that waited for them would
    // exceed the second.
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_FALSE(server->running());
    EXPECT_TRUE(keyed.waitClosed(1000));
    EXPECT_TRUE(idle.waitClosed(1000));
}

TEST_F(GameServerTest, ReportsRequestsInOrder) {
    TestClient c;
    toCharacterScreen(c, port, "mia", "pass123");
    ASSERT_TRUE(c.readUntil(2));
    // Copied after the creation screen has arrived, which is the answer to the last request, so
    // the earlier requests have been handled by then.
    auto events = eventsCopy();
    std::vector<std::pair<int, int>> seen;
    for (const auto& e : events) seen.emplace_back(e.command, e.sub);
    // Pairs of command and sub-command: client type, login, clientOk. The key request sent during
    // the handshake is not among them.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{-29, 2}, {-29, 0}, {-28, 13}}));
}

TEST_F(GameServerTest, WalkingThroughAWaypointChangesTheMapAndIsKept) {
    int32_t id = 0;
    // Sends a position as a zero byte followed by x and y as two-byte numbers. It returns the
    // result of the send alone, since a move by itself brings no direct answer.
    auto move = [](TestClient& c, int x, int y) {
        ByteWriter w;
        w.writeByte(0);
        w.writeShort(x);
        w.writeShort(y);
        return c.send(-7, w.bytes());
    };
    auto mapIdOf = [](const kvserver::Message& m) { return ByteReader(m.payload).readUnsignedByte(); };
    {
        TestClient c;
        toCharacterScreen(c, port, "olga", "pass123");
        ASSERT_TRUE(c.readUntil(2));
        ASSERT_TRUE(c.createChar("Olga99", 0, 30));
        auto list = c.readUntil(0);
        ASSERT_TRUE(list);
        id = readCharacterList(*list).at(0).id;
        ASSERT_TRUE(c.selectChar(id));
        auto first = c.readUntil(-24);
        ASSERT_TRUE(first);
        EXPECT_EQ(mapIdOf(*first), 21);
        // Drains the messages that follow the map, so that the plain reads below see the answers
        // to the requests made here.
        ASSERT_TRUE(c.readUntil(-36));  // the live world's own stats and bag follow the map

        // Away from every waypoint nothing happens: the next answer is the one to -87.
        ASSERT_TRUE(move(c, 500, 240));
        ASSERT_TRUE(c.send(-23));
        // Serves as a marker: if -23 had produced an answer, it would arrive ahead of this one.
        // That proves silence without waiting for a timeout.
        ASSERT_TRUE(c.send(-87));
        auto next = c.read();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->command, -87);

        ASSERT_TRUE(move(c, 950, 240));  // the right edge leads to the village
        ASSERT_TRUE(c.send(-23));
        auto village = c.read();
        ASSERT_TRUE(village);
        ASSERT_EQ(village->command, -24);
        // Map 0 differs from the home map 21, which is what makes the check after the second login
        // meaningful.
        EXPECT_EQ(mapIdOf(*village), 0);
    }
    // The next session starts where the last one left the character.
    TestClient c;
    toCharacterScreen(c, port, "olga", "pass123");
    // An account with a character gets the list (0) here, not the creation screen (2).
    ASSERT_TRUE(c.readUntil(0));
    ASSERT_TRUE(c.selectChar(id));
    auto again = c.readUntil(-24);
    ASSERT_TRUE(again);
    EXPECT_EQ(mapIdOf(*again), 0);
}

TEST_F(GameServerTest, ManyClientsAtOnce) {
    constexpr int kClients = 12;
    std::vector<std::thread> threads;
    std::atomic<int> entered{0};
    // The index is captured by value because the loop changes it while threads are running; the
    // rest is shared by reference and lives until the joins.
    for (int i = 0; i < kClients; ++i)
        threads.emplace_back([&, i] {
            TestClient c;
            std::string user = "crowd" + std::to_string(i);
            // A failed step returns quietly from the thread. It shows up as a missing increment,
            // so the final count is what reports the failure.
            if (!servertest::connectAndLogin(c, port, user, "pass123") || !c.notInMap(13) || !c.readUntil(2))
                return;
            // The names run from Crowd100 to Crowd111, unique and within the 5 to 15 character
            // rule. Hair 64 goes with gender 0 and hair 9 with gender 1, the pairs other tests use
            // as well.
            if (!c.createChar("Crowd" + std::to_string(100 + i), i % 2, i % 2 ? 9 : 64)) return;
            auto list = c.readUntil(0);
            if (!list || !c.selectChar(readCharacterList(*list).at(0).id)) return;
            if (c.readUntil(-24)) ++entered;
        });
    // The joins must come before the count is read, and before the captured locals go out of
    // scope.
    for (auto& t : threads) t.join();
    EXPECT_EQ(entered, kClients);
}

TEST_F(GameServerTest, RefusesConnectionsBeyondTheLimitAndSilentOnes) {
    server.reset();
    kvserver::ServerOptions options;
    options.maxConnections = 2;
    startServer(options, 300);
    TestClient a, b, c;
    ASSERT_TRUE(servertest::connectAndLogin(a, port, "pete", "pass123"));
    ASSERT_TRUE(servertest::connectAndLogin(b, port, "paula", "pass123"));
    ASSERT_TRUE(c.connect(port));
    EXPECT_TRUE(c.waitClosed(2000));  // with both slots held by players, the third is closed at once
    // Turning the third client away must not disturb the players already connected.
    ASSERT_TRUE(a.notInMap(13));
    EXPECT_TRUE(a.readUntil(2));

    // A client that connects and never asks for the key is dropped after the key timeout.
    b.close();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (server->connectionCount() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    TestClient silent;
    ASSERT_TRUE(silent.connect(port));
    EXPECT_TRUE(silent.waitClosed(3000));
}

TEST_F(GameServerTest, VersionsStayTheSameAcrossRestarts) {
    // Joins the resource version reply and the data version announcement into one byte string, so
    // a single comparison covers both. It uses EXPECT because a fatal assertion cannot be used in
    // a function that returns a value. It reads port at each call and so follows the restarted
    // server.
    auto announced = [this](const std::string& user) {
        TestClient c;
        EXPECT_TRUE(c.connect(port) && c.handshake() && c.clientType(false) && c.login(user, "pass123"));
        auto res = c.readUntil(-74, 0);
        auto versions = c.readUntil(-28, 4);
        // Also guards the comparison at the end: two runs without replies would both give an empty
        // result and compare equal.
        EXPECT_TRUE(res && versions);
        std::vector<uint8_t> all = res ? res->payload : std::vector<uint8_t>{};
        if (versions) all.insert(all.end(), versions->payload.begin(), versions->payload.end());
        return all;
    };
    auto first = announced("quinn");
    server.reset();
    kvserver::ServerOptions options;
    // The same data folder keeps the account, so the second call logs in to it instead of creating
    // it.
    options.dataDir = dataDir;
    startServer(options);
    EXPECT_EQ(announced("quinn"), first);  // a client with stored data downloads nothing again
}
