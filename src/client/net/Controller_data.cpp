// Game data: the version exchange, the four data bodies kept in the record store, the resource
// download, icons, and the -28 channel that carries most of it.
#include <fmt/format.h>

#include <algorithm>

#include "app/GameCanvas.h"
#include "app/InputDlg.h"
#include "app/LoginScr.h"
#include "app/Rms.h"
#include "app/mSystem.h"
#include "automation/ModFunc.h"
#include "gfx/ImgByName.h"
#include "gfx/SmallImage.h"
#include "gfx/mGraphics.h"
#include "net/Controller.h"
#include "net/ItemTemplates.h"
#include "net/Service.h"
#include "panel/Panel.h"
#include "platform/Files.h"
#include "platform/SkeletonBundle.h"
#include "services/MoneyCharge.h"
#include "services/PhucLoiPanel.h"
#include "skeleton/CharSpineManager.h"
#include "world/Char.h"
#include "world/Effect.h"
#include "world/GameScr.h"
#include "world/ServerEffect.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {
namespace {

constexpr const char* kGeneralRecords[6] = {"KV_dart",  "KV_arrow", "KV_effect",
                                            "KV_image", "KV_part",  "KV_skill"};

// The payload from the marked position to the end: the raw body as it is stored.
Rms::Bytes bodyFromMark(myReader& r) {
    r.reset();
    return Rms::Bytes(r.buffer().begin() + r.posRead, r.buffer().end());
}

void saveVersion(const char* record, int8_t version) {
    Rms::saveRMS(record, Rms::Bytes{version});
}

// Parses a stored body with `parse`; a missing record stops the handling of the announcement.
template <typename Parse>
void parseStored(const std::string& record, Parse&& parse) {
    auto data = Rms::loadRMS(record);
    if (!data) throw ReadError("record " + record + " is missing");
    myReader r(std::move(*data));
    parse(r);
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

ItemTemplate readItemTemplate(myReader& r, int16_t id) {
    ItemTemplate it;
    it.id = id;
    it.type = r.readByte();
    it.gender = r.readByte();
    it.name = r.readUTF();
    it.description = r.readUTF();
    it.level = r.readByte();
    it.strRequire = r.readInt();
    it.iconID = r.readShort();
    it.part = r.readShort();
    it.isUpToUp = r.readBool();
    return it;
}

}  // namespace

void Controller::loadStoredVersions() {
    const auto load = [](const char* record, int8_t& version) {
        const auto data = Rms::loadRMS(record);
        if (data && !data->empty()) version = (*data)[0];
    };
    load("KVdataVersion", GameScr::vcData);
    load("KVmapVersion", GameScr::vcMap);
    load("KVskillVersion", GameScr::vcSkill);
    load("KVitemVersion", GameScr::vcItem);
}

void Controller::checkAllDataLoaded() {
    if (GameScr::vcData != GameScr::vsData || GameScr::vcMap != GameScr::vsMap ||
        GameScr::vcSkill != GameScr::vsSkill || GameScr::vcItem != GameScr::vsItem)
        return;
    // The pictures, effects, parts and skill paints are built from their KV_* records here.
    loadGeneralTables();
    GameScr::loadPartsAndSkillPaints();
    GameScr::isLoadAllData = true;
    isLoadingData = false;
    Service::gI().clientOk();
}

// The tables of the general data that the pictures and effects read: the packed small-image
// table ("KV_image") and the server-effect templates ("KV_effect").
void Controller::loadGeneralTables() {
    SmallImage::init();
    if (auto effects = Rms::loadRMS("KV_effect")) EffectCharPaint::readTable(*effects);
}

// ---- the version exchange (-28/4) ----

// 4: vsData, vsMap, vsSkill, vsItem byte, one ignored byte
void Controller::versionAnnouncement(Message& msg) {
    myReader& r = msg.reader();
    // The server took the login: the remember choice keeps or clears the account records.
    if (GameCanvas::loginScr) GameCanvas::loginScr->savePass();
    GameScr::vsData = r.readByte();
    GameScr::vsMap = r.readByte();
    GameScr::vsSkill = r.readByte();
    GameScr::vsItem = r.readByte();
    r.readByte();
    isLoadingData = true;
    Service& service = Service::gI();
    if (GameScr::vsData == GameScr::vcData) {
        isUpdateData = false;
    } else {
        isUpdateData = true;
        GameScr::isLoadAllData = false;
        service.updateData();
    }
    if (GameScr::vsMap == GameScr::vcMap) {
        if (!GameScr::isLoadAllData) parseStored("KVmap", [&](myReader& body) { createMap(body); });
        isUpdateMap = false;
    } else {
        isUpdateMap = true;
        GameScr::isLoadAllData = false;
        service.updateMap();
    }
    if (GameScr::vsSkill == GameScr::vcSkill) {
        if (!GameScr::isLoadAllData) parseStored("KVskill", [&](myReader& body) { createSkill(body); });
        isUpdateSkill = false;
    } else {
        isUpdateSkill = true;
        GameScr::isLoadAllData = false;
        service.updateSkill();
    }
    if (GameScr::vsItem == GameScr::vcItem) {
        for (const char* record : {"KVitem0", "KVitem1", "KVitem2", "KVitem100"})
            parseStored(record, [&](myReader& body) { loadItemNew(body, -1, false); });
        isUpdateItem = false;
    } else {
        isUpdateItem = true;
        GameScr::isLoadAllData = false;
        service.updateItem();
    }
    checkAllDataLoaded();
}

// ---- the four bodies ----

// -87: the general data: version byte, six byte arrays (dart, arrow, effect, image, part, skill).
// The arrays, each stored whole under its KV_ record and read by its table:
//   dart:   count short; per dart: id short, frames byte, per frame small-image id short
//   arrow:  count short; per arrow: id short, frames byte, per frame small-image id short
//   effect: count short; per template: idEf short, frames byte, per frame idImg short, dx short,
//           dy short (EffectCharPaint::readTable)
//   image:  count short; per id: sheet ubyte, x, y, w, h short (SmallImage::readImage)
//   part:   the part table, laid out beside Part::readTable
//   skill paint: the skill-paint table, laid out beside SkillPaint::readTable
void Controller::gameData(Message& msg) {
    createData(msg.reader(), true);
    isUpdateData = false;
    checkAllDataLoaded();
}

void Controller::createData(myReader& r, bool isSaveRMS) {
    const int8_t version = r.readByte();
    std::vector<std::optional<std::vector<int8_t>>> arrays;
    for (int i = 0; i < 6; ++i) arrays.push_back(readByteArray(r));
    GameScr::vcData = version;
    if (!isSaveRMS) return;
    for (size_t i = 0; i < 6; ++i) Rms::saveRMS(kGeneralRecords[i], arrays[i].value_or(Rms::Bytes{}));
    saveVersion("KVdataVersion", version);
    // A leftover of an older client layout.
    platform::files::removeFile(Rms::GetiPhoneDocumentsPath() + "/KVdata");
}

// Map data: version byte; n ubyte x map name text; n byte x NPC template [name text, head short,
//   body short, leg short, rows byte x (items byte x text)]; n byte x monster template [type byte,
//   name text, hp int, rangeMove byte, speed byte, dartType byte]
void Controller::createMap(myReader& r) {
    const int8_t version = r.readByte();
    std::vector<std::string> names;
    for (int i = 0, n = r.readUnsignedByte(); i < n; ++i) names.push_back(r.readUTF());
    std::vector<NpcTemplate> npcs;
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        NpcTemplate t;
        t.npcTemplateId = i;
        t.name = r.readUTF();
        t.headId = r.readShort();
        t.bodyId = r.readShort();
        t.legId = r.readShort();
        for (int row = 0, rows = r.readByte(); row < rows; ++row) {
            std::vector<std::string> items;
            for (int k = 0, m = r.readByte(); k < m; ++k) items.push_back(r.readUTF());
            t.menu.push_back(std::move(items));
        }
        npcs.push_back(std::move(t));
    }
    std::vector<MobTemplate> mobs;
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        MobTemplate t;
        t.mobTemplateId = static_cast<int8_t>(i);
        t.type = r.readByte();
        t.name = r.readUTF();
        t.hp = r.readInt();
        t.rangeMove = r.readByte();
        t.speed = r.readByte();
        t.dartType = r.readByte();
        mobs.push_back(std::move(t));
    }
    GameScr::vcMap = version;
    TileMap::mapNames = std::move(names);
    GameScr::npcTemplates = std::move(npcs);
    GameScr::mobTemplates = std::move(mobs);
}

// Skill data: version byte; n byte x option name text; n byte x class [name text, n byte x template
//   [id byte, name text, maxPoint byte, manaUseType byte, type byte, iconId short, damInfo text,
//   description text, n byte x skill [skillId short, point byte, powRequire long, manaUse short,
//   coolDown int, dx short, dy short, maxFight byte, damage short, price short, moreInfo text]]]
void Controller::createSkill(myReader& r) {
    const int8_t version = r.readByte();
    std::vector<SkillOptionTemplate> options;
    for (int i = 0, n = r.readByte(); i < n; ++i) options.push_back(SkillOptionTemplate{i, r.readUTF()});
    std::vector<NClass> classes;
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        NClass c;
        c.classId = i;
        c.name = r.readUTF();
        for (int j = 0, m = r.readByte(); j < m; ++j) {
            auto t = std::make_unique<SkillTemplate>();
            t->id = r.readByte();
            t->classId = i;
            t->name = r.readUTF();
            t->maxPoint = r.readByte();
            t->manaUseType = r.readByte();
            t->type = r.readByte();
            t->iconId = r.readShort();
            t->damInfo = r.readUTF();
            t->description = splitLines(r.readUTF());
            for (int k = 0, s = r.readByte(); k < s; ++k) {
                auto skill = std::make_unique<Skill>();
                skill->template_ = t.get();
                skill->skillId = r.readShort();
                skill->point = r.readByte();
                skill->powRequire = r.readLong();
                skill->manaUse = r.readShort();
                skill->coolDown = r.readInt();
                skill->dx = r.readShort();
                skill->dy = r.readShort();
                skill->maxFight = r.readByte();
                skill->damage = r.readShort();
                skill->price = r.readShort();
                skill->moreInfo = r.readUTF();
                t->skills.push_back(std::move(skill));
            }
            c.skillTemplates.push_back(std::move(t));
        }
        classes.push_back(std::move(c));
    }
    // The own skill list points into the table being replaced: it follows by id.
    std::vector<int16_t> ownIds;
    for (const Skill* s : Char::myCharz().vSkill) ownIds.push_back(s->skillId);
    GameScr::vcSkill = version;
    GameScr::sOptionTemplates = std::move(options);
    GameScr::nClasss = std::move(classes);
    Skills::skills.clear();
    for (auto& c : GameScr::nClasss)
        for (auto& t : c.skillTemplates)
            for (auto& s : t->skills) Skills::add(s.get());
    auto& own = Char::myCharz().vSkill;
    own.clear();
    for (int16_t id : ownIds)
        if (Skill* s = Skills::get(id)) own.push_back(s);
}

// Item data: version byte, part byte, then by part: 0 options [n int x (name text, type byte)];
//   1 templates [n short x template]; 2 [first short, end short, (end - first) x template];
//   100 head arrays [n short x (n byte x short)]
void Controller::loadItemNew(myReader& r, int /*type*/, bool isSave) {
    r.mark(100000);
    const int8_t version = r.readByte();
    const int part = r.readByte();
    GameScr::vcItem = version;
    switch (part) {
        case 0: {
            std::vector<ItemOptionTemplate> options;
            for (int i = 0, n = r.readInt(); i < n; ++i) {
                ItemOptionTemplate o;
                o.id = i;
                o.name = r.readUTF();
                o.type = r.readByte();
                options.push_back(std::move(o));
            }
            GameScr::iOptionTemplates = std::move(options);
            break;
        }
        case 1: {
            ItemTemplates::itemTemplates.clear();
            for (int i = 0, n = r.readShort(); i < n; ++i)
                ItemTemplates::add(readItemTemplate(r, static_cast<int16_t>(i)));
            break;
        }
        case 2: {
            const int first = r.readShort();
            const int end = r.readShort();
            for (int id = first; id < end; ++id)
                ItemTemplates::add(readItemTemplate(r, static_cast<int16_t>(id)));
            break;
        }
        case 100:
            readArrHead(r);
            break;
        default:
            return;
    }
    if (!isSave) return;
    Rms::saveRMS("KVitem" + std::to_string(part), bodyFromMark(r));
    if (part == 2) {
        saveVersion("KVitemVersion", version);
        isUpdateItem = false;
        checkAllDataLoaded();
    }
}

void Controller::createItemNew(myReader& r) {
    try {
        loadItemNew(r, -1, true);
    } catch (const std::exception&) {
        // A broken item part is dropped; the next announcement asks for it again.
    }
}

// n short x (n byte x head id short)
void Controller::readArrHead(myReader& r) {
    std::vector<std::vector<int16_t>> heads;
    for (int i = 0, n = r.readShort(); i < n; ++i) {
        std::vector<int16_t> row;
        for (int k = 0, m = r.readByte(); k < m; ++k) row.push_back(r.readShort());
        heads.push_back(std::move(row));
    }
    GameScr::arrHead = std::move(heads);
}

// ---- channel -28 ----

// -28: sub-command byte, then its payload
void Controller::messageNotMap(Message& msg) {
    messageNotMapSub(msg);
}

void Controller::messageNotMapSub(Message& msg) {
    myReader& r = msg.reader();
    const int sub = r.readByte();
    try {
        switch (sub) {
            case 4:
                versionAnnouncement(msg);
                break;
            case 6: {
                r.mark(100000);
                createMap(r);
                Rms::saveRMS("KVmap", bodyFromMark(r));
                saveVersion("KVmapVersion", GameScr::vcMap);
                isUpdateMap = false;
                checkAllDataLoaded();
                break;
            }
            case 7: {
                r.mark(100000);
                createSkill(r);
                Rms::saveRMS("KVskill", bodyFromMark(r));
                saveVersion("KVskillVersion", GameScr::vcSkill);
                isUpdateSkill = false;
                checkAllDataLoaded();
                break;
            }
            case 8:
                mSystem::println("GET UPDATE_ITEM ");
                createItemNew(r);
                break;
            case 9:
                mSystem::println("messageNotMap 9");
                break;
            case 10:
                mapTemplate(msg);
                break;
            case 12:
                mSystem::println("messageNotMap 12");
                break;
            case 16:
                MoneyCharge::gI().switchToMe();
                break;
            case 17: {
                // The task is over: the task tab shows none.
                Char& me = Char::myCharz();
                me.ctaskId = -1;
                me.taskMaint.reset();
                if (Panel* p = GameCanvas::panel.get();
                    p && p->isShow && p->type == Panel::TYPE_MAIN && p->currentTabIndex == Panel::MAIN_TASK)
                    p->setTab();
                break;
            }
            case 18: {
                const int value = r.readInt();
                // The canvas's input dialog takes the value as its command's argument.
                inputDialogValue = value;
                GameCanvas::endDlg();
                if (GameCanvas::inputDlg && GameCanvas::inputDlg->center)
                    GameCanvas::inputDlg->center->p = std::any(value);
                break;
            }
            case 20: {
                Char::myCharz().cPk = r.readByte();
                GameScr::addInfo(fmt::format("PK: {}", Char::myCharz().cPk));
                break;
            }
            case 35: {
                const std::string text = r.readUTF();
                GameCanvas::endDlg();
                GameScr::resetButton();
                GameScr::addInfo(text);
                break;
            }
            case 36:
                GameScr::flag36 = r.readByte();
                break;
            default:
                break;
        }
    } catch (const std::exception& e) {
        mSystem::println(fmt::format("LOI TAI messageNotMap + {} at {}, {} bytes left: {}", sub, r.posRead,
                                     r.available(), e.what()));
    }
}

// ---- resources and icons ----

// -74: step byte; 0: version int; 1: count short; 2: path text, length int, bytes; 3: version int;
//      4: name text, byte array; 5 (tab 1): name text, length int, bytes
void Controller::resourceDownload(Message& msg) {
    if (!GameCanvas::isGetResourceFromServer) return;
    myReader& r = msg.reader();
    const int step = r.readByte();
    const int lastStep = kIsTab1 ? 5 : 4;
    if (step < 0 || step > lastStep) return;
    switch (step) {
        case 0: {
            const int version = r.readInt();
            const auto stored = Rms::loadRMSString("ResVersion");
            resourceVersionCurrent = stored && *stored == std::to_string(version);
            // Current: the stored large images load and the login goes on; otherwise the files
            // are asked for (their count first).
            if (!resourceVersionCurrent) {
                isResourceDone = false;
                Service::gI().getResource(1);
            }
            break;
        }
        case 1: {
            resourceTotal = r.readShort();
            resourceReceived = 0;
            musicReceived = 0;  // a new download brings its clips again
            Service::gI().getResource(2);
            break;
        }
        case 2: {
            const std::string path = r.readUTF();
            const int n = r.readInt();
            if (n < 0 || n > r.available())
                throw ReadError(fmt::format("file of {} with {} left", n, r.available()));
            Rms::Bytes data(static_cast<size_t>(n));
            r.read(std::span<int8_t>(data));
            const size_t slash = path.rfind('/');
            const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            // The record store maps the name to a safe file name.
            Rms::saveRMS(fmt::format("x{}{}", mGraphics::zoomLevel, name), data);
            ++resourceReceived;
            break;
        }
        case 3: {
            const int version = r.readInt();
            Rms::saveRMSInt("musicSize", musicReceived);
            ModFunc::GI().InitMusic();  // the player reads the clips just stored
            Rms::saveRMSString("ResVersion", std::to_string(version));
            Service::gI().getResource(3);
            isResourceDone = true;
            // The files just stored replace the packaged pictures.
            GameCanvas::endDlg();
            SmallImage::loadBigImage();
            GameScr::loadBg();
            break;
        }
        case 4: {
            // Kept by its place in the download, not by the name the server gives, so the
            // player finds clip i under "music_" + i + ".ogg" (the one-byte count caps them).
            const std::string name = r.readUTF();
            auto data = readByteArray(r);
            if (!data || musicReceived >= kMaxMusicClips) break;
            Rms::saveRMS(ModFunc::MusicRecordName(musicReceived), *data);
            mSystem::println("music " + name + " stored");
            ++musicReceived;
            break;
        }
        case 5: {
            const std::string name = r.readUTF();
            const int n = r.readInt();
            if (n < 0 || n > r.available() || static_cast<size_t>(n) > platform::bundle::kMaxBundleBytes)
                throw ReadError(fmt::format("bundle of {} with {} left", n, r.available()));
            std::vector<int8_t> data(static_cast<size_t>(n));
            r.read(std::span<int8_t>(data));
            mSystem::println("bundle " + name);
            CharSpineManager::ReceiveBundleFromServer(name, data);
            break;
        }
        default:
            break;
    }
}

// -67: icon id int, image bytes (int length + bytes)
void Controller::iconImage(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readInt();
    auto data = readByteArray(r);
    mSystem::println("GET ICON: " + std::to_string(id));
    if (!data) return;
    SmallImage::onIcon(id, *data);
    icons[id] = std::move(*data);
}

// -77: n short, n x version byte
void Controller::smallImageVersions(Message& msg) {
    myReader& r = msg.reader();
    const int n = r.readShort();
    if (n < 0 || n > r.available())
        throw ReadError(fmt::format("{} versions with {} bytes left", n, r.available()));
    std::vector<int8_t> versions(static_cast<size_t>(n));
    r.read(std::span<int8_t>(versions));
    SmallImage::setVersions(std::move(versions));
}

// 66: name text, nFrame byte, image bytes (int length + bytes)
void Controller::imageByName(Message& msg) {
    myReader& r = msg.reader();
    const std::string name = r.readUTF();
    const int8_t nFrame = r.readByte();
    auto data = readByteArray(r);
    if (data) ImgByName::onImage(name, nFrame, *data);
}

// -66: data id short, sprite data (int length + bytes), sheet image (int length + bytes)
void Controller::effectData(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readShort();
    auto data = readByteArray(r);
    auto png = readByteArray(r);
    if (!data) throw ReadError(fmt::format("effect data {} without frames", id));
    Effect::onEffData(id, *data, png.value_or(std::vector<int8_t>{}));
}

// 99: kind ubyte; kind 6: sub-kind ubyte, 0 n ubyte x [code text, scope ubyte, used ubyte,
// remainSeconds long], 1 n ubyte x [template id int, quantity int]; kind 8: refusal text
void Controller::giftCodeResult(Message& msg) {
    myReader& r = msg.reader();
    const int kind = r.readUnsignedByte();
    if (kind == 8) {
        GameCanvas::startOKDlg(r.readUTF());
        return;
    }
    if (kind != 6) return;
    const int sub = r.readUnsignedByte();
    const int n = r.readUnsignedByte();
    if (sub == 0) {
        std::vector<WelfareGiftCodeEntry> entries;
        for (int k = 0; k < n; ++k) {
            WelfareGiftCodeEntry e;
            e.code = r.readUTF();
            e.scope = r.readUnsignedByte();
            e.used = r.readUnsignedByte() == 1;
            e.remainSeconds = r.readLong();
            entries.push_back(std::move(e));
        }
        PhucLoiPanel::OnGiftCodeList(std::move(entries));
    } else if (sub == 1) {
        std::vector<std::pair<int32_t, int32_t>> rewards;
        std::vector<RedeemedItem> items;
        for (int k = 0; k < n; ++k) {
            const int32_t id = r.readInt();
            const int32_t quantity = r.readInt();
            rewards.emplace_back(id, quantity);
            if (id >= 0 && id <= INT16_MAX && ItemTemplates::get(static_cast<int16_t>(id)))
                items.push_back({static_cast<int16_t>(id), quantity});
        }
        PhucLoiPanel::OnGiftCodeRedeemed(PhucLoiPanel::describeRewards(rewards), items);
    }
}

}  // namespace KV_CLIENT_NS
