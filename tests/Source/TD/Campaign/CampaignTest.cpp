// Every level of the demo data played to its end by the scripted player, one case per level and mode, at
// game speed 2. A newcomer must be able to learn the game on easy and win normal at the second try, so easy
// is won without losing a life, normal with two stars at least and hardcore with its one life (falling short
// is a fault of the data); hard is played to see the balance, and only a level that does not end fails there.
// In every case each ring item the player chooses must do what it showed. Each case prints its row of the
// results table, with the ring items used (b build, t tier update, s star, r branch, x sell, p spot bought).
//
// The harness draws one frame in ten to save time; the game keeps no state of play in its draw, so the
// table does not depend on it, which a check plays out on a few levels.
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/TDUpgradeList.h"
#include "Source/TD/Map/TDMap.h"
#include "tests/Source/TD/Campaign/CampaignPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using tdtest::CampaignPlayer;
using tdtest::GameHarness;

struct LevelCase
{
    int mode;
    int episode;
    int level;
};

const char* const kModeNames[] = {"easy", "normal", "hard", "hardcore"};

// As the test's name shows it.
void PrintTo(const LevelCase& c, std::ostream* out)
{
    *out << c.episode + 1 << "-" << c.level + 1 << " " << kModeNames[c.mode];
}

// The demo data's levels of each episode: normal and hardcore.
constexpr int kNormalLevels[] = {5, 4, 4};
constexpr int kHardcoreLevels[] = {2, 2, 2};

std::vector<LevelCase> everyLevel()
{
    std::vector<LevelCase> cases;
    for (int mode : {kModeEasy, kModeNormal, kModeHard, kModeHardcore})
        for (int episode = 0; episode < 3; ++episode)
        {
            const int levels = mode == kModeHardcore ? kHardcoreLevels[episode] : kNormalLevels[episode];
            for (int level = 0; level < levels; ++level)
                cases.push_back({mode, episode, level});
        }
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<LevelCase>& info)
{
    const LevelCase& c = info.param;
    return "e" + std::to_string(c.episode + 1) + "_l" + std::to_string(c.level + 1) + "_" + kModeNames[c.mode];
}

// Eleven minutes of frames, twenty-two of play at speed 2: the longest level takes under seven.
constexpr int kFrameLimit = 40000;

class Campaign : public ::testing::TestWithParam<LevelCase>
{
};

// Gems a player who has bought every upgrade still holds: enough for any spot sold for gems.
constexpr int kGemsKept = 20;

// Buys every step of every permanent upgrade with gems, as the upgrade shop does, and leaves the player
// kGemsKept gems besides.
void buyEveryUpgrade(TDMap& map)
{
    int price = 0;
    for (const TDUpgrade* upgrade : map.mUpgrades->getUpgrades())
        for (const TDUpgradeStep* step : upgrade->steps)
            price += step->costGems;
    map.mEconomy->mGems = 0;
    map.mEconomy->addGems(price + kGemsKept);
    for (const TDUpgrade* upgrade : map.mUpgrades->getUpgrades())
        for (int next = 0; next < static_cast<int>(upgrade->steps.size()); ++next)
        {
            ASSERT_GE(map.mEconomy->mGems, upgrade->steps[static_cast<std::size_t>(next)]->costGems);
            map.mProfile->setUpgradeLevel(upgrade->id, next);
            EXPECT_TRUE(map.mEconomy->spendGems(upgrade->steps[static_cast<std::size_t>(next)]->costGems));
        }
    for (const TDUpgrade* upgrade : map.mUpgrades->getUpgrades())
        EXPECT_EQ(map.mProfile->getUpgradeLevel(upgrade->id), static_cast<int>(upgrade->steps.size()) - 1);
    EXPECT_EQ(map.mEconomy->mGems, kGemsKept);
}

// One level played by the scripted player, drawing one frame in drawEvery; with everyUpgrade, by a player
// who has bought every upgrade first.
CampaignPlayer::Result playLevel(const LevelCase& c, int drawEvery, bool everyUpgrade = false)
{
    GameHarness harness;
    if (!harness.start())
    {
        ADD_FAILURE() << "the game did not start";
        return {};
    }
    harness.mDrawEvery = drawEvery;
    if (everyUpgrade)
    {
        buyEveryUpgrade(*harness.map());
        if (::testing::Test::HasFatalFailure())
            return {};
    }
    if (c.mode != kModeEasy || c.episode != 0 || c.level != 0)
        harness.loadLevel(c.mode, c.episode, c.level);
    if (harness.map()->mState != kStatePlaying)
    {
        ADD_FAILURE() << "the level does not play";
        return {};
    }
    CampaignPlayer player(harness);
    return player.play(kFrameLimit);
}

int used(const CampaignPlayer::Result& result, const char* kind)
{
    const auto found = result.itemsUsed.find(kind);
    return found == result.itemsUsed.end() ? 0 : found->second;
}

std::string row(const LevelCase& c, const CampaignPlayer::Result& result)
{
    char line[160];
    std::snprintf(
        line, sizeof line,
        "| %d-%d | %-8s | %-4s | lives %2d/%2d | stars %d | %5.0f s of play | b%d t%d s%d r%d x%d p%d |",
        c.episode + 1, c.level + 1, kModeNames[c.mode],
        !result.ended ? "open"
        : result.won  ? "won"
                      : "lost",
        result.lives, result.maxLives, result.stars, result.frames * GameHarness::kStep * 2.0f,
        used(result, "build"), used(result, "tier"), used(result, "star"), used(result, "branch"),
        used(result, "sell"), used(result, "spot"));
    return line;
}

TEST_P(Campaign, Level)
{
    const LevelCase& c = GetParam();
    // Nothing here looks at a picture: most frames go undrawn.
    const CampaignPlayer::Result result = playLevel(c, 10);
    std::printf("%s\n", row(c, result).c_str());
    // Under the row, the ring items used on each kind built.
    std::string kinds;
    for (const auto& [kind, marks] : result.kindsUsed)
    {
        kinds += "  " + std::to_string(kind) + ":";
        for (const std::string& mark : marks)
            kinds += " " + mark;
    }
    if (!kinds.empty())
        std::printf("|   |%s\n", kinds.c_str());
    for (const std::string& fault : result.ringFaults)
        ADD_FAILURE() << "a ring item did not do what it showed: " << fault;
    ASSERT_TRUE(result.ended) << "the level did not end";
    if (c.mode == kModeEasy)
    {
        EXPECT_TRUE(result.won);
        EXPECT_EQ(result.lives, result.maxLives) << "easy is won with every life";
    }
    if (c.mode == kModeNormal)
    {
        EXPECT_TRUE(result.won);
        EXPECT_GE(result.stars, 2) << "normal is won with two stars at least";
    }
    if (c.mode == kModeHardcore)
    {
        EXPECT_TRUE(result.won) << "hardcore is won with its one life";
        EXPECT_EQ(result.lives, 1);
    }
}

// The same play whether the harness draws every frame, as the game does, or one in ten, as the cases above
// do: on levels whose rows once changed with it (a closed ring freed in the draw, unit frames and turret
// sectors chosen there, a healing unit's health below 0 set to 0 by its health bar's draw), short ones so that
// drawing every frame stays affordable.
class CampaignCadence : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P(CampaignCadence, ALevelPlaysTheSameWhateverHowOftenTheScreenIsDrawn)
{
    const LevelCase& c = GetParam();
    const CampaignPlayer::Result everyFrame = playLevel(c, 1);
    const CampaignPlayer::Result oneInTen = playLevel(c, 10);
    EXPECT_EQ(row(c, everyFrame), row(c, oneInTen));
    EXPECT_EQ(everyFrame.frames, oneInTen.frames);
}

INSTANTIATE_TEST_SUITE_P(Demo, CampaignCadence,
                         ::testing::Values(LevelCase{kModeHardcore, 0, 1}, LevelCase{kModeHardcore, 2, 0},
                                           LevelCase{kModeNormal, 2, 3}),
                         caseName);

INSTANTIATE_TEST_SUITE_P(Demo, Campaign, ::testing::ValuesIn(everyLevel()), caseName);

// Hardcore turns the permanent upgrades off, and a player who has bought them all (with gems left for the
// spots sold for gems) plays it as another newcomer would, choosing otherwise where the gems allow: the
// level is still won with its one life. What was bought must never make a level lose.
class CampaignUpgraded : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P(CampaignUpgraded, AHardcoreLevelIsWonWithEveryUpgradeBought)
{
    const LevelCase& c = GetParam();
    const CampaignPlayer::Result result = playLevel(c, 10, true);
    std::printf("%s every upgrade\n", row(c, result).c_str());
    for (const std::string& fault : result.ringFaults)
        ADD_FAILURE() << "a ring item did not do what it showed: " << fault;
    ASSERT_TRUE(result.ended) << "the level did not end";
    EXPECT_TRUE(result.won);
    EXPECT_EQ(result.lives, 1);
}

std::vector<LevelCase> hardcoreLevels()
{
    std::vector<LevelCase> cases;
    for (const LevelCase& c : everyLevel())
        if (c.mode == kModeHardcore)
            cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Demo, CampaignUpgraded, ::testing::ValuesIn(hardcoreLevels()), caseName);

// The cases above are every level the game offers, so a level added to the demo data is played too.
TEST(CampaignCases, CoverEveryLevelOfTheDemoData)
{
    GameHarness harness;
    ASSERT_TRUE(harness.start());
    TDMap& map = *harness.map();
    // Episodes past the played ones are announced only: they have no levels.
    ASSERT_GE(map.getEpisodeCount(), 3);
    for (int episode = 0; episode < map.getEpisodeCount(); ++episode)
    {
        const int normal = std::max(map.getLevelCount(episode), 0);
        const int hardcore = std::max(map.getHardcoreLevelCount(episode), 0);
        EXPECT_EQ(normal, episode < 3 ? kNormalLevels[episode] : 0) << episode;
        EXPECT_EQ(hardcore, episode < 3 ? kHardcoreLevels[episode] : 0) << episode;
    }
}
} // namespace
