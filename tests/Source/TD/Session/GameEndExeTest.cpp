// Every way out of the real executable leaves the reason the game ended as the log's last statement, just
// before its closing lines: the Quit button, the window's close button, SIGTERM, SIGINT and SIGHUP by their
// names. One game on the demo data a way out, on a display of its own.
#include "Source/TD/Harness/ExeTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tdtest::demoscreens;

struct WayOut
{
    const char* name;
    // Ends the game at its main menu.
    std::function<void(tdtest::PlayerDriver&)> take;
    // What the log's last statement gives as the reason.
    const char* reason;
};

// Names the way out in test listings.
void PrintTo(const WayOut& way, std::ostream* out)
{
    *out << way.name;
}

// The window's close button, as a window manager sends it.
void closeTheWindow(tdtest::PlayerDriver& player)
{
    const char* before = std::getenv("DISPLAY");
    const std::string saved = before != nullptr ? before : "";
    ::setenv("DISPLAY", player.displayName().c_str(), 1);
    EXPECT_TRUE(xtest::CloseWindowTitled("Corvantis", 30s));
    if (before != nullptr)
        ::setenv("DISPLAY", saved.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

const WayOut kWaysOut[] = {
    {"QuitButton",
     [](tdtest::PlayerDriver& p)
     {
         EXPECT_TRUE(
             p.click(p.layer(kMenu, "button/b1_cloze/pos"), {p.sees(kMenu, "title"), {}, "game_end_quit"}));
     },
     "the player chose Quit"},
    {"CloseButton", closeTheWindow, "its window was closed"},
    {"Sigterm", [](tdtest::PlayerDriver& p) { p.sendSignal(SIGTERM); }, "it received the signal SIGTERM"},
    {"Sigint", [](tdtest::PlayerDriver& p) { p.sendSignal(SIGINT); }, "it received the signal SIGINT"},
    // The terminal the game was started from closed.
    {"Sighup", [](tdtest::PlayerDriver& p) { p.sendSignal(SIGHUP); }, "it received the signal SIGHUP"},
};

class GameEndExe : public tdtest::ExeTest<::testing::TestWithParam<WayOut>>
{
protected:
    GameEndExe() : ExeTest("game-end") {}

    void SetUp() override
    {
        ExeTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            StartPlayer(1366, 768);
    }
};

TEST_P(GameEndExe, TheLogSaysWhyTheGameEndedAsItsLastStatement)
{
    ASSERT_NO_FATAL_FAILURE(ClickToMainMenu("game_end_failed_menu"));
    GetParam().take(*player);
    EXPECT_EQ(player->waitExit(), 0) << player->output();
    const std::string log = player->log();
    const std::string last =
        std::string("<div class=\"\">The game ends: ") + GetParam().reason + ".\n</div></body></html>";
    ASSERT_GE(log.size(), last.size()) << log;
    EXPECT_EQ(log.substr(log.size() - last.size()), last) << log;
    EXPECT_EQ(log.find("The game ends: "), log.rfind("The game ends: ")) << "said once\n" << log;
}

INSTANTIATE_TEST_SUITE_P(WaysOut, GameEndExe, ::testing::ValuesIn(kWaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace
{
// A signal the game was started with ignored stays ignored: started by nohup (SIGHUP) or as a shell's
// background job (SIGINT), the game outlives its terminal and its Ctrl+C, and still ends as the player asks.
struct IgnoredAtStart
{
    const char* name;
    int signal;
};

void PrintTo(const IgnoredAtStart& ignored, std::ostream* out)
{
    *out << ignored.name;
}

class GameStartedIgnoringExe : public tdtest::ExeTest<::testing::TestWithParam<IgnoredAtStart>>
{
protected:
    GameStartedIgnoringExe() : ExeTest("game-ignoring") {}
};

TEST_P(GameStartedIgnoringExe, KeepsTheSignalIgnoredAndEndsWhenThePlayerQuits)
{
    MakePlayer(1366, 768);
    player->ignoreSignalAtStart(GetParam().signal);
    ASSERT_EQ(player->start(), "");
    ASSERT_NO_FATAL_FAILURE(ClickToMainMenu("game_ignoring_failed_menu"));
    player->sendSignal(GetParam().signal);
    // A game that took the signal ends within a frame or two.
    EXPECT_EQ(player->waitExit(3s), -1) << "the game ended on the ignored signal\n" << player->log();
    ASSERT_TRUE(player->running());
    EXPECT_TRUE(player->click(player->layer(kMenu, "button/b1_cloze/pos"),
                              {player->sees(kMenu, "title"), {}, "game_ignoring_quit"}));
    EXPECT_EQ(player->waitExit(), 0) << player->output();
    const std::string log = player->log();
    const std::string last = "<div class=\"\">The game ends: the player chose Quit.\n</div></body></html>";
    ASSERT_GE(log.size(), last.size()) << log;
    EXPECT_EQ(log.substr(log.size() - last.size()), last) << log;
    EXPECT_EQ(log.find("received the signal"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Signals, GameStartedIgnoringExe,
                         ::testing::Values(IgnoredAtStart{"Nohup", SIGHUP},
                                           IgnoredAtStart{"Background", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
