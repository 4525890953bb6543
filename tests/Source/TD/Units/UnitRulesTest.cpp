// The unit rules on the demo data: health by difficulty, lives taken by escapes, damage with its immunities
// and splash falloff, the kill reward, a death that cannot animate, and wave entries that name no unit or
// no point.
#include "Source/TD/Harness/TDGameHarness.h"
#include "Core/Particles/ParticleEmitter.h"
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Effects/HUDPopupTexts.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Routes/TDPoint.h"
#include "Source/TD/Sprites/TDEmitter.h"
#include "Source/TD/TDTestUtil.h"
#include "Source/TD/Units/TDHitModifiers.h"
#include "Source/TD/Units/TDUnit.h"
#include "Source/TD/Units/TDUnitModifiers.h"
#include "Source/TD/Units/TDWaves.h"
#include "Source/TD/Units/UnitLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using tdtest::GameHarness;
using tdtest::LogCapture;

// Fixture that starts the game harness before each test and keeps the map and its first wave, so
// tests can add wave entries and spawn units without writing a level script.
class UnitRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure inside SetUp makes gtest skip the test body, so no test runs against a
        // harness that did not start.
        ASSERT_TRUE(mHarness.start());
        mMap = mHarness.map();
        // at(0) throws if the level has no waves, rather than handing later code a bad pointer.
        mWave = mMap->mWaves->getWaves().at(0);
    }
    // A unit of the id made as a wave makes it, at the level's first spawn point.
    TDUnit* spawn(int id, int upgrade = 1)
    {
        // Each spawned unit gets its own entry in the first wave, because escape and kill code
        // write their outcome into the unit's entry state (checked as kEntryEscaped and
        // kEntryKilled below).
        auto* entry = new TDWaveEntry(mWave);
        entry->mUnitId = id;
        entry->mUpgrade = upgrade;
        entry->mX = -1.0f;
        mWave->mEntries.push_back(entry);
        // The unit is placed at the level's first spawn point, whatever spawn point the wave
        // names.
        return mMap->spawnUnit(entry, mMap->getFirstSpawnPoint());
    }
    int notices(int kind) const
    {
        // Notices build up across calls, so callers compare a count taken before an action with
        // one taken after.
        const auto& all = mMap->mPopups->getNotices();
        return static_cast<int>(std::count_if(all.begin(), all.end(),
                                              [kind](const HUDPopupNotice* n) { return n->mKind == kind; }));
    }

    GameHarness mHarness;
    TDMap* mMap = nullptr;
    TDWaveProto* mWave = nullptr;
};

TEST_F(UnitRulesTest, HealthFollowsTheDifficultyAndTheTier)
{
    // Unit id 1 is the goblin; its table health is the base that each mode scales.
    const float goblin = mMap->mProtoTable->find(1)->health;
    const struct
    {
        int mode;
        float factor;
    } cases[] = {{kModeEasy, 0.9f}, {kModeNormal, 1.0f}, {kModeHard, 1.1f}, {kModeHardcore, 1.0f}};
    for (const auto& c : cases)
    {
        mMap->mMode = c.mode;
        const TDUnit* unit = spawn(1);
        EXPECT_FLOAT_EQ(unit->mHealth, goblin * c.factor) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(unit->getMaxHealth(), unit->mHealth);
    }
    mMap->mMode = kModeNormal;
    // The upgrade number selects a branch: upgrade 2 gives the branch whose levelid is 1, and
    // upgrade 0 falls back to the last branch.
    const TDUnitProto* tier = spawn(1, 2)->getProto();
    ASSERT_NE(tier, nullptr);
    EXPECT_EQ(tier->levelid, 1) << "upgrade 2 is the branch of level id 1";
    EXPECT_EQ(spawn(1, 0)->getProto(), mMap->mProtoTable->find(1)->branches.back())
        << "an upgrade of 0 picks the last branch";
}

// Each case sets lives, maximum lives and the escaping unit's strength, then checks the lives
// left, the HUD counter, the unit and entry flags, the level state and the lose sound.
TEST_F(UnitRulesTest, EscapesTakeTheirStrengthOffTheLives)
{
    // The counter never reads below 0: a unit stronger than the lives left ends on "0/25", not "-1/25".
    const struct
    {
        float lives;
        float maxLives;
        float strength;
        float left;
        bool lost;
        const wchar_t* counter;
    } cases[] = {{25.0f, 25.0f, 2.5f, 22.5f, false, L"22.5/25"},
                 {25.0f, 25.0f, 30.0f, 0.0f, true, L"0/25"},
                 {2.0f, 25.0f, 3.0f, 0.0f, true, L"0/25"},
                 {1.0f, 1.0f, 1.0f, 0.0f, true, L"0/1"},
                 {1.0f, 1.0f, 3.0f, 0.0f, true, L"0/1"},
                 {0.0f, 25.0f, 1.0f, 0.0f, false, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lives << " lives, strength " << c.strength);
        mMap->mState = kStatePlaying;
        mMap->mLives = c.lives;
        mMap->mMaxLives = c.maxLives;
        // The counter is seeded with a marker so that a case which must not write the counter can
        // be told apart from one that writes it.
        mMap->mHud->setText(L"text/mana", L"(before)");
        mHarness.sounds().clear();
        TDUnitProto proto;
        proto.strength = c.strength;
        proto.health = 10.0f;
        auto* entry = new TDWaveEntry(mWave);
        mWave->mEntries.push_back(entry);
        // The unit lives on the stack and is never added to the map's unit list; onUnitEscaped is
        // called on it directly.
        TDUnit unit(entry, &proto, 100.0f, 100.0f);
        mMap->onUnitEscaped(&unit);
        EXPECT_FLOAT_EQ(mMap->mLives, c.left);
        // A level already lost leaves the counter as it was.
        EXPECT_EQ(mMap->mHud->getText(L"text/mana"), c.counter ? c.counter : L"(before)");
        EXPECT_EQ(unit.mAlive, 0);
        EXPECT_TRUE(unit.mEscaped);
        EXPECT_EQ(entry->mState, kEntryEscaped);
        EXPECT_EQ(mMap->mState, c.lost ? kStateLost : kStatePlaying)
            << "a level already at 0 is not lost again";
        const auto& tags = mHarness.sounds().tags;
        // The lose sound plays exactly once, and only in the cases where this escape ends the
        // level.
        EXPECT_EQ(std::count(tags.begin(), tags.end(), L"loseSound"), c.lost ? 1 : 0);
    }
}

// Each case damages a fresh unit with 10 points: immune units keep their health and add one immune
// notice, all others lose exactly 10.
TEST_F(UnitRulesTest, ShotsHitUnlessTheUnitIsImmuneAndSplashFallsOffWithDistance)
{
    TDUnitProto shooter;
    shooter.ammoid = 1001; // a dart of r 40
    const struct
    {
        const char* name;
        int unitId;
        void (*arm)(TDUnitProto&);
        bool immune;
    } cases[] = {
        {"a plain shot", 1, [](TDUnitProto&) {}, false},
        {"ice takes no damage over time", 13, [](TDUnitProto& s) { s.dot = true; }, true},
        {"stone takes no stun", 14, [](TDUnitProto& s) { s.stun = true; }, true},
        {"stone takes a hold", 14, [](TDUnitProto& s) { s.hold = true; }, false},
        {"fire only: a dart does nothing", 15, [](TDUnitProto&) {}, true},
        {"fire only: fire ammunition hits", 15, [](TDUnitProto& s) { s.ammoid = 2001; }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TDUnitProto armed;
        // Every case arms a copy, so the lambdas never change the shared shooter that the splash
        // checks reuse.
        armed.copyFrom(shooter);
        c.arm(armed);
        TDUnit* unit = spawn(c.unitId);
        const float before = unit->mHealth;
        const int immuneBefore = notices(HUDPopupTexts::kKindImmune);
        unit->damage(TDShot{nullptr, &armed, 10.0f, unit->mX, unit->mY}, true);
        EXPECT_FLOAT_EQ(unit->mHealth, c.immune ? before : before - 10.0f);
        EXPECT_EQ(notices(HUDPopupTexts::kKindImmune), immuneBefore + (c.immune ? 1 : 0));
    }

    // Splash: a neighbour 10 units (r / 4) from the bullet takes 75 %; one past r / 2 of the hit unit none.
    shooter.splash = true;
    // Three goblins: the one hit, one 10 units away and one 21 units away.
    TDUnit* hit = spawn(1);
    TDUnit* near = spawn(1);
    TDUnit* far = spawn(1);
    // Both the position and the target point are moved, so the distance is 10 or 21 whichever of
    // the two the splash measures.
    near->mX = near->mTargetX = hit->mX + 10.0f;
    near->mY = near->mTargetY = hit->mY;
    far->mX = far->mTargetX = hit->mX + 21.0f;
    far->mY = far->mTargetY = hit->mY;
    const float full = hit->mHealth;
    // Splash of 8 from a dart with r 40: the hit unit loses 8, the one at 10 (r / 4) loses 6 (75
    // %), and the one at 21, past r / 2 = 20, loses nothing.
    hit->damage(TDShot{nullptr, &shooter, 8.0f, hit->mX, hit->mY}, true);
    EXPECT_FLOAT_EQ(hit->mHealth, full - 8.0f);
    EXPECT_FLOAT_EQ(near->mHealth, full - 6.0f);
    EXPECT_FLOAT_EQ(far->mHealth, full);

    // An ammunition without a size hits no neighbour with a damage that is no number.
    shooter.ammoid = 99999;
    TDUnit* other = spawn(1);
    other->damage(TDShot{nullptr, &shooter, 8.0f, other->mX + 5.0f, other->mY}, false);
    EXPECT_FALSE(std::isnan(other->mHealth));
    EXPECT_FLOAT_EQ(other->mHealth, full);
}

TEST_F(UnitRulesTest, AKillPaysTheRewardAndHitsRevealTheUnit)
{
    TDUnit* unit = spawn(1);
    unit->mInvisibleTime = 2.0f;
    // A zero hit keeps the unit invisible but still shows its health bar for 2.5 s; any positive
    // hit then clears the invisibility.
    unit->hit(0.0f);
    EXPECT_GT(unit->mInvisibleTime, 0.0f) << "a hit of nothing reveals nothing";
    EXPECT_FLOAT_EQ(unit->mHealthBarTime, 2.5f);
    unit->hit(1.0f);
    EXPECT_EQ(unit->mInvisibleTime, 0.0f);
    const int money = mMap->mEconomy->mMoney;
    unit->hit(1000.0f);
    // The bonus is set after the killing hit but before the step, so the reward is paid during the
    // step: 4 plus ceil(4 × 0.15 = 0.6) = 5.
    mMap->mEnemyCostBonus = 0.15f;
    mHarness.step();
    EXPECT_EQ(unit->mState, kUnitDying);
    // A goblin costs 4: ceil(0.6) + 4 with the bought 15 %.
    EXPECT_EQ(mMap->mEconomy->mMoney, money + 5);
    EXPECT_EQ(mMap->mPopups->getNotices().back()->mText, L"+ 5");
}

TEST_F(UnitRulesTest, ADeathThatCannotAnimateStillEnds)
{
    TDUnitProto still;
    // A copy of the goblin proto with fps 0; the unit is added directly with addUnit because spawn
    // would use the table proto and not this copy.
    still.copyFrom(*mMap->mProtoTable->find(1));
    still.fps = 0.0f; // its death frames would never play through
    auto* entry = new TDWaveEntry(mWave);
    entry->mUnitId = 1;
    mWave->mEntries.push_back(entry);
    auto* unit = new TDUnit(entry, &still, 200.0f, 200.0f);
    unit->mMap = mMap;
    mMap->mWaves->addUnit(unit);
    unit->hit(1000.0f);
    // The watch is expected to read null once the unit has been removed; 90 steps must be enough
    // for the frozen death to end.
    TDWatch<TDUnit> watch(unit);
    mHarness.step(90);
    EXPECT_EQ(watch.get(), nullptr) << "the unit finished and left the list";
}

TEST_F(UnitRulesTest, AUnitWithoutARouteLeavesWithoutCostingALife)
{
    // What the route warning promises: such units leave without reward or lost lives.
    tdtest::playLevel(mHarness, kModeNormal, 0,
                      "<waves><wave timeout=\"0\" spawn=\"1\" wipeAward=\"50\"><e id=\"1\" x=\"0\"/>"
                      "</wave></waves>");
    mHarness.step(2);
    ASSERT_EQ(mMap->mWaves->getUnits().size(), 1u);
    TDUnit* unit = mMap->mWaves->getUnits()[0];
    // Clearing the route after spawning gives the unit nothing to walk.
    unit->mRoute.clear();
    const float lives = mMap->mLives;
    const int money = mMap->mEconomy->mMoney;
    for (int frame = 0; frame < 120 && !mMap->mWaves->getUnits().empty(); ++frame)
        mHarness.step();
    EXPECT_TRUE(mMap->mWaves->getUnits().empty());
    EXPECT_FLOAT_EQ(mMap->mLives, lives);
    // Neither the goblin's reward nor the wave's wipeAward of 50 is paid.
    EXPECT_EQ(mMap->mEconomy->mMoney, money) << "no kill reward and no wipe award";
    EXPECT_EQ(mMap->mWaves->getWaves().at(0)->mEntries.at(0)->mState, kEntryEscaped);
    mHarness.step(3);
    // Three more steps let the single-wave level finish as won.
    EXPECT_EQ(mMap->mState, kStateWon) << "its wave ends";
}

// The playing effects of the map's list that stand near the point.
int effectsAt(const TDMap& map, float x, float y)
{
    int count = 0;
    for (const TDEmitter* effect : map.mEmitters)
        if (effect->isPlaying())
        {
            const math::Point2 at = effect->mEmitter->GetPosition();
            count += std::fabs(at.x - x) < 3.0f && std::fabs(at.y - y) < 3.0f ? 1 : 0;
        }
    return count;
}

TEST_F(UnitRulesTest, HoldAndTeleportShowsAPortalOverTheTeleportedUnitForItsLastHalfSecond)
{
    TDUnit* unit = spawn(1);
    mHarness.step(120);
    const TDPoint* start = mMap->findPoint(unit->mRoute.front());
    ASSERT_NE(start, nullptr);
    ASSERT_GT(std::fabs(unit->mX - start->x), 20.0f) << "the unit has walked off the start";
    // A hold-and-teleport modifier that lasts 3 s by the timeline below.
    auto* hold = new HoldAndTeleport(std::string(), 0.0f, 3.0f, nullptr);
    ASSERT_TRUE(unit->addModifier(hold));
    const float heldX = unit->mX;
    const float heldY = unit->mY;
    // The timeline by frames: a portal over the held unit after 1 s, one at the route's start after 2 s, the
    // teleport after 3 s, then a portal over the unit where it now stands until the end.
    mHarness.step(30);
    // The checks after 30, 75 and 135 steps fall between the timeline's marks at 60 steps a
    // second: none at 0.5 s, the held portal at 1.25 s, the start portal at 2.25 s.
    EXPECT_EQ(effectsAt(*mMap, heldX, heldY - 15.0f), 0);
    mHarness.step(45);
    EXPECT_EQ(effectsAt(*mMap, heldX, heldY - 15.0f), 1);
    EXPECT_EQ(effectsAt(*mMap, start->x, start->y), 0);
    mHarness.step(60);
    EXPECT_EQ(effectsAt(*mMap, start->x, start->y), 1);
    EXPECT_FLOAT_EQ(unit->mX, heldX) << "held";
    // Steps one at a time until the unit leaves its held place, for at most one more second.
    for (int frame = 0; frame < 60 && std::fabs(unit->mX - heldX) < 1.0f; ++frame)
        mHarness.step();
    ASSERT_LT(std::fabs(unit->mX - start->x), 15.0f) << "teleported to the route's start";
    mHarness.step();
    EXPECT_EQ(effectsAt(*mMap, heldX, heldY - 15.0f), 0) << "the portal over the held place has closed";
    EXPECT_EQ(effectsAt(*mMap, unit->mX, unit->mY - 15.0f), 1) << "a portal over the teleported unit";
    // 40 more steps pass the modifier's end, and its portal closes with it.
    mHarness.step(40);
    EXPECT_EQ(effectsAt(*mMap, unit->mX, unit->mY - 15.0f), 0) << "closed with the modifier";
    // The burst of the teleport at the start plays out on its own; the portal there closed with the rest.
    mHarness.step(120);
    EXPECT_EQ(effectsAt(*mMap, start->x, start->y), 0);
}

TEST_F(UnitRulesTest, ASummonersPortalLoopsItsEffectUntilItCloses)
{
    TDUnit* summoner = spawn(1);
    mHarness.step(30);
    // Open for three seconds, three times the effect's own interval.
    auto* portal = new ShamanPortal(*mMap, *summoner, 3.0f, "portal_1");
    portal->mPeriod = 100.0f;
    mMap->mModifiers.push_back(portal);
    const float x = summoner->mX;
    const float y = summoner->mY;
    ASSERT_EQ(effectsAt(*mMap, x, y), 1);
    for (int second = 1; second <= 2; ++second)
    {
        mHarness.step(60);
        EXPECT_EQ(effectsAt(*mMap, x, y), 1) << "after " << second << " s";
    }
    // 60 + 60 + 70 steps, about 3.2 s, pass the 3 s duration.
    mHarness.step(70);
    EXPECT_EQ(effectsAt(*mMap, x, y), 0) << "closed after its duration";
}

TEST_F(UnitRulesTest, EntriesNamingNoUnitOrNoPointAreSkippedOrPlacedAtTheFirstSpawn)
{
    LogCapture::Reset();
    // The wave names spawn 77, which the level has no point for, and a first entry with unit id
    // 999, which the table has no unit for.
    tdtest::playLevel(mHarness, kModeNormal, 0,
                      "<waves><wave timeout=\"0\" spawn=\"77\"><e id=\"999\" x=\"0\"/><e id=\"1\" x=\"0\"/>"
                      "</wave></waves>");
    mMap->mState = kStatePlaying;
    mHarness.step(3);
    ASSERT_EQ(mMap->mWaves->getUnits().size(), 1u) << "only the unit that can be built";
    TDUnit* unit = mMap->mWaves->getUnits()[0];
    EXPECT_EQ(unit->mSpawnPoint, mMap->getFirstSpawnPoint()) << "a spawn id without a point uses the first";
    // The skipped entry is logged exactly once.
    EXPECT_EQ(LogCapture::CountLines(L"skipped"), 1) << LogCapture::Text();
    const TDWaveProto* wave = mMap->mWaves->getWaves().at(0);
    // Marking the skipped entry as killed lets the wave count it as done, so killing the one real
    // unit ends the level within 600 steps.
    EXPECT_EQ(wave->mEntries[0]->mState, kEntryKilled) << "a skipped entry counts as done";
    unit->hit(1000.0f);
    for (int frame = 0; frame < 600 && mMap->mState == kStatePlaying; ++frame)
        mHarness.step();
    EXPECT_EQ(mMap->mState, kStateWon) << "the wave with skipped entries still ends";
}
} // namespace
