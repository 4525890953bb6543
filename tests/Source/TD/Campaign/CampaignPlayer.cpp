#include "tests/Source/TD/Campaign/CampaignPlayer.h"

#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/HUD/Play/HUDSpellButton.h"
#include "Source/TD/HUD/Play/TDContextMenu.h"
#include "Source/TD/HUD/Play/TDContextMenuItem.h"
#include "Source/TD/Map/TDLevelArt.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Routes/TDLink.h"
#include "Source/TD/Routes/TDPoint.h"
#include "Source/TD/Sprites/TDButtonFrame.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Towers/TDBuildSpot.h"
#include "Source/TD/Towers/TDTower.h"
#include "Source/TD/Units/TDUnit.h"
#include "Source/TD/Units/TDWaveCallMarkers.h"
#include "Source/TD/Units/TDWaves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tdtest
{
namespace
{
// A decision every tenth of a second; the ring's animations take a fifth.
constexpr int kThinkFrames = 6;
// A spell waits for a crowd this big, unless a unit is this near the goal.
constexpr std::size_t kCrowd = 3;
constexpr float kNearGoal = 260.0f;

math::Point2 centre(const math::Rect& r)
{
    return math::Point2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
}

float distance(math::Point2 a, math::Point2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The family a tower was built as: the base tower of its build menu item.
int familyOf(const TDTower& tower)
{
    return tower.mProto ? tower.mProto->id : 0;
}
} // namespace

CampaignPlayer::CampaignPlayer(GameHarness& harness) : mHarness(harness)
{
    TDMap& m = map();
    for (const auto& link : m.mRoutes.getLinks())
    {
        const TDPoint* s = m.findPoint(link->sid);
        const TDPoint* e = m.findPoint(link->eid);
        if (!s || !e)
            continue;
        for (int i = 0; i <= 40; ++i)
        {
            const float t = static_cast<float>(i) / 40.0f;
            const float u = 1.0f - t;
            mRoad.emplace_back(u * u * s->x + 2.0f * t * u * link->anchor_x + t * t * e->x,
                               u * u * s->y + 2.0f * t * u * link->anchor_y + t * t * e->y);
        }
    }
    mSpots = m.mLevelArt ? m.mLevelArt->mSpotFrames : std::vector<TDFrameEntry*>{};
    std::stable_sort(mSpots.begin(), mSpots.end(), [this](const TDFrameEntry* a, const TDFrameEntry* b)
                     { return roadDistance(centre(a->mRect).x, centre(a->mRect).y) <
                              roadDistance(centre(b->mRect).x, centre(b->mRect).y); });
}

TDMap& CampaignPlayer::map() const
{
    return *mHarness.map();
}

void CampaignPlayer::step(int frames)
{
    for (int i = 0; i < frames && map().mState == kStatePlaying; ++i)
    {
        mHarness.step();
        ++mFrames;
    }
}

CampaignPlayer::Result CampaignPlayer::play(int frameLimit)
{
    while (map().mState == kStatePlaying && mFrames < frameLimit)
    {
        keepPlaying();
        act();
        step(kThinkFrames);
    }
    Result result;
    result.frames = mFrames;
    TDMap& m = map();
    result.ended = m.mState == kStateWon || m.mState == kStateLost;
    if (!result.ended)
        return result;
    // The result window settles the play as it opens.
    mHarness.step(3);
    result.won = m.mState == kStateWon;
    result.lives = static_cast<int>(m.mLives);
    result.maxLives = static_cast<int>(m.mMaxLives);
    result.stars = m.mLastSettlement.stars;
    return result;
}

void CampaignPlayer::keepPlaying()
{
    TDMap& m = map();
    HUD& hud = *m.mHud;
    if (m.mContextMenu)
        closeMenu();
    if (m.mArmedSpell)
    {
        const math::Point2 at(m.mArmedSpell->mCenterX, m.mArmedSpell->mCenterY);
        mHarness.click(at.x, at.y);
        step();
    }
    if (m.mSpeed != 2.0f)
        if (const TDButtonFrame* speed = hud.findButton(L"speed_btn"))
        {
            const math::Point2 at = centre(speed->mRect);
            mHarness.click(at.x, at.y);
            step();
        }
}

void CampaignPlayer::act()
{
    if (map().mState != kStatePlaying)
        return;
    (void)(castSpell() || callWave() || buildTower() || upgradeOrBuySpot());
}

std::vector<const TDUnit*> CampaignPlayer::unitsOnScreen() const
{
    std::vector<const TDUnit*> seen;
    for (const TDUnit* unit : map().mWaves->getUnits())
    {
        const math::Point2 at = unit->getTargetPoint();
        if (unit->isAlive() && !unit->isInvisible() && at.x > 0.0f && at.x < 1024.0f && at.y > 0.0f &&
            at.y < 768.0f)
            seen.push_back(unit);
    }
    return seen;
}

bool CampaignPlayer::castSpell()
{
    TDMap& m = map();
    HUD& hud = *m.mHud;
    const std::vector<const TDUnit*> units = unitsOnScreen();
    if (units.empty())
        return false;
    const TDPoint* goal = m.getGoalPoint();
    for (HUDSpellButton* button : hud.getSpellButtons())
    {
        const int ready = hud.hitTest(static_cast<int>(button->mCenterX), static_cast<int>(button->mCenterY));
        if (ready < 0)
            continue;
        const TDUnitProto* proto = m.mProtoTable->find(button->getProtoId());
        const float diameter = proto ? proto->r : 100.0f;
        // The crowd around each unit the spell's circle would cover; the unit nearest the goal wins ties.
        const TDUnit* best = nullptr;
        std::size_t bestCount = 0;
        bool nearGoal = false;
        for (const TDUnit* unit : units)
        {
            const math::Point2 at = unit->getTargetPoint();
            if (hud.hitTest(static_cast<int>(at.x), static_cast<int>(at.y)) != -1)
                continue;
            const std::size_t count = static_cast<std::size_t>(
                std::count_if(units.begin(), units.end(), [&](const TDUnit* other)
                              { return distance(other->getTargetPoint(), at) <= diameter * 0.5f; }));
            const bool close = goal && distance(at, math::Point2(goal->x, goal->y)) < kNearGoal;
            if (!best || count > bestCount || (count == bestCount && close && !nearGoal))
            {
                best = unit;
                bestCount = count;
                nearGoal = close;
            }
        }
        if (!best || (bestCount < kCrowd && !nearGoal))
            continue;
        // Armed by a click on its button; the war cry acts at once, the others where the next click lands.
        mHarness.click(button->mCenterX, button->mCenterY);
        step();
        if (m.mArmedSpell == button)
        {
            const math::Point2 at = best->getTargetPoint();
            mHarness.click(at.x, at.y);
            step();
        }
        return true;
    }
    return false;
}

bool CampaignPlayer::callWave()
{
    TDMap& m = map();
    const std::vector<TDFrameEntry*>& markers = m.mWaveCallMarkers->getMarkers();
    if (markers.empty() || !unitsOnScreen().empty())
        return false;
    for (const TDUnit* unit : m.mWaves->getUnits())
        if (unit->isAlive())
            return false;
    const math::Point2 at = centre(markers.front()->mRect);
    mHarness.click(at.x, at.y);
    step();
    return true;
}

bool CampaignPlayer::buildTower()
{
    TDMap& m = map();
    const auto free = std::find_if(mSpots.begin(), mSpots.end(), [](const TDFrameEntry* spot)
                                   { return spot->mVisible && spot->mLink && spot->mLink->mOwned; });
    if (free == mSpots.end())
        return false;
    // Saving up for the tower chosen: nothing else is bought meanwhile.
    if (m.mEconomy->mMoney < mBuildPrice)
        return true;
    const math::Point2 at = centre((*free)->mRect);
    if (!openMenuAt(at.x, at.y))
        return true;
    // The kind there are fewest of; the lower id among equals.
    const TDContextMenuItem* wanted = nullptr;
    int fewest = std::numeric_limits<int>::max();
    for (const TDContextMenuItem* item : m.mContextMenu->mItems)
    {
        const int built = static_cast<int>(std::count_if(m.mTowers.begin(), m.mTowers.end(), [&](const TDTower* t)
                                                         { return familyOf(*t) == item->mKey; }));
        if (built < fewest || (built == fewest && wanted && item->mKey < wanted->mKey))
        {
            wanted = item;
            fewest = built;
        }
    }
    if (!wanted)
    {
        closeMenu();
        return true;
    }
    mBuildPrice = static_cast<int>(m.mContextMenu->shownPrice(*wanted));
    if (m.mContextMenu->isShortOf(*wanted))
    {
        closeMenu();
        return true;
    }
    choose(*wanted);
    mBuildPrice = 0;
    return true;
}

bool CampaignPlayer::upgradeOrBuySpot()
{
    TDMap& m = map();
    const int money = m.mEconomy->mMoney;
    // The least upgraded tower, nearest the road among equals (the towers stand in build order).
    TDTower* tower = nullptr;
    for (TDTower* t : m.mTowers)
    {
        const auto seen = mUpgradePrice.find(t);
        if (seen != mUpgradePrice.end() && seen->second < 0)
            continue;
        if (!tower || t->mBranch < tower->mBranch ||
            (t->mBranch == tower->mBranch && t->mTierCount < tower->mTierCount))
            tower = t;
    }
    const auto upgradePrice = tower ? mUpgradePrice.find(tower) : mUpgradePrice.end();
    const int towerPrice = upgradePrice != mUpgradePrice.end() ? upgradePrice->second : 0;
    // The nearest spot still to buy whose gem price the player has, and its price.
    const int gems = m.mEconomy->mGems;
    const auto forSale = std::find_if(mSpots.begin(), mSpots.end(), [gems](const TDFrameEntry* spot)
                                      { return spot->mLink && !spot->mLink->mOwned && spot->mLink->mCostReal <= gems; });
    const TDBuildSpot* sale = forSale != mSpots.end() ? (*forSale)->mLink : nullptr;
    const bool spotFirst = sale && (!tower || sale->mCostGold < towerPrice);
    if (spotFirst)
    {
        if (money < sale->mCostGold)
            return false;
        const math::Point2 at = centre((*forSale)->mRect);
        if (!openMenuAt(at.x, at.y))
            return true;
        if (m.mContextMenu->mItems.empty() || m.mContextMenu->isShortOf(*m.mContextMenu->mItems.front()))
            closeMenu();
        else
            choose(*m.mContextMenu->mItems.front());
        return true;
    }
    if (!tower || money < towerPrice)
        return false;
    if (!openMenuAt(tower->mX, tower->mY) || m.mContextMenu->mTower != tower)
    {
        if (m.mContextMenu)
            closeMenu();
        return true;
    }
    // The next level up (the tier update, then the levels, then the first branch): the lowest key but sell.
    const TDContextMenuItem* next = nullptr;
    for (const TDContextMenuItem* item : m.mContextMenu->mItems)
        if (item->mKey > 0 && (!next || item->mKey < next->mKey))
            next = item;
    if (!next)
    {
        mUpgradePrice[tower] = -1;
        closeMenu();
        return true;
    }
    mUpgradePrice[tower] = static_cast<int>(m.mContextMenu->shownPrice(*next));
    if (m.mContextMenu->isShortOf(*next))
    {
        closeMenu();
        return true;
    }
    choose(*next);
    mUpgradePrice.erase(tower);
    return true;
}

bool CampaignPlayer::openMenuAt(float x, float y)
{
    TDMap& m = map();
    waitMenuGone();
    mHarness.click(x, y);
    step();
    for (int guard = 0; guard < 60 && m.mContextMenu && m.mContextMenu->mState != kMenuOpen; ++guard)
        step();
    return m.mContextMenu && m.mContextMenu->mState == kMenuOpen;
}

void CampaignPlayer::choose(const TDContextMenuItem& item)
{
    TDMap& m = map();
    float x = 0.0f;
    float y = 0.0f;
    m.mContextMenu->iconPoint(item, x, y);
    mHarness.click(x, y);
    step();
    waitMenuGone();
}

void CampaignPlayer::closeMenu()
{
    TDMap& m = map();
    if (!m.mContextMenu)
        return;
    // On the spot or tower it belongs to: the press closes it and the release there only closes it again.
    mHarness.click(m.mContextMenu->mCenterX, m.mContextMenu->mCenterY);
    step();
    waitMenuGone();
}

void CampaignPlayer::waitMenuGone()
{
    for (int guard = 0; guard < 60 && map().mContextMenu; ++guard)
        step();
}

float CampaignPlayer::roadDistance(float x, float y) const
{
    float best = std::numeric_limits<float>::max();
    for (const math::Point2& p : mRoad)
        best = std::min(best, distance(p, math::Point2(x, y)));
    return best;
}

} // namespace tdtest
