// The built handlers read their payloads field by field and apply them.
#include "app/LoginScr.h"
#include "dispatch/DispatchFixture.h"

namespace dispatchtest {
namespace {

// Checks handlers with payloads built field by field, in the order the handler reads them.
// deliver() runs the handler, and the tests then look at the client's state, at the requests
// collected in main.sent and at the log. A read that runs past the payload shows up as a "stopped
// at" line, so its absence means the fields fitted. Some handlers log a text of their own instead.
class PayloadTest : public DispatchTest {};

// Builds one filled item slot: short template id, an int, two texts, then a one-byte option count
// followed by an id and a parameter as ints for each option. An empty slot is just the short -1
// and does not use this helper.
Payload item(int templateId, std::initializer_list<std::pair<int, int>> options) {
    Payload p;
    p.s(templateId).i(3).t("info").t("nội dung").b(static_cast<int>(options.size()));
    for (auto [id, param] : options) p.i(id).i(param);
    return p;
}

// Follows one map through three sources of its grid: the server's template, the cache in memory
// and the stored copy. Just the first visit may cost a request.
TEST_F(PayloadTest, MapInfoWithoutTileDataWaitsForTheTemplate) {
    // The background item of the contents needs its template; it has no picture to ask for.
    deliver(-31, Payload().s(1).s(4).s(-1).b(2).s(0).s(-10));
    deliver(-24, mapHeader(5).add(mapContents()).b(0));
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, -28);
    // 0A is sub-command 10, the map template request, and 05 is the map id.
    EXPECT_EQ(main.sent[0].payload, "0A 05");
    // The contents arrived in the same message but are held back until the grid is there, while
    // the map name from the header is already applied.
    EXPECT_TRUE(GameScr::vMob.empty());
    EXPECT_TRUE(TileMap::vGo.empty());
    ASSERT_TRUE(Controller::gI().messWait);
    EXPECT_EQ(TileMap::mapName, "Làng");

    Payload grid = Payload().b(10).b(20).b(20).raw({1, 0xC8});
    // Starts at 2 because the two raw bytes above are cells 0 and 1; together they fill 20 x 20 =
    // 400 cells.
    for (int k = 2; k < 400; ++k) grid.b(k % 7);
    deliver(-28, grid);
    EXPECT_FALSE(Controller::gI().messWait);
    EXPECT_EQ(TileMap::tmw, 20);
    // A cell is 24 pixels, so 20 rows make 480.
    EXPECT_EQ(TileMap::pxh, 480);
    ASSERT_EQ(TileMap::maps.size(), 400u);
    // The cell byte C8 must be read unsigned: as a signed byte it would be -56, not tile 200.
    EXPECT_EQ(TileMap::maps[1], 200);
    // From here on the checks are on the contents that were kept, now applied without the server
    // sending them again.
    ASSERT_EQ(GameScr::vMob.size(), 1u);
    EXPECT_EQ(GameScr::vMob[0]->hp, 500);
    EXPECT_EQ(GameScr::vMob[0]->maxHp, 600);
    ASSERT_EQ(TileMap::vGo.size(), 1u);
    EXPECT_EQ(TileMap::vGo[0].name, "exit");
    EXPECT_TRUE(TileMap::vGo[0].isOffline);
    ASSERT_EQ(GameScr::vNpc.size(), 1u);
    EXPECT_EQ(GameScr::vNpc[0]->avatar, 33);
    ASSERT_EQ(GameScr::vItemMap.size(), 1u);
    EXPECT_EQ(GameScr::vItemMap[0]->playerId, -1);
    ASSERT_EQ(TileMap::vCurrItem.size(), 1u);
    // 48 and 72 are pixels: cells 2 and 3 times 24.
    EXPECT_EQ(TileMap::vCurrItem[0].x, 48);
    EXPECT_EQ(TileMap::vCurrItem[0].y, 72);
    EXPECT_EQ(TileMap::vCurrItem[0].layer, 2);
    EXPECT_EQ(TileMap::bgType, 1);
    EXPECT_EQ(Char::myCharz().cx, 120);
    // The next test uses the same contents on a map half as high, where the player does fly up.
    EXPECT_FALSE(Char::myCharz().isFlyUp);
    EXPECT_EQ(main.sent.size(), 1u);  // still the one request
    // The grid was kept: the stored copy holds the cells as signed bytes.
    const auto stored = Rms::loadRMS("KVTempMap_5");
    ASSERT_TRUE(stored);
    // Two size bytes followed by 400 cells.
    ASSERT_EQ(stored->size(), 402u);
    // 14 14 is the size 20 x 20, then come the first two cells.
    EXPECT_EQ(hex(std::vector<int8_t>(stored->begin(), stored->begin() + 4)), "14 14 01 C8");

    // The next visit takes the cached grid, then (after a restart) the stored one.
    deliver(-24, mapHeader(5).add(mapContents()).b(0));
    EXPECT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(GameScr::vMob.size(), 1u);
    // Both the cache and the current grid are emptied, so the tiles checked below can only come
    // from storage.
    TileMap::mapTileCache.clear();
    TileMap::maps.clear();
    deliver(-24, mapHeader(5).add(mapContents()).b(0));
    EXPECT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(TileMap::maps.size(), 400u);
    EXPECT_EQ(TileMap::maps[1], 200);  // stored as the byte C8, read back as the tile number
}

TEST_F(PayloadTest, ArrivingNearTheBottomFliesUpAndReportsThePosition) {
    // Ten rows of 24 pixels. With the grid cached no template is requested, so the one message
    // sent is the position report.
    TileMap::mapTileCache[6] = DataMapRMS{4, 10, std::vector<int>(40, 0)};  // 240 pixels high
    deliver(-24, mapHeader(6).add(mapContents()).b(0));
    const Char& me = Char::myCharz();
    EXPECT_TRUE(me.isFlyUp);
    // The arrival column is checked as a range: 120, the column of the ordinary arrival above, up
    // to 80 pixels more.
    EXPECT_GE(me.cx, 120);
    EXPECT_LE(me.cx, 200);
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, -7);
}

// No map message is waiting here, so the handler must fill the grid without trying to replay one.
// The byte FF becomes tile 255, and three columns make 3 x 24 = 72 pixels.
TEST_F(PayloadTest, MapTemplateWithoutAKeptMessageStillFillsTheGrid) {
    deliver(-28, Payload().b(10).b(3).b(1).raw({0xFF, 0, 7}));
    EXPECT_EQ(TileMap::tmw, 3);
    EXPECT_EQ(TileMap::tmh, 1);
    EXPECT_EQ(TileMap::pxw, 72);
    EXPECT_EQ(TileMap::maps, (std::vector<int>{255, 0, 7}));
    EXPECT_FALSE(logged("LOI TAI"));
}

TEST_F(PayloadTest, MapTemplateLargerThanItsBytesIsRefusedBeforeAllocating) {
    // The header claims 127 x 127 = 16129 cells but two bytes follow. The size has to be compared
    // with the bytes left before the map fields are touched, which is why the width stays 0.
    deliver(-28, Payload().b(10).b(127).b(127).raw({1, 2}));
    EXPECT_TRUE(logged(" 1 LOI TAI CASE REQUEST_MAPTEMPLATE "));
    EXPECT_EQ(TileMap::tmw, 0);
}

// The message is one long run of fields, so a slot read with the wrong length would shift
// everything after it. The values of the tail, checked last, show that the reader was still in
// step at the end.
TEST_F(PayloadTest, OwnCharacterCompleteWithEmptySlotsOfTwoBytes) {
    Payload p;
    p.b(0).i(42).b(3).b(1).s(11).t("Kavi").b(2).b(0).l(123456789012LL).s(5).s(6).b(1);
    p.b(0);                                               // no skills
    p.l(1000).i(20).i(30);                                // xu, luongKhoa, luong
    // The count covers empty slots as well: two slots, of which the first is just the two bytes of
    // -1.
    p.b(2).s(-1).add(item(7, {{-1, 9}, {47, 5}}));        // body: empty, item
    p.b(1).s(-1);                                         // bag: one empty slot
    p.b(0);                                               // box: none
    p.s(12).s(13).b(1).i(99).b(4).b(1).s(14).b(2).s(15);  // the tail
    deliver(-30, p);
    // The streamed text is evaluated only when the check fails, and then the log has at least one
    // line, so back() is valid.
    EXPECT_FALSE(logged("stopped at")) << log.back();
    const Char& me = Char::myCharz();
    EXPECT_EQ(me.charID, 42);
    EXPECT_EQ(me.cName, "Kavi");
    EXPECT_EQ(kavira::TabObject::tabNames[0], "Tab 1 - [Kavi]");
    EXPECT_EQ(me.cPower, 123456789012LL);
    EXPECT_EQ(me.xu, 1000);
    EXPECT_EQ(me.luongKhoa, 20);
    EXPECT_EQ(me.luong, 30);
    ASSERT_EQ(me.arrItemBody.size(), 2u);
    EXPECT_FALSE(me.arrItemBody[0]);
    ASSERT_TRUE(me.arrItemBody[1]);
    EXPECT_EQ(me.arrItemBody[1]->templateId, 7);
    // The item keeps its slot position: the empty slot before it counts, giving index 1.
    EXPECT_EQ(me.arrItemBody[1]->indexUI, 1);
    ASSERT_EQ(me.arrItemBody[1]->itemOption.size(), 1u);  // the option of id -1 is none
    EXPECT_EQ(me.arrItemBody[1]->itemOption[0].optionTemplateId, 47);
    ASSERT_EQ(me.arrItemBag.size(), 1u);
    EXPECT_FALSE(me.arrItemBag[0]);
    EXPECT_TRUE(me.isNhapThe);
    EXPECT_TRUE(me.isTicked);
    EXPECT_EQ(me.idAuraEff, 14);
    EXPECT_EQ(me.idEff_Set_Item, 2);
    EXPECT_EQ(me.idHat, 15);
    // The client answers with its caption request (the package text is not set).
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, -41);
    EXPECT_EQ(main.sent[0].payload, "01");
}

// The text in the message picks which key set is replaced. An int length of 3 precedes the bytes,
// and the two other sets must keep their old values.
TEST_F(PayloadTest, ShortcutKeySelectsItsOneSet) {
    GameScr::KSkill = {1};
    GameScr::CSkill = {3};
    deliver(-30, Payload().b(61).t("OSkill").i(3).raw({7, 8, 9}));
    EXPECT_EQ(GameScr::KSkill, std::vector<int8_t>{1});
    EXPECT_EQ(GameScr::OSkill, (std::vector<int8_t>{7, 8, 9}));
    EXPECT_EQ(GameScr::CSkill, std::vector<int8_t>{3});
}

// Sub-commands 3, 99 and 7 have no handler in their channels. The bytes after them stay unread,
// which must not count as an error, and the hp must not change.
TEST_F(PayloadTest, SubCommandsWithoutHandlerAreIgnored) {
    Char::myCharz().cHP = 5;
    deliver(-30, Payload().b(3).l(77));
    deliver(-28, Payload().b(99).b(1));
    deliver(-29, Payload().b(7).b(1));
    EXPECT_EQ(Char::myCharz().cHP, 5);
    EXPECT_FALSE(logged("stopped at"));
    EXPECT_FALSE(logged("LOI TAI"));
    EXPECT_TRUE(logged("byte: 3"));
}

TEST_F(PayloadTest, CharactersEnterMoveChatAndLeave) {
    // The second int differs between arrivals: -2 here goes with isCopy, and -100 further down
    // with isBigMonster.
    Payload enter = Payload().i(9).i(-2).add(charBlock("Bạn", 30, 8, "spine"));
    enter.b(1).b(0).s(-1).b(0).b(1).s(3).b(-1).s(4);
    deliver(-5, enter);
    // The pointer is used through the move, chat and rebuild messages, so those must update this
    // object in place. After the leave message the character is looked up by id again.
    Char* c = GameScr::findCharInMap(9);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->isCopy);
    EXPECT_EQ(c->cName, "Bạn");
    EXPECT_EQ(c->spineName, "spine");
    EXPECT_TRUE(c->isTeleport);  // arrives by teleport at y 8
    EXPECT_TRUE(c->isNhapThe);
    EXPECT_EQ(c->idEff_Set_Item, -1);
    ASSERT_EQ(c->vEff.size(), 1u);
    EXPECT_EQ(c->vEff[0].duration, 5000);

    deliver(-7, Payload().i(9).s(100).s(50));
    // A move sets the target to walk to, so the test reads xTo and not the current position.
    EXPECT_EQ(c->xTo, 100);
    EXPECT_GT(c->lastMoveTime, 0);
    deliver(-7, Payload().i(1234).s(1).s(1));  // not on the map: nothing moves
    EXPECT_EQ(c->xTo, 100);

    deliver(44, Payload().i(9).t("chào"));
    EXPECT_EQ(c->chat, "chào");

    // Rebuilt with an empty skeleton name: the skeleton is gone.
    deliver(-30, Payload().b(7).i(9).i(0).add(charBlock("Bạn", 30, 8, "")).s(1).b(2).s(3));
    EXPECT_TRUE(c->spineName.empty());
    // The 3 is the last short of the rebuild message, read after the character block.
    EXPECT_EQ(c->idHat, 3);

    Payload big = Payload().i(10).i(-100).add(charBlock("Boss", 1, 300));
    big.b(0).b(0).s(-1).b(0).b(0).s(-1).b(-1).s(-1);
    deliver(-5, big);
    ASSERT_TRUE(GameScr::findCharInMap(10));
    EXPECT_TRUE(GameScr::findCharInMap(10)->isBigMonster);

    deliver(-6, Payload().i(9));
    EXPECT_FALSE(GameScr::findCharInMap(9));
    EXPECT_TRUE(GameScr::findCharInMap(10));
}

TEST_F(PayloadTest, AnArrivalsTailNamesItsTitleEffectAndTickAndTheBackAccessoryComesWithItsPictures) {
    // Without the tail (an older server): no tick, no title effect.
    Payload plain = Payload().i(11).i(-1).add(charBlock("Lan", 30, 200));
    // The payload ends right after these fields, so the reader must take the end of the message as
    // "no tail" and keep the defaults.
    plain.b(0).b(0).s(-1).b(0).b(0).s(-1).b(-1).s(-1);
    deliver(-5, plain);
    ASSERT_TRUE(GameScr::findCharInMap(11));
    EXPECT_FALSE(GameScr::findCharInMap(11)->isTicked);
    EXPECT_EQ(GameScr::findCharInMap(11)->idEffTitle, -1);
    EXPECT_EQ(GameScr::findCharInMap(11)->bag, 3) << "the block's bag part";
    Payload ticked = Payload().i(12).i(-1).add(charBlock("Mai", 30, 200));
    // The same fields as above plus the tail: title effect 7 as a short and the tick as a byte.
    ticked.b(0).b(0).s(-1).b(0).b(0).s(-1).b(-1).s(-1).s(7).b(1);
    deliver(-5, ticked);
    ASSERT_TRUE(GameScr::findCharInMap(12));
    EXPECT_TRUE(GameScr::findCharInMap(12)->isTicked);
    EXPECT_EQ(GameScr::findCharInMap(12)->idEffTitle, 7);

    // -63: bag part 3 drawn by small images 1503 and 1513; a count past the bytes is refused.
    Char::bagFrames.clear();
    deliver(-63, Payload().b(3).b(2).s(1503).s(1513));
    // contains() is used because operator[] would insert an empty entry for a missing part.
    ASSERT_TRUE(Char::bagFrames.contains(3));
    EXPECT_EQ(Char::bagFrames[3], (std::vector<int16_t>{1503, 1513}));
    // 100 pictures would need 200 bytes, but one short follows. Part 4 must not get even a partial
    // entry.
    deliver(-63, Payload().b(4).b(100).s(1));
    EXPECT_FALSE(Char::bagFrames.contains(4));
    deliver(-63, Payload().b(255).b(0));
    EXPECT_TRUE(Char::bagFrames[255].empty()) << "a part without pictures draws nothing";
    Char::bagFrames.clear();
}

// With isReadInt set, a reader treating the potential like the other 64-bit fields would take four
// bytes too few and shift the rest of the message.
TEST_F(PayloadTest, OwnStatsReadThePotentialAsEightBytesAlways) {
    kavira::TabObject::isReadInt = true;  // other 64-bit fields come as 4 bytes
    Payload p;
    // Rising values tell the fields apart: the first int, 100, is cHPGoc and the seventh, 106, is
    // cMP.
    for (int k = 0; k < 7; ++k) p.i(100 + k);
    // 0x100000000 is one more than 32 bits can hold, so a four-byte read cannot give the right
    // potential.
    p.b(1).b(2).b(3).b(4).i(50).i(60).b(7).l(0x100000000LL).s(8).s(9).b(10);
    for (int k = 0; k < 7; ++k) p.i(k);
    // Alternating flags make a shift by one byte visible in the checks below.
    p.b(1).b(0).b(1).b(0);
    deliver(-42, p);
    EXPECT_FALSE(logged("stopped at"));
    const Char& me = Char::myCharz();
    EXPECT_EQ(me.cHPGoc, 100);
    EXPECT_EQ(me.cMP, 106);
    EXPECT_EQ(me.cDamFull, 50);
    EXPECT_EQ(me.cTiemNang, 0x100000000LL);
    EXPECT_EQ(me.timeGiamTDHS, 6);
    EXPECT_TRUE(me.khangTDHS);
    EXPECT_TRUE(me.wearingVoHinh);
    EXPECT_FALSE(me.teleport);
}

// Whether the avatar is in the message depends on the client's own state: it follows only when the
// NPC is not on the map yet. The reader must therefore look the NPC up before it decides to read
// that field.
TEST_F(PayloadTest, NpcDialogMakesAMissingNpcWithItsAvatar) {
    deliver(32, Payload().s(40).t("Chào").b(2).t("Mua").t("Bán").s(77));
    Npc* npc = GameScr::findNPCInMap(40);
    ASSERT_TRUE(npc);
    EXPECT_EQ(npc->avatar, 77);
    EXPECT_EQ(npc->menu, (std::vector<std::string>{"Mua", "Bán"}));
    // On the map now: no avatar follows.
    deliver(32, Payload().s(40).t("Lại").b(0));
    // Reading an avatar here would run past the end of the payload and be logged.
    EXPECT_FALSE(logged("stopped at"));
    EXPECT_EQ(npc->chat, "Lại");
    deliver(38, Payload().s(40).t("Tạm biệt"));
    EXPECT_EQ(npc->chat, "Tạm biệt");
}

TEST_F(PayloadTest, ServerTextsAndListsReachTheirPlaces) {
    deliver(-26, Payload().t(""));
    EXPECT_EQ(InfoMe::gI().info.back().s, "Chỉ số đã đạt tối đa");
    deliver(-26, Payload().t("Bảo trì"));
    EXPECT_EQ(Controller::serverDialogText, "Bảo trì");
    deliver(94, Payload().t("Tin"));
    EXPECT_EQ(InfoMe::gI().info.back().s, "Tin");
    // Names come in pairs, map then planet, and are split into two lists with matching positions.
    deliver(-91, Payload().b(2).t("Làng Aru").t("Trái Đất").t("Đảo").t("Namếc"));
    EXPECT_EQ(Controller::mapNames, (std::vector<std::string>{"Làng Aru", "Đảo"}));
    EXPECT_EQ(Controller::planetNames[1], "Namếc");
    // Two zones of five bytes each. The fifth byte says whether ranks follow: 0 for zone 0, and 1
    // for zone 1, which then brings two pairs of name and rank, "A" 3 and "B" 4.
    deliver(29, Payload().b(2).b(0).b(1).b(5).b(10).b(0).b(1).b(2).b(6).b(10).b(1).t("A").i(3).t("B").i(4));
    EXPECT_EQ(GameScr::zones, (std::vector<int>{0, 1}));
    EXPECT_EQ(GameScr::rankName1[1], "A");
    EXPECT_EQ(GameScr::rank2[1], 4);
    // One player: int id, name, three shorts and the power as a long.
    deliver(0, Payload().b(1).i(7).t("An").s(1).s(2).s(3).l(99));
    ASSERT_EQ(Controller::playerData.size(), 1u);
    EXPECT_EQ(Controller::playerData[0].powpoint, 99);
    EXPECT_TRUE(logged("[LEN] sl nguoi choi 1"));
    deliver(69, Payload().b(1));
    EXPECT_TRUE(LoginScr::canDeleteAccount);
    deliver(69, Payload().b(0));
    EXPECT_FALSE(LoginScr::canDeleteAccount);
}

TEST_F(PayloadTest, OwnDeathIsGuardedAndNamed) {
    deliver(-17, Payload().b(2).s(10).s(20).l(77));
    EXPECT_TRUE(Char::myCharz().isDie());
    EXPECT_EQ(Char::myCharz().cPower, 77);
    // Cut after the first short. This handler reports the failure itself, so the general "stopped
    // at" line must not appear.
    deliver(-17, Payload().b(2).s(10));
    EXPECT_TRUE(logged("Loi tai ME_DIE "));
    EXPECT_FALSE(logged("stopped at"));
}

TEST_F(PayloadTest, IconLengthIsCheckedBeforeAllocating) {
    // The length claims 2147483647 bytes with two present. It is refused before an entry for icon
    // 3 is made, and the correct message after it still works.
    deliver(-67, Payload().i(3).i(0x7FFFFFFF).raw({1, 2}));
    EXPECT_TRUE(logged("stopped at"));
    EXPECT_TRUE(Controller::icons.empty());
    deliver(-67, Payload().i(3).i(2).raw({1, 2}));
    EXPECT_TRUE(logged("GET ICON: 3"));
    EXPECT_EQ(Controller::icons[3].size(), 2u);
}

// The first byte selects the step, and the steps build on each other: 1 announces the total, 2
// stores a file, 4 a music clip, 3 ends with the version, and 0 compares versions. The order of
// the messages matters because counters and stored values carry over.
TEST_F(PayloadTest, ResourceDownloadSteps) {
    deliver(-74, Payload().b(1).s(2));
    EXPECT_EQ(Controller::resourceTotal, 2);
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, -74);
    EXPECT_EQ(main.sent[0].payload, "02");
    EXPECT_TRUE(Service::reciveFromMainSession);

    deliver(-74, Payload().b(2).t("res/x1/a.png").i(3).raw({1, 2, 3}));
    // The storage key drops the leading "res" and the slashes: "res/x1/a.png" becomes "x1a.png".
    const auto file = Rms::loadRMS("x1a.png");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), 3u);
    // A hostile path stays one plain file inside the data directory.
    deliver(-74, Payload().b(2).t("..\\..\\evil").i(1).raw({9}));
    EXPECT_TRUE(Rms::loadRMS("x1..\\..\\evil"));
    for (const auto& name : platform::files::listFiles(platform::files::dataDir()))
        EXPECT_EQ(name.find(".."), std::string::npos) << name;
    // Both files counted, matching the total of 2 from step 1.
    EXPECT_EQ(Controller::resourceReceived, 2);

    deliver(-74, Payload().b(4).t("nhac").i(2).raw({4, 5}));
    deliver(-74, Payload().b(3).i(12));
    EXPECT_EQ(Rms::loadRMSString("ResVersion").value_or(""), "12");
    EXPECT_EQ(Rms::loadRMSInt("musicSize"), 1);
    EXPECT_TRUE(Rms::loadRMS("music_0.ogg")) << "the clip by its place, where the player reads it";
    EXPECT_EQ(main.sent.back().payload, "03");

    // Version 12 was stored by step 3 just above, so the same number now means the client is up to
    // date.
    deliver(-74, Payload().b(0).i(12));
    EXPECT_TRUE(Controller::resourceVersionCurrent);
    deliver(-74, Payload().b(5).t("skel").i(1).raw({1}));
    EXPECT_TRUE(logged("bundle skel"));
    // Emptied so that the next check sees only what step 6 logs.
    log.clear();
    deliver(-74, Payload().b(6).t("x"));  // above the last step: ignored
    EXPECT_FALSE(logged("stopped at"));

    // With the flag off the whole message is ignored: the total stays 2 instead of becoming 9.
    GameCanvas::isGetResourceFromServer = false;
    deliver(-74, Payload().b(1).s(9));
    EXPECT_EQ(Controller::resourceTotal, 2);
}

}  // namespace
}  // namespace dispatchtest
