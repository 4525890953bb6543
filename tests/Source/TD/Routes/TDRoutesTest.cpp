/*
 * Exercises TDRoutes from end to end. It covers reading points and links from level XML with
 * scaling and logged repairs, graph queries over the links, and shortest routes through
 * MapExtractor and DijkstraPathFinder. It also covers lane keys, cache names and the TDPathTable
 * of sampled lanes, and preparePaths, which follows each spawn's route to the goal and samples
 * every link on it once for each lane key its waves ask for. Graphs are either the shared fork
 * level or small ones made by build, which sets spawn and goal flags and link anchors directly.
 * Every test that prepares paths names a cache file that does not exist, so lanes are always
 * computed.
 */
#include "Source/TD/Routes/DijkstraPathFinder.h"
#include "Source/TD/Routes/MapExtractor.h"
#include "Source/TD/Routes/TDRoutes.h"

#include "Source/TD/Routes/RoutesTestUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

using routestest::LogCapture;

namespace
{
// Ids of the given points, in their order, for comparing neighbour lists.
std::vector<int> ids(const std::vector<TDPoint*>& points)
{
    std::vector<int> out;
    for (const TDPoint* p : points)
        out.push_back(p->id);
    return out;
}

// Points and links built directly: {id, x, y}, {sid, eid} with the anchor at the chord's middle.
struct Graph
{
    std::vector<std::array<float, 3>> points;
    std::vector<std::pair<int, int>> links;
    // Id of the point flagged as spawn; no graph here has a point 0, so 0 leaves the graph without
    // a spawn.
    int spawn = 0;
    // Ids flagged as goals; several goals, or none, are allowed.
    std::vector<int> goals;
};

// Adds every point before any link, so each anchor can be taken from both ends.
void build(TDRoutes& routes, const Graph& g)
{
    for (const auto& p : g.points)
    {
        auto point = std::make_unique<TDPoint>(static_cast<int>(p[0]), p[1], p[2]);
        // Flags are set to exactly 1.0, the only value the spawn and goal queries accept, as
        // GraphQueries shows.
        if (point->id == g.spawn)
            point->setFloat("spawn", 1.0f);
        for (int goal : g.goals)
        {
            if (point->id == goal)
                point->setFloat("goal", 1.0f);
        }
        routes.addPoint(std::move(point));
    }
    for (const auto& [a, b] : g.links)
    {
        const TDPoint* pa = routes.findPoint(a);
        const TDPoint* pb = routes.findPoint(b);
        // A link naming a missing point gets its anchor at the origin and is still added, so
        // dangling links can be built.
        const float ax = pa && pb ? (pa->x + pb->x) * 0.5f : 0.0f;
        const float ay = pa && pb ? (pa->y + pb->y) * 0.5f : 0.0f;
        routes.addLink(std::make_unique<TDLink>(a, b, ax, ay));
    }
}

class TDRoutesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::start();
        // Route messages are prefixed with the level name, so the expected log texts below quote
        // it.
        routes.setLevelName(L"td/levels_normal/level_01_01.xml");
    }

    TDRoutes routes;
};
} // namespace

TEST_F(TDRoutesTest, PointsAndLinksComeFromTheLevelElements)
{
    // The trailing 2.0 scales coordinates and anchors, so x 10.5 becomes 21 and anchor_x 3 becomes
    // 6, while log lines quote the raw text.
    routestest::loadLevel(routes, R"(<map><points>
        <p id="4" x="10.5" y="20"><a name="spawn" value="1"/><b name="upper" value="2.5"/><c value="3"/></p>
        <p x="nan" y="7"/>
        <p id="4" x="1" y="1"/>
      </points><links>
        <l sid="4" eid="0" anchor_x="3" anchor_y="inf"/>
        <l/>
        <l sid="4" eid="9"/>
      </links></map>)",
                          2.0f);
    // All three point elements are kept, including the one without an id and the repeated id;
    // their problems are only logged.
    ASSERT_EQ(routes.getPoints().size(), 3u);
    const TDPoint& a = *routes.getPoints()[0];
    EXPECT_EQ(a.id, 4);
    EXPECT_EQ(a.x, 21.0f);
    EXPECT_EQ(a.y, 40.0f);
    EXPECT_TRUE(a.isSpawn());
    EXPECT_FALSE(a.isGoal());
    EXPECT_EQ(a.getFloat("upper"), 2.5f) << "the child's element name is not read";
    const TDPoint& b = *routes.getPoints()[1];
    // The element without an id reads as id 0; its x "nan" becomes 0, while y 7 scales to 14.
    EXPECT_EQ(b.id, 0) << "missing attributes read as 0";
    EXPECT_EQ(b.x, 0.0f);
    EXPECT_EQ(b.y, 14.0f);
    EXPECT_EQ(routes.findPoint(4), &a) << "lookups find the first of a repeated id";

    // The empty link reads as 0-0, which names the id-0 point and is not broken; only 4-9 is,
    // giving a broken count of 1.
    ASSERT_EQ(routes.getLinks().size(), 3u);
    const TDLink& l = *routes.getLinks()[0];
    EXPECT_EQ(l.sid, 4);
    EXPECT_EQ(l.eid, 0);
    EXPECT_EQ(l.anchor_x, 6.0f);
    // anchor_y "inf" is refused like a NaN and read as 0, so no scaling applies.
    EXPECT_EQ(l.anchor_y, 0.0f);

    EXPECT_TRUE(LogCapture::has(L"new td point (10.5, 20)#4!"));
    EXPECT_EQ(LogCapture::count(L"link loaded!"), 3);
    const std::wstring level = L"td/levels_normal/level_01_01.xml: ";
    EXPECT_TRUE(LogCapture::has(
        L"Data file 'td/levels_normal/level_01_01.xml': line 3: route point 0: x \"nan\" is no "
        L"number; read as 0."));
    EXPECT_TRUE(LogCapture::has(L"Data file 'td/levels_normal/level_01_01.xml': line 2: route point 4 has an "
                                L"attribute without a name."));
    EXPECT_TRUE(LogCapture::has(level + L"route point id 4 appears twice"));
    EXPECT_TRUE(LogCapture::has(
        L"Data file 'td/levels_normal/level_01_01.xml': line 6: route link 4-0: anchor_y \"inf\" "
        L"is no number; read as 0."));
    EXPECT_TRUE(
        LogCapture::has(L"Data file 'td/levels_normal/level_01_01.xml': line 8: route link 4-9 names a "
                        L"point the level lacks"));
    EXPECT_EQ(routes.getBrokenLinkCount(), 1);
    EXPECT_EQ(routes.getPointsLine(), 1);

    // A level without the elements has no points and links.
    routes.loadPoints(nullptr, 1.0f);
    routes.loadLinks(nullptr, 1.0f);
    EXPECT_TRUE(routes.getPoints().empty());
    EXPECT_TRUE(routes.getLinks().empty());
}

TEST_F(TDRoutesTest, GraphQueries)
{
    routestest::loadLevel(routes, routestest::kForkLevel);
    // Point 2 joins points 1, 3 and 4 and point 4 joins points 2, 5 and 6; point 7 has no link,
    // and id 42 does not exist.
    EXPECT_EQ(ids(routes.getNeighbours(2)), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(ids(routes.getNeighbours(4)), (std::vector<int>{2, 5, 6}));
    EXPECT_TRUE(routes.getNeighbours(7).empty());
    EXPECT_TRUE(routes.getNeighbours(42).empty());

    EXPECT_EQ(routes.getFirstSpawnPoint()->id, 1);
    EXPECT_EQ(routes.getGoalPoint()->id, 5);
    const TDPoint* p2 = routes.findPoint(2);
    const TDPoint* p3 = routes.findPoint(3);
    EXPECT_EQ(routes.findLink(p3, p2), routes.getLinks()[1].get()) << "either direction";
    EXPECT_EQ(routes.findLink(p2, routes.findPoint(5)), nullptr);
    EXPECT_EQ(routes.findLink(nullptr, p2), nullptr);
    // The cost of a curved link is its chord.
    EXPECT_NEAR(routes.linkDistance(p2, p3), std::hypot(100.0f, 40.0f), 1e-3f);
    // -1 marks a pair of points with no link between them.
    EXPECT_EQ(routes.linkDistance(p2, routes.findPoint(5)), -1.0f);

    // A straight link of 100 units measures 90 (nine chords of ten); no link is 0 long.
    EXPECT_NEAR(routes.getLinkLength(routes.getLinks()[0].get()), 90.0f, 1e-3f);
    EXPECT_EQ(routes.getLinkLength(nullptr), 0.0f);
    // Advancing 25 units from the start of that link moves the parameter to about 0.25; with no
    // link, the unit is at the end at once.
    EXPECT_NEAR(routes.advanceOnLink(routes.getLinks()[0].get(), 0.0f, 25.0f, 0.0f), 0.25f, 0.0015f);
    EXPECT_EQ(routes.advanceOnLink(nullptr, 0.0f, 25.0f, 0.0f), 1.0f);

    // Spawn and goal flags count only at exactly 1.
    TDRoutes other;
    build(other, {{{1, 0, 0}, {2, 0, 0}}, {}, 0, {}});
    other.findPoint(1)->setFloat("goal", 2.0f);
    other.findPoint(2)->setFloat("spawn", 0.5f);
    EXPECT_EQ(other.getGoalPoint(), nullptr);
    EXPECT_EQ(other.getFirstSpawnPoint(), nullptr);
}

TEST_F(TDRoutesTest, TwoLinksBetweenTheSamePoints)
{
    // Links 1-2 and 2-1 join the same points, which lie 50 apart (a 30-40-50 triangle).
    build(routes, {{{1, 0, 0}, {2, 30, 40}}, {{1, 2}, {2, 1}}, 1, {2}});
    // Each neighbour is listed once, even though two links join them.
    EXPECT_EQ(ids(routes.getNeighbours(1)), (std::vector<int>{2}));
    EXPECT_EQ(ids(routes.getNeighbours(2)), (std::vector<int>{1}));
    EXPECT_EQ(routes.linkDistance(routes.findPoint(2), routes.findPoint(1)), 50.0f);
    const std::vector<int> route = routes.findRoute(routes.findPoint(1), routes.findPoint(2));
    ASSERT_EQ(route, (std::vector<int>{1, 2}));
    // The chain uses the first of the two links.
    EXPECT_EQ(routes.linkChain(route), (std::vector<const TDLink*>{routes.getLinks()[0].get()}));
}

TEST_F(TDRoutesTest, ExtractorMakesOneFreshNodePerPoint)
{
    routestest::loadLevel(routes, routestest::kForkLevel);
    MapExtractor extractor;
    extractor.extract(routes);
    // One node per point, in point order, each with the 10000000 starting distance, unvisited and
    // without a predecessor.
    ASSERT_EQ(extractor.getNodes().size(), 7u);
    for (std::size_t i = 0; i < 7; ++i)
    {
        const DijkstraNode& node = extractor.getNodes()[i];
        EXPECT_EQ(node.point, routes.getPoints()[i].get());
        EXPECT_EQ(node.distance, 10000000.0f);
        EXPECT_FALSE(node.visited);
        EXPECT_EQ(node.predecessor, nullptr);
    }
    // Node 1 is point 2; its neighbour list holds the ids 1, 3 and 4, the same as getNeighbours(2)
    // above.
    EXPECT_EQ(extractor.getNodes()[1].neighbours, (std::vector<int>{1, 3, 4}));

    // Equal distances: the node earlier in point order comes first.
    DijkstraPathFinder finder(extractor, routes);
    // Nodes 3 and 5 get the same distance, so pickNext must return node 3.
    extractor.getNodes()[3].distance = 5.0f;
    extractor.getNodes()[5].distance = 5.0f;
    EXPECT_EQ(finder.pickNext(), &extractor.getNodes()[3]);
    for (DijkstraNode& node : extractor.getNodes())
        node.visited = true;
    // With every node visited, nothing is left to pick.
    EXPECT_EQ(finder.pickNext(), nullptr);
}

TEST_F(TDRoutesTest, ShortestRoutes)
{
    struct Case
    {
        const char* name;
        Graph graph;
        int from;
        int to;
        std::vector<int> route;
    };
    // Routes are point ids from start to goal, empty when none exists. In the two-arm case the arm
    // through point 3 is about 2 * 51 = 102 long, against 2 * 64 = 128 through point 2 at (50,
    // 40), so 1-3-4 wins. A link given as 2-1 is still walked from 1.
    const Case cases[] = {
        {"a line", {{{1, 0, 0}, {2, 10, 0}, {3, 20, 0}}, {{1, 2}, {2, 3}}, 1, {3}}, 1, 3, {1, 2, 3}},
        {"links walked against their direction", {{{1, 0, 0}, {2, 10, 0}}, {{2, 1}}, 1, {2}}, 1, 2, {1, 2}},
        {"the shorter of two arms",
         {{{1, 0, 0}, {2, 50, 40}, {3, 50, -10}, {4, 100, 0}}, {{1, 2}, {2, 4}, {1, 3}, {3, 4}}, 1, {4}},
         1,
         4,
         {1, 3, 4}},
        // Both arms are 2 * sqrt(50^2 + 10^2) long: the arm through the point earlier in point order wins.
        {"a tie",
         {{{1, 0, 0}, {2, 50, 10}, {3, 50, -10}, {4, 100, 0}}, {{1, 3}, {3, 4}, {1, 2}, {2, 4}}, 1, {4}},
         1,
         4,
         {1, 2, 4}},
        {"a detour beats a missing link",
         {{{1, 0, 0}, {2, 0, 100}, {3, 100, 100}, {4, 100, 0}}, {{1, 2}, {2, 3}, {3, 4}}, 1, {4}},
         1,
         4,
         {1, 2, 3, 4}},
        {"an island", {{{1, 0, 0}, {2, 10, 0}, {3, 50, 50}}, {{1, 2}}, 1, {3}}, 1, 3, {}},
        {"no links at all", {{{1, 0, 0}, {2, 10, 0}}, {}, 1, {2}}, 1, 2, {}},
        {"the start is the goal", {{{1, 0, 0}, {2, 10, 0}}, {{1, 2}}, 1, {1}}, 1, 1, {}},
    };
    for (const Case& c : cases)
    {
        TDRoutes r;
        build(r, c.graph);
        // Each case gets a fresh TDRoutes so graphs do not mix.
        EXPECT_EQ(r.findRoute(r.findPoint(c.from), r.findPoint(c.to)), c.route) << c.name;
    }
}

TEST_F(TDRoutesTest, RouteFailuresAreEmptyAndLoggedOncePerPair)
{
    routestest::loadLevel(routes, routestest::kForkLevel);
    const TDPoint* spawn = routes.findPoint(1);
    const TDPoint* island = routes.findPoint(7);
    // A point never added to routes, giving a start that lies outside the level.
    const TDPoint foreign(99, 0.0f, 0.0f);
    const std::wstring level = L"td/levels_normal/level_01_01.xml: ";
    LogCapture::text().clear();

    EXPECT_TRUE(routes.findRoute(spawn, island).empty());
    // The same unreachable pair asked for twice is logged only once.
    EXPECT_TRUE(routes.findRoute(spawn, island).empty());
    EXPECT_EQ(LogCapture::count(level + L"no route from point 1 to point 7: the goal cannot be reached"), 1);

    // Each further kind of failure returns an empty route and logs its own reason.
    EXPECT_TRUE(routes.findRoute(spawn, spawn).empty());
    EXPECT_TRUE(LogCapture::has(L"no route from point 1 to point 1: the start point is the goal"));
    EXPECT_TRUE(routes.findRoute(nullptr, spawn).empty());
    EXPECT_TRUE(LogCapture::has(L"the start point is missing"));
    EXPECT_TRUE(routes.findRoute(spawn, nullptr).empty());
    EXPECT_TRUE(LogCapture::has(L"there is no goal"));
    EXPECT_TRUE(routes.findRoute(&foreign, routes.getGoalPoint()).empty());
    EXPECT_TRUE(
        LogCapture::has(L"no route from point 99 to point 5: the start point is not part of the level"));
    EXPECT_TRUE(LogCapture::has(L"its units leave without reward or lost lives"));
}

TEST_F(TDRoutesTest, SeveralGoalsLeadToTheFirst)
{
    // Point 3 is only 10 away, yet the goal is point 2, the first goal in point order.
    build(routes, {{{1, 0, 0}, {2, 100, 0}, {3, 10, 0}}, {{1, 2}, {1, 3}}, 1, {2, 3}});
    EXPECT_EQ(routes.getGoalPoint()->id, 2);
    EXPECT_EQ(routes.findRoute(routes.getFirstSpawnPoint(), routes.getGoalPoint()), (std::vector<int>{1, 2}));

    routes.preparePaths(L"no-such.cache", {{-1, {0}}});
    EXPECT_TRUE(LogCapture::has(L"2 route points are goals; every route leads to the first, point 2"));
    // Only the link to the first goal has lanes.
    ASSERT_EQ(routes.getPathTable().getRecords().size(), 1u);
    EXPECT_EQ(routes.getPathTable().getRecords()[0]->link, routes.getLinks()[0].get());
}

TEST_F(TDRoutesTest, LaneKeysAndCacheNames)
{
    // Pairs of y and lane key. y -65 gives key 0, and each 65 units further moves the key by 20 (0
    // gives -20, -130 gives 20). Values in between are cut toward zero, so -1 gives -19 and -66
    // gives 0, and -200 gives 41. NaN and 1e30 give -20, as 0 does.
    const std::pair<float, int> keys[] = {
        {-65.0f, 0},  {0.0f, -20}, {-130.0f, 20}, {-97.5f, 10},
        {-1.0f, -19}, {-66.0f, 0}, {-200.0f, 41}, {std::numeric_limits<float>::quiet_NaN(), -20},
        {1e30f, -20},
    };
    for (const auto& [y, key] : keys)
        EXPECT_EQ(TDRoutes::laneKey(y), key) << y;

    // The first argument picks the folder (3 gives hardcore, 0 to 2 give normal here). The other
    // two are zero-based and printed one-based with at least two digits, so 9 becomes 10 and 99
    // becomes 100.
    EXPECT_EQ(TDRoutes::pathCacheName(0, 0, 2), L"td/levels_normal/level_01_03.cache");
    EXPECT_EQ(TDRoutes::pathCacheName(2, 9, 11), L"td/levels_normal/level_10_12.cache");
    EXPECT_EQ(TDRoutes::pathCacheName(3, 0, 0), L"td/levels_hardcore/level_01_01.cache");
    EXPECT_EQ(TDRoutes::pathCacheName(1, 99, 0), L"td/levels_normal/level_100_01.cache");
}

TEST_F(TDRoutesTest, LaneTable)
{
    TDLink a(1, 2, 0, 0);
    TDLink b(2, 3, 0, 0);
    TDPathTable table;
    const TDLaneSamples first(3);
    TDLaneSamples second(4);
    second[0].x = 9.0f;
    // setLane and insert on the same link and key overwrite; a new key joins the link's record,
    // and another link opens a second record.
    table.setLane(&a, 5, first);
    table.insert(&a, 5, second);
    table.setLane(&a, -5, first);
    table.setLane(&b, 0, first);
    ASSERT_EQ(table.getRecords().size(), 2u);
    EXPECT_EQ(table.getRecords()[0]->lanes.size(), 2u);
    // Three lanes in all: keys 5 and -5 on a, key 0 on b.
    EXPECT_EQ(table.laneCount(), 3u);

    TDLaneSamples out(1);
    out[0].x = 77.0f;
    // getLane and lookup fail on a missing key or a null link without touching out.
    EXPECT_FALSE(table.getLane(&a, 6, out));
    EXPECT_FALSE(table.lookup(nullptr, 5, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x, 77.0f) << "a missing lane leaves the list as it was";
    EXPECT_TRUE(table.lookup(&a, 5, out));
    ASSERT_EQ(out.size(), 4u) << "the second list stored under a key replaces the first";
    EXPECT_EQ(out[0].x, 9.0f);

    // Lookups see only the first record of a link.
    auto extra = std::make_unique<TDLinkLanes>();
    extra->link = &b;
    extra->lanes[7] = second;
    // appendRecord adds a second record for b without merging it into the first.
    table.appendRecord(std::move(extra));
    EXPECT_EQ(table.findLane(&b, 7), nullptr);
}

TEST_F(TDRoutesTest, PreparationSamplesEachRouteLinkOncePerKey)
{
    routestest::loadLevel(routes, routestest::kForkLevel);
    // Spawn 1 walks 1-2-3-5, spawn 6 walks 6-4-5. The waves of -1 belong to spawn 1; the wave of point 2 is
    // not a spawn point's and prepares nothing.
    const std::vector<TDRouteWave> waves = {
        {-1, {0, -20, 0}},
        {6, {20}},
        {1, {-20, 5}},
        {2, {13}},
    };
    // Spawn 1 collects the keys of both its waves, 0, -20, 0 and -20, 5, once each.
    routes.preparePaths(L"no-such.cache", waves);
    const TDPathTable& table = routes.getPathTable();
    const auto& links = routes.getLinks();
    // In order of first sampling: the links of spawn 1's route, then those of spawn 6's.
    const std::vector<std::pair<const TDLink*, std::vector<int>>> expected = {
        {links[0].get(), {-20, 0, 5}}, {links[1].get(), {-20, 0, 5}}, {links[3].get(), {-20, 0, 5}},
        {links[5].get(), {20}},        {links[4].get(), {20}},
    };
    ASSERT_EQ(table.getRecords().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const TDLinkLanes& record = *table.getRecords()[i];
        EXPECT_EQ(record.link, expected[i].first) << i;
        std::vector<int> keys;
        // Keys come back in ascending order, -20, 0, 5, not in the waves' order.
        for (const auto& [key, samples] : record.lanes)
        {
            keys.push_back(key);
            TDCurve c;
            ASSERT_TRUE(routes.getCurve(record.link, c));
            TDLaneSamples direct;
            // Each stored lane must match one sampled straight from the link's curve with the same
            // key, so the table adds nothing of its own.
            sampleLane(c.sx, c.sy, c.cx, c.cy, c.ex, c.ey, static_cast<float>(key), 20, direct);
            EXPECT_TRUE(routestest::sameSamples(samples, direct)) << i << " " << key;
        }
        EXPECT_EQ(keys, expected[i].second) << i;
    }

    // Preparing again starts from an empty table.
    routes.preparePaths(L"no-such.cache", {});
    EXPECT_TRUE(routes.getPathTable().empty());
    // So does reading a level's links: the old lanes would point at links that are gone.
    routes.preparePaths(L"no-such.cache", waves);
    routestest::loadLevel(routes, routestest::kForkLevel);
    EXPECT_TRUE(routes.getPathTable().empty());
}

TEST_F(TDRoutesTest, MissingLanesAreSampledOnDemand)
{
    routestest::loadLevel(routes, routestest::kForkLevel);
    routes.preparePaths(L"no-such.cache", {{-1, {0}}});
    const TDLink* link = routes.getLinks()[1].get();
    // Only key 0 was announced, so key -19 has no lane yet.
    EXPECT_EQ(routes.getPathTable().findLane(link, -19), nullptr);

    // A carried unit's key, never announced by a wave, still finds its lane.
    const TDLaneSamples* lane = routes.ensureLane(link, -19);
    ASSERT_NE(lane, nullptr);
    EXPECT_GE(lane->size(), 20u);
    EXPECT_EQ(routes.getPathTable().findLane(link, -19), lane);
    EXPECT_EQ(routes.ensureLane(link, -19), lane) << "sampled once";
    // An announced key returns the lane already in the table.
    EXPECT_EQ(routes.ensureLane(link, 0), routes.getPathTable().findLane(link, 0));

    TDLink dangling(1, 42, 0, 0);
    // A link to a point the level lacks, or no link at all, yields no lane.
    EXPECT_EQ(routes.ensureLane(&dangling, 0), nullptr);
    EXPECT_EQ(routes.ensureLane(nullptr, 0), nullptr);
}

TEST_F(TDRoutesTest, LinksWithoutLengthArePassedAtOnce)
{
    // Points 2 and 3 share (50, 50), so link 2-3 and its midpoint anchor collapse to one spot.
    build(routes, {{{1, 0, 0}, {2, 50, 50}, {3, 50, 50}, {4, 90, 50}}, {{1, 2}, {2, 3}, {3, 4}}, 1, {4}});
    routes.preparePaths(L"no-such.cache", {{-1, {-20, 0}}});
    EXPECT_EQ(LogCapture::count(L"route link 2-3 has no length; its units pass it at once"), 1);
    for (int key : {-20, 0})
    {
        const TDLaneSamples* lane = routes.getPathTable().findLane(routes.getLinks()[1].get(), key);
        ASSERT_NE(lane, nullptr);
        ASSERT_EQ(lane->size(), 2u);
        // A zero-length lane is two samples at that spot: any advance lands at its end, and every
        // position is the spot itself.
        EXPECT_EQ(advanceOnLane(*lane, 0.0f, 0.5f), 1.0f);
        const math::Point2 p = getLanePosition(*lane, 0.3f);
        EXPECT_EQ(p.x, 50.0f);
        EXPECT_EQ(p.y, 50.0f);
    }
}

TEST_F(TDRoutesTest, LinksWithoutLengthAreSaidWithTheirLineWhenRead)
{
    // 2-3 lies on the route, 6-6 on none (never sampled), yet each is said once, with its line.
    routestest::loadLevel(routes, R"(<map><points>
        <p id="1" x="0" y="0"><a name="spawn" value="1"/></p>
        <p id="2" x="50" y="50"/><p id="3" x="50" y="50"/>
        <p id="4" x="90" y="50"><a name="goal" value="1"/></p>
        <p id="6" x="300" y="300"/>
      </points><links>
        <l sid="1" eid="2" anchor_x="20" anchor_y="30"/>
        <l sid="2" eid="3" anchor_x="50" anchor_y="50"/>
        <l sid="3" eid="4" anchor_x="70" anchor_y="50"/>
        <l sid="6" eid="6" anchor_x="300" anchor_y="300"/>
      </links></map>)");
    routes.preparePaths(L"no-such.cache", {{-1, {-20, 0}}});
    // Both are reported when read, so the never-sampled 6-6 counts, and preparing does not repeat
    // the 2-3 message.
    EXPECT_EQ(LogCapture::count(L"has no length"), 2) << LogCapture::text();
    EXPECT_TRUE(
        LogCapture::has(L"Data file 'td/levels_normal/level_01_01.xml': line 8: route link 2-3 has no "
                        L"length; its units pass it at once"));
    EXPECT_TRUE(LogCapture::has(L"line 10: route link 6-6 has no length"));
    // A link without length is not counted as broken.
    EXPECT_EQ(routes.getBrokenLinkCount(), 0);
}

TEST_F(TDRoutesTest, LevelsWithoutGoalOrSpawnPrepareNothing)
{
    build(routes, {{{1, 0, 0}, {2, 10, 0}}, {{1, 2}}, 1, {}});
    // No goal means nothing to route to, so the table stays empty.
    routes.preparePaths(L"no-such.cache", {{-1, {0}}});
    EXPECT_TRUE(routes.getPathTable().empty());
    EXPECT_TRUE(LogCapture::has(L"no route point is the goal"));

    TDRoutes noSpawn;
    build(noSpawn, {{{1, 0, 0}, {2, 10, 0}}, {{1, 2}}, 0, {2}});
    // Without a spawn, neither the -1 wave nor one naming point 1 prepares anything.
    noSpawn.preparePaths(L"no-such.cache", {{-1, {0}}, {1, {0}}});
    EXPECT_TRUE(noSpawn.getPathTable().empty());
}
