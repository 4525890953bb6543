/*
 * Lists the demo data's level files from the normal and hardcore folders and walks a map's wave
 * groups one at a time. It also backs a fixture that starts the game once and loads its levels in
 * turn with the clock stopped.
 */
#include "Source/TD/Harness/TDDemoLevels.h"

#include "Source/TD/Data/TDLevelCursor.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Units/TDWaveCallMarkers.h"
#include "Source/TD/Units/TDWaves.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <utility>

namespace tdtest
{
std::vector<DemoLevel> demoLevels()
{
    std::vector<DemoLevel> levels;
    const std::pair<const char*, int> folders[] = {{"levels_normal", kModeNormal},
                                                   {"levels_hardcore", kModeHardcore}};
    for (const auto& [folder, mode] : folders)
    {
        const fs::path dir = demoDataRoot() / "td" / folder;
        // A missing folder is skipped rather than failed; SetUp's count check catches too few
        // levels.
        if (!fs::is_directory(dir))
            continue;
        for (const auto& entry : fs::directory_iterator(dir))
        {
            int episode = 0;
            int level = 0;
            // Only names matching level_<episode>_<level>.xml count; level_2_5.xml in the hardcore
            // folder becomes episode 1, level 4, named "hardcore 2-5".
            if (std::sscanf(entry.path().filename().c_str(), "level_%d_%d.xml", &episode, &level) != 2)
                continue;
            levels.push_back({mode, episode - 1, level - 1,
                              (mode == kModeHardcore ? "hardcore " : "") + std::to_string(episode) + "-" +
                                  std::to_string(level)});
        }
    }
    // Directory order is unspecified, so levels are sorted by mode, then episode, then level.
    std::sort(levels.begin(), levels.end(),
              [](const DemoLevel& a, const DemoLevel& b)
              { return std::tie(a.mode, a.episode, a.level) < std::tie(b.mode, b.episode, b.level); });
    return levels;
}

void eachWaveGroup(TDMap& map, const std::function<void()>& group)
{
    TDWaves& waves = *map.mWaves;
    const int count = static_cast<int>(waves.getWaves().size());
    waves.reset();
    while (waves.mNextWave < count)
    {
        // Clearing the active waves and markers and zeroing the clock lets update(0) start just
        // the group at mNextWave; nothing active afterwards ends the walk.
        waves.mActive.clear();
        map.mWaveCallMarkers->clear();
        waves.mClock = 0.0f;
        waves.update(0.0f); // starts the group at the next index and puts up its markers
        if (waves.mActive.empty())
            break;
        group();
        waves.mNextWave += 1;
    }
    waves.reset();
    map.mWaveCallMarkers->clear();
}

void DemoLevelsTest::SetUp()
{
    ASSERT_TRUE(harness.start());
    map = harness.map();
    levels = demoLevels();
    ASSERT_GE(levels.size(), mLeast) << "the demo data's levels";
}

bool DemoLevelsTest::load(const DemoLevel& level)
{
    harness.loadLevel(level.mode, level.episode, level.level);
    harness.step();
    // A speed of 0 stops the game's time after the one frame that lets the level start.
    map->mSpeed = 0.0f;
    return map->mState == kStatePlaying && map->mLevelArt != nullptr;
}

} // namespace tdtest
