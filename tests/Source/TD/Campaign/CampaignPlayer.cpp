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
#include <cstdlib>
#include <limits>
#include <tuple>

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
    // A player's taste changes from level to level: which kind it raises first among equals, and which of two
    // branches it takes first. Over the campaign every kind and every branch has its turn.
    mTaste = m.mEpisode * 5 + m.mLevel + m.mMode;
    mLastBranch = (mTaste / 4 + m.mLevel) % 2 == 1;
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
    result.ringFaults = mRingFaults;
    result.itemsUsed = mItemsUsed;
    result.kindsUsed = mKindsUsed;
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
    (void)(castSpell() || sellForTheOtherBranch() || callWave() || buildTower() || upgradeOrBuySpot());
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
    // No wave is called early while a tower sold for another branch is not built up again.
    if (markers.empty() || !unitsOnScreen().empty() || !mRebuild.empty())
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
    // The kind sold there to be built up again along another branch, else the kind there are fewest of;
    // the lower id among equals.
    const TDContextMenuItem* wanted = nullptr;
    int fewest = std::numeric_limits<int>::max();
    const auto rebuild = mRebuild.find(*free);
    for (const TDContextMenuItem* item : m.mContextMenu->mItems)
        if (std::find(mKindsOffered.begin(), mKindsOffered.end(), item->mKey) == mKindsOffered.end())
            mKindsOffered.push_back(item->mKey);
    for (const TDContextMenuItem* item : m.mContextMenu->mItems)
    {
        if (rebuild != mRebuild.end() && item->mKey == rebuild->second)
        {
            wanted = item;
            break;
        }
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
    if (rebuild != mRebuild.end())
    {
        mRebuild.erase(rebuild);
        mRestoring.insert(*free);
    }
    return true;
}

bool CampaignPlayer::upgradeOrBuySpot()
{
    TDMap& m = map();
    const int money = m.mEconomy->mMoney;
    // Towers go up together, as a newcomer's do: a tower built again after a sale first, else the one this
    // player has upgraded least that can still go up; among equals, of the kind it likes best on this level,
    // then the nearest the road (the towers stand in build order).
    const int favourite = mKindsOffered.empty()
                              ? 0
                              : mKindsOffered[static_cast<std::size_t>(mTaste) % mKindsOffered.size()];
    const auto stage = [&](const TDTower* t)
    {
        const auto bought = mUpgrades.find(t);
        const int upgrades = bought == mUpgrades.end() ? 0 : bought->second;
        return std::make_tuple(mRestoring.count(t->mSpotFrame) > 0, -upgrades, familyOf(*t) == favourite);
    };
    TDTower* tower = nullptr;
    for (TDTower* t : m.mTowers)
    {
        const auto seen = mUpgradePrice.find(t);
        if (seen != mUpgradePrice.end() && seen->second < 0)
            continue;
        if (!tower || stage(t) > stage(tower))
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
    // The next level up: the tier update, then the stars (the lowest key but sell). Once the ring offers only
    // branches (other towers' pictures, no star), the branch this kind has been given least.
    const TDContextMenuItem* next = nullptr;
    bool onlyBranches = m.mContextMenu->mKind != kMenuTowerTier;
    for (const TDContextMenuItem* item : m.mContextMenu->mItems)
        if (item->mKey > 0 && item->mPreview && item->mPreview->stars > 0)
            onlyBranches = false;
    std::map<int, int>& taken = mBranchesTaken[familyOf(*tower)];
    for (const TDContextMenuItem* item : m.mContextMenu->mItems)
    {
        if (item->mKey <= 0)
            continue;
        if (onlyBranches)
            (void)taken.emplace(item->mKey, 0);
        // Among branches given equally often, the player's taste for this level: the first or the last.
        const bool better = onlyBranches ? !next || taken[item->mKey] < taken[next->mKey] ||
                                               (taken[item->mKey] == taken[next->mKey] &&
                                                (mLastBranch ? item->mKey > next->mKey : item->mKey < next->mKey))
                                         : !next || item->mKey < next->mKey;
        if (better)
            next = item;
    }
    if (!next)
    {
        mRestoring.erase(tower->mSpotFrame);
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
    if (onlyBranches)
    {
        ++taken[next->mKey];
        mRestoring.erase(tower->mSpotFrame);
    }
    choose(*next);
    mUpgradePrice.erase(tower);
    return true;
}

bool CampaignPlayer::sellForTheOtherBranch()
{
    TDMap& m = map();
    // Between waves only.
    if (!mRebuild.empty() || !mRestoring.empty())
        return false;
    for (const TDUnit* unit : m.mWaves->getUnits())
        if (unit->isAlive())
            return false;
    // When the money builds the same kind there again at once (the sale gives more back).
    TDTower* chosen = towerToTryAnotherBranch();
    const auto built = chosen ? mBuilt.find(chosen) : mBuilt.end();
    if (built == mBuilt.end() || m.mEconomy->mMoney < built->second)
        return false;
    if (!openMenuAt(chosen->mX, chosen->mY) || m.mContextMenu->mTower != chosen)
    {
        if (m.mContextMenu)
            closeMenu();
        return true;
    }
    const auto sell = std::find_if(m.mContextMenu->mItems.begin(), m.mContextMenu->mItems.end(),
                                   [](const TDContextMenuItem* item) { return !item->mPreview; });
    if (sell == m.mContextMenu->mItems.end())
    {
        closeMenu();
        return true;
    }
    TDFrameEntry* spot = chosen->mSpotFrame;
    const int kind = familyOf(*chosen);
    choose(**sell);
    ++mResales;
    if (spot && spot->mVisible)
        mRebuild[spot] = kind;
    return true;
}

TDTower* CampaignPlayer::towerToTryAnotherBranch()
{
    TDMap& m = map();
    // Once a level, with every spot it owns built.
    if (mResales > 0)
        return nullptr;
    for (const TDFrameEntry* spot : mSpots)
        if (spot->mLink && spot->mLink->mOwned && spot->mVisible)
            return nullptr;
    // Of the towers that qualify, the level's taste picks one, so that over the campaign each kind is sold.
    std::vector<TDTower*> candidates;
    for (TDTower* tower : m.mTowers)
    {
        const auto seen = mUpgradePrice.find(tower);
        if (seen == mUpgradePrice.end() || seen->second >= 0 || mBuilt.find(tower) == mBuilt.end())
            continue;
        const std::map<int, int>& taken = mBranchesTaken[familyOf(*tower)];
        if (std::any_of(taken.begin(), taken.end(), [](const auto& branch) { return branch.second == 0; }))
            candidates.push_back(tower);
    }
    return candidates.empty() ? nullptr : candidates[static_cast<std::size_t>(mTaste) % candidates.size()];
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
    TDContextMenu& menu = *m.mContextMenu;
    // What the item shows: its picture (a tower, or a star of the ring's tower, or sell, or buy), its price,
    // and for a spot the money and gems of its text.
    const int kind = menu.mKind;
    TDTower* tower = menu.mTower;
    TDFrameEntry* spot = menu.mSpot;
    const bool shownTower = item.mPreview != nullptr;
    const int price = shownTower ? static_cast<int>(menu.shownPrice(item)) : 0;
    const int shownId = shownTower ? item.mPreview->id : 0;
    const int shownStars = shownTower ? item.mPreview->stars : 0;
    int spotGold = 0;
    int spotGems = 0;
    for (std::size_t i = 0; i < item.mText.size(); ++i)
        if (item.mText[i] == '$' || item.mText[i] == '#')
            (item.mText[i] == '$' ? spotGold : spotGems) = std::atoi(item.mText.c_str() + i + 1);
    std::string what;
    if (kind == kMenuBuild)
        what = "build";
    else if (kind == kMenuBuySpot)
        what = "spot";
    else if (!shownTower)
        what = "sell";
    else if (kind == kMenuTowerTier)
        what = "tier";
    else
        what = shownStars > 0 ? "star" : "branch";
    ++mItemsUsed[what];
    // By kind, which items: "t" tier update, "s1" and "s2" the stars, "r" and the tower id a branch, "x" sell.
    if (tower && kind != kMenuBuild && kind != kMenuBuySpot)
    {
        std::string mark = "x";
        if (what == "tier")
            mark = "t";
        else if (what == "star")
            mark = "s" + std::to_string(shownStars);
        else if (what == "branch")
            mark = "r" + std::to_string(shownId);
        mKindsUsed[familyOf(*tower)].insert(mark);
    }

    const int money = m.mEconomy->mMoney;
    const int gems = m.mEconomy->mGems;
    float x = 0.0f;
    float y = 0.0f;
    menu.iconPoint(item, x, y);
    // The press carries the choice out; nothing else moves before the next frame.
    mHarness.click(x, y);
    const int paid = money - m.mEconomy->mMoney;
    const auto standing = [&](const TDTower* t) { return std::find(m.mTowers.begin(), m.mTowers.end(), t); };
    std::string fault;
    const auto expect = [&](bool holds, const std::string& why)
    {
        if (!holds && fault.empty())
            fault = why;
    };
    const std::string showed =
        what + " (showed tower " + std::to_string(shownId) + " at $" + std::to_string(price) + ")";
    if (kind == kMenuBuild)
    {
        const auto built = std::find_if(m.mTowers.begin(), m.mTowers.end(),
                                        [&](const TDTower* t) { return t->mSpotFrame == spot; });
        expect(built != m.mTowers.end(), showed + ": no tower built");
        if (built != m.mTowers.end())
        {
            expect((*built)->getProto(-1)->id == shownId,
                   showed + ": built tower " + std::to_string((*built)->getProto(-1)->id));
            mBuilt[*built] = price;
            mUpgrades[*built] = 0;
        }
        expect(paid == price, showed + ": took " + std::to_string(paid));
    }
    else if (kind == kMenuBuySpot)
    {
        expect(spot && spot->mLink && spot->mLink->mOwned, "spot: not owned after");
        expect(paid == spotGold && gems - m.mEconomy->mGems == spotGems,
               "spot (showed $" + std::to_string(spotGold) + " #" + std::to_string(spotGems) + "): took $" +
                   std::to_string(paid) + " #" + std::to_string(gems - m.mEconomy->mGems));
    }
    else if (!shownTower)
    {
        expect(standing(tower) == m.mTowers.end(), "sell: the tower still stands");
        expect(spot && spot->mVisible, "sell: the spot is not free");
        expect(paid < 0, "sell: nothing paid back");
        mBuilt.erase(tower);
        mUpgrades.erase(tower);
        mUpgradePrice.erase(tower);
    }
    else
    {
        expect(standing(tower) != m.mTowers.end(), showed + ": the tower is gone");
        if (standing(tower) != m.mTowers.end())
        {
            const TDUnitProto* now = tower->getProto(-1);
            expect(now->id == shownId && now->stars == shownStars, showed + ": left tower " +
                                                                       std::to_string(now->id) + " with " +
                                                                       std::to_string(now->stars) + " stars");
            ++mUpgrades[tower];
        }
        expect(paid == price, showed + ": took " + std::to_string(paid));
    }
    if (!fault.empty())
        mRingFaults.push_back(fault);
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
