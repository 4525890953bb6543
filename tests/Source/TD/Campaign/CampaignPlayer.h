#pragma once

// A scripted player for whole levels: it acts only through the mouse, as a player does, and reads only what
// the screen shows (spots, towers, units, the ring menu's items and prices, the spell buttons, the next-wave
// marker, the money). Its strategy is kept small: build on the free spot nearest the road, the tower kind it
// has fewest of; then raise its towers together (the one it has upgraded least that can still go up; of the
// kind it likes best on the level among equals) along their rings: tier update, stars, then the
// branch its kind has taken least (the first or the last offered, as the level's taste has it, among
// equals), or buy another spot, whichever is cheaper; once every owned spot is built and a tower has reached
// a branch while its kind's other branch is untried, sell it (once a level, between waves, with the money to
// build it again) and build the same kind there up along the other branch before anything else; cast a
// charged spell on the biggest crowd on the road; call the next wave once the road is empty.
//
// Every ring item it chooses is checked against what the item showed: the price shown is the money taken,
// the tower shown is the tower standing after (a tier update shows the tower it stays), a sold tower is
// gone and its spot free, a bought spot is owned.

#include "Source/TD/Harness/TDGameHarness.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class TDContextMenu;
class TDContextMenuItem;
class TDFrameEntry;
class TDTower;
class TDUnit;

namespace tdtest
{

class CampaignPlayer
{
public:
    struct Result
    {
        bool ended = false; // won or lost within the frame limit
        bool won = false;
        int lives = 0;
        int maxLives = 0;
        int stars = 0;
        int frames = 0;
        // What each ring item chosen did that it had not shown, one line each.
        std::vector<std::string> ringFaults;
        // The ring items chosen, by kind: builds, tier updates, stars, branches, sales, spots bought.
        std::map<std::string, int> itemsUsed;
        // By kind built (its first tower's id), the ring items used on it: "t" the tier update, "s1", "s2"
        // the stars, "r" and the tower id each branch, "x" sell.
        std::map<int, std::set<std::string>> kindsUsed;
    };

    explicit CampaignPlayer(GameHarness& harness);

    // Plays the level the harness has loaded at game speed 2 until it is won or lost, or until frameLimit
    // frames have passed.
    Result play(int frameLimit);

private:
    TDMap& map() const;
    void step(int frames = 1);

    // One decision: at most one thing done.
    void act();
    // The game runs at speed 2 and no spell stays armed that this player did not arm (a stray release on a
    // HUD button is undone as a player would undo it).
    void keepPlaying();
    bool castSpell();
    bool callWave();
    bool buildTower();
    bool upgradeOrBuySpot();

    // Clicks at the point and waits until the ring menu opened there is open; false when none opened.
    bool openMenuAt(float x, float y);
    // Presses the item's icon on the open ring, checks that it did what it showed; then waits until the
    // ring has gone.
    void choose(const TDContextMenuItem& item);
    // Sells a finished tower whose kind has a branch not taken, to build it up again along that branch: once
    // a level, between waves, every owned spot built, when the money builds the same kind again at once.
    bool sellForTheOtherBranch();
    TDTower* towerToTryAnotherBranch();
    // Closes the open ring with a click on its centre and waits until it has gone.
    void closeMenu();
    void waitMenuGone();

    float roadDistance(float x, float y) const;
    // The live, visible units on the screen.
    std::vector<const TDUnit*> unitsOnScreen() const;

    GameHarness& mHarness;
    int mFrames = 0;
    // Points along every road, a few units apart.
    std::vector<math::Point2> mRoad;
    // Spot frames, nearest the road first.
    std::vector<TDFrameEntry*> mSpots;
    // Prices seen on the rings and remembered until the money reaches them: the tower wanted next, and each
    // tower's cheapest upgrade (absent: not seen yet; negative: nothing more to buy).
    int mBuildPrice = 0;
    std::map<const TDTower*, int> mUpgradePrice;
    // What each tower cost to build, and the branches each kind has been given (level id of the branch item
    // chosen, by kind).
    std::map<const TDTower*, int> mBuilt;
    std::map<int, std::map<int, int>> mBranchesTaken;
    std::vector<std::string> mRingFaults;
    std::map<std::string, int> mItemsUsed;
    std::map<int, std::set<std::string>> mKindsUsed;
    // Upgrades bought on each tower; the kind to build again on a spot where a tower was sold, and the spots
    // whose tower is being built up again after a sale.
    std::map<const TDTower*, int> mUpgrades;
    std::map<const TDFrameEntry*, int> mRebuild;
    std::set<const TDFrameEntry*> mRestoring;
    // The kinds of the build ring, in the order first seen; the taste of this level: which kind is
    // raised first, and whether of two branches given equally often the last offered is taken.
    std::vector<int> mKindsOffered;
    int mTaste = 0;
    bool mLastBranch = false;
    int mResales = 0;
};

} // namespace tdtest
