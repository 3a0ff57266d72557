// The pet's messages: what the local server sends about a pet it gives (-5, -7, -107, -109), read
// by the client into the pet and the map, the pet panel's rows and what they ask, and the readers'
// guards.
#include "app/Menu.h"
#include "automation/ModFunc.h"
#include "dispatch/DispatchFixture.h"
#include "gfx/mResources.h"
#include "panel/Panel.h"
#include "server/ByteReader.h"
#include "server/ByteWriter.h"
#include "server/GameServer.h"
#include "server/LiveWorld.h"

namespace dispatchtest {
namespace {

// Runs a real server world beside the client in one process. What the server sends to player 1 is
// collected in fromServer, and deliverPetMessages() replays the pet's part of it into the client.
// The way back is not wired: what the client asks ends up in main.sent, so a test checks those
// bytes and then repeats the request through serverRequest().
class PetMessagesTest : public DispatchTest {
  protected:
    void SetUp() override {
        DispatchTest::SetUp();
        T1::load();
        GameCanvas::menu = std::make_unique<Menu>();
        std::string error;
        auto w = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
        // A fatal failure in set-up makes the framework skip the test body, so no test runs with a
        // null world.
        ASSERT_TRUE(w) << error;
        world = std::make_unique<kvserver::World>(std::move(*w));
        live = std::make_unique<kvserver::LiveWorld>(*world, nullptr);
        kvserver::CharacterRecord c;
        c.id = 1;
        c.name = "Player1";
        c.mapId = 21;
        c.x = 300;
        c.y = 240;
        live->enter(1, c, std::make_shared<kvserver::LiveOutlet>([this](const kvserver::Message& m) {
                        fromServer.push_back(m);
                        return true;
                    }));
        // The client must hold the same id as the server's record, since both sides speak about
        // this player.
        Char::myCharz().charID = 1;
        // Drops what the server sent on entering, so the first delivery starts with the pet.
        fromServer.clear();
    }
    void TearDown() override {
        GameCanvas::panel.reset();
        GameCanvas::menu.reset();
        DispatchTest::TearDown();
    }
    // Hands the client what the server sent about the pet since the last call.
    void deliverPetMessages() {
        // Other commands are passed over here and then thrown away by the clear below, so a test
        // cannot fetch them later.
        for (const kvserver::Message& m : fromServer)
            if (m.command == -5 || m.command == -7 || m.command == -107 || m.command == -109)
                deliver(m.command, std::vector<int8_t>(m.payload.begin(), m.payload.end()));
        fromServer.clear();
    }
    void serverRequest(int8_t command, const kvserver::ByteWriter& w = {}) {
        // The 1 is the player id used on entering.
        live->request(1, kvserver::Message{command, w.bytes()});
    }
    Panel& openPetPanel() {
        GameCanvas::panel = std::make_unique<Panel>();
        // The type is set before show(), because opening the pet panel asks the server for the
        // pet.
        GameCanvas::panel->setTypePetMain();
        GameCanvas::panel->show();
        return *GameCanvas::panel;
    }

    // Declared before the live world, which is built on it: members are destroyed in reverse
    // order, so the world outlives its user.
    std::unique_ptr<kvserver::World> world;
    std::unique_ptr<kvserver::LiveWorld> live;
    std::vector<kvserver::Message> fromServer;
};

TEST_F(PetMessagesTest, TheServersPetIsReadWholeIntoThePetAndTheMap) {
    ASSERT_EQ(live->givePet("Player1"), "");
    deliverPetMessages();
    EXPECT_FALSE(logged("petInfo")) << "no read error";
    // A copy of the server's pet at this moment, used as the expected values; the later move does
    // not change it.
    const auto server = *live->pet(1);
    const Char& pet = Char::myPetz();
    EXPECT_TRUE(Char::myCharz().havePet);
    EXPECT_EQ(pet.charID, server.charId);
    EXPECT_EQ(pet.cName, server.rec.name);
    EXPECT_EQ(pet.cHP, server.rec.hp);
    EXPECT_EQ(pet.cHPFull, server.rec.hpFull);
    EXPECT_EQ(pet.cMP, server.rec.mp);
    EXPECT_EQ(pet.cMPFull, server.rec.mpFull);
    EXPECT_EQ(pet.cDamFull, server.rec.damage);
    EXPECT_EQ(pet.cPower, server.rec.power);
    EXPECT_EQ(pet.cTiemNang, server.rec.potential);
    EXPECT_EQ(pet.cStamina, server.rec.stamina);
    EXPECT_EQ(pet.cMaxStamina, server.rec.maxStamina);
    EXPECT_EQ(pet.petStatus, server.rec.status);
    EXPECT_EQ(pet.head, server.rec.head);
    EXPECT_EQ(pet.body, server.rec.body);
    EXPECT_FALSE(pet.currStrLevel.empty());
    ASSERT_EQ(pet.petSkills.size(), 2u);
    EXPECT_GE(pet.petSkills[0].skillId, 0);
    // The second skill is locked: it has id -1 and a text to show in place of the skill.
    EXPECT_EQ(pet.petSkills[1].skillId, -1);
    EXPECT_FALSE(pet.petSkills[1].lockText.empty());
    EXPECT_EQ(pet.cHPGoc, server.rec.hpFull) << "-109";
    EXPECT_EQ(pet.cDamGoc, server.rec.damage);
    // The pet in the map follows its master as the server moves it.
    Char* inMap = GameScr::findCharInMap(server.charId);
    // Kept for the end of the test, so the later move messages must update this same character.
    ASSERT_NE(inMap, nullptr);
    EXPECT_TRUE(inMap->isPet);
    EXPECT_EQ(inMap->cName, server.rec.name);
    kvserver::ByteWriter move;
    move.writeByte(0);
    // The master goes from x 300 to 600 at the same height.
    move.writeShort(600);
    move.writeShort(240);
    serverRequest(-7, move);
    // The server moves the pet as its own time runs, so time must pass before there is anything to
    // deliver.
    live->advance(3000);
    deliverPetMessages();
    const auto moved = *live->pet(1);
    // Past 500 the pet must have followed, as its master started at 300.
    EXPECT_GT(moved.x, 500);
    EXPECT_EQ(inMap->xTo, moved.x) << "it walks to where the server put it";
}

TEST_F(PetMessagesTest, NoPetAndACutMessage) {
    ASSERT_EQ(live->givePet("Player1"), "");
    deliverPetMessages();
    // Taken before the broken message, to show that a failed read changes nothing.
    const int64_t hp = Char::myPetz().cHPFull;
    // Cut short: the pet stays as it was and the next message is read as usual.
    deliver(-107, Payload().b(1).i(-5).s(1).s(2));
    EXPECT_EQ(Char::myPetz().cHPFull, hp);
    EXPECT_TRUE(Char::myCharz().havePet);
    // A first byte of 0 means no pet: the flag is cleared and the old values are wiped as well, so
    // the panel cannot show them.
    deliver(-107, Payload().b(0));
    EXPECT_FALSE(Char::myCharz().havePet);
    EXPECT_EQ(Char::myPetz().cHPFull, 0);
    Panel& panel = openPetPanel();
    ASSERT_EQ(panel.rows().size(), 1u);
    EXPECT_EQ(panel.rows()[0], "Bạn chưa có đệ tử");
}

TEST_F(PetMessagesTest, ThePanelShowsThePetAndItsRowsAskTheServer) {
    ASSERT_EQ(live->givePet("Player1"), "");
    deliverPetMessages();
    // Emptied so that the request checked below can only come from opening the panel.
    main.sent.clear();
    Panel& panel = openPetPanel();
    ASSERT_FALSE(main.sent.empty());
    EXPECT_EQ(main.sent.back().command, -107) << "opening asks for the pet again";
    ASSERT_EQ(panel.currentTabName.size(), 4u);
    // Position 0 means the row starts with the pet's name.
    EXPECT_EQ(panel.rows()[0].find(Char::myPetz().cName), 0u);
    // Info: the stats, then the potential rows.
    panel.changeTab(Panel::PET_INFO);
    ASSERT_EQ(panel.rows().size(), 13u);
    EXPECT_EQ(panel.rows()[0], "HP: 1.000/1.000");
    EXPECT_EQ(panel.rows()[Panel::kPetPotentialRow], "HP gốc: 1.000");
    // The potential rows begin at kPetPotentialRow, and the third of them, offset 2, is damage.
    panel.selected = Panel::kPetPotentialRow + 2;
    panel.doFire();
    ASSERT_TRUE(GameCanvas::menu->showMenu);
    ASSERT_EQ(GameCanvas::menu->menuItems.size(), 2u);
    EXPECT_EQ(GameCanvas::menu->menuItems[1].caption, "Tăng\ntới\nmức");
    EXPECT_EQ(GameCanvas::menu->menuItems[1].idAction, 100);
    Command raise = GameCanvas::menu->menuItems[0];
    raise.performAction();
    EXPECT_EQ(main.sent.back().command, -30);
    // 12 is sub-command 18, 02 the damage row and 00 64 the amount 100 as a short.
    EXPECT_EQ(main.sent.back().payload, "12 02 00 64") << "pet potential, damage, 100";
    // The server's answer raises the pet's base damage; the open panel shows it.
    kvserver::ByteWriter w;
    // The same four bytes the client just sent, now handed to the server by hand.
    w.writeByte(18);
    w.writeByte(2);
    w.writeShort(100);
    serverRequest(-30, w);
    deliverPetMessages();
    // The 100 is not added to the damage as such: the base value stands at 41 afterwards.
    EXPECT_EQ(Char::myPetz().cDamGoc, 41);
    // The rows are read from the open panel without reopening it or changing the tab.
    EXPECT_EQ(panel.rows()[Panel::kPetPotentialRow + 2], "Sức đánh gốc: 41");
    // Status: the row asks, the answer moves the mark.
    panel.changeTab(Panel::PET_STATUS);
    ASSERT_EQ(panel.rows().size(), 4u);
    EXPECT_EQ(panel.rows()[0], "[x] " + mResources::follow);
    panel.selected = 2;
    panel.doFire();
    EXPECT_EQ(main.sent.back().command, -108);
    // The row number is sent as the status: row 2 asks for status 2.
    EXPECT_EQ(main.sent.back().payload, "02");
    kvserver::ByteWriter status;
    status.writeByte(2);
    serverRequest(-108, status);
    deliverPetMessages();
    EXPECT_EQ(panel.rows()[2], "[x] " + mResources::attack);
    // The mark has to leave the old row too, as the pet has one status at a time.
    EXPECT_EQ(panel.rows()[0], "[ ] " + mResources::follow);
}

}  // namespace
}  // namespace dispatchtest
