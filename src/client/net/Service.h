#pragma once
// Every request the client sends to its game server. Each sender builds one Message with a fixed
// command, writes its fields in a fixed order and hands it to a session; nothing waits for an
// answer. A request that cannot be built or sent is logged and dropped.
//
// Data downloads go over the secondary session while it is connected (and not still
// connecting), else over the primary one.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/TabTraits.h"
#include "net/ISession.h"
#include "net/Message.h"
#include "shared/ClientIdentity.h"

namespace KV_CLIENT_NS {

class Mob;
class Char;

class Service {
  public:
    static Service& gI();
    static void resetInstance();

    // The session the current request goes to; the primary session outside a routed send.
    ISession* session = nullptr;
    // The two sessions of this copy and what routing asks of them. Tests put their own in.
    ISession* mainSession = nullptr;
    ISession* secondSession = nullptr;
    std::function<bool()> isSecondReady;  // connected and not in the middle of connecting
    std::function<void()> connectMainIfNeeded;

    static inline int64_t curCheckController = 0, curCheckMap = 0;
    static inline int64_t logController = 0, logMap = 0;
    static inline bool reciveFromMainSession = false;

    // The fixed key of the XOR copy in the identification block (17 bits, cut to 16 on use),
    // the one the server checks it with.
    static constexpr int kXorKey = static_cast<int>(kavira::identity::kXorKey);

    Service();

    // Channel builders: a message of command -29, -28 or -30 that starts with the sub-command.
    static std::unique_ptr<Message> messageNotLogin(int8_t command);
    static std::unique_ptr<Message> messageNotMap(int8_t command);
    static std::unique_ptr<Message> messageSubCommand(int8_t command);
    // Every UTF-16 unit of the text XOR the key, cut to 16 bits.
    static std::u16string xorString(const std::u16string& text, int key);

    // ---- before login ----
    void login(const std::string& username, const std::string& pass, const std::string& version, int8_t type);
    void requestRegister(const std::string& username, const std::string& pass, const std::string& guestName);
    void setClientType();
    void setClientType2();
    void androidPack();
    void androidPack2();

    // ---- data downloads and account settings ----
    void updateMap();
    void updateSkill();
    void updateItem();
    void updateData();
    void requestMaptemplate(int mapId);
    void clientOk();
    void sendCardInfo(const std::string& serial, const std::string& code);
    void changeName(int charId, const std::string& name);
    void activeAccProtect(int pass);
    void openLockAccProtect(int pass);
    void clearAccProtect(int pass);
    void createChar(const std::string& name, int gender, int hair);
    void upPotential(int typePotential, int num, bool forPet = false);
    void messagePlayerMenu(int charId);
    void playerMenuAction(int charId, int16_t select);
    void getResource(int8_t action, const std::optional<std::vector<int16_t>>& list = std::nullopt);
    void imageSource(const std::vector<std::string>& names);
    void requestIcon(int id);
    void getBgTemplate(int16_t id);
    void getImgByName(const std::string& name);
    void getEffData(int16_t id);
    void requestModTemplate(int templateId);
    void sendCheckController();
    void sendCheckMap();
    // The server's round-trip checks: measure since the last check sent, then answer at once.
    void onCheckController();
    void onCheckMap();

    // ---- movement, skills and fighting ----
    void charMove();
    void sendPlayerAttack(const std::vector<const Mob*>& vMob, const std::vector<const Char*>& vChar,
                          int type);
    void new_skill_not_focus(int templateId, int dir, int16_t x, int16_t y);
    void skill_not_focus(int8_t status);
    void selectSkill(int templateId);
    void speacialSkill(int8_t index);
    void changeOnKeyScr(int8_t skill);
    void changeOnKeyScr(const std::vector<int8_t>& bar);  // the whole bar, one byte a slot
    void requestChangeMap();
    void requestChangeZone(int zoneId, int indexUI = -1);
    void openUIZone();
    void requestMapSelect(int selected);
    void getMapOffline();
    void finishLoadMap();
    void finishUpdate();
    void finishUpdate(int playerId);
    void checkMMove(int second);
    void transportNow();
    void returnTownFromDead();
    void wakeUpFromDead();

    // ---- items, shop, trade ----
    void pickItem(int itemMapId);
    void useItem(int type, int where, int index, int16_t templateId);
    void getItem(int8_t type, int8_t id);
    void saleItem(int8_t action, int8_t type, int16_t id);
    void buyItem(int8_t type, int id, int quantity);
    void combine(int8_t action, const std::vector<int>& bagIndexes);
    void crystalCollectLock(const std::vector<int8_t>& items);
    void kigui(int8_t action, int itemId, int8_t moneyType, int money, int quantity);
    void giaodich(int8_t action, int playerId, int8_t index, int amount);
    void acceptInviteTrade(int playerId);
    void cancelInviteTrade();

    // ---- NPCs, menus and forms ----
    void confirmMenu(int16_t npcId, int8_t select);
    void openMenu(int npcId);
    void menu(int npcId, int menuId, int optionId);
    void menuId(int16_t id);
    void textBoxId(int16_t menuId, const std::string& text);
    void sendClientInput(const std::vector<std::string>& texts);
    void mobCapcha(char16_t answer);
    void magicTree(int8_t type);
    void getMagicTree(int8_t type);
    void requestPean();

    // ---- chat and social ----
    void chat(const std::string& text);
    void chatPlayer(const std::string& text, int charId);
    void chatGlobal(const std::string& text);
    void addFriend(const std::string& name);
    void friend_(int8_t action, int playerId);  // `friend` is a C++ keyword
    void enemy(int8_t action, int charId);
    void addPartyAccept(int charId);
    void addPartyCancel(int charId);
    void acceptPleaseParty(const std::string& text);
    void player_vs_player(int8_t action, int8_t type, int playerId);
    void sendThachDau(int playerId);
    void gotoPlayer(int playerId);
    void getPlayerMenu(int playerId);
    void searchClan(const std::string& text);
    void clanMember(int clanId);
    void clanMessage(int type, const std::string& text, int clanId);
    void joinClan(int id, int8_t action);
    void clanRemote(int id, int8_t role);
    void leaveClan();
    void clanInvite(int8_t action, int playerId, int clanId, int code);
    void getClan(int action, int id, const std::string& text);
    void clanImage(int8_t id);
    void clanDonate(int id);
    void requestBagImage(int8_t id);
    void updateCaption(int8_t gender);

    // ---- event panels ----
    void getArchivemnt(int index);
    void requestLevelGiftPanel(int8_t panelId);
    void requestLevelGift(int8_t panelId, int8_t tabType, int cardId);
    void requestEmail(int8_t action, int64_t mailId);
    void requestPanelGiftCodeList();
    void redeemPanelGiftCode(const std::string& code);
    void sendGiftCodeAction(int8_t action, const std::string& code);
    void sendNapBank();

    // ---- character, pet and misc ----
    void charInfo(const std::string& day, const std::string& month, const std::string& year,
                  const std::string& address, const std::string& cmnd, const std::string& dayCmnd,
                  const std::string& noiCap, const std::string& sdt, const std::string& name);
    void petInfo();
    void PetInfo2();
    void petStatus(int8_t status);
    void funsion(int8_t type);
    void sendTop(const std::string& topName, int8_t selected);
    void getFlag(int8_t action, int8_t flagType);
    void setLockInventory(int pass);
    void sendServerData(int8_t action, int id, const std::optional<std::vector<int8_t>>& data);
    void login2(const std::string& user);
    void SendCrackBall(int8_t type, int8_t count);
    void SendRada(int action, int id);
    void sendDelAcc();
    void SendRemoteAddress() {}

    // The identification block of the client-type request (deployment settings).
    struct ClientId {
        std::string text1;
        int int1 = 0;
        std::string text2;
        int int2 = 0;
        std::string tag;
    };
    static ClientId clientId(bool secondary);

  private:
    // Sends on `session`, logs and drops on any failure.
    void send(std::unique_ptr<Message> m);
    // A data-download request: the secondary session when it is ready, else the primary one
    // (then `fromMainMarks` sets reciveFromMainSession).
    void sendData(std::unique_ptr<Message> m, bool fromMainMarks = false);
    void writeClientType(myWriter& w, int8_t clientType, bool secondary);
    // Builds a message of `command`, lets `fill` write the payload and sends it; any error while
    // building is logged and the request dropped.
    template <typename Fill>
    void post(int command, Fill&& fill);
    template <typename Fill>
    void postSub(std::unique_ptr<Message> (*builder)(int8_t), int sub, Fill&& fill);

    static inline std::unique_ptr<Service> instance_;
};

}  // namespace KV_CLIENT_NS
