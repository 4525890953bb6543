#pragma once

// The fixture of a test that plays the real executable through the player driver. Its test program defines
// CORV_SHOT_DIR, where a failed wait keeps its last grab.

#include "Source/TD/Harness/PlayerDriver.h"
#include "Source/TD/Harness/TDGameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include <unistd.h>

namespace tdtest
{
// Where the tests that play the executable find the screens a player meets in the demo data: the layout
// folders (a screen is known by its layout's pictures) and the level select's plates.
namespace demoscreens
{
inline const std::string kMenu = "td/main_menu";
inline const std::string kModal = "td/data/mm";
inline const std::string kEpisodes = "td/episode_select";
inline const std::string kLevels = "td/level_select";
inline const std::string kMessage = "td/data/message";
inline const std::string kHud = "td/ui";
inline const std::string kTutorial = "td/data/tutorial";
inline const std::string kResult = "td/ui_levelresult";
inline const std::string kShop = "td/shop";
inline const std::string kGemShop = "td/gem_shop";
inline const std::string kSkip = "td/data/tutorial/skip";
inline const std::string kIngame = "td/data/ingame";
inline const std::string kOptions = "td/options";

// The level select lays its plates on a grid: 7 columns from (80, 220), 125 apart, 112 wide.
constexpr float kFirstPlateX = 80.0f + 56.0f;
constexpr float kFirstPlateY = 220.0f + 56.0f;
constexpr float kPlateStep = 125.0f;
} // namespace demoscreens

// Skipped where there is no Xvfb to give the game a display of its own. Each test has a fresh folder of its
// own ("corv-<kind>-<process>-<test>" in the temporary folder), where the driver keeps the game's user folder
// and output; the game is ended after the test, and the folder removed unless the test failed, so what the
// game left stays for whoever reads the failure.
template <class Base = ::testing::Test>
class ExeTest : public Base
{
protected:
    explicit ExeTest(std::string kind) : mKind(std::move(kind)) {}

    void SetUp() override
    {
        if (::access("/usr/bin/Xvfb", X_OK) != 0)
            GTEST_SKIP() << "needs Xvfb";
        ASSERT_FALSE(demoDataRoot().empty());
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        std::replace(name.begin(), name.end(), '/', '-');
        folder =
            fs::temp_directory_path() / ("corv-" + mKind + "-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    void TearDown() override
    {
        player.reset();
        if (!folder.empty() && !this->HasFailure())
            fs::remove_all(folder);
    }

    // The game on the demo data, on a screen of the given size, bare or under the window manager named
    // ("openbox"), with a fresh user folder (the test's folder emptied); not started, so that the test may
    // put a profile in its user folder first.
    void MakePlayer(int width, int height, const std::string& manager = {})
    {
        player.reset();
        fs::remove_all(folder);
        fs::create_directories(folder);
        player = std::make_unique<PlayerDriver>(
            PlayerDriver::Options::onDemoData(folder, CORV_SHOT_DIR, width, height, manager));
    }

    // The game made as MakePlayer makes it and started: its window is up.
    void StartPlayer(int width, int height, const std::string& manager = {})
    {
        MakePlayer(width, height, manager);
        ASSERT_EQ(player->start(), "");
    }

    // Past the splash pictures to the main menu, a click skipping each; the last grab is kept as <kept>.png
    // when the menu never shows.
    void ClickToMainMenu(const std::string& kept)
    {
        ASSERT_TRUE(player->waitForShot(
            kept,
            [&](const Shot& shot)
            {
                if (player->shows(shot, demoscreens::kMenu, "button/b2_normal"))
                    return true;
                player->click(100, 100);
                return false;
            },
            std::chrono::seconds(120)))
            << player->output();
    }

    fs::path folder;
    std::unique_ptr<PlayerDriver> player;

private:
    std::string mKind;
};

} // namespace tdtest
