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

    // From the main menu a new player's name asked by Play, erased and typed anew, to the episode select;
    // the last grab is kept as <kept>_name.png or <kept>_episodes.png when a screen never shows.
    void NameNewPlayer(const std::string& name, const std::string& kept)
    {
        using namespace demoscreens;
        ASSERT_TRUE(
            player->click(player->layer(kMenu, "button/b2_play/pos"),
                          {player->sees(kMenu, "title"), player->sees(kModal, "input"), kept + "_name"},
                          std::chrono::seconds(120)))
            << "no name dialog";
        for (int i = 0; i < 16; ++i)
            player->key("BackSpace");
        player->type(name);
        ASSERT_TRUE(player->click(player->layer(kModal, "button/b1_ok/pos"),
                                  {player->sees(kModal, "input"), EpisodesShow(), kept + "_episodes"},
                                  std::chrono::seconds(120)))
            << "no episode select after the name";
    }

    // From the episode select to the level select of its first episode.
    void OpenFirstEpisode(const std::string& kept)
    {
        using namespace demoscreens;
        ASSERT_TRUE(player->click(player->layer(kEpisodes, "button/play"),
                                  {EpisodesShow(), player->sees(kLevels, "gems_plate"), kept + "_levels"},
                                  std::chrono::seconds(120)))
            << "no level select after the episode's play";
    }

    // The episode select, by its name plate and its play button (the level select has a ribbon too).
    Sight EpisodesShow() const
    {
        using namespace demoscreens;
        return [name = player->sees(kEpisodes, "name_plate"), play = player->sees(kEpisodes, "button/play")](
                   const Shot& shot) { return name(shot) && play(shot); };
    }

    fs::path folder;
    std::unique_ptr<PlayerDriver> player;

private:
    std::string mKind;
};

} // namespace tdtest
