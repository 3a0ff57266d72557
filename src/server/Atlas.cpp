/*
 * Builds the game world from atlas.json: it generates flat maps for ids that have no hand-made
 * one, puts NPCs with their menus on both kinds, and links the maps by exits. loadAtlas makes
 * several passes over one shared table of maps, and their order matters: planets and styles, then
 * layouts, then NPCs and the exits fitted around them, then arrival points, then a final check.
 * The helpers fill in the map being built and throw AtlasError on data they reject. Variety comes
 * from hashing the map id, so the same file gives the same world on each load.
 */
#include "server/Atlas.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/Files.h"

namespace kvserver {
namespace {

using nlohmann::json;

constexpr int kTile = 24;
constexpr int kRows = 12, kGroundRow = 10;  // the ground's top is at y 240
constexpr int kGroundY = kGroundRow * kTile;
// Exits reach from y 168 down to the ground at 240, three tiles high.
constexpr int kExitTop = kGroundY - 72;
constexpr int kEdgeWidth = 24, kDoorWidth = 60;
// Where a character appears beside an edge exit: outside it, so it does not walk straight back.
constexpr int kBesideEdge = 60;
// Keeps doors apart from each other, from the edges and from NPCs, more than the server's
// slack when it matches a position to an exit.
constexpr int kDoorSpacing = 150, kDoorToNpc = 80;
// Counts menus inside menus: an NPC's own lines are depth 0, so menus may open at depths 0 to 3
// and one at depth 4 is refused. This also bounds the recursion in readLine.
constexpr int kMaxMenuDepth = 4;
// Tile numbers of the generated ground (the hand-made maps' legend).
constexpr uint8_t kSky = 0, kGrass = 1, kEarth = 2, kPlank = 3, kFlowers = 6;

// The look that several maps can share. A map's id then picks one background from bgIds and the
// items from decor; either list may be empty.
struct Style {
    int tileId = 1;
    std::vector<int> bgIds;
    std::vector<int> decor;  // background-item templates
    bool flowers = false;
};

// Reads a required whole number within lo..hi, both ends allowed. A string or a fraction such as
// 3.0 is refused, not converted, and where names the place in the error text.
int intOf(const json& j, const char* key, int lo, int hi, const std::string& where) {
    if (!j.contains(key) || !j.at(key).is_number_integer())
        throw AtlasError(fmt::format("atlas.json: {}: {} is missing or not a number", where, key));
    // Read as 64 bits so that a value such as 5000000000 is reported as out of range instead of
    // being cut down to some valid int.
    const auto v = j.at(key).get<int64_t>();
    if (v < lo || v > hi)
        throw AtlasError(fmt::format("atlas.json: {}: {} = {} is outside {}..{}", where, key, v, lo, hi));
    return static_cast<int>(v);
}

// A repeatable pseudo-random number from a map id and a salt.
uint32_t mix(int id, int salt) {
    // Unsigned arithmetic wraps on overflow, which the hash relies on. Changing a constant here,
    // or a salt at a call, moves platforms and decor on the generated maps.
    uint32_t h = static_cast<uint32_t>(id) * 2654435761u ^ static_cast<uint32_t>(salt) * 40503u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    return h ^ (h >> 12);
}

// Turns one menu line into its answer and hands the caption back separately, because callers keep
// captions and answers in two parallel lists. The keys are tried in the order menu, to, wheel,
// say; only the first one found counts, and a line with none of them keeps the default kind.
NpcAnswer readLine(const json& j, const std::string& where, int depth, std::string& caption) {
    if (!j.is_object() || !j.contains("caption"))
        throw AtlasError(fmt::format("atlas.json: {}: a menu line without caption", where));
    caption = j.at("caption").get<std::string>();
    NpcAnswer a;
    if (j.contains("menu")) {
        if (depth >= kMaxMenuDepth)
            throw AtlasError(fmt::format("atlas.json: {}: menus nested too deep", where));
        a.kind = NpcAnswer::Kind::Menu;
        for (const json& sub : j.at("menu")) {
            std::string c;
            // Answer and caption are pushed together, so index i in one list belongs to index i in
            // the other.
            a.answers.push_back(readLine(sub, where, depth + 1, c));
            a.menu.push_back(std::move(c));
        }
        if (a.menu.empty() || a.menu.size() > 127)
            throw AtlasError(fmt::format("atlas.json: {}: a menu needs 1 to 127 lines", where));
    } else if (j.contains("to")) {
        a.kind = NpcAnswer::Kind::Travel;
        if (j.at("to").is_string()) {
            if (j.at("to").get<std::string>() != "station")
                throw AtlasError(fmt::format("atlas.json: {}: \"to\" is a map id or \"station\"", where));
            // -1 stands for the station, which has no fixed map id; real ids start at 0.
            a.toMap = -1;
        } else {
            a.toMap = intOf(j, "to", 0, 164, where);
        }
        if (j.contains("task")) a.needTask = intOf(j, "task", 0, 127, where);
    } else if (j.contains("wheel")) {
        // The lucky wheel: "spin" once, or open the "chest" its prizes wait in.
        const std::string what = j.at("wheel").get<std::string>();
        if (what != "spin" && what != "chest")
            throw AtlasError(fmt::format("atlas.json: {}: \"wheel\" is \"spin\" or \"chest\"", where));
        a.kind = what == "spin" ? NpcAnswer::Kind::WheelSpin : NpcAnswer::Kind::WheelChest;
    } else if (j.contains("say")) {
        a.kind = NpcAnswer::Kind::Say;
        a.text = j.at("say").get<std::string>();
    }
    return a;
}

Waypoint exitAt(int minX, int maxX, int toMap, bool door) {
    Waypoint w;
    w.minX = minX;
    w.maxX = maxX;
    w.minY = kExitTop;
    w.maxY = kGroundY;
    w.toMap = toMap;
    w.isEnter = door;  // a door is taken on purpose; walking past it does not
    return w;
}

// Edge exits are recognised by position alone, so this works for hand-made waypoints too.
// Generated ones span 0..24 on the left, and doorCentre keeps doors at least 150 pixels from
// either side, so a door is never taken for an edge.
bool isLeftEdge(const Waypoint& w) {
    return w.maxX < 60;
}
bool isRightEdge(const Waypoint& w, int pxw) {
    return w.minX > pxw - 60;
}

// A door centre at least kDoorSpacing from every exit and kDoorToNpc from every NPC.
int doorCentre(const GameMap& m, const std::vector<int>& npcXs) {
    const int pxw = m.width * kTile;
    // Right of the middle first, then left of it, further out each time.
    std::vector<int> candidates;
    // The candidates lie 200 pixels apart, more than kDoorSpacing, so one door does not rule out
    // the next candidate. On a 40-tile map (960 pixels) they run 540, 340, 740, 140 and so on, and
    // the margin test below leaves the first three.
    for (int k = 0; k < 8; ++k) {
        candidates.push_back(pxw / 2 + 60 + 200 * k);
        candidates.push_back(pxw / 2 - 140 - 200 * k);
    }
    for (int c : candidates) {
        if (c - kDoorWidth / 2 < kDoorSpacing || c + kDoorWidth / 2 > pxw - kDoorSpacing) continue;
        const bool clear =
            std::none_of(
                m.waypoints.begin(), m.waypoints.end(),
                [&](const Waypoint& w) { return std::abs((w.minX + w.maxX) / 2 - c) < kDoorSpacing; }) &&
            std::none_of(npcXs.begin(), npcXs.end(), [&](int x) { return std::abs(x - c) < kDoorToNpc; });
        if (clear) return c;
    }
    throw AtlasError(fmt::format("atlas.json: map {}: no room for another door", m.id));
}

// Adds an exit to the map: at a free edge if one is, else as a door.
void addExit(GameMap& m, int toMap, const std::vector<int>& npcXs) {
    const int pxw = m.width * kTile;
    // Looks at the exits already present, so the order of the exits list decides the placing: on
    // an empty map the first goes left, the second right and later ones become doors.
    const bool leftFree = std::none_of(m.waypoints.begin(), m.waypoints.end(), isLeftEdge);
    const bool rightFree = std::none_of(m.waypoints.begin(), m.waypoints.end(),
                                        [&](const Waypoint& w) { return isRightEdge(w, pxw); });
    if (leftFree)
        m.waypoints.push_back(exitAt(0, kEdgeWidth, toMap, false));
    else if (rightFree)
        m.waypoints.push_back(exitAt(pxw - kEdgeWidth, pxw, toMap, false));
    else {
        const int c = doorCentre(m, npcXs);
        m.waypoints.push_back(exitAt(c - kDoorWidth / 2, c + kDoorWidth / 2, toMap, true));
    }
}

// Ground with a plank platform or two, flowers, and background items along it.
void layOut(GameMap& m, const Style& style, int width) {
    m.width = width;
    m.height = kRows;
    m.tiles.assign(static_cast<size_t>(width * kRows), kSky);
    // Tiles are stored row by row, so the index is row * width + col.
    auto at = [&](int col, int row) -> uint8_t& { return m.tiles[static_cast<size_t>(row * width + col)]; };
    for (int c = 0; c < width; ++c) {
        at(c, kGroundRow) = kGrass;
        at(c, kGroundRow + 1) = kEarth;
    }
    const int platforms = 1 + static_cast<int>(mix(m.id, 1) % 2);
    for (int k = 0; k < platforms; ++k) {
        const int len = 5 + static_cast<int>(mix(m.id, 10 + k) % 4);
        // Keeps four columns free on the left and at least four on the right. The max guards the
        // modulo against zero or less on narrow maps; at width 20 and length 8 the start column is
        // 4 to 7.
        const int col =
            4 + static_cast<int>(mix(m.id, 20 + k) % static_cast<uint32_t>(std::max(1, width - len - 8)));
        const int row = 6 + static_cast<int>(mix(m.id, 30 + k) % 2);
        for (int c = col; c < col + len && c < width; ++c) at(c, row) = kPlank;
    }
    if (style.flowers)
        for (int c = 3; c < width - 2; c += 7) at(c, kGroundRow - 1) = kFlowers;
    // Starts at column 2 to 5 and steps 5 to 9 columns. The salt grows with k so that the gaps
    // differ, and items are positioned in tiles, not pixels.
    if (!style.decor.empty())
        for (int c = 2 + static_cast<int>(mix(m.id, 2) % 4), k = 0; c < width - 1;
             c += 5 + static_cast<int>(mix(m.id, 40 + k++) % 5))
            m.bgItems.push_back({style.decor[mix(m.id, 50 + c) % style.decor.size()], c, kGroundRow});
    m.tileId = style.tileId;
    m.bgId = style.bgIds.empty() ? 0 : style.bgIds[static_cast<size_t>(m.id) % style.bgIds.size()];
    m.spawnX = std::max(kTile * 4, width * kTile / 2 - 90);
    m.spawnY = kGroundY;
}

}  // namespace

// The x to head for when taking an exit: 15 pixels in from the map's side at an edge, else 30 past
// the left side, which is the centre of a 60-pixel door. The thresholds must match isLeftEdge and
// isRightEdge.
int exitTargetX(const Waypoint& w, int pxw) {
    if (w.maxX < 60) return 15;
    if (w.minX > pxw - 60) return pxw - 15;
    return w.minX + 30;
}

// On entry maps must already hold the hand-made maps, and mapNames must have an entry for each map
// id in use, as it is indexed by id. If this throws, maps and planetNames may be left partly
// filled.
void loadAtlas(const std::string& dir, const std::vector<std::string>& mapNames,
               const std::vector<NpcTemplate>& npcs, std::map<int, GameMap>& maps,
               std::vector<std::string>& planetNames) {
    const std::string path = dir + "/atlas.json";
    auto text = platform::files::readText(path);
    if (!text) throw AtlasError(fmt::format("cannot read {}", path));
    json atlas;
    try {
        atlas = json::parse(*text);
    } catch (const json::exception& e) {
        throw AtlasError(fmt::format("atlas.json: {}", e.what()));
    }
    // Read before the maps, whose planet numbers are checked against the size of this list.
    for (const json& p : atlas.at("planets")) planetNames.push_back(p.get<std::string>());
    std::map<std::string, Style> styles;
    for (const auto& [name, s] : atlas.at("styles").items()) {
        Style st;
        st.tileId = intOf(s, "tileId", 1, 127, "style " + name);
        for (const json& b : s.value("bgIds", json::array())) st.bgIds.push_back(b.get<int>());
        for (const json& d : s.value("decor", json::array())) st.decor.push_back(d.get<int>());
        st.flowers = s.value("flowers", false);
        styles.emplace(name, std::move(st));
    }

    // The maps themselves first, so that exits can be checked against their targets.
    std::map<int, std::vector<int>> exitsOf;
    std::set<int> laidOut;
    for (const json& e : atlas.at("maps")) {
        const int id = intOf(e, "id", 0, 164, "map");
        const std::string where = fmt::format("map {}", id);
        if (exitsOf.count(id)) throw AtlasError(fmt::format("atlas.json: {}: listed twice", where));
        for (const json& x : e.value("exits", json::array())) exitsOf[id].push_back(x.get<int>());
        // Creates an empty entry for a map without exits; the duplicate test above and the check
        // of exit targets below both take a key here to mean that the map is listed.
        exitsOf[id];
        const bool handMade = e.value("handMade", false);
        if (handMade != (maps.count(id) > 0))
            throw AtlasError(fmt::format("atlas.json: {}: {}", where,
                                         handMade ? "marked hand-made but not in maps.json"
                                                  : "is in maps.json but not marked hand-made"));
        if (handMade) continue;
        GameMap g;
        g.id = id;
        g.name = mapNames[static_cast<size_t>(id)];
        g.planet = intOf(e, "planet", 0, static_cast<int>(planetNames.size()) - 1, where);
        const std::string styleName = e.value("style", "");
        auto st = styles.find(styleName);
        if (st == styles.end())
            throw AtlasError(fmt::format("atlas.json: {}: unknown style \"{}\"", where, styleName));
        layOut(g, st->second, intOf(e, "width", 20, 127, where));
        maps.emplace(id, std::move(g));
        laidOut.insert(id);
    }

    // NPCs, then exits (doors keep clear of the NPCs).
    for (const json& e : atlas.at("maps")) {
        const int id = e.at("id").get<int>();
        GameMap& g = maps.at(id);
        const std::string where = fmt::format("map {}", id);
        g.pvp = e.value("pvp", false);
        int slot = 0;
        for (const json& n : e.value("npcs", json::array())) {
            MapNpc npc;
            npc.templateId = intOf(n, "template", 0, 126, where);
            // Templates may have gaps: an entry with an empty name counts as unknown.
            if (static_cast<size_t>(npc.templateId) >= npcs.size() ||
                npcs[static_cast<size_t>(npc.templateId)].name.empty())
                throw AtlasError(
                    fmt::format("atlas.json: {}: unknown npc template {}", where, npc.templateId));
            // Only NPCs without an x use up a slot, so they stand at 150, 260, 370 and so on,
            // however many placed ones come between.
            npc.x = n.contains("x") ? intOf(n, "x", 0, g.width * kTile, where) : 150 + 110 * slot++;
            npc.y = kGroundY;
            npc.greeting = n.value("greeting", npcs[static_cast<size_t>(npc.templateId)].greeting);
            for (const json& line : n.value("menu", json::array())) {
                std::string caption;
                npc.answers.push_back(readLine(line, where, 0, caption));
                npc.menu.push_back(std::move(caption));
            }
            for (const json& w : n.value("wander", json::array())) npc.wander.push_back(w.get<int>());
            if (!npc.wander.empty() &&
                std::find(npc.wander.begin(), npc.wander.end(), id) == npc.wander.end())
                throw AtlasError(fmt::format("atlas.json: {}: a wandering NPC outside its maps", where));
            g.npcs.push_back(std::move(npc));
        }
        std::vector<int> npcXs;
        for (const MapNpc& n : g.npcs) npcXs.push_back(n.x);
        for (int to : exitsOf[id]) {
            if (!maps.count(to) || !exitsOf.count(to))
                throw AtlasError(
                    fmt::format("atlas.json: {}: an exit to map {}, which is not in the atlas", where, to));
            // A hand-made map may already have an exit to this target, and the list may repeat
            // one; either way the existing exit stays as it is.
            const bool has = std::any_of(g.waypoints.begin(), g.waypoints.end(),
                                         [&](const Waypoint& w) { return w.toMap == to; });
            if (!has) {
                addExit(g, to, npcXs);
                g.waypoints.back().arriveX = -1;  // worked out below, once every map has its exits
            }
        }
    }
    // Needs a pass of its own, since the arrival point depends on the target map's way back, which
    // may be added later than this exit. On a 960-pixel target, a way back at the left edge gives
    // x 60, at the right edge 900, and a door gives its centre. Without a way back the character
    // lands at the spawn point.
    for (auto& [id, g] : maps)
        for (Waypoint& w : g.waypoints) {
            w.name = mapNames[static_cast<size_t>(w.toMap)];
            // Exits that came with their own arrival point keep it; only their name is set here.
            if (w.arriveX != -1) continue;
            const GameMap& to = maps.at(w.toMap);
            const int pxw = to.width * kTile;
            w.arriveX = to.spawnX;
            w.arriveY = to.spawnY;
            for (const Waypoint& back : to.waypoints)
                if (back.toMap == id) {
                    w.arriveX = isLeftEdge(back)         ? kBesideEdge
                                : isRightEdge(back, pxw) ? pxw - kBesideEdge
                                                         : (back.minX + back.maxX) / 2;
                    w.arriveY = back.maxY;
                    break;
                }
        }

    // What the route finder relies on: signs tell the exits apart and hold its target point.
    for (const auto& [id, g] : maps) {
        std::set<std::string> signs;
        for (const Waypoint& w : g.waypoints) {
            // Signs are map names, so two different targets that share a name clash here as well.
            if (!signs.insert(w.name).second)
                throw AtlasError(fmt::format("map {}: two exits are signed \"{}\"", id, w.name));
            // Generated exits meet this by construction, for example 15 within 0..24; the test
            // matters for hand-made ones of other widths.
            const int x = exitTargetX(w, g.width * kTile);
            if (x < w.minX || x > w.maxX)
                throw AtlasError(fmt::format("map {}: the exit to map {} ({}..{}) does not hold x {}", id,
                                             w.toMap, w.minX, w.maxX, x));
        }
        if (g.waypoints.size() > 127 || g.npcs.size() > 127)
            throw AtlasError(fmt::format("map {}: more than 127 exits or NPCs", id));
    }
}

}  // namespace kvserver
