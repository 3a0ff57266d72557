// Every listed command reaches exactly one handler; the others reach none; a broken payload of a
// built handler stops that handler and nothing else.
#include <algorithm>
#include <set>

#include "dispatch/Catalogue.h"
#include "dispatch/DispatchFixture.h"
#include "net/Controller2.h"

namespace dispatchtest {
namespace {

class CatalogueTest : public DispatchTest {
  protected:
    // A message after a broken one is handled as usual.
    void expectNextHandled(const std::string& context) {
        // Command -25 adds its text to the info lines, so finding "next" last shows that the
        // dispatcher went on after whatever came before.
        deliver(-25, Payload().t("next"));
        // A failed ASSERT leaves just this helper, and it keeps back() from being called on an
        // empty list.
        ASSERT_FALSE(InfoMe::gI().info.empty()) << context;
        EXPECT_EQ(InfoMe::gI().info.back().s, "next") << context;
    }
};

// Goes over the command range from both sides: first the listed rows, each of which must reach the
// handler it names, then the remaining values of a signed byte, which must reach none.
TEST_F(CatalogueTest, EveryListedCommandReachesExactlyItsOneHandler) {
    // The number is pinned, so adding or removing a row means changing it here too.
    ASSERT_EQ(std::size(kCatalogue), 181u);
    std::set<int> listed;
    for (const CatalogueRow& row : kCatalogue) {
        // insert() reports false for a command already seen, which would mean two rows for one
        // command.
        ASSERT_TRUE(listed.insert(row.command).second) << "listed twice: " << row.command;
        // An empty payload is enough, because the handler is noted even when it has nothing to
        // read.
        deliver(row.command, std::vector<int8_t>{});
        Controller& c = Controller::gI();
        // The count is expected to be 1 after every message, so it is per message rather than a
        // running total. It is asserted because handled[0] is read next.
        ASSERT_EQ(c.handledCount, 1) << "command " << row.command;
        EXPECT_STREQ(c.handled[0], row.handler) << "command " << row.command;
        // The owner column decides which of the two name lookups must know the command. Exactly
        // one of them may: a row of Controller2 needs a name there and a null from Controller, any
        // other row the reverse.
        const bool extended = std::string(row.owner) == "Controller2";
        EXPECT_EQ(Controller2::handlerName(row.command) != nullptr, extended) << row.command;
        EXPECT_EQ(Controller::handlerName(row.command) != nullptr, !extended) << row.command;
    }
    // With 181 distinct commands in the byte range, 75 values are left for this loop to send.
    for (int command = -128; command <= 127; ++command) {
        if (listed.count(command)) continue;
        deliver(command, Payload().b(1).b(2).b(3));
        EXPECT_EQ(Controller::gI().handledCount, 0) << "unlisted command " << command << " has a handler";
    }
}

TEST_F(CatalogueTest, UnknownCommandIsIgnoredAndTheNextIsHandled) {
    deliver(3, Payload().b(9).t("bỏ qua"));
    EXPECT_EQ(Controller::gI().handledCount, 0);
    // Checked before the next message is sent, since that one adds a line.
    EXPECT_TRUE(InfoMe::gI().info.empty());
    expectNextHandled("after command 3");
}

// One complete message for a handler that reads a payload. The name serves failure messages and
// nothing else, so several cases may share a command, as the subcommands of -28 and -30 do.
struct BuiltCase {
    const char* name;
    int command;
    Payload payload;
    // A debug line a truncated payload must leave; nullptr when the handler drops it silently.
    const char* errorText;
};

// Builds the messages for the truncation sweep. A payload must end with the last byte its handler
// reads: if a shorter prefix were already a whole message, that cut would leave no error line and
// the case would need a null errorText, as the special skill with the master's lines does. The ids
// refer to what the sweep sets up beforehand: character 77, monsters 0 and 1, ground item 9 and
// map 5.
std::vector<BuiltCase> builtCases() {
    Payload stats;
    for (int k = 0; k < 7; ++k) stats.l(100 + k);
    stats.b(1).b(2).b(3).b(4).l(50).i(60).b(7).l(70).s(8).s(9).b(10);
    for (int k = 0; k < 7; ++k) stats.i(k);
    stats.b(1).b(0).b(1).b(0);
    // Character 78 is not on the map yet, whereas the sweep has already put 77 there.
    Payload enter = Payload().i(78).i(0).add(charBlock("Khách", 30, 40));
    enter.b(0).b(0).s(-1).b(0).b(0).s(-1).b(-1).s(-1);
    // A version byte and six blocks, each a four-byte length of 2 and two bytes, make 37 bytes, so
    // the sweep tries 37 cuts, from 0 to 36.
    Payload generalData = Payload().b(3);
    for (int k = 0; k < 6; ++k) generalData.i(2).raw({k, k});
    // Shared by the weapon, body and leg cases, which differ in their leading byte alone. It is 18
    // bytes long: three ints and three shorts.
    Payload playerPart = Payload().i(77).i(1).i(2).s(3).s(4).s(5);
    // Part of the line written when a read runs past the end of the payload, as in "cmd -7
    // (charMove) stopped at 6, 0 bytes left".
    const char* stopped = "stopped at";
    // Sprite data of one image info, one frame of one part and a sequence of one frame.
    Payload sprite = Payload().b(1).b(0).b(0).b(0).b(8).b(8).s(1).b(1).s(0).s(0).b(0).s(1).s(0);
    // The sprite's length is taken from the built bytes, 18 here, so the prefix stays right when
    // the sprite changes; a two-byte block with its own length follows. The whole message is 2 + 4
    // + 18 + 4 + 2 = 30 bytes.
    Payload effect = Payload().s(7).i(static_cast<int32_t>(sprite.bytes.size())).add(sprite).i(2).raw({1, 2});
    // Errors under command -28 appear as this text followed by the subcommand, for instance "LOI
    // TAI messageNotMap + 4". Item data is an exception: a broken part is dropped without a line,
    // hence its null errorText. The map template has a text of its own.
    const char* channel28 = "LOI TAI messageNotMap";
    return {
        {"character list", 0, Payload().b(1).i(7).t("An").s(1).s(2).s(3).l(99), stopped},
        {"login refused", 1, Payload().b(0).t("Sai mật khẩu"), stopped},
        {"map info", -24, mapHeader(5).add(mapContents()).b(0), stopped},
        {"character enters", -5, enter, stopped},
        {"character leaves", -6, Payload().i(78), stopped},
        {"account deletion", 69, Payload().b(1), stopped},
        {"wish dragon", -83, Payload().b(0).s(5).b(0).s(100).s(200), stopped},
        {"NPC visibility", -73, Payload().b(2).b(0), stopped},
        {"character notice", 62, Payload().i(77).t("Lên cấp"), stopped},
        {"magic tree state", -34, Payload().b(0).t("Đậu thần").b(1).s(2).s(5).b(0).i(10), stopped},
        {"magic tree menu", -34, Payload().b(1).b(1).t("Thu hoạch").b(1), "Loi MAGIC_TREE "},
        {"magic tree harvest", -34, Payload().b(2).s(5), stopped},
        {"map objects", -81, Payload().b(0).b(1).s(4).s(3).s(7), stopped},
        {"dungeon begins", 20, Payload().b(0).b(21).t("Hang dơi").s(300).s(6), stopped},
        {"dungeon ends", 20, Payload().b(2).b(1).t("Xong"), stopped},
        {"summoned monster", -95, Payload().b(0).b(0).l(400), stopped},
        {"check monster", -85, Payload().b(0).i(2).raw({1, 2}), stopped},
        {"check typed", -85, Payload().b(1).t("12"), stopped},
        {"map reset", -22, Payload().b(1).b(0).l(500).s(50).s(60), stopped},
        {"character moves", -7, Payload().i(77).s(10).s(20), stopped},
        {"own death", -17, Payload().b(1).s(10).s(20).l(5), "Loi tai ME_DIE "},
        {"own stats", -42, stats, stopped},
        {"chat", 44, Payload().i(77).t("chào"), stopped},
        {"NPC dialog", 32, Payload().s(40).t("xin chào").b(1).t("Mua").s(5), stopped},
        {"NPC chat", 38, Payload().s(33).t("hi"), stopped},
        {"NPC big message", -70, Payload().s(4).t("Đi đi").b(1).t("Có").t("Không"), stopped},
        {"server dialog", -26, Payload().t("Máy chủ bảo trì"), stopped},
        {"server info", -25, Payload().t("x"), stopped},
        {"info text", 94, Payload().t("y"), stopped},
        {"general data", -87, generalData, stopped},
        {"icon", -67, Payload().i(4).i(2).raw({1, 2}), stopped},
        {"map transfer list", -91, Payload().b(1).t("A").t("B"), stopped},
        {"shop", -44, Payload().b(0).b(1).t("A").b(1).s(5).i(1).i(2).b(0).b(0).b(0), stopped},
        {"task", 40, Payload().s(1).b(0).t("a").t("b").b(1).t("c").b(0).s(21).t("d").s(0).s(3),
         "Loi TASK_GET "},
        {"task update", 43, Payload().s(1).s(2).s(3), stopped},
        {"friends", -80, Payload().b(0).b(1).i(7).s(1).s(2).s(3).s(4).b(0).t("a").b(1).t("9"), stopped},
        {"enemies", -99, Payload().b(0).b(1).i(7).s(1).s(2).s(3).s(4).s(5).t("a").t("b").b(0), stopped},
        {"ranking", -96, Payload().b(0).t("T").b(1).i(1).i(2).s(1).s(2).s(3).s(4).t("a").t("b").t("c"), stopped},
        {"trade invitation", -86, Payload().b(0).i(77), stopped},
        {"trade offer", -86, Payload().b(6).i(500).b(1).s(3).i(2).b(1).i(5).i(9), stopped},
        {"back accessory pictures", -63, Payload().b(3).b(1).s(1503), stopped},
        {"clan id", -61, Payload().i(77).i(4), stopped},
        {"clan invitation", -57, Payload().t("Vào bang?").i(4).i(99), stopped},
        {"own clan", -53,
         Payload().i(4).t("Bang").t("Khẩu hiệu").b(1).t("10").t("Lan").b(1).b(20).b(0).i(5).b(1)
             .i(7).s(1).s(2).s(3).s(4).t("Lan").b(0).t("10").i(0).i(0).i(0).i(0).i(0)
             .b(1).b(0).i(1).i(7).t("Lan").b(0).i(5).t("chào").b(0),
         stopped},
        {"clan member update", -52, Payload().b(0).i(7).s(1).s(2).s(3).s(4).t("Lan").b(0).t("10").i(0).i(0).i(0).i(0).i(0),
         stopped},
        {"clan board message", -51, Payload().b(1).i(3).i(7).t("Lan").b(0).i(5).b(1).b(5).b(1), stopped},
        {"clan members", -50, Payload().b(1).i(7).s(1).s(2).s(3).s(4).t("Lan").b(0).t("10").i(0).i(0).i(0).i(0), stopped},
        {"clan search", -47, Payload().b(1).i(4).t("Bang").t("K").b(1).t("10").t("Lan").b(1).b(20).i(0), stopped},
        {"clan emblems", -46, Payload().b(1).b(1).b(2).t("Rồng").i(0).i(0), stopped},
        {"zone list", 29, Payload().b(1).b(0).b(1).b(2).b(3).b(1).t("a").i(1).t("b").i(2), stopped},
        {"gift code kind", 99, Payload().b(1), stopped},
        {"-29/2 server list", -29, Payload().b(2).t("link"), stopped},
        {"-28/4 versions", -28, Payload().b(4).b(1).b(1).b(1).b(1).b(0), channel28},
        {"-28/6 map data", -28, Payload().b(6).b(1).b(1).t("Làng").b(0).b(0), channel28},
        {"-28/7 skill data", -28, Payload().b(7).b(1).b(0).b(0), channel28},
        {"-28/8 item data", -28, Payload().b(8).b(1).b(0).i(1).t("Tấn công").b(0), nullptr},
        {"-28/10 map template", -28, Payload().b(10).b(1).b(2).b(0).b(1),
         "1 LOI TAI CASE REQUEST_MAPTEMPLATE"},
        {"-28/18 input value", -28, Payload().b(18).i(5), channel28},
        {"-28/20 PK points", -28, Payload().b(20).b(3), channel28},
        {"-28/35 info", -28, Payload().b(35).t("x"), channel28},
        {"-28/36 flag", -28, Payload().b(36).b(1), channel28},
        {"pet info", -107,
         Payload().b(1).i(-5).s(1).s(2).s(3).b(0).l(10).l(20).l(30).l(40).l(50).t("Đệ tử").t("Tân thủ").l(60).l(70)
             .b(0).s(8).s(9).b(1).s(2).b(2).s(0).s(-1).t("Mở sau"),
         stopped},
        {"pet base stats", -109, Payload().l(1).l(2).l(3).s(4).b(5).b(6).b(7).b(8), stopped},
        {"-30/1 class", -30, Payload().b(1).b(2).l(9), stopped},
        {"-30/2 skills", -30, Payload().b(2).b(1).s(5), stopped},
        {"-30/4 money", -30, Payload().b(4).l(1).i(2).l(3).l(4).i(5), stopped},
        {"-30/5 hp", -30, Payload().b(5).l(1), stopped},
        {"-30/6 mp", -30, Payload().b(6).l(1), stopped},
        {"-30/7 rebuilt", -30, Payload().b(7).i(77).i(0).add(charBlock("Khách", 1, 2)).s(-1).b(-1).s(-1),
         stopped},
        {"-30/8 speed", -30, Payload().b(8).i(77).b(3), stopped},
        {"-30/9 hp", -30, Payload().b(9).i(77).i(1).i(2), stopped},
        {"-30/10 weapon", -30, Payload().b(10).add(playerPart), stopped},
        {"-30/11 body", -30, Payload().b(11).add(playerPart), stopped},
        {"-30/12 leg", -30, Payload().b(12).add(playerPart), stopped},
        {"-30/13 buffs", -30, Payload().b(13).i(77).i(1).i(2).s(3).s(4), stopped},
        {"-30/14 injure", -30, Payload().b(14).i(77).l(1).b(2).l(3), stopped},
        {"-30/15 hp and position", -30, Payload().b(15).i(77).l(1).l(2).s(3).s(4), stopped},
        {"-30/21 box gold", -30, Payload().b(21).i(9), stopped},
        {"-30/23 learn", -30, Payload().b(23).s(9), stopped},
        {"-30/35 PK type", -30, Payload().b(35).i(77).b(1), stopped},
        {"-30/61 shortcuts", -30, Payload().b(61).t("OSkill").i(2).raw({1, 2}), stopped},
        {"-30/63 player menu", -30, Payload().b(63).b(1).t("a").t("b").s(1), stopped},
        {"tile type table", -82, Payload().b(1).b(1).i(2).b(2).b(1).b(4), stopped},
        {"background-item templates", -31, Payload().s(1).s(0).s(3).b(1).s(-12).s(-72), stopped},
        {"background-item image", -32, Payload().s(3).i(2).raw({1, 2}), stopped},
        {"background-item versions", -93, Payload().s(2).b(1).b(2), stopped},
        {"small-image versions", -77, Payload().s(2).b(1).b(2), stopped},
        {"image by name", 66, Payload().t("banner").b(1).i(2).raw({1, 2}), stopped},
        {"effect data", -66, effect, stopped},
        {"character effect", -64, Payload().i(77).b(1).b(2), stopped},
        {"image sources", -111, Payload().s(1).t("ui").b(1), "Controller2"},
        {"map effect", 113, Payload().b(0).b(0).b(1).s(10).s(20).s(2), "Controller2"},
        {"-74/0 version", -74, Payload().b(0).i(1), stopped},
        {"-74/1 count", -74, Payload().b(1).s(2), stopped},
        {"-74/2 file", -74, Payload().b(2).t("a/b.png").i(2).raw({1, 2}), stopped},
        {"-74/3 end", -74, Payload().b(3).i(4), stopped},
        {"-74/4 music", -74, Payload().b(4).t("m").i(2).raw({1, 2}), stopped},
        {"-74/5 bundle", -74, Payload().b(5).t("x").i(2).raw({1, 2}), stopped},
        // World updates: monster 0 lives, monster 1 is gone, item 9 lies on the ground.
        {"monster hit", -9, Payload().b(0).l(90).l(10).b(1).b(-1), stopped},
        {"monster dies", -12, Payload().b(0).l(10).b(0).b(1).s(20).s(3).s(40).s(50).i(-1), stopped},
        {"monster respawns", -13, Payload().b(1).b(2).b(0).l(300), stopped},
        {"monster hp", 45, Payload().b(0).i(70), stopped},
        {"monster max hp", -84, Payload().b(0).i(700), stopped},
        {"monster boss level", -75, Payload().b(0).b(1), stopped},
        {"monster body", -112, Payload().b(1).b(0).s(12), stopped},
        {"monster flag 1", 81, Payload().b(0).b(1), stopped},
        {"monster flag 2", 82, Payload().b(0).b(1), stopped},
        {"monster flag 3", 85, Payload().b(0).b(1), stopped},
        {"monster flag 4", 86, Payload().b(0).b(1), stopped},
        {"monster flag 5", 87, Payload().b(0).b(1), stopped},
        {"monster leaves an item", 74, Payload().b(0).s(21).s(3).s(40).s(50), stopped},
        {"monster attacks me", -11, Payload().b(0).l(80).i(20), stopped},
        {"monster attacks a character", -10, Payload().b(0).i(77).l(80).i(20), stopped},
        {"monster attacks a monster", 83, Payload().i(77).b(0), stopped},
        {"attack on monsters and characters", -4, Payload().i(77).b(1).b(1).b(0).i(77),
         "Loi PLAYER_ATTACK_N_P "},
        {"skill on monsters", 54, Payload().i(77).b(1).b(0), nullptr},
        {"player attacks player", -60, Payload().i(77).b(1).b(1).i(77).b(1).b(0).l(5).b(0).b(1), stopped},
        {"character hurt", 56, Payload().i(77).l(50).l(5).b(0).b(-1), stopped},
        {"character waits to die", -8, Payload().i(77).b(1).s(10).s(20), stopped},
        {"character revives", 84, Payload().i(77).s(10).s(20), stopped},
        {"character positions", 18, Payload().b(1).i(77).s(10).s(20).i(30), stopped},
        {"fast move", 58, Payload().i(77).s(10).s(20).i(77), "Loi MOVE_FAST "},
        {"teleport", -65, Payload().i(77).b(2), stopped},
        {"character skeleton", -90, Payload().i(77).t("Vashu_trang"), stopped},
        {"own kill target", 63, Payload().i(77), stopped},
        {"clear kill target", 64, Payload().i(77), "Loi CLEAR_CUU_SAT "},
        {"kill count", 19, Payload().s(3).s(10), stopped},
        {"item lies", 68, Payload().s(22).s(3).s(40).s(50).i(-2).s(100), stopped},
        {"item dropped by a character", -14, Payload().i(77).s(23).s(3).s(40).s(50), stopped},
        {"own item thrown", -18, Payload().b(0).s(24).s(40).s(50), stopped},
        {"item picked by another", -19, Payload().s(9).i(77), stopped},
        {"own pick-up", -20, Payload().s(9).t("Nhặt được").s(2), stopped},
        {"item removed", -21, Payload().s(9), stopped},
        {"bag", -36, Payload().b(0).b(2).s(-1).add(Payload().s(5).i(1).t("i").t("c").b(1).i(1).i(2)),
         stopped},
        {"bag slot", -36, Payload().b(2).b(0).i(4), stopped},
        {"body", -37, Payload().b(0).s(3).b(1).s(-1), stopped},
        {"box", -35, Payload().b(0).b(1).s(-1).b(1), stopped},
        {"box slot", -35, Payload().b(2).b(0).i(4), stopped},
        {"money", 6, Payload().l(1).i(2).i(3), stopped},
        {"gold exchange", -1, Payload().i(5), stopped},
        {"yen", -2, Payload().i(5), stopped},
        {"power", -3, Payload().b(2).l(5), stopped},
        {"skill state", -45, Payload().b(1).i(77).s(5), stopped},
        {"skill shortcuts", -113, Payload().raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), "Controller2"},
        {"automatic login", -102, Payload().b(1), "Controller2"},
        {"new quick-play account", -101, Payload().t("khach12345678"), "Controller2"},
        {"registration screen", 42, Payload().b(0), "Controller2"},
        {"welfare payload", -76, Payload().b(4).b(0).t("{\"tabs\":[]}"), stopped},
        {"welfare card", -76, Payload().b(5).b(0).b(1).t("{\"id\":1}"), stopped},
        {"gift-code screen", -48, Payload().b(0).t("T").s(1).t("A").b(0), "Controller2"},
        {"gift-code list", 99, Payload().b(6).b(0).b(1).t("A").b(0).b(0).l(60), stopped},
        {"sale question", 7, Payload().b(0).b(1).s(2).i(40).t("Bán?"), stopped},
        {"message log", 92, Payload().b(0).i(7).t("An").t("chào"), stopped},
        {"transfer top-up", 116, Payload().t("h").t("http://x").t("n").l(5).t("1").t("b"), stopped},
        {"back to login", 48, Payload().b(1), "Controller2"},
        {"login wait", 122, Payload().s(30), "Controller2"},
        {"yes/no question", -98, Payload().b(0).t("Vào?").t("co"), stopped},
        {"special skill", 112, Payload().s(5).t("Tăng HP +5%"), stopped},
        // A roll's answer is the first part of it: cut there, it is a whole message.
        {"special skill with the master's lines", 112, Payload().s(5).t("").b(1).s(5).t("Tăng HP +5% đến 15%"),
         nullptr},
        {"NPC auras", -23, Payload().b(2).b(0).s(302).b(1).s(-1), stopped},
        {"boss frames", 11, Payload().b(2).b(2).b(2).b(2).s(1460).s(1461).b(3).b(1).s(1462), stopped},
        {"activity points", -97, Payload().i(5), stopped},
        {"skill cool-downs", -94, Payload().s(1).i(500).s(2).i(10), nullptr},
        {"client type", -92, Payload().b(4), stopped},
        {"selected player", -79, Payload().i(1).l(2).t("Cao thủ"), stopped},
        {"maximum stamina", -69, Payload().s(5), stopped},
        {"stamina", -68, Payload().s(5), stopped},
        {"level captions", -41, Payload().b(2).t("a").t("b"), stopped},
        {"server menu", 27, Payload().t("x").b(2).t("a").s(1).t("b").s(2), stopped},
        {"NPC menu captions", 33, Payload().t("Mua").t("Bán"), nullptr},
        {"menu list", 57, Payload().t("Nhận"), stopped},
        {"timed message", 65, Payload().b(1).t("Sự kiện").s(5), stopped},
        {"input dialog", 88, Payload().t("Mã").s(1), stopped},
        {"gold gain", 95, Payload().i(5), stopped},
        // The extended messages, in the layouts the local server writes.
        {"timed effect", -128, Payload().b(2).i(77).s(5).b(1).b(0).s(30).b(0), "Controller2"},
        {"lucky wheel set-up", -127, Payload().b(1).b(0).s(10).b(5).i(1000).s(20), "Controller2"},
        {"lucky wheel result", -127, Payload().b(0).b(2).s(10).s(11), "Controller2"},
        {"lucky number", -126, Payload().b(0).b(1).t("123"), "Controller2"},
        {"input form", -125, Payload().t("Nhập").b(1).t("Tên").b(0), "Controller2"},
        {"hold", -124, Payload().b(1).b(3).b(0).b(0).i(77).i(77), "Controller2"},
        {"hold on a monster", -124, Payload().b(1).b(3).b(2).b(1).i(77).b(0), "Controller2"},
        {"mana percent", -123, Payload().i(77).b(50), "Controller2"},
        {"NPC status", -122, Payload().s(5).b(1).s(-1).b(0).i(10), "Controller2"},
        {"rank", -119, Payload().i(5), "Controller2"},
        {"big-monster progress", -117, Payload().b(3), "Controller2"},
        {"auto-play permission", -116, Payload().b(1), "Controller2"},
        {"power info", -115, Payload().t("x").s(1).s(2).s(3), "Controller2"},
        {"server data store", -110, Payload().b(0).i(7).s(2).raw({1, 2}), "Controller2"},
        {"server data load", -110, Payload().b(1).i(7), "Controller2"},
        {"item timer", -106, Payload().s(10).s(30), "Controller2"},
        {"transport countdown", -105, Payload().s(30).b(1), "Controller2"},
        {"PK flag list", -103, Payload().b(0).b(1).b(2).s(300), "Controller2"},
        {"PK flag details", -103, Payload().b(1).b(2).b(1).b(5).s(300), "Controller2"},
        {"PK flag of a character", -103, Payload().b(2).i(77).b(3), "Controller2"},
        {"consignment page", -100,
         Payload().b(0).b(0).b(1).b(1).s(1).s(2).i(3).b(0).i(100).b(0).b(1).b(5).s(10), "Controller2"},
        {"three-hour flag", -89, Payload().b(1), "Controller2"},
        {"gift-code screen", -48, Payload().b(0).t("Quà").s(1).t("a").b(1), "Controller2"},
        {"pet follower", 31, Payload().i(77).b(1).s(10).b(3).b(2).b(0).b(1).s(32).s(32), "Controller2"},
        {"big-monster skill", 51, Payload().i(77).b(0).s(1).s(2).b(1).i(77), "Controller2"},
        {"big monster eats", 52, Payload().b(0).i(77).i(77).s(1).s(2), "Controller2"},
        {"VIP chat", 93, Payload().t("BOSS Kuro vừa xuất hiện tại Làng Aru khu vực 1"), "Controller2"},
        {"ticked player", 98, Payload().t("An"), "Controller2"},
        {"item detail", 100, Payload().b(0).b(0).s(1).i(1).t("a").t("b").b(1).b(2).s(3), "Controller2"},
        {"big boss", 101, Payload().b(0).s(10).s(20), "Controller2"},
        {"boss action", 102, Payload().b(1).b(0).b(1).b(1).i(77).i(50), "Controller2"},
        {"purchase counters", 114, Payload().t("id").b(1).b(2), "Controller2"},
        {"advert", 121, Payload().t("a").t("b"), "Controller2"},
        {"set position", 123, Payload().i(77).s(1).s(2).b(0), "Controller2"},
        {"NPC speech", 124, Payload().s(5).t("hi"), "Controller2"},
        {"fusion", 125, Payload().b(1).i(77), "Controller2"},
        {"radar", 127, Payload().b(0).s(1).s(1).s(2).s(3).s(4).b(0).b(1).t("n").t("i").b(1).b(2).s(3),
         "Controller2"},
    };
}

// The catalogue's notes agree with the dispatcher: a handler is built exactly when it reads its
// payload (or its command carries none), and every handler that reads is in the sweep below.
TEST_F(CatalogueTest, BuiltRowsAreTheHandlersThatReadAndEachIsSwept) {
    // Collected by command, so the many cases of -28 or -30 count once: the check below asks that
    // a command has a case, not that each subcommand has one.
    std::set<int> swept;
    for (const BuiltCase& c : builtCases()) swept.insert(c.command);
    // For a command that carries no payload, the read position cannot show whether its handler is
    // built, so these commands come from a separate list.
    const std::set<int> noPayload(std::begin(kNoPayload), std::end(kNoPayload));
    for (const CatalogueRow& row : kCatalogue) {
        // Two fillings, so a handler that stops at a zero count or a bad length still shows.
        int read = 0;
        for (int fill : {0, 1}) {
            // Each filling starts from a fresh client, so state left by the row or filling before
            // cannot change how far this one reads.
            resetClient();
            // The service is wired to the fixture's two sessions after the reset. The second is
            // reported as not ready and connecting does nothing, so a handler that answers goes to
            // the fixture's session instead of opening a connection.
            Service::gI().mainSession = &main;
            Service::gI().secondSession = &second;
            Service::gI().session = &main;
            Service::gI().isSecondReady = [] { return false; };
            Service::gI().connectMainIfNeeded = [] {};
            // Sixty-four bytes of 0 or of 1. With 1 a four-byte length reads as 16843009, far more
            // than the payload holds, while with 0 a list has no entries. A handler may give up
            // early in either case but has moved the read position by then.
            Message m(static_cast<int8_t>(row.command), std::vector<int8_t>(64, static_cast<int8_t>(fill)));
            // Called directly rather than through deliver(), because the read position is taken
            // from this very message afterwards.
            Controller::gI().onMessage(m);
            // The larger of the two positions counts: reading a single byte under one filling is
            // enough.
            read = std::max(read, m.dis->posRead);
        }
        const bool reads = read > 0, takesNone = noPayload.count(row.command) > 0;
        EXPECT_FALSE(reads && takesNone) << row.handler << " reads a payload its command does not carry";
        // Both sides are booleans. A row counts as built when stillEmpty is null, so a handler
        // that reads one byte must have a null there, and one that reads nothing and is not in
        // kNoPayload must have a note.
        EXPECT_EQ(reads || takesNone, row.stillEmpty == nullptr)
            << row.command << " " << row.handler
            << (reads ? " reads its payload but is listed as empty"
                      : " reads nothing but is listed as built");
        // A handler without a payload has nothing to cut, so the demand for a sweep case is
        // limited to those that read.
        if (reads) {
            EXPECT_TRUE(swept.count(row.command)) << row.handler << " is missing from the sweep";
        }
    }
}

// For each case, sends every shorter prefix of the message and then the message itself. A prefix
// has to leave an error line where one is expected and must not disturb the next message; the
// whole must leave no error line.
TEST_F(CatalogueTest, TruncatedPayloadStopsThatHandlerOnly) {
    for (const BuiltCase& c : builtCases()) {
        // A character 77 on the map and a cached grid for map 5, so each handler reads to the end.
        resetClient();
        // The reset comes first and the world is built after it, so every case starts from the
        // same client. This is done per case, not per cut, so what one truncated message changed
        // is still there for the next cut.
        Service::gI().mainSession = &main;
        Service::gI().secondSession = &second;
        Service::gI().session = &main;
        Service::gI().isSecondReady = [] { return false; };
        Service::gI().connectMainIfNeeded = [] {};
        auto other = std::make_unique<Char>();
        // Cases about another player name this id.
        other->charID = 77;
        GameScr::vCharInMap.push_back(std::move(other));
        // Monster 0 walks with 100 of 100 health.
        GameScr::vMob.push_back(
            Mob::create(0, false, false, false, false, false, 0, 0, 100, 1, 100, 40, 50, Mob::MA_WALK, 0));
        // Monster 1 has no health left and is in the dead state, so the respawn case has something
        // to bring back.
        GameScr::vMob.push_back(
            Mob::create(1, false, false, false, false, false, 0, 0, 0, 1, 100, 60, 50, Mob::MA_INHELL, 0));
        // Item 9 is the one the pick-up and removal cases name; the cases that put an item on the
        // ground use ids from 21 up.
        GameScr::vItemMap.push_back(ItemMap::lying(-1, 9, 3, 40, 50, 0));
        // A two by two grid under map 5, the map that the map info case announces.
        TileMap::mapTileCache[5] = DataMapRMS{2, 2, {1, 2, 3, 4}};
        const auto& full = c.payload.bytes;
        // The full length is left out, because the whole message is sent separately below. The
        // "character moves" message of 8 bytes gives the cuts 0 to 7.
        for (size_t cut = 0; cut < full.size(); ++cut) {
            // Without this, a line left by the cut before could satisfy the check.
            log.clear();
            // The cast gives the signed offset that iterator arithmetic expects.
            deliver(c.command, std::vector<int8_t>(full.begin(), full.begin() + static_cast<long>(cut)));
            if (c.errorText) {
                // Either text will do: some handlers log a line of their own for the failure,
                // others leave the general "stopped at" line.
                EXPECT_TRUE(logged(c.errorText) || logged("stopped at"))
                    << c.name << " cut to " << cut << " of " << full.size();
            }
            // Runs after every cut, also for the cases with a null errorText, so a silent drop
            // still has to leave the dispatcher working.
            expectNextHandled(std::string(c.name) + " cut to " + std::to_string(cut));
        }
        log.clear();
        deliver(c.command, full);
        // A whole message must leave none of these texts. This also shows that the payload in the
        // table is long enough for its handler; otherwise the error lines of the cuts would prove
        // little.
        EXPECT_FALSE(logged("stopped at")) << c.name << " in full";
        EXPECT_FALSE(logged("LOI TAI")) << c.name << " in full";
        // Handlers write this error in two spellings, so both are looked for.
        EXPECT_FALSE(logged("Loi tai")) << c.name << " in full";
    }
}

TEST_F(CatalogueTest, AnErrorLineNamesCommandPositionAndBytesLeft) {
    // The id takes four bytes and x two, so the read of y fails at position 6 with nothing left.
    deliver(-7, Payload().i(77).s(10));  // y missing
    // back() on an empty list is undefined, so the printed text is guarded.
    EXPECT_TRUE(logged("cmd -7 (charMove) stopped at 6, 0 bytes left")) << (log.empty() ? "" : log.back());
}

}  // namespace
}  // namespace dispatchtest
