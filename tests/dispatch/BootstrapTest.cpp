// The version exchange and the four game-data bodies kept in the record store.
#include "dispatch/DispatchFixture.h"
#include "platform/Files.h"

namespace dispatchtest {
namespace {

// Two map names, one NPC template with a single menu row of two captions, and one monster template
// with 500 health. Counts precede their entries, and the version byte comes first because the
// stored record keeps it.
Payload mapBody(int version) {
    Payload p;
    p.b(version).b(2).t("Làng Aru").t("Đảo Kame");
    p.b(1).t("Ông Gôhan").s(1).s(2).s(3).b(1).b(2).t("Mua").t("Bán");
    p.b(1).b(0).t("Khủng long").i(500).b(2).b(3).b(4);
    return p;
}

// One class with one skill template that holds skill 100, whose cool-down is 500. The line break
// in the description shows whether the reader splits it into two lines.
Payload skillBody(int version) {
    Payload p;
    p.b(version).b(1).t("Tấn công");
    p.b(1).t("Trái Đất").b(1);
    p.b(0).t("Chiêu 1").b(7).b(1).b(0).s(11).t("dam").t("dòng 1\ndòng 2");
    p.b(1).s(100).b(1).l(1000).s(5).i(500).s(10).s(20).b(1).s(30).s(0).t("more");
    return p;
}

// A template carries no id; the reader numbers it by its place. The type is what varies, so a test
// can tell by it which template ended up under an id.
Payload itemTemplate(int type) {
    Payload p;
    p.b(type).b(0).t("Áo").t("mô tả").b(1).i(10).s(5).s(6).b(1);
    return p;
}

Payload itemPart(int version, int part) {
    Payload p;
    p.b(version).b(part);
    switch (part) {
        case 0:
            p.i(1).t("Tấn công +#").b(0);
            break;
        case 1:
            p.s(2).add(itemTemplate(0)).add(itemTemplate(1));
            break;
        case 2:
            // The two shorts are the first id and the id after the last, so 2 and 4 announce
            // templates 2 and 3.
            p.s(2).s(4).add(itemTemplate(2)).add(itemTemplate(3));
            break;
        case 100:
            p.s(1).b(2).s(7).s(8);
            break;
    }
    return p;
}

// Versions go in the order data, map, skill, item. A byte that differs from the stored version
// makes the client ask for that body.
Payload announce(int data, int map, int skill, int item) {
    return Payload().b(4).b(data).b(map).b(skill).b(item).b(0);
}

class BootstrapTest : public DispatchTest {
  protected:
    // Records of a client that downloaded everything at version v earlier.
    void storeAll(int v) {
        Rms::saveRMS("KVmap", mapBody(v).bytes);
        Rms::saveRMS("KVskill", skillBody(v).bytes);
        for (int part : {0, 1, 2, 100})
            Rms::saveRMS("KVitem" + std::to_string(part), itemPart(v, part).bytes);
        for (const char* r : {"KVdataVersion", "KVmapVersion", "KVskillVersion", "KVitemVersion"})
            Rms::saveRMS(r, {static_cast<int8_t>(v)});
        // The announcement is compared with versions held in memory, so the version records
        // written above take effect through this call.
        Controller::loadStoredVersions();
    }
    // Joins command and payload so that a whole exchange compares as one list: a lone byte 13 on
    // command -28 becomes "-28:0D", and an empty payload on -87 becomes "-87:".
    std::vector<std::string> sentHex() const {
        std::vector<std::string> out;
        for (const auto& s : allSent()) out.push_back(std::to_string(s.command) + ":" + s.payload);
        return out;
    }
};

TEST_F(BootstrapTest, AllVersionsEqualLoadsFromRecordsAndSendsClientOkAtOnce) {
    storeAll(3);
    EXPECT_EQ(GameScr::vcMap, 3);
    deliver(-28, announce(3, 3, 3, 3));
    // 0D is the client's ok; no 06, 07 or 08 request precedes it because nothing has to be
    // downloaded.
    EXPECT_EQ(sentHex(), std::vector<std::string>{"-28:0D"});
    ASSERT_EQ(GameScr::npcTemplates.size(), 1u);
    EXPECT_EQ(GameScr::npcTemplates[0].menu[0][1], "Bán");
    EXPECT_EQ(TileMap::mapNames[1], "Đảo Kame");
    ASSERT_EQ(GameScr::mobTemplates.size(), 1u);
    EXPECT_EQ(GameScr::mobTemplates[0].hp, 500);
    ASSERT_EQ(GameScr::nClasss.size(), 1u);
    const SkillTemplate& t = *GameScr::nClasss[0].skillTemplates[0];
    EXPECT_EQ(t.description, (std::vector<std::string>{"dòng 1", "dòng 2"}));
    ASSERT_TRUE(Skills::get(100));
    // Compares addresses: the skill table and the class must share one template object.
    EXPECT_EQ(Skills::get(100)->template_, &t);
    EXPECT_EQ(Skills::get(100)->coolDown, 500);
    EXPECT_EQ(ItemTemplates::itemTemplates.size(), 4u);  // ids 0, 1 and 2, 3
    ASSERT_TRUE(ItemTemplates::get(3));
    EXPECT_EQ(ItemTemplates::get(3)->type, 3);
    EXPECT_EQ(GameScr::arrHead, (std::vector<std::vector<int16_t>>{{7, 8}}));
    EXPECT_TRUE(GameScr::isLoadAllData);
    EXPECT_FALSE(Controller::isUpdateMap || Controller::isUpdateSkill || Controller::isUpdateItem);
}

TEST_F(BootstrapTest, OnlyTheItemVersionChanged) {
    storeAll(3);
    deliver(-28, announce(3, 3, 3, 4));
    EXPECT_EQ(sentHex(), std::vector<std::string>{"-28:08"});
    EXPECT_TRUE(Controller::isUpdateItem);
    for (int part : {0, 1}) deliver(-28, Payload().b(8).add(itemPart(4, part)));
    EXPECT_EQ(sentHex().size(), 1u);  // no clientOk before the part that writes the version
    // Part 2 completes the item data: it writes the version, ends the update and releases the
    // client's ok. Part 100 can follow later and is stored without a second answer.
    deliver(-28, Payload().b(8).add(itemPart(4, 2)));
    EXPECT_EQ(sentHex(), (std::vector<std::string>{"-28:08", "-28:0D"}));
    EXPECT_EQ(Rms::loadRMSInt("KVitemVersion"), 4);
    EXPECT_FALSE(Controller::isUpdateItem);
    // Each part is stored as its raw body, from the version byte on.
    EXPECT_EQ(hex(Rms::loadRMS("KVitem0").value()), hex(itemPart(4, 0).bytes));
    deliver(-28, Payload().b(8).add(itemPart(4, 100)));
    EXPECT_EQ(hex(Rms::loadRMS("KVitem100").value()), hex(itemPart(4, 100).bytes));
    EXPECT_EQ(sentHex().size(), 2u);
}

TEST_F(BootstrapTest, EveryBodyDownloadedThenClientOk) {
    deliver(-28, announce(1, 1, 1, 1));
    EXPECT_EQ(sentHex(), (std::vector<std::string>{"-87:", "-28:06", "-28:07", "-28:08"}));
    EXPECT_FALSE(GameScr::isLoadAllData);
    platform::files::makeDirectories(platform::files::dataDir());
    const std::string leftover = platform::files::dataDir() + "/KVdata";
    platform::files::writeAtomically(leftover, "x", 1);
    Payload general = Payload().b(1);
    for (int k = 0; k < 6; ++k) general.i(3).raw({k, k, k});
    deliver(-87, general);
    EXPECT_FALSE(platform::files::exists(leftover));
    // The six blocks are filled with their own index, so 04 04 04 shows that the fifth block is
    // the one stored under this name.
    EXPECT_EQ(hex(Rms::loadRMS("KV_part").value()), "04 04 04");
    EXPECT_EQ(Rms::loadRMSInt("KVdataVersion"), 1);
    deliver(-28, Payload().b(6).add(mapBody(1)));
    deliver(-28, Payload().b(7).add(skillBody(1)));
    EXPECT_EQ(hex(Rms::loadRMS("KVmap").value()), hex(mapBody(1).bytes));
    EXPECT_EQ(Rms::loadRMSInt("KVskillVersion"), 1);
    for (int part : {0, 1}) deliver(-28, Payload().b(8).add(itemPart(1, part)));
    EXPECT_EQ(sentHex().size(), 4u);
    deliver(-28, Payload().b(8).add(itemPart(1, 2)));
    EXPECT_EQ(sentHex().back(), "-28:0D");
    EXPECT_EQ(sentHex().size(), 5u);
}

// The first id equals the end id, so the range is empty; the part is stored all the same.
TEST_F(BootstrapTest, ItemPartTwoWithEqualBoundsAddsNothing) {
    deliver(-28, Payload().b(8).b(1).b(2).s(10).s(10));
    EXPECT_TRUE(ItemTemplates::itemTemplates.empty());
    EXPECT_TRUE(Rms::loadRMS("KVitem2"));
}

TEST_F(BootstrapTest, MapNamesCountUnsignedTemplatesSigned) {
    // Read as a signed byte, 200 would be -56, so this count has to be taken as unsigned.
    Payload body = Payload().b(1).b(200);
    for (int k = 0; k < 200; ++k) body.t("m" + std::to_string(k));
    body.b(0x80);  // -128 NPC templates: none
    body.b(0);
    deliver(-28, Payload().b(6).add(body));
    EXPECT_FALSE(logged("LOI TAI"));
    EXPECT_EQ(TileMap::mapNames.size(), 200u);
    EXPECT_EQ(TileMap::mapNames[199], "m199");
    EXPECT_TRUE(GameScr::npcTemplates.empty());
}

TEST_F(BootstrapTest, ACurrentBodyWithoutItsRecordStopsTheAnnouncement) {
    storeAll(3);
    // Just the body goes; the version record still says 3, so the client tries to load the map
    // from the missing record. The skill version is announced as 4 so that a request would show if
    // the handler went on.
    platform::files::removeFile(Rms::recordPath("KVmap"));
    deliver(-28, announce(3, 3, 4, 3));
    EXPECT_TRUE(logged("LOI TAI messageNotMap + 4"));
    EXPECT_TRUE(sentHex().empty());  // the skill request after the map step never went out
}

TEST_F(BootstrapTest, ABrokenItemPartIsDroppedSilently) {
    log.clear();
    // Announces five templates and ends after one more byte. A broken item part leaves no error
    // line, and it must not be stored either.
    deliver(-28, Payload().b(8).b(1).b(1).s(5).b(0));
    EXPECT_FALSE(logged("LOI TAI"));
    EXPECT_FALSE(logged("stopped at"));
    EXPECT_FALSE(Rms::loadRMS("KVitem1"));
}

TEST_F(BootstrapTest, ReloadedSkillsKeepTheOwnSkillList) {
    deliver(-28, Payload().b(7).add(skillBody(1)));
    deliver(-30, Payload().b(2).b(1).s(100));
    ASSERT_EQ(Char::myCharz().vSkill.size(), 1u);
    deliver(-28, Payload().b(7).add(skillBody(2)));
    ASSERT_EQ(Char::myCharz().vSkill.size(), 1u);
    // After a reload the own list must refer to the very object now in the table, not to one kept
    // from the first load.
    EXPECT_EQ(Char::myCharz().vSkill[0], Skills::get(100));
}

}  // namespace
}  // namespace dispatchtest
