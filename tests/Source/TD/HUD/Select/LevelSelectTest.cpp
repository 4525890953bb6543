// The level select on the demo data: plates by progress, "new" badges, the mode tabs, the hardcore buttons
// and the way into a level.
#include "SelectTestSupport.h"

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Source/TD/Data/LocalStrings.h"
#include "Source/TD/HUD/Controls/HUDTabBar.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/HUD/Menus/HUDModalMessage.h"
#include "Source/TD/HUD/Select/HUDEpisodeSelectIOS.h"
#include "Source/TD/HUD/Select/HUDLevelPlate.h"
#include "Source/TD/HUD/Select/HUDLevelSelect.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Sprites/TDButtonFrame.h"

#include <tinyxml2.h>

namespace
{
using selecttest::SelectScreens;

class LevelSelect : public SelectScreens
{
protected:
    // The mode and episode are written to the map before the HUD is asked for the screen, because
    // the screen builds its plates from them. One step lets it join the screens. The result is
    // null when another window ends up on top.
    HUDLevelSelect* open(int mode, int episode = 0)
    {
        mMap->mMode = mode;
        mMap->mEpisode = episode;
        hud().openLevelSelect();
        mHarness.step();
        return top<HUDLevelSelect>();
    }
    // Stores a result for episode 0 that carries only a star count; every other field keeps its
    // default. It writes to the profile, so it has to run before open for the plates to show it.
    void setStars(int level, int mode, int stars)
    {
        TDLevelResult result;
        result.stars = stars;
        mMap->mProfile->saveLevelResult(0, level, mode, result);
    }
    // A button the screen lacks counts as hidden.
    bool visible(HUDLevelSelect* screen, const wchar_t* button)
    {
        const TDButtonFrame* b = screen->findButton(button);
        return b != nullptr && b->mVisible;
    }
};

TEST_F(LevelSelect, PlatesShowProgressStarsTheNextLevelAndNewBadgesOnce)
{
    setStars(0, kModeNormal, 3);
    setStars(1, kModeNormal, 2);
    HUDLevelSelect* screen = open(kModeNormal);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(mMap->mState, kStateLevelSelect);
    ASSERT_EQ(static_cast<int>(screen->mPlates.size()), mMap->getLevelCount(0));
    // The case table below reads the first four plates, so at least four must exist.
    ASSERT_GE(screen->mPlates.size(), 4u);

    struct Case
    {
        const char* what;
        bool open;
        bool completed;
        int stars;
        bool number;
        bool active;
        bool badge;
    };
    // Row i of the table is checked against plate i. With three stars on level 0 and two on level
    // 1, level 2 becomes the next level to play and level 3 stays locked. Only levels the player
    // can open get a "new" badge on this first visit.
    const Case cases[] = {
        {"three stars: super, no number", true, true, 3, false, false, true},
        {"two stars: complete with its number", true, true, 2, true, false, true},
        {"the next level: open, green, particles", true, false, 0, true, true, true},
        {"beyond: locked, no number", false, false, 0, false, false, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const HUDLevelPlate* plate = screen->mPlates[i];
        EXPECT_EQ(plate->mOpen, c.open);
        EXPECT_EQ(plate->mCompleted, c.completed);
        // Counts the star pictures that were actually created. A plate with two stars is expected
        // to hold exactly two non-null entries.
        int starLayers = 0;
        for (const layer::ImageLayer* star : plate->mStarLayers)
            starLayers += star != nullptr;
        EXPECT_EQ(starLayers, c.stars);
        EXPECT_EQ(plate->mStarsPlate != nullptr, c.completed);
        EXPECT_EQ(plate->mNumber->IsVisible(), c.number);
        EXPECT_EQ(plate->mParticles != nullptr, c.active);
        EXPECT_EQ(plate->mNewBadge != nullptr, c.badge);
        // Only the next level's number gets a colour check. A red channel of zero is what this
        // test takes for green.
        if (c.active)
        {
            EXPECT_EQ(plate->mNumber->GetColor()[0], 0.0f) << "green";
        }
        // The plates sit in one row 125 apart, starting at x 80. Plate 3, for example, lies at 80
        // + 375 = 455.
        EXPECT_EQ(plate->mX, 80 + 125 * static_cast<int>(i));
        EXPECT_EQ(plate->mY, 220);
    }
    // Pins the third star of the first plate at x 58, as the star layer reports its own position.
    EXPECT_EQ(screen->mPlates[0]->mStarLayers[2]->GetPosition().x, 58.0f);

    // The screen is reopened to show that the first visit used up the "new" badges.
    hud().closeTopWindow();
    screen = open(kModeNormal);
    ASSERT_NE(screen, nullptr);
    for (const HUDLevelPlate* plate : screen->mPlates)
        EXPECT_EQ(plate->mNewBadge, nullptr) << "a second visit shows no badges";
}

TEST_F(LevelSelect, AHandEditedStarCountAndAFinishedEpisodeStayWithinThePlate)
{
    // Every easy level gets one star, so no level is left to be the next one. Then level 0's count
    // is set straight in the profile XML to 7, more than a plate can show.
    const int levels = mMap->getLevelCount(0);
    for (int level = 0; level < levels; ++level)
        setStars(level, kModeEasy, 1);
    mMap->mProfile->getLevelElement(0, 0, kModeEasy)->SetAttribute("stars", 7);
    HUDLevelSelect* screen = open(kModeEasy);
    ASSERT_NE(screen, nullptr);
    const HUDLevelPlate* edited = screen->mPlates[0];
    // The plate clamps the stored 7 to 3 and so hides its number, as any three-star plate does.
    EXPECT_EQ(edited->mStars, 3);
    EXPECT_FALSE(edited->mNumber->IsVisible());
    for (const HUDLevelPlate* plate : screen->mPlates)
        EXPECT_EQ(plate->mParticles, nullptr) << "every level has stars: none is the next one";
}

TEST_F(LevelSelect, ATabSwitchesTheModeOnThePressAndAPlateStartsItsLevel)
{
    // Two stars on normal level 0 open level 1 in normal mode only. The hard tab later shows that
    // hard mode keeps its own progress.
    setStars(0, kModeNormal, 2);
    HUDLevelSelect* screen = open(kModeNormal);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->mTabBar->mTabs.size(), 3u);
    EXPECT_TRUE(screen->mPlates[1]->mOpen);

    // The hard tab stands third, 200 apart from x 300, on the bottom edge of the tab picture (y 200).
    ASSERT_TRUE(mHarness.waitForScreen());
    // The pointer is moved onto the tab before pressing. The mode and the profile are then checked
    // between press and release, because the switch happens on the press itself.
    mHarness.move(700.0f, 180.0f);
    mHarness.press(700.0f, 180.0f);
    EXPECT_EQ(mMap->mMode, kModeHard);
    EXPECT_EQ(mMap->mProfile->getMode(), kModeHard);
    ASSERT_EQ(top<HUDLevelSelect>(), screen) << "the screen stays; only its plates change";
    EXPECT_FALSE(screen->mPlates[1]->mOpen) << "hard has its own progress";
    // Finishing the press and stepping once lets the next click start from a released pointer.
    mHarness.release(700.0f, 180.0f);
    mHarness.step();

    // A press outside the tabs changes nothing.
    clickAt(512.0f, 700.0f);
    EXPECT_EQ(mMap->mMode, kModeHard);

    // A locked plate does nothing; the open one loads its level in the mode shown.
    const HUDLevelPlate* locked = screen->mPlates[1];
    // Clicks at the centre of the plate, worked out from its position and size.
    clickAt(locked->mX + locked->mWidth / 2.0f, locked->mY + locked->mHeight / 2.0f);
    EXPECT_EQ(mMap->mState, kStateLevelSelect);
    const HUDLevelPlate* first = screen->mPlates[0];
    clickAt(first->mX + first->mWidth / 2.0f, first->mY + first->mHeight / 2.0f);
    // The harness opened 1-1 on easy for this player: news come at a level's first start only, whatever the
    // mode of easy, normal and hard.
    EXPECT_EQ(mMap->mState, kStatePlaying) << "a level started before opens without its news";
    // The file that was loaded is the one named for hard mode, episode 0, level 0, so a plate
    // starts its level in the mode shown on the tabs.
    EXPECT_EQ(mMap->mLevelFile, TDMap::levelFileName(kModeHard, 0, 0));
    EXPECT_EQ(top<HUDLevelSelect>(), nullptr);
}

TEST_F(LevelSelect, HardcoreOpensByStarsAndGoesBackToTheProfilesMode)
{
    // A fresh profile has no normal stars, so the hardcore button is shown in its locked form.
    HUDLevelSelect* screen = open(kModeNormal);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(visible(screen, L"locked_d"));
    EXPECT_FALSE(visible(screen, L"unlocked_d"));
    EXPECT_NE(screen->mBadgeImage, nullptr) << "hardcore never shown: the button has the badge";

    press(L"locked_d");
    EXPECT_EQ(mMap->mState, kStateModal);
    ASSERT_NE(top<HUDModalMessage>(), nullptr);
    // Pressing the locked button marks the episode as visited in hardcore. The recorded count
    // equals the number of hardcore levels.
    EXPECT_EQ(mMap->mProfile->getEpisodeVisited(0, kModeHardcore), mMap->getHardcoreLevelCount(0));
    // The first close removes the message and hands the level select state back. The second close
    // removes the level select itself.
    hud().closeTopWindow();
    EXPECT_EQ(mMap->mState, kStateLevelSelect);
    hud().closeTopWindow();

    // Three stars on every normal level unlock hardcore. The profile's mode is set to normal as
    // the mode that back from hardcore returns to.
    const int levels = mMap->getLevelCount(0);
    for (int level = 0; level < levels; ++level)
        setStars(level, kModeNormal, 3);
    mMap->mProfile->setMode(kModeNormal);
    screen = open(kModeNormal);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->mBadgeImage, nullptr);
    EXPECT_TRUE(visible(screen, L"unlocked_d"));
    press(L"unlocked_d");
    mHarness.step();
    EXPECT_EQ(mMap->mMode, kModeHardcore);
    // The first hardcore visit explains the mode once.
    EXPECT_EQ(mMap->mState, kStateModal);
    ASSERT_NE(top<HUDModalMessage>(), nullptr);
    hud().closeTopWindow();
    mHarness.step();
    screen = top<HUDLevelSelect>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(mMap->mState, kStateLevelSelect);
    // Hardcore shows no mode tabs and no upgrade button. It has one plate per hardcore level and
    // its own caption string.
    EXPECT_TRUE(screen->mTabBar->mTabs.empty());
    EXPECT_FALSE(visible(screen, L"upgrade"));
    EXPECT_EQ(static_cast<int>(screen->mPlates.size()), mMap->getHardcoreLevelCount(0));
    EXPECT_EQ(screen->mCaption->GetText(), LocalStrings::Instance()->get(L"episodeHardcore0"));

    // Back from hardcore does not leave the level select. It returns the map to the profile's
    // normal mode and shows the normal level select again.
    press(L"back");
    mHarness.step();
    EXPECT_EQ(mMap->mMode, kModeNormal);
    EXPECT_EQ(mMap->mState, kStateLevelSelect) << "no second explanation";
    ASSERT_NE(top<HUDLevelSelect>(), nullptr);
    // A second back leaves for the episode select.
    press(L"back");
    EXPECT_EQ(mMap->mState, kStateEpisodeSelect);
}

} // namespace

namespace
{
TEST_F(LevelSelect, TheWaysIntoTheUpgradeShopRememberWhereTheyCameFrom)
{
    struct Case
    {
        // The screen the shop is opened from, the fromLevels flag that picks it, and the name the
        // shop records for its way back.
        const wchar_t* button;
        bool fromLevels;
        const wchar_t* returnTo;
    };
    for (const Case& c : {Case{L"upgrade", true, L"levels"}, Case{L"shop", false, L"episodes"}})
    {
        SCOPED_TRACE(std::string(c.returnTo, c.returnTo + std::wcslen(c.returnTo)));
        // All windows are deleted so each case starts with only its own screen.
        hud().deleteWindows();
        if (c.fromLevels)
        {
            ASSERT_NE(open(kModeNormal), nullptr);
        }
        else
        {
            // The episode select is opened without the fixture's helper. Two steps let it join the
            // screens and run its first update.
            hud().openEpisodeSelect();
            mHarness.step(2);
        }
        press(c.button);
        EXPECT_EQ(mMap->mState, kStateShop);
        // The recorded return screen is "levels" from the upgrade button and "episodes" from the
        // episode select's shop button.
        EXPECT_EQ(shopReturnScreen(), c.returnTo);
        // After one step some window is on top, and neither select screen remains on the stack.
        mHarness.step();
        ASSERT_NE(topWindow(), nullptr);
        EXPECT_EQ(top<HUDLevelSelect>(), nullptr);
        EXPECT_EQ(top<HUDEpisodeSelectIOS>(), nullptr);
    }
}
} // namespace
