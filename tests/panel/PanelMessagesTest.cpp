// The shop and task messages as the server sends them, applied to the own character and the
// panel, and the requests the panel sends for the rows chosen in it.
#include "gfx/mResources.h"
#include "panel/PanelFixture.h"

namespace paneltest {
namespace {

// An entry's tail: k options (id, param ints), new flag, part flag with the four parts.
Payload tail(std::vector<std::pair<int, int>> options = {}, int isNew = 0, bool parts = false) {
    Payload p;
    // The reader goes by position alone, so this order and these widths must match it. Called with
    // no arguments, the tail is three zero bytes: no options, not new, no parts.
    p.b(static_cast<int>(options.size()));
    for (auto [id, param] : options) p.i(id).i(param);
    p.b(isNew).b(parts ? 1 : 0);
    // The four part ids follow only when the flag before them is 1.
    if (parts) p.s(31).s(32).s(33).s(34);
    return p;
}

TEST_F(PanelTest, ShopOfPricesOpensBesideTheWornItems) {
    Payload p;
    // Shop type 0, then the number of tabs. Each tab brings its name, its entry count and its
    // entries.
    p.b(0).b(2);
    // Tab 1: two entries, one empty.
    p.t("Áo\nquần").b(2);
    // Template 5 for 1000 coins and 20 gold, with one option (id 7, param 30), marked new and
    // carrying preview parts. Each number differs, so a swapped field shows up in the checks
    // below.
    p.s(5).i(1000).i(20).add(tail({{7, 30}}, 1, true));
    p.s(-1);
    // Tab 2: one entry.
    p.t("Khác").b(1).s(9).i(0).i(5).add(tail());
    deliver(-44, p);
    const Char& me = Char::myCharz();
    ASSERT_EQ(me.shopTabName.size(), 2u);
    // A line break in the tab name splits it into the caption's two lines; a name without one gets
    // an empty second line.
    EXPECT_EQ(me.shopTabName[0], (std::vector<std::string>{"Áo", "quần"}));
    EXPECT_EQ(me.shopTabName[1], (std::vector<std::string>{"Khác", ""}));
    ASSERT_EQ(me.arrItemShop.size(), 2u);
    ASSERT_EQ(me.arrItemShop[0].size(), 2u);
    const ShopItem& a = *me.arrItemShop[0][0];
    EXPECT_EQ(a.templateId, 5);
    EXPECT_EQ(a.buyCoin, 1000);
    EXPECT_EQ(a.buyGold, 20);
    ASSERT_EQ(a.itemOption.size(), 1u);
    EXPECT_EQ(a.itemOption[0].param, 30);
    EXPECT_TRUE(a.newItem);
    EXPECT_EQ(a.previewParts, (std::vector<int16_t>{31, 32, 33, 34}));
    EXPECT_FALSE(me.arrItemShop[0][1]) << "-1 is an empty entry of two bytes";
    EXPECT_EQ(me.arrItemShop[1][0]->buyGold, 5);
    Panel& shop = panel();
    EXPECT_TRUE(shop.isShow);
    EXPECT_EQ(shop.type, Panel::TYPE_SHOP);
    EXPECT_EQ(shop.typeShop, 0);
    EXPECT_EQ(shop.currentTabName.size(), 2u);
    // The empty entry still takes a row, so the rows keep the same indexes as the server's list.
    EXPECT_EQ(shop.currentListLength, 2);
    ASSERT_TRUE(GameCanvas::panel2);
    EXPECT_TRUE(GameCanvas::panel2->isShow);
    EXPECT_EQ(GameCanvas::panel2->type, Panel::TYPE_BODY);
    // Position 1 is the right side, which leaves the left to the shop.
    EXPECT_EQ(GameCanvas::panel2->position, 1);
}

TEST_F(PanelTest, TheFirstLineOfAnNpcMenuIsAnsweredToo) {
    // The shop is the first line of its NPC's menu.
    GameScr::vNpc.push_back(std::make_unique<Npc>(3, 1, 300, 240, 3, 13));
    deliver(32, Payload().s(3).t("Cửa hàng có đủ thứ cậu cần.").b(2).t("Cửa hàng").t("Từ chối"));
    ASSERT_TRUE(GameCanvas::menu->showMenu);
    for (int line : {0, 1}) {
        // A copy, so the command does not depend on what performing it does to the menu's own
        // list.
        Command c = GameCanvas::menu->menuItems.at(static_cast<size_t>(line));
        c.performAction();
        ASSERT_FALSE(main.sent.empty()) << "line " << line;
        EXPECT_EQ(main.sent.back().command, 32);
        // Payloads are recorded as hex pairs with spaces between, so the last two characters are
        // the last byte: here the index of the chosen line.
        EXPECT_EQ(main.sent.back().payload.substr(main.sent.back().payload.size() - 2),
                  line == 0 ? "00" : "01");
    }
}

TEST_F(PanelTest, EachShopTypeReadsItsPrices) {
    struct Case {
        const char* name;
        int type;
        Payload entry;  // after the template id
        // The lambdas in the table capture nothing, which is what lets them convert to a plain
        // function pointer.
        void (*check)(const ShopItem&);
    };
    const Case cases[] = {
        {"1: a power requirement", 1, Payload().l(1500000000LL),
         [](const ShopItem& it) { EXPECT_EQ(it.powerRequire, 1500000000LL); }},
        {"3: a special currency", 3, Payload().s(77).i(12),
         [](const ShopItem& it) {
             EXPECT_EQ(it.iconSpec, 77);
             EXPECT_EQ(it.buySpec, 12);
             // The payload has no such flag, only the icon and the price; it follows from the shop
             // being type 3.
             EXPECT_TRUE(it.isBuySpec);
         }},
        {"4: a reason", 4, Payload().t("Cần nhiệm vụ 5"),
         [](const ShopItem& it) { EXPECT_EQ(it.reason, "Cần nhiệm vụ 5"); }},
        {"8: prices and a quantity", 8, Payload().i(3).i(4).i(99),
         [](const ShopItem& it) {
             EXPECT_EQ(it.buyCoin, 3);
             EXPECT_EQ(it.buyGold, 4);
             EXPECT_EQ(it.quantity, 99);
         }},
        {"5: nothing more", 5, Payload(), [](const ShopItem& it) { EXPECT_EQ(it.buyCoin, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Payload p;
        p.b(c.type).b(1).t("Tab").b(2);
        // The same entry is sent twice under ids 11 and 12. If a type read a byte too many or too
        // few, the second id would come out wrong.
        p.s(11).add(c.entry).add(tail());
        p.s(12).add(c.entry).add(tail());
        deliver(-44, p);
        const auto& shop = Char::myCharz().arrItemShop;
        ASSERT_EQ(shop.size(), 1u);
        ASSERT_EQ(shop[0].size(), 2u) << "the second entry is read where the first ends";
        ASSERT_TRUE(shop[0][1]);
        EXPECT_EQ(shop[0][1]->templateId, 12);
        c.check(*shop[0][0]);
        EXPECT_EQ(panel().type, Panel::TYPE_SHOP);
        EXPECT_EQ(panel().shopServerType, c.type);
    }
}

TEST_F(PanelTest, ConsignmentOpensItsOwnPanelWithPages) {
    Payload p;
    // Type 2 is the consignment shop, again followed by the number of tabs.
    p.b(2).b(2);
    // Here a page count stands between the tab name and the entry count: four pages with one entry
    // on this one. The second tab has one page and no entries, which gives the {4, 1} checked
    // below.
    p.t("Trang\nbị").b(4).b(1);
    // In order: template id, item id, coins, gold, buy type, quantity and the own-item flag, then
    // the usual tail.
    p.s(20).s(901).i(500).i(0).b(0).i(3).b(1).add(tail());
    p.t("Khác").b(1).b(0);
    deliver(-44, p);
    const ShopItem& it = *Char::myCharz().arrItemShop[0][0];
    EXPECT_EQ(it.itemId, 901);
    EXPECT_EQ(it.buyCoin, 500);
    EXPECT_EQ(it.buyType, 0);
    EXPECT_EQ(it.quantity, 3);
    EXPECT_TRUE(it.isMe);
    Panel& k = panel();
    EXPECT_EQ(k.type, Panel::TYPE_KIGUI);
    EXPECT_TRUE(k.isShow);
    EXPECT_EQ(k.kiguiPageCount, (std::vector<int>{4, 1}));
    EXPECT_FALSE(GameCanvas::panel2) << "no worn-items panel beside it";
    // The own entry offers cancel and take the money.
    k.selected = 0;
    k.doFire();
    ASSERT_TRUE(GameCanvas::menu->showMenu);
    ASSERT_EQ(GameCanvas::menu->menuItems.size(), 2u);
    Command cancel = GameCanvas::menu->menuItems[0];
    cancel.performAction();
    ASSERT_FALSE(main.sent.empty());
    EXPECT_EQ(main.sent.back().command, -100);
    // Action 1, then the item id as two bytes, high byte first: 901 is 0x0385. The entry is named
    // by its item id, not by its template or row.
    EXPECT_EQ(main.sent.back().payload, "01 03 85");
}

TEST_F(PanelTest, AShortShopPayloadStopsAndOpensNothing) {
    Payload p;
    p.b(0).b(1).t("Tab").b(1).s(5).i(1000);  // the gold price is missing
    deliver(-44, p);
    // The read runs out before the entry is complete, and a half-read shop must not reach the
    // screen.
    EXPECT_FALSE(panel().isShow);
}

TEST_F(PanelTest, BuyingFromTheShopSendsTheRequestOfThePrice) {
    Payload p;
    p.b(0).b(1).t("Tab").b(2);
    // One entry costs only coins and the next only gold, so each menu has a single buy line. The
    // request's first byte tells them apart, 0 for coins and 1 for gold, and the template id
    // follows.
    p.s(5).i(1000).i(0).add(tail());
    p.s(6).i(0).i(20).add(tail());
    deliver(-44, p);
    Panel& shop = panel();
    struct Case {
        int row;
        const char* payload;
    };
    const Case cases[] = {{0, "00 00 05"}, {1, "01 00 06"}};
    for (const Case& c : cases) {
        // Closed before each tap, so that finding it open afterwards proves this tap opened it.
        GameCanvas::menu->showMenu = false;
        shop.selected = c.row;
        shop.doFire();
        ASSERT_TRUE(GameCanvas::menu->showMenu);
        ASSERT_EQ(GameCanvas::menu->menuItems.size(), 1u);
        Command buy = GameCanvas::menu->menuItems[0];
        buy.performAction();
        ASSERT_FALSE(main.sent.empty());
        EXPECT_EQ(main.sent.back().command, 6);
        EXPECT_EQ(main.sent.back().payload, c.payload);
    }
}

TEST_F(PanelTest, BagAndBodyItemActionsSendTheirRequests) {
    Char& me = Char::myCharz();
    me.arrItemBody = {item(1)};
    me.arrItemBag = {item(6, 5), item(7)};
    // With the grid off the tab is one flat list, worn items first. Row 0 is the worn item, and
    // row 2 is bag slot 1, since one worn item comes before the bag.
    ModFunc::GI().isInventory = false;
    Panel& p = panel();
    // Must be set before setTypeMain(), which opens the kind on its saved tab.
    p.lastTabIndex[Panel::TYPE_MAIN] = Panel::MAIN_BAG;
    p.setTypeMain();
    struct Case {
        int row, action;
        int command;
        const char* payload;
    };
    // For -43 the bytes are the action, the place (1 bag, 0 body) and the slot, so "00 01 01" uses
    // bag slot 1.
    const Case cases[] = {
        {2, 0, -43, "00 01 01"},   // use the second bag item
        {2, 1, -43, "01 01 01"},   // throw it
        {2, 2, 7, "00 01 00 01"},  // sell it
        {0, 0, -43, "00 00 00"},   // take off the worn item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        GameCanvas::menu->showMenu = false;
        p.selected = c.row;
        p.doFire();
        ASSERT_TRUE(GameCanvas::menu->showMenu);
        Command cmd = GameCanvas::menu->menuItems.at(static_cast<size_t>(c.action));
        cmd.performAction();
        ASSERT_FALSE(main.sent.empty());
        EXPECT_EQ(main.sent.back().command, c.command);
        EXPECT_EQ(main.sent.back().payload, c.payload);
    }
}

TEST_F(PanelTest, ZoneListOpensTheZonePanelAndAZoneIsChosen) {
    // Makes row 1 the character's own zone, which the first tap below relies on.
    TileMap::zoneID = 1;
    Payload p;
    p.b(3);
    // Five bytes a zone. The third is the number of players and the fourth the most it holds, so
    // zone 2 reads 2 * 3 = 6 of 15.
    for (int z : {0, 1, 2}) p.b(z).b(0).b(z * 3).b(15).b(0);
    deliver(29, p);
    Panel& zones = panel();
    ASSERT_TRUE(zones.isShow);
    EXPECT_EQ(zones.type, Panel::TYPE_ZONE);
    EXPECT_EQ(zones.currentListLength, 3);
    EXPECT_EQ(zones.rows()[2], mResources::zone + " 2  6/15");
    zones.selected = 1;
    zones.doFire();
    EXPECT_TRUE(main.sent.empty()) << "the zone the character is in";
    zones.selected = 2;
    zones.doFire();
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, 21);
    EXPECT_EQ(main.sent[0].payload, "02");
}

TEST_F(PanelTest, MapTransferListAndChoice) {
    Payload p;
    // Each map is a pair of names. When the second is empty, the row shows the first alone,
    // without the dash.
    p.b(2).t("Làng Aru").t("Trái Đất").t("Đảo Kame").t("");
    deliver(-91, p);
    Panel& maps = panel();
    EXPECT_EQ(maps.mapNames, (std::vector<std::string>{"Làng Aru", "Đảo Kame"}));
    EXPECT_TRUE(maps.isShow) << "the server's own list is shown at once";
    EXPECT_EQ(maps.type, Panel::TYPE_MAPTRANS);
    EXPECT_EQ(maps.rows(), (std::vector<std::string>{"Làng Aru - Trái Đất", "Đảo Kame"}));
    maps.selected = 1;
    maps.doFire();
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, -91);
    // The choice goes out as the row's index in the server's list, not as a name.
    EXPECT_EQ(main.sent[0].payload, "01");
    // A route finder that takes the choice itself: nothing is sent.
    Panel::onSelectMapTrans = [](int) { return true; };
    // The hook returns true, which ends the choice there, so the count of sent requests stays at
    // one.
    maps.doFire();
    Panel::onSelectMapTrans = nullptr;
    EXPECT_EQ(main.sent.size(), 1u);
}

Payload taskPayload() {
    Payload p;
    // Task 3, already at step 1 (counted from 0), then its name, its detail and the number of
    // steps.
    p.s(3).b(1).t("Nhiệm vụ đầu tiên").t("Đi gặp ông Aru").b(2);
    // Each step is a name, a byte, a short and a text. The byte lands in GameScr::tasks and the
    // short in GameScr::mapTasks; the byte is signed, as the next step's -1 shows.
    p.t("Gặp ông Aru").b(0).s(21).t("Nói chuyện");
    p.t("Đánh khủng long").b(-1).s(0).t("Hạ 5 con");
    // The progress of the current step, 2, then one required count for each step: 0 and 5.
    p.s(2).s(0).s(5);
    return p;
}

TEST_F(PanelTest, TaskGetSetsTheTaskAndTheMarks) {
    deliver(40, taskPayload());
    const auto& t = Char::myCharz().taskMaint;
    ASSERT_TRUE(t);
    EXPECT_EQ(t->taskId, 3);
    EXPECT_EQ(t->index, 1);
    EXPECT_EQ(t->name, "Nhiệm vụ đầu tiên");
    EXPECT_EQ(t->detail, "Đi gặp ông Aru");
    EXPECT_EQ(t->subNames, (std::vector<std::string>{"Gặp ông Aru", "Đánh khủng long"}));
    EXPECT_EQ(t->contents[1], "Hạ 5 con");
    EXPECT_EQ(t->count, 2);
    EXPECT_EQ(t->counts, (std::vector<int16_t>{0, 5}));
    EXPECT_EQ(GameScr::tasks, (std::vector<int>{0, -1}));
    EXPECT_EQ(GameScr::mapTasks, (std::vector<int>{21, 0}));
    // The first tab of the main panel shows it.
    Panel& p = panel();
    p.setTypeMain();
    ASSERT_EQ(p.currentTabIndex, Panel::MAIN_TASK);
    // Row 0 holds the task's name, so step n is on row n + 1.
    EXPECT_EQ(p.rows().at(0), "Nhiệm vụ đầu tiên");
    // Steps before the task's index are ticked. The step at the index gets the arrow and its
    // progress, here 2 of 5.
    EXPECT_EQ(p.rows().at(1), "[x] Gặp ông Aru");
    EXPECT_EQ(p.rows().at(2), "> Đánh khủng long (2/5)");
}

TEST_F(PanelTest, TaskNextAndTaskUpdate) {
    deliver(40, taskPayload());
    Panel& p = panel();
    p.setTypeMain();
    p.show();
    // Carries the new progress, then the x and y of the hint.
    deliver(43, Payload().s(4).s(300).s(240));
    Char& me = Char::myCharz();
    EXPECT_EQ(me.taskMaint->count, 4);
    EXPECT_EQ(me.x_hint, 300);
    EXPECT_EQ(me.y_hint, 240);
    EXPECT_EQ(p.rows().at(2), "> Đánh khủng long (4/5)") << "the shown task tab follows";
    // Has no payload: the client itself moves the index from 1 to 2 and sets the progress back to
    // 0.
    deliver(41, Payload());
    EXPECT_EQ(me.taskMaint->index, 2);
    EXPECT_EQ(me.taskMaint->count, 0);
    EXPECT_TRUE(logged("TASK NEXT"));
    // Index 2 is past the last of the two steps, so this one is ticked as well and loses its
    // counter.
    EXPECT_EQ(p.rows().at(2), "[x] Đánh khủng long");
}

TEST_F(PanelTest, ABrokenTaskIsLoggedAndKeepsTheOldTask) {
    deliver(40, taskPayload());
    Payload broken;
    broken.s(4).b(0).t("Khác").t("...").b(3).t("một");  // ends inside the steps
    deliver(40, broken);
    EXPECT_TRUE(logged("Loi TASK_GET "));
    ASSERT_TRUE(Char::myCharz().taskMaint);
    // Still the first task: the new one must replace it only after it has been read in full.
    EXPECT_EQ(Char::myCharz().taskMaint->taskId, 3);
    // 41 without a task changes nothing.
    Char::myCharz().taskMaint.reset();
    deliver(41, Payload());
    EXPECT_FALSE(Char::myCharz().taskMaint);
}

TEST_F(PanelTest, OptionsToggleTheirRecords) {
    Panel& p = panel();
    p.setTypeOption();
    // Guards the reads of row 5 below.
    ASSERT_GE(p.currentListLength, 6);
    const std::string before = p.rows()[5];
    p.selected = 5;
    p.doFire();
    EXPECT_EQ(Rms::loadRMSInt("lowGraphic"), 1);
    EXPECT_TRUE(GameCanvas::lowGraphic);
    EXPECT_NE(p.rows()[5], before);
    p.doFire();
    EXPECT_EQ(Rms::loadRMSInt("lowGraphic"), 0);
    // A static the later tests would see, so it is put back by hand even if a toggle above failed.
    GameCanvas::lowGraphic = false;
}

TEST_F(PanelTest, ToolsReachTheOtherKinds) {
    Panel& p = panel();
    p.lastTabIndex[Panel::TYPE_MAIN] = Panel::MAIN_TOOL;
    p.setTypeMain();
    struct Case {
        int row, kind;
    };
    const Case cases[] = {{0, Panel::TYPE_OPTION},
                          {1, Panel::TYPE_MODFUNC},
                          {2, Panel::TYPE_BOSSLIST},
                          {15, Panel::TYPE_MAP}};
    for (const Case& c : cases) {
        // The tap changed the kind, so each case goes back to the main panel, which reopens on its
        // last tab, the tools.
        p.setTypeMain();
        ASSERT_EQ(p.currentTabIndex, Panel::MAIN_TOOL);
        p.selected = c.row;
        p.doFire();
        EXPECT_EQ(p.type, c.kind) << "row " << c.row;
    }
    // Zones, friends, enemies and the ranking ask the server, whose answer opens their panel.
    const std::pair<int, int> asks[] = {{3, 29}, {7, -80}, {8, -99}, {9, -96}};
    for (auto [row, command] : asks) {
        p.setTypeMain();
        p.selected = row;
        p.doFire();
        ASSERT_FALSE(main.sent.empty());
        EXPECT_EQ(main.sent.back().command, command) << "row " << row;
        // The kind must not change yet: the panel waits for the server's list instead of showing
        // an empty one.
        EXPECT_EQ(p.type, Panel::TYPE_MAIN) << "row " << row;
    }
    EXPECT_EQ(main.sent.back().payload.substr(main.sent.back().payload.size() - 2), "00");
}

TEST_F(PanelTest, ModSettingsAndBossListsUseTheAutomationRows) {
    Panel::modFuncRows[0] = {"[x]   FPS Cao", "[  ]   Khu"};
    std::vector<std::pair<int, int>> fired;
    // Records the tab and row in place of the real handler. It holds a reference to the local
    // list, so it has to be cleared before the test returns.
    Panel::onFireModFunc = [&](int tab, int row) { fired.emplace_back(tab, row); };
    Panel& p = panel();
    p.SetTypeModFunc();
    EXPECT_EQ(p.ITEM_HEIGHT, 24);
    EXPECT_EQ(p.currentListLength, 2);
    p.selected = 1;
    p.doFire();
    EXPECT_EQ(fired, (std::vector<std::pair<int, int>>{{0, 1}}));
    Panel::onFireModFunc = nullptr;
    Panel::bossRows = {"Boss A", "Boss B", "Boss C"};
    p.setTypeListBosses();
    EXPECT_EQ(p.ITEM_HEIGHT, 24);
    EXPECT_EQ(p.currentListLength, 3);
    Panel::bossInfoRows = {{"Làng", "10:00", "10:05", "Hunter1"}};
    p.setTypeShowBossInfo("Boss A");
    // Each boss info entry holds four texts, and its row is 50 high against 24 for the boss names.
    EXPECT_EQ(p.ITEM_HEIGHT, 50);
    EXPECT_EQ(p.currentListLength, 1);
    Panel::bossInfoRows.clear();
}

// ---- the lists of the social messages, shown in plain rows ----

TEST_F(PanelTest, FriendListOpensAndFollowsRemovalsAndPresence) {
    Payload p;
    // The first byte is the action: 0 brings a whole list, 2 removes a friend and 3 changes one's
    // presence.
    p.b(0).b(2);
    // Player id, four shorts, a byte, the name, the online flag and the power, which comes as
    // text.
    p.i(7).s(1).s(2).s(3).s(4).b(0).t("Lan").b(1).t("1200");
    p.i(8).s(1).s(2).s(3).s(4).b(0).t("Minh").b(0).t("900");
    deliver(-80, p);
    Panel& f = panel();
    ASSERT_TRUE(f.isShow);
    EXPECT_EQ(f.type, Panel::TYPE_FRIEND);
    ASSERT_EQ(f.rows().size(), 2u);
    EXPECT_EQ(f.rows()[0], "Lan (" + mResources::is_online + ") " + mResources::power + ": 1200");
    // Names the friend by player id, not by row. Only the online word changes; the power from the
    // list stays.
    deliver(-80, Payload().b(3).i(8).b(1));
    EXPECT_EQ(f.rows()[1], "Minh (" + mResources::is_online + ") " + mResources::power + ": 900");
    deliver(-80, Payload().b(2).i(7));
    ASSERT_EQ(f.rows().size(), 1u);
    // Removing Lan moves Minh up to the first place.
    EXPECT_EQ(Panel::vFriend[0].name, "Minh");
    deliver(-80, Payload().b(0).b(0));
    EXPECT_TRUE(f.rows().empty()) << "an empty friend list";
    EXPECT_TRUE(f.isShow);
}

TEST_F(PanelTest, EnemyAndRankingLists) {
    deliver(-99, Payload().b(1).b(5));
    EXPECT_FALSE(panel().isShow) << "only action 0 is an enemy list";
    Payload e;
    // An enemy entry has five shorts where a friend has four, and its online flag comes last,
    // after the text.
    e.b(0).b(1).i(9).s(1).s(2).s(3).s(4).s(5).t("Hắc").t("Đã hạ bạn 3 lần").b(0);
    deliver(-99, e);
    EXPECT_EQ(panel().type, Panel::TYPE_ENEMY);
    EXPECT_EQ(panel().rows(),
              (std::vector<std::string>{"Hắc (" + mResources::is_offline + ") Đã hạ bạn 3 lần"}));
    Payload t;
    t.b(0).t("Top sức mạnh").b(2);
    // The rank comes first, then the player id, four shorts, the name, the value and an extra
    // text, which adds nothing to the row when empty.
    t.i(1).i(7).s(1).s(2).s(3).s(4).t("Lan").t("9.000").t("");
    t.i(2).i(8).s(1).s(2).s(3).s(4).t("Minh").t("8.000").t("Bang A");
    deliver(-96, t);
    EXPECT_EQ(panel().type, Panel::TYPE_TOP);
    EXPECT_EQ(Panel::topName, "Top sức mạnh");
    EXPECT_EQ(panel().rows(), (std::vector<std::string>{"1. Lan  9.000", "2. Minh  8.000  Bang A"}));
}

}  // namespace
}  // namespace paneltest
