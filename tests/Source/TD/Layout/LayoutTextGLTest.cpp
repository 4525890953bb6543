// The screens with their texts at their longest, photographed on GL (under Xvfb) as a player meets them; the
// pictures are kept as extremes_*.png in the test's build folder.
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/TDProfile.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/Harness/TDGameHarness.h"
#include "Source/TD/Harness/TDPicture.h"
#include "Source/TD/Layout/LayoutScreens.h"
#include "Source/TD/Map/TDMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
using tdtest::GameHarness;
using tdtest::Picture;
using tdtest::takePicture;

// The in-game menu lies over the level as a shade: the HUD's counters must show through it unchanged but for
// the shade (0x05080F at 150 of 255), with nothing of the menu over them.
void expectCountersShaded(const Picture& hud, const Picture& menu)
{
    const double keep = 1.0 - 150.0 / 255.0;
    const int shade[3] = {0x05, 0x08, 0x0F};
    double total = 0.0;
    int points = 0;
    for (float y = 14.0f; y < 56.0f; y += 3.0f)
        for (float x = 12.0f; x < 968.0f; x += 3.0f)
        {
            const uint32_t a = hud.at(x, y), b = menu.at(x, y);
            const int before[3] = {tdtest::red(a), tdtest::green(a), tdtest::blue(a)};
            const int after[3] = {tdtest::red(b), tdtest::green(b), tdtest::blue(b)};
            for (int c = 0; c < 3; ++c)
                total += std::abs(before[c] * keep + shade[c] * (1.0 - keep) - after[c]);
            ++points;
        }
    EXPECT_LT(total / (3.0 * points), 6.0) << "the counters under the menu differ from the shaded HUD";
}

class LayoutExtremes : public testing::TestWithParam<layouttest::Screen>
{
};

TEST_P(LayoutExtremes, ScreenOnGL)
{
    GameHarness harness(GameHarness::Backend::GL);
    if (!harness.start())
        GTEST_SKIP() << "needs a display with OpenGL 4.5 (run under xvfb-run)";
    harness.map()->mProfile->createProfile(layouttest::longestName());
    layouttest::playWithExtremes(harness);
    harness.step(2);
    const Picture hud = takePicture(harness);
    // Past the level's name banner, which lies over every screen for its first three seconds.
    GetParam().open(harness);
    harness.step(200);
    layouttest::setExtremes(harness);
    harness.step();
    const Picture shot = takePicture(harness);
    ASSERT_GT(shot.width, 0);
    EXPECT_TRUE(shot.save(std::string(CORV_SHOT_DIR) + "/extremes_" + GetParam().name + ".png"));
    if (GetParam().name == "ingame_menu")
        expectCountersShaded(hud, shot);
}

// The screens whose layouts changed for the longest texts; the measured walk covers every screen.
std::vector<layouttest::Screen> photographed()
{
    std::vector<layouttest::Screen> some;
    for (const layouttest::Screen& s : layouttest::screens())
        for (const char* name : {"hud", "main_menu", "profiles", "upgrade_shop", "ingame_menu", "ingame_options",
                                 "ingame_confirm", "profile_deletion", "levels_hardcore", "defeat_hardcore"})
            if (s.name == name)
                some.push_back(s);
    return some;
}

INSTANTIATE_TEST_SUITE_P(AtTheirLongest, LayoutExtremes, testing::ValuesIn(photographed()),
                         [](const testing::TestParamInfo<layouttest::Screen>& info) { return info.param.name; });

} // namespace
