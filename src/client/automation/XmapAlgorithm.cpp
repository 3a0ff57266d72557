#include "automation/XmapAlgorithm.h"

#include <algorithm>

namespace KV_CLIENT_NS {

// ---- The reference: exhaustive depth-first search ----

XmapAlgorithm::Way XmapAlgorithm::GetWayPassedStart(int32_t idMapStart) {
    return Way{idMapStart};
}

XmapAlgorithm::Way XmapAlgorithm::GetWayPassedNext(const Way& wayPassed, int32_t idMapNext) {
    Way next = wayPassed;
    next.push_back(idMapNext);
    return next;
}

bool XmapAlgorithm::IsWayGoFutureAndBack(const Way& way) {
    for (size_t i = 0; i + 2 < way.size(); ++i)
        if (IsFutureGate(way[i]) && way[i + 1] == kFutureMap && way[i + 2] == kFutureReturnMap) return true;
    return false;
}

bool XmapAlgorithm::IsWayBetter(const Way& way1, const Way& way2) {
    const bool detour1 = IsWayGoFutureAndBack(way1), detour2 = IsWayGoFutureAndBack(way2);
    if (detour1 && !detour2) return false;
    if (detour2 && !detour1) return true;
    return way1.size() < way2.size();
}

std::optional<XmapAlgorithm::Way> XmapAlgorithm::GetBestWay(const std::vector<Way>& ways) {
    if (ways.empty()) return std::nullopt;
    const Way* best = &ways.front();
    for (size_t i = 1; i < ways.size(); ++i)
        if (IsWayBetter(ways[i], *best)) best = &ways[i];
    return *best;
}

std::optional<XmapAlgorithm::Way> XmapAlgorithm::FindWay(const LinkMaps& links, int32_t idMapEnd,
                                                         const Way& wayPassed) {
    const int32_t last = wayPassed.back();
    if (last == idMapEnd) return wayPassed;
    auto it = links.find(last);
    if (it == links.end()) return std::nullopt;
    std::vector<Way> ways;
    for (const MapNext& next : it->second) {
        if (std::find(wayPassed.begin(), wayPassed.end(), next.MapID) != wayPassed.end()) continue;
        if (auto way = FindWay(links, idMapEnd, GetWayPassedNext(wayPassed, next.MapID)))
            ways.push_back(std::move(*way));
    }
    return GetBestWay(ways);
}

std::optional<XmapAlgorithm::Way> XmapAlgorithm::FindWayExhaustive(const LinkMaps& links, int32_t idMapStart,
                                                                   int32_t idMapEnd) {
    return FindWay(links, idMapEnd, GetWayPassedStart(idMapStart));
}

// ---- The fast search ----
//
// A route without the detour is searched over states (map, entered the future map from a gate,
// passed the future map already). Remembering that the future map was passed keeps every best
// walk simple: the only way a shortest detour-free walk could repeat a map is by passing the
// future map twice, entering it once from a gate and once from elsewhere. Any other repeated map
// can be cut out of the walk, leaving a shorter one that is still detour-free. So the first best
// walk over the states is the first best simple route, the one the exhaustive search keeps.
// When no detour-free route exists, plain shortest walks are simple and the same greedy walk over
// maps alone gives the reference's route.

namespace {

// The graph with maps renumbered 0..n-1 and links in flat arrays (links of map v are
// outTo[outStart[v] .. outStart[v + 1]), in their order), built once per search.
struct DenseGraph {
    std::vector<int32_t> ids;  // dense index to map id, sorted
    std::vector<int> outStart, outTo, inStart, inFrom;

    int indexOf(int32_t id) const {
        auto it = std::lower_bound(ids.begin(), ids.end(), id);
        return it != ids.end() && *it == id ? static_cast<int>(it - ids.begin()) : -1;
    }
    size_t size() const { return ids.size(); }
};

DenseGraph densify(const LinkMaps& links) {
    DenseGraph g;
    size_t linkCount = 0;
    g.ids.reserve(links.size() * 2);
    for (const auto& [from, nexts] : links) {
        g.ids.push_back(from);
        for (const MapNext& n : nexts) g.ids.push_back(n.MapID);
        linkCount += nexts.size();
    }
    std::sort(g.ids.begin(), g.ids.end());
    g.ids.erase(std::unique(g.ids.begin(), g.ids.end()), g.ids.end());
    const size_t n = g.ids.size();
    g.outStart.assign(n + 1, 0);
    g.outTo.reserve(linkCount);
    std::vector<int> from;
    from.reserve(linkCount);
    std::vector<int> inCount(n + 1, 0);
    auto it = links.begin();
    for (size_t v = 0; v < n; ++v) {
        g.outStart[v] = static_cast<int>(g.outTo.size());
        if (it != links.end() && it->first == g.ids[v]) {
            for (const MapNext& next : it->second) {
                const int w = g.indexOf(next.MapID);
                g.outTo.push_back(w);
                from.push_back(static_cast<int>(v));
                ++inCount[static_cast<size_t>(w) + 1];
            }
            ++it;
        }
    }
    g.outStart[n] = static_cast<int>(g.outTo.size());
    for (size_t v = 0; v < n; ++v) inCount[v + 1] += inCount[v];
    g.inStart = inCount;
    g.inFrom.resize(g.outTo.size());
    for (size_t k = 0; k < g.outTo.size(); ++k)
        g.inFrom[static_cast<size_t>(inCount[static_cast<size_t>(g.outTo[k])]++)] = from[k];
    return g;
}

constexpr int kUnreached = -1;

// State index: map * 4 + passedFuture * 2 + enteredFromGate.
struct DetourFreeSearch {
    const DenseGraph& g;
    int future = -1, back = -1;  // dense indices of 102 and 24, or -1
    std::vector<char> isGate;

    explicit DetourFreeSearch(const DenseGraph& graph) : g(graph), isGate(graph.size(), 0) {
        for (size_t i = 0; i < g.ids.size(); ++i) {
            if (g.ids[i] == XmapAlgorithm::kFutureMap) future = static_cast<int>(i);
            if (g.ids[i] == XmapAlgorithm::kFutureReturnMap) back = static_cast<int>(i);
            isGate[i] = XmapAlgorithm::IsFutureGate(g.ids[i]);
        }
    }

    static int state(int node, bool passed, bool fromGate) {
        return node * 4 + (passed ? 2 : 0) + (fromGate ? 1 : 0);
    }

    // The state after the link v -> w from state s, or -1 when the link is closed there.
    int step(int s, int w) const {
        const int v = s / 4;
        const bool passed = s & 2, fromGate = s & 1;
        if (w == future && passed) return -1;
        if (v == future && fromGate && w == back) return -1;
        return state(w, passed || w == future, w == future && isGate[static_cast<size_t>(v)]);
    }

    std::vector<int> distancesTo(int end) const {
        std::vector<int> dist(g.size() * 4, kUnreached);
        std::vector<int> queue;
        queue.reserve(g.size() * 4);
        for (int k = 0; k < 4; ++k) {
            dist[static_cast<size_t>(end * 4 + k)] = 0;
            queue.push_back(end * 4 + k);
        }
        for (size_t head = 0; head < queue.size(); ++head) {
            const int s = queue[head];
            const int w = s / 4;
            for (int e = g.inStart[static_cast<size_t>(w)]; e < g.inStart[static_cast<size_t>(w) + 1]; ++e) {
                const int v = g.inFrom[static_cast<size_t>(e)];
                // The states of v from which this link leads into s: at most two.
                int candidates[2] = {-1, -1};
                const bool passed = s & 2, fromGate = s & 1;
                if (fromGate != (w == future && isGate[static_cast<size_t>(v)])) continue;
                if (w == future) {
                    if (v != future) candidates[0] = state(v, false, false);
                } else if (v == future) {
                    if (passed) {
                        candidates[0] = state(v, true, false);
                        if (w != back) candidates[1] = state(v, true, true);
                    }
                } else {
                    candidates[0] = state(v, passed, false);
                }
                for (int p : candidates) {
                    if (p < 0 || dist[static_cast<size_t>(p)] != kUnreached) continue;
                    dist[static_cast<size_t>(p)] = dist[static_cast<size_t>(s)] + 1;
                    queue.push_back(p);
                }
            }
        }
        return dist;
    }

    std::optional<XmapAlgorithm::Way> find(int start, int end) const {
        const auto dist = distancesTo(end);
        int s = state(start, start == future, false);
        if (dist[static_cast<size_t>(s)] == kUnreached) return std::nullopt;
        XmapAlgorithm::Way way{g.ids[static_cast<size_t>(start)]};
        while (s / 4 != end) {
            const int want = dist[static_cast<size_t>(s)] - 1;
            const auto v = static_cast<size_t>(s / 4);
            for (int e = g.outStart[v]; e < g.outStart[v + 1]; ++e) {
                const int t = step(s, g.outTo[static_cast<size_t>(e)]);
                if (t >= 0 && dist[static_cast<size_t>(t)] == want) {
                    s = t;
                    break;
                }
            }
            way.push_back(g.ids[static_cast<size_t>(s / 4)]);
        }
        return way;
    }
};

std::optional<XmapAlgorithm::Way> shortestAnyWay(const DenseGraph& g, int start, int end) {
    std::vector<int> dist(g.size(), kUnreached);
    std::vector<int> queue{end};
    queue.reserve(g.size());
    dist[static_cast<size_t>(end)] = 0;
    for (size_t head = 0; head < queue.size(); ++head) {
        const int w = queue[head];
        for (int e = g.inStart[static_cast<size_t>(w)]; e < g.inStart[static_cast<size_t>(w) + 1]; ++e) {
            const int v = g.inFrom[static_cast<size_t>(e)];
            if (dist[static_cast<size_t>(v)] != kUnreached) continue;
            dist[static_cast<size_t>(v)] = dist[static_cast<size_t>(w)] + 1;
            queue.push_back(v);
        }
    }
    if (dist[static_cast<size_t>(start)] == kUnreached) return std::nullopt;
    XmapAlgorithm::Way way{g.ids[static_cast<size_t>(start)]};
    for (int v = start; v != end;) {
        const auto from = static_cast<size_t>(v);
        for (int e = g.outStart[from]; e < g.outStart[from + 1]; ++e) {
            const int w = g.outTo[static_cast<size_t>(e)];
            if (dist[static_cast<size_t>(w)] == dist[from] - 1) {
                v = w;
                break;
            }
        }
        way.push_back(g.ids[static_cast<size_t>(v)]);
    }
    return way;
}

}  // namespace

struct XmapRouter::Graph {
    DenseGraph dense;
};

XmapRouter::XmapRouter(const LinkMaps& links) : graph_(std::make_unique<Graph>(Graph{densify(links)})) {}
XmapRouter::~XmapRouter() = default;
XmapRouter::XmapRouter(XmapRouter&&) noexcept = default;
XmapRouter& XmapRouter::operator=(XmapRouter&&) noexcept = default;

std::optional<XmapAlgorithm::Way> XmapRouter::FindWay(int32_t idMapStart, int32_t idMapEnd) const {
    if (idMapStart == idMapEnd) return XmapAlgorithm::Way{idMapStart};
    const DenseGraph& g = graph_->dense;
    const int start = g.indexOf(idMapStart), end = g.indexOf(idMapEnd);
    if (start < 0 || end < 0) return std::nullopt;
    if (auto way = DetourFreeSearch(g).find(start, end)) return way;
    return shortestAnyWay(g, start, end);
}

std::optional<XmapAlgorithm::Way> XmapAlgorithm::FindWay(const LinkMaps& links, int32_t idMapStart,
                                                         int32_t idMapEnd) {
    return XmapRouter(links).FindWay(idMapStart, idMapEnd);
}

std::optional<XmapAlgorithm::Way> XmapAlgorithm::FindWay(int32_t idMapStart, int32_t idMapEnd) {
    const auto& links = XmapData::GI().MyLinkMaps;
    if (!links) return std::nullopt;
    return FindWay(*links, idMapStart, idMapEnd);
}

}  // namespace KV_CLIENT_NS
