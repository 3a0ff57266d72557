/*
 * Builds the whole static game world from JSON files in one directory and answers lookups on it by
 * id. World::load() fills a local World in dependency order: map names, templates, maps, art,
 * starting characters, then the optional tasks and bosses. The small readers check types and
 * ranges as values are read, while references to data that comes later are checked once both sides
 * exist. A failed check throws, and load() turns that into an error text and no world, so a
 * half-loaded one is never returned. The lookups return pointers into the World's own containers,
 * or null when nothing matches.
 */
#include "server/World.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "server/Atlas.h"

namespace kvserver {
namespace {

using nlohmann::json;
// Pixels per tile side; it turns map sizes in tiles into limits for pixel positions.
constexpr int kTileSize = 24;

// Carries a message that already says where the fault is, so load() passes it on unchanged, unlike
// other exceptions, which get the directory put in front.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A missing file and malformed JSON both end as LoadError, so the parser's own message is tied to
// a file name.
json readJson(const std::string& dir, const char* name) {
    std::string path = dir + "/" + name;
    auto text = platform::files::readText(path);
    if (!text) throw LoadError(fmt::format("cannot read {}", path));
    try {
        return json::parse(*text);
    } catch (const json::exception& e) {
        throw LoadError(fmt::format("{}: {}", name, e.what()));
    }
}

// The fallback is returned without a range check, so callers can pass a value outside lo..hi to
// detect a missing key, as byId() does with -1. Fractions are refused, not rounded.
int intIn(const json& j, const char* key, int lo, int hi, int fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_number_integer()) throw LoadError(fmt::format("{}: {} is not an integer", where, key));
    // Read as 64 bits so that a value such as 3000000000 fails the range test instead of wrapping
    // into an int.
    auto v = j.at(key).get<int64_t>();
    if (v < lo || v > hi)
        throw LoadError(fmt::format("{}: {} = {} is outside {}..{}", where, key, v, lo, hi));
    return static_cast<int>(v);
}

// For values that may exceed an int; there is no range check. A string here throws a JSON
// exception, which load() reports.
int64_t longOr(const json& j, const char* key, int64_t fallback) {
    return j.contains(key) ? j.at(key).get<int64_t>() : fallback;
}

// The fallback covers only an absent key; a value that is not a string throws.
std::string textOr(const json& j, const char* key, const std::string& fallback = "") {
    return j.contains(key) ? j.at(key).get<std::string>() : fallback;
}

// Puts each entry at its "id", filling gaps with blank templates.
template <typename T, typename Fn>
std::vector<T> byId(const json& list, int maxCount, const char* what, Fn read) {
    // Entries may come in any order. Ids 0 and 3 give a vector of four, with default-built
    // templates at 1 and 2, so an id is also its index.
    std::vector<T> out;
    std::vector<bool> seen;
    if (!list.is_array()) throw LoadError(fmt::format("{}: not a list", what));
    for (const json& e : list) {
        // The allowed ids are 0..maxCount - 1, and -1 can only mean that the key is absent.
        int id = intIn(e, "id", 0, maxCount - 1, -1, what);
        if (id < 0) throw LoadError(fmt::format("{}: an entry without id", what));
        // Both vectors grow together, since seen is indexed by the same id.
        if (static_cast<size_t>(id) >= out.size()) {
            out.resize(static_cast<size_t>(id) + 1);
            seen.resize(static_cast<size_t>(id) + 1);
        }
        // seen is needed because a blank gap in out cannot be told from an entry that was read.
        if (seen[static_cast<size_t>(id)]) throw LoadError(fmt::format("{}: id {} twice", what, id));
        seen[static_cast<size_t>(id)] = true;
        // The reader gets a label such as "npc 5" to put in its own error messages.
        out[static_cast<size_t>(id)] = read(e, fmt::format("{} {}", what, id));
    }
    return out;
}

// Only the number range of the template is checked here; load() compares it with the item table
// afterwards.
StarterItem readStarterItem(const json& e, const std::string& where) {
    StarterItem s;
    s.templateId = intIn(e, "template", 0, 32767, 0, where);
    s.quantity = intIn(e, "quantity", 1, 1 << 30, 1, where);
    s.info = textOr(e, "info");
    s.content = textOr(e, "content");
    // An option is an array whose first two numbers are kept as a pair; a shorter array throws.
    if (e.contains("options"))
        for (const json& o : e.at("options"))
            s.options.emplace_back(o.at(0).get<int32_t>(), o.at(1).get<int32_t>());
    if (s.options.size() > 255) throw LoadError(where + ": too many options");
    return s;
}

}  // namespace

// Null for an id that is not defined. load() also calls this on the unfinished world to check
// references between maps.
const GameMap* World::map(int id) const {
    auto it = maps_.find(id);
    return it == maps_.end() ? nullptr : &it->second;
}

// Gives an empty string, not an error, for a planet without a name.
std::string World::planetName(int planet) const {
    if (planet < 0 || static_cast<size_t>(planet) >= planetNames_.size()) return {};
    return planetNames_[static_cast<size_t>(planet)];
}

// Searches by the gender value, since the list order need not follow it. Closed genders are kept
// apart in closedLooks_ and are not found here.
const GenderStart* World::genderStart(int gender) const {
    for (const GenderStart& g : genders_)
        if (g.gender == gender) return &g;
    return nullptr;
}

// The table can hold gaps, so an entry with a negative id counts as no task; the reader in load()
// gives real tasks an id of 0..127.
const TaskTemplate* World::task(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= tasks_.size() || tasks_[static_cast<size_t>(id)].id < 0)
        return nullptr;
    return &tasks_[static_cast<size_t>(id)];
}

// On success error is left untouched, so the returned optional is what tells the two outcomes
// apart.
std::optional<World> World::load(const std::string& dir, std::string& error) {
    World w;
    try {
        // Map names.
        json names = readJson(dir, "map_names.json").at("names");
        for (const json& n : names) w.mapNames_.push_back(n.get<std::string>());
        // Map ids are limited to 0..164 below and index this list directly, so the exact count is
        // what keeps those accesses in bounds.
        if (w.mapNames_.size() != 165)
            throw LoadError(fmt::format("map_names.json: {} names, expected 165", w.mapNames_.size()));

        // Templates.
        json npcs = readJson(dir, "npcs.json").at("npcs");
        // Ids run 0..126, the same range a map accepts for its NPC templates. Shop items are not
        // checked yet because the item table is read later.
        w.npcs_ = byId<NpcTemplate>(npcs, 127, "npc", [](const json& e, const std::string& where) {
            NpcTemplate t;
            t.name = textOr(e, "name");
            t.head = intIn(e, "head", -1, 32767, -1, where);
            t.body = intIn(e, "body", -1, 32767, -1, where);
            t.leg = intIn(e, "leg", -1, 32767, -1, where);
            // The menu is a list of rows, and a row is itself a list of strings.
            if (e.contains("menu"))
                for (const json& row : e.at("menu")) {
                    std::vector<std::string> line;
                    for (const json& item : row) line.push_back(item.get<std::string>());
                    if (line.size() > 127) throw LoadError(where + ": menu row too long");
                    t.menu.push_back(std::move(line));
                }
            if (t.menu.size() > 127) throw LoadError(where + ": too many menu rows");
            // Without a greeting the NPC says its own name.
            t.greeting = textOr(e, "greeting", t.name);
            // The key that is present selects the kind, tested in the order below, so an object
            // with both "say" and "shop" becomes Say. An object with none of these keys stays a
            // default answer.
            for (const json& a : e.value("answers", json::array())) {
                NpcAnswer answer;
                if (a.contains("say")) {
                    answer.kind = NpcAnswer::Kind::Say;
                    answer.text = a.at("say").get<std::string>();
                } else if (a.contains("dialog")) {
                    answer.kind = NpcAnswer::Kind::Dialog;
                    answer.text = a.at("dialog").get<std::string>();
                } else if (a.contains("shop")) {
                    answer.kind = NpcAnswer::Kind::Shop;
                    // Item ids are stored as they are; the last checks of load() make sure they
                    // exist and have a price.
                    for (const json& tab : a.at("shop")) {
                        ShopTab st;
                        st.name = tab.at("name").get<std::string>();
                        for (const json& id : tab.at("items")) st.items.push_back(id.get<int>());
                        if (st.items.size() > 255) throw LoadError(where + ": a shop tab is too long");
                        answer.shop.push_back(std::move(st));
                    }
                    if (answer.shop.empty() || answer.shop.size() > 255)
                        throw LoadError(where + ": a shop needs 1 to 255 tabs");
                } else if (a.contains("task")) {
                    answer.kind = NpcAnswer::Kind::Task;
                    answer.text = a.at("task").get<std::string>();
                } else if (a.contains("yesNo")) {
                    // "answer" must be present for this kind, while "reply" may be left out and is
                    // then empty.
                    answer.kind = NpcAnswer::Kind::YesNo;
                    answer.text = a.at("yesNo").get<std::string>();
                    answer.answer = a.at("answer").get<std::string>();
                    answer.reply = textOr(a, "reply");
                } else if (a.contains("form")) {
                    answer.kind = NpcAnswer::Kind::Form;
                    answer.text = a.at("form").get<std::string>();
                    // A field is an array of a label and an optional number, so a label alone gets
                    // 0.
                    for (const json& f : a.at("fields"))
                        answer.fields.emplace_back(f.at(0).get<std::string>(), f.size() > 1 ? f.at(1).get<int>() : 0);
                    if (answer.fields.empty() || answer.fields.size() > 10)
                        throw LoadError(where + ": a form needs 1 to 10 fields");
                    answer.reply = textOr(a, "reply");
                } else if (a.contains("input")) {
                    answer.kind = NpcAnswer::Kind::Input;
                    answer.text = a.at("input").get<std::string>();
                    answer.reply = textOr(a, "reply");
                } else if (a.contains("giftcode")) {
                    answer.kind = NpcAnswer::Kind::GiftCode;
                    answer.text = a.at("giftcode").get<std::string>();
                } else if (a.contains("screen")) {
                    // One of the screens of the extended messages: "wheel", "radar" or "consign".
                    answer.kind = NpcAnswer::Kind::Screen;
                    // Refused at load, so a misspelt screen name stops the start instead of
                    // reaching a player.
                    answer.text = a.at("screen").get<std::string>();
                    if (answer.text != "wheel" && answer.text != "radar" && answer.text != "consign")
                        throw LoadError(where + ": no screen " + answer.text);
                } else if (a.contains("topup")) {
                    // Only the presence of the key counts; its value is not read.
                    answer.kind = NpcAnswer::Kind::TopUp;
                } else if (a.contains("timer")) {
                    answer.kind = NpcAnswer::Kind::Timer;
                    answer.text = a.at("timer").get<std::string>();
                    // The timer id is limited to a signed byte and the seconds to a positive
                    // 16-bit number, with 30 seconds when none are given.
                    answer.timerId = intIn(a, "id", -128, 127, 0, where);
                    answer.seconds = intIn(a, "seconds", 0, 32767, 30, where);
                }
                t.answers.push_back(std::move(answer));
            }
            // Answers belong to menu rows by position, so an extra answer would have no row to be
            // chosen from.
            if (t.answers.size() > t.menu.size()) throw LoadError(where + ": more answers than menu lines");
            for (const json& b : e.value("bubbles", json::array())) t.bubbles.push_back(b.get<std::string>());
            t.aura = intIn(e, "aura", -1, 32767, -1, where);
            // Pads with default answers so a menu row index is also a valid answer index: three
            // rows and one answer end with three answers. It has to follow the length check, which
            // it would otherwise hide by cutting the list.
            t.answers.resize(t.menu.size());
            return t;
        });
        json mobs = readJson(dir, "monsters.json").at("monsters");
        // As with NPCs, ids run 0..126. The ceiling of 2000000000 on hit points and damage keeps a
        // single value within a 32-bit signed int.
        w.mobs_ = byId<MobTemplate>(mobs, 127, "monster", [](const json& e, const std::string& where) {
            MobTemplate t;
            t.type = intIn(e, "type", -128, 127, 0, where);
            t.name = textOr(e, "name");
            t.hp = intIn(e, "hp", 1, 2000000000, 100, where);
            t.rangeMove = intIn(e, "rangeMove", -128, 127, 0, where);
            t.speed = intIn(e, "speed", -128, 127, 1, where);
            t.dartType = intIn(e, "dartType", -128, 127, 0, where);
            t.damage = intIn(e, "damage", 0, 2000000000, 0, where);
            t.attackRange = intIn(e, "attackRange", 0, 1000, 60, where);
            t.attackDelayMs = intIn(e, "attackDelay", 100, 600000, 2000, where);
            t.respawnMs = intIn(e, "respawn", 100, 3600000, 10000, where);
            // Drops are item template ids; they are checked after the items are read.
            for (const json& d : e.value("drops", json::array())) t.drops.push_back(d.get<int>());
            t.superEvery = intIn(e, "superEvery", 0, 1000, 0, where);
            t.superHpTimes = intIn(e, "superHpTimes", 1, 1000, 10, where);
            // Frames are optional, but a state that is named must have between 1 and 255 of them.
            if (e.contains("frames")) {
                // Turns the state names of the file into the numbers used as keys of frames, so a
                // "walk" list is stored under 5.
                static const std::map<std::string, int> kStates = {
                    {"stand", 2}, {"attack", 3}, {"walk", 5}, {"hurt", 7}};
                for (const auto& [name, ids] : e.at("frames").items()) {
                    auto state = kStates.find(name);
                    if (state == kStates.end()) throw LoadError(where + ": no monster state " + name);
                    std::vector<int>& list = t.frames[state->second];
                    for (const json& id : ids) {
                        // The integer test comes first because get<int>() would quietly cut 1.5
                        // down to 1.
                        if (!id.is_number_integer() || id.get<int>() < 0 || id.get<int>() > 32767)
                            throw LoadError(where + ": a frame is not a small-image id");
                        list.push_back(id.get<int>());
                    }
                    if (list.empty() || list.size() > 255)
                        throw LoadError(where + ": 1 to 255 frames a state");
                }
            }
            return t;
        });

        json items = readJson(dir, "items.json");
        // Options have no id of their own here: the position in the file is the index, so
        // reordering the list changes what an index means.
        for (const json& o : items.at("options")) {
            ItemOptionTemplate t;
            t.name = o.at("name").get<std::string>();
            t.type = intIn(o, "type", -128, 127, 0, "item option");
            w.itemOptions_.push_back(std::move(t));
        }
        // Ids run 0..32766, and gaps are filled with blank items.
        w.items_ =
            byId<ItemTemplate>(items.at("items"), 32767, "item", [](const json& e, const std::string& where) {
                ItemTemplate t;
                t.type = intIn(e, "type", -128, 127, 0, where);
                t.gender = intIn(e, "gender", -128, 127, 3, where);
                t.level = intIn(e, "level", -128, 127, 0, where);
                t.name = textOr(e, "name");
                t.description = textOr(e, "description");
                t.strRequire = intIn(e, "strRequire", 0, 2000000000, 0, where);
                t.iconId = intIn(e, "icon", -1, 32767, -1, where);
                t.part = intIn(e, "part", -1, 32767, -1, where);
                t.isUpToUp = e.value("upToUp", false);
                // The default of 0 means no price, and an item without one may not appear in an
                // NPC's shop.
                t.price = intIn(e, "price", 0, 2000000000, 0, where);
                t.sellPrice = intIn(e, "sellPrice", -1, 2000000000, -1, where);
                // The first key found among heal, capsule, fusion and autoTrain decides the kind.
                // The key's own value is the amount for heal, the map list for capsule and the
                // seconds for autoTrain.
                if (e.contains("use")) {
                    const json& u = e.at("use");
                    if (u.contains("heal")) {
                        t.use.kind = ItemUse::Kind::Heal;
                        t.use.amount = intIn(u, "heal", 0, 2000000000, 0, where);
                        t.use.timerSeconds = intIn(u, "timer", 0, 32767, 0, where);
                    } else if (u.contains("capsule")) {
                        t.use.kind = ItemUse::Kind::Capsule;
                        for (const json& m : u.at("capsule")) t.use.maps.push_back(m.get<int>());
                        if (t.use.maps.size() > 100) throw LoadError(where + ": too many capsule places");
                    } else if (u.contains("fusion")) {
                        t.use.kind = ItemUse::Kind::Fusion;
                    } else if (u.contains("autoTrain")) {
                        t.use.kind = ItemUse::Kind::AutoTrain;
                        t.use.timerSeconds = intIn(u, "autoTrain", 1, 32767, 600, where);
                    }
                    // Using an item consumes it by default except for fusion; an explicit
                    // "consumed" overrides either default.
                    t.use.consumed = u.value("consumed", t.use.kind != ItemUse::Kind::Fusion);
                }
                return t;
            });
        // Monsters are read before items, so this is the first point where their drops can be
        // compared with the item table.
        for (const MobTemplate& t : w.mobs_)
            for (int d : t.drops)
                if (d < 0 || static_cast<size_t>(d) >= w.items_.size())
                    throw LoadError(fmt::format("monster {}: drops unknown item template {}", t.name, d));
        // The head arrays are optional, and their order in the file is kept.
        if (items.contains("heads"))
            for (const json& h : items.at("heads")) {
                std::vector<int> arr;
                for (const json& v : h) arr.push_back(v.get<int>());
                if (arr.size() > 127) throw LoadError("items.json: a head array is too long");
                w.heads_.push_back(std::move(arr));
            }

        json skills = readJson(dir, "skills.json");
        for (const json& o : skills.at("options")) w.skillOptions_.push_back(o.get<std::string>());
        // A class's position in this list is its index, which the genders in characters.json refer
        // to.
        for (const json& c : skills.at("classes")) {
            CharClass cls;
            cls.name = c.at("name").get<std::string>();
            // Included in the range errors, so a bad number can be traced to its class.
            std::string classWhere = "class " + cls.name;
            cls.hp = intIn(c, "hp", 1, 2000000000, 100, classWhere);
            cls.mp = intIn(c, "mp", 0, 2000000000, 100, classWhere);
            cls.damage = intIn(c, "damage", 1, 2000000000, 10, classWhere);
            cls.speed = intIn(c, "speed", 1, 127, 4, classWhere);
            for (const json& s : c.at("skills")) {
                std::string where = fmt::format("class {} skill", cls.name);
                SkillTemplate t;
                t.id = intIn(s, "id", -128, 127, 0, where);
                t.name = textOr(s, "name");
                t.maxPoint = intIn(s, "maxPoint", -128, 127, 1, where);
                t.manaUseType = intIn(s, "manaUseType", -128, 127, 0, where);
                t.type = intIn(s, "type", -128, 127, 0, where);
                t.iconId = intIn(s, "icon", -32768, 32767, 0, where);
                t.damInfo = textOr(s, "damInfo");
                t.description = textOr(s, "description");
                // "levels" must be present, though the list may be empty; levels keep the order of
                // the file.
                for (const json& l : s.at("levels")) {
                    SkillLevel lv;
                    lv.skillId = intIn(l, "skillId", -32768, 32767, 0, where);
                    lv.point = intIn(l, "point", -128, 127, 1, where);
                    // Read as 64 bits without a range check, unlike the neighbouring fields, so a
                    // requirement above the int range is accepted.
                    lv.powRequire = longOr(l, "powRequire", 0);
                    lv.manaUse = intIn(l, "manaUse", -32768, 32767, 0, where);
                    lv.coolDown = intIn(l, "coolDown", 0, 2000000000, 0, where);
                    lv.dx = intIn(l, "dx", -32768, 32767, 0, where);
                    lv.dy = intIn(l, "dy", -32768, 32767, 0, where);
                    lv.maxFight = intIn(l, "maxFight", -128, 127, 1, where);
                    lv.damage = intIn(l, "damage", -32768, 32767, 0, where);
                    lv.price = intIn(l, "price", -32768, 32767, 0, where);
                    lv.moreInfo = textOr(l, "moreInfo");
                    t.levels.push_back(std::move(lv));
                }
                cls.skills.push_back(std::move(t));
            }
            w.classes_.push_back(std::move(cls));
        }
        // A gender without a class falls back to class 0, so at least one class has to exist.
        if (w.classes_.empty()) throw LoadError("skills.json: no classes");

        // Maps.
        json maps = readJson(dir, "maps.json");
        for (const json& m : maps.at("maps")) {
            GameMap g;
            // The fallback of -1 marks a missing id, which must be refused before the id indexes
            // the map names below.
            g.id = intIn(m, "id", 0, 164, -1, "map");
            std::string where = fmt::format("map {}", g.id);
            if (g.id < 0) throw LoadError("maps.json: a map without id");
            // Without this test emplace() would silently keep the first map and drop the second.
            if (w.maps_.count(g.id)) throw LoadError(where + ": defined twice");
            g.name = w.mapNames_[static_cast<size_t>(g.id)];
            g.planet = intIn(m, "planet", -128, 127, 0, where);
            g.tileId = intIn(m, "tileId", -128, 127, 1, where);
            g.bgId = intIn(m, "bgId", -128, 127, 0, where);
            g.type = intIn(m, "type", -128, 127, 0, where);
            g.bgType = intIn(m, "bgType", -128, 127, 0, where);
            g.transportType = intIn(m, "transportType", -128, 127, 0, where);
            // A map is drawn as text: a row is a string, a character is one tile, and the legend
            // gives that character's tile number.
            const json& rows = m.at("tiles");
            const json& legend = m.at("legend");
            g.height = static_cast<int>(rows.size());
            if (g.height < 1 || g.height > 127) throw LoadError(where + ": height must be 1..127 rows");
            for (const json& r : rows) {
                std::string row = r.get<std::string>();
                // The first row sets the width that later rows must match. Width is counted in
                // bytes, so legend keys have to be single-byte characters.
                if (g.width == 0) g.width = static_cast<int>(row.size());
                if (static_cast<int>(row.size()) != g.width || g.width > 127)
                    throw LoadError(where + ": rows must be of one width, at most 127");
                for (char c : row) {
                    std::string key(1, c);
                    if (!legend.contains(key))
                        throw LoadError(fmt::format("{}: tile '{}' not in the legend", where, c));
                    int v = legend.at(key).get<int>();
                    if (v < 0 || v > 255) throw LoadError(where + ": tile value outside 0..255");
                    // Tiles are appended row by row, so column 3 of row 2 on a map 50 wide sits at
                    // 2 * 50 + 3 = 103.
                    g.tiles.push_back(static_cast<uint8_t>(v));
                }
            }
            // A map of 50 by 20 tiles measures 1200 by 480 pixels.
            int pxw = g.width * kTileSize, pxh = g.height * kTileSize;
            // Positions are pixels and the far edges are allowed: x = 1200 passes on a map 1200
            // wide, and 1201 does not.
            auto inside = [&](int x, int y, const std::string& what) {
                if (x < 0 || y < 0 || x > pxw || y > pxh)
                    throw LoadError(fmt::format("{}: {} ({}, {}) is outside the map", where, what, x, y));
            };
            g.spawnX = intIn(m.at("spawn"), "x", 0, 32767, 0, where);
            g.spawnY = intIn(m.at("spawn"), "y", 0, 32767, 0, where);
            inside(g.spawnX, g.spawnY, "spawn");
            // When the key is absent the member keeps its own default.
            if (m.contains("autoPlay")) g.autoPlay = m.at("autoPlay").get<bool>();
            for (const json& wp : m.value("waypoints", json::array())) {
                Waypoint p;
                p.minX = intIn(wp, "minX", 0, 32767, 0, where);
                p.minY = intIn(wp, "minY", 0, 32767, 0, where);
                p.maxX = intIn(wp, "maxX", 0, 32767, 0, where);
                p.maxY = intIn(wp, "maxY", 0, 32767, 0, where);
                // The target may be a map that is read later, so only its range is checked now;
                // its existence and the arrival point are checked once the maps are complete.
                p.toMap = intIn(wp, "to", 0, 164, 0, where);
                p.arriveX = intIn(wp, "arriveX", 0, 32767, 0, where);
                p.arriveY = intIn(wp, "arriveY", 0, 32767, 0, where);
                p.isEnter = wp.value("enter", false);
                p.isOffline = wp.value("offline", false);
                // A waypoint is labelled with the name of the map it leads to.
                p.name = w.mapNames_[static_cast<size_t>(p.toMap)];
                // Both corners must lie on this map. The arrival point belongs to the target map
                // and is not tested here.
                inside(p.minX, p.minY, "waypoint");
                inside(p.maxX, p.maxY, "waypoint");
                g.waypoints.push_back(std::move(p));
            }
            for (const json& n : m.value("npcs", json::array())) {
                MapNpc npc;
                npc.templateId = intIn(n, "template", 0, 126, 0, where);
                npc.x = intIn(n, "x", 0, 32767, 0, where);
                npc.y = intIn(n, "y", 0, 32767, 0, where);
                npc.status = intIn(n, "status", -128, 127, 0, where);
                npc.avatar = intIn(n, "avatar", -32768, 32767, 0, where);
                inside(npc.x, npc.y, "npc");
                // npcs_ was filled earlier, so the template can be checked at once.
                if (static_cast<size_t>(npc.templateId) >= w.npcs_.size())
                    throw LoadError(fmt::format("{}: unknown npc template {}", where, npc.templateId));
                g.npcs.push_back(npc);
            }
            for (const json& s : m.value("monsters", json::array())) {
                MapMob mob;
                mob.templateId = intIn(s, "template", 0, 126, 0, where);
                mob.x = intIn(s, "x", 0, 32767, 0, where);
                mob.y = intIn(s, "y", 0, 32767, 0, where);
                mob.level = intIn(s, "level", -128, 127, 1, where);
                mob.sys = intIn(s, "sys", -128, 127, 0, where);
                inside(mob.x, mob.y, "monster");
                // Has to come before the hit points, whose default indexes mobs_ with this
                // template id.
                if (static_cast<size_t>(mob.templateId) >= w.mobs_.size())
                    throw LoadError(fmt::format("{}: unknown monster template {}", where, mob.templateId));
                // A map may give a monster its own hit points; otherwise it takes those of its
                // template.
                mob.hp = longOr(s, "hp", w.mobs_[static_cast<size_t>(mob.templateId)].hp);
                g.mobs.push_back(mob);
            }
            for (const json& b : m.value("bgItems", json::array())) {
                MapBgItem item;
                // The id is checked against the background templates later, since tilesets.json
                // has not been read yet. Column and row count tiles, not pixels, so they stop at
                // width - 1 and height - 1.
                item.templateId = intIn(b, "id", 0, 32767, 0, where);
                item.column = intIn(b, "x", 0, g.width - 1, 0, where);
                item.row = intIn(b, "y", 0, g.height - 1, 0, where);
                g.bgItems.push_back(item);
            }
            // Counted after the three lists are filled, so one test covers them.
            if (g.waypoints.size() > 127 || g.npcs.size() > 127 || g.mobs.size() > 127)
                throw LoadError(where + ": more than 127 waypoints, NPCs or monsters");
            w.maps_.emplace(g.id, std::move(g));
        }
        // Runs before the waypoint and background checks, so those see the maps as the atlas
        // leaves them. Its error is rethrown as LoadError to reach the caller with its text
        // unchanged.
        try {
            loadAtlas(dir, w.mapNames_, w.npcs_, w.maps_, w.planetNames_);
        } catch (const AtlasError& e) {
            throw LoadError(e.what());
        }
        for (const auto& [id, g] : w.maps_)
            for (const Waypoint& p : g.waypoints) {
                // Possible only now, because maps can point to one another regardless of their
                // order in the file.
                const GameMap* target = w.map(p.toMap);
                if (!target)
                    throw LoadError(
                        fmt::format("map {}: waypoint to map {} which is not defined", id, p.toMap));
                // Arrival is measured against the target's size, not the size of the map that
                // holds the waypoint; the far edge is allowed here too.
                if (p.arriveX > target->width * kTileSize || p.arriveY > target->height * kTileSize)
                    throw LoadError(fmt::format("map {}: waypoint arrives outside map {}", id, p.toMap));
            }

        // Tile sets and background-item templates.
        json art = readJson(dir, "tilesets.json");
        for (const json& t : art.at("tileSets")) {
            TileSetTypes set;
            set.id = intIn(t, "id", 1, 255, 0, "tilesets.json");
            // Makes set n sit at index n - 1. A missing id reads as 0 and fails here too, since
            // the first expected number is 1.
            if (set.id != static_cast<int>(w.tileSets_.size()) + 1)
                throw LoadError("tilesets.json: tile sets must be numbered 1, 2, ... in order");
            // An entry pairs one type value with the list of tile numbers it applies to.
            for (const json& e : t.at("types")) {
                std::vector<int> tiles;
                for (const json& n : e.at("tiles")) {
                    int v = n.get<int>();
                    if (v < 0 || v > 255) throw LoadError("tilesets.json: tile number outside 0..255");
                    tiles.push_back(v);
                }
                if (tiles.size() > 255) throw LoadError("tilesets.json: more than 255 tiles in an entry");
                set.entries.emplace_back(e.at("type").get<int32_t>(), std::move(tiles));
            }
            if (set.entries.size() > 255) throw LoadError("tilesets.json: more than 255 entries in a set");
            w.tileSets_.push_back(std::move(set));
        }
        // These keep file order and are matched by their id field, so ids need not be consecutive.
        for (const json& b : art.at("bgItems")) {
            BgItemTemplate t;
            t.id = intIn(b, "id", 0, 32767, 0, "tilesets.json");
            t.image = intIn(b, "image", -1, 32767, -1, "tilesets.json");
            t.layer = intIn(b, "layer", -128, 127, 1, "tilesets.json");
            t.dx = intIn(b, "dx", -32768, 32767, 0, "tilesets.json");
            t.dy = intIn(b, "dy", -32768, 32767, 0, "tilesets.json");
            w.bgTemplates_.push_back(t);
        }
        for (const auto& [id, g] : w.maps_)
            for (const MapBgItem& b : g.bgItems) {
                // Checks the ids stored while the maps were read, now that the templates are
                // known. A single unknown id refuses the whole world.
                bool known = false;
                for (const auto& t : w.bgTemplates_) known |= t.id == b.templateId;
                if (!known)
                    throw LoadError(fmt::format("map {}: unknown background item {}", id, b.templateId));
            }

        // New characters.
        json chars = readJson(dir, "characters.json");
        // The sizes are read before the genders because starter items are counted against them
        // below.
        w.bagSize_ = intIn(chars, "bagSize", 1, 127, 20, "characters.json");
        w.boxSize_ = intIn(chars, "boxSize", 1, 127, 20, "characters.json");
        w.bodySize_ = intIn(chars, "bodySize", 1, 127, 10, "characters.json");
        for (const json& g : chars.at("genders")) {
            GenderStart s;
            std::string where = "characters.json gender";
            s.gender = intIn(g, "gender", 0, 127, 0, where);
            // The upper limit is the last index of classes_, so a stored class can be used to
            // index it directly.
            s.classId = intIn(g, "class", 0, static_cast<int>(w.classes_.size()) - 1, 0, where);
            s.homeMap = intIn(g, "homeMap", 0, 164, 0, where);
            // Characters are read after the maps so that the home map can be looked up here.
            if (!w.map(s.homeMap))
                throw LoadError(fmt::format("{} {}: home map {} is not defined", where, s.gender, s.homeMap));
            for (const json& h : g.at("hairs")) s.hairs.push_back(h.get<int>());
            // At least one hair is required for a gender that can be played.
            if (s.hairs.empty()) throw LoadError(where + ": no hairs");
            s.body = intIn(g, "body", -1, 32767, -1, where);
            s.leg = intIn(g, "leg", -1, 32767, -1, where);
            s.gold = intIn(g, "gold", 0, 2000000000, 1000, where);
            s.firstTask = intIn(g, "firstTask", 0, 127, 0, where);
            for (const json& i : g.value("bodyItems", json::array()))
                s.bodyItems.push_back(readStarterItem(i, where));
            for (const json& i : g.value("bagItems", json::array()))
                s.bagItems.push_back(readStarterItem(i, where));
            // Walks the worn and carried lists through pointers, so both get the same check
            // without copying either.
            for (const auto* list : {&s.bodyItems, &s.bagItems})
                for (const StarterItem& it : *list)
                    if (static_cast<size_t>(it.templateId) >= w.items_.size())
                        throw LoadError(fmt::format("{}: unknown item template {}", where, it.templateId));
            // Worn items are limited by the body slots and carried ones by the bag slots; with the
            // default sizes that is 10 and 20.
            if (static_cast<int>(s.bodyItems.size()) > w.bodySize_ ||
                static_cast<int>(s.bagItems.size()) > w.bagSize_)
                throw LoadError(where + ": more starter items than slots");
            w.genders_.push_back(std::move(s));
        }
        if (w.genders_.empty()) throw LoadError("characters.json: no genders");
        // Closed genders keep only their looks: hairs, body and leg. They get no class, home map
        // or items, and an empty hair list is accepted.
        for (const json& g : chars.value("closedGenders", json::array())) {
            GenderStart s;
            const std::string where = "characters.json closed gender";
            s.gender = intIn(g, "gender", 0, 127, 0, where);
            for (const json& h : g.at("hairs")) s.hairs.push_back(h.get<int>());
            s.body = intIn(g, "body", -1, 32767, -1, where);
            s.leg = intIn(g, "leg", -1, 32767, -1, where);
            w.closedLooks_.push_back(std::move(s));
        }

        // Tasks (the file is optional: a world without it gives no tasks).
        if (platform::files::readText(dir + "/tasks.json")) {
            // Reached only if the file could be read just before; from here on a fault in it is an
            // error, not an absence.
            json tasks = readJson(dir, "tasks.json").at("tasks");
            // The reader captures the world because steps are checked against its monsters and
            // NPCs, which are already loaded.
            w.tasks_ = byId<TaskTemplate>(tasks, 128, "task", [&w](const json& e, const std::string& where) {
                TaskTemplate t;
                t.id = intIn(e, "id", 0, 127, 0, where);
                t.name = textOr(e, "name");
                t.detail = textOr(e, "detail");
                t.rewardGold = intIn(e, "rewardGold", 0, 2000000000, 0, where);
                // Tasks chain to the following id by default, so task 4 leads to 5. For the last
                // task this points past the table, and task() then returns null.
                t.next = intIn(e, "next", 0, 127, t.id + 1, where);
                for (const json& s : e.at("steps")) {
                    TaskStep step;
                    step.name = textOr(s, "name");
                    step.content = textOr(s, "content");
                    step.npc = intIn(s, "npc", -1, 127, -1, where);
                    step.map = intIn(s, "map", -1, 164, -1, where);
                    step.killMob = intIn(s, "killMob", -1, 127, -1, where);
                    step.count = intIn(s, "count", 1, 32767, 1, where);
                    // -1 stands for no monster and passes this test.
                    if (step.killMob >= static_cast<int>(w.mobs_.size()))
                        throw LoadError(fmt::format("{}: unknown monster {}", where, step.killMob));
                    // A step needs a goal: either a monster to kill or an NPC in the table. A step
                    // with a monster may leave the NPC out.
                    if (step.killMob < 0 && (step.npc < 0 || static_cast<size_t>(step.npc) >= w.npcs_.size()))
                        throw LoadError(where + ": a step without monster names no known NPC");
                    t.steps.push_back(std::move(step));
                }
                if (t.steps.empty() || t.steps.size() > 127) throw LoadError(where + ": 1 to 127 steps");
                return t;
            });
        }
        // Bosses (the file is optional: a world without it has none).
        if (platform::files::readText(dir + "/bosses.json")) {
            const json bosses = readJson(dir, "bosses.json");
            for (const json& e : bosses.at("bosses")) {
                BossTemplate b;
                // The name is part of the label before it is checked, so a boss without one is
                // reported with a blank.
                const std::string where = fmt::format("boss {}", textOr(e, "name"));
                b.id = intIn(e, "template", 0, 32767, 0, where);
                b.name = textOr(e, "name");
                // The length is in bytes, so an accented letter in UTF-8 counts as two or three.
                if (b.name.empty() || b.name.size() > 40) throw LoadError(where + ": a name of 1 to 40 bytes");
                for (const json& m : e.at("maps")) {
                    const int id = m.get<int>();
                    // Maps are loaded by now, so a boss can only be tied to maps that exist.
                    if (!w.map(id)) throw LoadError(fmt::format("{}: map {} is not in the world", where, id));
                    b.maps.push_back(id);
                }
                if (b.maps.empty()) throw LoadError(where + ": no maps");
                // The file gives seconds and the template keeps milliseconds: 600 becomes 600000.
                // The limit of 86400 gives 86400000, well inside an int.
                b.intervalMs = intIn(e, "interval", 1, 86400, 600, where) * 1000;
                b.firstSpawnMs = intIn(e, "firstSpawn", 0, 86400, 20, where) * 1000;
                b.hp = intIn(e, "hp", 1, 2000000000, 1000, where);
                b.damage = intIn(e, "damage", 0, 2000000000, 10, where);
                // Without a value the head is 0, while body and leg are -1.
                b.head = intIn(e, "head", -1, 32767, 0, where);
                b.body = intIn(e, "body", -1, 32767, -1, where);
                b.leg = intIn(e, "leg", -1, 32767, -1, where);
                b.attackRange = intIn(e, "attackRange", 0, 1000, 60, where);
                b.attackDelayMs = intIn(e, "attackDelay", 100, 600000, 2000, where);
                // boss() sees only the entries already added, so this has to run before
                // push_back() or the boss would find itself.
                if (w.boss(b.id)) throw LoadError(fmt::format("{}: template {} twice", where, b.id));
                w.bosses_.push_back(std::move(b));
            }
        }
        // Shops sell only priced items; capsules lead to known map ids.
        for (const NpcTemplate& n : w.npcs_)
            for (const NpcAnswer& a : n.answers)
                for (const ShopTab& tab : a.shop)
                    for (int id : tab.items)
                        if (id < 0 || static_cast<size_t>(id) >= w.items_.size() ||
                            w.items_[static_cast<size_t>(id)].price <= 0)
                            throw LoadError(fmt::format("npc {}: the shop sells item {}, which has no price",
                                                        n.name, id));
        // Only the range of valid map ids is required here; the map itself need not be defined.
        for (const ItemTemplate& t : w.items_)
            for (int m : t.use.maps)
                if (m < 0 || m > 164)
                    throw LoadError(fmt::format("item {}: capsule place {} is no map id", t.name, m));
    } catch (const LoadError& e) {
        // LoadError derives from std::exception, so its handler must come first to keep the
        // message free of the prefix added below.
        error = e.what();
        return std::nullopt;
    } catch (const std::exception& e) {
        // Catches what the readers do not wrap, such as a missing required key or a value of the
        // wrong JSON type. Those messages name no file, so the directory is added.
        error = fmt::format("world data in {}: {}", dir, e.what());
        return std::nullopt;
    }
    return w;
}

// Bosses are kept in file order, not indexed by id, hence the search. The duplicate check in
// load() means at most one can match.
const BossTemplate* World::boss(int id) const {
    for (const BossTemplate& b : bosses_)
        if (b.id == id) return &b;
    return nullptr;
}

}  // namespace kvserver
