#pragma once

// A scripted player for whole levels: it acts only through the mouse, as a player does, and reads only what
// the screen shows (spots, towers, units, the ring menu's items and prices, the spell buttons, the next-wave
// marker, the money). Its strategy is kept small: build on the free spot nearest the road, the tower kind it
// has fewest of; then upgrade the least upgraded tower, or buy another spot, whichever is cheaper; cast a
// charged spell on the biggest crowd on the road; call the next wave once the road is empty.

#include "Source/TD/Harness/TDGameHarness.h"

#include <map>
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
    // Presses the item's icon on the open ring; then waits until the ring has gone.
    void choose(const TDContextMenuItem& item);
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
};

} // namespace tdtest
