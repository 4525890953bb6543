// The next-wave markers and the countdowns written beside them, on every demo level and for every group of
// waves, as the map draws them with the demo data's own font: each countdown (at its widest and as
// "Incoming!") keeps clear of every other countdown and of every marker, and stays on the screen at both
// logical widths; each marker stands on the road its wave's units walk in on.
#include "Core/Render/Graphics.h"
#include "Source/TD/Data/LocalStrings.h"
#include "Source/TD/Harness/TDDrawCapture.h"
#include "Source/TD/Harness/TDDemoLevels.h"
#include "Source/TD/Harness/TDMeasuringFont.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Routes/TDBezier.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Units/TDWaveCallMarkers.h"
#include "Source/TD/Units/TDWaves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
struct Box
{
    float left, top, right, bottom;
    std::string what;
};

bool overlaps(const Box& a, const Box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string describe(const Box& b)
{
    auto n = [](float v) { return std::to_string(std::lround(v)); };
    return b.what + " (" + n(b.left) + "," + n(b.top) + ")-(" + n(b.right) + "," + n(b.bottom) + ")";
}

using tdtest::DemoLevel;

class WaveLabels : public tdtest::DemoLevelsTest
{
protected:
    WaveLabels() : DemoLevelsTest(10) {}
};

// The logical screens: the narrowest (1024) and the widest (1366) a display shows.
const Box kScreens[] = {{0.0f, 0.0f, 1024.0f, 768.0f, "the 1024-wide screen"},
                        {-171.0f, 0.0f, 1195.0f, 768.0f, "the 1366-wide screen"}};

// The ground art paints a road 30 either side of its link's curve.
constexpr float kRoadHalfWidth = 30.0f;

TEST_F(WaveLabels, EveryLevelsCountdownsKeepClearOfEachOtherAndOfTheMarkersOnBothScreens)
{
    const std::wstring incoming = LocalStrings::Instance()->get(L"game_incoming");
    const std::wstring next = LocalStrings::Instance()->get(L"game_nextwave");
    const std::string incomingText(incoming.begin(), incoming.end()), nextWave(next.begin(), next.end());
    int groups = 0;
    for (const DemoLevel& level : levels)
    {
        SCOPED_TRACE(level.name);
        load(level);
        ASSERT_EQ(map->mState, kStatePlaying);
        TDWaves& waves = *map->mWaves;
        tdtest::eachWaveGroup(
            *map,
            [&]
            {
                ++groups;
                const std::string group = "the group of wave " + std::to_string(waves.mNextWave + 1);
                SCOPED_TRACE(group);
                std::vector<Box> markers;
                for (const TDFrameEntry* m : map->mWaveCallMarkers->getMarkers())
                    markers.push_back({m->mRect.x, m->mRect.y, m->mRect.x + m->mRect.width,
                                       m->mRect.y + m->mRect.height, "the next-wave marker"});
                ASSERT_EQ(markers.size(), waves.mActive.size());
                // Each marker on the road its wave's units come in on, near where it enters the screen.
                for (std::size_t i = 0; i < markers.size(); ++i)
                {
                    const TDWaveProto* wave = waves.mActive[i];
                    const TDPoint* spawn = wave->mSpawnId == -1 ? map->mRoutes.getFirstSpawnPoint()
                                                                : map->mRoutes.findPoint(wave->mSpawnId);
                    ASSERT_NE(spawn, nullptr);
                    const TDPoint* goal = map->mRoutes.getGoalPoint();
                    const std::vector<const TDLink*> chain =
                        map->mRoutes.linkChain(map->mRoutes.findRoute(spawn, goal));
                    ASSERT_FALSE(chain.empty());
                    float nearest = 1e9f;
                    for (std::size_t l = 0; l < std::min<std::size_t>(chain.size(), 3); ++l)
                    {
                        TDCurve curve;
                        if (!map->mRoutes.getCurve(chain[l], curve))
                            continue;
                        for (int s = 0; s <= 200; ++s)
                        {
                            const math::Point2 p = bezierPoint(curve, static_cast<float>(s) / 200.0f);
                            const Box& b = markers[i];
                            const float dx = std::max({b.left - p.x, 0.0f, p.x - b.right});
                            const float dy = std::max({b.top - p.y, 0.0f, p.y - b.bottom});
                            nearest = std::min(nearest, std::hypot(dx, dy));
                        }
                    }
                    EXPECT_LE(nearest, kRoadHalfWidth)
                        << describe(markers[i]) << " is off the road of spawn point " << spawn->id;
                }
                // The countdown at its widest (the whole time to the wave) and in the wave's last second.
                for (const float left : {map->mWaveCallMarkers->mDueTime, 0.5f})
                {
                    waves.mClock = map->mWaveCallMarkers->mDueTime - left;
                    std::vector<Box> drawn;
                    {
                        // The countdown's font is measured; the others draw as they are.
                        tdtest::MeasuringBoard board(TDBoardFont::Main42_3);
                        tdtest::RecordedFrame frame(harness.recording());
                        map->draw(frame.graphics());
                        for (const tdtest::MeasuredText& d : board.drawn)
                            drawn.push_back(
                                {d.box.x, d.box.y, d.box.x + d.box.width, d.box.y + d.box.height,
                                 "the countdown \"" + std::string(d.text.begin(), d.text.end()) + "\""});
                    }
                    std::vector<Box> labels;
                    for (const Box& d : drawn)
                        if (d.what.find(nextWave) != std::string::npos ||
                            d.what.find(incomingText) != std::string::npos)
                            labels.push_back(d);
                    ASSERT_EQ(labels.size(), markers.size());
                    if (left < 1.0f)
                        for (const Box& label : labels)
                            EXPECT_NE(label.what.find(incomingText), std::string::npos);
                    for (std::size_t i = 0; i < labels.size(); ++i)
                    {
                        for (const Box& screen : kScreens)
                            EXPECT_TRUE(labels[i].left >= screen.left && labels[i].right <= screen.right &&
                                        labels[i].top >= screen.top && labels[i].bottom <= screen.bottom)
                                << describe(labels[i]) << " leaves " << screen.what;
                        for (std::size_t j = i + 1; j < labels.size(); ++j)
                            EXPECT_FALSE(overlaps(labels[i], labels[j]))
                                << describe(labels[i]) << " lies on " << describe(labels[j]);
                        for (const Box& marker : markers)
                            EXPECT_FALSE(overlaps(labels[i], marker))
                                << describe(labels[i]) << " lies on " << describe(marker);
                    }
                }
            });
    }
    EXPECT_GT(groups, 50);
}

} // namespace
