// A tower's frame: blocked and weakened marks, timers, target choice, turning, the firing animation and the
// shot.
#include "Source/TD/Towers/TDTower.h"

#include "Source/TD/Data/TDRules.h"
#include "Core/Base/MathUtil.h"
#include "Source/TD/Data/SoundTags.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/Effects/TDBeamParticle.h"
#include "Source/TD/Game.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Sprites/TDAnimatedSprite.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Sprites/TDSpriteSheet.h"
#include "Source/TD/Towers/TDBullets.h"
#include "Source/TD/Units/TDModifier.h"
#include "Source/TD/Units/TDUnit.h"
#include "Source/TD/Units/TDUnitAccess.h"
#include "Source/TD/Units/TDWaves.h"

#include <algorithm>
#include <cmath>

namespace
{
// 360 / 11.25 gives the 32 sectors of a rotating tower; the turn rate is in degrees per second of
// the scaled time.
constexpr float kSector = 11.25f;
constexpr float kTurnRate = 360.0f;
constexpr float kPi = 3.14159265f;

int roundedSector(float degrees)
{
    // Nearest sector: 17 degrees gives 17 / 11.25 + 0.5 = 2.01, so sector 2.
    return static_cast<int>(degrees / kSector + 0.5f);
}

float animationLength(const TDUnitProto& p, const char* group)
{
    // Frames in the group divided by fps: 12 frames at 24 fps last 0.5 s; 0 without a sheet or a
    // positive fps.
    if (!p.sheet || p.fps <= 0.0f)
        return 0.0f;
    return static_cast<float>(p.sheet->getGroup(std::string(group)).size()) / p.fps;
}
} // namespace

void TDTower::showSprite(TDWatch<TDAnimatedSprite>& sprite, const wchar_t* sheet, float fps)
{
    // An existing sprite is kept, so repeated calls each frame create no duplicates.
    if (sprite.get())
        return;
    TDMap* m = map();
    if (!m)
        return;
    auto* shown = new TDAnimatedSprite(sheet);
    shown->mLoop = 1;
    if (fps > 0.0f)
        shown->mAnimation.mFps = fps;
    shown->mX = mX;
    shown->mY = mY;
    // The map's sprite list owns the sprite; the tower only watches it.
    m->mSprites.push_back(shown);
    sprite = TDWatch<TDAnimatedSprite>(shown);
}

void TDTower::hideSprite(TDWatch<TDAnimatedSprite>& sprite)
{
    // The sprite is removed from the map's list and deleted; the watch is cleared even when there
    // is no map.
    if (TDAnimatedSprite* shown = sprite.get())
        if (TDMap* m = map())
            eraseAndDelete(m->mSprites, static_cast<TDSprite*>(shown));
    sprite.reset();
}

void TDTower::dropTarget()
{
    mTarget.reset();
    mState = kTowerIdle;
    if (TDBeamParticle* beam = mBeam.get())
        beam->stop();
}

void TDTower::setDirection(float a)
{
    // Shifts the angle by -90 and wraps it into 0..360: 120 gives 30, 45 gives 315. A new angle in
    // the same 11.25-degree sector as the wanted one leaves it unchanged.
    const float turned = a < 90.0f ? a + 270.0f : a - 90.0f;
    if (std::floor(turned / kSector) != std::floor(mWantedDirection / kSector))
        mWantedDirection = turned;
}

void TDTower::turn(float dt)
{
    const float c = mCurrentDirection;
    const float w = mWantedDirection;
    // Picks the shorter way round: from 10 to 100, 360 - 100 + 10 = 270 turns up; from 10 to 350
    // it turns down through 0, and update wraps the negative value.
    const bool up = (c <= w && 360.0f - w + c >= 180.0f) || (c > w && 360.0f - c + w < 180.0f);
    const float step = (up ? kTurnRate : -kTurnRate) * dt;
    // A step that would pass the wanted direction snaps to it.
    if ((step > 0.0f && w > c && c + step > w) || (step < 0.0f && w < c && c + step < w))
        mCurrentDirection = w;
    else
        mCurrentDirection = c + step;
}

void TDTower::advanceFade(float dt)
{
    // A speed of 0 marks the fade as finished. At 1.5 a tower is fully shown after about 0.67 s;
    // then alpha is clamped and the fade stops.
    if (mFadeSpeed == 0.0f)
        return;
    mAlpha += dt * mFadeSpeed;
    if (mAlpha > 1.0f || mAlpha < 0.0f)
    {
        mAlpha = std::clamp(mAlpha, 0.0f, 1.0f);
        mFadeSpeed = 0.0f;
    }
}

void TDTower::update(float dt)
{
    const TDUnitProto* p = getProto(-1);
    TDMap* m = map();
    if (!p || !m)
        return;
    // The sector of the frame shown since the last update (where a shot leaves the turret), taken from the
    // direction that frame showed rather than written by the draw.
    if (p->rotating && p->sheet)
        mFrameSector = directionSector(mCurrentDirection);
    // A blocked tower returns before its timers, its targeting and its modifiers, so none of them
    // runs while it is blocked.
    if (m->isTowerBlocked(this))
    {
        showSprite(mDisabledSprite, L"td/disabletower", 0.0f);
        mDisabledShown = true;
        return;
    }
    hideSprite(mDisabledSprite);
    mDisabledShown = false;
    mDebuffed = m->isTowerDebuffed(this);
    if (mDebuffed)
        showSprite(mDebuffSprite, L"td/tower_debuff", 10.0f);
    else
        hideSprite(mDebuffSprite);

    // Both timers are held at 0 from below.
    mTimer = std::max(0.0f, mTimer - dt);
    mCooldown = std::max(0.0f, mCooldown - dt);

    // A tower without strength (income, boost) sees no unit: it only looks around.
    const bool fights = p->strength != -1.0f;
    // Units in range, else those a little beyond it; one list kept from frame to frame.
    std::vector<TDUnit*>& seen = mSeenUnits;
    seen.clear();
    if (fights)
        findUnitsInRange(seen, 0.0f);
    const bool anyInRange = !seen.empty();
    // Nothing in range: units up to 100 beyond are looked for so that the tower turns early;
    // anyInRange stays false, so it cannot fire at them.
    if (!anyInRange)
    {
        if (fights)
            findUnitsInRange(seen, 100.0f);
        if (seen.empty())
        {
            if (mTarget.get())
                dropTarget();
            mTarget.reset();
            // Only an idle tower starts a scan, towards a random direction.
            if (mState == kTowerIdle)
            {
                mState = kTowerScanning;
                mWantedDirection = math::Random() * 360.0f;
            }
        }
        else
        {
            mTarget = chooseTarget(seen, mTarget.get(), false);
            mState = kTowerAiming;
        }
    }
    else
    {
        // In range, the map's selected unit is preferred; only an idle tower is switched to
        // aiming, so firing or holding goes on.
        mTarget = chooseTarget(seen, mTarget.get(), true);
        if (mState == kTowerIdle)
            mState = kTowerAiming;
    }

    TDUnit* target = mTarget.get();
    // A tower holding a unit or waiting for a shell keeps its direction.
    if (target && mState != kTowerHolding && mState != kTowerWaitingForShell)
    {
        const math::Point2 t = target->getTargetPoint();
        // Example: a unit straight below (dx 0, dy > 0) gives atan2 0, so a = 90, which
        // setDirection turns into 0; the result is floored to whole degrees.
        const float a = std::atan2(t.x - mX, t.y - mY) * 180.0f / kPi + 90.0f;
        setDirection(a);
        mWantedDirection = std::floor(mWantedDirection);
    }

    bool aligned = roundedSector(mCurrentDirection) == roundedSector(mWantedDirection);
    if (!aligned)
    {
        turn(dt);
        aligned = roundedSector(mCurrentDirection) == roundedSector(mWantedDirection);
    }
    // Fires only when aligned with a unit truly in range, while aiming, once the cooldown has run
    // out.
    if (aligned && anyInRange && mState == kTowerAiming)
    {
        mCurrentDirection = mWantedDirection;
        if (mCooldown == 0.0f)
        {
            mState = kTowerFiring;
            mAnimationTime = 0.0f;
        }
    }

    const float period = towerShotPeriod(p->cooldown, mBoost->cooldown, mDebuffed);
    switch (mState)
    {
    // Non-rotating towers loop their idle animation.
    case kTowerIdle:
    case kTowerAiming:
        if (!p->rotating)
        {
            mAnimationTime += dt;
            if (mAnimationTime > animationLength(*p, "idle"))
                mAnimationTime = 0.0f;
        }
        break;
    case kTowerScanning:
        // A finished scan waits 3 s before going idle, when the next frame may scan again.
        if (aligned)
        {
            mState = kTowerWaiting;
            mTimer = 3.0f;
        }
        break;
    case kTowerFiring:
        mAnimationTime += dt;
        if (!p->rotating)
        {
            // A non-rotating tower shoots at the end of its blast animation. Shell ammo waits for
            // its shell with no target and the last frame held; a beam tower holds its unit.
            const float length = animationLength(*p, "blast");
            if (mAnimationTime > length)
            {
                shoot();
                mCooldown = period;
                if (p->ammoid == TDBullet::kShellAmmo)
                {
                    mState = kTowerWaitingForShell;
                    mTarget.reset();
                    mAnimationTime = length;
                }
                else
                {
                    mAnimationTime = 0.0f;
                    mState = p->teleportEnemy ? kTowerHolding : kTowerIdle;
                }
            }
        }
        else if (p->fps <= 0.0f || mAnimationTime > 4.0f / p->fps)
        {
            mState = kTowerIdle;
            mAnimationTime = 0.0f;
            shoot();
            mCooldown = period;
        }
        break;
    case kTowerHolding:
        mAnimationTime += dt;
        // The beam is let go 0.2 s into holding; the state itself stays.
        if (mAnimationTime > 0.2f)
            if (TDBeamParticle* beam = mBeam.get())
            {
                beam->stop();
                mBeam.reset();
            }
        break;
    case kTowerWaiting:
        mTimer -= dt;
        if (mTimer <= 0.0f)
        {
            mState = kTowerIdle;
            mTimer = 0.0f;
        }
        break;
    default:
        break;
    }

    // Wraps the direction into 0..360 after turning.
    if (mCurrentDirection < 0.0f)
        mCurrentDirection += 360.0f;
    else if (mCurrentDirection > 360.0f)
        mCurrentDirection -= 360.0f;

    for (std::size_t i = 0; i < mModifiers.size();)
    {
        // Inactive modifiers are deleted and removed before any update; the index moves on only
        // for kept ones.
        if (!mModifiers[i]->mActive)
        {
            delete mModifiers[i];
            mModifiers.erase(mModifiers.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        mModifiers[i]->update(nullptr, dt);
        ++i;
    }
    // A beam that stopped, or whose unit went away, is let go.
    if (const TDBeamParticle* beam = mBeam.get(); !beam || !beam->isPlaying() || !beam->mTarget.get())
        mBeam.reset();
}

void TDTower::findUnitsInRange(std::vector<TDUnit*>& out, float extra) const
{
    out.clear();
    const TDUnitProto* p = getProto(-1);
    const TDMap* m = mMap ? mMap : Game::GetMap();
    if (!p || !m)
        return;
    // A unit counts only strictly inside the radius, measured from the aim point to the unit's
    // position.
    const float radius = getRange() + extra;
    for (TDUnit* unit : m->mWaves->getUnits())
    {
        if (!tdunit::isVisible(*unit) || unit->mState == kUnitDying || unit->mState == kUnitGone)
            continue;
        if (pointDistance(mX, mY, unit->mX, unit->mY) >= radius)
            continue;
        // A tower without "air" skips units whose base prototype flies.
        if (!p->air)
            if (const TDUnitProto* base = tdunit::baseProto(*unit); base && base->air)
                continue;
        out.push_back(unit);
    }
}

TDUnit* TDTower::chooseTarget(std::vector<TDUnit*>& candidates, TDUnit* current, bool preferSelected) const
{
    // The current target counts only while it is still a candidate.
    if (current && std::find(candidates.begin(), candidates.end(), current) == candidates.end())
        current = nullptr;
    if (preferSelected)
    {
        const TDMap* m = mMap ? mMap : Game::GetMap();
        TDUnit* selected = m ? m->getSelectedUnit() : nullptr;
        if (selected && std::find(candidates.begin(), candidates.end(), selected) != candidates.end())
            return selected;
    }
    if (current)
        return current;
    // The search beyond range takes the nearest unit.
    if (!preferSelected)
        return findNearestUnit(candidates, mX, mY);
    // In range without a current target: fliers first, then the lowest health, then the nearest.
    // Ground 30 and fliers 50 and 80 give the flier at 50.
    std::vector<TDUnit*> pool;
    for (TDUnit* unit : candidates)
        if (const TDUnitProto* p = unit->getProto(); p && p->air)
            pool.push_back(unit);
    if (pool.empty())
        pool = candidates;
    std::sort(pool.begin(), pool.end(),
              [](const TDUnit* a, const TDUnit* b) { return tdunit::health(*a) < tdunit::health(*b); });
    const float weakest = pool.empty() ? 0.0f : tdunit::health(*pool.front());
    pool.erase(std::remove_if(pool.begin(), pool.end(),
                              [weakest](const TDUnit* u) { return tdunit::health(*u) != weakest; }),
               pool.end());
    return findNearestUnit(pool, mX, mY);
}

void TDTower::shoot()
{
    TDUnit* target = mTarget.get();
    const TDUnitProto* p = getProto(-1);
    TDMap* m = map();
    if (!target || !p || !m)
        return;
    w7::SoundTags::Instance()->Play(L"tower" + std::to_wstring(p->id) + L"shot");
    // Beam towers (speed -1 with teleportEnemy) fire no bullet; a second beam, or one on a unit
    // already held, is refused.
    if (p->speed == -1.0f && p->teleportEnemy)
    {
        if (mBeam.get() || tdunit::isHeld(*target))
            return;
        const TDSpriteSheet* sheet = p->sheet;
        const TDFrameEntry* s = nullptr;
        const TDFrameEntry* base = nullptr;
        if (sheet)
        {
            const auto& shots = sheet->getGroup(std::string("s_point"));
            const auto& bases = sheet->getGroup(std::string("base_point"));
            s = shots.empty() ? nullptr : shots.front();
            base = bases.empty() ? nullptr : bases.front();
        }
        float sx = mX;
        float sy = mY;
        if (s && base)
        {
            const float w = mSpriteWidth;
            // The beam starts at the s_point, offset from the base_point: width 100, base x 40 and
            // s x 30 give mX - (10 + 20) = mX - 30; base y 90 and s y 20 give mY - 70.
            sx = mX - ((w / 2.0f - base->mRect.x) + (w / 2.0f - s->mRect.x));
            sy = mY - (base->mRect.y - s->mRect.y);
        }
        auto* beam = new TDBeamParticle(sx, sy, target, "t_line");
        m->mParticles.push_back(beam);
        mBeam = TDWatch<TDBeamParticle>(beam);
        tdunit::hold(*target);
        // The hit is dealt at once through a local bullet rather than one added to the map's
        // bullet list.
        TDBullet bullet(this, target);
        tdunit::damage(*target, bullet, true);
        return;
    }
    // Every other tower adds a bullet to the map's bullet list.
    m->mBullets->add(new TDBullet(this, target));
}

TDUnit* findNearestUnit(const std::vector<TDUnit*>& units, float x, float y)
{
    TDUnit* best = nullptr;
    float bestDistance = 1e9f;
    for (TDUnit* unit : units)
    {
        const math::Point2 t = unit->getTargetPoint();
        // Squared distances to each unit's target point are compared; the strict comparison keeps
        // the first of equals, and an empty list gives null.
        const float d = (t.x - x) * (t.x - x) + (t.y - y) * (t.y - y);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = unit;
        }
    }
    return best;
}
