// A unit's life: creation from its wave entry, the per-frame update (invisibility, haste, fades, death,
// animation, walking), and the kill and raise rules.
#include "Source/TD/Units/TDUnit.h"

#include "Core/Base/Containers.h"
#include "Core/Base/MathUtil.h"
#include "Core/Particles/ParticleEmitter.h"
#include "Core/Render/Image.h"
#include "Framework/GameApplication.h"
#include "Source/TD/Data/SoundTags.h"
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDRules.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/Effects/HUDPopupTexts.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Sprites/TDEmitter.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Sprites/TDSpriteSheet.h"
#include "Source/TD/Towers/TDTower.h"
#include "Source/TD/Units/TDModifier.h"
#include "Source/TD/Units/TDWaves.h"

#include <algorithm>
#include <cmath>

namespace
{
// Seconds one play of a group takes; a group that cannot play (no frames, or a frame rate of 0 or less) has
// played at once, so no death or special animation can hold a unit for ever.
float groupDuration(const TDUnitProto& proto, std::size_t frames)
{
    // A group with no frames, or a frame rate that is not above 0 (NaN included), lasts 0 seconds.
    // For example, 12 frames at 24 fps take 0.5 seconds.
    if (frames == 0 || !(proto.fps > 0.0f))
        return 0.0f;
    return static_cast<float>(frames) / proto.fps;
}

// The largest right and bottom edge over every frame of the sheet.
math::Point2 sheetExtent(const TDUnitProto& proto)
{
    // Starts at (0, 0), so a prototype without a sheet, or one with no frames, measures 0 by 0.
    // For example, a frame at x 10 with width 40 pushes the right edge to 50.
    math::Point2 extent(0.0f, 0.0f);
    if (!proto.sheet)
        return extent;
    for (const auto& group : proto.sheet->mGroups)
        for (const TDFrameEntry* frame : group.second)
        {
            extent.x = std::max(extent.x, frame->mRect.x + frame->mRect.width);
            extent.y = std::max(extent.y, frame->mRect.y + frame->mRect.height);
        }
    return extent;
}

// Only the listed prototype ids get a shadow picture. Any other id gets null, and the unit is
// drawn without a shadow.
const wchar_t* shadowName(int id)
{
    switch (id)
    {
    case 3:
    case 30:
    case 31:
    case 38:
        return L"td/data/ui_parts/shadows/wywern_shadow";
    case 10:
    case 32:
    case 33:
        return L"td/data/ui_parts/shadows/dragon_shadow";
    default:
        return nullptr;
    }
}

// Replaces only the first "%d" with the id, so "enemy%ddie" with id 7 plays "enemy7die". A format
// without "%d" plays unchanged.
void playTag(const wchar_t* format, int id)
{
    std::wstring tag(format);
    const std::size_t at = tag.find(L"%d");
    if (at != std::wstring::npos)
        tag.replace(at, 2, std::to_wstring(id));
    w7::SoundTags::Instance()->Play(tag);
}
} // namespace

TDUnit::TDUnit(TDMap* map, TDWaveEntry* entry) : mEntry(entry), mMap(map)
{
    // The entry's upgrade counts from 1, so upgrade 1 is tier 0 (the base prototype) and upgrade 3
    // is tier 2. Without an entry the tier is 0.
    mTier = entry ? entry->mUpgrade - 1 : 0;
    const TDUnitProto* proto = getProto();
    if (!proto)
        return;
    // Each unit starts at a random point of its walk cycle, so units spawned together do not
    // change frames in step. A walk that cannot play gives 0.
    const float walk = groupDuration(*proto, proto->frames("walk").size());
    mAnimTime = math::Random() * walk;
    // Must come after mTier is set: getMaxHealth goes through getProto, which picks the branch by
    // mTier.
    mHealth = getMaxHealth();
    const math::Point2 extent = sheetExtent(*proto);
    mSpriteWidth = extent.x;
    mSpriteHeight = extent.y;
    // Only air prototypes with a listed shadow get a texture. The destructor deletes it.
    if (proto->air)
        if (const wchar_t* shadow = shadowName(proto->id))
            if (framework::GameApplication* application = framework::GetGameApplication())
                mShadow = application->LoadTexture(shadow, nullptr);
}

TDUnit::TDUnit(TDWaveEntry* entry, TDUnitProto* proto, float x, float y)
    : mEntry(entry), mX(x), mY(y), mTargetX(x), mTargetY(y), mFixedProto(proto)
{
    // Uses the prototype's raw health. With no map, getMaxHealth applies a factor of 0, so the two
    // agree.
    if (proto)
        mHealth = proto->health;
}

TDUnit::~TDUnit()
{
    delete mShadow;
    base::DeleteAll(mModifiers);
}

TDUnitProto* TDUnit::getBaseProto() const
{
    // The fixed prototype wins. Otherwise the entry's unit id is looked up in the map's table. A
    // missing map, entry or table gives null.
    if (mFixedProto)
        return mFixedProto;
    if (!mMap || !mEntry || !mMap->mProtoTable)
        return nullptr;
    return mMap->mProtoTable->find(mEntry->mUnitId);
}

TDUnitProto* TDUnit::getProto() const
{
    if (mFixedProto)
        return mFixedProto;
    TDUnitProto* base = getBaseProto();
    // Tier 0 uses the base prototype. A higher tier takes the branch whose level id matches, else
    // the last branch. A base with no branches gives null, and update then takes the unit out of
    // the game.
    if (!base || mTier == 0)
        return base;
    for (TDUnitProto* branch : base->branches)
        if (branch->levelid == mTier)
            return branch;
    return base->branches.empty() ? nullptr : base->branches.back();
}

float TDUnit::getMaxHealth() const
{
    const TDUnitProto* proto = getProto();
    if (!proto)
        return 0.0f;
    // For example, a factor of 0.5 and prototype health 200 give 300. Without a map the factor is
    // 0.
    const float factor = mMap ? mMap->getDifficultyFactor() : 0.0f;
    return (1.0f + factor) * proto->health;
}

bool TDUnit::isAir() const
{
    const TDUnitProto* proto = getProto();
    return proto && proto->air;
}

void TDUnit::update(float dt)
{
    // The invisibility time keeps running below 0. Opacity eases toward 0.4 while it is above 0,
    // and back toward 1 once it runs out.
    mInvisibleTime -= dt;
    mOpacityTarget = mInvisibleTime > 0.0f ? 0.4f : 1.0f;
    math::Approach(&mOpacity, dt, mOpacityTarget);
    // When haste runs out, the target speed factor returns to 1 and the time is held at 0. The
    // factor itself eases toward its target instead of jumping.
    mHasteTime -= dt;
    if (mHasteTime <= 0.0f)
    {
        mSpeedFactorTarget = 1.0f;
        mHasteTime = 0.0f;
    }
    math::Approach(&mSpeedFactor, dt, mSpeedFactorTarget);
    mHealthBarTime = std::max(0.0f, mHealthBarTime - dt);
    // The fade moves only while its speed is nonzero and stops at either end. The default speed
    // 1.5 fades a new unit in from 0 to 1 in about 0.67 seconds.
    if (mFadeSpeed != 0.0f)
    {
        mFade += mFadeSpeed * dt;
        if (mFade > 1.0f)
        {
            mFade = 1.0f;
            mFadeSpeed = 0.0f;
        }
        else if (mFade < 0.0f)
        {
            mFade = 0.0f;
            mFadeSpeed = 0.0f;
        }
    }
    const TDUnitProto* proto = getProto();
    // A caught unit flickers between two of its death frames. The flicker is chosen here, with the world's
    // time, so that what the unit shows and where it can be pressed never depend on how often it is drawn.
    if (mState == kUnitCaught && proto && !(proto->ice || proto->stone))
    {
        // Rounds a random share to 0 or 1 and adds 1, so pickFrame gets death frame index 1 or 2.
        mCaughtFrame = 1 + static_cast<int>(math::Random() + 0.5f);
        mAnimTime = 0.0f;
    }
    // Health at or below 0 (or NaN) starts the death once. After that the state is dying and this
    // branch no longer matches. Returning here skips movement for this update.
    if (!(mHealth > 0.0f) && mState != kUnitDying && mState != kUnitGone && proto)
    {
        die(*proto);
        return;
    }
    // Without a prototype the unit cannot move or show, so it leaves the game.
    if (!proto)
    {
        mAlive = 0;
        return;
    }
    // Animation time runs only while the unit can move, or while it dies or fades. A unit whose
    // speed is fully taken away holds its walk frame.
    if (proto->speed - mSpeedReduction > 0.0f || mState == kUnitDying || mState == kUnitGone)
        mAnimTime += dt;

    if (mState == kUnitDying)
    {
        const std::size_t frames = proto->frames("death").size();
        if (proto->air)
        {
            // A falling air unit drops 80 units and turns 50 degrees per second.
            mFallDrop += 80.0f * dt;
            mFallAngle += 50.0f * dt;
        }
        // Without death frames the unit leaves at once, skipping the gone state and its fade-out.
        if (frames == 0)
        {
            mAlive = 0;
            raiseDead();
            return;
        }
        // At the end of the death animation the unit fades out at 1.5 per second and holds its
        // last death frame. For example, 10 frames at 20 fps last 0.5 seconds, and the time is set
        // to 9/20 = 0.45, which pickFrame turns into index 9.
        const float duration = groupDuration(*proto, frames);
        if (mAnimTime >= duration)
        {
            mState = kUnitGone;
            mFadeSpeed = -1.5f;
            mAnimTime = proto->fps > 0.0f ? static_cast<float>(frames - 1) / proto->fps : 0.0f;
        }
        return;
    }
    if (mState == kUnitGone)
    {
        // Only once the fade has run down to 0 does the unit leave; a nearby raiser may then bring
        // it back.
        if (mFade <= 0.0f)
        {
            mAlive = 0;
            raiseDead();
            mAnimTime = 0.0f;
        }
        return;
    }
    if (mState == kUnitSpecial)
    {
        // Back to walking when the special animation ends. The special sound plays only when the
        // group had frames to play.
        const std::size_t frames = proto->frames("special").size();
        // A special animation that cannot play (no frames, no frame rate) ends at once.
        if (frames == 0 || mAnimTime >= groupDuration(*proto, frames))
        {
            mAnimTime = 0.0f;
            mState = kUnitWalking;
            if (frames != 0)
                playTag(L"enemy%dspecial", proto->id);
        }
    }
    else
    {
        const std::size_t frames = proto->frames("walk").size();
        // The walk loops: its time wraps to 0 after one full play.
        if (frames != 0 && mAnimTime >= groupDuration(*proto, frames))
            mAnimTime = 0.0f;
    }

    // Spent modifiers are removed before movement. A unit in its special animation stands still.
    deleteInactive(mModifiers);
    if (mState == kUnitSpecial)
        return;
    if (proto->straight)
        flyStraight(*proto, dt);
    else
        walk(*proto, dt);
}

void TDUnit::enterLink()
{
    // Reset before the lookup, so a link whose start point is missing counts as ground level. A
    // nonzero "upper" puts the unit into the air list when drawn.
    mUpper = 0.0f;
    if (!mMap || mLinkIndex < 0 || mLinkIndex >= static_cast<int>(mRoute.size()))
        return;
    if (const TDPoint* point = mMap->findPoint(mRoute[static_cast<std::size_t>(mLinkIndex)]))
        mUpper = point->getFloat("upper");
}

void TDUnit::walk(const TDUnitProto& proto, float dt)
{
    if (!mMap)
        return;
    mLinkTime += dt;
    const std::size_t index = static_cast<std::size_t>(std::max(mLinkIndex, 0));
    if (mRoute.size() < 2)
    {
        // No route to the goal (the log said so when it was sought): the unit leaves the level without a
        // reward and without costing a life, and its wave can still end.
        mAlive = 0;
        mEscaped = true;
        if (mEntry)
            mEntry->setState(kEntryEscaped);
        return;
    }
    if (index + 1 >= mRoute.size())
    {
        // The route ends where the unit stands: the goal is reached.
        mMap->onUnitEscaped(this);
        mAlive = 0;
        return;
    }
    const TDPoint* a = mMap->findPoint(mRoute[index]);
    const TDPoint* b = mMap->findPoint(mRoute[index + 1]);
    // The lane is looked up again each update for the current link, using the entry's y as the
    // key. When the link or lane cannot be found, the previous lane stays.
    const int key = TDRoutes::laneKey(mEntry ? mEntry->mY : 0.0f);
    if (const TDLink* link = mMap->findLink(a, b))
        if (const TDLaneSamples* lane = mMap->mRoutes.ensureLane(link, key))
            mLane = lane;

    // Distance for this update. For example, speed 60 with reduction 20, dt 0.5 and factor 1 gives
    // 20.
    const float step = (proto.speed - mSpeedReduction) * dt * mSpeedFactor;
    // Without a lane, t is 1, so the link counts as finished and the unit moves on to the next
    // link.
    const float t = mLane ? advanceOnLane(*mLane, mLaneT, step) : 1.0f;
    // On leaving a link, the unit enters the next one at its start (t 0) without moving in this
    // update. With no next link it has reached the goal.
    if (t >= 1.0f || t < 0.0f)
    {
        mLinkIndex += 1;
        mLaneT = 0.0f;
        mLinkTime = 0.0f;
        const std::size_t next = static_cast<std::size_t>(mLinkIndex);
        if (mRoute.size() > next + 1)
        {
            enterLink();
            mLinkLength = mMap->getLinkLength(
                mMap->findLink(mMap->findPoint(mRoute[next]), mMap->findPoint(mRoute[next + 1])));
        }
        else
        {
            mMap->onUnitEscaped(this);
            mAlive = 0;
        }
        return;
    }
    mLaneT = t;
    const TDLaneSamples& samples = *mLane;
    const std::size_t n = samples.size();
    // The sample nearest t along the lane. For example, 11 samples and t 0.55 give index 5. The
    // -0.05 threshold keeps a nearly level lane from flipping the facing.
    const std::size_t c = std::min(static_cast<std::size_t>(static_cast<float>(n - 1) * t), n - 1);
    mFacingLeft = samples[c].ny <= -0.05f;
    const math::Point2 q = getLanePosition(samples, t);
    if (mState != kUnitDying)
    {
        mPrevX = mX;
        mPrevY = mY;
    }
    mX = q.x;
    mY = q.y;
    mTargetX = q.x;
    mTargetY = q.y;
    // The heading comes from the last step. A step of length 0 keeps the previous heading.
    const float dx = mX - mPrevX;
    const float dy = mY - mPrevY;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.0f)
    {
        mDirX = dx / length;
        mDirY = dy / length;
    }
}

void TDUnit::flyStraight(const TDUnitProto& proto, float dt)
{
    if (!mMap)
        return;
    const TDPoint* goal = mMap->getGoalPoint();
    if (!goal)
        return;
    // Within 50 units of the goal the unit escapes instead of moving.
    if (pointDistance(mTargetX, mTargetY, goal->x, goal->y) < 50.0f)
    {
        mMap->onUnitEscaped(this);
        return;
    }
    // Moves toward the next route point, or the goal, at the prototype's speed alone. Unlike walk,
    // it applies no speed reduction or haste factor. For example, speed 100 and dt 0.1 move it 10
    // units.
    mLinkTime = dt;
    const std::size_t index = static_cast<std::size_t>(std::max(mLinkIndex, 0)) + 1;
    const TDPoint* b = index < mRoute.size() ? mMap->findPoint(mRoute[index]) : goal;
    if (!b)
        b = goal;
    const float dx = b->x - mX;
    const float dy = b->y - mY;
    const float length = std::sqrt(dx * dx + dy * dy);
    mFacingLeft = dx < 0.0f;
    if (length > 0.0f)
    {
        mX += dx / length * proto.speed * mLinkTime;
        mY += dy / length * proto.speed * mLinkTime;
    }
    mTargetX = mX;
    mTargetY = mY;
}

void TDUnit::die(const TDUnitProto& proto)
{
    // A carrier releases 3 carried units as it starts dying.
    if (proto.carrier && mMap)
        mMap->spawnCarriedUnits(this, 3);
    mState = kUnitDying;
    playTag(L"enemy%ddie", proto.id);
    if (mMap)
    {
        // Adds the nearby income towers' share to the reward before paying it. The reward shows 50
        // units above the target point, with a money popup at the target.
        const int reward = killReward(proto.cost, mMap->mEnemyCostBonus, killRewardBonus());
        mMap->mEconomy->addKillReward(reward, mTargetX, mTargetY - 50.0f);
        if (HUDPopupNotice* notice = mMap->mPopups->add(mTargetX, mTargetY, HUDPopupTexts::kKindMoney))
            notice->mText = L"+ " + std::to_wstring(reward);
    }
    mAnimTime = 0.0f;
    // The explosion emitter goes to the map's late list. Every other live unit that is not dying
    // and stands within the radius takes the explosion's strength as a hit; one brought to 0
    // health dies in its own update.
    if (proto.explodeStr > 0.0f && mMap)
    {
        auto* effect = new TDEmitter("mg_00");
        if (effect->mEmitter)
        {
            effect->mEmitter->SetPosition(math::Point2(mX, mY), 1);
            effect->mEmitter->SetState(1);
        }
        mMap->mLateEmitters.push_back(effect);
        for (TDUnit* other : mMap->mWaves->getUnits())
            if (other != this && other->mAlive != 0 && other->mState != kUnitDying &&
                pointDistance(mX, mY, other->mX, other->mY) <= proto.explodeRadius)
                other->hit(proto.explodeStr);
    }
}

float TDUnit::killRewardBonus() const
{
    if (!mMap)
        return 0.0f;
    float bonus = 0.0f;
    // The tower as it stands now (an upgrade or branch may have made it an income tower) and its range with
    // the spot's and the boost's share.
    for (const TDTower* tower : mMap->mTowers)
    {
        const TDUnitProto* proto = tower->getProto();
        if (!proto || proto->goldIncome <= 0)
            continue;
        if (tower->getRange() >= pointDistance(tower->mX, tower->mY, mTargetX, mTargetY))
            bonus += proto->health / 100.0f;
    }
    return bonus;
}

void TDUnit::raiseDead()
{
    // A raised unit has unit id 39, so it is never raised again. The new entry needs the dead
    // unit's wave.
    if (!mMap || !mEntry || mEntry->mUnitId == 39 || !mEntry->mWave)
        return;
    TDUnit* raiser = nullptr;
    // The raiser is the first other unit that is not dying, can raise the dead, still has some
    // speed, and stands closer than its prototype's r.
    for (TDUnit* other : mMap->mWaves->getUnits())
    {
        if (other == this || other->mState == kUnitDying)
            continue;
        const TDUnitProto* proto = other->getProto();
        if (!proto || !proto->raiseDead || other->mSpeedReduction == proto->speed)
            continue;
        if (pointDistance(other->mX, other->mY, mX, mY) < proto->r)
        {
            raiser = other;
            break;
        }
    }
    if (!raiser)
        return;
    // The new entry joins the same wave. Its upgrade 1 makes it tier 0, and it is already marked
    // spawned.
    auto* entry = new TDWaveEntry(mEntry->mWave);
    entry->mUnitId = 39;
    entry->mUpgrade = 1;
    entry->mX = -1.0f;
    entry->mY = mEntry->mY;
    entry->mSpawned = 1;
    mEntry->mWave->mEntries.push_back(entry);
    const std::size_t index = static_cast<std::size_t>(std::max(mLinkIndex, 0));
    TDPoint* at = index < mRoute.size() ? mMap->findPoint(mRoute[index]) : mSpawnPoint;
    // The raised unit takes over the dead unit's route, link, lane and position so it walks on
    // from there. It starts with its special animation.
    TDUnit* raised = mMap->spawnUnit(entry, at);
    if (raised)
    {
        raised->mLinkIndex = mLinkIndex;
        raised->mLaneT = mLaneT;
        raised->mSpawnPoint = mSpawnPoint;
        raised->mRoute = mRoute;
        raised->mLinkLength = mLinkLength;
        raised->mLinkTime = mLinkTime;
        raised->mX = mX;
        raised->mY = mY;
        raised->mTargetX = mTargetX;
        raised->mTargetY = mTargetY;
        raised->mLane = mLane;
        raised->mState = kUnitSpecial;
        raised->mAnimTime = 0.0f;
    }
    // The raiser plays its special animation too, without restarting one that is already running.
    if (raiser->mState != kUnitSpecial)
    {
        raiser->mState = kUnitSpecial;
        raiser->mAnimTime = 0.0f;
    }
}
