#pragma once

// The levels of the demo data, listed from its level files, a fixture that plays them one after another in
// one game, and a walk through a level's groups of waves.

#include "Source/TD/Harness/TDGameHarness.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tdtest
{
// A level file of the demo data: its mode, episode and level (from 0) and its name as a player reads it
// ("1-2", "hardcore 2-5").
struct DemoLevel
{
    int mode, episode, level;
    std::string name;
};

// Every level of the demo data's normal and hardcore folders, by mode, episode and level.
std::vector<DemoLevel> demoLevels();

// Each group of the map's waves in turn, started as the waves start it: its next-wave markers up and its
// countdown at its beginning (the waves' clock at 0, which `group` may move). Then the waves and the markers
// are as before the first group again.
void eachWaveGroup(TDMap& map, const std::function<void()>& group);

// The game started on the demo data, and its levels, at least as many as the test asks for.
class DemoLevelsTest : public testing::Test
{
protected:
    explicit DemoLevelsTest(std::size_t least) : mLeast(least) {}

    void SetUp() override;

    // Plays the level (its news dismissed) with the game's time stopped; whether it plays, with its art.
    bool load(const DemoLevel& level);

    GameHarness harness;
    TDMap* map = nullptr;
    std::vector<DemoLevel> levels;

private:
    std::size_t mLeast;
};

} // namespace tdtest
