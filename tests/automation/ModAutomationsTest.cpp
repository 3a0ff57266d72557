// The periodic automations of ModFunc::Update under the virtual clock: the rate limit of each
// step (a table of timings), the auto-use list, the zone refresh, the lucky wheel's hook, and
// the jobs of several steps (intrinsic roll, crystal upgrade, potential raising) with their one
// request in flight, their time-outs and their switches.
#include <gtest/gtest.h>

#include <functional>

#include "app/Menu.h"
#include "automation/AutoJobs.h"
#include "automation/ModFunc.h"
#include "dispatch/DispatchFixture.h"
#include "net/ItemTemplates.h"
#include "net/SkillTemplates.h"
#include "panel/Panel.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "world/ChatVip.h"
#include "world/Mob.h"

namespace {

using namespace dispatchtest;

void resetLayer() {
    ModFunc::resetInstance();
    ModFunc::isAutoNoitai = ModFunc::isAutoChat = ModFunc::isAutoChatTG = false;
    ModFunc::textAutoChat.clear();
    ModFunc::textAutoChatTG.clear();
    ModFunc::startAutoItem = ModFunc::isAutoFilterItem = false;
    ModFunc::listFilterItems.clear();
    ModFunc::autoPointForPet = false;
    ModFunc::indexAutoPoint = -1;
    ModFunc::pointIncrease = 0;
    ModFunc::isItemTimerActive = nullptr;
    GameCanvas::menu = std::make_unique<Menu>();
    GameCanvas::isPointerClick = GameCanvas::isPointerJustRelease = false;
    GameCanvas::keyAsciiPress = 0;
    ChatVip::resetState();
    ItemTemplates::itemTemplates.clear();
}

class ModAutomations : public DispatchTest {
  public:
    ModFunc& m() { return ModFunc::GI(); }

  protected:
    void SetUp() override {
        DispatchTest::SetUp();
        platform::clock::useVirtual(5'000'000);
        resetLayer();
        TileMap::mapID = 0;
        Char& me = Char::myCharz();
        me.charID = 7;
        me.cx = 100;
        me.cy = 200;
        me.cHP = me.cHPFull = 1000;
        me.cMP = me.cMPFull = 1000;
        me.statusMe = Char::A_STAND;
        me.arrItemBag.assign(10, std::nullopt);
    }
    void TearDown() override {
        resetLayer();
        DispatchTest::TearDown();
    }
    // Update once a tick (20 ms) for `ms`; `each` runs before every tick.
    void run(int ms, const std::function<void()>& each = {}) {
        for (int t = 0; t < ms; t += 20) {
            if (each) each();
            m().Update();
            platform::clock::advanceVirtual(20);
        }
    }
    int count(int command) const {
        int n = 0;
        for (const Sent& s : allSent()) n += s.command == command;
        return n;
    }
    // A sub-command request (-30) whose first payload byte is `sub`.
    int countSub(int sub) const {
        int n = 0;
        const std::string head = hex({static_cast<int8_t>(sub)});
        for (const Sent& s : allSent()) n += s.command == -30 && s.payload.rfind(head, 0) == 0;
        return n;
    }
    void clearSent() {
        main.sent.clear();
        second.sent.clear();
    }
    bool infoShown(const std::string& text) const {
        for (const auto& line : InfoMe::gI().info)
            if (line.s == text) return true;
        return false;
    }
    void bagItem(int index, int templateId, int icon, std::vector<ItemOption> options = {}) {
        ItemTemplate t;
        t.id = static_cast<int16_t>(templateId);
        t.iconID = static_cast<int16_t>(icon);
        t.name = "Giáp " + std::to_string(templateId);
        ItemTemplates::add(t);
        Item item;
        item.templateId = static_cast<int16_t>(templateId);
        item.quantity = 1;
        item.itemOption = std::move(options);
        Char::myCharz().arrItemBag[static_cast<size_t>(index)] = item;
    }
};

// Each periodic step against its limit over 10 s of ticks.
TEST_F(ModAutomations, EveryStepKeepsToItsRateLimit) {
    struct Case {
        const char* name;
        std::function<void(ModAutomations&)> arrange;
        int command;
        int want;  // requests in 10 s
    };
    auto dead = [](ModAutomations& t) {
        t.m().autoWakeUp = true;
        Char::myCharz().cHP = 0;
        Char::myCharz().statusMe = Char::A_DEAD;
    };
    const Case cases[] = {
        {"map chat every 4 s",
         [](ModAutomations&) {
             ModFunc::isAutoChat = true;
             ModFunc::textAutoChat = "xin chào";
         },
         44, 3},
        {"world chat every 30 s",
         [](ModAutomations&) {
             ModFunc::isAutoChatTG = true;
             ModFunc::textAutoChatTG = "mua bán";
         },
         -71, 1},
        {"revive once a second while dead", dead, -16, 10},
        {"nothing to revive while alive", [](ModAutomations& t) { t.m().autoWakeUp = true; }, -16, 0},
        {"unanswered zone refresh waits for its time-out",
         [](ModAutomations& t) { t.m().isUpdateZones = true; }, 29, 4},
        {"lucky wheel: open, two lines, once a second on map 45",
         [](ModAutomations& t) {
             t.m().isAutoVQMM = true;
             TileMap::mapID = LuckyWheel::kMap;
         },
         32, 20},
        {"lucky wheel elsewhere: nothing", [](ModAutomations& t) { t.m().isAutoVQMM = true; }, 33, 0},
        {"chat switch on without a text: nothing sent", [](ModAutomations&) { ModFunc::isAutoChat = true; },
         44, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetLayer();
        TileMap::mapID = 0;
        Char::myCharz().cHP = 1000;
        Char::myCharz().statusMe = Char::A_STAND;
        clearSent();
        c.arrange(*this);
        run(10'000);
        EXPECT_EQ(count(c.command), c.want);
    }
    EXPECT_TRUE(infoShown("Chưa cài nội dung tự động chat"));
}

TEST_F(ModAutomations, AnsweredZoneRefreshRunsOnceASecondAndOpensNoPanel) {
    m().isUpdateZones = true;
    GameCanvas::panel = std::make_unique<Panel>();
    const Payload answer = Payload().b(1).b(0).b(0).b(3).b(10).b(0);
    run(10'000, [&] {
        if (m().zoneRefreshInFlight > 0) deliver(29, answer);
    });
    EXPECT_EQ(count(29), 10);
    EXPECT_FALSE(GameCanvas::panel->isShow) << "the refresh alone never opens the zone panel";
    EXPECT_EQ(GameScr::numPlayer.size(), 1u) << "but the lists are new";
    // The player asks (key m): the next answer opens it.
    m().userOpenZones = true;
    run(1000, [&] {
        if (m().zoneRefreshInFlight > 0) deliver(29, answer);
    });
    EXPECT_TRUE(GameCanvas::panel->isShow);
    // And without a refresh in flight, a zone list is the player's own: it opens.
    GameCanvas::panel->hideNow();
    m().isUpdateZones = false;
    m().zoneRefreshInFlight = 0;
    deliver(29, answer);
    EXPECT_TRUE(GameCanvas::panel->isShow);
    GameCanvas::panel.reset();
}

TEST_F(ModAutomations, OwnAttackEveryHalfSecondOnlyWithinReach) {
    SkillTemplate tpl;
    tpl.id = 0;
    tpl.type = 1;
    Skill skill;
    skill.template_ = &tpl;
    skill.dx = 50;
    skill.coolDown = 0;
    Char::myCharz().myskill = &skill;
    GameScr::vMob.push_back(
        Mob::create(3, false, false, false, false, false, 1, 0, 100, 1, 100, 190, 200, Mob::MA_WALK, 0));
    Char::myCharz().mobFocus = GameScr::vMob.back().get();
    m().autoAttack = true;
    run(10'000);
    EXPECT_EQ(count(54), 20) << "once every 520 ms (the first tick past 501 ms)";
    clearSent();
    GameScr::vMob.back()->x = 300;  // twice the reach is 100: 200 px is too far
    run(2000);
    EXPECT_EQ(count(54), 0);
    Char::myCharz().mobFocus = nullptr;
    Char::myCharz().myskill = nullptr;
    GameScr::vMob.clear();
}

TEST_F(ModAutomations, AutoUseListUsesArmsAndStopsOnATapSeenOnAnyTick) {
    bagItem(2, 380, 2756);
    bagItem(5, 380, 2756);
    bagItem(6, 381, 2757);
    m().listItemAuto = {{2756, 380}};
    run(10'000);
    EXPECT_EQ(count(-43), 9) << "one entry: one use a second (the first second arms the list)";
    EXPECT_TRUE(ModFunc::startAutoItem);
    // Two entries: several bag items in one pass, each template once (its first slot).
    clearSent();
    m().listItemAuto = {{2756, 380}, {2757, 381}};
    run(1000);
    EXPECT_EQ(count(-43), 2);
    // A running timer with that icon: not used again.
    clearSent();
    ModFunc::isItemTimerActive = [](int icon) { return icon == 2756; };
    run(1000);
    EXPECT_EQ(count(-43), 1);
    // A tap on a tick that is not the list's tick of the second empties it at once.
    run(500);
    GameCanvas::isPointerClick = GameCanvas::isPointerJustRelease = true;
    m().Update();
    GameCanvas::isPointerClick = GameCanvas::isPointerJustRelease = false;
    EXPECT_TRUE(m().listItemAuto.empty());
    EXPECT_TRUE(infoShown("Đã dừng auto sử dụng Item"));
}

TEST_F(ModAutomations, TheListArmsTwoHundredMillisecondsAfterItsFirstEntry) {
    m().listItemAuto = {{1, 1}};
    // The tap that added the entry is still completing: it does not empty the list.
    GameCanvas::isPointerClick = GameCanvas::isPointerJustRelease = true;
    run(100);
    EXPECT_FALSE(ModFunc::startAutoItem);
    EXPECT_FALSE(m().listItemAuto.empty());
    GameCanvas::isPointerClick = GameCanvas::isPointerJustRelease = false;
    run(120);
    EXPECT_TRUE(ModFunc::startAutoItem);
}

TEST_F(ModAutomations, DiscardKeepsOneRequestInFlightUntilTheBagChanges) {
    bagItem(1, 12, 100);
    bagItem(3, 12, 100);
    ModFunc::listFilterItems = {{100, 12, "Giáp 12"}};
    ModFunc::isAutoFilterItem = true;
    run(2000);
    EXPECT_EQ(count(-43), 1) << "the bag still shows the item: no second request for that slot";
    EXPECT_EQ(allSent()[0].payload, "01 01 01");
    Char::myCharz().arrItemBag[1].reset();  // the server's answer
    run(600);
    EXPECT_EQ(count(-43), 2);
    EXPECT_EQ(allSent()[1].payload, "01 01 03");
    // No answer at all: asked again only after the time-out.
    run(kAnswerTimeoutMs);
    EXPECT_EQ(count(-43), 3);
}

TEST_F(ModAutomations, LuckyWheelHookStopsOnAFullBagAndCollectsAFullChest) {
    m().isAutoVQMM = true;
    TileMap::mapID = LuckyWheel::kMap;
    std::string line = "Rương phụ đã đầy, hãy nhận thưởng";
    EXPECT_TRUE(m().OnInfoLuckyWheel(line));
    EXPECT_TRUE(m().isCollectAll);
    EXPECT_EQ(count(33), 1);
    EXPECT_EQ(count(6), 1) << "everything taken from the chest";
    run(1980);
    EXPECT_TRUE(m().isCollectAll);
    EXPECT_EQ(count(33), 1) << "no spin while collecting";
    run(40);
    EXPECT_FALSE(m().isCollectAll);
    EXPECT_EQ(count(33), 2) << "spinning again as soon as the chest is collected";
    run(1000);
    EXPECT_EQ(count(33), 3);
    // Switched off while collecting: the wait ends at once.
    EXPECT_TRUE(m().OnInfoLuckyWheel(line));
    m().isAutoVQMM = false;
    run(20);
    EXPECT_FALSE(m().isCollectAll);
    m().isAutoVQMM = true;
    line = "Hành trang đã đầy";
    EXPECT_TRUE(m().OnInfoLuckyWheel(line));
    EXPECT_FALSE(m().isAutoVQMM);
    EXPECT_EQ(line, "Hành trang đầy, đã tắt Auto VQMM (1)");
}

TEST_F(ModAutomations, IntrinsicChoiceIsCheckedBeforeRolling) {
    struct Case {
        std::string chosen;
        int value;
        std::string info;  // "" : accepted
        std::string name;
    };
    const Case cases[] = {
        {"", 5, "Chỉ số đã chọn không đúng! (1)", ""},
        {"Tăng sức đánh +5 đến 10%", 11, "Chỉ số đã chọn không đúng! (0)", ""},
        {"Tăng sức đánh +5 đến 10%", 0, "Chỉ số đã chọn không đúng! (0)", ""},
        {"Tăng sức đánh +5 đến x%", 3, "Chỉ số đã chọn không đúng! (0)", ""},
        {"Tăng sức đánh 5 đến 10%", 7, "Có lỗi xảy ra, vui lòng liên hệ ADMIN!", ""},
        {"Tăng sức đánh +5 đến 10%", 10, "", "Tăng sức đánh"},
        {"Giảm sát thương dưới 3 đến 8%", 6, "", "Giảm sát thương"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen + " / " + std::to_string(c.value));
        resetLayer();
        m().curSelectIntrinsic = c.chosen;
        m().SetAutoIntrinsic(c.value);
        if (c.info.empty()) {
            EXPECT_EQ(m().paramIntrinsic, c.value);
            EXPECT_EQ(m().curSelectIntrinsic, c.name);
            EXPECT_TRUE(ModFunc::isAutoNoitai);
        } else {
            EXPECT_TRUE(infoShown(c.info));
            EXPECT_EQ(m().paramIntrinsic, -1);
            EXPECT_FALSE(ModFunc::isAutoNoitai);
        }
    }
}

TEST_F(ModAutomations, IntrinsicRollWaitsForEachAnswerAndStopsAtTheTarget) {
    m().curSelectIntrinsic = "Tăng sức đánh +5 đến 10%";
    m().SetAutoIntrinsic(9);
    run(20);
    EXPECT_EQ(allSent().size(), 1u);
    EXPECT_EQ(allSent()[0].payload, "00 05 02") << "open the roll";
    run(500);
    ASSERT_EQ(allSent().size(), 2u);
    EXPECT_EQ(allSent()[1].payload, "00 05 00") << "roll, 500 ms later";
    // No answer: nothing more until the time-out.
    run(kAnswerTimeoutMs - 600);
    EXPECT_EQ(allSent().size(), 2u);
    run(600 + 520);
    EXPECT_EQ(allSent().size(), 4u) << "the time-out gives up on that roll";
    // Answers: another intrinsic's name and a lower value keep it rolling; the target ends it.
    deliver(112, Payload().s(5).t("Tăng HP +10%"));
    deliver(112, Payload().s(5).t("Tăng sức đánh +7%"));
    EXPECT_TRUE(ModFunc::isAutoNoitai);
    EXPECT_EQ(Panel::specialInfo, "Tăng sức đánh +7%");
    run(1000);
    EXPECT_EQ(allSent().size(), 6u) << "answered: the next pair follows at the pace of 500 ms";
    deliver(112, Payload().s(5).t("Tăng sức đánh +9%"));
    EXPECT_FALSE(ModFunc::isAutoNoitai);
    EXPECT_EQ(m().paramIntrinsic, -1);
    EXPECT_TRUE(infoShown("Mở nội tại Tăng sức đánh 9% thành công!"));
    clearSent();
    run(5000);
    EXPECT_TRUE(allSent().empty());
}

TEST_F(ModAutomations, IntrinsicRollStopsByQOrItsSwitchAtAnyStep) {
    for (int stopAfter : {0, 20, 520, 1500}) {
        SCOPED_TRACE(stopAfter);
        resetLayer();
        clearSent();
        m().curSelectIntrinsic = "Tăng sức đánh +5 đến 10%";
        m().SetAutoIntrinsic(10);
        run(stopAfter);
        const size_t before = allSent().size();
        if (stopAfter % 40 == 0) {
            GameCanvas::keyAsciiPress = 'q';
            m().Update();
            GameCanvas::keyAsciiPress = 0;
            EXPECT_TRUE(infoShown("Đã dừng auto mở nội tại"));
        } else {
            ModFunc::isAutoNoitai = false;
        }
        run(5000);
        EXPECT_EQ(allSent().size(), before);
        EXPECT_EQ(m().paramIntrinsic, -1);
    }
}

class CrystalUpgrade : public ModAutomations {
  protected:
    void SetUp() override {
        ModAutomations::SetUp();
        TileMap::mapID = 5;
        Char::myCharz().xu = 2'000'000'000;
        GameScr::vNpc.push_back(std::make_unique<Npc>(0, 0, 110, 200, 21, 0));
        bagItem(4, 30, 300, {{47, 12}, {107, 1}});
        m().SetPhaLe(4, 3);
    }
    void TearDown() override {
        GameScr::vNpc.clear();
        ModAutomations::TearDown();
    }
    void answerMenu() { deliver(32, Payload().s(21).t("Pha lê hóa").b(2).t("Nâng cấp").t("Từ chối")); }
    void setStars(int index, int stars) {
        Char::myCharz().arrItemBag[static_cast<size_t>(index)]->itemOption = {{47, 12}, {107, stars}};
    }
};

TEST_F(CrystalUpgrade, OneRequestWaitsForTheNpcsMenuThenConfirms) {
    EXPECT_TRUE(infoShown("Đập Giáp 30 đến 3 sao"));
    m().StartAutoPhaLe();
    run(2000);
    EXPECT_EQ(count(-81), 1) << "no flood while the menu does not come";
    EXPECT_EQ(allSent().back().payload, "01 01 04");
    answerMenu();
    run(20);
    EXPECT_EQ(count(32), 1);
    EXPECT_FALSE(GameCanvas::menu->showMenu);
    // The result: a star more; the next request follows the pause.
    setStars(4, 2);
    run(520);
    EXPECT_EQ(count(-81), 2);
    // No menu at all: the request is asked again only after the time-out and the pause.
    run(kAnswerTimeoutMs + 500);
    EXPECT_EQ(count(-81), 3);
}

TEST_F(CrystalUpgrade, TheStarCountIsTheChosenItemsWhereverItMoved) {
    m().StartAutoPhaLe();
    // The bag is reordered: a 3-star item of another kind now lies at the old index.
    Char::myCharz().arrItemBag[4].reset();
    bagItem(4, 31, 301, {{107, 3}});
    bagItem(7, 30, 300, {{47, 12}, {107, 2}});
    run(20);
    EXPECT_EQ(m().currPhale, 2);
    EXPECT_EQ(m().itemPhaleIndex, 7);
    EXPECT_EQ(allSent().back().payload, "01 01 07") << "the request names the chosen item";
    EXPECT_FALSE(infoShown("Đã đạt đến số sao yêu cầu"));
    answerMenu();
    run(20);
    setStars(7, 3);
    const int soundsBefore = platform::audio::soundsStarted();
    run(600);
    EXPECT_TRUE(infoShown("Đã đạt đến số sao yêu cầu"));
    EXPECT_EQ(platform::audio::soundsStarted(), soundsBefore + 1) << "the notice sound";
    EXPECT_FALSE(m().isAutoPhaLe);
    EXPECT_EQ(m().maxPhale, -1);
}

TEST_F(CrystalUpgrade, ItStopsAwayFromTheIslandWhenGoldRunsShortOrWhenSwitchedOff) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* info;
    };
    const Case cases[] = {
        {"away from map 5", [] { TileMap::mapID = 0; }, "Cần đến Đảo Tarsel để sử dụng Tự động Pha lê hóa"},
        {"500,000,000 gold", [] { Char::myCharz().xu = 500'000'000; },
         "Vàng không đủ, đã tắt Tự động Pha lê hóa"},
        {"the item gone", [] { Char::myCharz().arrItemBag[4].reset(); }, "Không tìm thấy vật phẩm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSent();
        TileMap::mapID = 5;
        Char::myCharz().xu = 2'000'000'000;
        bagItem(4, 30, 300, {{47, 12}, {107, 1}});
        c.arrange();
        m().StartAutoPhaLe();
        run(3000);
        EXPECT_TRUE(infoShown(c.info));
        EXPECT_FALSE(m().isAutoPhaLe);
        EXPECT_EQ(count(-81), 0);
    }
    // Switched off while it waits for the menu: the menu that comes is not confirmed.
    clearSent();
    bagItem(4, 30, 300, {{47, 12}, {107, 1}});
    m().StartAutoPhaLe();
    run(100);
    EXPECT_EQ(count(-81), 1);
    m().isAutoPhaLe = false;
    answerMenu();
    run(3000);
    EXPECT_EQ(count(32), 0);
    EXPECT_EQ(count(-81), 1);
}

TEST_F(ModAutomations, PotentialRaisingOneRequestPerAnswer) {
    Char& me = Char::myCharz();
    me.cDamGoc = 100;
    ModFunc::indexAutoPoint = 2;
    m().SetIncreasePoint("300");
    EXPECT_TRUE(infoShown("Tự động tăng Sức Đánh đến 300"));
    run(1000);
    EXPECT_EQ(countSub(16), 1) << "waits for the base value to change";
    me.cDamGoc = 200;  // the server's stat update
    run(20);
    EXPECT_EQ(countSub(16), 2);
    me.cDamGoc = 300;
    run(20);
    EXPECT_EQ(countSub(16), 2);
    EXPECT_TRUE(infoShown("Đã đạt chỉ số yêu cầu"));
    EXPECT_EQ(ModFunc::indexAutoPoint, -1);
    // For the pet: its own request; already reached: no request at all.
    clearSent();
    Char::myPetz().cHPGoc = 5000;
    ModFunc::autoPointForPet = true;
    ModFunc::indexAutoPoint = 0;
    m().SetIncreasePoint("4000");
    run(100);
    EXPECT_EQ(countSub(18), 0);
    EXPECT_TRUE(infoShown("Đã đạt chỉ số yêu cầu"));
    // A server that never answers: three tries, then it gives up.
    clearSent();
    ModFunc::indexAutoPoint = 0;
    m().SetIncreasePoint("9000");
    run(4 * kAnswerTimeoutMs);
    EXPECT_EQ(countSub(18), AutoPotential::kMaxMisses);
    EXPECT_EQ(ModFunc::indexAutoPoint, -1);
    // Bad input.
    m().SetIncreasePoint("abc");
    EXPECT_TRUE(infoShown("Có lỗi xảy ra (100)"));
    Char::myPetz().cHPGoc = 0;
}

TEST_F(ModAutomations, TickedPlayerNoticesReachTheTicker) {
    deliver(98, Payload().t("Ánh"));
    EXPECT_TRUE(m().startChat);
    EXPECT_EQ(ChatVip::listNotifTichXanh.size(), 1u);
}

}  // namespace
