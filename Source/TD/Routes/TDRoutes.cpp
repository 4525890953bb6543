/*
 * Holds a level's route points and links, answers graph questions about them and prepares the
 * sampled lanes that units walk. Each load or edit calls graphChanged, which drops the indexes
 * built on demand: point by id, link by unordered id pair, and neighbour lists. indexGraph
 * rebuilds them at the next lookup, walking mPoints and mLinks in order, so duplicates resolve to
 * the first entry. Each route query builds a new MapExtractor and DijkstraPathFinder, and
 * linkChain turns a route's ids into links. preparePaths fills mPathTable from a route cache or by
 * sampling the lanes of the waves' routes, and ensureLane samples any lane still missing when a
 * unit needs it.
 */
#include "Source/TD/Routes/TDRoutes.h"

#include "Core/Base/FileStream.h"
#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Base/TextFormat.h"
#include "Core/File/FileLimits.h"
#include "Source/TD/Data/TDLimits.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/Data/TDXmlNumbers.h"
#include "Source/TD/Routes/DijkstraPathFinder.h"
#include "Source/TD/Routes/MapExtractor.h"
#include "Source/TD/Routes/TDPathCache.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_set>

namespace
{
// Lanes of a link are cut into this many pieces of equal length.
constexpr int kLanePieces = 20;

// The same key for a pair of ids in either order.
std::uint64_t pairKey(int a, int b)
{
    // Ordered as signed ints before the cast, so (5, 3) and (3, 5) both give (3 << 32) | 5.
    const auto low = static_cast<std::uint32_t>(std::min(a, b));
    const auto high = static_cast<std::uint32_t>(std::max(a, b));
    return (static_cast<std::uint64_t>(low) << 32) | high;
}
} // namespace

void TDRoutes::warn(const std::wstring& text) const
{
    // Every warning carries the level name in front of its text.
    base::LogMessage(*base::MainLog::Instance(), L"%s: %s\n") % mLevelName % text;
}

float TDRoutes::readCoordinate(const tinyxml2::XMLElement& element, const char* attribute, bool vertical,
                               float mapScale, const TDNumberName& owner, TDXmlNumbers& numbers,
                               float* written)
{
    const std::wstring name = base::ToWide(attribute, base::kEncodingUtf8);
    // An absent or unreadable attribute has no value here and becomes 0.
    const float read =
        numbers
            .readNumber(element, attribute, TDNumberName(owner.text + L": " + name, owner.kind + L" " + name),
                        L"read as 0")
            .value_or(0.0f);
    // The caller gets the value as the file wrote it, before scaling.
    if (written)
        *written = read;
    const float scaled = read * mapScale;
    // The bounds apply to the scaled value: with mapScale 2, an x of 100 is kept as 200 only if
    // 200 lies within kMinX to kMaxX; infinity and NaN always fail.
    if (std::isfinite(scaled) && scaled >= (vertical ? kMinY : kMinX) && scaled <= (vertical ? kMaxY : kMaxX))
        return scaled;
    // Named as the file writes it.
    numbers.fault(element.GetLineNum(),
                  owner.text + L": " + name + L" " +
                      base::ToWide(element.Attribute(attribute), base::kEncodingUtf8) +
                      L" lies far off the map; read as 0",
                  owner.kind + L" " + name + L" far off the map");
    // An out-of-range coordinate becomes 0, not the nearest bound.
    return 0.0f;
}

void TDRoutes::loadPoints(const tinyxml2::XMLElement* points, float mapScale, TDXmlNumbers* numbers)
{
    // Lanes sampled from the old geometry are stale now; they are prepared again at the level start.
    mPathTable.clear();
    mPoints.clear();
    mReportedRoutes.Clear();
    // Links may still name the old points; dropping the indexes makes the next lookup rebuild them
    // from the new points.
    graphChanged();
    // Set before the early return, so a missing element leaves 0.
    mPointsLine = points ? points->GetLineNum() : 0;
    if (!points)
        return;
    // An empty element is reported, and the level then loads with no points.
    if (!points->FirstChildElement())
        logDataProblemAt(mLevelName, mPointsLine, L"points holds no route point; units have no routes");
    // Used only when the caller passes no reader, so that messages still carry the level name.
    TDXmlNumbers own(mLevelName);
    std::unordered_set<int> ids;
    for (const tinyxml2::XMLElement* child = points->FirstChildElement(); child;
         child = child->NextSiblingElement())
    {
        auto point = std::make_unique<TDPoint>(*child, mapScale, numbers ? *numbers : own);
        // The duplicate is still stored, but indexGraph keeps the first point of an id, so lookups
        // by id never reach the later one.
        if (!ids.insert(point->id).second)
            warn(base::Format(L"route point id %d appears twice; lookups find the first") % point->id);
        mPoints.push_back(std::move(point));
    }
    graphChanged();
}

void TDRoutes::loadLinks(const tinyxml2::XMLElement* links, float mapScale, TDXmlNumbers* numbers)
{
    // The lane tables point at the links about to go.
    mPathTable.clear();
    mLinks.clear();
    mReportedRoutes.Clear();
    mReportedShortLinks.Clear();
    mBrokenLinks = 0;
    graphChanged();
    if (!links)
        return;
    if (!links->FirstChildElement())
        logDataProblemAt(mLevelName, links->GetLineNum(), L"links holds no route link; units have no routes");
    TDXmlNumbers own(mLevelName);
    for (const tinyxml2::XMLElement* child = links->FirstChildElement(); child;
         child = child->NextSiblingElement())
    {
        auto link = std::make_unique<TDLink>(*child, mapScale, numbers ? *numbers : own);
        TDCurve curve;
        // findPoint needs the points to be loaded first; if they are not, every link counts as
        // broken.
        if (!findPoint(link->sid) || !findPoint(link->eid))
        {
            // A broken link is counted and reported, but it is still stored below like any other
            // link.
            ++mBrokenLinks;
            logDataProblemAt(
                mLevelName, link->line,
                base::Format(L"route link %d-%d names a point the level lacks; no unit walks it") %
                    link->sid % link->eid);
        }
        else if (getCurve(link.get(), curve) && !curveHasLength(curve))
        {
            // Said when read: a link no wave walks (or one a route cache covers) is never sampled.
            reportShortLink(link.get());
        }
        mLinks.push_back(std::move(link));
    }
    // findPoint in the loop built the indexes from only the links read so far; dropping them here
    // makes the next lookup include every link.
    graphChanged();
}

void TDRoutes::addPoint(std::unique_ptr<TDPoint> point)
{
    mPoints.push_back(std::move(point));
    // Only route reports and the indexes are reset; lanes already in mPathTable are kept.
    mReportedRoutes.Clear();
    graphChanged();
}

void TDRoutes::addLink(std::unique_ptr<TDLink> link)
{
    mLinks.push_back(std::move(link));
    mReportedRoutes.Clear();
    graphChanged();
}

void TDRoutes::clear()
{
    // The lane tables point at the links: they go first.
    mPathTable.clear();
    mLinks.clear();
    mPoints.clear();
    mReportedRoutes.Clear();
    mReportedShortLinks.Clear();
    mPointsLine = 0;
    mBrokenLinks = 0;
    graphChanged();
}

void TDRoutes::graphChanged()
{
    // Only marks the indexes stale and empties them; nothing is rebuilt until a lookup calls
    // indexGraph.
    mIndexed = false;
    mPointById.clear();
    mLinkByPair.clear();
    mNeighbours.clear();
}

void TDRoutes::indexGraph() const
{
    // Const lookups fill these indexes on demand, and mIndexed limits the build to once per graph
    // change.
    if (mIndexed)
        return;
    // emplace keeps what is there: the first point of an id, the first link of a pair.
    for (const auto& point : mPoints)
        mPointById.emplace(point->id, point.get());
    const auto addNeighbour = [this](int of, int id)
    {
        // A neighbour id with no point is skipped; the find below keeps each neighbour once when
        // several links join the same pair.
        const auto found = mPointById.find(id);
        if (found == mPointById.end())
            return;
        std::vector<TDPoint*>& list = mNeighbours[of];
        if (std::find(list.begin(), list.end(), found->second) == list.end())
            list.push_back(found->second);
    };
    for (const auto& link : mLinks)
    {
        mLinkByPair.emplace(pairKey(link->sid, link->eid), link.get());
        // A link ending at a point names its start as the neighbour, and one starting there its end.
        addNeighbour(link->eid, link->sid);
        // A link from a point to itself lists that point once, as its own neighbour.
        if (link->sid != link->eid)
            addNeighbour(link->sid, link->eid);
    }
    mIndexed = true;
}

TDPoint* TDRoutes::findPoint(int id) const
{
    indexGraph();
    const auto found = mPointById.find(id);
    return found == mPointById.end() ? nullptr : found->second;
}

TDPoint* TDRoutes::getFirstSpawnPoint() const
{
    // Returns the first spawn point in file order; in preparePaths, waves with spawnId -1 belong
    // to this point.
    for (const auto& point : mPoints)
    {
        if (point->isSpawn())
            return point.get();
    }
    return nullptr;
}

TDPoint* TDRoutes::getGoalPoint() const
{
    // Returns the first goal in point order; preparePaths warns when the level has more than one.
    for (const auto& point : mPoints)
    {
        if (point->isGoal())
            return point.get();
    }
    return nullptr;
}

std::vector<TDPoint*> TDRoutes::getNeighbours(int pointId) const
{
    indexGraph();
    const auto found = mNeighbours.find(pointId);
    // Returns a copy, empty for an unknown id, in the order in which links named the neighbours.
    return found == mNeighbours.end() ? std::vector<TDPoint*>() : found->second;
}

TDLink* TDRoutes::findLinkByIds(int a, int b) const
{
    indexGraph();
    const auto found = mLinkByPair.find(pairKey(a, b));
    return found == mLinkByPair.end() ? nullptr : found->second;
}

TDLink* TDRoutes::findLink(const TDPoint* a, const TDPoint* b) const
{
    if (!a || !b)
        return nullptr;
    return findLinkByIds(a->id, b->id);
}

float TDRoutes::linkDistance(const TDPoint* a, const TDPoint* b) const
{
    // The straight distance between the two points, not the length of the curve; -1 marks a pair
    // with no link, and DijkstraPathFinder skips such pairs.
    if (!findLink(a, b))
        return -1.0f;
    const float dx = a->x - b->x;
    const float dy = a->y - b->y;
    return std::sqrt(dx * dx + dy * dy);
}

bool TDRoutes::getCurve(const TDLink* link, TDCurve& out) const
{
    if (!link)
        return false;
    const TDPoint* start = findPoint(link->sid);
    const TDPoint* end = findPoint(link->eid);
    if (!start || !end)
        return false;
    // The start point, the anchor and the end point, so the curve always runs from sid to eid.
    out = TDCurve{start->x, start->y, link->anchor_x, link->anchor_y, end->x, end->y};
    return true;
}

float TDRoutes::getLinkLength(const TDLink* link) const
{
    TDCurve curve;
    // Returns 0 when either end point is missing.
    return getCurve(link, curve) ? curveArcLength(curve) : 0.0f;
}

float TDRoutes::advanceOnLink(const TDLink* link, float t, float distance, float offset) const
{
    TDCurve curve;
    // With no curve the result is 1, which puts the unit at the link's end at once.
    return getCurve(link, curve) ? advanceOnCurve(curve, t, distance, offset) : 1.0f;
}

std::vector<int> TDRoutes::routeOrWhy(const TDPoint* from, const TDPoint* to, const wchar_t** why) const
{
    // The first failed check sets why, in this order: a missing start or goal, a start that is not
    // part of the level, a start that is the goal, then no path found; why stays null only when a
    // route comes back.
    std::vector<int> route;
    *why = nullptr;
    if (!from || !to)
        *why = from ? L"there is no goal" : L"the start point is missing";
    else if (!findPoint(from->id))
        *why = L"the start point is not part of the level";
    else if (from->id == to->id)
        *why = L"the start point is the goal";
    else
    {
        // The nodes are extracted anew from this graph on every call.
        MapExtractor extractor;
        extractor.extract(*this);
        DijkstraPathFinder finder(extractor, *this);
        route = finder.findPath(from, to);
        if (route.empty())
            *why = L"the goal cannot be reached";
    }
    return route;
}

bool TDRoutes::isReachable(const TDPoint* from, const TDPoint* to) const
{
    const wchar_t* why = nullptr;
    // Runs the same checks as findRoute but logs nothing.
    return !routeOrWhy(from, to, &why).empty();
}

std::vector<int> TDRoutes::findRoute(const TDPoint* from, const TDPoint* to) const
{
    const wchar_t* why = nullptr;
    std::vector<int> route = routeOrWhy(from, to, &why);
    if (why)
    {
        const std::wstring text =
            base::Format(
                L"no route from point %d to point %d: %s; its units leave without reward or lost lives") %
            (from ? from->id : INT_MIN) % (to ? to->id : INT_MIN) % why;
        // Warns only when First accepts the text; the set is cleared whenever points or links are
        // loaded, added or cleared.
        if (mReportedRoutes.First(text))
            warn(text);
    }
    return route;
}

std::vector<const TDLink*> TDRoutes::linkChain(const std::vector<int>& route) const
{
    std::vector<const TDLink*> chain;
    for (std::size_t i = 0; i + 1 < route.size(); ++i)
    {
        // A pair with no link is skipped, so the chain can come out shorter than the route by more
        // than one.
        if (const TDLink* link = findLinkByIds(route[i], route[i + 1]))
            chain.push_back(link);
    }
    return chain;
}

int TDRoutes::laneKey(float entryY)
{
    // For example, an entry y of -130 gives (130 - 65) / 65 * 20 = 20, a y of 0 gives -20, and a y
    // of -70 gives 1.538, which the cast cuts toward zero to 1.
    float key = ((-entryY) - 65.0f) / 65.0f * 20.0f;
    // A value too wide for an int would make the conversion undefined; such a "y" reads as an absent one.
    if (!(std::fabs(key) < 1.0e6f))
        key = -20.0f;
    return static_cast<int>(key);
}

std::wstring TDRoutes::pathCacheName(int mode, int episode, int level)
{
    // Mode 3 picks the hardcore folder and any other mode the normal one; episode and level count
    // from 0, so mode 0, episode 0, level 4 names td/levels_normal/level_01_05.cache.
    return base::Format(L"td/levels_%s/level_%02d_%02d.cache") % (mode == 3 ? L"hardcore" : L"normal") %
           (episode + 1) % (level + 1);
}

VNResultEnum TDRoutes::loadPathCache(const std::wstring& name)
{
    // Opened as a loose file below the data root, never through the mounted packs.
    base::FileStream file;
    // A cache that cannot be opened fails without a log, and the caller then samples the lanes
    // itself.
    if (file.Open(name, base::FileStream::ModeRead, base::FileStream::OpenExisting) != VN_OK)
        return VN_FAIL;
    // Judged by its size before a byte is read: a level at its limits needs far less.
    const unsigned size = file.Size();
    std::wstring error;
    std::vector<unsigned char> bytes;
    if (size > tdlimits::kRouteCacheBytes)
        error = filelimits::LargerThan(tdlimits::kRouteCacheBytes, L"a route cache");
    else
    {
        bytes.resize(size);
        // A short read is refused, not parsed.
        if (size != 0 && file.Read(bytes.data(), size) != size)
            error = L"cannot be read to its end";
    }
    // readPathCache builds mPathTable records against mLinks; any error, from size, reading or
    // parsing, ends in the log line below.
    if (error.empty() && readPathCache(bytes.data(), bytes.size(), mLinks, mPathTable, error) == VN_OK)
        return VN_OK;
    base::LogMessage(*base::MainLog::Instance(), L"Route cache '%s' refused: %s; the lanes are computed\n") %
        name % error;
    return VN_FAIL;
}

void TDRoutes::reportShortLink(const TDLink* link)
{
    const std::wstring what =
        base::Format(L"route link %d-%d has no length; its units pass it at once") % link->sid % link->eid;
    // A link read from the file is reported at its line and one made in code without a line; both
    // share mReportedShortLinks.
    if (link->line > 0)
        logDataProblemAt(mLevelName, link->line, what, &mReportedShortLinks);
    else
        logDataProblem(mLevelName, what, &mReportedShortLinks);
}

const TDLaneSamples* TDRoutes::ensureLane(const TDLink* link, int key)
{
    // A stored lane is returned even when it is empty, so a lane that failed to sample is warned
    // about only once.
    if (const TDLaneSamples* lane = mPathTable.findLane(link, key))
        return lane;
    TDCurve c;
    if (!getCurve(link, c))
        return nullptr;
    TDLaneSamples samples;
    // The key doubles as the sideways offset in map units, and the lane is cut into kLanePieces
    // pieces.
    sampleLane(c.sx, c.sy, c.cx, c.cy, c.ex, c.ey, static_cast<float>(key), kLanePieces, samples);
    // Fewer than two samples cannot be walked. Otherwise a short link is reported only while it
    // has no record, which means only for the first lane sampled on it.
    if (samples.size() < 2)
        warn(base::Format(L"lane %d of route link %d-%d cannot be sampled; its units pass the link at once") %
             key % link->sid % link->eid);
    else if (!curveHasLength(c) && !mPathTable.findRecord(link))
        reportShortLink(link);
    // Stored even when empty, so the lookup at the top returns it the next time.
    mPathTable.setLane(link, key, std::move(samples));
    return mPathTable.findLane(link, key);
}

void TDRoutes::preparePaths(const std::wstring& cacheName, const std::vector<TDRouteWave>& waves)
{
    // The lanes of the previous graph are dropped first; a cache that loads replaces all sampling
    // here.
    mPathTable.clear();
    if (loadPathCache(cacheName) == VN_OK)
        return;

    const TDPoint* goal = getGoalPoint();
    if (!goal)
    {
        warn(L"no route point is the goal; units have no route");
        return;
    }
    int goals = 0;
    for (const auto& point : mPoints)
        goals += point->isGoal() ? 1 : 0;
    // Only the first goal is used; the others are counted here just for this warning.
    if (goals > 1)
        warn(base::Format(L"%d route points are goals; every route leads to the first, point %d") % goals %
             goal->id);

    // A level near its size limits could ask for tens of thousands of lanes: past kPreparedLanes the start
    // leaves them to be sampled when a unit first walks one (ensureLane), a moment each.
    std::size_t sampled = 0;
    // Waves with spawnId -1 are given to this first spawn point.
    const TDPoint* firstSpawn = getFirstSpawnPoint();
    for (const auto& spawn : mPoints)
    {
        // Once the cap is reached, the remaining spawn points are passed over, and ensureLane
        // samples their lanes later.
        if (!spawn->isSpawn() || sampled >= kPreparedLanes)
            continue;
        // When a spawn point cannot reach the goal, findRoute warns and the chain is empty, so
        // nothing is sampled for it.
        const std::vector<const TDLink*> chain = linkChain(findRoute(spawn.get(), goal));
        // Keys are deduplicated per spawn point; a link shared by two routes is still sampled once
        // per key, because of the findLane check below.
        std::unordered_set<int> keys;
        for (const TDRouteWave& wave : waves)
        {
            const bool belongs = wave.spawnId == -1 ? spawn.get() == firstSpawn : wave.spawnId == spawn->id;
            if (!belongs)
                continue;
            for (const int key : wave.laneKeys)
            {
                // Many entries share a lane: each key of the spawn once.
                if (!keys.insert(key).second)
                    continue;
                for (const TDLink* link : chain)
                {
                    // The return ends the sampling for every spawn point at once.
                    if (sampled >= kPreparedLanes)
                        return;
                    if (!mPathTable.findLane(link, key))
                    {
                        ensureLane(link, key);
                        // Only lanes sampled here count toward kPreparedLanes.
                        ++sampled;
                    }
                }
            }
        }
    }
}
