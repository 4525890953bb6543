// Every level of the demo data at every screen width from 1024 to 1366: a unit walks (or flies) in from
// beyond the widest screen's edge and leaves beyond it, so none appears or vanishes in view, and the level's
// pictures cover the whole widest screen, so wherever a unit is seen it walks on the ground.
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Harness/TDDemoLevels.h"
#include "Source/TD/Map/TDLevelArt.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Routes/TDPoint.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Units/TDUnit.h"
#include "Source/TD/Units/TDWaves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// The logical plane the widest screen (1366 wide) shows; the narrowest (1024) shows a part of it.
constexpr float kLeft = -171.0f, kRight = 1195.0f, kTop = 0.0f, kBottom = 768.0f;

struct Box
{
    float left, top, right, bottom;
    bool seen() const { return left < kRight && right > kLeft && top < kBottom && bottom > kTop; }
};

std::string where(const TDUnit& unit)
{
    return "(" + std::to_string(std::lround(unit.mTargetX)) + ", " + std::to_string(std::lround(unit.mTargetY)) +
           ")";
}

// The box any frame of the unit's walk takes about its target point, facing either way, as the unit draws
// it: each frame's middle offset from the anchor frame's corner.
Box walkBox(const TDUnit& unit)
{
    Box box{0.0f, 0.0f, 0.0f, 0.0f};
    const TDUnitProto* proto = unit.getProto();
    if (!proto)
        return box;
    const std::vector<TDFrameEntry*>& root = proto->frames("");
    const float ax = root.empty() ? 0.0f : root.front()->mRect.x;
    const float ay = root.empty() ? 0.0f : root.front()->mRect.y;
    for (const TDFrameEntry* f : proto->frames("walk"))
    {
        const float dx = f->mRect.x + f->mRect.width * 0.5f - ax;
        const float dy = f->mRect.y + f->mRect.height * 0.5f - ay;
        const float half = f->mRect.width * 0.5f;
        box.left = std::min(box.left, std::min(dx, -dx) - half);
        box.right = std::max(box.right, std::max(dx, -dx) + half);
        box.top = std::min(box.top, dy - f->mRect.height * 0.5f);
        box.bottom = std::max(box.bottom, dy + f->mRect.height * 0.5f);
    }
    return box;
}

Box at(const Box& b, const TDUnit& unit)
{
    return {b.left + unit.mTargetX, b.top + unit.mTargetY, b.right + unit.mTargetX, b.bottom + unit.mTargetY};
}

using tdtest::DemoLevel;

class DemoLevelEdges : public tdtest::DemoLevelsTest
{
protected:
    DemoLevelEdges() : DemoLevelsTest(10) {}
};

// Each unit of every wave, spawned where its wave spawns it and walked (or flown) by the game to the goal:
// where it comes into being and where it last stands before it leaves, every frame of its walk lies past
// the widest screen's edge.
TEST_F(DemoLevelEdges, UnitsComeAndGoBeyondTheWidestScreen)
{
    int walked = 0;
    for (const DemoLevel& level : levels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(load(level));
        map->mLives = map->mMaxLives = 1.0e6f;
        // One walk per unit, tier, spawn point and lane.
        std::set<std::tuple<int, int, int, int>> done;
        for (TDWaveProto* wave : map->mWaves->getWaves())
        {
            TDPoint* spawn = wave->mSpawnId == -1 ? map->mRoutes.getFirstSpawnPoint()
                                                  : map->mRoutes.findPoint(wave->mSpawnId);
            ASSERT_NE(spawn, nullptr) << "the spawn point of a wave";
            for (TDWaveEntry* entry : wave->mEntries)
            {
                if (!done.insert({entry->mUnitId, entry->mUpgrade, spawn->id, TDRoutes::laneKey(entry->mY)})
                         .second)
                    continue;
                TDUnit* unit = map->spawnUnit(entry, spawn);
                ASSERT_NE(unit, nullptr);
                const Box box = walkBox(*unit);
                const std::string what = "unit " + std::to_string(entry->mUnitId) + " tier " +
                                         std::to_string(entry->mUpgrade) + " from spawn point " +
                                         std::to_string(spawn->id);
                EXPECT_FALSE(at(box, *unit).seen()) << what << " appears in view at " << where(*unit);
                std::string last = where(*unit);
                bool lastSeen = at(box, *unit).seen();
                for (int step = 0; step < 20000 && unit->isAlive(); ++step)
                {
                    last = where(*unit);
                    lastSeen = at(box, *unit).seen();
                    unit->update(0.05f);
                }
                EXPECT_FALSE(unit->isAlive()) << what << " never reached the goal";
                EXPECT_FALSE(lastSeen) << what << " vanishes in view at " << last;
                ++walked;
                map->mWaves->clearUnits();
            }
        }
    }
    EXPECT_GT(walked, 100);
}

// The level's pictures lie under every point of the widest screen.
TEST_F(DemoLevelEdges, LevelArtCoversTheWidestScreen)
{
    for (const DemoLevel& level : levels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(load(level));
        int bare = 0;
        std::string first;
        for (float y = kTop + 0.5f; y < kBottom; y += 8.0f)
            for (float x = kLeft + 0.5f; x < kRight; x += 8.0f)
            {
                const bool covered =
                    std::any_of(map->mLevelArt->mFrames.begin(), map->mLevelArt->mFrames.end(),
                                [x, y](const TDFrameEntry* f)
                                {
                                    const math::Rect& r = f->mRect;
                                    return f->mTexture && f->mVisible && x >= r.x && x < r.x + r.width &&
                                           y >= r.y && y < r.y + r.height;
                                });
                if (!covered && bare++ == 0)
                    first = "(" + std::to_string(std::lround(x)) + ", " + std::to_string(std::lround(y)) + ")";
            }
        EXPECT_EQ(bare, 0) << "points of the screen without level art, the first at " << first;
        // The corners themselves.
        for (const auto& [x, y] : {std::pair<float, float>{kLeft, kTop}, {kRight - 1.0f, kTop},
                                   {kLeft, kBottom - 1.0f}, {kRight - 1.0f, kBottom - 1.0f}})
            EXPECT_TRUE(std::any_of(map->mLevelArt->mFrames.begin(), map->mLevelArt->mFrames.end(),
                                    [x = x, y = y](const TDFrameEntry* f)
                                    {
                                        const math::Rect& r = f->mRect;
                                        return f->mTexture && x >= r.x && x < r.x + r.width && y >= r.y &&
                                               y < r.y + r.height;
                                    }))
                << x << ", " << y;
    }
}

} // namespace
