// Preparing every route and lane of a level at its start: sampled from the curves, and read from the
// level's route cache, for a made-up large level and for the demo level with the most links. Also the route
// search each spawned unit runs.
#include "Source/TD/Routes/TDRoutes.h"
#include "Source/TD/Units/TDWaves.h"
#include "Source/TD/Data/TDXmlNumbers.h"

#include "Source/TD/Routes/PathCacheWriter.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// A level the size of a large one: three spawn points whose paths wind across the 1024 x 768 map, merge,
// fork around an obstacle and rejoin before the goal; every link bent. Waves use all five lanes.
struct Level
{
    // The level's map document, made once from the points and links below and parsed again by
    // every load.
    std::string xml;
    // Twelve waves of twenty lane keys each, handed to every route preparation.
    std::vector<TDRouteWave> waves;

    Level()
    {
        std::string points = "<points>";
        std::string links = "<links>";
        int id = 0;
        // Ids are handed out in call order from 0, so the goal made first is point 0; a flag adds
        // one attribute child with value 1.
        auto addPoint = [&](float x, float y, const char* flag)
        {
            points += "<p id=\"" + std::to_string(id) + "\" x=\"" + std::to_string(x) + "\" y=\"" +
                      std::to_string(y) + "\">";
            if (flag)
                points += std::string("<a name=\"") + flag + "\" value=\"1\"/>";
            points += "</p>";
            return id++;
        };
        // The anchor bends the link between the start and end points it names by id.
        auto addLink = [&](int a, int b, float ax, float ay)
        {
            links += "<l sid=\"" + std::to_string(a) + "\" eid=\"" + std::to_string(b) + "\" anchor_x=\"" +
                     std::to_string(ax) + "\" anchor_y=\"" + std::to_string(ay) + "\"/>";
        };
        // A winding arm of n points from (x0, y0) to (x1, y1), ending in the given point.
        auto arm = [&](int from, float x0, float y0, float x1, float y1, int n, int to)
        {
            int previous = from;
            float px = x0;
            float py = y0;
            for (int i = 1; i <= n; ++i)
            {
                // f runs strictly between 0 and 1, so the n points lie between the ends: n = 4
                // gives f = 0.2, 0.4, 0.6, 0.8.
                const float f = static_cast<float>(i) / static_cast<float>(n + 1);
                const float x = x0 + (x1 - x0) * f;
                // The sine adds up to 40 map units of sideways wobble, so no two neighbouring
                // links lie straight in line.
                const float y = y0 + (y1 - y0) * f + 40.0f * std::sin(static_cast<float>(i) * 1.7f);
                const int p = addPoint(x, y, nullptr);
                // The anchor sits off the midpoint by (+30, -45), which keeps every link of the
                // arm bent.
                addLink(previous, p, (px + x) * 0.5f + 30.0f, (py + y) * 0.5f - 45.0f);
                previous = p;
                px = x;
                py = y;
            }
            // The last link is anchored off the final point, at (px + 20, py + 35).
            addLink(previous, to, px + 20.0f, py + 35.0f);
        };
        const int goal = addPoint(1000.0f, 380.0f, "goal");
        const int join = addPoint(820.0f, 390.0f, nullptr);
        const int fork = addPoint(560.0f, 400.0f, nullptr);
        const int merge = addPoint(330.0f, 380.0f, nullptr);
        addLink(join, goal, 910.0f, 330.0f);
        // Both arms leave the same fork for the same join, so the network offers two ways around
        // the obstacle: 4 points to the north against 5 to the south.
        arm(fork, 560.0f, 400.0f, 820.0f, 390.0f, 4, join); // north of the obstacle
        arm(fork, 560.0f, 400.0f, 820.0f, 390.0f, 5, join); // south, a little longer
        arm(merge, 330.0f, 380.0f, 560.0f, 400.0f, 3, fork);
        std::vector<int> spawns;
        spawns.push_back(addPoint(10.0f, 120.0f, "spawn"));
        arm(spawns.back(), 10.0f, 120.0f, 330.0f, 380.0f, 5, merge);
        spawns.push_back(addPoint(10.0f, 640.0f, "spawn"));
        arm(spawns.back(), 10.0f, 640.0f, 330.0f, 380.0f, 5, merge);
        spawns.push_back(addPoint(400.0f, 760.0f, "spawn"));
        arm(spawns.back(), 400.0f, 760.0f, 560.0f, 400.0f, 3, fork);
        xml = "<map>" + points + "</points>" + links + "</links></map>";

        // Waves 3, 7 and 11 get a spawn id of -1; the others cycle through the three spawns by w %
        // 3, so wave 4 takes the second.
        for (int w = 0; w < 12; ++w)
        {
            TDRouteWave wave;
            wave.spawnId = w % 4 == 3 ? -1 : spawns[static_cast<std::size_t>(w % 3)];
            for (int e = 0; e < 20; ++e)
                wave.laneKeys.push_back(TDRoutes::laneKey(-32.5f * static_cast<float>((w + e) % 5)));
            waves.push_back(wave);
        }
    }

    // The map element is taken without a check because the constructor always writes one.
    void load(TDRoutes& routes) const
    {
        tinyxml2::XMLDocument doc;
        doc.Parse(xml.c_str());
        const tinyxml2::XMLElement* map = doc.FirstChildElement("map");
        // Points are loaded before the links, whose sid and eid name point ids.
        routes.loadPoints(map->FirstChildElement("points"), 1.0f);
        routes.loadLinks(map->FirstChildElement("links"), 1.0f);
    }
};

// The function-local static builds the level once, on first use, and every benchmark shares it.
const Level& level()
{
    static const Level instance;
    return instance;
}

// The cache name names no file, so each iteration prepares the routes without a cache.
void BM_PrepareRoutesComputed(benchmark::State& state)
{
    TDRoutes routes;
    level().load(routes);
    for (auto _ : state)
    {
        routes.preparePaths(L"no-such-level.cache", level().waves);
        // DoNotOptimize keeps the preparation's result in use so the work is not dropped.
        benchmark::DoNotOptimize(routes.getPathTable().laneCount());
    }
    // The counters come from the table left by the last iteration.
    state.counters["lanes"] = static_cast<double>(routes.getPathTable().laneCount());
    state.counters["links"] = static_cast<double>(routes.getLinks().size());
}
BENCHMARK(BM_PrepareRoutesComputed)->Unit(benchmark::kMillisecond);

void BM_PrepareRoutesFromCache(benchmark::State& state)
{
    TDRoutes routes;
    level().load(routes);
    // One preparation first, so there is a table to write into the cache file.
    routes.preparePaths(L"no-such-level.cache", level().waves);
    // The process id in the name keeps runs at the same time from sharing a file.
    const fs::path file =
        fs::temp_directory_path() / ("corv-bench-routes-" + std::to_string(::getpid()) + ".cache");
    const std::string bytes = routestest::writePathCache(routes.getPathTable(), routes.getLinks());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the loop reads it.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::wstring name = file.wstring();
    for (auto _ : state)
    {
        routes.preparePaths(name, level().waves);
        benchmark::DoNotOptimize(routes.getPathTable().laneCount());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    // The file is removed only after the timed loop has finished with it.
    fs::remove(file);
}
BENCHMARK(BM_PrepareRoutesFromCache)->Unit(benchmark::kMillisecond);

#ifdef CORV_DEMODATA_EXE
// The demo level with the most links, generated once: its route network and its waves as the level start
// hands them to the route preparation.
struct DemoLevel
{
    std::string xml;
    std::string name;
    std::vector<TDRouteWave> waves;

    // When the generator fails or finds no level, xml stays empty and load returns false.
    DemoLevel()
    {
        const fs::path root = fs::temp_directory_path() / ("corv-bench-demo-" + std::to_string(::getpid()));
        // Both paths are quoted, and the generator's output is discarded.
        const std::string command =
            std::string("'") + CORV_DEMODATA_EXE + "' '" + root.string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return;
        std::size_t mostLinks = 0;
        // The file with the most link children wins; the strict comparison keeps the first one
        // found on a tie, and directory order is unspecified.
        for (const char* folder : {"td/levels_normal", "td/levels_hardcore"})
            for (const fs::directory_entry& entry : fs::directory_iterator(root / folder))
            {
                std::ifstream in(entry.path());
                std::ostringstream text;
                text << in.rdbuf();
                tinyxml2::XMLDocument doc;
                // Files that do not parse or have no map element are skipped.
                if (doc.Parse(text.str().c_str()) != tinyxml2::XML_SUCCESS || !doc.FirstChildElement("map"))
                    continue;
                std::size_t links = 0;
                const tinyxml2::XMLElement* list = doc.FirstChildElement("map")->FirstChildElement("links");
                // Every child element of the links list is counted, whatever its name.
                for (const tinyxml2::XMLElement* l = list ? list->FirstChildElement() : nullptr; l;
                     l = l->NextSiblingElement())
                    ++links;
                if (links > mostLinks)
                {
                    mostLinks = links;
                    xml = text.str();
                    name = entry.path().filename().string();
                }
            }
        // The generated folder goes as soon as the chosen text is held in memory.
        fs::remove_all(root);
        tinyxml2::XMLDocument doc;
        if (xml.empty() || doc.Parse(xml.c_str()) != tinyxml2::XML_SUCCESS)
            return;
        TDWaves levelWaves;
        TDXmlNumbers numbers(L"bench");
        levelWaves.load(doc.FirstChildElement("map")->FirstChildElement("waves"), numbers);
        for (const TDWaveProto* wave : levelWaves.getWaves())
        {
            TDRouteWave route;
            // Each wave keeps its spawn id and one lane key for each entry, taken from the entry's
            // y.
            route.spawnId = wave->mSpawnId;
            for (const TDWaveEntry* entry : wave->mEntries)
                route.laneKeys.push_back(TDRoutes::laneKey(entry->mY));
            waves.push_back(route);
        }
    }

    // Parses the chosen text again on every call; false when no level was found or it does not
    // parse.
    bool load(TDRoutes& routes) const
    {
        tinyxml2::XMLDocument doc;
        if (xml.empty() || doc.Parse(xml.c_str()) != tinyxml2::XML_SUCCESS)
            return false;
        const tinyxml2::XMLElement* map = doc.FirstChildElement("map");
        routes.loadPoints(map->FirstChildElement("points"), 1.0f);
        routes.loadLinks(map->FirstChildElement("links"), 1.0f);
        return true;
    }
};

const DemoLevel& demoLevel()
{
    static const DemoLevel instance;
    return instance;
}

void BM_PrepareDemoLevelComputed(benchmark::State& state)
{
    TDRoutes routes;
    // Without demo data the benchmark is reported as an error instead of being timed.
    if (!demoLevel().load(routes))
    {
        state.SkipWithError("the demo data could not be generated");
        return;
    }
    for (auto _ : state)
    {
        routes.preparePaths(L"no-such-level.cache", demoLevel().waves);
        benchmark::DoNotOptimize(routes.getPathTable().laneCount());
    }
    // The label names the level file that was picked.
    state.SetLabel(demoLevel().name);
    state.counters["lanes"] = static_cast<double>(routes.getPathTable().laneCount());
    state.counters["links"] = static_cast<double>(routes.getLinks().size());
}
BENCHMARK(BM_PrepareDemoLevelComputed)->Unit(benchmark::kMillisecond);

void BM_PrepareDemoLevelFromCache(benchmark::State& state)
{
    TDRoutes routes;
    if (!demoLevel().load(routes))
    {
        state.SkipWithError("the demo data could not be generated");
        return;
    }
    // As in the made-up level's cache benchmark, one preparation first builds the table to be
    // written.
    routes.preparePaths(L"no-such-level.cache", demoLevel().waves);
    const fs::path file =
        fs::temp_directory_path() / ("corv-bench-demo-" + std::to_string(::getpid()) + ".cache");
    const std::string bytes = routestest::writePathCache(routes.getPathTable(), routes.getLinks());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::wstring name = file.wstring();
    for (auto _ : state)
    {
        routes.preparePaths(name, demoLevel().waves);
        benchmark::DoNotOptimize(routes.getPathTable().laneCount());
    }
    state.SetLabel(demoLevel().name);
    state.counters["bytes"] = static_cast<double>(bytes.size());
    fs::remove(file);
}
BENCHMARK(BM_PrepareDemoLevelFromCache)->Unit(benchmark::kMillisecond);
#endif

// The search one spawned unit runs for its route.
void BM_FindRoute(benchmark::State& state)
{
    TDRoutes routes;
    level().load(routes);
    // The level has three spawns; only the first is searched from.
    const TDPoint* spawn = routes.getFirstSpawnPoint();
    const TDPoint* goal = routes.getGoalPoint();
    for (auto _ : state)
        benchmark::DoNotOptimize(routes.findRoute(spawn, goal).size());
    state.counters["points"] = static_cast<double>(routes.getPoints().size());
}
BENCHMARK(BM_FindRoute);
} // namespace

// BENCHMARK_MAIN supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
