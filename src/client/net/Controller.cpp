/*
 * Routes each incoming message to the code that handles its command. onMessage offers the message
 * to Controller2 first and then to two tables of member functions, which are built once from the
 * route lists and indexed by the command as an unsigned byte; matching name tables serve the log
 * and the record of handled messages. A handler that throws is logged and does not stop the
 * remaining steps. Connection events merely set flags for other code to pick up, and the read
 * helpers at the end decode items and byte arrays from the message's reader.
 */
#include "net/Controller.h"

#include <fmt/format.h>

#include "app/GameCanvas.h"
#include "app/mSystem.h"
#include "net/Controller2.h"
#include "world/Char.h"

namespace KV_CLIENT_NS {
namespace {

// Maps a signed command byte to an index from 0 to 255, so it always fits the 256-entry tables:
// 116 stays 116, -1 becomes 255 and -112 becomes 144. Converting a negative int straight to size_t
// would give a huge index instead. Commands outside the signed byte range wrap, so 144 shares a
// slot with -112.
size_t slot(int command) {
    return static_cast<size_t>(static_cast<uint8_t>(static_cast<int8_t>(command)));
}

// First dispatch, over -112..116. One line per command.
const Controller::Route kFirstRoutes[] = {
    {-112, &Controller::monsterBodyChange, "monsterBodyChange"},
    {-109, &Controller::petBaseStats, "petBaseStats"},
    {-107, &Controller::petInfo, "petInfo"},
    {-99, &Controller::enemyList, "enemyList"},
    {-98, &Controller::yesNoQuestion, "yesNoQuestion"},
    {-97, &Controller::activityPoints, "activityPoints"},
    {-96, &Controller::topList, "topList"},
    {-95, &Controller::mobMeActions, "mobMeActions"},
    {-94, &Controller::skillCooldowns, "skillCooldowns"},
    {-93, &Controller::bgItemVersions, "bgItemVersions"},
    {-92, &Controller::clientTypeReset, "clientTypeReset"},
    {-91, &Controller::mapTransferList, "mapTransferList"},
    {-90, &Controller::charSkeleton, "charSkeleton"},
    {-88, &Controller::closeDialog, "closeDialog"},
    {-87, &Controller::gameData, "gameData"},
    {-86, &Controller::trade, "trade"},
    {-85, &Controller::serverMobTemplate, "serverMobTemplate"},
    {-84, &Controller::mobMaxHp, "mobMaxHp"},
    {-83, &Controller::wishDragonState, "wishDragonState"},
    {-82, &Controller::tileTypeTable, "tileTypeTable"},
    {-81, &Controller::mapObjectUpdate, "mapObjectUpdate"},
    {-80, &Controller::friendList, "friendList"},
    {-79, &Controller::selectedPlayerInfo, "selectedPlayerInfo"},
    {-77, &Controller::smallImageVersions, "smallImageVersions"},
    {-76, &Controller::welfareData, "welfareData"},
    {-74, &Controller::resourceDownload, "resourceDownload"},
    {-70, &Controller::npcBigMessage, "npcBigMessage"},
    {-69, &Controller::maxStamina, "maxStamina"},
    {-68, &Controller::stamina, "stamina"},
    {-67, &Controller::iconImage, "iconImage"},
    {-66, &Controller::effectData, "effectData"},
    {-65, &Controller::charTeleport, "charTeleport"},
    {-64, &Controller::charEffect, "charEffect"},
    {-63, &Controller::clanImage, "clanImage"},
    {-62, &Controller::clanImageList, "clanImageList"},
    {-61, &Controller::clanIdUpdate, "clanIdUpdate"},
    {-60, &Controller::playerAttackResult, "playerAttackResult"},
    {-59, &Controller::playerDuel, "playerDuel"},
    {-57, &Controller::clanInvitation, "clanInvitation"},
    {-53, &Controller::ownClanInfo, "ownClanInfo"},
    {-52, &Controller::clanMemberUpdate, "clanMemberUpdate"},
    {-51, &Controller::clanMessages, "clanMessages"},
    {-50, &Controller::clanMemberList, "clanMemberList"},
    {-47, &Controller::clanSearchList, "clanSearchList"},
    {-46, &Controller::clanEditResult, "clanEditResult"},
    {-45, &Controller::skillState, "skillState"},
    {-44, &Controller::shop, "shop"},
    {-43, &Controller::itemRequest, "itemRequest"},
    {-42, &Controller::ownStats, "ownStats"},
    {-41, &Controller::levelCaption, "levelCaption"},
    {-37, &Controller::ownBodyItems, "ownBodyItems"},
    {-36, &Controller::ownBagItems, "ownBagItems"},
    {-35, &Controller::ownBoxItems, "ownBoxItems"},
    {-34, &Controller::magicTreeMsg, "magicTreeMsg"},
    {-32, &Controller::bgItemImage, "bgItemImage"},
    {-31, &Controller::bgItemTemplates, "bgItemTemplates"},
    {-30, &Controller::messageSubCommand, "messageSubCommand"},
    {-29, &Controller::messageNotLogin, "messageNotLogin"},
    {-28, &Controller::messageNotMap, "messageNotMap"},
    {-26, &Controller::serverDialog, "serverDialog"},
    {-25, &Controller::serverInfo, "serverInfo"},
    {-24, &Controller::mapInfo, "mapInfo"},
    {-23, &Controller::npcAuras, "npcAuras"},
    {-22, &Controller::mapReset, "mapReset"},
    {-21, &Controller::mapItemRemoved, "mapItemRemoved"},
    {-20, &Controller::ownPickItem, "ownPickItem"},
    {-19, &Controller::itemPickedByOther, "itemPickedByOther"},
    {-18, &Controller::ownThrowItem, "ownThrowItem"},
    {0, &Controller::charList, "charList"},
    {1, &Controller::loginResult, "loginResult"},
    {2, &Controller::charSelection, "charSelection"},
    {6, &Controller::ownMoney, "ownMoney"},
    {7, &Controller::saleRequest, "saleRequest"},
    {11, &Controller::bossFrameData, "bossFrameData"},
    {20, &Controller::instanceInfo, "instanceInfo"},
    {24, &Controller::optionList, "optionList"},
    {27, &Controller::serverMenu, "serverMenu"},
    {29, &Controller::zoneList, "zoneList"},
    {32, &Controller::npcDialog, "npcDialog"},
    {33, &Controller::npcMenuCaptions, "npcMenuCaptions"},
    {38, &Controller::npcChat, "npcChat"},
    {39, &Controller::tradeWaitBox, "tradeWaitBox"},
    {40, &Controller::taskGet, "taskGet"},
    {41, &Controller::taskNext, "taskNext"},
    {43, &Controller::taskUpdate, "taskUpdate"},
    {46, &Controller::resetPoint, "resetPoint"},
    {47, &Controller::resetButtons, "resetButtons"},
    {50, &Controller::gameInfoList, "gameInfoList"},
    {54, &Controller::charUseSkill, "charUseSkill"},
    {56, &Controller::charInjure, "charInjure"},
    {57, &Controller::serverMenuList, "serverMenuList"},
    {58, &Controller::moveFast, "moveFast"},
    {62, &Controller::charInfoMessage, "charInfoMessage"},
    {63, &Controller::ownKillTarget, "ownKillTarget"},
    {64, &Controller::clearKillTarget, "clearKillTarget"},
    {65, &Controller::timedMessage, "timedMessage"},
    {66, &Controller::imageByName, "imageByName"},
    {68, &Controller::mapItemAdded, "mapItemAdded"},
    {69, &Controller::accountDeletionFlag, "accountDeletionFlag"},
    {81, &Controller::mobFlag1, "mobFlag1"},
    {82, &Controller::mobFlag2, "mobFlag2"},
    {83, &Controller::mobAttackMob, "mobAttackMob"},
    {84, &Controller::charRevival, "charRevival"},
    {85, &Controller::mobFlag3, "mobFlag3"},
    {86, &Controller::mobFlag4, "mobFlag4"},
    {87, &Controller::mobFlag5, "mobFlag5"},
    {88, &Controller::inputDialog, "inputDialog"},
    {90, &Controller::otherPlayerItems, "otherPlayerItems"},
    {92, &Controller::messageLog, "messageLog"},
    {94, &Controller::infoText, "infoText"},
    {99, &Controller::giftCodeResult, "giftCodeResult"},
    {112, &Controller::specialSkill, "specialSkill"},
    {116, &Controller::transferQr, "transferQr"},
};

// Second dispatch. One line per command.
const Controller::Route kSecondRoutes[] = {
    {-75, &Controller::mobBossLevel, "mobBossLevel"},
    {-73, &Controller::npcVisibility, "npcVisibility"},
    {-17, &Controller::meDie, "meDie"},
    {-16, &Controller::meLive, "meLive"},
    {-14, &Controller::itemDropByChar, "itemDropByChar"},
    {-13, &Controller::mobRespawn, "mobRespawn"},
    {-12, &Controller::mobDie, "mobDie"},
    {-11, &Controller::mobAttackMe, "mobAttackMe"},
    {-10, &Controller::mobAttackChar, "mobAttackChar"},
    {-9, &Controller::mobHit, "mobHit"},
    {-8, &Controller::charWaitToDie, "charWaitToDie"},
    {-7, &Controller::charMove, "charMove"},
    {-6, &Controller::charLeave, "charLeave"},
    {-5, &Controller::charEnter, "charEnter"},
    {-4, &Controller::playerAttackNP, "playerAttackNP"},
    {-3, &Controller::powerGain, "powerGain"},
    {-2, &Controller::yenGain, "yenGain"},
    {-1, &Controller::exchangeGold, "exchangeGold"},
    {18, &Controller::charPositions, "charPositions"},
    {19, &Controller::killCount, "killCount"},
    {44, &Controller::charChat, "charChat"},
    {45, &Controller::mobHpChange, "mobHpChange"},
    {74, &Controller::mobLeaveItem, "mobLeaveItem"},
    {95, &Controller::goldGain, "goldGain"},
    {96, &Controller::taskOrderList, "taskOrderList"},
    {97, &Controller::taskOrderProgress, "taskOrderProgress"},
};

// Turns a route list into a direct lookup; N is deduced from the array, so a new route needs no
// count to be updated.
template <size_t N>
std::array<Controller::Handler, 256> buildTable(const Controller::Route (&routes)[N]) {
    // The empty braces set every slot to null, which dispatch takes to mean that no handler
    // exists.
    std::array<Controller::Handler, 256> t{};
    for (const Controller::Route& r : routes) {
        // Tab 2's client has no transfer top-up.
        if constexpr (!kIsTab1) {
            // Leaves slot 116 null, so dispatch ignores the command. buildNames must skip the same
            // routes, or handlerName would name a handler that never runs.
            if (r.command == 116) continue;
        }
        // If a list held a command twice, the later route would silently replace the earlier one.
        t[slot(r.command)] = r.handler;
    }
    return t;
}

// Mirrors buildTable slot for slot, so that a handler and its name are found with the same index.
// It stores pointers to the names, not copies.
template <size_t N>
std::array<const char*, 256> buildNames(const Controller::Route (&routes)[N]) {
    std::array<const char*, 256> t{};
    for (const Controller::Route& r : routes) {
        if constexpr (!kIsTab1) {
            if (r.command == 116) continue;
        }
        t[slot(r.command)] = r.name;
    }
    return t;
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const std::array<const char*, 256>& firstNames() {
    static const auto t = buildNames(kFirstRoutes);
    return t;
}
const std::array<const char*, 256>& secondNames() {
    static const auto t = buildNames(kSecondRoutes);
    return t;
}

// Hands out the pointer itself, which lets resetState see whether a controller exists, or destroy
// it, without creating one as gI would.
std::unique_ptr<Controller>& instanceSlot() {
    static std::unique_ptr<Controller> c;
    return c;
}
std::unique_ptr<Controller>& instance2Slot() {
    static std::unique_ptr<Controller> c;
    return c;
}

}  // namespace

// Creates the controller on first use. resetState clears this object in place, so references to it
// survive a reset.
Controller& Controller::gI() {
    auto& c = instanceSlot();
    if (!c) c = std::make_unique<Controller>();
    return *c;
}

// Same lazy creation for the second controller, but resetState destroys this one: do not keep the
// reference across a reset.
Controller& Controller::gI2() {
    auto& c = instance2Slot();
    if (!c) c = std::make_unique<Controller>();
    return *c;
}

void Controller::resetState() {
    if (instanceSlot()) {
        instanceSlot()->messWait.reset();
        // The names stay in the handled array; with the count at zero they are stale and must not
        // be read.
        instanceSlot()->handledCount = 0;
    }
    // Destroys the second controller, if there is one; the next gI2 call builds a fresh one.
    instance2Slot().reset();
    isConnectOK = isConnectionFail = isDisconnected = isMain = false;
    isConnectOK2 = isConnectionFail2 = isDisconnected2 = false;
    isLoadingData = false;
    frameHT_NEWBOSS.clear();
    npcAurasOfMap.clear();
    isStopReadMessage = false;
    isUpdateData = isUpdateMap = isUpdateSkill = isUpdateItem = false;
    resourceTotal = resourceReceived = 0;
    isResourceDone = resourceVersionCurrent = false;
    musicReceived = 0;
    inputDialogValue = 0;
    playerData.clear();
    mapNames.clear();
    planetNames.clear();
    serverDialogText.clear();
    linkDefault.clear();
    icons.clear();
}

const std::array<Controller::Handler, 256>& Controller::firstTable() {
    static const auto t = buildTable(kFirstRoutes);
    return t;
}

const std::array<Controller::Handler, 256>& Controller::secondTable() {
    static const auto t = buildTable(kSecondRoutes);
    return t;
}

// Looks in the first list, then the second: for -7 slot 249 is empty in the first and gives
// "charMove" in the second. Returns null for a command in neither list, so callers must check.
// Messages that only Controller2 knows are not found here.
const char* Controller::handlerName(int command) {
    if (const char* n = firstNames()[slot(command)]) return n;
    return secondNames()[slot(command)];
}

// The count keeps rising after the array is full, so it tells how many handlers ran, not how many
// names are stored. Readers must limit their index to the array's size.
void Controller::noteHandled(const char* name) {
    if (handledCount < static_cast<int>(handled.size())) handled[static_cast<size_t>(handledCount)] = name;
    ++handledCount;
}

// The conditional yields the variable itself, so the assignment sets the flag of one connection
// and leaves the other's alone. isMain remembers which connection reported last.
void Controller::onConnectOK(bool isMain1) {
    isMain = isMain1;
    (isMain1 ? isConnectOK : isConnectOK2) = true;
}

// Leaves the connect and disconnect flags as they are, so several can be true at the same time.
void Controller::onConnectionFail(bool isMain1) {
    isMain = isMain1;
    (isMain1 ? isConnectionFail : isConnectionFail2) = true;
}

void Controller::onDisconnected(bool isMain1) {
    isMain = isMain1;
    (isMain1 ? isDisconnected : isDisconnected2) = true;
}

// The order matters: the record is emptied first, the three handling steps share one reader, and
// cleanup comes last because dispatch still looks at the reader when a handler fails.
void Controller::onMessage(Message& msg) {
    handledCount = 0;
    mSystem::printlnf("<<<Read cmd= {}", msg.command);
    GameCanvas::timeLoading = 15;
    // A non-null name means Controller2 handled the message, but this does not end the processing;
    // both tables are still consulted.
    if (const char* name = Controller2::readMessage(msg)) noteHandled(name);
    const size_t s = slot(msg.command);
    dispatch(firstTable()[s], msg, firstNames()[s]);
    // Runs even if the first table had a handler or that handler failed. The two lists share no
    // command at present, so at most one of these calls finds a handler. A command put in both
    // would start its second handler wherever the first stopped reading.
    dispatch(secondTable()[s], msg, secondNames()[s]);
    msg.cleanup();
}

void Controller::dispatch(Handler h, Message& msg, const char* name) {
    if (!h) return;
    // Noted before the call, so a handler that throws is still in the record. The null check above
    // keeps missing names out of it.
    noteHandled(name);
    try {
        (this->*h)(msg);
    } catch (const std::exception& e) {
        // The reader may be absent, in which case both numbers are logged as 0. The position shows
        // how far the handler got; whatever it changed before the throw remains changed.
        const int pos = msg.dis ? msg.dis->posRead : 0;
        const int left = msg.dis ? msg.dis->available() : 0;
        mSystem::println(fmt::format("cmd {} ({}) stopped at {}, {} bytes left: {}", msg.command, name, pos,
                                     left, e.what()));
    }
}

std::optional<ItemOption> Controller::readItemOption(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readInt();
    const int param = r.readInt();
    // Tested after both integers are read, because the parameter is sent even with an id of -1.
    // Returning earlier would leave it in the reader and shift all later reads.
    if (id == -1) return std::nullopt;
    return ItemOption{id, param};
}

// The reads must follow the order of the fields in the message. A template id of -1 stands for no
// item, and nothing more is read for it, unlike in readItemOption.
std::optional<Item> Controller::readItem(Message& msg) {
    myReader& r = msg.reader();
    const int16_t templateId = r.readShort();
    if (templateId == -1) return std::nullopt;
    Item it;
    it.templateId = templateId;
    it.quantity = r.readInt();
    it.info = r.readUTF();
    it.content = r.readUTF();
    const int n = r.readUnsignedByte();
    // Counts the options sent, not those kept: with n = 3 and an id of -1 in the middle, three are
    // read and two stored, so positions in itemOption can differ from those in the message.
    for (int i = 0; i < n; ++i)
        if (auto o = readItemOption(msg)) it.itemOption.push_back(*o);
    return it;
}

// Reads a length and then that many bytes; a returned array holds at least two.
std::optional<std::vector<int8_t>> Controller::readByteArray(myReader& r) {
    const int n = r.readInt();
    // Checked before allocating: a negative length would turn into an enormous size_t, and one
    // beyond the remaining bytes could not be filled.
    if (n < 0 || n > r.available())
        throw ReadError(fmt::format("byte array of {} with {} bytes left", n, r.available()));
    std::vector<int8_t> data(static_cast<size_t>(n));
    r.read(std::span<int8_t>(data));
    // Comes after the read so that the reader moves past the data. With n = 1 the byte is consumed
    // and the caller still gets nothing.
    if (n < 2) return std::nullopt;
    return data;
}

}  // namespace KV_CLIENT_NS
