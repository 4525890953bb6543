// A message box that refuses the start (no game data in the folder given, a damaged font) does not keep the
// game from ending when the system or the terminal asks: one SIGTERM, SIGINT or SIGHUP ends the game at once
// with the refusal's exit code, the box goes from the screen with every process the game started, and the
// log's last statement tells both why the data were refused and what closed the box; a game killed outright
// takes its box along. The real executable on a display of its own; the test adopts the game's orphans (a
// child subreaper), so that none left behind goes unseen.
#include "Source/TD/Harness/ExeTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>

namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// At once, as a player sees it: a game that never takes the signal runs on for good. The rest is room for a
// loaded machine under the sanitizers, whose teardown of a game with its window up takes a second and more of
// its own.
constexpr auto kAtOnce = 5s;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// This test's children still alive, the display server aside, as "pid name" each: as their subreaper the test
// adopts whatever the game started and left behind. Those that have ended are reaped.
std::vector<std::string> processesLeft()
{
    std::vector<std::string> left;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error))
    {
        const std::string stat = readFile(entry.path() / "stat");
        const size_t open = stat.find('(');
        const size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 2 >= stat.size())
            continue;
        const std::string name = stat.substr(open + 1, close - open - 1);
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        const pid_t pid = static_cast<pid_t>(std::atoi(entry.path().filename().c_str()));
        if (parent != ::getpid() || name == "Xvfb")
            continue;
        if (state == 'Z')
            ::waitpid(pid, nullptr, WNOHANG);
        else
            left.push_back(std::to_string(pid) + " " + name);
    }
    return left;
}

struct CloseSignal
{
    const char* name;
    int signal;
};

// Names the signal in test listings.
void PrintTo(const CloseSignal& signal, std::ostream* out)
{
    *out << signal.name;
}

template <class Base>
class RefusalExe : public tdtest::ExeTest<Base>
{
protected:
    RefusalExe() : tdtest::ExeTest<Base>("refusal") {}

    void SetUp() override
    {
        tdtest::ExeTest<Base>::SetUp();
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    }

    // The game started on the data root, until the refusal's box titled `box` shows.
    void launchUntilTheBoxShows(const fs::path& dataRoot, const std::string& box)
    {
        auto options = tdtest::PlayerDriver::Options::onDemoData(this->folder, CORV_SHOT_DIR, 1366, 768);
        options.dataRoot = dataRoot;
        this->player = std::make_unique<tdtest::PlayerDriver>(options);
        tdtest::PlayerDriver& player = *this->player;
        ASSERT_EQ(player.launch(), "");
        ASSERT_TRUE(xtest::WaitUntil([&] { return player.windowShown(box) || !player.running(); }, 120s));
        ASSERT_TRUE(player.running()) << "the game ended before the box showed\n" << player.output();
    }

    // Once the game has ended, neither its box nor any process it started is left.
    void expectNothingLeft(const std::string& box)
    {
        EXPECT_TRUE(xtest::WaitUntil([&] { return !this->player->windowShown(box); }, 2s))
            << "the box stayed";
        std::vector<std::string> left;
        EXPECT_TRUE(xtest::WaitUntil([&] { return (left = processesLeft()).empty(); }, 2s))
            << "left running: " << ::testing::PrintToString(left);
    }

    // Once the box shows, one signal: the game ends at once with exit code 1, leaves nothing, and the log's
    // last statement gives `reason`.
    void expectTheSignalEndsTheRefusal(const fs::path& dataRoot, const std::string& box, int signal,
                                       const std::string& reason)
    {
        ASSERT_NO_FATAL_FAILURE(launchUntilTheBoxShows(dataRoot, box));
        tdtest::PlayerDriver& player = *this->player;
        player.sendSignal(signal);
        ASSERT_EQ(player.waitExit(kAtOnce), 1) << "the game did not end on the signal\n" << player.output();
        expectNothingLeft(box);
        const std::string log = player.log();
        const std::string last = "<div class=\"\">The game ends: " + reason + ".\n</div></body></html>";
        ASSERT_GE(log.size(), last.size()) << log;
        EXPECT_EQ(log.substr(log.size() - last.size()), last) << log;
        EXPECT_EQ(log.find("The game ends: "), log.rfind("The game ends: ")) << "said once\n" << log;
    }
};

// The first mistake a newcomer makes: a data folder that does not exist. Each close signal by its name, as
// the system's shut-down (SIGTERM), the terminal's Ctrl+C (SIGINT) and the terminal closed (SIGHUP) send it.
class MissingDataRefusalExe : public RefusalExe<::testing::TestWithParam<CloseSignal>>
{
};

TEST_P(MissingDataRefusalExe, OneCloseSignalEndsTheGameAndTheBox)
{
    expectTheSignalEndsTheRefusal(
        folder / "no-such-folder", "Game data not found", GetParam().signal,
        std::string("its data folder holds no game data, and it received the signal ") + GetParam().name +
            " while its message box was up");
}

INSTANTIATE_TEST_SUITE_P(Signals, MissingDataRefusalExe,
                         ::testing::Values(CloseSignal{"SIGTERM", SIGTERM}, CloseSignal{"SIGINT", SIGINT},
                                           CloseSignal{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

// A font that can draw nothing is refused once the game's window is up (and its threads run).
class DamagedFontRefusalExe : public RefusalExe<::testing::Test>
{
};

TEST_F(DamagedFontRefusalExe, OneCloseSignalEndsTheGameAndTheBox)
{
    const fs::path font = tdtest::demoDataRoot() / "td/data/fonts/main_80.fnt";
    const std::string sound = readFile(font);
    ASSERT_FALSE(sound.empty());
    std::ofstream(font, std::ios::binary) << sound.substr(0, sound.size() / 2);
    expectTheSignalEndsTheRefusal(
        tdtest::demoDataRoot(), "Game data damaged", SIGTERM,
        "its data file 'td/data/fonts/main_80.fnt' cannot be read, and it received the "
        "signal SIGTERM while its message box was up");
    std::ofstream(font, std::ios::binary) << sound;
}

// A game killed outright (a crash, Ctrl+\ in its terminal, SIGKILL) takes its box along: nothing is left on
// the screen with no game behind it.
class KilledRefusalExe : public RefusalExe<::testing::Test>
{
};

TEST_F(KilledRefusalExe, TheBoxGoesWithTheGame)
{
    ASSERT_NO_FATAL_FAILURE(launchUntilTheBoxShows(folder / "no-such-folder", "Game data not found"));
    player->sendSignal(SIGKILL);
    player->waitExit(kAtOnce);
    ASSERT_FALSE(player->running());
    expectNothingLeft("Game data not found");
}

} // namespace
