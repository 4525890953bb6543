// The screen mode of build/corvantis on the demo data, played with the mouse and keys on a 1920 x 1080
// display of the test's own, once on a bare X server and once under a window manager (openbox): the options
// dialog's two switches both ways (the window's place and size after each switch, clicks that still land
// after it, a picture that keeps being drawn, the mode kept in the profile), and a new player's name that
// leaves the mode as it is, in a window and in full screen, with the game drawing on. Screens of the steps
// are kept as screen_mode_<display>_<step>.png in the test's build folder. Every screen is told by its
// layout's pictures, and every click that must change the screen is made again when the screen spent it.
#include "Source/TD/Harness/ExeTest.h"
#include "Source/TD/Harness/PlayerDriver.h"
#include "Source/TD/Harness/TDGameHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kDisplayWidth = 1920;
constexpr int kDisplayHeight = 1080;

using namespace tdtest::demoscreens;

// The options dialog's switches (middles of the 240 x 64 faces), near their tops, above their captions.
constexpr float kWindowSwitchX = 382.0f;
constexpr float kFullScreenSwitchX = 642.0f;
constexpr float kSwitchY = 541.0f;

enum class Manager
{
    None,
    Openbox
};

class ScreenModeExe : public ::testing::TestWithParam<Manager>
{
protected:
    fs::path folder;
    std::unique_ptr<tdtest::PlayerDriver> player;
    tdtest::Shot shot; // the grab that met the last wait

    void SetUp() override { ASSERT_FALSE(tdtest::demoDataRoot().empty()); }

    void TearDown() override
    {
        player.reset();
        if (!folder.empty())
            fs::remove_all(folder);
    }

    // A driver on a fresh folder, not started yet: what the test stores in its user folder first is the
    // player's profile.
    void Make()
    {
        player.reset();
        folder = fs::temp_directory_path() / ("corv-screen-mode-" + std::to_string(getpid()));
        fs::remove_all(folder);
        player = std::make_unique<tdtest::PlayerDriver>(
            tdtest::PlayerDriver::Options::onDemoData(folder, CORV_SHOT_DIR, kDisplayWidth, kDisplayHeight,
                                                      GetParam() == Manager::Openbox ? "openbox" : ""));
    }

    // Ends the game as the system does; its log and profiles stay readable.
    void End() { EXPECT_EQ(player->quit(), 0) << player->output(); }

    bool FullScreen() const
    {
        return player->windowX() == 0 && player->windowY() == 0 && player->windowWidth() == kDisplayWidth &&
               player->windowHeight() == kDisplayHeight;
    }
    bool Windowed() const { return player->windowWidth() == 1366 && player->windowHeight() == 768; }

    // The main menu alone, no dialog over it.
    bool MenuShows(const tdtest::Shot& s) const
    {
        return player->shows(s, kMenu, "title") && !player->shows(s, kOptions, "title") &&
               !player->shows(s, kModal, "input");
    }
    // The options dialog, with the switch of the mode chosen and the other not.
    bool SwitchesShow(const tdtest::Shot& s, bool windowed) const
    {
        return player->shows(s, kOptions, "title") &&
               player->shows(s, kOptions, "main_options/window/window_in") == windowed &&
               player->shows(s, kOptions, "main_options/fullscreen/main_menu_in") == !windowed;
    }
    bool InMode(bool fullScreen) const { return fullScreen ? FullScreen() : Windowed(); }

    // A click that must bring what shows in the mode; made again when the screen spent it. The grab that
    // showed it is kept in `shot`.
    bool ClickFor(const std::string& step, float x, float y, const tdtest::Sight& on, bool fullScreen,
                  const tdtest::Sight& brings)
    {
        return player->click(x, y,
                             {on,
                              [&](const tdtest::Shot& grabbed)
                              {
                                  shot = grabbed;
                                  return InMode(fullScreen) && brings(grabbed);
                              },
                              Kept(step)},
                             120s);
    }

    // Until the game's window is in the mode and its picture meets the condition; the last grab is kept
    // under step's name when it never does.
    bool WaitFor(const std::string& step, bool fullScreen,
                 const std::function<bool(const tdtest::Shot&)>& shown)
    {
        return player->waitForShot(
            Kept(step),
            [&](const tdtest::Shot& grabbed)
            {
                shot = grabbed;
                return InMode(fullScreen) && shown(grabbed);
            },
            120s);
    }

    // The window's place and size, for a failure message.
    std::string Where() const
    {
        return "window " + std::to_string(player->windowX()) + "," + std::to_string(player->windowY()) + " " +
               std::to_string(player->windowWidth()) + "x" + std::to_string(player->windowHeight());
    }

    std::string Kept(const std::string& step) const
    {
        return std::string("screen_mode_") + (GetParam() == Manager::Openbox ? "openbox_" : "bare_") + step;
    }
    void Keep(const std::string& step) const { shot.save(fs::path(CORV_SHOT_DIR) / (Kept(step) + ".png")); }

    // The stored "fs" value's first four letters.
    std::string StoredFullScreen() const
    {
        const std::string profiles = player->profiles();
        const size_t fs = profiles.find("<fs v=\"");
        return fs == std::string::npos ? std::string("none") : profiles.substr(fs + 7, 4);
    }
};

TEST_P(ScreenModeExe, TheOptionsSwitchBetweenAWindowAndFullScreenBothWaysAndClicksStillLand)
{
    Make();
    ASSERT_EQ(player->start(), "");

    // A new player starts in full screen; the main menu shows after the splash.
    const auto menu = [&](const tdtest::Shot& s) { return MenuShows(s); };
    const auto options = [&](bool windowed)
    { return [&, windowed](const tdtest::Shot& s) { return SwitchesShow(s, windowed); }; };
    ASSERT_TRUE(WaitFor("failed_menu", true, menu)) << "no main menu in full screen; " << Where() << "\n"
                                                    << player->output();
    const tdtest::LayoutLayer optionsButton = player->layer(kMenu, "button/b1_options/pos");
    ASSERT_TRUE(ClickFor("failed_options", optionsButton.centreX(), optionsButton.centreY(), menu, true,
                         options(false)))
        << "the options dialog did not open";
    Keep("1_fullscreen");

    ASSERT_TRUE(ClickFor("failed_window", kWindowSwitchX, kSwitchY, options(false), false, options(true)))
        << "no window with the window switch chosen: " << Where();
    Keep("2_window");
    // Centred on the display.
    EXPECT_NEAR(player->windowX() + player->windowWidth() / 2, kDisplayWidth / 2, 40);
    EXPECT_EQ(StoredFullScreen(), "fals");

    ASSERT_TRUE(
        ClickFor("failed_fullscreen", kFullScreenSwitchX, kSwitchY, options(true), true, options(false)))
        << "not back in full screen with its switch chosen: " << Where();
    Keep("3_fullscreen");
    EXPECT_EQ(StoredFullScreen(), "true");

    // Full screen again, the window switch takes the click where it shows, and the game keeps drawing.
    ASSERT_TRUE(
        ClickFor("failed_window_again", kWindowSwitchX, kSwitchY, options(false), false, options(true)))
        << "the second switch to a window failed: " << Where();
    // The dialog's OK closes it: clicks land in the window too.
    const tdtest::LayoutLayer ok = player->layer(kOptions, "buttons/close/ok_in");
    ASSERT_TRUE(ClickFor("failed_close", ok.centreX(), ok.centreY(), options(true), false, menu))
        << "the options dialog did not close";
    Keep("4_window_menu");

    End();
    const std::string log = player->log();
    // Three switches, each once.
    size_t switches = 0;
    for (size_t at = log.find("PrepareSwitchScreenMode()"); at != std::string::npos;
         at = log.find("PrepareSwitchScreenMode()", at + 1))
        ++switches;
    EXPECT_EQ(switches, 3u) << log;
}

TEST_P(ScreenModeExe, ANewPlayersNameKeepsTheScreenModeAndTheGameDrawing)
{
    for (const bool windowed : {true, false})
    {
        SCOPED_TRACE(windowed ? "in a window" : "in full screen");
        Make();
        const fs::path user = player->userFolder();
        fs::create_directories(user);
        // The store's unnamed profile, as a player who chose a window before naming himself leaves it.
        if (windowed)
            std::ofstream(user / "profiles.xml")
                << "<Profiles currentProfile=\"Player01234567890123456789\">"
                   "<Profile name=\"Player01234567890123456789\"><fs v=\"0\"/></Profile></Profiles>";
        ASSERT_EQ(player->start(), "");

        const auto menu = [&](const tdtest::Shot& s) { return MenuShows(s); };
        ASSERT_TRUE(WaitFor("failed_menu", !windowed, menu)) << "no main menu: " << Where();
        const tdtest::LayoutLayer play = player->layer(kMenu, "button/b2_play/pos");
        ASSERT_TRUE(ClickFor("failed_name", play.centreX(), play.centreY(), menu, !windowed,
                             player->sees(kModal, "input")))
            << "no name dialog";
        player->type("anna");
        // The episode select, its play button at the bottom: the game went on drawing in its mode.
        const tdtest::LayoutLayer ok = player->layer(kModal, "button/b1_ok/pos");
        ASSERT_TRUE(ClickFor("failed_episodes", ok.centreX(), ok.centreY(), player->sees(kModal, "input"),
                             !windowed, player->sees(kEpisodes, "button/play")))
            << "no episode select after the name: " << Where();
        Keep(windowed ? "named_in_window" : "named_in_fullscreen");

        End();
        const std::string log = player->log();
        const std::string profiles = player->profiles();
        EXPECT_EQ(log.find("PrepareSwitchScreenMode()"), std::string::npos) << log;
        EXPECT_EQ(log.find("LostDevice()"), std::string::npos) << log;
        // The offered name counts every profile of the store, the unnamed one included.
        const size_t anna = profiles.find("name=\"Player1anna\"");
        ASSERT_NE(anna, std::string::npos) << profiles;
        const size_t end = profiles.find("</Profile>", anna);
        EXPECT_NE(profiles.substr(anna, end - anna).find(windowed ? "<fs v=\"false\"/>" : "<fs v=\"true\"/>"),
                  std::string::npos)
            << profiles;
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, ScreenModeExe, ::testing::Values(Manager::None, Manager::Openbox),
                         [](const auto& info) { return info.param == Manager::None ? "Bare" : "Openbox"; });

} // namespace
