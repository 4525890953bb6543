// The player driver's own clicks on build/corvantis on the demo data: a click that comes in the first moment
// of the screen it is aimed at is spent by the game, seen by the driver (the screen is still there once the
// game has had time to answer) and made again, so the screen changes once: not never, and not twice.
#include "Source/TD/Harness/ExeTest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace std::chrono_literals;
using namespace tdtest::demoscreens;

class PlayerDriverExe : public tdtest::ExeTest<>
{
protected:
    PlayerDriverExe() : ExeTest("player-driver") {}
};

TEST_F(PlayerDriverExe, AClickSpentInTheScreensFirstMomentIsMadeAgainOnceAndActsOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartPlayer(1366, 768));
    ASSERT_NO_FATAL_FAILURE(ClickToMainMenu("player_driver_failed_menu"));
    ASSERT_TRUE(player->waitForShot("player_driver_failed_title", [&](const tdtest::Shot& shot)
                                    { return player->shows(shot, kMenu, "title"); }));

    // A new player's Play opens the name dialog; its OK is pressed two frames later, in the dialog's first
    // moment.
    const tdtest::LayoutLayer play = player->layer(kMenu, "button/b2_play/pos");
    const tdtest::LayoutLayer ok = player->layer(kModal, "button/b1_ok/pos");
    const int before = player->pressesMade();
    tdtest::Aim aim{player->sees(kModal, "input"), EpisodesShow(), "player_driver_failed_episodes"};
    aim.openedBy = math::Point2(play.centreX(), play.centreY());
    ASSERT_TRUE(player->click(ok, aim, 120s)) << "the name dialog's OK never acted";
    // Play, the OK that was spent, and the OK made again.
    EXPECT_EQ(player->pressesMade() - before, 3);
    const std::string profiles = player->profiles();
    EXPECT_NE(profiles.find("currentProfile=\"Player"), std::string::npos) << profiles;

    // A while later the episodes are still there: no OK acted twice (one more press where it lay would have
    // opened the first episode).
    ASSERT_TRUE(player->playFor(1500ms));
    const tdtest::Shot shot = player->grab();
    shot.save(tdtest::fs::path(CORV_SHOT_DIR) / "player_driver_episodes.png");
    EXPECT_TRUE(EpisodesShow()(shot));
    EXPECT_FALSE(player->shows(shot, kLevels, "gems_plate")) << "the first episode's levels came up";
    EXPECT_FALSE(player->shows(shot, kModal, "input")) << "a second name dialog";
    EXPECT_EQ(player->quit(), 0) << player->output();
}

TEST_F(PlayerDriverExe, APlainClickRightAfterItsScreenShowedWaitsForTheScreensFirstMomentAndActsOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartPlayer(1366, 768));
    ASSERT_NO_FATAL_FAILURE(ClickToMainMenu("player_driver_failed_menu"));
    ASSERT_NO_FATAL_FAILURE(NameNewPlayer("Ode", "player_driver_failed"));

    // Each screen is seen in the frame it first shows (the game held while each grab is looked at), in its
    // first moment: one click, made with no wait of the test's own, opens the first episode, and one more
    // goes back to the episodes; three times.
    const int before = player->pressesMade();
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        player->click(player->layer(kEpisodes, "button/play"));
        ASSERT_TRUE(
            player->waitForShotHeld("player_driver_failed_levels", player->sees(kLevels, "gems_plate")))
            << "the press on the episode's play was spent";
        player->click(player->layer(kLevels, "button/back"));
        ASSERT_TRUE(player->waitForShotHeld("player_driver_failed_back", EpisodesShow()))
            << "the press on the level select's back was spent";
    }
    EXPECT_EQ(player->pressesMade() - before, 6);
    EXPECT_EQ(player->quit(), 0) << player->output();
}
} // namespace
