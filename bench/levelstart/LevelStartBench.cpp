// A whole level start (TDMap::loadLevel: the sheets, the level file, its art, the playable check, the routes
// and lanes, the route layer and the start's screens) on the demo data, for the demo's largest level and for
// the largest level the game accepts: as many route points, links, build spots, waves, entries and lanes as a
// level may have, every point but the goal a spawn point. Both are written in place of level 1-1 and keep
// its art, budget and sheets, so both starts do the same work on levels of different sizes.
#include "Source/TD/Harness/TDGameHarness.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Routes/TDRoutes.h"
#include "Source/TD/Units/TDWaves.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// How large a level document is: its points, links, spots, waves and entries together.
int sizeOf(const std::string& text)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS || !doc.FirstChildElement("map"))
        return -1;
    int size = 0;
    std::function<void(const tinyxml2::XMLElement*)> count = [&](const tinyxml2::XMLElement* element)
    {
        for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement())
        {
            ++size;
            count(child);
        }
    };
    count(doc.FirstChildElement("map"));
    return size;
}

// The demo level with the most elements, and its name.
std::pair<std::string, std::string> largestDemoLevel(const fs::path& root)
{
    std::pair<std::string, std::string> best;
    int most = -1;
    for (const char* folder : {"td/levels_normal", "td/levels_hardcore"})
        for (const fs::directory_entry& entry : fs::directory_iterator(root / folder))
        {
            if (entry.path().extension() != ".xml")
                continue;
            const std::string text = readFile(entry.path());
            if (const int size = sizeOf(text); size > most)
            {
                most = size;
                best = {text, entry.path().filename().string()};
            }
        }
    return best;
}

std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Level 1-1 with every list at the most a level may have: a grid of 16 x 16 route points over the map (the
// goal at the right end of the middle row, every other point a spawn point), the grid's 480 links and 32
// diagonals, 256 build spots between them, and 256 waves of 16 entries each, one wave from each spawn point,
// on 64 lanes.
std::string largestAcceptedLevel(const std::string& level11)
{
    constexpr int kSide = 16;
    static_assert(kSide * kSide == TDRoutes::kMaxPoints);
    const auto id = [](int row, int column) { return row * kSide + column + 1; };
    const auto px = [](int column) { return -40.0f + 1104.0f * static_cast<float>(column) / (kSide - 1); };
    const auto py = [](int row) { return 90.0f + 600.0f * static_cast<float>(row) / (kSide - 1); };
    const int goal = id(kSide / 2, kSide - 1);

    std::string points = "<points>\n";
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column)
        {
            points += "<p id=\"" + std::to_string(id(row, column)) + "\" x=\"" + number(px(column)) +
                      "\" y=\"" + number(py(row)) + "\">";
            points += id(row, column) == goal ? "<a name=\"goal\" value=\"1\"/>"
                                              : "<a name=\"spawn\" value=\"1\"/>";
            points += "</p>\n";
        }
    points += "</points>\n";

    int linkCount = 0;
    std::string links = "<links>\n";
    const auto link = [&](int r0, int c0, int r1, int c1)
    {
        // Bent to one side by 20 units, pointing toward the goal's column.
        const float ax = (px(c0) + px(c1)) * 0.5f + 20.0f;
        const float ay = (py(r0) + py(r1)) * 0.5f - 20.0f;
        links += "<l sid=\"" + std::to_string(id(r0, c0)) + "\" eid=\"" + std::to_string(id(r1, c1)) +
                 "\" anchor_x=\"" + number(ax) + "\" anchor_y=\"" + number(ay) + "\"/>\n";
        ++linkCount;
    };
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column + 1 < kSide; ++column)
            link(row, column, row, column + 1);
    for (int row = 0; row + 1 < kSide; ++row)
        for (int column = 0; column < kSide; ++column)
            link(row, column, row + 1, column);
    for (int k = 0; linkCount < TDRoutes::kMaxLinks; ++k)
        link(k % (kSide - 1), (k * 7) % (kSide - 1), k % (kSide - 1) + 1, (k * 7) % (kSide - 1) + 1);
    links += "</links>\n";

    std::string spots = "<spots>\n";
    for (int k = 0; k < TDMap::kMaxSpots; ++k)
        spots += "<spot x=\"" + number(px(k % kSide) + 30.0f) + "\" y=\"" + number(py(k / kSide) + 18.0f) +
                 "\"><a name=\"cost_gold\" value=\"" + std::to_string(k % 2 * 40) +
                 "\"/><a name=\"type\" value=\"" + std::to_string(k % 2) +
                 "\"/><a name=\"radius_mult\" value=\"1\"/><a name=\"damage_mult\" value=\"1\"/>"
                 "<a name=\"income_mult\" value=\"1\"/></spot>\n";
    spots += "</spots>\n";

    const int entriesPerWave = TDWaves::kMaxEntries / TDWaves::kMaxWaves;
    std::string waves = "<waves timeout=\"2\">\n";
    for (int w = 0; w < TDWaves::kMaxWaves; ++w)
    {
        const int spawn = w + 1 < goal ? w + 1 : w + 2;
        waves += "<wave timeout=\"6\" spawn=\"" + std::to_string(w + 1 < TDRoutes::kMaxPoints ? spawn : -1) +
                 "\" wipeAward=\"5\" scale=\"1\" linked=\"-1\">\n";
        for (int e = 0; e < entriesPerWave; ++e)
        {
            // Lane keys -32 to 31: 3.25 units of y to a key.
            const int lane = (w * entriesPerWave + e) % TDWaves::kMaxLanes - TDWaves::kMaxLanes / 2;
            waves += "<e id=\"1\" upgrade=\"1\" x=\"" + std::to_string(e * 45) + "\" y=\"" +
                     number(-65.0f - 3.25f * static_cast<float>(lane)) + "\"/>\n";
        }
        waves += "</wave>\n";
    }
    waves += "</waves>\n";

    // Level 1-1's art and budget.
    tinyxml2::XMLDocument doc;
    doc.Parse(level11.c_str(), level11.size());
    const tinyxml2::XMLElement* map = doc.FirstChildElement("map");
    const char* art = map && map->FirstChildElement("li") ? map->FirstChildElement("li")->GetText() : "";
    const char* budget =
        map && map->FirstChildElement("budget") ? map->FirstChildElement("budget")->GetText() : "0";
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<map>\n<li>") + (art ? art : "") +
           "</li>\n<budget>" + (budget ? budget : "0") + "</budget>\n" + points + links + spots + waves +
           "</map>\n";
}

void startLevel(benchmark::State& state, bool largest)
{
    tdtest::GameHarness harness;
    if (!harness.start())
    {
        state.SkipWithError("the game did not start on the demo data");
        return;
    }
    const fs::path file = tdtest::demoDataRoot() / "td/levels_normal/level_01_01.xml";
    const std::string level11 = readFile(file);
    const auto [demo, demoName] = largestDemoLevel(tdtest::demoDataRoot());
    const std::string text = largest ? largestAcceptedLevel(level11) : demo;
    std::ofstream(file, std::ios::binary) << text;

    TDMap& map = *harness.map();
    bool refused = false;
    for (auto _ : state)
    {
        map.mMode = kModeNormal;
        map.mEpisode = 0;
        map.mLevel = 0;
        map.loadLevel();
        state.PauseTiming();
        // A refused level leaves no wave.
        refused = refused || map.mWaves->getWaves().empty();
        // What the start recorded (its loading picture, the route layer) goes with a frame.
        harness.step();
        state.ResumeTiming();
    }
    if (refused)
        state.SkipWithError("the level was refused");
    state.SetLabel(largest ? "largest accepted level" : demoName);
    state.counters["points"] = static_cast<double>(map.mRoutes.getPoints().size());
    state.counters["links"] = static_cast<double>(map.mRoutes.getLinks().size());
    state.counters["waves"] = static_cast<double>(map.mWaves->getWaves().size());
    state.counters["lanes"] = static_cast<double>(map.mRoutes.getPathTable().laneCount());
    std::ofstream(file, std::ios::binary) << level11;
}

void BM_LevelStartDemoLargest(benchmark::State& state)
{
    startLevel(state, false);
}
BENCHMARK(BM_LevelStartDemoLargest)->Unit(benchmark::kMillisecond);

void BM_LevelStartLargestAccepted(benchmark::State& state)
{
    startLevel(state, true);
}
BENCHMARK(BM_LevelStartLargestAccepted)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
