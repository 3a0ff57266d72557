// Every request encodes exactly the bytes of its row: command, then payload. The expected bytes
// are written out by hand from the request table, field by field.
#include <functional>

#include "app/Main.h"
#include "app/mSystem.h"
#include "dispatch/DispatchFixture.h"
#include "gfx/mGraphics.h"
#include "platform/Settings.h"
#include "world/MapObjects.h"
#include "server/ClientIdentity.h"

namespace dispatchtest {
namespace {

// Runs the senders of Service against the fixture's recording sessions, main and second, and
// compares the command and payload bytes they leave there. Plain senders are rows of a table:
// expectOne empties both sessions, makes the row's call and accepts exactly one message between
// them. Senders whose result depends on state get their own tests, which first set the static game
// state (own character, tile map, client settings, readiness of the second session) and then check
// what was sent, on which session, or that nothing was. That state outlives a single call, so the
// order of steps inside a test matters, and several tests put values back at their end.
struct RequestCase {
    // Only a label for failure messages. A sender with several forms has one row per form, so the
    // label also names the form, as in "kigui 3".
    const char* sender;
    std::function<void(Service&)> send;
    // Signed, as the command is a signed byte: the rows run from -127 to 127.
    int command;
    // Compared as text, so a row must be spelled as the recorder spells it: two upper-case digits
    // per byte with one space between. Numbers are big-endian, and a string is a two-byte length
    // followed by its bytes, so "hi" is 00 02 68 69.
    const char* payload;  // hex
};

// Adds the one-message check to the dispatch fixture, which supplies the two sessions and collects
// what both of them recorded.
class RequestTest : public DispatchTest {
  protected:
    // Does not care which session carried the message, only that there was one in total. A failed
    // count leaves this helper but not the calling test, so the remaining rows still run and
    // report under their own labels.
    void expectOne(const RequestCase& c) {
        // Both sessions must be emptied before the call, otherwise messages of the previous row
        // would count towards this one.
        main.sent.clear();
        second.sent.clear();
        c.send(Service::gI());
        const auto all = allSent();
        // Has to be fatal: the checks below index the first message, which does not exist if the
        // sender sent nothing.
        ASSERT_EQ(all.size(), 1u) << c.sender;
        EXPECT_EQ(all[0].command, c.command) << c.sender;
        EXPECT_EQ(all[0].payload, c.payload) << c.sender;
    }
};

// Forms of the same sender stand next to each other because the first argument often decides which
// fields follow. For example kigui 3 writes 03, 00 05, 01 and 00 00 00 64, while kigui 5 with the
// same arguments stops after 05 00 05.
TEST_F(RequestTest, EverySenderEncodesItsRow) {
    // The position is read by new_skill_not_focus, not passed to it. Four different bytes make a
    // swap of x and y, or of high and low byte, visible: its row has 01 02 03 04 between the skill
    // 03 and the direction FF.
    Char::myCharz().cx = 0x0102;
    Char::myCharz().cy = 0x0304;
    const std::vector<RequestCase> cases = {
        // channel -29
        {"login", [](Service& s) { s.login("u", "p", "1", 0); }, -29, "00 00 01 75 00 01 70 00 01 31 00"},
        {"requestRegister", [](Service& s) { s.requestRegister("ab", "c", ""); }, -29,
         "01 00 02 61 62 00 01 63"},
        {"requestRegister guest", [](Service& s) { s.requestRegister("a", "b", "g"); }, -29,
         "01 00 01 61 00 01 62 00 01 67 00 01 61"},
        // channel -28
        {"updateMap", [](Service& s) { s.updateMap(); }, -28, "06"},
        {"updateSkill", [](Service& s) { s.updateSkill(); }, -28, "07"},
        {"updateItem", [](Service& s) { s.updateItem(); }, -28, "08"},
        {"requestMaptemplate", [](Service& s) { s.requestMaptemplate(200); }, -28, "0A C8"},
        {"clientOk", [](Service& s) { s.clientOk(); }, -28, "0D"},
        {"sendCardInfo", [](Service& s) { s.sendCardInfo("s", "c"); }, -28, "10 00 01 73 00 01 63"},
        {"changeName", [](Service& s) { s.changeName(258, "n"); }, -28, "12 00 00 01 02 00 01 6E"},
        {"activeAccProtect", [](Service& s) { s.activeAccProtect(1234); }, -28, "25 00 00 04 D2"},
        {"openLockAccProtect", [](Service& s) { s.openLockAccProtect(1); }, -28, "27 00 00 00 01"},
        {"clearAccProtect", [](Service& s) { s.clearAccProtect(-1); }, -28, "29 FF FF FF FF"},
        {"createChar", [](Service& s) { s.createChar("Kv", 1, 2); }, -28, "02 00 02 4B 76 01 02"},
        // channel -30
        {"upPotential own", [](Service& s) { s.upPotential(2, 10); }, -30, "10 02 00 0A"},
        {"upPotential pet", [](Service& s) { s.upPotential(1, 300, true); }, -30, "12 01 01 2C"},
        {"messagePlayerMenu", [](Service& s) { s.messagePlayerMenu(5); }, -30, "3F 00 00 00 05"},
        {"playerMenuAction", [](Service& s) { s.playerMenuAction(5, 2); }, -30, "40 00 00 00 05 00 02"},
        // data downloads
        {"updateData", [](Service& s) { s.updateData(); }, -87, ""},
        {"getResource 1", [](Service& s) { s.getResource(1); }, -74, "01"},
        {"getResource 2 without list", [](Service& s) { s.getResource(2); }, -74, "02"},
        {"getResource 2 with list",
         [](Service& s) {
             // With a list, the type is followed by a two-byte count and two bytes per id: 02,
             // then 00 02, then 00 03 and 00 04. The row above shows that without a list the count
             // is left out too, not written as zero.
             s.getResource(2, std::vector<int16_t>{3, 4});
         },
         -74, "02 00 02 00 03 00 04"},
        {"getResource 3 ignores a list", [](Service& s) { s.getResource(3, std::vector<int16_t>{3}); }, -74,
         "03"},
        {"imageSource",
         [](Service& s) {
             // The count takes two bytes here, 00 02, and each string then brings its own length:
             // 00 01 61 for "a" and 00 02 62 63 for "bc".
             s.imageSource({"a", "bc"});
         },
         -111, "00 02 00 01 61 00 02 62 63"},
        {"requestIcon", [](Service& s) { s.requestIcon(7); }, -67, "00 00 00 07"},
        {"getBgTemplate", [](Service& s) { s.getBgTemplate(300); }, -32, "01 2C"},
        {"getImgByName", [](Service& s) { s.getImgByName("x"); }, 66, "00 01 78"},
        {"getEffData", [](Service& s) { s.getEffData(2); }, -66, "00 02"},
        {"requestModTemplate", [](Service& s) { s.requestModTemplate(9); }, 11, "09"},
        {"sendCheckController", [](Service& s) { s.sendCheckController(); }, -120, ""},
        {"sendCheckMap", [](Service& s) { s.sendCheckMap(); }, -121, ""},
        // skills and movement
        {"new_skill_not_focus", [](Service& s) { s.new_skill_not_focus(3, -1, 0x10, 0x20); }, -45,
         "14 03 01 02 03 04 FF 00 10 00 20"},
        {"skill_not_focus", [](Service& s) { s.skill_not_focus(4); }, -45, "04"},
        {"selectSkill", [](Service& s) { s.selectSkill(6); }, 34, "00 06"},
        {"speacialSkill", [](Service& s) { s.speacialSkill(1); }, 112, "01"},
        {"changeOnKeyScr", [](Service& s) { s.changeOnKeyScr(2); }, -113, "02"},
        {"requestChangeMap", [](Service& s) { s.requestChangeMap(); }, -23, ""},
        {"requestChangeZone", [](Service& s) { s.requestChangeZone(4); }, 21, "04"},
        {"openUIZone", [](Service& s) { s.openUIZone(); }, 29, ""},
        {"requestMapSelect", [](Service& s) { s.requestMapSelect(2); }, -91, "02"},
        {"getMapOffline", [](Service& s) { s.getMapOffline(); }, -33, ""},
        {"finishLoadMap", [](Service& s) { s.finishLoadMap(); }, -39, ""},
        {"finishUpdate", [](Service& s) { s.finishUpdate(); }, -38, ""},
        {"finishUpdate with a player", [](Service& s) { s.finishUpdate(9); }, -38, "00 00 00 09"},
        {"checkMMove", [](Service& s) { s.checkMMove(30); }, -78, "00 00 00 1E"},
        {"transportNow", [](Service& s) { s.transportNow(); }, -105, ""},
        {"returnTownFromDead", [](Service& s) { s.returnTownFromDead(); }, -15, ""},
        {"wakeUpFromDead", [](Service& s) { s.wakeUpFromDead(); }, -16, ""},
        // items
        {"pickItem", [](Service& s) { s.pickItem(513); }, -20, "02 01"},
        {"useItem index 3", [](Service& s) { s.useItem(0, 1, 3, 77); }, -43, "00 01 03"},
        {"useItem index -1", [](Service& s) { s.useItem(0, 1, -1, 77); }, -43, "00 01 FF 00 4D"},
        {"getItem", [](Service& s) { s.getItem(1, 2); }, -40, "01 02"},
        {"saleItem", [](Service& s) { s.saleItem(0, 1, 5); }, 7, "00 01 00 05"},
        {"buyItem 1", [](Service& s) { s.buyItem(3, 10, 1); }, 6, "03 00 0A"},
        {"buyItem 5", [](Service& s) { s.buyItem(3, 10, 5); }, 6, "03 00 0A 00 05"},
        {"combine 1",
         [](Service& s) {
             // Action 1 writes a one-byte count and one byte per index: 01, 02, then 04 and 07.
             s.combine(1, {4, 7});
         },
         -81, "01 02 04 07"},
        {"combine 2",
         [](Service& s) {
             // The same list as for action 1, to show that action 2 drops it and sends the action
             // byte alone.
             s.combine(2, {4, 7});
         },
         -81, "02"},
        {"crystalCollectLock",
         [](Service& s) {
             // No count goes before these values, unlike combine: three entries make exactly three
             // bytes.
             s.crystalCollectLock({1, 2, 3});
         },
         13, "01 02 03"},
        {"kigui 0", [](Service& s) { s.kigui(0, 5, 1, 100, 2); }, -100,
         "00 00 05 01 00 00 00 64 00 00 00 02"},
        {"kigui 1", [](Service& s) { s.kigui(1, 5, 1, 100, 2); }, -100, "01 00 05"},
        {"kigui 2", [](Service& s) { s.kigui(2, 5, 1, 100, 2); }, -100, "02 00 05"},
        {"kigui 3", [](Service& s) { s.kigui(3, 5, 1, 100, 2); }, -100, "03 00 05 01 00 00 00 64"},
        {"kigui 4", [](Service& s) { s.kigui(4, 5, 1, 100, 2); }, -100, "04 01 64"},
        {"kigui 5", [](Service& s) { s.kigui(5, 5, 1, 100, 2); }, -100, "05 00 05"},
        {"giaodich 0", [](Service& s) { s.giaodich(0, 9, 1, 50); }, -86, "00 00 00 00 09"},
        {"giaodich 1", [](Service& s) { s.giaodich(1, 9, 1, 50); }, -86, "01 00 00 00 09"},
        {"giaodich 2", [](Service& s) { s.giaodich(2, 9, 1, 50); }, -86, "02 01 00 00 00 32"},
        {"giaodich 4", [](Service& s) { s.giaodich(4, 9, 1, 50); }, -86, "04 01"},
        {"giaodich 5", [](Service& s) { s.giaodich(5, 9, 1, 50); }, -86, "05"},
        {"acceptInviteTrade", [](Service& s) { s.acceptInviteTrade(9); }, 37, "00 00 00 09"},
        {"cancelInviteTrade", [](Service& s) { s.cancelInviteTrade(); }, 50, ""},
        // NPCs, menus, forms
        {"confirmMenu", [](Service& s) { s.confirmMenu(5, 1); }, 32, "00 05 01"},
        {"openMenu", [](Service& s) { s.openMenu(5); }, 33, "00 05"},
        {"menu", [](Service& s) { s.menu(1, 2, 3); }, 22, "01 02 03"},
        {"menuId", [](Service& s) { s.menuId(7); }, 27, "00 07"},
        {"textBoxId", [](Service& s) { s.textBoxId(7, "a"); }, 88, "00 07 00 01 61"},
        {"sendClientInput",
         [](Service& s) {
             // The count is a single byte, 02, where imageSource writes two. The strings are
             // encoded the same way in both.
             s.sendClientInput({"a", "b"});
         },
         -125, "02 00 01 61 00 01 62"},
        {"mobCapcha", [](Service& s) { s.mobCapcha(u'k'); }, -85, "00 6B"},
        {"magicTree", [](Service& s) { s.magicTree(1); }, -34, "01"},
        {"getMagicTree", [](Service& s) { s.getMagicTree(2); }, -34, "02"},
        {"requestPean", [](Service& s) { s.requestPean(); }, -114, ""},
        // chat and social
        {"chat", [](Service& s) { s.chat("hi"); }, 44, "00 02 68 69"},
        {"chatPlayer", [](Service& s) { s.chatPlayer("a", 3); }, -72, "00 00 00 03 00 01 61"},
        {"chatGlobal", [](Service& s) { s.chatGlobal("a"); }, -71, "00 01 61"},
        {"addFriend", [](Service& s) { s.addFriend("a"); }, 53, "00 01 61"},
        {"friend", [](Service& s) { s.friend_(1, 3); }, -80, "01 00 00 00 03"},
        {"friend without player", [](Service& s) { s.friend_(0, -1); }, -80, "00"},
        {"enemy 0", [](Service& s) { s.enemy(0, 3); }, -99, "00"},
        {"enemy 1", [](Service& s) { s.enemy(1, 3); }, -99, "01 00 00 00 03"},
        {"enemy 2", [](Service& s) { s.enemy(2, 3); }, -99, "02 00 00 00 03"},
        {"addPartyAccept", [](Service& s) { s.addPartyAccept(3); }, 76, "00 00 00 03"},
        {"addPartyCancel", [](Service& s) { s.addPartyCancel(3); }, 77, "00 00 00 03"},
        {"acceptPleaseParty", [](Service& s) { s.acceptPleaseParty("a"); }, 17, "00 01 61"},
        {"player_vs_player", [](Service& s) { s.player_vs_player(1, 2, 3); }, -59, "01 02 00 00 00 03"},
        {"sendThachDau", [](Service& s) { s.sendThachDau(3); }, -118, "00 00 00 03"},
        {"gotoPlayer", [](Service& s) { s.gotoPlayer(3); }, 18, "00 00 00 03"},
        {"getPlayerMenu", [](Service& s) { s.getPlayerMenu(3); }, -79, "00 00 00 03"},
        {"searchClan", [](Service& s) { s.searchClan("a"); }, -47, "00 01 61"},
        {"clanMember", [](Service& s) { s.clanMember(3); }, -50, "00 00 00 03"},
        {"clanMessage 0", [](Service& s) { s.clanMessage(0, "a", 3); }, -51, "00 00 01 61"},
        {"clanMessage 1", [](Service& s) { s.clanMessage(1, "a", 3); }, -51, "01"},
        {"clanMessage 2", [](Service& s) { s.clanMessage(2, "a", 3); }, -51, "02 00 00 00 03"},
        {"joinClan", [](Service& s) { s.joinClan(3, 1); }, -49, "00 00 00 03 01"},
        {"clanRemote", [](Service& s) { s.clanRemote(3, 2); }, -56, "00 00 00 03 02"},
        {"leaveClan", [](Service& s) { s.leaveClan(); }, -55, ""},
        {"clanInvite 0", [](Service& s) { s.clanInvite(0, 3, 4, 5); }, -57, "00 00 00 00 03"},
        {"clanInvite 1", [](Service& s) { s.clanInvite(1, 3, 4, 5); }, -57, "01 00 00 00 04 00 00 00 05"},
        {"clanInvite 2", [](Service& s) { s.clanInvite(2, 3, 4, 5); }, -57, "02 00 00 00 04 00 00 00 05"},
        {"getClan 1", [](Service& s) { s.getClan(1, 3, "a"); }, -46, "01"},
        {"getClan 2", [](Service& s) { s.getClan(2, 3, "a"); }, -46, "02 03 00 01 61"},
        {"getClan 4", [](Service& s) { s.getClan(4, 3, "a"); }, -46, "04 03 00 01 61"},
        {"clanImage", [](Service& s) { s.clanImage(3); }, -62, "03"},
        {"clanDonate", [](Service& s) { s.clanDonate(3); }, -54, "00 00 00 03"},
        {"requestBagImage", [](Service& s) { s.requestBagImage(3); }, -63, "03"},
        {"updateCaption", [](Service& s) { s.updateCaption(1); }, -41, "01"},
        // event panels
        {"getArchivemnt", [](Service& s) { s.getArchivemnt(2); }, -76, "02"},
        {"requestLevelGiftPanel", [](Service& s) { s.requestLevelGiftPanel(3); }, -76, "06 03"},
        {"requestLevelGift", [](Service& s) { s.requestLevelGift(3, 1, 9); }, -76, "04 03 01 00 00 00 09"},
        {"requestEmail", [](Service& s) { s.requestEmail(1, 2); }, -76, "07 01 00 00 00 00 00 00 00 02"},
        {"requestPanelGiftCodeList", [](Service& s) { s.requestPanelGiftCodeList(); }, 99, "06 00"},
        {"redeemPanelGiftCode", [](Service& s) { s.redeemPanelGiftCode("  ab \t"); }, 99,
         "06 01 00 02 61 62"},
        {"sendGiftCodeAction", [](Service& s) { s.sendGiftCodeAction(1, "c"); }, -48, "01 00 01 63"},
        {"sendNapBank", [](Service& s) { s.sendNapBank(); }, 116, ""},
        // character, pet, misc
        {"charInfo", [](Service& s) { s.charInfo("1", "2", "3", "4", "5", "6", "7", "8", "9"); }, 42,
         "00 01 31 00 01 32 00 01 33 00 01 34 00 01 35 00 01 36 00 01 37 00 01 38 00 01 39"},
        {"petInfo", [](Service& s) { s.petInfo(); }, -107, ""},
        {"PetInfo2", [](Service& s) { s.PetInfo2(); }, 3, "00"},
        {"petStatus", [](Service& s) { s.petStatus(2); }, -108, "02"},
        {"funsion", [](Service& s) { s.funsion(1); }, 125, "01"},
        {"sendTop", [](Service& s) { s.sendTop("a", 2); }, -96, "00 01 61 02"},
        {"getFlag", [](Service& s) { s.getFlag(1, 8); }, -103, "01 08"},
        {"setLockInventory", [](Service& s) { s.setLockInventory(9); }, -104, "00 00 00 09"},
        {"sendServerData 0", [](Service& s) { s.sendServerData(0, 3, std::nullopt); }, -110, "00"},
        {"sendServerData 1 without data", [](Service& s) { s.sendServerData(1, 3, std::nullopt); }, -110,
         "01 00 00 00 03"},
        {"sendServerData 1 with data", [](Service& s) { s.sendServerData(1, 3, std::vector<int8_t>{7, 8}); },
         -110, "01 00 00 00 03 00 02 07 08"},
        {"login2", [](Service& s) { s.login2("a"); }, -101, "00 01 61 01"},
        {"SendCrackBall", [](Service& s) { s.SendCrackBall(1, 7); }, -127, "01 07"},
        {"SendRada with id", [](Service& s) { s.SendRada(1, 5); }, 127, "01 00 05"},
        {"SendRada without id", [](Service& s) { s.SendRada(0, -1); }, 127, "00"},
        {"sendDelAcc", [](Service& s) { s.sendDelAcc(); }, 69, ""},
    };
    // The calls are made here, not while the table is built, so they see the position set at the
    // top. All rows share one Service and one own character, so whatever a sender changes there is
    // still changed for the rows after it.
    for (const RequestCase& c : cases) expectOne(c);
}

// Covers the calls that must leave both sessions empty. The useItem arguments are those of the
// table row "useItem index 3", which sends 00 01 03, so the character's status alone makes the
// difference.
TEST_F(RequestTest, NothingIsSentForTheRowsThatSendNothing) {
    Service& s = Service::gI();
    Char::myCharz().statusMe = 14;  // dead: items are not used
    s.useItem(0, 1, 3, 77);
    s.SendRemoteAddress();
    s.androidPack();  // no package text
    // Empty target lists send nothing for kind 0 or for kind 1. The log text is checked once,
    // after both calls.
    s.sendPlayerAttack({}, {}, 0);
    s.sendPlayerAttack({}, {}, 1);  // no target: a caller error, logged
    EXPECT_TRUE(allSent().empty());
    EXPECT_TRUE(logged("sendPlayerAttack without a target"));
}

// The command follows from which lists are filled and, with both filled, from the kind: -4 for
// kind 1 and 67 for kind 2. Monsters alone go out as 54 and characters alone as -60.
TEST_F(RequestTest, AttackInEveryForm) {
    // The rows hold pointers and references to these locals, so the objects must live until the
    // loop at the end has made the calls.
    Mob m1, m2, summoned;
    m1.mobId = 3;
    m2.mobId = 4;
    // An id that needs four bytes, each different, so the payload shows both the width and the
    // byte order.
    summoned.mobId = 0x01020304;
    // Such a monster is written as the marker FF and a four-byte id, where an ordinary one takes a
    // single byte.
    summoned.isMobMe = true;
    Char c1;
    c1.charID = 9;
    // The direction closes every attack payload; -1 is its last byte, FF.
    Char::myCharz().cdir = -1;
    const std::vector<RequestCase> cases = {
        {"both lists, kind 1",
         [&](Service& s) {
             // Reads as count 02, monsters 03 and 04, character 00 00 00 09, then FF FF FF FF for
             // the null character, which is sent as -1 and not skipped, and the direction FF. Only
             // the monsters have a count in front.
             s.sendPlayerAttack({&m1, &m2}, {&c1, nullptr}, 1);
         },
         -4, "02 03 04 00 00 00 09 FF FF FF FF FF"},
        {"both lists, kind 2", [&](Service& s) { s.sendPlayerAttack({&m1}, {&c1}, 2); }, 67,
         "01 03 00 00 00 09 FF"},
        {"monsters only",
         [&](Service& s) {
             // Without characters there is no count: 03 for the first monster, FF 01 02 03 04 for
             // the summoned one, then the direction FF.
             s.sendPlayerAttack({&m1, &summoned}, {}, 1);
         },
         54, "03 FF 01 02 03 04 FF"},
        {"characters only", [&](Service& s) { s.sendPlayerAttack({}, {&c1}, 2); }, -60, "00 00 00 09 FF"},
    };
    for (const RequestCase& c : cases) expectOne(c);
}

// One continuous walk: every step starts from the position, mana and flags the step before left
// behind, so steps cannot be reordered or dropped without recalculating the expected values below
// them.
TEST_F(RequestTest, CharMoveConditionsSizesAndManaInTheAir) {
    Char& me = Char::myCharz();
    TileMap::setGrid(4, 4, std::vector<int>(16, 0));
    // The grid is stored row by row, so row 1, column 1 of a map four tiles wide is index 5. All
    // other tiles stay 0, which makes any place away from it air.
    TileMap::types[static_cast<size_t>(1 * 4 + 1)] = 2;  // ground under (30, 30)
    // The Send pair holds the position last sent. charMove compares against it, so equal values
    // mean there is no move to report.
    me.cx = me.cxSend = 30;
    me.cy = me.cySend = 30;
    // The cost of a move in the air comes from this value: 250 / 100 is 2 in whole numbers. The
    // current mana of 10 is small enough to reach the floor within a few moves.
    me.cMPGoc = 250;
    me.cMP = 10;

    Service::gI().charMove();  // the same position as sent: nothing
    EXPECT_TRUE(main.sent.empty());

    me.cx = 40;  // horizontal only, on the ground: 3 bytes
    Service::gI().charMove();
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, -7);
    // The first byte is 00 on the ground and 01 in the air, followed by x = 40 as 00 28. The
    // unchanged y is left out.
    EXPECT_EQ(main.sent[0].payload, "00 00 28");
    EXPECT_EQ(me.cMP, 10);
    EXPECT_EQ(GameScr::tickMove, 1);

    me.cy = 60;  // vertical, into the air (tile 1, 2 is empty): 5 bytes, mana 250 / 100
    Service::gI().charMove();
    ASSERT_EQ(main.sent.size(), 2u);
    // A changed y adds two bytes, 00 3C for 60, and x is written as well although it is still 40.
    EXPECT_EQ(main.sent[1].payload, "01 00 28 00 3C");
    // One move in the air: 10 - 2.
    EXPECT_EQ(me.cMP, 8);

    me.isMonkey = 1;  // twice in monkey form, never below 0
    me.cx = 41;
    Service::gI().charMove();
    // Back to three bytes although y is still 60, which shows that the previous send also brought
    // the sent y up to date.
    EXPECT_EQ(main.sent[2].payload, "01 00 29");
    // The doubled cost: 8 - 4.
    EXPECT_EQ(me.cMP, 4);
    me.cx = 42;
    Service::gI().charMove();
    me.cx = 43;
    Service::gI().charMove();
    // The move to 42 takes 4 down to 0 and the move to 43 would give -4, so the second one is what
    // proves the floor.
    EXPECT_EQ(me.cMP, 0);

    // Monkey form is still on and the character is still in the air, so without the mount this
    // move would cost 4 and leave 5.
    me.mountId = 5;  // mounted: no mana
    me.cMP = 9;
    me.cx = 44;
    Service::gI().charMove();
    EXPECT_EQ(me.cMP, 9);

    // Taken after the last permitted move; every blocked case below must leave the count at this
    // value.
    const size_t before = main.sent.size();
    // Sets one blocking condition, tries a move, and lifts the condition again, so each case is
    // tested alone.
    const auto blocked = [&](const char* why, const std::function<void()>& set,
                             const std::function<void()>& unset) {
        set();
        // Makes a move that is really due. With an unchanged position charMove would send nothing
        // anyway and the case would prove nothing.
        ++me.cx;
        Service::gI().charMove();
        EXPECT_EQ(main.sent.size(), before) << why;
        unset();
        // Since nothing was sent, x returns to the sent value and the next case starts with no
        // move waiting.
        me.cx = me.cxSend;
    };
    blocked(
        "changing map", [&] { me.ischangingMap = true; }, [&] { me.ischangingMap = false; });
    // This flag is static and not part of the character, so it must be lowered again or it would
    // go on blocking the cases that follow.
    blocked(
        "paused", [] { Controller::isStopReadMessage = true; },
        [] { Controller::isStopReadMessage = false; });
    blocked(
        "teleporting", [&] { me.isTeleport = true; }, [&] { me.isTeleport = false; });
    blocked(
        "teleport skill", [&] { me.isTeleportSkill = true; }, [&] { me.isTeleportSkill = false; });
    // Here y differs from the sent value as well as x, and still nothing goes out. Setting it back
    // to 60 matches the position sent last.
    blocked(
        "y at 0", [&] { me.cy = 0; }, [&] { me.cy = 60; });
}

// The session is chosen anew for each call, so readiness can change between two downloads on the
// same Service.
TEST_F(RequestTest, DataDownloadsTakeTheSecondSessionWhenItIsReady) {
    Service& s = Service::gI();
    secondReady = true;
    s.updateData();
    s.getResource(1);
    s.chat("x");  // not a download: always the primary session
    ASSERT_EQ(second.sent.size(), 2u);
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, 44);
    EXPECT_FALSE(Service::reciveFromMainSession);
    // A download must leave the default session alone, or the next ordinary request would follow
    // it to the second session.
    EXPECT_EQ(s.session, &main);

    secondReady = false;  // the second session went away
    s.updateData();
    // updateData now goes to the primary session but does not touch this flag. Of the two calls
    // here, only imageSource raises it.
    EXPECT_FALSE(Service::reciveFromMainSession);
    s.imageSource({});
    EXPECT_TRUE(Service::reciveFromMainSession);
    // The chat, the second updateData and imageSource make three; the second session keeps its two
    // from the time it was ready.
    EXPECT_EQ(main.sent.size(), 3u);
    EXPECT_EQ(second.sent.size(), 2u);
}

// The two commands arrive from the server here, and each handler answers with a message of the
// same number on the primary session.
TEST_F(RequestTest, RoundTripChecksAnswerAndMeasure) {
    deliver(-120, Payload());
    deliver(-121, Payload());
    ASSERT_EQ(main.sent.size(), 2u);
    EXPECT_EQ(main.sent[0].command, -120);
    EXPECT_EQ(main.sent[1].command, -121);
    EXPECT_GT(Service::curCheckController, 0);
    // Zero is a valid result, because the answer may come within the same clock tick as the
    // question.
    EXPECT_GE(Service::logController, 0);
    EXPECT_GT(Service::curCheckMap, 0);
}

// Every input gets a recognisable value so that each can be found in the payload. The block comes
// after the version string: text1 as 00 01 41, int1 = 258 as 00 00 01 02, text2 as 00 01 42, int2
// as 00 00 00 03, then the tag plain and once more XORed.
TEST_F(RequestTest, ClientTypeCarriesTheIdentificationBlock) {
    platform::settings().set("client_id.text1", "A");
    platform::settings().set("client_id.int1", "258");
    platform::settings().set("client_id.text2", "B");
    platform::settings().set("client_id.int2", "3");
    platform::settings().set("client_id.tag", "K");
    mGraphics::zoomLevel = 2;
    // The size is sent multiplied by the zoom level: 0x200 * 2 gives 00 00 04 00 and 0x100 * 2
    // gives 00 00 02 00.
    GameCanvas::w = 0x200;
    GameCanvas::h = 0x100;
    GameCanvas::isTouch = true;
    Main::isPC = true;
    // Deliberately different from the stored 7, so the second payload byte shows which of the two
    // was used.
    Main::typeClient = 4;
    Rms::saveRMSInt("clienttype", 7);                 // a stored client type wins
    const std::string version = GameMidlet::VERSION;  // "2.4.0"
    Service::gI().setClientType();
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, -29);
    // 'K' (0x4B) ^ 0xB3C5 = 0xB38E, in UTF-8 EB 8E 8E.
    EXPECT_EQ(main.sent[0].payload,
              "02 07 02 00 00 00 04 00 00 00 02 00 01 01 00 08 70 63 7C 32 2E 34 2E 30 "
              "00 01 41 00 00 01 02 00 01 42 00 00 00 03 00 01 4B 00 03 EB 8E 8E");
    // The version is spelled out in the expected bytes, so a changed version fails here too and
    // explains the payload mismatch.
    EXPECT_EQ(version, "2.4.0");
    // The stored value is also written back to the static, not just sent.
    EXPECT_EQ(Main::typeClient, 7);
    // The settings are shared by the whole process. The test of the unset identification needs
    // these keys to be absent.
    for (const char* key : {"text1", "int1", "text2", "int2", "tag"})
        platform::settings().erase(std::string("client_id.") + key);
    // These statics would otherwise carry over and change sizes and client type in later tests.
    mGraphics::zoomLevel = 1;
    GameCanvas::w = GameCanvas::h = 0;
    Main::isPC = false;
    Main::typeClient = 4;
}

// With no client_id settings, clientId falls back to the built-in block: the primary one for
// false, the secondary one for true. Each field is compared separately, so a mix of the two blocks
// would show.
TEST_F(RequestTest, UnsetIdentificationIsTheOneTheServerChecks) {
    for (const bool secondary : {false, true}) {
        const auto& block = secondary ? kavira::identity::kSecondary : kavira::identity::kPrimary;
        const Service::ClientId id = Service::clientId(secondary);
        EXPECT_EQ(id.text1, block.name);
        EXPECT_EQ(id.int1, block.build);
        EXPECT_EQ(id.text2, block.platform);
        EXPECT_EQ(id.int2, block.flags);
        EXPECT_EQ(id.tag, block.tag);
    }
    // The client and the server each have their own constant for the key, and this comparison
    // keeps the two in step. The cast brings the client's value to an unsigned 32-bit type for it.
    EXPECT_EQ(static_cast<uint32_t>(Service::kXorKey), kvserver::identity::kXorKey);
}

// Readiness of the second session does not move androidPack, which stays on the primary one.
// androidPack2 and setClientType2 go to the second, in call order.
TEST_F(RequestTest, PackageAndSecondaryClientTypeGoToTheSecondSession) {
    // With a package text androidPack does send: length 00 02, then 6B 76 for "kv".
    mSystem::strPackage = "kv";
    secondReady = true;
    Service::gI().androidPack();
    Service::gI().androidPack2();
    Service::gI().setClientType2();
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, 126);
    EXPECT_EQ(main.sent[0].payload, "00 02 6B 76");
    ASSERT_EQ(second.sent.size(), 2u);
    EXPECT_EQ(second.sent[0].payload, "00 02 6B 76");
    EXPECT_EQ(second.sent[1].command, -29);
    // Five characters of the hex text are two bytes and the space between them: the sub-command 02
    // and the client type 04. The rest is left unchecked here.
    EXPECT_EQ(second.sent[1].payload.substr(0, 5), "02 04");  // the start-up client type
    // The text is static. Left set, it would make androidPack send in the test that expects
    // silence, should that one run later.
    mSystem::strPackage.clear();
}

// The key 0x1FFFF is wider than a UTF-16 unit and is cut to 0xFFFF, so each unit is inverted:
// 0x0041 becomes 0xFFBE and 0x00E9 becomes 0xFF16.
TEST(XorString, EachUnitXorTheKeyCutTo16Bits) {
    EXPECT_EQ(Service::xorString(u"A\u00e9", 0x1FFFF), std::u16string({char16_t(0xFFBE), char16_t(0xFF16)}));
    EXPECT_EQ(Service::xorString(u"", 5), u"");
}

// Each builder fixes the channel's command, -29, -28 or -30, and the sender then appends its own
// fields.
TEST(ChannelBuilders, StartWithTheSubCommand) {
    EXPECT_EQ(Service::messageNotLogin(2)->command, -29);
    EXPECT_EQ(Service::messageNotMap(6)->command, -28);
    const auto m = Service::messageSubCommand(63);
    EXPECT_EQ(m->command, -30);
    // 63 is 0x3F, and it is the only byte so far. The messagePlayerMenu row starts with this same
    // byte on command -30, followed by the player id.
    EXPECT_EQ(hex(m->getData().value()), "3F");
}

}  // namespace
}  // namespace dispatchtest
