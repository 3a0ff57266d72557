#pragma once
// The sliding side panel of the game screen: one kind of list at a time (its `type`), each kind
// with its tabs, each tab a scrollable list of rows of fixed height whose selected row runs the
// kind's fire handler. It slides in from the left (position 0) or the right (position 1).
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Command.h"
#include "app/IActionListener.h"
#include "net/ItemTemplates.h"
#include "panel/Clan.h"
#include "panel/IChatable.h"

namespace KV_CLIENT_NS {

class mGraphics;

class Panel : public IActionListener, public IChatable {
  public:
    // Kinds.
    static constexpr int TYPE_MAIN = 0, TYPE_SHOP = 1, TYPE_BOX = 2, TYPE_ZONE = 3, TYPE_MAP = 4,
                         TYPE_BODY = 7, TYPE_MESS = 8, TYPE_ARCHIVEMENT = 9, TYPE_PLAYER_MENU = 10,
                         TYPE_FRIEND = 11, TYPE_COMBINE = 12, TYPE_GIAODICH = 13, TYPE_MAPTRANS = 14,
                         TYPE_TOP = 15, TYPE_ENEMY = 16, TYPE_KIGUI = 17, TYPE_FLAG = 18, TYPE_OPTION = 19,
                         TYPE_ACCOUNT = 20, TYPE_PET_MAIN = 21, TYPE_AUTO = 22, TYPE_GAMEINFO = 23,
                         TYPE_GAMEINFOSUB = 24, TYPE_SPEACIALSKILL = 25, TYPE_MODFUNC = 26,
                         TYPE_BOSSLIST = 27, TYPE_BOSSINFO = 28;
    static constexpr int kKinds = 29;
    // Tabs of the main panel.
    static constexpr int MAIN_TASK = 0, MAIN_BAG = 1, MAIN_SKILL = 2, MAIN_CLAN = 3, MAIN_TOOL = 4;
    // The panel's own action ids (item pop-up, shop, consignment, tools).
    static constexpr int A_USE = 2000, A_THROW = 2001, A_SALE = 2002, A_GETOUT = 2003, A_BUY_COIN = 2010,
                         A_BUY_GOLD = 2011, A_BUY_SPEC = 2012, A_SALE_CONFIRM = 2013, A_KIGUI_BUY = 2020,
                         A_KIGUI_CANCEL = 2021, A_KIGUI_MONEY = 2022;
    // Social rows: friends, enemies, ranking, trade and clan (Panel_social.cpp).
    static constexpr int A_FRIEND_TRADE = 2100, A_FRIEND_REMOVE = 2101, A_FRIEND_CHAT = 2102,
                         A_ENEMY_REMOVE = 2103, A_TOP_FRIEND = 2104, A_TRADE_OFFER = 2110,
                         A_TRADE_ACCEPT_INVITE = 2111, A_TRADE_REFUSE_INVITE = 2112, A_CLAN_VIEW = 2120,
                         A_CLAN_JOIN = 2121, A_CLAN_ACCEPT = 2122, A_CLAN_REFUSE = 2123, A_CLAN_DONATE = 2124,
                         A_CLAN_INVITE_YES = 2125, A_CLAN_INVITE_NO = 2126;
    // The pet kind's tabs, the first potential row of its info tab and its action.
    static constexpr int PET_MAIN = 0, PET_INFO = 1, PET_STATUS = 2, PET_BAG = 3, kPetPotentialRow = 8;
    static constexpr int A_PET_POTENTIAL = 2130;
    // The account kind's row that logs out.
    static inline const std::string kLogOut = "Đăng xuất";
    // The cell height and gaps of the grid bag.
    static constexpr int kCellW = 34;

    // Class-wide: the width of a panel (min(176, canvas width) once the canvas is up).
    static inline int WIDTH_PANEL = 245;

    Panel();
    // The class-wide lists back to empty (a new login, tests).
    static void resetState();

    // The tab captions of a kind from the text table, and whether the server names the tabs.
    static std::vector<std::vector<std::string>> defaultTabs(int kind);
    static bool hasServerTabs(int kind);

    // The last intrinsic shown by the server (112): its image and text.
    static inline int16_t spearcialImage = 0;
    static inline std::string specialInfo;
    // The intrinsic lines the intrinsic master offers (the list of message 112), each with its
    // range ("Tăng sức đánh +5% đến 10%"), shown under the own intrinsic in the special-skill kind.
    struct SpecialLine {
        int16_t image = -1;
        std::string text;
    };
    static inline std::vector<SpecialLine> speacialSkills;
    static inline const std::string kTitleIntrinsic = "Nhập chỉ số mong muốn";
    static constexpr int A_CHOOSE_INTRINSIC = 2200;

    // ---- framework fields ----
    bool isShow = false;
    int X = 0, Y = 0, W = 0, H = 0;
    int ITEM_HEIGHT = 25;
    int TAB_W = 0, TAB_W_NEW = 0;
    int cmtoY = 0, cmy = 0, cmdy = 0, cmvy = 0, cmyLim = 0;
    std::vector<int> cmyLast;
    int cmtoX = 0, cmx = 0;
    int type = 0;
    int currentTabIndex = 0;
    int startTabPos = 0;
    std::array<int, kKinds> lastTabIndex{};
    std::vector<std::vector<std::string>> currentTabName;
    std::vector<std::vector<std::vector<std::string>>> tabName;
    int currentListLength = 0;
    std::vector<int> lastSelect;
    int selected = -1;
    Command cmdClose;
    int position = 0;
    int typeShop = -1;
    int xScroll = 0, yScroll = 0, wScroll = 0, hScroll = 0;
    int timeShow = 0;
    bool isClose = false;
    // A hide asked for while the panel slides in; carried out when the slide ends.
    bool hidePending = false;
    // The slide-out of hide() is running.
    bool isSlidingOut = false;

    // ---- kind-specific state ----
    // The shop's sub-kind as the server sent it (0 prices, 1 power, 2 consignment, ...), and the
    // consignment pages per tab with the page shown.
    int shopServerType = 0;
    std::vector<int> kiguiPageCount;
    int kiguiPage = 0;
    // The own character's parts when the shop opened (trying items on is undone on close).
    std::array<int16_t, 4> partsBeforeShop{-1, -1, -1, -1};
    // The transport list (map name and planet name per row).
    std::vector<std::string> mapNames, planetNames;
    // The trade: accepted by both (no cancel is sent on close).
    bool isAccept = false;
    bool isClanOption = false, isDoneCombine = false;
    // Friends and enemies as the server lists them, and the title of the ranking shown.
    struct InfoItem {
        int charID = 0;
        int16_t head = 0, headICON = 0, body = 0, leg = 0, bag = 0;
        std::string name, text;
        bool isOnline = false;
    };
    static inline std::vector<InfoItem> vFriend, vEnemy;
    // The ranking shown: its type, title and entries.
    struct TopInfo {
        int rank = 0, pId = 0, headID = 0, headICON = 0;
        int16_t body = 0, leg = 0;
        std::string name, info, info2;
    };
    static inline std::vector<TopInfo> vTop;
    static inline std::string topName;
    int topType = 0;
    // The trade: the partner, both offers (the own one with the bag slots offered), the money of
    // each and who has locked.
    struct TradeItem {
        Item item;
        int bagIndex = -1;
    };
    int tradePartnerId = -1;
    std::vector<TradeItem> vMyGD;
    std::vector<Item> vFriendGD;
    std::vector<int> friendCompare;  // per partner item: its first option against the worn one
    int moneyGD = 0, friendMoneyGD = 0;
    bool isLock = false, isFriendLock = false, isDoneGD = false;
    // The clan: the own clan's members, the members of a clan being viewed, the search result,
    // and whether the clan tab shows the members instead of the board.
    static inline std::optional<Clan> myClan;  // the own character's clan; none when not in one
    static inline int8_t myRole = -1;          // its rank in it
    static inline std::vector<Member> vMyMember, vMember;
    static inline std::vector<Clan> vClans;
    static inline bool isViewMember = false, isSearchClan = false, isChooseEmblem = false;
    // Rows of the kinds shown in plain rows, per kind and tab, as their messages fill them.
    static inline std::array<std::vector<std::vector<std::string>>, kKinds> plainRows;
    // The chat log (kind 8): the server's message log lines, the newest first. Its first row
    // opens the world chat line; a private line opens the line back to its speaker.
    static constexpr size_t kChatLogLines = 50;
    struct ChatLogEntry {
        int kind = 0;  // 0 world, 1 private, 2 announcement, 3 pop-up
        int speakerId = -1;
        std::string speaker, line;
    };
    static inline std::vector<ChatLogEntry> chatLog;
    static void addChatLog(ChatLogEntry entry);
    // The automation layer's rows: mod settings per tab, the boss list, the boss history (four
    // label/value lines a record) and the boss the history shows.
    static inline std::array<std::vector<std::string>, 4> modFuncRows;
    static inline std::vector<std::string> bossRows;
    static inline std::vector<std::array<std::string, 4>> bossInfoRows;
    std::string currentBossName;
    // Handlers the automation layer sets: a mod-settings row chosen (tab, row), a boss chosen, a
    // transport row chosen (true when it took the choice itself).
    static inline std::function<void(int, int)> onFireModFunc;
    // The automation layer's entries of a bag item's menu (auto-use and discard lists).
    static inline std::function<void(std::vector<Command>&, int)> addModItemActions;
    // Rebuilds modFuncRows from the switches before the mod settings list is filled.
    static inline std::function<void()> onBuildModFuncRows;
    static inline std::function<void(int)> onFireBossList;
    // Fill bossRows / bossInfoRows (for the boss named) from the history as the tab is built.
    static inline std::function<void()> fillBossRows;
    static inline std::function<void(const std::string&)> fillBossInfoRows;
    static inline std::function<bool(int)> onSelectMapTrans;

    // ---- geometry and kinds ----
    void setType(int position);
    void setTypeMain();
    void setTypeShop(int shopType);
    void setTypeBox();
    void setTypeZone();
    void setTypeMap();
    void setTypeBodyOnly();
    void setTypeMessage();
    void setTypeArchivement();
    void setTypePlayerMenu();
    void setTypeFriend();
    void setTypeCombine();
    void setTypeGiaoDich();
    void setTypeMapTrans();
    void setTypeTop();
    void setTypeEnemy();
    void setTypeKiGuiOnly();
    void setTypeFlag();
    void setTypeOption();
    void setTypeAccount();
    void setTypePetMain();
    void setTypeAuto();
    void setTypeGameInfo();
    void setTypeGameSubInfo();
    void setTypeSpeacialSkill();
    void SetTypeModFunc();
    void setTypeListBosses();
    void setTypeShowBossInfo(const std::string& bossName);
    // Opens the kind `kind` with its usual set-up (the tools list and tests reach every kind).
    void openKind(int kind);

    // Fills the current tab's list (rows, currentListLength, cmyLim).
    void setTab();
    void setTabMain();
    void setTabShop();
    void setTabZone();
    void setTabMapTrans();
    void setTabOption();
    void SetTabModFunc();
    void setTabListBosses();
    void setTabBossInfo();
    void setTabPlain();
    void setTabMessage();
    void setTabFriend();
    void setTabTop();
    void setTabGiaoDich();
    void setTabClan();
    void setTabPetMain();  // Panel_pet.cpp
    // The trade opened with that player (its panel's rows start empty).
    void openTrade(int partnerId);
    // Switches to tab i, keeping the scroll and selection of the tab left.
    void changeTab(int i);

    // ---- opening and closing ----
    void show();
    void hide();
    void hideNow();

    // ---- per tick ----
    void update();
    void updateKey();
    void updateKeyScrollView();
    bool updateScroolMouse(int a);
    void paint(mGraphics& g);
    void perform(int idAction, std::any p) override;

    // The fire handler of the current kind for the selected row.
    void doFire();
    void doFireMain();
    void doFireBag();
    void doFireShop();
    void doFireZone();
    void doFireMapTrans();
    void doFireOption();
    void doFireTool();
    void DoFireModFunc();
    void doFireBossList();
    void doFireMessage();
    void doFireFriend();
    void doFireEnemy();
    void setTabSpeacialSkill();
    void doFireSpeacialSkill();
    // The special-skill kind's actions (Panel_special.cpp); false for any other id.
    bool performSpecial(int idAction, const std::any& p);
    // The intrinsic input's answer; false when the chat line was not asking for it.
    bool onIntrinsicInput(const std::string& title, const std::string& text);
    void doFireTop();
    void doFireGiaoDich();
    void doFireClan();
    void doFirePetMain();
    // The answers of the chat line to an input the panel opened.
    void onChatFromMe(const std::string& text, const std::string& to) override;
    void onCancelChat() override {}
    // The social action ids of perform; false for any other id.
    bool performSocial(int idAction, const std::any& p);
    bool performPet(int idAction, const std::any& p);
    // What a trade row stands for (tab 0 of the trade panel).
    enum class TradeRow { MyItem, MyMoney, FriendItem, FriendMoney, Header, AddMoney, Lock, Accept, Cancel };
    TradeRow tradeRowKind(int row, int* index) const;
    // What a clan row stands for (tab 3 of the main panel).
    enum class ClanRow { Info, Search, Create, Chat, Leave, ToggleMembers, Member, Message, Found, Emblem, None };
    ClanRow clanRowKind(int row, int* index) const;

    // ---- the bag ----
    // The main bag tab and the chest's bag tab are shown as a grid (ModFunc.isInventory).
    bool isGridBag() const;
    // The shop's last tab is the own bag, whose items can be sold there.
    bool isShopBagTab() const {
        return type == TYPE_SHOP && shopServerType != 2 &&
               currentTabIndex == static_cast<int>(currentTabName.size()) - 1;
    }
    // The rows of a list kind for the current tab (what the list painter draws).
    const std::vector<std::string>& rows() const { return rows_; }
    // The selected item of the bag list, body items first (index < body count).
    const Item* selectedBagItem(bool* isBody, int* slot) const;
    // The item pop-up of the selected cell or row: its detail and action menu.
    void openItemPopUp();
    bool isItemPopUpShown() const { return popUpShown_; }
    void closeItemPopUp() { popUpShown_ = false; }

    // The difference of a shop item's first option to the worn item of its kind.
    static int computeCompare(const ShopItem& shopItem);
    // Rectangle of the tab button i (panel coordinates).
    void tabRect(int i, int& x, int& y, int& w, int& h) const;
    // The row under a pointer at (px, py) in the list area, or -1 (list rows and the grid).
    int rowAt(int px, int py) const;
    // Whether (px, py) lies in the panel's rectangle.
    bool contains(int px, int py) const { return px >= X && px < X + W && py >= Y && py < Y + H; }
    // The paint's x offset of the slide (0 once the panel stands in place).
    int slideOffset() const { return cmtoX - cmx; }

  private:
    void resetListState();
    void finishSetType();
    void updateSlide();
    void moveSelection(int step);
    void keepSelectionInView();
    void paintTop(mGraphics& g);
    void paintBottomMoney(mGraphics& g);
    void paintTabs(mGraphics& g);
    void paintList(mGraphics& g);
    void paintRows(mGraphics& g);
    void paintShop(mGraphics& g);
    void paintBossInfo(mGraphics& g);
    void paintInventoryCustom(mGraphics& g);
    void paintItemPopUp(mGraphics& g);
    void paintCloseCommand(mGraphics& g);
    void paintItemIcon(mGraphics& g, const Item& it, int x, int y) const;
    std::vector<Command> itemActions(bool isBody, int slot) const;
    std::vector<Command> shopActions(const ShopItem& it) const;
    const std::vector<std::optional<ShopItem>>* shopTab() const;

    std::vector<std::string> rows_;
    int chosenEmblem_ = 0;  // the emblem of the clan about to be made
    bool popUpShown_ = false;
    std::vector<std::string> popUpLines_;
    bool pointerDragging_ = false;
    int dragStartY_ = 0, dragStartCmy_ = 0;
};

}  // namespace KV_CLIENT_NS
