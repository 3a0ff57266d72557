// Characters: the character block, characters entering, moving and leaving, the own character's
// stats and death, chat, and the in-game channel -30.
#include <fmt/format.h>

#include <algorithm>

#include "app/GameCanvas.h"
#include "app/TabManager.h"
#include "app/mSystem.h"
#include "gfx/mResources.h"
#include "net/Controller.h"
#include "net/ItemTemplates.h"
#include "net/Service.h"
#include "panel/Panel.h"
#include "platform/Clock.h"
#include "shared/TabObject.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {
namespace {
Char* findChar(int id) {
    Char& me = Char::myCharz();
    if (id == me.charID) return &me;
    return GameScr::findCharInMap(id);
}
}  // namespace

// Character block: clevel byte, isInvisiblez bool, cTypePk byte, class byte, cgender byte, head short,
//   cName text, cHP long, cHPFull long, body short, leg short, bag ubyte, one ignored byte, cx short,
//   cy short, eff5BuffHp short, eff5BuffMp short, n byte x [effect byte, start int, duration int,
//   param short], skeleton name text
void Controller::readCharInfo(Message& msg, Char& c) {
    myReader& r = msg.reader();
    const int previousY = c.cy;
    c.clevel = r.readByte();
    c.isInvisiblez = r.readBool();
    c.cTypePk = r.readByte();
    c.nClassIndex = r.readByte();
    c.cgender = r.readByte();
    c.head = r.readShort();
    c.cName = r.readUTF();
    c.cHP = msg.readLong();
    if (c.cHP == 0) c.statusMe = 14;
    c.cHPFull = msg.readLong();
    c.body = r.readShort();
    c.leg = r.readShort();
    c.bag = r.readUnsignedByte();
    r.readByte();
    c.cx = r.readShort();
    c.cy = r.readShort();
    c.eff5BuffHp = r.readShort();
    c.eff5BuffMp = r.readShort();
    c.vEff.clear();
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        CharEffect e;
        e.templateId = r.readByte();
        e.startTime = r.readInt();
        e.duration = r.readInt();
        e.param = r.readShort();
        c.vEff.push_back(e);
    }
    // The skeleton name: empty removes any skeleton.
    if (const std::string spine = r.readUTF(); spine.empty())
        c.DestroyCharSpine();
    else
        c.InitCharSpine(spine);
    if (TileMap::pxh > 0 && previousY >= TileMap::pxh - 100) c.isFlyUp = true;
}

// -5: charID int, clanID int, character block, teleport kind byte, isMonkey byte, mount id short,
//     cFlag byte, nhap-the byte, idAuraEff short, idEff_Set_Item byte, idHat short
void Controller::charEnter(Message& msg) {
    myReader& r = msg.reader();
    auto c = std::make_unique<Char>();
    c->charID = r.readInt();
    c->clanID = r.readInt();
    if (c->clanID == -100)
        c->isBigMonster = true;
    else if (c->clanID == -2)
        c->isCopy = true;
    readCharInfo(msg, *c);
    const int teleport = r.readByte();
    c->isMonkey = r.readByte();
    c->mountId = r.readShort();
    c->cFlag = r.readByte();
    c->isNhapThe = r.readByte() == 1;
    c->idAuraEff = r.readShort();
    c->idEff_Set_Item = r.readByte();
    c->idHat = r.readShort();
    if (teleport != 0 && c->cy <= 10) {
        c->teleportKind = static_cast<int8_t>(teleport);
        c->isTeleport = teleport != 2;
    }
    GameScr::removeChar(c->charID);
    GameScr::vCharInMap.push_back(std::move(c));
}

// -6: charID int
void Controller::charLeave(Message& msg) {
    GameScr::removeChar(msg.reader().readInt());
}

// -7: charID int, x short, y short
void Controller::charMove(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readInt();
    const int x = r.readShort();
    const int y = r.readShort();
    if (Char* c = GameScr::findCharInMap(id)) {
        c->moveTo(x, y);
        mSystem::printlnf("sees \"{}\" move to ({}, {})", c->cName, x, y);
    }
}

// -17: cPk byte, x short, y short, power long
void Controller::meDie(Message& msg) {
    try {
        myReader& r = msg.reader();
        Char& me = Char::myCharz();
        me.cPk = r.readByte();
        const int x = r.readShort();
        const int y = r.readShort();
        me.cPower = msg.readLong();
        me.countKill = 0;
        me.meDead = true;
        // Thrown back onto the place of death, where it lies; already lying, it is moved there.
        if (me.statusMe == Char::A_DEAD) {
            me.cx = x;
            me.cy = y;
        } else {
            me.startDie(x, y);
        }
        GameScr::onOwnDeath();
    } catch (const std::exception& e) {
        mSystem::println(std::string("Loi tai ME_DIE ") + e.what());
    }
}

// -42: seven long (cHPGoc, cMPGoc, cDamGoc, cHPFull, cMPFull, cHP, cMP); four byte (cspeed and the
//      three per-1000 values); cDamFull long; cDefull int; cCriticalFull byte; cTiemNang long (8 bytes);
//      expForOneAdd short; cDefGoc short; cCriticalGoc byte; seven int (tlDef, tlPst, tlNeDon, tlHutHp,
//      tlHutMp, tileGiamTDHS, timeGiamTDHS); four bool (khangTDHS, isKhongLanh, wearingVoHinh, teleport)
void Controller::ownStats(Message& msg) {
    myReader& r = msg.reader();
    Char& me = Char::myCharz();
    me.cHPGoc = msg.readLong();
    me.cMPGoc = msg.readLong();
    me.cDamGoc = msg.readLong();
    me.cHPFull = msg.readLong();
    me.cMPFull = msg.readLong();
    me.cHP = msg.readLong();
    me.cMP = msg.readLong();
    me.cspeed = r.readByte();
    me.hpFrom1000TiemNang = r.readByte();
    me.mpFrom1000TiemNang = r.readByte();
    me.damFrom1000TiemNang = r.readByte();
    me.cDamFull = msg.readLong();
    me.cDefull = r.readInt();
    me.cCriticalFull = r.readByte();
    me.cTiemNang = r.readLong();
    me.expForOneAdd = r.readShort();
    me.cDefGoc = r.readShort();
    me.cCriticalGoc = r.readByte();
    me.tlDef = msg.readInt3Byte();
    me.tlPst = msg.readInt3Byte();
    me.tlNeDon = msg.readInt3Byte();
    me.tlHutHp = msg.readInt3Byte();
    me.tlHutMp = msg.readInt3Byte();
    me.tileGiamTDHS = msg.readInt3Byte();
    me.timeGiamTDHS = msg.readInt3Byte();
    me.khangTDHS = r.readBool();
    me.isKhongLanh = r.readBool();
    me.wearingVoHinh = r.readBool();
    me.teleport = r.readBool();
}

// 44: charID int, text
void Controller::charChat(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readInt();
    std::string text = r.readUTF();
    if (Char* c = findChar(id)) c->addChat(std::move(text));
}

// ---- channel -30 ----

// -30: sub-command byte, then its payload
void Controller::messageSubCommand(Message& msg) {
    messageSubCommandSub(msg);
}

void Controller::messageSubCommandSub(Message& msg) {
    const int sub = msg.reader().readByte();
    if constexpr (mSystem::isTest) mSystem::println(fmt::format("byte: {}", sub));
    switch (sub) {
        case 0:
            meLoadAll(msg);
            break;
        case 1:
            meLoadClass(msg);
            break;
        case 2:
            meLoadSkill(msg);
            break;
        case 4:
            meLoadInfo(msg);
            break;
        case 5:
            meLoadHp(msg);
            break;
        case 6:
            meLoadMp(msg);
            break;
        case 7:
            playerLoadAll(msg);
            break;
        case 8:
            playerSpeed(msg);
            break;
        case 9:
            playerLoadHp(msg);
            break;
        case 10:
            playerLoadPart(msg, 0);
            break;
        case 11:
            playerLoadPart(msg, 1);
            break;
        case 12:
            playerLoadPart(msg, 2);
            break;
        case 13:
            playerBuffHp(msg);
            break;
        case 14:
            playerInjure(msg);
            break;
        case 15:
            playerHpPos(msg);
            break;
        case 19:
            meBoxSort(msg);
            break;
        case 21:
            meBoxGold(msg);
            break;
        case 23:
            meLearnSkill(msg);
            break;
        case 35:
            playerPkType(msg);
            break;
        case 61:
            skillShortcut(msg);
            break;
        case 62:
            updateSkill(msg);
            break;
        case 63:
            playerMenu(msg);
            break;
        default:
            break;
    }
}

namespace {
std::vector<std::optional<Item>> readItems(Message& msg) {
    std::vector<std::optional<Item>> items;
    for (int i = 0, n = msg.reader().readByte(); i < n; ++i) {
        auto it = Controller::readItem(msg);
        if (it) it->indexUI = i;
        items.push_back(std::move(it));
    }
    return items;
}
}  // namespace

// 0: charID int, ctaskId byte, cgender byte, head short, cName text, cPk byte, cTypePk byte, cPower long,
//    eff5BuffHp short, eff5BuffMp short, class byte; n byte x skill id short; xu long, luongKhoa int,
//    luong int; body, bag, box items (n byte x item each); head short, avatar short, nhap-the byte,
//    time int, status byte, ticked byte, idAuraEff short, idEff_Set_Item byte, idHat short
void Controller::meLoadAll(Message& msg) {
    myReader& r = msg.reader();
    Char& me = Char::myCharz();
    me.charID = r.readInt();
    me.ctaskId = r.readByte();
    me.cgender = r.readByte();
    me.head = r.readShort();
    me.cName = r.readUTF();
    // The caption of this tab (the one whose server sent it, also when it runs in the background).
    TabObject::tabNames[static_cast<size_t>(kTab)] = fmt::format("Tab {} - [{}]", kTab + 1, me.cName);
    TabManager::Instance().updateCaptionTab(TabObject::tabNames);
    me.cPk = r.readByte();
    me.cTypePk = r.readByte();
    me.cPower = r.readLong();
    me.eff5BuffHp = r.readShort();
    me.eff5BuffMp = r.readShort();
    me.nClassIndex = r.readByte();
    me.vSkill.clear();
    for (int i = 0, n = r.readByte(); i < n; ++i)
        if (Skill* s = Skills::get(r.readShort())) me.vSkill.push_back(s);
    me.xu = msg.readLong();
    me.luongKhoa = r.readInt();
    me.luong = r.readInt();
    me.arrItemBody = readItems(msg);
    // The worn shirt and trousers give the body and leg pictures.
    auto partOf = [&](size_t slot) -> int16_t {
        if (slot >= me.arrItemBody.size() || !me.arrItemBody[slot]) return -1;
        const ItemTemplate* t = ItemTemplates::get(me.arrItemBody[slot]->templateId);
        return t ? t->part : int16_t{-1};
    };
    me.body = partOf(0);
    me.leg = partOf(1);
    me.arrItemBag = readItems(msg);
    GameScr::countPotionsInBag();
    me.arrItemBox = readItems(msg);
    me.head = r.readShort();
    me.headAvatar = r.readShort();
    me.isNhapThe = r.readByte() == 1;
    me.timeNhapThe = r.readInt();
    me.statusNhapThe = r.readByte();
    me.isTicked = r.readByte() == 1;
    me.idAuraEff = r.readShort();
    me.idEff_Set_Item = r.readByte();
    me.idHat = r.readShort();
    Service::gI().updateCaption(me.cgender);
    Service::gI().androidPack();
}

// 1: class byte, potential long
void Controller::meLoadClass(Message& msg) {
    Char& me = Char::myCharz();
    me.nClassIndex = msg.reader().readByte();
    me.cTiemNang = msg.readLong();
}

// 2: n byte x skill id short
void Controller::meLoadSkill(Message& msg) {
    myReader& r = msg.reader();
    Char& me = Char::myCharz();
    me.vSkill.clear();
    for (int i = 0, n = r.readByte(); i < n; ++i)
        if (Skill* s = Skills::get(r.readShort())) me.vSkill.push_back(s);
    std::sort(me.vSkill.begin(), me.vSkill.end(),
              [](const Skill* a, const Skill* b) { return a->skillId < b->skillId; });
}

// 4: xu long, luong int, cHP long, cMP long, luongKhoa int
void Controller::meLoadInfo(Message& msg) {
    myReader& r = msg.reader();
    Char& me = Char::myCharz();
    me.xu = msg.readLong();
    me.luong = r.readInt();
    me.cHP = msg.readLong();
    me.cMP = msg.readLong();
    me.luongKhoa = r.readInt();
}

// 5: hp long
void Controller::meLoadHp(Message& msg) {
    Char::myCharz().cHP = msg.readLong();
}

// 6: mp long
void Controller::meLoadMp(Message& msg) {
    Char::myCharz().cMP = msg.readLong();
}

// 7: charID int, clanID int, character block, idAuraEff short, idEff_Set_Item byte, idHat short;
//    for the own character only the last three are taken
void Controller::playerLoadAll(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readInt();
    Char& me = Char::myCharz();
    if (id == me.charID) {
        // The own character keeps its position and stats (driven here); it takes its looks.
        Char scratch;
        scratch.clanID = r.readInt();
        readCharInfo(msg, scratch);
        me.idAuraEff = r.readShort();
        me.idEff_Set_Item = r.readByte();
        me.idHat = r.readShort();
        return;
    }
    Char* c = GameScr::findCharInMap(id);
    if (!c) return;
    c->clanID = r.readInt();
    readCharInfo(msg, *c);
    c->idAuraEff = r.readShort();
    c->idEff_Set_Item = r.readByte();
    c->idHat = r.readShort();
}

// 8: charID int, speed byte
void Controller::playerSpeed(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readInt();
    const int8_t speed = r.readByte();
    if (Char* c = findChar(id)) c->cspeed = speed;
}

// 9: charID int, hp int, full hp int
void Controller::playerLoadHp(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readInt();
    const int hp = r.readInt();
    const int full = r.readInt();
    if (Char* c = findChar(id)) {
        c->cHP = hp;
        c->cHPFull = full;
    }
}

// 10, 11, 12: charID int, hp int, full hp int, three shorts (the part first)
void Controller::playerLoadPart(Message& msg, int part) {
    myReader& r = msg.reader();
    const int id = r.readInt();
    const int hp = r.readInt();
    const int full = r.readInt();
    const int16_t value = r.readShort();
    r.readShort();
    r.readShort();
    Char* c = findChar(id);
    if (!c) return;
    c->cHP = hp;
    c->cHPFull = full;
    // -1 selects the default part when the character is drawn.
    if (part == 0)
        c->wp = value;
    else if (part == 1)
        c->body = value;
    else
        c->leg = value;
}

// 13: charID int, hp int, full hp int, eff5BuffHp short, eff5BuffMp short
void Controller::playerBuffHp(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readInt();
    const int hp = r.readInt();
    const int full = r.readInt();
    const int16_t buffHp = r.readShort();
    const int16_t buffMp = r.readShort();
    if (Char* c = findChar(id)) {
        c->cHP = hp;
        c->cHPFull = full;
        c->eff5BuffHp = buffHp;
        c->eff5BuffMp = buffMp;
    }
}

// 14: charID int, hp long, byte, long
void Controller::playerInjure(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readInt();
    const int64_t hp = msg.readLong();
    r.readByte();
    msg.readLong();
    if (Char* c = findChar(id)) c->cHP = hp;
}

// 15: charID int, hp long, full hp long, x short, y short
void Controller::playerHpPos(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readInt();
    const int64_t hp = msg.readLong();
    const int64_t full = msg.readLong();
    const int x = r.readShort();
    const int y = r.readShort();
    if (Char* c = findChar(id)) {
        c->cHP = hp;
        c->cHPFull = full;
        c->cx = x;
        c->cy = y;
    }
}

// 19: (none)
void Controller::meBoxSort(Message& /*msg*/) {
    auto& box = Char::myCharz().arrItemBox;
    std::stable_partition(box.begin(), box.end(), [](const auto& it) { return it.has_value(); });
}

// 21: gold int
void Controller::meBoxGold(Message& msg) {
    Char::myCharz().xuInBox = msg.reader().readInt();
}

// 23: skill id short
void Controller::meLearnSkill(Message& msg) {
    const int16_t id = msg.reader().readShort();
    Skill* s = Skills::get(id);
    if (!s) return;
    auto& list = Char::myCharz().vSkill;
    if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
    if (s->template_) GameScr::addInfo(s->template_->name);
}

// 35: charID int, PK type byte
void Controller::playerPkType(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readInt();
    const int8_t type = r.readByte();
    Char* c = findChar(id);
    if (!c) return;
    const bool couldFight = c->cTypePk != Char::PK_NORMAL;
    c->cTypePk = type;
    // Attacking players just became possible: the own targets of other kinds are dropped.
    if (c->me && !couldFight && type != Char::PK_NORMAL) {
        c->mobFocus = nullptr;
        c->npcFocus = nullptr;
        c->itemFocus = nullptr;
    }
}

// 61: key text, n int, n bytes
void Controller::skillShortcut(Message& msg) {
    myReader& r = msg.reader();
    const std::string key = r.readUTF();
    const int n = r.readInt();
    if (n < 0 || n > r.available())
        throw ReadError(fmt::format("shortcut of {} with {} left", n, r.available()));
    std::vector<int8_t> data(static_cast<size_t>(n));
    r.read(std::span<int8_t>(data));
    if (key == "KSkill")
        GameScr::onKSkill(data);
    else if (key == "OSkill")
        GameScr::onOSkill(data);
    else if (key == "CSkill")
        GameScr::onCSkill(data);
}

// 62 (read_UpdateSkill): skill id short. The own character's skill of that template is now this
// level (the power reached it): it replaces the old level in the skill list, the shortcut bars and
// the selection, keeping the cool-down under way; a skill of a template not yet known is learned.
void Controller::updateSkill(Message& msg) {
    const int16_t id = msg.reader().readShort();
    Skill* s = Skills::get(id);
    if (!s || !s->template_) return;
    Char& me = Char::myCharz();
    Skill* old = nullptr;
    for (Skill*& k : me.vSkill)
        if (k && k->template_ == s->template_) {
            old = k;
            k = s;
        }
    if (!old) me.vSkill.push_back(s);
    if (old && old != s) {
        s->lastTimeUseThisSkill = old->lastTimeUseThisSkill;
        for (auto* bar : {&GameScr::keySkill, &GameScr::onScreenSkill})
            for (Skill*& k : *bar)
                if (k == old) k = s;
        if (me.myskill == old) me.myskill = s;
    }
    GameScr::addInfo(fmt::format("{}: {} {}", mResources::updSkill, s->template_->name, s->point));
}

// 63: n byte x [caption text, text, id short]: the menu of the character the own one looks at;
// choosing a line answers with its id (playerMenuAction).
void Controller::playerMenu(Message& msg) {
    myReader& r = msg.reader();
    std::vector<GameScr::PlayerMenuEntry> entries;
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        GameScr::PlayerMenuEntry e;
        e.caption = r.readUTF();
        e.text = r.readUTF();
        e.id = r.readShort();
        entries.push_back(std::move(e));
    }
    GameScr::openPlayerMenu(std::move(entries));
}

}  // namespace KV_CLIENT_NS
