// Runs build/corvantis on the demo data on a virtual display of its own (parallel tests' windows cannot cover
// it): it starts on the splash screens and goes on to the main menu by itself. The screen is grabbed until
// each shows, each told by what it shows (the splash picture at the middle, the menu's buttons), never by the
// order in which pictures came: on a loaded machine the menu may be fading in by the first grab that finds
// the screen lit. The splash and the menu are kept as corvantis_splash.png and corvantis_menu.png in the
// test's build folder; then the game is closed with SIGTERM and its log read.
#include "Source/TD/Harness/ExeTest.h"
#include "Source/TD/Harness/TDPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tdtest::demoscreens;
using tdtest::blue;
using tdtest::green;
using tdtest::red;

bool Near(uint32_t got, uint32_t want, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) >
            tolerance)
            return false;
    return true;
}

class GameExe : public tdtest::ExeTest<>
{
protected:
    GameExe() : ExeTest("game-exe") {}
};

TEST_F(GameExe, StartsOnTheSplashThenTheMainMenuAndLoadsTheDemoDataWithoutWarnings)
{
    // A new player's full-screen game on a 1366 x 768 screen: the logical 1024-wide screen centred on it.
    ASSERT_NO_FATAL_FAILURE(StartPlayer(1366, 768));

    // The splash comes first and goes by itself after a few seconds of the game's time: grab until its
    // picture shows, the game held while each grab is looked at.
    tdtest::Shot splash;
    ASSERT_TRUE(player->waitForShotHeld(
        "corvantis_failed_splash",
        [&](const tdtest::Shot& shot)
        {
            splash = shot;
            return player->showsSplash(shot);
        },
        120s))
        << "no splash picture before the menu\n"
        << player->output();
    splash.save(fs::path(CORV_SHOT_DIR) / "corvantis_splash.png");
    // Then the main menu, by its buttons.
    tdtest::Shot menu;
    ASSERT_TRUE(player->waitForShot(
        "corvantis_failed_menu",
        [&](const tdtest::Shot& shot)
        {
            menu = shot;
            return player->shows(shot, kMenu, "button/b2_normal");
        },
        120s))
        << "the main menu did not show\n"
        << player->output();
    menu.save(fs::path(CORV_SHOT_DIR) / "corvantis_menu.png");
    EXPECT_EQ(player->quit(), 0) << player->output();

    ASSERT_EQ(splash.width, 1366);
    ASSERT_EQ(splash.height, 768);
    // The splash is a picture on black: its corner stays black.
    EXPECT_TRUE(Near(splash.pixel(5, 5), 0x000000, 8)) << std::hex << splash.pixel(5, 5);
    // The menu's buttons: green play, teal quit; the night sky behind them.
    const uint32_t play = menu.at(512, 300);
    EXPECT_TRUE(green(play) > red(play) && green(play) > blue(play)) << std::hex << play;
    const uint32_t quit = menu.at(400, 590);
    EXPECT_TRUE(green(quit) > red(quit) + 40 && blue(quit) > red(quit) + 40) << std::hex << quit;
    const uint32_t sky = menu.at(100, 200);
    EXPECT_TRUE(blue(sky) > red(sky) && blue(sky) < 160) << std::hex << sky;

    // What told the splash apart: the menu, lit or fading in from black, is no splash.
    for (const int light : {100, 50, 20})
    {
        tdtest::Shot fading = menu;
        for (uint32_t& pixel : fading.pixels)
            pixel = static_cast<uint32_t>(red(pixel) * light / 100) << 16 |
                    static_cast<uint32_t>(green(pixel) * light / 100) << 8 |
                    static_cast<uint32_t>(blue(pixel) * light / 100);
        EXPECT_FALSE(player->showsSplash(fading)) << light << "%";
    }

    // Loading the demo data left no warning block and no data problem in the log, and the log was closed.
    const std::string log = player->log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.find("<div class=\"block\">"), std::string::npos) << log;
    EXPECT_EQ(log.find("Data file"), std::string::npos) << log;
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
    EXPECT_EQ(log.find("cannot"), std::string::npos) << log;
    EXPECT_NE(log.find("</body></html>"), std::string::npos);
}

} // namespace
