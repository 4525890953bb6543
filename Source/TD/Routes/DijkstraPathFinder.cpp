#include "Source/TD/Routes/DijkstraPathFinder.h"

#include "Source/TD/Routes/MapExtractor.h"
#include "Source/TD/Routes/TDPoint.h"
#include "Source/TD/Routes/TDRoutes.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

DijkstraPathFinder::DijkstraPathFinder(MapExtractor& extractor, const TDRoutes& routes)
    : mExtractor(extractor), mRoutes(routes)
{
}

DijkstraNode* DijkstraPathFinder::nodeOf(int pointId)
{
    std::vector<DijkstraNode>& nodes = mExtractor.getNodes();
    if (mNodeIndex.empty())
    {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            mNodeIndex.emplace(nodes[i].point->id, i); // the first node of an id
    }
    const auto found = mNodeIndex.find(pointId);
    return found == mNodeIndex.end() ? nullptr : &nodes[found->second];
}

DijkstraNode* DijkstraPathFinder::pickNext()
{
    // Unreached nodes (distance 10 000 000) still qualify, so the search settles every node.
    float best = 10000001.0f;
    DijkstraNode* next = nullptr;
    for (DijkstraNode& node : mExtractor.getNodes())
    {
        if (node.visited)
            continue;
        if (best > node.distance)
        {
            best = node.distance;
            next = &node;
        }
    }
    return next;
}

std::vector<int> DijkstraPathFinder::findPath(const TDPoint* start, const TDPoint* goal)
{
    if (!start || !goal || start->id == goal->id)
        return {};
    DijkstraNode* current = nodeOf(start->id);
    DijkstraNode* const target = nodeOf(goal->id);
    if (!current || !target)
        return {};
    DijkstraNode* const origin = current;
    current->distance = 0.0f;
    // Settled in the order pickNext gives (least distance, then earliest in point order), from a queue of
    // the reached nodes instead of a scan of all of them per step. Nodes never reached (still at the
    // initial distance) cannot shorten anything, and once the goal is settled its predecessors are fixed:
    // the search may stop at either.
    std::vector<DijkstraNode>& nodes = mExtractor.getNodes();
    using Reached = std::pair<float, std::size_t>;
    std::priority_queue<Reached, std::vector<Reached>, std::greater<Reached>> queue;
    queue.emplace(0.0f, static_cast<std::size_t>(current - nodes.data()));
    while (!queue.empty())
    {
        const auto [distance, index] = queue.top();
        queue.pop();
        current = &nodes[index];
        if (current->visited || distance != current->distance)
            continue;
        current->visited = true;
        if (current == target)
            break;
        for (const int id : current->neighbours)
        {
            DijkstraNode* neighbour = nodeOf(id);
            if (!neighbour || neighbour->visited)
                continue;
            const float cost = mRoutes.linkDistance(current->point, neighbour->point);
            if (cost < 0.0f)
                continue;
            if (neighbour->distance > current->distance + cost)
            {
                neighbour->distance = current->distance + cost;
                neighbour->predecessor = current;
                queue.emplace(neighbour->distance, static_cast<std::size_t>(neighbour - nodes.data()));
            }
        }
    }

    // Back from the goal along the predecessors. Each predecessor was settled before its successor, so
    // the chain cannot loop; the bound only guards the walk.
    std::vector<int> route;
    const std::size_t limit = mExtractor.getNodes().size();
    for (const DijkstraNode* node = target; node && route.size() < limit; node = node->predecessor)
    {
        route.push_back(node->point->id);
        if (node == origin)
        {
            std::reverse(route.begin(), route.end());
            return route;
        }
    }
    return {};
}
