// The abilities units are born with, played on the road of 1-1: the order a spawned unit gets them in, when
// they rest (held, dying), haste and hiding around a unit, a ghost hiding itself, regeneration, healing, and
// the summoner's portal.
#include "Core/Base/Containers.h"
#include "Core/Particles/ParticleEmitter.h"
#include "Source/TD/Sprites/TDAnimatedSprite.h"
#include "Source/TD/Sprites/TDEmitter.h"
#include "Source/TD/Towers/TDTowerModifiers.h"
#include "Source/TD/Units/TDUnitModifiers.h"
#include "Source/TD/Units/UnitFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
using tdtest::GameHarness;
using tdtest::UnitFixture;

// One harness update's worth of time; the haste and hiding durations below are expected one update
// short of their full value because a step has already counted down since the apply.
constexpr float kStep = GameHarness::kStep;
// A cooldown between frames: the first apply lands in the 7th frame after the spawn.
constexpr float kShortCooldown = 0.11f;
// At 60 updates a second, six steps make 0.1 s, short of the 0.11 s cooldown, and the seventh
// passes it; the tests step kFirstApply - 1 frames to see nothing yet and one more to see the
// first apply.
constexpr int kFirstApply = 7;

// Adds to UnitFixture a reset between the cases of a table, since each case spawns on the same map
// and edits the shared prototypes.
class UnitAbilities : public UnitFixture
{
protected:
    // Units and map modifiers of the case before go.
    void clearMap()
    {
        mMap->mWaves->clearUnits();
        // Removes map modifiers such as an impassable area or a shaman portal left by the case
        // before, so none of them acts on the next case's units.
        base::DeleteAll(mMap->mModifiers);
        mHarness.step();
    }
};

TEST_F(UnitAbilities, ASpawnedUnitGetsItsAbilitiesInTheOrderOfTheTable)
{
    // Switches on every ability of the goblin prototype; the prototype stays changed, so the
    // goblins spawned later in this test carry all six too.
    TDUnitProto* goblin = proto(1);
    goblin->haste_buff = goblin->invisibleArea = goblin->invisible = true;
    goblin->regen = goblin->healer = goblin->summon = true;
    goblin->cooldown = 2.0f;
    const TDUnit* unit = spawn(1);
    const std::vector<const std::type_info*> order = {
        &typeid(HasteAreaModifier), &typeid(InvisibleAreaModifier), &typeid(InvisibleModifier),
        &typeid(RegenModifier),     &typeid(HealerModifier),        &typeid(ShamanModifier)};
    // Six modifiers and no more: one per flag set above, and nothing else is attached at spawn.
    ASSERT_EQ(unit->mModifiers.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        const TDModifier& m = *unit->mModifiers[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(typeid(m), *order[i]);
        EXPECT_TRUE(m.mInnate);
        EXPECT_EQ(m.mOwner, nullptr);
        EXPECT_TRUE(m.mParameter.empty());
        EXPECT_EQ(m.mValue, 0.0f);
        EXPECT_EQ(m.mDuration, -1.0f) << "abilities last as long as the unit";
        // The last one, the summoner, is skipped here because its period is drawn per unit, as
        // checked next.
        if (i + 1 < order.size())
            EXPECT_EQ(m.mPeriod, 2.0f) << "the prototype's cooldown";
    }
    // The summoner waits between one and two cooldowns, each unit its own time.
    std::vector<float> periods;
    for (int n = 0; n < 4; ++n)
        periods.push_back(spawn(1)->mModifiers.back()->mPeriod);
    periods.push_back(unit->mModifiers.back()->mPeriod);
    for (float period : periods)
    {
        EXPECT_GE(period, 2.0f);
        EXPECT_LT(period, 4.0f);
    }
    // Five draws that are not all equal show the period is drawn for each unit and not fixed by
    // the prototype.
    EXPECT_NE(*std::min_element(periods.begin(), periods.end()),
              *std::max_element(periods.begin(), periods.end()));

    // An orc's prototype is left untouched, so nothing is attached at spawn.
    EXPECT_TRUE(spawn(4)->mModifiers.empty()) << "an orc has none";
}

TEST_F(UnitAbilities, AbilitiesRestWhileTheirUnitIsHeldAndForGoodOnceItDies)
{
    // Whether the ability acted since the test reset what it changes; the unit may be gone.
    using Acted =
        std::function<bool(const TDMap&, const TDUnit* self, const TDUnit& other, float selfHealth)>;
    const struct
    {
        const char* name;
        int id;
        bool whileHeld;
        // Called with watch.get(), which the dying case may leave null once its unit is removed.
        Acted acted;
    } abilities[] = {
        {"haste around (drummer)", 9, true,
         [](const TDMap&, const TDUnit*, const TDUnit& other, float) { return other.mHasteTime > 0.0f; }},
        {"hiding those around (wraith)", 18, true,
         [](const TDMap&, const TDUnit*, const TDUnit& other, float) { return other.mInvisibleTime > 0.0f; }},
        {"hiding itself (ghost)", 7, true,
         [](const TDMap&, const TDUnit* self, const TDUnit&, float)
         { return self && self->mInvisibleTime > 0.0f; }},
        {"regeneration (troll)", 8, false,
         [](const TDMap&, const TDUnit* self, const TDUnit&, float before)
         { return self && self->mHealth > before; }},
        {"healing (cleric)", 6, false,
         [](const TDMap&, const TDUnit*, const TDUnit& other, float)
         { return other.mHealth > other.getMaxHealth() / 2; }},
        {"summoning (shaman)", 5, false,
         [](const TDMap& map, const TDUnit*, const TDUnit&, float)
         { return countOf<ShamanPortal>(map.mModifiers) > 0; }},
    };
    enum Condition
    {
        kFree,
        kHeld, // by a spell's hold over the spawn point
        kDying
    };
    for (const auto& a : abilities)
        for (Condition condition : {kFree, kHeld, kDying})
        {
            SCOPED_TRACE(std::string(a.name) + (condition == kFree   ? ", free"
                                                : condition == kHeld ? ", held"
                                                                     : ", dying"));
            clearMap();
            proto(a.id)->cooldown = kShortCooldown;
            TDUnit* self = spawn(a.id);
            TDUnit* other = spawn(1); // a goblin beside it
            // The watch lets the check tell a removed unit from a live one instead of reading the
            // raw pointer after it may be gone.
            const TDWatch<TDUnit> watch(self);
            if (condition == kHeld)
                mMap->mModifiers.push_back(
                    new MapImpassableArea(60.0f, roadPoint(0)->x, roadPoint(0)->y, 400.0f));
            if (condition == kDying)
                self->hit(self->mHealth + 1.0f);
            mHarness.step();
            // A held unit still reports walking: the hold stops it without changing its state.
            ASSERT_EQ(self->mState, condition == kDying ? kUnitDying : kUnitWalking);
            // From here on every change is the abilities' own.
            other->mHasteTime = 0.0f;
            other->mInvisibleTime = 0.0f;
            other->mHealth = other->getMaxHealth() / 2;
            self->mInvisibleTime = 0.0f;
            if (condition != kDying)
                self->mHealth = self->getMaxHealth() / 2;
            const float selfHealth = self->mHealth;
            // Even the summoner's longest wait is 0.22 s at this cooldown, and 45 frames are 0.75
            // s, so an ability that acts at all has acted by now.
            mHarness.step(45); // past two cooldowns: the summoner's longest wait
            // Free units always act; held ones only for the three abilities flagged whileHeld;
            // dying ones never.
            const bool expected = condition == kFree || (condition == kHeld && a.whileHeld);
            EXPECT_EQ(a.acted(*mMap, watch.get(), *other, selfHealth), expected);
        }
}

TEST_F(UnitAbilities, HasteAndHidingReachEveryOtherUnitWithinTheirR)
{
    const struct
    {
        const char* name;
        int id;
        std::function<bool(const TDUnit&)> reached;
        std::function<void(const TDUnit&)> check;
    } cases[] = {
        {"haste: speed factor 2 for 5 s", 9, [](const TDUnit& u) { return u.mHasteTime > 0.0f; },
         [](const TDUnit& u)
         {
             EXPECT_NEAR(u.mHasteTime, 5.0f - kStep, 1e-4f);
             EXPECT_EQ(u.mSpeedFactorTarget, 2.0f);
         }},
        {"hiding: opacity 0.4 for 2 s", 18, [](const TDUnit& u) { return u.mInvisibleTime > 0.0f; },
         [](const TDUnit& u)
         {
             EXPECT_NEAR(u.mInvisibleTime, 2.0f - kStep, 1e-4f);
             EXPECT_EQ(u.mOpacityTarget, 0.4f);
             EXPECT_TRUE(u.isInvisible()) << "towers pass it by";
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        clearMap();
        // The distances asserted below, under 10 for the neighbour and over 300 for the far unit,
        // rely on this radius of 150.
        ASSERT_FLOAT_EQ(proto(c.id)->r, 150.0f);
        proto(c.id)->cooldown = kShortCooldown;
        TDUnit* self = spawn(c.id, 1);
        TDUnit* near = spawn(1, 1);
        TDUnit* dying = spawn(1, 1);
        TDUnit* far = spawn(1, 2);
        // The unit is made to die before the first apply, so the case shows the ability still
        // reaches a dying unit.
        dying->hit(1000.0f);
        mHarness.step(kFirstApply - 1);
        ASSERT_FALSE(c.reached(*near)) << "not before the first cooldown";
        mHarness.step();
        ASSERT_LT(distance(*self, *near), 10.0f);
        ASSERT_GT(distance(*self, *far), 300.0f);
        ASSERT_TRUE(c.reached(*near));
        c.check(*near);
        ASSERT_EQ(dying->mState, kUnitDying);
        EXPECT_TRUE(c.reached(*dying)) << "a dying unit is another unit too";
        EXPECT_FALSE(c.reached(*self)) << "not the unit itself";
        EXPECT_FALSE(c.reached(*far)) << "not beyond r";
        if (c.id != 9)
            continue;
        // A hasted goblin walks twice as fast once its speed factor has risen (by 1 a second).
        mHarness.step(kFramesPerSecond + 5);
        const float x = near->mX;
        const float y = near->mY;
        mHarness.step();
        // One update moves the goblin by speed times kStep; doubled by haste, within 0.1.
        EXPECT_NEAR(std::hypot(near->mX - x, near->mY - y), 2.0f * proto(1)->speed * kStep, 0.1f);
    }
}

TEST_F(UnitAbilities, AGhostHidesItselfOnItsFirstUpdateWhateverItsPeriod)
{
    const struct
    {
        float cooldown;
        // Each pair is a frame count since spawn and whether the ghost is hidden then; the steps
        // between pairs are taken in turn.
        std::vector<std::pair<int, bool>> hidden; // after frame n, hidden or not
    } cases[] = {
        {100.0f, {{1, true}, {115, true}, {125, false}, {600, false}}},
        {3.0f, {{1, true}, {115, true}, {125, false}, {175, false}, {185, true}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cooldown);
        clearMap();
        proto(7)->cooldown = c.cooldown;
        const TDUnit* ghost = spawn(7);
        int frame = 0;
        for (const auto& [at, hidden] : c.hidden)
        {
            mHarness.step(at - frame);
            frame = at;
            EXPECT_EQ(ghost->isInvisible(), hidden) << "frame " << at;
            EXPECT_EQ(ghost->mOpacityTarget, hidden ? 0.4f : 1.0f) << "frame " << at;
        }
    }
}

TEST_F(UnitAbilities, RegenerationHealsATenthOfTheMaximumUpToItWhileTheUnitWalksFreely)
{
    const struct
    {
        const char* name;
        int mode;
        float below; // health below the maximum at the start
        bool held;
        float healed;
    } cases[] = {
        {"a tenth of 140", kModeNormal, 50.0f, false, 14.0f},
        {"a tenth of the easy maximum, 126", kModeEasy, 50.0f, false, 12.6f},
        {"never above the maximum", kModeNormal, 5.0f, false, 5.0f},
        {"nothing at the maximum", kModeNormal, 0.0f, false, 0.0f},
        {"nothing while held", kModeNormal, 50.0f, true, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        clearMap();
        // The mode is set before the spawn so the troll's maximum is the mode's: 140 in normal,
        // 126 in easy.
        mMap->mMode = c.mode;
        proto(8)->cooldown = kShortCooldown;
        TDUnit* troll = spawn(8);
        if (c.held)
            mMap->mModifiers.push_back(new MapImpassableArea(60.0f, troll->mX, troll->mY, 400.0f));
        troll->mHealth = troll->getMaxHealth() - c.below;
        const float before = troll->mHealth;
        mHarness.step(kFirstApply);
        // The heal is a tenth of the maximum, cut down to the room left below it: 50 below heals
        // 14 in normal, 5 below heals only 5.
        EXPECT_NEAR(troll->mHealth, before + c.healed, 1e-3f);
        EXPECT_LE(troll->mHealth, troll->getMaxHealth());
    }
}

TEST_F(UnitAbilities, AHealerHealsTheWoundedAroundItButNotItselfAndPlaysItsSpecialAnimation)
{
    proto(6)->cooldown = kShortCooldown;
    ASSERT_FLOAT_EQ(proto(6)->r, 150.0f);
    // Nobody wounded: nothing to do, no animation.
    TDUnit* cleric = spawn(6, 1);
    TDUnit* full = spawn(1, 1);
    // Three frames past the first apply with nobody wounded: the cleric keeps walking and no heal
    // sprite appears.
    mHarness.step(kFirstApply + 3);
    EXPECT_EQ(cleric->mState, kUnitWalking);
    EXPECT_TRUE(spritesOf(L"td/mob_heal").empty());
    clearMap();

    cleric = spawn(6, 1);
    TDUnit* wounded = spawn(1, 1);
    TDUnit* scratched = spawn(1, 1);
    full = spawn(1, 1);
    TDUnit* dying = spawn(1, 1);
    TDUnit* far = spawn(1, 2);
    const float max = wounded->getMaxHealth();
    wounded->mHealth = max / 2;
    scratched->mHealth = max - 1.0f;
    far->mHealth = max / 2;
    cleric->mHealth = cleric->getMaxHealth() / 2;
    const float clericHealth = cleric->mHealth;
    dying->hit(1000.0f);
    const float dyingHealth = dying->mHealth;
    mHarness.step(kFirstApply - 1);
    ASSERT_EQ(wounded->mHealth, max / 2) << "not before the first cooldown";
    mHarness.step();
    ASSERT_GT(distance(*cleric, *far), 300.0f);
    // A tenth of the maximum is added at the first apply, the same share as regeneration.
    EXPECT_FLOAT_EQ(wounded->mHealth, max / 2 + max / 10);
    EXPECT_FLOAT_EQ(scratched->mHealth, max) << "never above the maximum";
    EXPECT_FLOAT_EQ(full->mHealth, max);
    EXPECT_EQ(dying->mHealth, dyingHealth) << "the dying are not healed";
    EXPECT_EQ(far->mHealth, max / 2) << "beyond r";
    EXPECT_EQ(cleric->mHealth, clericHealth) << "not itself";
    // One heal sprite riding on each healed unit.
    std::vector<const TDTargetPoint*> followed;
    for (const TDAnimatedSprite* sprite : spritesOf(L"td/mob_heal"))
        followed.push_back(sprite->mFollowed.get());
    // The healed units are expected in the order they were spawned, the full, dying, far and the
    // cleric itself being left out.
    EXPECT_EQ(followed, (std::vector<const TDTargetPoint*>{wounded, scratched}));
    EXPECT_EQ(cleric->mState, kUnitSpecial);
    // The animation time is at most one update, so the special animation began in the update that
    // healed.
    EXPECT_LE(cleric->mAnimTime, kStep) << "the special animation starts at its first frame";
    const float clericX = cleric->mX;
    mHarness.step(kFramesPerSecond);
    EXPECT_EQ(cleric->mState, kUnitWalking) << "back on its way after the animation";
    // The cleric's x changed after a second, so it walks on once the animation has played.
    EXPECT_NE(cleric->mX, clericX);
    const auto& tags = mHarness.sounds().tags;
    EXPECT_NE(std::find(tags.begin(), tags.end(), L"enemy6special"), tags.end());
}

// The playing effects of the map's list that stand near the point.
int effectsAt(const TDMap& map, float x, float y)
{
    // Counts only emitters still playing whose position lies within 3 on both axes of the point.
    int count = 0;
    for (const TDEmitter* effect : map.mEmitters)
        if (effect->isPlaying())
        {
            const math::Point2 at = effect->mEmitter->GetPosition();
            count += std::fabs(at.x - x) < 3.0f && std::fabs(at.y - y) < 3.0f ? 1 : 0;
        }
    return count;
}

TEST_F(UnitAbilities, ASummonersPortalCallsImpsWhereItStoodEvenAfterItFell)
{
    // The summoner's ammoid names the portal's record: its cooldown is how long the portal stays
    // open and its speed the time between imps, as the portal's duration and period show below.
    const TDUnitProto* record =
        proto(proto(5)->ammoid); // the summoning circle: 2.6 s open, an imp each 0.8 s
    ASSERT_NE(record, nullptr);
    ASSERT_FLOAT_EQ(record->cooldown, 2.6f);
    ASSERT_FLOAT_EQ(record->speed, 0.8f);
    // The long cooldown keeps the summoner from calling until the test forces it.
    proto(5)->cooldown = 100.0f; // no call while it walks onto the second link of its route
    TDUnit* shaman = spawn(5, 1);
    int frames = 0;
    while (shaman->mLinkIndex == 0 && frames++ < 20 * kFramesPerSecond)
        mHarness.step();
    ASSERT_EQ(shaman->mLinkIndex, 1);
    mHarness.step(kFramesPerSecond);
    const auto portals = [this] { return countOf<ShamanPortal>(mMap->mModifiers); };
    ASSERT_EQ(portals(), 0);
    TDModifier* summoning = shaman->mModifiers.back();
    // A zero period makes the next update call at once; the period is then set back high so only
    // one portal opens.
    summoning->mPeriod = 0.0f; // its cooldown is up
    mHarness.step();
    summoning->mPeriod = 100.0f;
    ASSERT_EQ(portals(), 1);
    const auto* portal = static_cast<const ShamanPortal*>(mMap->mModifiers.back());
    EXPECT_EQ(shaman->mState, kUnitSpecial);
    EXPECT_FLOAT_EQ(portal->mDuration, record->cooldown);
    EXPECT_FLOAT_EQ(portal->mPeriod, record->speed);
    const float atX = portal->mX;
    const float atY = portal->mY;
    EXPECT_EQ(effectsAt(*mMap, atX, atY), 1) << "the record's look opens there";
    // The summoner's route, lane position and entry are kept before it dies, to compare with each
    // imp called later.
    const std::vector<int> route = shaman->mRoute;
    const int linkIndex = shaman->mLinkIndex;
    const float laneT = shaman->mLaneT;
    const float linkLength = shaman->mLinkLength;
    const float entryY = shaman->mEntry->mY;
    // The lethal hit comes right after the portal opened, so the imps below are called with no
    // live summoner.
    shaman->hit(1000.0f); // the portal stays open without its summoner

    std::vector<int> called; // frames after the portal opened
    std::vector<TDUnit*> imps;
    for (int frame = 1; frame <= 4 * kFramesPerSecond; ++frame)
    {
        mHarness.step();
        for (TDUnit* unit : mMap->mWaves->getUnits())
            if (unit->mEntry->mUnitId == 0 && std::find(imps.begin(), imps.end(), unit) == imps.end())
            {
                imps.push_back(unit);
                called.push_back(frame);
                EXPECT_EQ(unit->mRoute, route);
                EXPECT_EQ(unit->mLinkIndex, linkIndex);
                EXPECT_FLOAT_EQ(unit->mLinkLength, linkLength);
                EXPECT_NEAR(unit->mLaneT, laneT, 0.01f) << "on its summoner's lane, where it stood";
                EXPECT_LT(std::hypot(unit->mX - atX, unit->mY - atY), 3.0f)
                    << "one step from where its summoner stood";
                const TDWaveEntry& entry = *unit->mEntry;
                EXPECT_EQ(entry.mWave, mWave) << "it belongs to its summoner's wave";
                EXPECT_EQ(entry.mWave->mEntries.back(), &entry);
                EXPECT_EQ(entry.mUpgrade, 1);
                // The imp's entry has x -1 and the summoner entry's y, so it is placed by its
                // route, not at a spawn coordinate of its own.
                EXPECT_EQ(entry.mX, -1.0f);
                EXPECT_EQ(entry.mY, entryY);
                EXPECT_EQ(entry.mSpawned, 1);
            }
    }
    // Every 0.8 s while open for 2.6 s: three imps. The 0.8 s fall on a frame, so either side of it.
    ASSERT_EQ(called.size(), 3u);
    // 0.8 s is 48 frames at 60 a second; the float sum of the steps may land the call one frame
    // either side.
    EXPECT_NEAR(called[0], 48, 1);
    EXPECT_EQ(called[1], 2 * called[0]);
    // 2.6 s of opening holds three 0.8 s periods, so the third imp comes at three times the
    // first's frame and no fourth.
    EXPECT_EQ(called[2], 3 * called[0]);
    EXPECT_EQ(portals(), 0) << "closed";
    // Closing the portal also stops its look at that spot.
    EXPECT_EQ(effectsAt(*mMap, atX, atY), 0);
    EXPECT_GT(std::hypot(imps[0]->mX - atX, imps[0]->mY - atY), 50.0f) << "the imps walk on";
}
} // namespace
