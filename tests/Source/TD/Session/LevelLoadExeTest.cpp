// The real executable asked to end while it loads a level: a level file far larger than a level may be (a
// route of 100,000 points) once held the game on its loading picture for good, deaf to the system's request
// to end. Now the level is refused as soon as it is read, and the request ends the game as any close does.
#include "Source/TD/Harness/ExeTest.h"
#include "Source/TD/Harness/TDPicture.h"
#include "Support/XWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
using namespace std::chrono_literals;
using namespace tdtest::demoscreens;
using tdtest::fs::path;

std::string readAll(const path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LevelLoadExe : public tdtest::ExeTest<>
{
protected:
    LevelLoadExe() : ExeTest("level-load") {}

    path levelFile;
    std::string level;

    void SetUp() override
    {
        ExeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        levelFile = tdtest::demoDataRoot() / "td" / "levels_normal" / "level_01_01.xml";
        level = readAll(levelFile);
    }

    void TearDown() override
    {
        player.reset();
        if (!level.empty())
            std::ofstream(levelFile, std::ios::binary) << level;
        ExeTest::TearDown();
    }
};

TEST_F(LevelLoadExe, ASignalWhileAHugeLevelLoadsEndsTheGameAsAnyClose)
{
    // Level 1-1 with 100,000 more route points.
    const std::size_t at = level.find("<points>");
    ASSERT_NE(at, std::string::npos);
    std::string points;
    for (int i = 0; i < 100000; ++i)
        points += "\n    <p id=\"" + std::to_string(1000 + i) + "\" x=\"" + std::to_string(i % 1000) +
                  "\" y=\"" + std::to_string(i / 1000) + "\"></p>";
    std::ofstream(levelFile, std::ios::binary) << level.substr(0, at + 8) + points + level.substr(at + 8);

    ASSERT_NO_FATAL_FAILURE(StartPlayer(1366, 768));
    // Past the splash to the menu, a new player, the first episode and its first level.
    ASSERT_NO_FATAL_FAILURE(ClickToMainMenu("load_splash"));
    ASSERT_NO_FATAL_FAILURE(NameNewPlayer("Ida", "load"));
    ASSERT_NO_FATAL_FAILURE(OpenFirstEpisode("load"));

    // The first plate, until the load has begun: the log names the level's points (or refuses them). Then the
    // system asks the game to end, at once.
    const auto loading = [&](const tdtest::Shot&)
    {
        const std::string log = player->log();
        return log.find("new td point") != std::string::npos ||
               log.find("level_01_01.xml': line") != std::string::npos;
    };
    ASSERT_TRUE(player->click(kFirstPlateX, kFirstPlateY,
                              {player->sees(kLevels, "gems_plate"), loading, "load_plate"}, 120s))
        << player->log();
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(player->quit(60s), 0) << "the game did not end as after a close";
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 30s);

    // As any close: the log closed, saying last that the signal ended the game, the player's profile saved,
    // and the level refused with one line naming the limit.
    const std::string log = player->log();
    const std::string last =
        "<div class=\"\">The game ends: it received the signal SIGTERM.\n</div></body></html>";
    ASSERT_GE(log.size(), last.size()) << log;
    EXPECT_EQ(log.substr(log.size() - last.size()), last) << log;
    EXPECT_NE(player->profiles().find("Ida"), std::string::npos) << player->profiles();
    EXPECT_NE(log.find("more than 256 route points, the most a level may have"), std::string::npos);
    EXPECT_EQ(log.find("new td point"), std::string::npos) << "no point of the huge level is built";
}
} // namespace
