#include "Source/TD/Data/TDEconomy.h"

#include "Source/TD/Data/TDEpisodeTable.h"
#include "Source/TD/Data/TDProfile.h"
#include "Source/TD/Data/TDRules.h"
#include "Source/TD/TDTestUtil.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// Counts what the HUD would be told and keeps the shown money of every refresh.
struct View : TDEconomyView
{
    explicit View(const TDEconomy& economy) : economy(economy) {}
    void onMoneyChanged() override { shown.push_back(economy.mShownMoney); }
    void onGemsChanged() override { ++gemRefreshes; }

    const TDEconomy& economy;
    std::vector<int> shown;
    int gemRefreshes = 0;
};

class EconomyTest : public ::testing::Test
{
protected:
    void SetUp() override { mEconomy.setView(&mView); }

    TDEconomy mEconomy;
    View mView{mEconomy};
};

TEST_F(EconomyTest, ShownMoneyTrailsTheMoney)
{
    mEconomy.mMoney = 100;
    mEconomy.mShownMoney = 90;
    for (int frame = 0; frame < 5; ++frame)
        mEconomy.update(0.01f);
    EXPECT_EQ(mView.shown, (std::vector<int>{94, 98, 99, 100})) << "no refresh once they agree";

    mView.shown.clear();
    EXPECT_TRUE(mEconomy.spendMoney(30));
    for (int frame = 0; frame < 9; ++frame)
        mEconomy.update(0.01f);
    EXPECT_EQ(mView.shown.front(), 100) << "the spend itself refreshes";
    EXPECT_EQ(mView.shown.back(), 70);
    EXPECT_EQ(mEconomy.mMoneySpent, 30);
}

TEST_F(EconomyTest, KillsHalfASecondApartFormACombo)
{
    // Five kills 0.5 s apart, then a pause: the combo pays 7 once the pause passes 1.0 s.
    mEconomy.update(3.0f); // a quiet start: the timer runs over and starts again
    for (int kill = 0; kill < 5; ++kill)
    {
        mEconomy.addKillReward(10, 100.0f + kill, 200.0f);
        mEconomy.update(0.5f);
    }
    EXPECT_EQ(mEconomy.mMoney, 50);
    EXPECT_EQ(mEconomy.mComboCount, 5);
    mEconomy.update(0.4f);
    EXPECT_EQ(mEconomy.mMoney, 50) << "0.9 s since the last kill";
    mEconomy.update(0.2f);
    EXPECT_EQ(mEconomy.mMoney, 50 + 7) << "trunc(5 × 1.3 + 0.5)";
    EXPECT_EQ(mEconomy.mComboBonus, 7);
    EXPECT_EQ(mEconomy.mComboCount, 0);
    EXPECT_EQ(mEconomy.mKillScore, 50);
    EXPECT_EQ(mEconomy.mComboX, 104.0f);

    // A running combo whose window has passed without an update also ends at the next kill, which then
    // counts toward no new combo.
    mEconomy.mComboTimer = 0.0f;
    mEconomy.addKillReward(1, 0, 0);
    mEconomy.addKillReward(1, 0, 0);
    EXPECT_EQ(mEconomy.mComboCount, 2);
    mEconomy.mComboTimer = 1.5f;
    mEconomy.addKillReward(1, 0, 0);
    EXPECT_EQ(mEconomy.mComboBonus, 7 + 3);
    EXPECT_EQ(mEconomy.mComboCount, 0);
}

TEST_F(EconomyTest, GemsAreSpentOnlyWhenTheySufficeAndResetKeepsThem)
{
    mEconomy.mGems = 10;
    EXPECT_FALSE(mEconomy.spendGems(12));
    EXPECT_EQ(mEconomy.mGems, 10);
    EXPECT_TRUE(mEconomy.spendGems(4));
    EXPECT_EQ(mEconomy.mGems, 6);
    mEconomy.addGems(5);
    EXPECT_EQ(mEconomy.mGems, 11);
    EXPECT_EQ(mEconomy.mGemsGained, 5);
    EXPECT_EQ(mView.gemRefreshes, 3);

    mEconomy.mMoney = 7;
    mEconomy.mBudget = 300;
    mEconomy.mComboTimer = 0.3f;
    mEconomy.reset();
    EXPECT_EQ(mEconomy.mMoney, 0);
    EXPECT_EQ(mEconomy.mGemsGained, 0);
    EXPECT_EQ(mEconomy.mGems, 11);
    EXPECT_EQ(mEconomy.mBudget, 300);
    EXPECT_EQ(mEconomy.mComboTimer, 0.3f);
}

// Whatever computed a price, the purse is the one place it is paid: a negative spend would pay the player,
// and one past the purse would leave it below 0. Either is refused and changes nothing.
TEST_F(EconomyTest, ASpendIsPaidOnlyWhenItIsZeroOrMoreAndThePurseHoldsIt)
{
    struct Case
    {
        const char* what;
        int money;
        int gems;
        bool paid;
    };
    const Case cases[] = {
        {"money and gems within the purse", 60, 4, true},
        {"all of it", 100, 10, true},
        {"nothing", 0, 0, true},
        {"a negative money price", -70, 0, false},
        {"the lowest int as a money price", INT_MIN, 0, false},
        {"a negative gem price", 0, -100, false},
        {"more money than the purse holds", 101, 0, false},
        {"more gems than the purse holds", 0, 11, false},
        {"money paid but gems short", 10, 11, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mEconomy.mMoney = 100;
        mEconomy.mGems = 10;
        mEconomy.mMoneySpent = 0;
        EXPECT_EQ(mEconomy.spend(c.money, c.gems), c.paid);
        EXPECT_EQ(mEconomy.mMoney, c.paid ? 100 - c.money : 100);
        EXPECT_EQ(mEconomy.mGems, c.paid ? 10 - c.gems : 10);
        EXPECT_EQ(mEconomy.mMoneySpent, c.paid ? c.money : 0);
        // Each currency alone, from the same purse.
        mEconomy.mMoney = 100;
        mEconomy.mGems = 10;
        if (c.gems == 0)
            EXPECT_EQ(mEconomy.spendMoney(c.money), c.paid);
        if (c.money == 0)
            EXPECT_EQ(mEconomy.spendGems(c.gems), c.paid);
        EXPECT_LE(mEconomy.mMoney, 100) << "a spend never raises the money";
        EXPECT_LE(mEconomy.mGems, 10) << "a spend never raises the gems";
    }
}

TEST_F(EconomyTest, LevelResultAndSums)
{
    mEconomy.mKillScore = 420;
    mEconomy.mComboBonus = 17;
    TDLevelResult result;
    result.high = 99;
    mEconomy.getLevelResult(result, 12.5f, kModeHard);
    EXPECT_EQ(result.kills, 420);
    EXPECT_EQ(result.combo, 17);
    EXPECT_EQ(result.healthBonus, 1250);
    EXPECT_EQ(result.stars, 0);
    EXPECT_EQ(result.mode, kModeHard);
    EXPECT_EQ(result.high, 99) << "high is not written";
    EXPECT_EQ(result.getTotalScore(), 1670) << "the combo bonus is no part of the score";

    mEconomy.mMoney = 2147483600;
    mEconomy.addMoney(1000);
    EXPECT_EQ(mEconomy.mMoney, 2147483647) << "sums stay in range";
}

class EconomyProfileTest : public tdtest::GameDataTest
{
};

TEST_F(EconomyProfileTest, GemChangesAreStoredInTheProfileAtOnce)
{
    file::Profiles::Instance()->Load();
    tdtest::Cursor cursor;
    TDEpisodeTable episodes;
    TDProfile profile(cursor, episodes);
    TDEconomy economy;
    economy.setProfile(&profile);
    economy.addGems(100);
    EXPECT_NE(ReadProfiles().find("<gems amount=\"100\"/>"), std::string::npos) << ReadProfiles();
    EXPECT_TRUE(economy.spendGems(40));
    EXPECT_NE(ReadProfiles().find("<gems amount=\"60\"/>"), std::string::npos) << ReadProfiles();
}

// The counter shows only gems the profile keeps: the purse stops at the same limit the profile stores, and
// what it could not take is not counted as gained.
TEST_F(EconomyProfileTest, GemsStopAtTheLimitTheProfileKeeps)
{
    struct Case
    {
        const char* what;
        int held;
        int added;
        int shown;
        int gained;
    };
    const Case cases[] = {
        {"well below", 500, 100, 600, 100},
        {"up to the limit", kMaxGems - 9, 100, kMaxGems, 9},
        {"a gem pack at the limit", kMaxGems, 3125, kMaxGems, 0},
        {"past the int range", kMaxGems, 2147483647, kMaxGems, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        file::Profiles::Instance()->Load();
        tdtest::Cursor cursor;
        TDEpisodeTable episodes;
        TDProfile profile(cursor, episodes);
        TDEconomy economy;
        economy.setProfile(&profile);
        profile.setGems(c.held);
        economy.mGems = profile.getGems();
        economy.addGems(c.added);
        EXPECT_EQ(economy.mGems, c.shown);
        EXPECT_EQ(economy.mGemsGained, c.gained);
        file::Profiles::Instance()->Load(); // what the next run finds
        TDProfile stored(cursor, episodes);
        EXPECT_EQ(stored.getGems(), economy.mGems) << "the counter showed what is kept";
    }
}
} // namespace
