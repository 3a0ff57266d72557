#include "server/LiveWorld.h"
#include "server/Skeletons.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "platform/Log.h"
#include "server/DialogMessages.h"
#include "server/LiveMessages.h"
#include "server/ServerMessages.h"

namespace kvserver {
namespace {

using platform::LogLevel;

constexpr int kTileSize = 24;
constexpr int kMaxChatCharacters = 100;
// The client reports its position a little behind its walking, so waypoints are matched
// with some slack.
constexpr int kWaypointSlackX = 48, kWaypointSlackY = 96;

}  // namespace

// Control characters become spaces, the text is trimmed and cut to a number of characters.
std::string LiveWorld::cleanChat(const std::string& raw) {
    std::string s = raw;
    for (char& c : s)
        if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) c = ' ';
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    s = s.substr(b, s.find_last_not_of(' ') - b + 1);
    int count = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<uint8_t>(s[i]) & 0xC0) != 0x80 && ++count > kMaxChatCharacters)
            return s.substr(0, i);
    return s;
}

LiveWorld::LiveWorld(const World& world, AccountStore* accounts, LiveOptions options)
    : world_(world), accounts_(accounts), options_(options), social_(SocialStore::open(":memory:")) {
    options_.zonesPerMap = std::clamp(options_.zonesPerMap, 1, 100);
    options_.maxPlayersPerZone = std::clamp(options_.maxPlayersPerZone, 1, 127);
    options_.tickMs = std::max(options_.tickMs, 1);
    for (const auto& [id, map] : world_.maps()) {
        std::vector<LiveZone>& zones = zones_[id];
        zones.resize(static_cast<size_t>(options_.zonesPerMap));
        for (size_t z = 0; z < zones.size(); ++z) {
            zones[z].map = &map;
            zones[z].id = static_cast<int>(z);
            for (size_t i = 0; i < map.mobs.size(); ++i) {
                const MapMob& spawn = map.mobs[i];
                LiveMob m;
                m.index = static_cast<int>(i);
                m.spawn = &spawn;
                m.tmpl = &world_.mobTemplates()[static_cast<size_t>(spawn.templateId)];
                m.hp = m.maxHp = std::max<int64_t>(spawn.hp, 1);
                m.x = spawn.x;
                m.y = spawn.y;
                m.dir = i % 2 ? -1 : 1;
                zones[z].mobs.push_back(m);
            }
        }
    }
    placeNpcs();
}

LiveWorld::~LiveWorld() {
    stopTicker();
}

void LiveWorld::startTicker() {
    std::lock_guard lock(tickerMutex_);
    if (ticker_.joinable()) return;
    tickerStop_ = false;
    ticker_ = std::thread([this] {
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        std::unique_lock lock(tickerMutex_);
        while (!tickerStop_) {
            tickerWake_.wait_for(lock, std::chrono::milliseconds(options_.tickMs));
            if (tickerStop_) break;
            auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last);
            last += elapsed;
            lock.unlock();
            // After a stall the world catches up at most one second, like the client's loop.
            advance(std::min<int64_t>(elapsed.count(), 1000));
            lock.lock();
        }
    });
}

void LiveWorld::stopTicker() {
    {
        std::lock_guard lock(tickerMutex_);
        tickerStop_ = true;
    }
    tickerWake_.notify_all();
    if (ticker_.joinable()) ticker_.join();
}

void LiveWorld::advance(int64_t ms) {
    if (ms <= 0) return;
    locked([&] {
        pending_ += ms;
        while (pending_ >= options_.tickMs) {
            pending_ -= options_.tickMs;
            now_ += options_.tickMs;
            tick();
            moveWanderers();
        }
    });
}

int64_t LiveWorld::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

// ---- players, zones and messages ----

LiveZone* LiveWorld::zoneOf(int mapId, int zone) {
    auto it = zones_.find(mapId);
    if (it == zones_.end() || zone < 0 || static_cast<size_t>(zone) >= it->second.size()) return nullptr;
    return &it->second[static_cast<size_t>(zone)];
}

LiveZone* LiveWorld::zoneWithRoom(int mapId, int preferred) {
    auto it = zones_.find(mapId);
    if (it == zones_.end()) return nullptr;
    auto hasRoom = [&](const LiveZone& z) {
        return static_cast<int>(z.players.size()) < options_.maxPlayersPerZone;
    };
    if (LiveZone* z = zoneOf(mapId, preferred); z && hasRoom(*z)) return z;
    for (LiveZone& z : it->second)
        if (hasRoom(z)) return &z;
    return nullptr;
}

LivePlayer* LiveWorld::find(uint64_t session) {
    auto it = players_.find(session);
    return it == players_.end() ? nullptr : it->second.get();
}

LivePlayer* LiveWorld::findChar(int32_t charId) {
    for (auto& [s, p] : players_)
        if (p->c.id == charId) return p.get();
    return nullptr;
}

void LiveWorld::sendTo(LivePlayer& p, Message m) {
    p.out->push(std::move(m));
    if (std::find(dirty_.begin(), dirty_.end(), p.out) == dirty_.end()) dirty_.push_back(p.out);
}

void LiveWorld::broadcast(LiveZone& z, const Message& m, const LivePlayer* except) {
    for (LivePlayer* p : z.players)
        if (p != except) sendTo(*p, m);
}

void LiveWorld::info(LivePlayer& p, const std::string& text) {
    sendTo(p, msg::infoText(text));
}

void LiveWorld::log(const LivePlayer& p, const std::string& what) const {
    platform::logf(-1, LogLevel::Info, "server: #{} \"{}\" {}", p.session, p.c.name, what);
}

// Puts the player into a zone: the map with its live contents, then who is there already,
// and the newcomer to them.
void LiveWorld::place(LivePlayer& p, LiveZone& z, int x, int y) {
    p.zone = &z;
    p.c.mapId = z.map->id;
    p.c.x = std::clamp(x, 0, z.map->width * kTileSize);
    p.c.y = std::clamp(y, 0, z.map->height * kTileSize);
    p.talkingTo = -1;
    p.menuPath.clear();
    p.shopNpc = -1;
    sendTo(p, livemsg::mapInfo(z, p.c.x, p.c.y));
    updatePkType(p);
    for (LivePlayer* other : z.players) sendTo(p, livemsg::charEnter(*other));
    sendPetsTo(p, z);
    broadcast(z, livemsg::charEnter(p));
    z.players.push_back(&p);
    showPet(p);
    sendBossesTo(p, z);
    sendMapExtras(p, z);
    sendNpcAuras(p, z);
    enterDungeon(p, z);
}

void LiveWorld::unplace(LivePlayer& p) {
    cancelTrade(p, "leaves the map");
    if (!p.zone) return;
    hidePet(p);
    p.fightsMob = -1;
    LiveZone& z = *p.zone;
    z.players.erase(std::remove(z.players.begin(), z.players.end(), &p), z.players.end());
    broadcast(z, livemsg::charLeave(p.c.id));
    p.zone = nullptr;
    p.talkingTo = -1;
}

void LiveWorld::removePlayer(uint64_t session) {
    auto it = players_.find(session);
    if (it == players_.end()) return;
    unplace(*it->second);
    const int32_t charId = it->second->c.id;
    if (it->second->pet) holdingFor(it->second->c).pet = it->second->pet->rec;
    tellPresence(*it->second, false);
    players_.erase(it);
    // With a store the saved holding is the true one: it is let go once nobody plays it.
    if (store_ && !findChar(charId)) {
        if (auto h = holdings_.find(charId); h != holdings_.end()) {
            store_->save(charId, h->second);
            holdings_.erase(h);
        }
    }
}

void LiveWorld::dropBroken() {
    std::vector<uint64_t> broken;
    for (const auto& [s, p] : players_)
        if (p->out->broken()) broken.push_back(s);
    for (uint64_t s : broken) {
        log(*players_[s], "does not take what is sent; out of the world");
        savePosition(*players_[s]);
        removePlayer(s);
    }
}

void LiveWorld::savePosition(const LivePlayer& p) {
    if (accounts_) {
        accounts_->savePosition(p.c.id, p.c.mapId, p.c.x, p.c.y);
        accounts_->savePower(p.c.id, p.c.power);
    }
}

Bag& LiveWorld::bagFor(const CharacterRecord& c) {
    return holdingFor(c).bag;
}

// A character's holding: the one in memory, else the saved one, else what its gender starts
// with. A saved bag is fitted to the world's bag size; items of templates the world no longer
// has are dropped.
Holding& LiveWorld::holdingFor(const CharacterRecord& c) {
    auto it = holdings_.find(c.id);
    if (it != holdings_.end()) return it->second;
    const GenderStart* start = world_.genderStart(c.gender);
    std::optional<Holding> saved = store_ ? store_->load(c.id) : std::nullopt;
    Holding h;
    if (saved) {
        h = std::move(*saved);
        for (auto& slot : h.bag)
            if (slot && static_cast<size_t>(slot->templateId) >= world_.itemTemplates().size()) slot.reset();
    } else {
        if (start) {
            for (size_t i = 0; i < start->bagItems.size(); ++i) h.bag.push_back(start->bagItems[i]);
            h.gold = start->gold;
            h.task.taskId = start->firstTask;
        } else {
            h.gold = 1000;
        }
    }
    h.bag.resize(static_cast<size_t>(world_.bagSize()));
    return holdings_.emplace(c.id, std::move(h)).first->second;
}

void LiveWorld::saveHolding(const LivePlayer& p) {
    auto it = holdings_.find(p.c.id);
    if (it != holdings_.end() && p.pet) it->second.pet = p.pet->rec;
    if (store_ && it != holdings_.end()) store_->save(p.c.id, it->second);
}

bool LiveWorld::openSocialStore(const std::string& path) {
    auto store = SocialStore::open(path);
    if (!store) return false;
    std::lock_guard lock(mutex_);
    social_ = std::move(store);
    return true;
}

bool LiveWorld::openWelfareStore(const std::string& path) {
    std::lock_guard lock(mutex_);
    return welfare_.persistTo(path);
}

bool LiveWorld::openBagStore(const std::string& path) {
    auto store = BagStore::open(path);
    if (!store) return false;
    std::lock_guard lock(mutex_);
    store_ = std::move(store);
    return true;
}

int LiveWorld::taskIdOf(const CharacterRecord& c) {
    std::lock_guard lock(mutex_);
    return holdingFor(c).task.taskId;
}

LivePlayer* LiveWorld::findByName(const std::string& name) {
    for (auto& [s, p] : players_)
        if (p->c.name == name && p->zone) return p.get();
    return nullptr;
}

void LiveWorld::enter(uint64_t session, const CharacterRecord& c, std::shared_ptr<LiveOutlet> out) {
    locked([&] {
        // The world knows better than the saved record where a character already in it stands.
        CharacterRecord start = c;
        std::vector<uint64_t> stale;
        for (const auto& [s, p] : players_)
            if (s == session || p->c.id == c.id) stale.push_back(s);
        for (uint64_t s : stale) {
            LivePlayer& old = *players_[s];
            if (s != session) {  // the same character from another connection
                start.mapId = old.c.mapId;
                start.x = old.c.x;
                start.y = old.c.y;
                sendTo(old, msg::serverDialog("Nhân vật đã vào game từ nơi khác"));
                savePosition(old);
            }
            removePlayer(s);
        }

        auto owned = std::make_unique<LivePlayer>();
        LivePlayer& p = *owned;
        p.enteredAt = now_;
        p.session = session;
        p.c = start;
        p.out = std::move(out);
        const auto& classes = world_.classes();
        const CharClass& cls =
            classes[static_cast<size_t>(std::clamp<int>(c.classId, 0, static_cast<int>(classes.size()) - 1))];
        p.hp = p.hpFull = cls.hp;
        p.mp = p.mpFull = cls.mp;
        p.damage = cls.damage;
        p.speed = cls.speed;
        p.potential = kSessionPotential;
        for (const SkillTemplate& t : cls.skills)
            if (t.type == 1 && skillLevel(p, t.id, nullptr)) {
                p.skillTemplate = t.id;
                break;
            }
        LiveZone* z = zoneWithRoom(start.mapId, 0);
        if (!z) z = zoneOf(start.mapId, options_.zonesPerMap - 1);  // every zone full: squeeze in
        if (!z) return;  // the caller checked the map; nothing to enter otherwise
        p.skeleton = options_.skeletons ? options_.skeletons->skeletonFor(p.c) : std::string{};
        p.bagPart = world_.backAccessoryFor(p.c.head);
        p.ticked = world_.isTicked(p.c.power);
        players_.emplace(session, std::move(owned));
        loadPet(p);
        place(p, *z, start.x, start.y);
        sendTo(p, livemsg::ownStats(p));
        Holding& h = holdingFor(p.c);
        sendTo(p, livemsg::money(h.gold));
        if (h.task.active) sendTask(p);
        // The own character's block carries no skeleton name: -90 tells it (before the bag, which
        // ends what entering sends).
        if (!p.skeleton.empty()) sendTo(p, skelmsg::charSkeleton(p.c.id, p.skeleton));
        welcome(p);  // before the bag too
        if (p.pet) sendPetInfo(p, true);
        tellPresence(p, true);
        if (social_) sendOwnClan(p);
        sendTo(p, livemsg::bag(h.bag));
        log(p, fmt::format("enters map {} zone {}", z->map->id, z->id));
    });
}

void LiveWorld::setSkeleton(int32_t charId, const std::string& name) {
    locked([&] {
        LivePlayer* p = findChar(charId);
        if (!p || p->skeleton == name) return;
        p->skeleton = name;
        if (p->zone) broadcast(*p->zone, skelmsg::charSkeleton(charId, name));
        log(*p, name.empty() ? "takes its skeleton off" : "wears the skeleton " + name);
    });
}

std::optional<LivePlace> LiveWorld::leave(uint64_t session) {
    std::optional<LivePlace> place;
    locked([&] {
        LivePlayer* p = find(session);
        if (!p) return;
        place = LivePlace{p->c.mapId, p->c.x, p->c.y};
        log(*p, "leaves the world");
        removePlayer(session);
    });
    return place;
}

std::optional<LiveWorld::PlayerView> LiveWorld::player(int32_t charId) const {
    std::lock_guard lock(mutex_);
    for (const auto& [s, p] : players_)
        if (p->c.id == charId && p->zone)
            return PlayerView{p->c.mapId, p->zone->id, p->c.x, p->c.y, p->hp, p->dead};
    return std::nullopt;
}

Bag LiveWorld::bagOf(int32_t charId) const {
    std::lock_guard lock(mutex_);
    auto it = holdings_.find(charId);
    return it == holdings_.end() ? Bag{} : it->second.bag;
}

int64_t LiveWorld::goldOf(int32_t charId) const {
    std::lock_guard lock(mutex_);
    auto it = holdings_.find(charId);
    return it == holdings_.end() ? 0 : it->second.gold;
}

std::optional<TaskState> LiveWorld::taskOf(int32_t charId) const {
    std::lock_guard lock(mutex_);
    auto it = holdings_.find(charId);
    if (it == holdings_.end()) return std::nullopt;
    return it->second.task;
}

int LiveWorld::playersIn(int mapId, int zone) const {
    std::lock_guard lock(mutex_);
    auto it = zones_.find(mapId);
    if (it == zones_.end() || zone < 0 || static_cast<size_t>(zone) >= it->second.size()) return 0;
    return static_cast<int>(it->second[static_cast<size_t>(zone)].players.size());
}

// ---- requests ----

bool LiveWorld::handles(int8_t command) {
    switch (command) {
        case -7:   // move
        case -23:  // through the waypoint here
        case -33:  // the same from a single-player map or exit
        case -39:  // the map is loaded
        case 44:   // chat
        case 21:   // change zone
        case 29:   // zone list
        case 18:   // go to a player
        case 34:   // select skill
        case 112:  // the special-skill panel (LiveWorld_upgrades.cpp)
        case 54:   // attack monsters
        case -4:   // attack monsters and characters
        case 67:
        case -60:  // attack characters
        case -15:  // back to town when dead
        case -16:  // revive in place
        case -20:  // pick up
        case 33:   // open an NPC's menu
        case 32:   // choose a line of it
        case 17:   // yes to a question (its answer text)
        case 88:   // the text asked for
        case -43:  // use or throw an item of the bag
        case -91:  // a place a capsule offered
        case 6:    // buy
        case 7:    // sell
        case -71:  // world chat
        case -72:  // private chat
        case -45:  // a charged skill begins or is cancelled (LiveWorld_growth.cpp)
        case -125: // the answer of an input form
        case -110: // data the client keeps for the server
        case -120: // check answers
        case -121:
        case -76:  // welfare panel (LiveWorld_services.cpp)
        case 99:   // gift codes of the welfare panel
        case -48:  // gift-code screen
        case 116:  // top-up transfer details
        case -81:  // upgrade an item
        case -30:  // sub-commands: potential (16 own, 18 pet); the menu of another player (63, 64)
        case 53:   // befriend by name (LiveWorld_social.cpp)
        case -80:  // friends
        case -99:  // enemies
        case -96:  // ranking
        case -86:  // trade (LiveWorld_trade.cpp)
        case 37:   // a trade invitation accepted
        case 50:   // a trade invitation refused
        case -47:  // clans: search
        case -50:  // members of a clan
        case -51:  // a board message
        case -49:  // a join request answered
        case -55:  // leave the clan
        case -46:  // emblems, making a clan, its emblem and slogan
        case -103: // PK flags (LiveWorld_extended.cpp)
        case -127: // a round of the crack-ball wheel
        case 127:  // the radar cards
        case -100: // consignment pages
        case -34:  // the magic tree (LiveWorld_magictree.cpp)
        case -85:  // a digit of the typed-answer check (the same file)
        case -107:  // the pet's info (LiveWorld_pet.cpp)
        case -108:  // the pet's status
            return true;
        default:
            return false;
    }
}

void LiveWorld::request(uint64_t session, const Message& m) {
    ByteReader r(m.payload);
    auto with = [&](auto&& handler) {
        locked([&] {
            if (LivePlayer* p = find(session)) handler(*p);
        });
    };
    switch (m.command) {
        case -7: {
            // in-the-air byte, x short, and y short only when y changed
            r.readByte();
            int x = r.readShort();
            std::optional<int> y;
            if (r.available() >= 2) y = r.readShort();
            return with([&](LivePlayer& p) { onMove(p, x, y); });
        }
        case -23:
        case -33:
            return with([&](LivePlayer& p) { onChangeMap(p); });
        case -39:
            return with([&](LivePlayer& p) { onFinishLoadMap(p); });
        case 44: {
            std::string text = r.readUTF();
            return with([&](LivePlayer& p) { onChat(p, text); });
        }
        case 21: {
            int zone = r.readByte();
            return with([&](LivePlayer& p) { onChangeZone(p, zone); });
        }
        case 29:
            return with([&](LivePlayer& p) { onZoneList(p); });
        case 18: {
            int32_t charId = r.readInt();
            return with([&](LivePlayer& p) { onGoToPlayer(p, charId); });
        }
        case 112: {
            int index = r.readByte();
            return with([&](LivePlayer& p) { onSpecialSkillPanel(p, index); });
        }
        case 34: {
            int id = r.readShort();
            return with([&](LivePlayer& p) { onSelectSkill(p, id); });
        }
        case 54: {
            // each monster id byte (or -1 and a summoned monster's int id), then the direction
            std::vector<int> mobs;
            while (r.available() > 1) {
                int id = r.readByte();
                if (id == -1)
                    r.readInt();  // another player's summoned monster: never a target here
                else
                    mobs.push_back(id);
            }
            r.readByte();
            return with([&](LivePlayer& p) { onAttackMobs(p, mobs); });
        }
        case -4:
        case 67: {
            // monster count byte, the monster ids, character ids int, then the direction
            int n = r.readByte();
            std::vector<int> mobs;
            for (int i = 0; i < n; ++i) mobs.push_back(r.readByte());
            std::vector<int32_t> chars;  // only bosses fight back among characters
            while (r.available() > 1 && chars.size() < 16) chars.push_back(r.readInt());
            r.readByte();
            return with([&](LivePlayer& p) {
                if (!mobs.empty()) onAttackMobs(p, mobs);
                if (!chars.empty()) onAttackChars(p, chars);
            });
        }
        case -60: {
            // character ids int, then the direction
            std::vector<int32_t> chars;
            while (r.available() > 1 && chars.size() < 16) chars.push_back(r.readInt());
            r.readByte();
            return with([&](LivePlayer& p) { onAttackChars(p, chars); });
        }
        case -45: {
            // status byte (1: a charge begins, 2: it is cancelled; 20 and the rest: skills
            // used without a target, which the world does not serve)
            int status = r.readByte();
            if (status != 1 && status != 2) return;
            return with([&](LivePlayer& p) {
                if (status == 1)
                    onChargeStart(p);
                else
                    onChargeCancel(p);
            });
        }
        case -125: {
            // count byte, the texts
            std::vector<std::string> texts;
            for (int i = 0, n = r.readByte(); i < n && i < 10; ++i) texts.push_back(r.readUTF());
            return with([&](LivePlayer& p) { onFormAnswer(p, texts); });
        }
        case -110: {
            // action byte; action 1: id int, then the data when the client has it: length short, bytes
            int action = r.readByte();
            int32_t id = action == 1 ? r.readInt() : 0;
            size_t bytes = 0;
            if (action == 1 && r.available() >= 2) {
                int length = r.readShort();
                if (length < 0 || static_cast<size_t>(length) > r.available())
                    throw ReadError("stored data longer than the message");
                bytes = static_cast<size_t>(length);
            }
            return with([&](LivePlayer& p) { onStoredData(p, id, bytes); });
        }
        case -120:
        case -121:
            return;
        case -15:
        case -16: {
            bool inPlace = m.command == -16;
            return with([&](LivePlayer& p) { onRevive(p, inPlace); });
        }
        case -20: {
            int id = r.readShort();
            return with([&](LivePlayer& p) { onPickUp(p, id); });
        }
        case 33: {
            int npc = r.readShort();
            return with([&](LivePlayer& p) { onOpenMenu(p, npc); });
        }
        case 32: {
            int npc = r.readShort();
            int line = r.readByte();
            return with([&](LivePlayer& p) { onConfirmMenu(p, npc, line); });
        }
        case 17: {
            std::string answer = r.readUTF();
            return with([&](LivePlayer& p) { onYes(p, answer); });
        }
        case 88: {
            // menu id short, text
            int id = r.readShort();
            std::string text = r.readUTF();
            return with([&](LivePlayer& p) { onInput(p, id, text); });
        }
        case -43: {
            // type byte, where byte, index byte; the template short only when the index is -1
            int type = r.readByte();
            int where = r.readByte();
            int index = r.readByte();
            int templateId = index == -1 ? r.readShort() : -1;
            return with([&](LivePlayer& p) { onUseItem(p, type, where, index, templateId); });
        }
        case -91: {
            int selection = r.readByte();
            return with([&](LivePlayer& p) { onSelectPlace(p, selection); });
        }
        case 6: {
            // type byte, template id short; the quantity short only when above 1
            int type = r.readByte();
            int id = r.readShort();
            int quantity = r.available() >= 2 ? r.readShort() : 1;
            return with([&](LivePlayer& p) { onBuy(p, type, id, quantity); });
        }
        case 7: {
            // action byte, type byte, bag slot short
            int action = r.readByte();
            int type = r.readByte();
            int slot = r.readShort();
            return with([&](LivePlayer& p) { onSale(p, action, type, slot); });
        }
        case -71: {
            std::string text = r.readUTF();
            return with([&](LivePlayer& p) { onWorldChat(p, text); });
        }
        case -72: {
            int32_t to = r.readInt();
            std::string text = r.readUTF();
            return with([&](LivePlayer& p) { onPrivateChat(p, to, text); });
        }
        case -76:
        case 99:
        case -48:
        case 116:
            return requestService(session, m);
        case -81: {
            // action byte; action 1: n byte, n bag slots
            int action = r.readByte();
            std::vector<int> slots;
            if (action == 1)
                for (int i = 0, n = r.readByte(); i < n && i < 16; ++i) slots.push_back(r.readByte());
            return with([&](LivePlayer& p) { onCombine(p, action, slots); });
        }
        case -30: {
            // sub byte; 16 / 18: stat type byte, amount short; 63: character id int (its menu);
            // 64: character id int, line id short (a line of it); others unserved
            int sub = r.readByte();
            if (sub == 63 || sub == 64) {
                int32_t target = r.readInt();
                int line = sub == 64 ? r.readShort() : -1;
                return with([&](LivePlayer& p) {
                    if (sub == 63)
                        onPlayerMenu(p, target);
                    else
                        onPlayerMenuLine(p, target, line);
                });
            }
            if (sub != 16 && sub != 18) return;
            int type = r.readByte();
            int amount = r.readShort();
            return with([&](LivePlayer& p) { onUpPotential(p, sub == 18, type, amount); });
        }
        case 53:
        case -80:
        case -99:
        case -96:
        case -86:
        case 37:
        case 50:
        case -47:
        case -50:
        case -51:
        case -49:
        case -55:
        case -46:
            return onSocial(session, m);
        case -103:
        case -127:
        case 127:
        case -100:
            return requestExtended(session, m);
        case -34: {
            // type byte: 1 harvest, 2 the state, 3 grow a level
            int type = r.readByte();
            return with([&](LivePlayer& p) { onMagicTree(p, type); });
        }
        case -85: {
            // the character typed: char (two bytes)
            const auto key = static_cast<char16_t>(r.readUnsignedShort());
            return with([&](LivePlayer& p) { onCaptchaKey(p, key); });
        }
        case -107:
            return with([&](LivePlayer& p) { sendPetInfo(p, true); });
        case -108: {
            int status = r.readByte();
            return with([&](LivePlayer& p) { onPetStatus(p, status); });
        }
        default:
            return;
    }
}

void LiveWorld::onMove(LivePlayer& p, int x, std::optional<int> y) {
    if (p.dead || !p.zone) return;
    const GameMap& map = *p.zone->map;
    p.c.x = std::clamp(x, 0, map.width * kTileSize);
    p.c.y = std::clamp(y.value_or(p.c.y), 0, map.height * kTileSize);
    broadcast(*p.zone, livemsg::charMove(p.c.id, p.c.x, p.c.y), &p);
}

void LiveWorld::onChat(LivePlayer& p, const std::string& text) {
    std::string clean = cleanChat(text);
    if (clean.empty() || !p.zone) return;
    broadcast(*p.zone, livemsg::charChat(p.c.id, clean));
    log(p, fmt::format("says in map {}: {}", p.zone->map->id, clean));
}

void LiveWorld::onChangeMap(LivePlayer& p) {
    if (!p.zone || p.dead) return;
    const GameMap& map = *p.zone->map;
    for (const Waypoint& w : map.waypoints) {
        if (p.c.x < w.minX - kWaypointSlackX || p.c.x > w.maxX + kWaypointSlackX) continue;
        if (p.c.y < w.minY - kWaypointSlackY || p.c.y > w.maxY + kWaypointSlackY) continue;
        LiveZone* target = zoneWithRoom(w.toMap, p.zone->id);
        if (!target) {
            info(p, "Khu vực bên kia đã đầy, hãy quay lại sau");
            return;
        }
        log(p, fmt::format("goes from map {} to map {} zone {}", map.id, target->map->id, target->id));
        unplace(p);
        place(p, *target, w.arriveX, w.arriveY);
        savePosition(p);
        return;
    }
    platform::logf(-1, LogLevel::Debug, "server: #{} no waypoint at ({}, {}) in map {}", p.session, p.c.x,
                   p.c.y, map.id);
}

void LiveWorld::onChangeZone(LivePlayer& p, int zone) {
    if (!p.zone || p.dead) return;
    int mapId = p.zone->map->id;
    LiveZone* target = nullptr;
    if (zone == -1) {
        // any other zone with room
        for (LiveZone& z : zones_[mapId])
            if (&z != p.zone && static_cast<int>(z.players.size()) < options_.maxPlayersPerZone) {
                target = &z;
                break;
            }
        if (!target) return info(p, "Các khu vực khác đều đã đầy");
    } else {
        target = zoneOf(mapId, zone);
        if (!target) return info(p, "Khu vực không tồn tại");
        if (target == p.zone) return;
        if (static_cast<int>(target->players.size()) >= options_.maxPlayersPerZone)
            return info(p, "Khu vực đã đầy");
    }
    int x = p.c.x, y = p.c.y;
    log(p, fmt::format("changes to zone {} of map {}", target->id, mapId));
    unplace(p);
    place(p, *target, x, y);
}

// Straight to another player's map, zone and spot, when that zone has room.
void LiveWorld::onGoToPlayer(LivePlayer& p, int32_t charId) {
    if (!p.zone || p.dead) return;
    LivePlayer* other = findChar(charId);
    if (!other || !other->zone || other == &p) return info(p, "Không tìm thấy người chơi");
    LiveZone& target = *other->zone;
    if (&target != p.zone && static_cast<int>(target.players.size()) >= options_.maxPlayersPerZone)
        return info(p, "Khu vực đã đầy");
    log(p, fmt::format("goes to player {} in map {} zone {}", other->c.name, target.map->id, target.id));
    unplace(p);
    place(p, target, other->c.x, other->c.y);
    savePosition(p);
}

void LiveWorld::onZoneList(LivePlayer& p) {
    if (!p.zone) return;
    std::vector<livemsg::ZoneLoad> list;
    for (const LiveZone& z : zones_[p.zone->map->id])
        list.push_back({z.id, static_cast<int>(z.players.size()), options_.maxPlayersPerZone});
    sendTo(p, livemsg::zoneList(list));
}

}  // namespace kvserver
