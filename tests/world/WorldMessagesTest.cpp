// Every world update message applied to a small map: its bytes and the state it leaves.
#include <functional>
#include <limits>

#include "gfx/mResources.h"
#include "world/WorldFixture.h"

namespace worldtest {
namespace {

using ::KV_CLIENT_NS::ItemTemplate;
using ::KV_CLIENT_NS::ItemTemplates;

// Fixture for the world update messages. setUpMap can run more than once in a test, because the
// table test calls it again for each case and so starts every row from the same small map.
class WorldMessagesTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        setUpMap();
    }
    // Empties the map lists first, so a repeated call gives the same indexes and counts: monster 0
    // alive, monster 1 gone, and item 9 as the single item on the ground. The expectations below
    // count from these.
    void setUpMap() {
        GameScr::resetAllvector();
        ground(8, 0, 19);
        Char& me = meAt(100, 192);
        me.cgender = 1;
        other(77, 150, 192);
        mob(200, 192);                     // index 0: alive
        mob(260, 192, 0, Mob::MA_INHELL);  // index 1: gone
        GameScr::vItemMap.push_back(ItemMap::lying(-1, 9, 3, 120, 192, 0));
        // Each row is template id, type and part. Type 9 at id 50 serves as the gold of message
        // -20; ids 70 and 71 give the body and leg parts 12 and 13 that message -37 must find.
        for (auto [id, type, part] :
             {std::tuple{50, 9, 0}, {51, 10, 0}, {52, 34, 0}, {60, 6, 0}, {70, 0, 12}, {71, 1, 13}}) {
            ItemTemplate t;
            t.id = static_cast<int16_t>(id);
            t.type = static_cast<int8_t>(type);
            t.part = static_cast<int16_t>(part);
            ItemTemplates::add(t);
        }
    }
    static Mob& mob0() { return *GameScr::vMob[0]; }
    static Mob& mob1() { return *GameScr::vMob[1]; }
    // Dereferences the lookup directly, so character 77 must still be on the map when this is
    // called.
    static Char& c77() { return *GameScr::findCharInMap(77); }
    static Char& me() { return Char::myCharz(); }
    // Gives an empty text when nothing was shown, so a missing fly text fails the comparison
    // instead of calling back() on an empty vector.
    static std::string lastFly() { return GameScr::flyTexts.empty() ? "" : GameScr::flyTexts.back().text; }
};

// One filled slot as the bag, body and box messages carry it. Only template and quantity vary; the
// tail is fixed, and an empty slot is written as s(-1) with no tail at all.
Payload slot(int templateId, int quantity) {
    return Payload().s(templateId).i(quantity).t("info").t("nội dung").b(1).i(5).i(6);
}

// One row of the table: the payload is built with the table, while expect runs only after the
// message has been delivered, so it sees the state the message left.
struct MessageCase {
    const char* name;
    int command;
    Payload payload;
    std::function<void()> expect;
};

// Runs every row on a fresh map. An ASSERT inside an expect lambda returns from that lambda only,
// so the remaining rows still run.
TEST_F(WorldMessagesTest, EachMessageLeavesItsState) {
    const std::vector<MessageCase> cases = {
        // ---- monsters ----
        {"-9 hit", -9, Payload().b(0).l(60).l(40).b(1).b(7),
         [] {
             // The payload gives the hp left (60) and the damage (40) separately; the fly text
             // shows the damage. The flag after them selects the critical colour, and the last
             // value is the id of the effect shown.
             EXPECT_EQ(mob0().hp, 60);
             EXPECT_EQ(mob0().status, Mob::MA_INJURE);
             EXPECT_EQ(lastFly(), "-40");
             EXPECT_EQ(GameScr::flyTexts.back().color, GameScr::FLY_CRIT);
             ASSERT_EQ(GameScr::serverEffects.size(), 1u);
             EXPECT_EQ(GameScr::serverEffects[0].id, 7);
         }},
        {"-9 damage 1 reads no more and shows nothing", -9, Payload().b(0).l(60).l(1),
         [] {
             // The new hp is taken over even though the damage of 1 brings no text and no injured
             // state.
             EXPECT_EQ(mob0().hp, 60);
             EXPECT_EQ(mob0().status, Mob::MA_WALK);
             EXPECT_TRUE(GameScr::flyTexts.empty());
         }},
        {"-9 miss", -9, Payload().b(0).l(100).l(0).b(0).b(-1),
         [] {
             // Damage 0 shows the miss text and leaves the monster walking; -1 in the effect's
             // place means no effect is added.
             EXPECT_EQ(lastFly(), ::KV_CLIENT_NS::mResources::miss);
             EXPECT_EQ(mob0().status, Mob::MA_WALK);
             EXPECT_TRUE(GameScr::serverEffects.empty());
         }},
        {"-12 death with two items", -12,
         Payload().b(0).l(30).b(0).b(2).s(20).s(3).s(110).s(192).i(1).s(21).s(3).s(300).s(192).i(-1),
         [] {
             // The message holds the damage but no remaining hp; a death sets it to 0. The item
             // count of 2 is followed by id, template, x, y and owner for each.
             EXPECT_EQ(mob0().status, Mob::MA_DEADFLY);
             EXPECT_EQ(mob0().hp, 0);
             EXPECT_EQ(lastFly(), "-30");
             // Item 9 of the map plus the two dropped ones. Asserted because the next line indexes
             // the list.
             ASSERT_EQ(GameScr::vItemMap.size(), 3u);
             const ItemMap& a = *GameScr::vItemMap[1];
             EXPECT_EQ(a.itemMapID, 20);
             EXPECT_EQ(a.playerId, 1);
             EXPECT_EQ(a.xEnd, 110);
             EXPECT_EQ(a.y, 192);  // starts at the monster's height
         }},
        {"-12 with no items", -12, Payload().b(0).l(30).b(1).b(0),
         [] {
             EXPECT_EQ(mob0().status, Mob::MA_DEADFLY);
             // A count of 0 leaves just item 9.
             EXPECT_EQ(GameScr::vItemMap.size(), 1u);
         }},
        {"-13 respawn of a gone monster", -13, Payload().b(1).b(2).b(1).l(500),
         [] {
             // The single value 500 becomes both hp and maximum, and the monster returns to its
             // first x.
             EXPECT_EQ(mob1().status, Mob::MA_WALK);
             EXPECT_EQ(mob1().hp, 500);
             EXPECT_EQ(mob1().maxHp, 500);
             EXPECT_EQ(mob1().levelBoss, 1);
             // Checked as a range from 0 to 2, since the message does not fix the value.
             EXPECT_GE(mob1().typeSuperEff, 0);
             EXPECT_LE(mob1().typeSuperEff, 2);
             EXPECT_EQ(mob1().x, mob1().xFirst);
             ASSERT_EQ(GameScr::serverEffects.size(), 1u);
             EXPECT_EQ(GameScr::serverEffects[0].id, 60);
         }},
        {"-13 for a living monster changes nothing", -13, Payload().b(0).b(2).b(1).l(500),
         [] {
             // Still 100 and not the 500 of the payload: the respawn applies to a gone monster,
             // and monster 0 is alive.
             EXPECT_EQ(mob0().hp, 100);
             EXPECT_TRUE(GameScr::serverEffects.empty());
         }},
        {"45 hp change", 45, Payload().b(0).i(70),
         [] {
             // This message carries the new hp, not the damage; the text is the difference, 70 -
             // 100 = -30.
             EXPECT_EQ(mob0().hp, 70);
             EXPECT_EQ(lastFly(), "-30");
         }},
        {"-84 max hp", -84, Payload().b(0).i(900), [] { EXPECT_EQ(mob0().maxHp, 900); }},
        {"-75 boss level", -75, Payload().b(0).b(2), [] { EXPECT_EQ(mob0().levelBoss, 2); }},
        {"-112 other body", -112, Payload().b(1).b(0).s(44),
         [] {
             // The monster's index is the second value here, after the flag, unlike in the
             // neighbouring messages.
             EXPECT_TRUE(mob0().changBody);
             EXPECT_EQ(mob0().smallBody, 44);
         }},
        {"81 disable", 81, Payload().b(0).b(1), [] { EXPECT_TRUE(mob0().isDisable); }},
        {"82 dont move", 82, Payload().b(0).b(1), [] { EXPECT_TRUE(mob0().isDontMove); }},
        {"85 fire", 85, Payload().b(0).b(1), [] { EXPECT_TRUE(mob0().isFire); }},
        {"86 ice with an effect", 86, Payload().b(0).b(1),
         [] {
             EXPECT_TRUE(mob0().isIce);
             EXPECT_EQ(GameScr::serverEffects.size(), 1u);
         }},
        {"87 wind", 87, Payload().b(0).b(1), [] { EXPECT_TRUE(mob0().isWind); }},
        {"74 leaves an item near me", 74, Payload().b(0).s(30).s(3).s(110).s(192),
         [] {
             // The monster goes straight to the gone state, without the falling death that -12
             // gives it.
             EXPECT_EQ(mob0().status, Mob::MA_INHELL);
             EXPECT_EQ(GameScr::vItemMap.size(), 2u);
             // The loop below sets the focus to character 77 before each delivery, so null shows
             // that the message cleared it.
             EXPECT_EQ(me().charFocus, nullptr);
         }},
        {"-11 attacks me", -11, Payload().b(0).l(70).i(40),
         [] {
             EXPECT_EQ(me().cHP, 70);
             EXPECT_EQ(me().cMP, 40);
             // The damage is not in the payload: it is the drop in hp, 100 - 70 = 30.
             EXPECT_EQ(mob0().dame, 30);
             EXPECT_EQ(mob0().status, Mob::MA_ATTACK);
             EXPECT_TRUE(mob0().cFocusIsMe);
             EXPECT_FALSE(Char::isLockKey);
         }},
        {"-10 attacks another", -10, Payload().b(0).i(77).l(90).i(10),
         [] {
             // For another character the new hp goes into cHPNew, whereas the own character's cHP
             // changes at once. The damage is again the drop, 100 - 90 = 10.
             EXPECT_EQ(c77().cHPNew, 90);
             EXPECT_EQ(c77().cMP, 10);
             EXPECT_EQ(mob0().dame, 10);
             EXPECT_EQ(mob0().cFocusId, 77);
         }},
        // ---- characters ----
        {"-4 on monsters and a character", -4, Payload().i(77).b(0).b(2).b(0).b(1).i(1),
         [this] {
             // Both monsters count, even the gone one. After the two monster indexes come
             // character ids up to the end of the payload; id 1 is the own character.
             ASSERT_EQ(c77().attMobs.size(), 2u);
             EXPECT_EQ(c77().attChars, (std::vector<Char*>{&me()}));
             // With characters among the targets, the focus goes to the character and the monster
             // focus is dropped.
             EXPECT_EQ(c77().charFocus, &me());
             EXPECT_EQ(c77().mobFocus, nullptr);
             EXPECT_TRUE(logged("Loi PLAYER_ATTACK_N_P "));  // fewer than ten ids
         }},
        {"-4 ending after the monsters", -4, Payload().i(77).b(0).b(1).b(0),
         [this] {
             // With no character id the first monster becomes the focus. It stands at 200 and the
             // attacker at 150, so the attacker faces right.
             EXPECT_EQ(c77().mobFocus, &mob0());
             EXPECT_EQ(c77().cdir, 1);
             EXPECT_TRUE(c77().attChars.empty());
             EXPECT_TRUE(logged("Loi PLAYER_ATTACK_N_P "));
             // Running out of ids is logged by the handler itself and must not count as a message
             // that broke off.
             EXPECT_FALSE(logged("stopped at"));
         }},
        {"54 skill on monsters", 54, Payload().i(77).b(0).b(0).b(1).b(9),
         [] {
             // Unlike -4, no count precedes the indexes: they run to the end of the payload.
             EXPECT_EQ(c77().attMobs.size(), 2u);  // 9 is not on the map
             EXPECT_EQ(c77().mobFocus, &mob0());
         }},
        {"-60 hits me", -60, Payload().i(77).b(0).b(1).i(1).b(1).b(0).l(25).b(0).b(1),
         [this] {
             // After the damage of 25 come two flags: the first, 0 here, marks a death, and the
             // second a critical hit.
             EXPECT_EQ(c77().charFocus, &me());
             EXPECT_EQ(me().damHP, 25);
             EXPECT_TRUE(me().isCrit);
             EXPECT_EQ(lastFly(), "-25");
             EXPECT_TRUE(sentOf(21).empty());  // no automatic play
         }},
        {"56 injure", 56, Payload().i(77).l(40).l(60).b(0).b(-1),
         [] {
             // Hp left first, damage second: 40 is stored and 60 is shown.
             EXPECT_EQ(c77().cHP, 40);
             EXPECT_EQ(lastFly(), "-60");
         }},
        {"-8 waits to die", -8, Payload().i(77).b(3).s(160).s(192),
         [] {
             EXPECT_EQ(c77().cPk, 3);
             EXPECT_EQ(c77().statusMe, Char::A_DEADFLY);
         }},
        {"84 revives", 84, Payload().i(77).s(300).s(100),
         [] {
             // The payload carries only the id and the place, so the hp is filled up to the
             // character's own maximum.
             EXPECT_EQ(c77().cHP, c77().cHPFull);
             EXPECT_EQ(c77().cx, 300);
             EXPECT_EQ(c77().statusMe, Char::A_STAND);
         }},
        {"18 positions", 18, Payload().b(2).i(77).s(60).s(48).i(33).i(999).s(1).s(1).i(1),
         [] {
             // Two entries of id, x, y and hp. Id 999 is not on the map and is passed over, while
             // 77 keeps the values of its own entry.
             EXPECT_EQ(c77().cx, 60);
             EXPECT_EQ(c77().cy, 48);
             EXPECT_EQ(c77().cHPShow, 33);
             EXPECT_GT(c77().lastUpdateTime, 0);
         }},
        {"58 fast move", 58, Payload().i(77).s(130).s(192).i(1),
         [] {
             // The trailing id 1 names the target, the own character, which is moved to x 130 as
             // well.
             EXPECT_TRUE(c77().isMoveFast);
             EXPECT_EQ(me().cx, 130);
         }},
        {"58 without a target", 58, Payload().i(77).s(130).s(192),
         [this] {
             // The mover is handled before the target id is read, so its fast move stands although
             // the payload ends there.
             EXPECT_TRUE(c77().isMoveFast);
             EXPECT_TRUE(logged("Loi MOVE_FAST "));
         }},
        {"-65 own departure", -65, Payload().i(1).b(1),
         [] {
             // Kind 1 stops the reading of messages. The flag is put back at the end of this
             // lambda because the loop does not reset it, and the later kind 0 row expects it to
             // be false.
             EXPECT_TRUE(::KV_CLIENT_NS::Controller::isStopReadMessage);
             EXPECT_EQ(GameScr::lockTick, 500);
             EXPECT_TRUE(me().isTeleport);
             EXPECT_EQ(me().teleportKind, 1);  // the gender picks the ship
             ::KV_CLIENT_NS::Controller::isStopReadMessage = false;
         }},
        {"-65 another vanishes", -65, Payload().i(77).b(2), [] { EXPECT_EQ(c77().statusMe, Char::A_HIDE); }},
        {"-65 kind 0", -65, Payload().i(1).b(0),
         [] { EXPECT_FALSE(::KV_CLIENT_NS::Controller::isStopReadMessage); }},
        {"63 kill target", 63, Payload().i(77),
         [] {
             // The target is also taken as a manual focus, a static flag that the loop clears
             // before every row.
             EXPECT_EQ(me().killCharId, 77);
             EXPECT_EQ(me().charFocus, &c77());
             EXPECT_TRUE(Char::isManualFocus);
         }},
        {"64 clears a kill target", 64, Payload().i(77), [] { EXPECT_EQ(c77().killCharId, -9999); }},
        {"19 kill count", 19, Payload().s(0x8001).s(9),
         [] {
             // 0x8001 is 32769, above the signed 16-bit maximum of 32767. Read as signed it would
             // come out as -32767, so this pins the unsigned reading.
             EXPECT_EQ(me().countKill, 0x8001);
             EXPECT_EQ(me().countKillMax, 9);
         }},
        {"-16 own revival", -16, Payload(), [] { EXPECT_EQ(me().statusMe, Char::A_STAND); }},
        // ---- map items ----
        {"68 item with a range", 68, Payload().s(40).s(3).s(50).s(192).i(-2).s(99),
         [] {
             // An owner of -2 announces one more value, the range. The next row has owner 5 and
             // ends there, which must not be read as a cut-off message.
             ASSERT_EQ(GameScr::vItemMap.size(), 2u);
             EXPECT_EQ(GameScr::vItemMap[1]->range, 99);
             EXPECT_EQ(GameScr::vItemMap[1]->status, ItemMap::STATUS_LYING);
         }},
        {"68 item with an owner", 68, Payload().s(40).s(3).s(50).s(192).i(5),
         [this] {
             EXPECT_EQ(GameScr::vItemMap[1]->playerId, 5);
             EXPECT_FALSE(logged("stopped at"));
         }},
        {"-14 dropped by a character", -14, Payload().i(77).s(41).s(3).s(170).s(192),
         [] {
             ASSERT_EQ(GameScr::vItemMap.size(), 2u);
             EXPECT_EQ(GameScr::vItemMap[1]->x, 170);
         }},
        {"-18 own throw", -18, Payload().b(1).s(42).s(60).s(192),
         [] {
             // The loop put an item of template 60 into slot 1. The throw empties that slot, and
             // the item on the ground has the same template.
             EXPECT_FALSE(me().arrItemBag[1]);
             ASSERT_EQ(GameScr::vItemMap.size(), 2u);
             EXPECT_EQ(GameScr::vItemMap[1]->templateId, 60);
         }},
        {"-19 picked by another", -19, Payload().s(9).i(77),
         [] {
             // The item stays in the list while it flies to the character. It lies at 120, left of
             // the character at 150, hence the direction -1.
             EXPECT_EQ(GameScr::vItemMap[0]->status, ItemMap::STATUS_FLYING);
             EXPECT_EQ(c77().cdir, -1);
         }},
        {"-20 own pick-up of gold", -20, Payload().s(8).t("").s(1).s(250),
         [] {
             // Item 8 has template 50, the gold one, so the amount 250 is added to xu and its text
             // form is renewed with it.
             EXPECT_EQ(me().xu, 250);
             EXPECT_EQ(me().xuStr, "250");
             EXPECT_EQ(lastFly(), "+250");
             // The focus was on item 9, not on the gold picked up; it is cleared all the same.
             EXPECT_EQ(me().itemFocus, nullptr);
         }},
        {"-20 own pick-up with a notice", -20, Payload().s(9).t("Bạn nhặt được đá").s(1),
         [] { EXPECT_EQ(InfoMe::gI().info.back().s, "Bạn nhặt được đá"); }},
        {"-20 one letter is only logged", -20, Payload().s(9).t("ă").s(1),
         [this] {
             // The letter takes two bytes in UTF-8, so the length must be counted in letters for
             // this notice to be held back.
             EXPECT_TRUE(logged("strInf.Length =1:  ă"));
             EXPECT_TRUE(InfoMe::gI().info.empty());
         }},
        {"-21 removed", -21, Payload().s(9), [] { EXPECT_TRUE(GameScr::vItemMap.empty()); }},
        // ---- own bag, body, box, money ----
        {"-36 new bag", -36, Payload().b(0).b(2).s(-1).add(slot(60, 3)),
         [this] {
             // The leading 0 replaces the whole bag. Slot 0 is sent as -1 and stays empty but
             // keeps its place, so the filled one gets index 1.
             ASSERT_EQ(me().arrItemBag.size(), 2u);
             EXPECT_FALSE(me().arrItemBag[0]);
             EXPECT_EQ(me().arrItemBag[1]->quantity, 3);
             EXPECT_EQ(me().arrItemBag[1]->indexUI, 1);
             EXPECT_TRUE(logged("cAction= 0"));
         }},
        {"-36 fewer potions", -36, Payload().b(2).b(1).i(2), [] { EXPECT_EQ(GameScr::hpPotion, 10 - 1); }},
        {"-36 quantity 0 empties", -36, Payload().b(2).b(1).i(0), [] { EXPECT_FALSE(me().arrItemBag[1]); }},
        {"-37 body", -37, Payload().b(0).s(31).b(2).add(slot(70, 1)).add(slot(71, 1)),
         [this] {
             // The head comes from the message itself; body and leg come from the templates worn:
             // item 70 of type 0 gives part 12, item 71 of type 1 gives part 13.
             EXPECT_EQ(me().head, 31);
             EXPECT_EQ(me().body, 12);
             EXPECT_EQ(me().leg, 13);
             EXPECT_TRUE(logged("num body = 2"));
         }},
        {"-35 box opens", -35, Payload().b(0).b(1).add(slot(60, 4)).b(1),
         [] {
             ASSERT_EQ(me().arrItemBox.size(), 1u);
             // The value after the last slot asks for the box to be opened.
             EXPECT_TRUE(GameScr::isBoxOpenRequested);
         }},
        {"6 money", 6, Payload().l(1234567).i(20).i(30),
         [] {
             EXPECT_EQ(me().xu, 1234567);
             EXPECT_EQ(me().luongStr, "20");
             EXPECT_EQ(me().luongKhoa, 30);
         }},
        {"-1 exchange", -1, Payload().i(5),
         [] {
             // One amount moves between two counters: 5 is added to xu and taken from yen, which
             // may fall below zero.
             EXPECT_EQ(me().xu, 5);
             EXPECT_EQ(me().yen, -5);
             EXPECT_EQ(lastFly(), "+5");
         }},
        {"-2 yen", -2, Payload().i(7), [] { EXPECT_EQ(me().yen, 7); }},
        {"-2 no fly text for nothing", -2, Payload().i(0), [] { EXPECT_TRUE(GameScr::flyTexts.empty()); }},
        {"-45 names the skill used", -45, Payload().b(3).i(77).s(41).b(1), [this] { EXPECT_TRUE(logged("id use= 41")); }},
        {"-45 ignores a status beyond 21", -45, Payload().b(22).i(77).s(41),
         [this] { EXPECT_FALSE(logged("id use=")); }},
        {"-3 both", -3, Payload().b(2).l(40),
         [] {
             // Kind 2 adds the amount to both counters, but the text shows it once.
             EXPECT_EQ(me().cPower, 40);
             EXPECT_EQ(me().cTiemNang, 40);
             EXPECT_EQ(lastFly(), "+40");
         }},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the focus pointers are set below: rebuilding the map discards the
        // characters and items that they point to.
        setUpMap();
        log.clear();
        main.sent.clear();
        Char::isManualFocus = false;
        Char::isLockKey = false;
        InfoMe::gI().clear();
        // Ten potions to start with. The -36 row lowers the quantity in the bag from 3 to 2, so
        // the count must follow by one, to 9.
        GameScr::hpPotion = 10;
        GameScr::lockTick = 0;
        GameScr::isBoxOpenRequested = false;
        Char& m = me();
        m.xu = 0;
        m.yen = 0;
        m.cPower = m.cTiemNang = 0;
        m.killCharId = -9999;
        m.charFocus = &c77();
        // Points at the item object, not at its place in the vector, so the push_back below cannot
        // invalidate it.
        m.itemFocus = GameScr::vItemMap[0].get();
        m.arrItemBag = {std::nullopt, ::KV_CLIENT_NS::Item{60, 3, "", "", {}, 1}};
        // Gives message 64 something to clear; it has to end at -9999.
        c77().killCharId = 1;
        GameScr::vItemMap.push_back(ItemMap::lying(-1, 8, 50, 110, 192, 0));  // gold, for -20
        // Only the -20 rows keep the gold. Elsewhere it would shift the counts and indexes, such
        // as vItemMap[1] for a newly added item.
        if (c.command != -20) GameScr::removeItemMap(8);
        deliver(c.command, c.payload);
        c.expect();
    }
}

TEST_F(WorldMessagesTest, BeingHitInAutomaticPlayAsksForAnotherZone) {
    GameScr::isAutoPlay = GameScr::canAutoPlay = true;
    // The 0 after the victim's id ends the entry: no damage follows, yet being a target is enough
    // to ask for a zone.
    deliver(-60, Payload().i(77).b(0).b(1).i(1).b(0));
    ASSERT_EQ(sentOf(21).size(), 1u);
    // A single byte of -1.
    EXPECT_EQ(sentOf(21)[0].payload, "FF");
    // This flag is what holds back a second request for the hit below.
    EXPECT_TRUE(GameScr::isChangeZone);
    deliver(-60, Payload().i(77).b(0).b(1).i(1).b(0));
    EXPECT_EQ(sentOf(21).size(), 1u);  // a change is pending
}

TEST_F(WorldMessagesTest, AKilledOwnCharacterLocksTheKeys) {
    // Damage 100 with the death flag set, where the table's -60 row has 0. The own hp falls to 0
    // and the keys lock.
    deliver(-60, Payload().i(77).b(0).b(1).i(1).b(1).b(0).l(100).b(1).b(0));
    EXPECT_TRUE(Char::isLockKey);
    EXPECT_EQ(me().cHP, 0);
    // An attack that leaves hp above zero, here 10, releases the keys again.
    deliver(-11, Payload().b(0).l(10).i(0));
    EXPECT_FALSE(Char::isLockKey);
}

TEST_F(WorldMessagesTest, UnknownObjectsAreSkipped) {
    // Index 9 is past the two monsters, and the ids in the next three messages match nothing. Each
    // message must still be read without breaking off, and leave no text and no change to the
    // items.
    deliver(-9, Payload().b(9).l(1).l(5).b(0).b(-1));
    deliver(56, Payload().i(4242).l(1).l(5).b(0).b(-1));
    deliver(-19, Payload().s(999).i(77));
    deliver(-21, Payload().s(999));
    EXPECT_FALSE(logged("stopped at"));
    EXPECT_TRUE(GameScr::flyTexts.empty());
    EXPECT_EQ(GameScr::vItemMap.size(), 1u);
}

TEST_F(WorldMessagesTest, TheTeleportPauseEndsWithItsCountdown) {
    deliver(-65, Payload().i(1).b(2));
    // Kind 2 pauses for 50 ticks, against 500 for kind 1.
    EXPECT_EQ(GameScr::lockTick, 50);
    EXPECT_EQ(me().statusMe, Char::A_HIDE);
    // Each update takes one tick off, so reading resumes after exactly as many updates as lockTick
    // held.
    for (int k = 0; k < 50; ++k) GameScr::updateWorld();
    EXPECT_FALSE(::KV_CLIENT_NS::Controller::isStopReadMessage);
}

}  // namespace
}  // namespace worldtest

namespace worldtest {
namespace {

// Sums the server pushes past a counter's range stop at its end.
TEST_F(WorldMessagesTest, MoneyAndPowerStopAtTheEndsOfTheirRange) {
    // -2147483000 - 2147483000 lies below the int minimum, so yen stops there, while xu still
    // fits: the maximum is 2147483647.
    me().yen = -2147483000;
    deliver(-1, Payload().i(2147483000));
    EXPECT_EQ(me().yen, std::numeric_limits<int>::min());
    EXPECT_EQ(me().xu, 2147483000);
    // Three steps are needed to climb from the minimum: -2147483648 + 2147483647 = -1, then
    // 2147483646, and only the third sum passes the maximum and is held there.
    deliver(-2, Payload().i(2147483647));
    deliver(-2, Payload().i(2147483647));
    deliver(-2, Payload().i(2147483647));
    EXPECT_EQ(me().yen, std::numeric_limits<int>::max());
    deliver(-3, Payload().b(2).l(std::numeric_limits<int64_t>::max()));
    // The first message already brings both counters to the 64-bit maximum; this one would
    // overflow a plain signed addition.
    deliver(-3, Payload().b(2).l(std::numeric_limits<int64_t>::max()));
    EXPECT_EQ(me().cPower, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(me().cTiemNang, std::numeric_limits<int64_t>::max());
}

}  // namespace
}  // namespace worldtest
