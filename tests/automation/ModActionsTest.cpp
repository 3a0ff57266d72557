// The automation layer's quick menu, the actions of its lines, the typed chat commands and the
// one-key shortcuts: what each shows, which switch it flips and which requests it sends.
#include <gtest/gtest.h>

#include <functional>

#include "app/Menu.h"
#include "automation/AutoXmap.h"
#include "automation/Mobs.h"
#include "automation/ModFunc.h"
#include "automation/XmapController.h"
#include "dispatch/DispatchFixture.h"
#include "net/ItemTemplates.h"
#include "net/SkillTemplates.h"
#include "panel/ChatHooks.h"
#include "panel/ChatTextField.h"
#include "platform/Clock.h"
#include "world/GameScrHooks.h"
#include "world/Mob.h"

namespace {

using namespace dispatchtest;

// Sets up a living character at a known place with the automation hooks installed. The tests drive
// the layer through perform, Chat, UpdateKey or the game screen's chat line, then check three
// results: the switch, the message in InfoMe and the requests sent. Much of the state is static,
// so TearDown has to undo what a test may have changed.
class ModActions : public DispatchTest {
  protected:
    void SetUp() override {
        DispatchTest::SetUp();
        // The tests run on the virtual clock from a fixed start, so their time does not depend on
        // the machine.
        platform::clock::useVirtual(5'000'000);
        Mobs::resetState();
        AutoXmap::resetState();
        ModFunc::resetInstance();
        // The tests that come in through GameScrHooks::openModMenu or GameScr::onChatFromMe reach
        // the automation layer only through these hooks.
        ModFunc::installHooks();
        Char& me = Char::myCharz();
        me.charID = 7;
        // The start position 300, 240 is what the movement keys count from and what the goback
        // test expects as its saved spot.
        me.cx = 300;
        me.cy = 240;
        // Health above zero and a standing state make the character count as alive. The goback
        // test changes both to get the other branch.
        me.cHP = me.cHPFull = 100;
        me.statusMe = Char::A_STAND;
        GameCanvas::menu->showMenu = false;
        GameCanvas::endDlg();  // a dialog left by an earlier test would keep the chat line shut
        InfoMe::gI().info.clear();
    }
    void TearDown() override {
        ChatTextField::gI().close();
        ChatTextField::gI().resetTitle();
        GameCanvas::menu->showMenu = false;
        ChatHooks::reset();
        GameScrHooks::reset();
        Mobs::resetState();
        AutoXmap::resetState();
        ModFunc::resetInstance();
        ModFunc::listFilterItems.clear();
        ModFunc::textAutoChat.clear();
        ModFunc::textAutoChatTG.clear();
        ModFunc::isVietnamese = false;
        // These switches are static, and some tests leave them changed; the submenu test, for one,
        // ends with notifKillBoss off. Without this the next test would see other captions and
        // messages.
        ModFunc::notifBoss = ModFunc::notifKillBoss = true;
        ModFunc::isAutoChat = ModFunc::isAutoChatTG = ModFunc::isShowFilterList = false;
        ModFunc::isAutoFilterItem = false;
        ModFunc::indexAutoPoint = -1;
        ModFunc::autoPointForPet = false;
        ItemTemplates::itemTemplates.clear();
        // The slots hold plain pointers to skills owned by a test's local variables. Those are
        // already destroyed by now, so the slots are emptied without reading them.
        GameScr::keySkill.fill(nullptr);
        DispatchTest::TearDown();
    }

    // The messages from oldest to newest, for tests that expect several in a row or none.
    static std::vector<std::string> infos() {
        std::vector<std::string> out;
        for (const auto& l : InfoMe::gI().info) out.push_back(l.s);
        return out;
    }
    // Without any message it returns an empty text, so a table can use "" for a case that must
    // stay silent.
    static std::string lastInfo() { return InfoMe::gI().info.empty() ? "" : InfoMe::gI().info.back().s; }
    // The menu on screen as (caption, action) pairs; it is closed again for the next one.
    static std::vector<std::pair<std::string, int>> menuShown() {
        std::vector<std::pair<std::string, int>> out;
        // A closed menu gives an empty list even if its items are still there, so entries of an
        // earlier menu cannot pass for new ones.
        if (!GameCanvas::menu->showMenu) return out;
        for (const Command& c : GameCanvas::menu->menuItems) out.emplace_back(c.caption, c.idAction);
        GameCanvas::menu->showMenu = false;
        return out;
    }
    std::vector<int> commandsSent() const {
        std::vector<int> out;
        for (const Sent& s : allSent()) out.push_back(s.command);
        return out;
    }
    // Empties what both connections have recorded, so that the next check sees only the requests
    // of its own step.
    void clearSent() {
        main.sent.clear();
        second.sent.clear();
    }
    // Registers the item's template and puts one piece into the given slot. The bag grows only as
    // far as needed: slot 3 in an empty bag gives four slots, with the first three left empty.
    void bagItem(int slot, int templateId, const std::string& name, int icon) {
        ItemTemplate t;
        t.id = static_cast<int16_t>(templateId);
        t.name = name;
        t.iconID = static_cast<int16_t>(icon);
        ItemTemplates::add(t);
        auto& bag = Char::myCharz().arrItemBag;
        if (bag.size() <= static_cast<size_t>(slot)) bag.resize(static_cast<size_t>(slot) + 1);
        Item it;
        it.templateId = static_cast<int16_t>(templateId);
        it.quantity = 1;
        bag[static_cast<size_t>(slot)] = it;
    }
    // Adds a monster at 200, 240 and returns the object itself, not the list entry, so the
    // reference stays usable when vMob grows.
    Mob& mob(int id, int templateId, bool mobMe = false) {
        GameScr::vMob.push_back(Mob::create(id, false, false, false, false, false, templateId, 0, 100, 1, 100,
                                            200, 240, Mob::MA_WALK, 0));
        GameScr::vMob.back()->isMobMe = mobMe;
        return *GameScr::vMob.back();
    }
};

TEST_F(ModActions, TheQuickMenuHoldsItsSevenEntriesInOrder) {
    ModFunc::GI().OpenMenu();
    ASSERT_TRUE(GameCanvas::menu->showMenu);
    // The ids have a meaning only for the mod's own listener. An entry with another listener would
    // show the right caption and do something else.
    for (const Command& c : GameCanvas::menu->menuItems) EXPECT_EQ(c.actionListener, &ModFunc::modActionListener());
    using E = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(menuShown(), (E{{"Bản đồ", 883},
                              {"Luyện tập", 45},
                              {"Nhặt đồ", 89},
                              {"Đệ tử", 16},
                              {"BOSS", 32},
                              {"Tốc độ\nGame", 54},
                              {"Load ô\nskill", 57}}));
    // The key and the mod button reach it too.
    ModFunc::GI().UpdateKey('x');
    // Each call of menuShown closed the menu before, so seven entries here mean that the key
    // opened it again.
    EXPECT_EQ(menuShown().size(), 7u);
    ASSERT_TRUE(GameScrHooks::openModMenu);
    GameScrHooks::openModMenu();
    EXPECT_EQ(menuShown().size(), 7u);
}

TEST_F(ModActions, TogglesFlipTheirSwitchAndSayItsNewState) {
    ModFunc& mf = ModFunc::GI();
    struct Case {
        int action;
        std::function<bool&()> flag;
        std::string label;
    };
    // Some switches are members of the instance and others are static. Returning a reference from
    // a function lets one loop read both kinds at their present value.
    const Case cases[] = {
        {17, [&]() -> bool& { return mf.isPeanPet; }, "Buff đậu cho đệ "},
        {42, [&]() -> bool& { return mf.autoAttack; }, "Tự đánh "},
        {43, []() -> bool& { return Mobs::neSieuQuai; }, "Né siêu quái "},
        {46, []() -> bool& { return ModFunc::notifBoss; }, "Thông báo BOSS "},
        {47, [&]() -> bool& { return mf.lineToBoss; }, "Kẻ đường tới BOSS "},
        {52, [&]() -> bool& { return mf.focusBoss; }, "Focus BOSS "},
        {55, []() -> bool& { return ModFunc::isAutoChat; }, "Tự động chat "},
        {56, []() -> bool& { return ModFunc::isAutoChatTG; }, "Tự động chat thế giới "},
        {58, []() -> bool& { return ModFunc::notifKillBoss; }, "Thông báo tiêu diệt BOSS "},
        {76, []() -> bool& { return Mobs::vuotDiaHinh; }, "Vượt địa hình "},
        {80, []() -> bool& { return Mobs::telePem; }, "Dịch chuyển đến quái\n"},
        {90, []() -> bool& { return Mobs::IsAutoPickItems; }, "Tự động nhặt "},
        {91, []() -> bool& { return Mobs::IsPickItemsAll; }, "Nhặt tất cả "},
        {92, []() -> bool& { return Mobs::IsPickItemsDis; }, "Nhặt xa "},
        {94, []() -> bool& { return ModFunc::isAutoFilterItem; }, "Tự động lọc đồ "},
        {44, []() -> bool& { return Mobs::tanSat; }, "Tàn sát "},
        {48, []() -> bool& { return Mobs::tsPlayer; }, "Tàn sát người "},
    };
    for (const Case& c : cases) {
        // The switches do not all start the same way, so the expected text follows from the value
        // read here. notifBoss starts on and must first say "[Tắt]", then "[Bật]"; autoAttack
        // starts off and gives them the other way round.
        const bool before = c.flag();
        mf.perform(c.action, {});
        EXPECT_EQ(c.flag(), !before) << c.action;
        EXPECT_EQ(lastInfo(), c.label + (before ? "[Tắt]" : "[Bật]")) << c.action;
        // The second call brings the switch back, so one row does not change the next. This
        // matters for 44 and 48, since switching one of them on switches the other off.
        mf.perform(c.action, {});
        EXPECT_EQ(c.flag(), before) << c.action;
        EXPECT_EQ(lastInfo(), c.label + (before ? "[Bật]" : "[Tắt]")) << c.action;
        EXPECT_TRUE(commandsSent().empty()) << c.action;
    }
    // Other ids do nothing.
    InfoMe::gI().info.clear();
    // These ids belong to no action. They must leave no message and open no menu, so an unknown id
    // is ignored without a sign.
    for (int id : {0, 3, 999, 740106}) mf.perform(id, {});
    EXPECT_TRUE(infos().empty());
    EXPECT_FALSE(GameCanvas::menu->showMenu);
}

TEST_F(ModActions, TheTwoHuntingModesExcludeEachOtherAndABoolSetsThem) {
    ModFunc& mf = ModFunc::GI();
    // An empty parameter toggles and a bool sets the state. Two calls with true would end switched
    // off if the value were ignored.
    mf.perform(44, true);
    mf.perform(44, true);
    EXPECT_TRUE(Mobs::tanSat) << "a bool sets, it does not toggle";
    mf.perform(48, {});
    EXPECT_TRUE(Mobs::tsPlayer);
    EXPECT_FALSE(Mobs::tanSat) << "players on: monsters off";
    mf.perform(44, {});
    EXPECT_TRUE(Mobs::tanSat);
    EXPECT_FALSE(Mobs::tsPlayer);
    // Setting false must also work as a plain switch off, with the same message as a toggle.
    mf.perform(44, false);
    EXPECT_FALSE(Mobs::tanSat);
    EXPECT_EQ(lastInfo(), "Tàn sát [Tắt]");
}

TEST_F(ModActions, SubMenusShowTheStateOfTheirSwitchesWhenTheyOpen) {
    ModFunc& mf = ModFunc::GI();
    using E = std::vector<std::pair<std::string, int>>;
    mf.perform(16, {});
    EXPECT_EQ(menuShown(), (E{{"Buff đậu cho đệ [Tắt]", 17}}));
    // Captions are built when the menu opens, so the change shows only because the submenu is
    // opened again.
    mf.isPeanPet = true;
    mf.perform(16, {});
    EXPECT_EQ(menuShown(), (E{{"Buff đậu cho đệ [Bật]", 17}}));

    mf.perform(32, {});
    EXPECT_EQ(menuShown(), (E{{"Thông báo BOSS [Bật]", 46},
                              {"Thông báo tiêu diệt BOSS [Bật]", 58},
                              {"Đường kẻ tới BOSS [Tắt]", 47},
                              {"Focus BOSS [Tắt]", 52}}));
    // The wording changes along with the state: the entry reads "Đường kẻ tới BOSS" while off and
    // "Kẻ đường tới BOSS" while on. That is why the whole caption is compared and not just its
    // ending.
    mf.lineToBoss = true;
    ModFunc::notifKillBoss = false;
    mf.perform(32, {});
    const auto boss = menuShown();
    ASSERT_EQ(boss.size(), 4u);
    EXPECT_EQ(boss[1].first, "Thông báo tiêu diệt BOSS [Tắt]");
    EXPECT_EQ(boss[2].first, "Kẻ đường tới BOSS [Bật]");

    // A fresh state picks up automatically and takes everything, but not from afar. The last two
    // entries carry no state in their captions.
    mf.perform(89, {});
    EXPECT_EQ(menuShown(), (E{{"Tự động nhặt [Bật]", 90},
                              {"Nhặt tất cả [Bật]", 91},
                              {"Nhặt xa\n[Tắt]", 92},
                              {"Xem DS lọc đồ", 93},
                              {"Tự động lọc đồ", 94}}));
    mf.perform(93, {});
    EXPECT_TRUE(ModFunc::isShowFilterList);
    EXPECT_EQ(lastInfo(), "Đã mở danh sách lọc đồ");
}

TEST_F(ModActions, TheHuntMenuOffersEachMonsterKindOfTheMapOnce) {
    // Three templates so that ids 1 and 2 are valid indexes; the first one stays without a name
    // because no monster uses it.
    GameScr::mobTemplates.resize(3);
    GameScr::mobTemplates[1].name = "Khủng long";
    GameScr::mobTemplates[2].name = "Lợn lòi";
    // Kinds are listed in the order they are first met. Template 2 comes first, template 1 second,
    // and the monster with template 2 added later brings no further line.
    mob(0, 2);
    mob(1, 1);
    mob(2, 2);
    mob(3, 1, true);  // another player's summoned monster
    ModFunc& mf = ModFunc::GI();
    mf.perform(45, {});
    const auto shown = menuShown();
    using E = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(shown, (E{{"Tàn sát Lợn lòi", 49},
                        {"Tàn sát Khủng long", 49},
                        {"Tàn sát [Tắt]", 44},
                        {"Tàn sát\nngười [Tắt]", 48},
                        {"Tự đánh [Tắt]", 42},
                        {"Né siêu quái [Tắt]", 43},
                        {"Vượt địa hình [Bật]", 76},
                        {"Dịch chuyển\n[Bật]", 80},
                        {"Goback Tọa Độ [Tắt]", 38},
                        {"HP ăn đậu\n0%", ModFunc::kActionHpBuff},
                        {"KI ăn đậu\n0%", ModFunc::kActionMpBuff},
                        {"Xoá danh sách tàn sát", 51}}));
    // A kind chosen joins the list (once) and the menu comes back.
    mf.perform(49, 2);
    EXPECT_TRUE(GameCanvas::menu->showMenu) << "reopened";
    menuShown();
    // Choosing 2 a second time must not add it again. The list then reads 2, 1, which is the order
    // of choice and not of the ids.
    mf.perform(49, 2);
    menuShown();
    mf.perform(49, 1);
    menuShown();
    EXPECT_EQ(Mobs::TypeMobsTanSat, (std::vector<int32_t>{2, 1}));
    mf.perform(51, {});
    EXPECT_TRUE(Mobs::TypeMobsTanSat.empty());
    EXPECT_EQ(lastInfo(), "Đã xoá danh sách quái tàn sát!");
    // The fixture's own TearDown does not clear the templates, so the test removes the ones it
    // made.
    GameScr::mobTemplates.clear();
}

TEST_F(ModActions, NumberInputsOpenTheChatLineWithTheirTitleAndHint) {
    ModFunc& mf = ModFunc::GI();
    ChatTextField& line = ChatTextField::gI();
    struct Case {
        int action;
        std::any p;
        std::string title, hint;
    };
    // The parameter of action 100 joins a potential's index and a flag for the pet: "2-True" is
    // taken apart into indexAutoPoint 2 and autoPointForPet true.
    const Case cases[] = {
        {54, {}, "Nhập tốc độ game", "1 đến 10"},
        {100, std::string("2-True"), "Tăng đến mức", "VD: 220000"},
        {ModFunc::kActionHpBuff, {}, ChatTextField::kTitleHpBuff, "0 đến 100"},
        {ModFunc::kActionMpBuff, {}, ChatTextField::kTitleMpBuff, "0 đến 100"},
    };
    for (const Case& c : cases) {
        mf.perform(c.action, c.p);
        EXPECT_TRUE(line.isShow) << c.action;
        EXPECT_EQ(line.strChat, c.title);
        EXPECT_EQ(line.tfChat.name, c.hint);
        EXPECT_EQ(line.tfChat.inputType, TField::INPUT_TYPE_NUMERIC);
        // The line is one shared object, so it is closed and its title reset. Otherwise the next
        // row could pass on what this one left behind.
        line.close();
        line.resetTitle();
    }
    EXPECT_EQ(ModFunc::indexAutoPoint, 2);
    EXPECT_TRUE(ModFunc::autoPointForPet);
    // Index 9 is refused before anything is stored, so the earlier index 2 remains and the input
    // line does not open.
    mf.perform(100, std::string("9-False"));
    EXPECT_EQ(ModFunc::indexAutoPoint, 2) << "no such potential: nothing changes";
    EXPECT_FALSE(line.isShow);

    // The typed number goes where the title says; the line is plain chat again afterwards.
    struct Typed {
        std::string title, text;
        int hp, mp;
        std::string info;
    };
    // The rows build on each other. After HP is set to 30 it must still be 30 in each later row,
    // and the refused inputs "101" and "abc" must leave 30 and 45 as they are.
    const Typed typed[] = {
        {ChatTextField::kTitleHpBuff, "30", 30, 0, "HP ăn đậu khi dưới 30%"},
        {ChatTextField::kTitleMpBuff, "45", 30, 45, "KI ăn đậu khi dưới 45%"},
        {ChatTextField::kTitleMpBuff, "101", 30, 45, "Chỉ nhập số từ 0 đến 100"},
        {ChatTextField::kTitleHpBuff, "abc", 30, 45, "Chỉ nhập số từ 0 đến 100"},
        {ChatTextField::kTitleGameSpeed, "11", 30, 45, "Chỉ nhập số từ 1 đến 10"},
        {ChatTextField::kTitleGameSpeed, "3", 30, 45, "Tốc độ game: 3"},
    };
    for (const Typed& t : typed) {
        InfoMe::gI().info.clear();
        // The title alone decides what the typed text means, so setting it stands in for opening
        // the input through its menu action.
        line.strChat = t.title;
        GameScr::gI().onChatFromMe(t.text, "");
        EXPECT_EQ(Mobs::HpBuff, t.hp) << t.text;
        EXPECT_EQ(Mobs::MpBuff, t.mp) << t.text;
        EXPECT_EQ(lastInfo(), t.info);
        // The title goes back to plain chat after a refused number as well, so the next thing
        // typed is not taken for a second try.
        EXPECT_EQ(line.strChat, "Chat");
    }
    EXPECT_TRUE(commandsSent().empty()) << "none of it is said in the map";
}

TEST_F(ModActions, ChatCommandsAreHandledInTheirOrder) {
    struct Case {
        std::string text;
        bool handled;
        std::vector<int> sent;
        std::string info;
    };
    // The order of the rows matters, because the switches carry over: "ts" turns monster hunting
    // on and "tsnguoi" then turns it off. Commands must match exactly, so "TS" and "ts " are left
    // to the normal chat. "k 2a" counts as handled but does nothing, so a mistyped zone is not
    // said aloud.
    const Case cases[] = {
        {"ak", true, {}, "Tự đánh [Bật]"},
        {"ts", true, {}, "Tàn sát [Bật]"},
        {"tsnguoi", true, {}, "Tàn sát người [Bật]"},
        {"vqmm", true, {}, "Auto VQMM: Bật"},
        {"ukhu", true, {}, "Tự động cập nhật khu: Bật"},
        {"k 1", true, {21}, ""},
        {"k -1", true, {}, "Khu chỉ từ 0 đến 255"},
        {"k 256", true, {}, "Khu chỉ từ 0 đến 255"},
        {"k 2a", true, {}, ""},
        {"k abc", true, {}, ""},
        {"s 3", true, {}, "Tốc độ game: 3"},
        {"s 11", true, {}, "Chỉ nhập số từ 1 đến 10"},
        {"gtv", true, {}, "Gõ Tiếng Việt: Bật"},
        {"loadskill", true, {-113}, "Đã load ô skill"},
        {"TS", false, {}, ""},
        {"ts ", false, {}, ""},
        {"xin chào", false, {}, ""},
    };
    for (const Case& c : cases) {
        InfoMe::gI().info.clear();
        clearSent();
        EXPECT_EQ(ModFunc::GI().Chat(c.text), c.handled) << c.text;
        EXPECT_EQ(commandsSent(), c.sent) << c.text;
        EXPECT_EQ(lastInfo(), c.info) << c.text;
    }
    // Checks the switches after the whole table. Monster hunting has to be off again, because
    // hunting players came after it.
    EXPECT_TRUE(ModFunc::GI().autoAttack && Mobs::tsPlayer && !Mobs::tanSat && ModFunc::GI().isAutoVQMM &&
                ModFunc::GI().isUpdateZones && ModFunc::isVietnamese);
    // The zone goes out as its byte.
    clearSent();
    // 255 is the highest zone accepted. It fills the single byte and goes out as FF.
    ModFunc::GI().Chat("k 255");
    ASSERT_EQ(allSent().size(), 1u);
    EXPECT_EQ(allSent()[0].payload, "FF");
    // The texts of the automatic chats lose every occurrence of their command.
    ModFunc::GI().Chat("atc xin atc chào");
    EXPECT_EQ(ModFunc::textAutoChat, "xin chào");
    // The longer command begins with the letters of the shorter one. If it were taken for "atc",
    // the text saved above would be overwritten, which the last check here rules out.
    ModFunc::GI().Chat("atctg mua atctg bán");
    EXPECT_EQ(ModFunc::textAutoChatTG, "mua bán");
    EXPECT_EQ(ModFunc::textAutoChat, "xin chào");
    // The game screen's chat line asks the layer first.
    clearSent();
    // The table left automatic attack on, so the same command through the chat line turns it off.
    // It sends nothing, and only the second text goes out as command 44.
    GameScr::gI().onChatFromMe("ak", "");
    EXPECT_FALSE(ModFunc::GI().autoAttack);
    GameScr::gI().onChatFromMe("xin chào", "");
    EXPECT_EQ(commandsSent(), (std::vector<int>{44})) << "plain chat is said";
}

TEST_F(ModActions, KeyShortcutsMoveUseAndAsk) {
    Char& me = Char::myCharz();
    // The test owns this character and charFocus is only a plain pointer to it, so the focus is
    // cleared before the test ends.
    auto other = std::make_unique<Char>();
    other->charID = 42;
    other->cName = "Bạn";
    me.charFocus = other.get();
    bagItem(3, 194, "Viên nang", 10);
    struct Case {
        int key;
        std::vector<int> sent;
        int cx, cy;
        std::string info;
    };
    // Positions add up from row to row: "a" moves from 300 to 200 and "d" back again, then "w"
    // moves from 240 to 140 and "s" back. Each move sends three position messages. Keys without an
    // action must neither move, send nor say anything.
    const Case cases[] = {
        {'a', {-7, -7, -7}, 200, 240, ""},  // a move, one pixel down and back
        {'d', {-7, -7, -7}, 300, 240, ""},
        {'w', {-7, -7, -7}, 300, 140, ""},
        {'s', {-7, -7, -7}, 300, 240, ""},
        {'c', {-43}, 300, 240, ""},
        {'t', {}, 300, 240, "Không tìm thấy vật phẩm"},
        {'f', {}, 300, 240, "Bạn không có bông tai"},
        {'g', {-86}, 300, 240, "Đã gửi lời mời giao dịch đến Bạn"},
        {'e', {53}, 300, 240, ""},
        {'m', {29}, 300, 240, ""},
        {'n', {}, 300, 240, "Tự động nhặt: Tắt"},
        {'h', {}, 300, 240, "Tự động cập nhật khu: Bật"},
        {'u', {}, 300, 240, "Tự đánh [Bật]"},
        {'q', {}, 300, 240, ""},
        {'r', {}, 300, 240, ""},
        {'1', {}, 300, 240, ""},
    };
    for (const Case& c : cases) {
        InfoMe::gI().info.clear();
        clearSent();
        // A key may open a dialog, so it is closed before the next one is pressed and each key
        // starts from the same screen.
        GameCanvas::endDlg();
        ModFunc::GI().UpdateKey(c.key);
        EXPECT_EQ(commandsSent(), c.sent) << static_cast<char>(c.key);
        EXPECT_EQ(me.cx, c.cx) << static_cast<char>(c.key);
        EXPECT_EQ(me.cy, c.cy) << static_cast<char>(c.key);
        EXPECT_EQ(lastInfo(), c.info) << static_cast<char>(c.key);
    }
    EXPECT_TRUE(ModFunc::GI().userOpenZones);
    EXPECT_FALSE(Mobs::IsAutoPickItems);
    // The capsule of slot 3; the trade invitation names the focused player.
    clearSent();
    ModFunc::GI().UpdateKey('c');
    // The last byte is the bag slot, so the 3 shows that the capsule was found where bagItem put
    // it.
    EXPECT_EQ(allSent()[0].payload, "00 01 03");
    clearSent();
    ModFunc::GI().UpdateKey('g');
    // Five bytes in hex take 14 characters with the spaces between them. After the leading zero
    // byte comes the player's id in four bytes, and 42 is 2A.
    EXPECT_EQ(allSent()[0].payload.substr(0, 14), "00 00 00 00 2A");
    // Nobody focused: the player keys do nothing.
    me.charFocus = nullptr;
    clearSent();
    ModFunc::GI().UpdateKey('g');
    ModFunc::GI().UpdateKey('e');
    EXPECT_TRUE(allSent().empty());
    GameCanvas::endDlg();
}

TEST_F(ModActions, TheAutoUseAndDiscardListsTakeBagItems) {
    bagItem(0, 13, "Đậu thần", 595);
    bagItem(1, 77, "Giày", 1200);
    ModFunc& mf = ModFunc::GI();
    // The bag item's menu offers to add while the item is not listed, then to remove.
    std::vector<Command> cmds;
    // The number is the bag slot. The command passes it on, and the action looks up the item there
    // to get its icon, template and name.
    ModFunc::AddBagItemActions(cmds, 0);
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].caption, ModFunc::strAddAutoItem);
    EXPECT_EQ(cmds[0].idAction, 500);
    EXPECT_EQ(cmds[1].caption, ModFunc::strAddFilterItem);
    EXPECT_EQ(cmds[1].idAction, 502);
    // Run twice on purpose: the list of items to use then holds the same item two times.
    cmds[0].performAction();
    cmds[0].performAction();
    EXPECT_EQ(lastInfo(), "Đã thêm Đậu thần vào Auto Item");
    EXPECT_EQ(mf.listItemAuto, (std::vector<ItemAuto>{{595, 13}, {595, 13}})) << "no duplicate check";
    cmds.clear();
    ModFunc::AddBagItemActions(cmds, 0);
    // One listed copy is enough for the menu to offer removal. After the removal below one copy is
    // still left.
    EXPECT_EQ(cmds[0].caption, ModFunc::strRemoveAutoItem);
    EXPECT_EQ(cmds[0].idAction, 501);
    cmds[0].performAction();
    EXPECT_EQ(mf.listItemAuto, (std::vector<ItemAuto>{{595, 13}})) << "one removal removes one";
    EXPECT_EQ(lastInfo(), "Đã xóa Đậu thần khỏi Auto Item");

    // The discard list is separate from the list above. It also stores the item's name, next to
    // the icon and the template id.
    mf.perform(502, 1);
    EXPECT_EQ(ModFunc::listFilterItems, (std::vector<ItemAutoFilter>{{1200, 77, "Giày"}}));
    EXPECT_EQ(lastInfo(), "Đã thêm Giày vào DS lọc đồ");
    cmds.clear();
    ModFunc::AddBagItemActions(cmds, 1);
    EXPECT_EQ(cmds[1].caption, ModFunc::strRemoveFilterItem);
    mf.perform(503, 1);
    EXPECT_TRUE(ModFunc::listFilterItems.empty());
    EXPECT_EQ(lastInfo(), "Đã xóa Giày khỏi DS lọc đồ");
    // Not listed, an empty slot, a slot past the bag: nothing happens.
    InfoMe::gI().info.clear();
    mf.perform(503, 1);
    // The bag has two slots, so 5 lies past its end and -1 before its start. Both must be turned
    // down before the bag is read, and so must a parameter that is not a number.
    mf.perform(500, 5);
    mf.perform(500, -1);
    mf.perform(501, std::string("x"));
    EXPECT_TRUE(infos().empty());
    EXPECT_EQ(mf.listItemAuto.size(), 1u);
    cmds.clear();
    ModFunc::AddBagItemActions(cmds, 9);
    EXPECT_TRUE(cmds.empty());
}

TEST_F(ModActions, RoutesToABossMapAndTheGobackSpot) {
    ModFunc& mf = ModFunc::GI();
    // This does not start the run yet. It opens a menu that asks first, with the map id kept for
    // the entry that starts it.
    mf.GoToBoss(5);
    using E = std::vector<std::pair<std::string, int>>;
    ASSERT_TRUE(GameCanvas::menu->showMenu);
    // Copied before menuShown closes the menu, so the action can still be run afterwards.
    Command go = GameCanvas::menu->menuItems[0];
    EXPECT_EQ(menuShown(), (E{{"Đi tới\nMAP 5", 1}, {"Huỷ", 2}}));
    go.performAction();
    EXPECT_TRUE(AutoXmap::IsXmapRunning);
    EXPECT_EQ(XmapController::IdMapEnd, 5);
    EXPECT_EQ(lastInfo(), "Di chuyển đến boss ở MAP 5");
    // The run is ended here so that the loop below starts with IsXmapRunning off and would notice
    // a bad id switching it on.
    XmapController::FinishXmap();
    // None of these names a valid map: a word, 165 past the accepted range, a negative number and
    // an empty text. Each must give the message without starting a run.
    for (const std::string bad : {"abc", "165", "-1", ""}) {
        InfoMe::gI().info.clear();
        mf.perform(1, bad);
        EXPECT_FALSE(AutoXmap::IsXmapRunning) << bad;
        EXPECT_EQ(lastInfo(), "Địa điểm không hợp lệ!") << bad;
    }
    mf.perform(2, {});
    EXPECT_EQ(lastInfo(), "Đã huỷ di chuyển đến Boss");

    TileMap::mapID = 5;
    TileMap::zoneID = 3;
    InfoMe::gI().info.clear();
    // Switching on stores the present map, zone and position as the place to return to, so the map
    // and zone are set just before.
    mf.perform(38, {});
    EXPECT_TRUE(Mobs::isGoBack);
    EXPECT_EQ(Mobs::mapGoback, 5);
    EXPECT_EQ(Mobs::zoneGoback, 3);
    EXPECT_EQ((std::vector<int>{Mobs::xGoback, Mobs::yGoback}), (std::vector<int>{300, 240}));
    EXPECT_EQ(infos(), (std::vector<std::string>{"Goback tọa độ [Bật]",
                                                 "Map Goback: " + XmapController::GetMapName(5) + " | Khu: 3",
                                                 "Tọa độ X: 300 | Y: 240"}));
    EXPECT_FALSE(Mobs::IsGoBackRunning()) << "alive: only the spot is taken";
    mf.perform(38, {});
    EXPECT_FALSE(Mobs::isGoBack);
    // Switched on while dead: back to town at once and the return starts.
    Char::myCharz().statusMe = 14;
    Char::myCharz().cHP = 0;
    clearSent();
    mf.perform(38, {});
    EXPECT_EQ(commandsSent(), (std::vector<int>{-15}));
    EXPECT_TRUE(Mobs::IsGoBackRunning());
    mf.perform(38, {});
    EXPECT_FALSE(Mobs::IsGoBackRunning()) << "switched off: the return stops";
}

TEST_F(ModActions, LoadingTheSkillBarPutsTheOwnSkillsFirstOnce) {
    // The templates own the skills, and the list next to them holds plain pointers. They have to
    // live until the last check has read the skill bar.
    std::vector<std::unique_ptr<SkillTemplate>> templates;
    std::vector<Skill*> skills;
    for (int id : {0, 1, 6}) {
        auto t = std::make_unique<SkillTemplate>();
        t->id = static_cast<int8_t>(id);
        auto s = std::make_unique<Skill>();
        s->template_ = t.get();
        skills.push_back(s.get());
        t->skills.push_back(std::move(s));
        templates.push_back(std::move(t));
    }
    Char::myCharz().vSkill = skills;
    GameScr::keySkill.fill(nullptr);
    // The bar starts out wrong on purpose: skill 6 sits in slot 5 and skill 1 in slot 0. Loading
    // must move both, so the old slot 5 has to end empty and not show skill 6 a second time.
    GameScr::keySkill[5] = skills[2];
    GameScr::keySkill[0] = skills[1];
    ModFunc::GI().perform(57, {});
    EXPECT_EQ(GameScr::keySkill[0], skills[0]);
    EXPECT_EQ(GameScr::keySkill[1], skills[1]);
    EXPECT_EQ(GameScr::keySkill[2], skills[2]);
    EXPECT_EQ(GameScr::keySkill[5], nullptr) << "each skill in one slot only";
    ASSERT_EQ(allSent().size(), 1u);
    EXPECT_EQ(allSent()[0].command, -113);
    // One byte for each of the ten slots: the template ids 0, 1 and 6, then FF, which is -1, for
    // each empty slot.
    EXPECT_EQ(allSent()[0].payload, "00 01 06 FF FF FF FF FF FF FF");
    EXPECT_EQ(lastInfo(), "Đã load ô skill");
    // The character outlives this test, so its pointers are dropped before the skills they point
    // to are destroyed.
    Char::myCharz().vSkill.clear();
}

}  // namespace
