#pragma once
// Route search over the map graph. The best route avoids the "future" detour (27|28|29, 102, 24)
// if any route can; then it passes the fewest maps; then it is the first one found when the links
// of every map are tried in the order they were added.
//
// FindWay(start, end) is what the client walks: a breadth-first search over (map, state) pairs
// followed by a greedy walk along the first link that stays on a best route. The exhaustive
// depth-first search over every simple path (FindWay(end, wayPassed) and its helpers) is kept as
// the reference the fast one is checked against.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "automation/XmapData.h"

namespace KV_CLIENT_NS {

// The fast search over one graph, prepared once for many searches.
class XmapRouter {
  public:
    explicit XmapRouter(const LinkMaps& links);
    ~XmapRouter();
    XmapRouter(XmapRouter&&) noexcept;
    XmapRouter& operator=(XmapRouter&&) noexcept;
    std::optional<std::vector<int32_t>> FindWay(int32_t idMapStart, int32_t idMapEnd) const;

  private:
    struct Graph;
    std::unique_ptr<Graph> graph_;
};

class XmapAlgorithm {
  public:
    using Way = std::vector<int32_t>;

    // Over the current graph (XmapData::GI().MyLinkMaps); none without a graph or a route.
    static std::optional<Way> FindWay(int32_t idMapStart, int32_t idMapEnd);
    static std::optional<Way> FindWay(const LinkMaps& links, int32_t idMapStart, int32_t idMapEnd);

    // The reference: every simple path from the last map of wayPassed, the best kept.
    static std::optional<Way> FindWayExhaustive(const LinkMaps& links, int32_t idMapStart, int32_t idMapEnd);
    static std::optional<Way> FindWay(const LinkMaps& links, int32_t idMapEnd, const Way& wayPassed);
    static std::optional<Way> GetBestWay(const std::vector<Way>& ways);
    static bool IsWayBetter(const Way& way1, const Way& way2);
    static bool IsWayGoFutureAndBack(const Way& way);
    static Way GetWayPassedStart(int32_t idMapStart);
    static Way GetWayPassedNext(const Way& wayPassed, int32_t idMapNext);

    static constexpr int32_t kFutureMap = 102, kFutureReturnMap = 24;
    static bool IsFutureGate(int32_t idMap) { return idMap == 27 || idMap == 28 || idMap == 29; }
};

}  // namespace KV_CLIENT_NS
