/*
 * Parses boss announcements from chat into notices and keeps them in two lists held by ModFunc,
 * one for appearances and one for kills. HandleChatVip fills the lists, UpdateNotifications moves
 * and expires the kill banners, and paintAll and onPointer read the lists with one shared row
 * geometry. The code here takes lockObject around its use of either list, while parsing, the panel
 * refresh and the route hook run outside that lock. Hooks that are empty fall back to the system
 * clock, the loaded map names, or doing nothing.
 */
#include "automation/ShowBoss.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/GameCanvas.h"
#include "app/mSystem.h"
#include "automation/BossBuilder.h"
#include "automation/ModFunc.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/GameScrHooks.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {
namespace {

// Written in lower case because it is compared with lowered text. The other patterns are searched
// in the text as received, so their letter case must match exactly.
constexpr std::string_view kAppearPrefix = "boss ";
constexpr std::string_view kAppearAt = " vừa xuất hiện tại";
constexpr std::string_view kZone = " khu vực";
constexpr std::string_view kAdmired = " mọi người đều ngưỡng mộ";
// The separators of a kill text, and the decorations that may stand between its parts.
constexpr std::string_view kKillSeparators[] = {": Đã tiêu diệt được ", " vừa tiêu diệt được", " -> ",
                                                " Kill Liên Sát "};
// Deleted rather than turned into a separator, so a name followed by it stays one part.
constexpr std::string_view kRemoved = "(Đạo Tôn)";

std::string trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1));
}

// The search resumes behind the inserted text, so a replacement that contains the pattern cannot
// loop. An empty pattern would match everywhere without end, hence the early return.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

}  // namespace

// The byte length never changes, so an offset found in the lowered text is also valid in the
// original. parseAppearance relies on this to skip the prefix.
std::string BossNoticeText::lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool BossNoticeText::isAppearance(std::string_view text) {
    const std::string l = lower(text);
    return l.find("boss") != std::string::npos && l.find("xuất hiện") != std::string::npos;
}

bool BossNoticeText::isKill(std::string_view text) {
    return lower(text).find("tiêu diệt") != std::string::npos;
}

std::optional<BossNoticeText::Appearance> BossNoticeText::parseAppearance(std::string_view text) {
    const std::string t = trim(text);
    // Only a text that starts with the prefix has the name right after it.
    if (lower(t).rfind(kAppearPrefix, 0) != 0) return std::nullopt;
    // Cut from the trimmed original, not the lowered copy, so that the boss and map names keep
    // their letter case.
    const std::string_view rest = std::string_view(t).substr(kAppearPrefix.size());
    const size_t at = rest.find(kAppearAt);
    if (at == std::string_view::npos) return std::nullopt;
    Appearance a;
    a.boss = trim(rest.substr(0, at));
    std::string_view place = rest.substr(at + kAppearAt.size());
    // The last match is taken, so a map name that itself contains these words stays whole. Without
    // a zone the whole remainder is the map and zone stays empty.
    const size_t zone = place.rfind(kZone);
    if (zone != std::string_view::npos) {
        a.zone = trim(place.substr(zone + kZone.size()));
        place = place.substr(0, zone);
    }
    a.map = trim(place);
    if (a.boss.empty() || a.map.empty()) return std::nullopt;
    return a;
}

std::optional<BossNoticeText::Kill> BossNoticeText::parseKill(std::string_view text) {
    if (!isKill(text)) return std::nullopt;
    std::string t(text);
    // The form with the full stop must go first, otherwise the shorter one would match and leave
    // the stop behind as a part of its own.
    for (std::string_view tail : {std::string_view(" mọi người đều ngưỡng mộ."), kAdmired})
        replaceAll(t, tail, "|");
    replaceAll(t, kRemoved, "");
    // For example "A vừa tiêu diệt được B mọi người đều ngưỡng mộ." is "A vừa tiêu diệt được B|"
    // by now and becomes "A| B|", which gives player A and boss B.
    for (std::string_view sep : kKillSeparators) replaceAll(t, sep, "|");
    // The parts that are left once the empty ones (two decorations side by side) are dropped.
    std::vector<std::string> parts;
    for (size_t b = 0; b <= t.size();) {
        size_t e = t.find('|', b);
        if (e == std::string::npos) e = t.size();
        std::string part = trim(std::string_view(t).substr(b, e - b));
        if (!part.empty()) parts.push_back(std::move(part));
        b = e + 1;
    }
    if (parts.size() < 2) return std::nullopt;
    return Kill{parts[0], parts[1]};
}

int64_t ShowBoss::nowMs() {
    return now ? now() : mSystem::currentTimeMillis();
}

// Appearance is tested first, and a text of that kind that fails to parse is rejected without
// being tried as a kill. The zone is parsed but not kept in the notice.
std::optional<ShowBoss> ShowBoss::fromText(std::string_view text) {
    ShowBoss n;
    const int64_t ms = nowMs();
    n.AppearTime = ms;
    n.time = ms / 1000;
    if (BossNoticeText::isAppearance(text)) {
        auto a = BossNoticeText::parseAppearance(text);
        if (!a) return std::nullopt;
        n.nameBoss = a->boss;
        n.mapName = a->map;
        n.mapID = GetMapID(a->map);
        return n;
    }
    auto k = BossNoticeText::parseKill(text);
    if (!k) return std::nullopt;
    n.playerKill = k->player;
    n.nameBoss = k->boss;
    n.startShowTime = ms;
    n.isShowing = true;
    // Starts one screen width left of the edge; updateBanner then slides it right until it reaches
    // targetX.
    n.startX = n.currentX = -GameCanvas::w;
    n.targetX = 100;
    return n;
}

namespace {
// Restacks the banners from the top after a removal: index 0 at 65, index 2 at 85. The caller must
// hold lockObject.
void layOutBanners() {
    auto& list = ModFunc::killedBossNotif;
    for (size_t i = 0; i < list.size(); ++i)
        list[i].yPos = 65 + ShowBoss::VERTICAL_SPACING * static_cast<int>(i);
}
}  // namespace

void ShowBoss::HandleChatVip(const std::string& chatVip) {
    // The builder gets every text, before the filter below and before the lock is taken.
    BossBuilder().Add(chatVip);
    const std::string l = BossNoticeText::lower(trim(chatVip));
    const bool appearance = BossNoticeText::isAppearance(l), kill = !appearance && BossNoticeText::isKill(l);
    if (!appearance && !kill) return;
    // Done before locking, so the findMapId hook is not called with lockObject held.
    auto n = fromText(chatVip);
    if (!n) return;
    std::lock_guard lock(lockObject);
    if (appearance) {
        ModFunc::activeBossNotif.push_back(std::move(*n));
        if (ModFunc::activeBossNotif.size() > kMaxAppearances)
            ModFunc::activeBossNotif.erase(ModFunc::activeBossNotif.begin());
        return;
    }
    auto& kills = ModFunc::killedBossNotif;
    // Room is made before the new banner is placed, because its row follows from the list size.
    // With five banners the oldest goes, four remain, and the new one lands at 4 * 10 + 65 = 105.
    if (kills.size() >= kMaxBanners) {
        kills.erase(kills.begin());
        layOutBanners();
    }
    n->yPos = static_cast<int>(kills.size()) * VERTICAL_SPACING + 65;
    kills.push_back(std::move(*n));
}

bool ShowBoss::hasNotifications() {
    std::lock_guard lock(lockObject);
    return !ModFunc::activeBossNotif.empty() || !ModFunc::killedBossNotif.empty();
}

// Moves one banner by one step per call, so its speed depends on the call rate, while the switch
// from entering to leaving depends on the clock. At zoomLevel 1 and a width of 320 it needs 42
// calls from -320 to 100. Once it is fully past the left edge it is marked done, and
// UpdateNotifications removes it.
void ShowBoss::updateBanner(ShowBoss& b) {
    if (b.isDone) return;
    const int step = mGraphics::zoomLevel * 10;
    if (nowMs() - b.startShowTime < SHOW_TIME) {
        b.currentX = std::min(b.targetX, b.currentX + step);
    } else {
        b.currentX -= step;
        if (b.currentX < -GameCanvas::w) {
            b.isDone = true;
            b.isShowing = false;
        }
    }
}

void ShowBoss::UpdateNotifications() {
    // The ages in a shown boss list or history move on once a second.
    if (const int64_t t = nowMs(); t / 1000 != lastPanelSecond_) {
        // Stored before the refresh, so further calls within the same clock second skip it.
        lastPanelSecond_ = t / 1000;
        if (BossManager::currentBossName) BossBuilder::RefreshPanel(BossManager::currentBossName());
    }
    std::lock_guard lock(lockObject);
    auto& kills = ModFunc::killedBossNotif;
    for (ShowBoss& b : kills) updateBanner(b);
    // Remembered so that the remaining banners are restacked only when one was actually removed.
    const size_t before = kills.size();
    std::erase_if(kills, [](const ShowBoss& b) { return b.isDone; });
    std::erase_if(ModFunc::activeBossNotif, [](const ShowBoss& b) { return b.isDone; });
    while (kills.size() > kMaxBanners) kills.erase(kills.begin());
    if (kills.size() != before) layOutBanners();
}

// Zero minutes are left out even between hours and seconds: 3725 gives "1h2m5s", but 3600 gives
// "1h0s". A negative age, possible when the clock is set back, shows as "0s".
std::string ShowBoss::GetTimeString(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    std::string out;
    const int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (h > 0) out += fmt::format("{}h", h);
    if (m > 0) out += fmt::format("{}m", m);
    out += fmt::format("{}s", s);
    return out;
}

// A set hook replaces the name search entirely, even when it finds nothing. In the search the
// first of several equal names wins, and accented letters must match in case because lower leaves
// them alone.
int ShowBoss::GetMapID(const std::string& mapName) {
    if (findMapId) return findMapId(mapName);
    const std::string want = BossNoticeText::lower(trim(mapName));
    for (size_t i = 0; i < TileMap::mapNames.size(); ++i)
        if (BossNoticeText::lower(trim(TileMap::mapNames[i])) == want) return static_cast<int>(i);
    return -1;
}

namespace {
// Asked by both paintAll and onPointer, so a list that is not drawn cannot be tapped either.
bool listsHidden() {
    return GameScrHooks::ask(GameScrHooks::isEditButton) ||
           GameScrHooks::ask(GameScrHooks::isShowFilterList) ||
           (ShowBoss::isIntrinsicPanelOpen && ShowBoss::isIntrinsicPanelOpen());
}
}  // namespace

// A kill banner ignores x, y and align and uses its own currentX and yPos. Nothing is drawn while
// the yellow font is missing.
void ShowBoss::PaintBoss(mGraphics& g, int x, int y, int align) const {
    if (!mFont::tahoma_7_yellow) return;
    if (isShowing || !playerKill.empty()) {
        const mFont* border = mFont::tahoma_7_grey.get();
        const bool wide = mFont::tahoma_7_yellow->getWidth(playerKill) > GameCanvas::w / 2 - 100;
        // At rest currentX is 100, so the text starts 3 pixels from the left edge. A wide name is
        // drawn 4 pixels higher.
        mFont::tahoma_7_yellow->drawStringBorder(g, playerKill, currentX - 97, yPos + (wide ? 8 : 12),
                                                 mFont::LEFT, border);
        return;
    }
    // The strip is 10 high, the same as the row pitch in paintAll, so strips of neighbouring rows
    // touch without overlapping.
    g.fillRect(GameCanvas::w - 20, y + 3, 20, 10, 0x298861, 90);
    const std::string text =
        nameBoss + " - " + mapName + " - " + GetTimeString((nowMs() - AppearTime) / 1000);
    const mFont* font = mFont::tahoma_7_yellow.get();
    // Red marks a boss whose map name equals the current one; the 7b red font is used when a
    // character of exactly that name is in vCharInMap. A missing font leaves the previous choice
    // in place.
    if (BossNoticeText::lower(trim(TileMap::mapName)) == BossNoticeText::lower(trim(mapName))) {
        font = mFont::tahoma_7_red ? mFont::tahoma_7_red.get() : font;
        for (const auto& c : GameScr::vCharInMap)
            if (c && c->cName == nameBoss && mFont::tahoma_7b_red) font = mFont::tahoma_7b_red.get();
    }
    font->drawStringBorder(g, text, x, y, align, mFont::tahoma_7_grey.get());
}

void ShowBoss::paintAll(mGraphics& g) {
    if (listsHidden()) return;
    std::lock_guard lock(lockObject);
    if (ModFunc::notifBoss) {
        const auto& list = ModFunc::activeBossNotif;
        for (size_t i = 0; i < list.size(); ++i)
            list[i].PaintBoss(g, GameCanvas::w - 2, 38 + 10 * static_cast<int>(i), mFont::RIGHT);
    }
    // The own info overlay hides just the banners; the appearance list stays visible.
    if (ModFunc::notifKillBoss && !(isOwnInfoShown && isOwnInfoShown()))
        for (const ShowBoss& b : ModFunc::killedBossNotif)
            if (!b.isDone) b.PaintBoss(g, b.currentX, b.yPos, mFont::LEFT);
}

bool ShowBoss::onPointer(int x, int y) {
    if (!ModFunc::notifBoss || listsHidden()) return false;
    // Holds a copy, so the notice stays valid after the lock is released and the route hook can
    // run without it.
    std::optional<ShowBoss> chosen;
    {
        std::lock_guard lock(lockObject);
        const auto& list = ModFunc::activeBossNotif;
        for (size_t i = 0; i < list.size(); ++i) {
            // Must match the rows drawn by paintAll: row 2, for example, covers y from 58 to 67.
            const int ly = 38 + 10 * static_cast<int>(i);
            // Measured with a fixed time text, so the tap area does not change as the notice ages.
            const int width = mFont::tahoma_7_yellow
                                  ? mFont::tahoma_7_yellow->getWidth(list[i].nameBoss + " - " +
                                                                     list[i].mapName + " - 00m00s")
                                  : GameCanvas::w / 2;
            if (y >= ly && y < ly + 10 && x >= GameCanvas::w - 2 - width) chosen = list[i];
        }
    }
    if (!chosen) return false;
    chooseNotice(*chosen);
    // The tap counts as handled even if chooseNotice has no route to offer.
    return true;
}

void ShowBoss::chooseNotice(const ShowBoss& notice) {
    // A mapID of -1 means the map name was not found, so there is nowhere to route to.
    if (routeToBossMap && notice.mapID >= 0) routeToBossMap(notice.mapID, notice.nameBoss);
}

// Drops the hooks as well as the notices, so whoever set them must set them again afterwards. Both
// list switches return to on.
void ShowBoss::resetState() {
    std::lock_guard lock(lockObject);
    ModFunc::activeBossNotif.clear();
    ModFunc::killedBossNotif.clear();
    ModFunc::notifBoss = ModFunc::notifKillBoss = true;
    now = nullptr;
    lastPanelSecond_ = 0;
    findMapId = nullptr;
    routeToBossMap = nullptr;
    isIntrinsicPanelOpen = isOwnInfoShown = nullptr;
}

}  // namespace KV_CLIENT_NS
