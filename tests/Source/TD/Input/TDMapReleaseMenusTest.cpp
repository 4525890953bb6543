// The release table of the menus reached from the splash: the main menu, the profiles, the name entry, modal
// messages and the episode and level select. Each row walks there as a player does, then releases once.
#include "ReleaseWalk.h"

#include "Source/TD/Data/TDProfile.h"
#include "Source/TD/Game.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/HUD/Menus/HUDMainMenu.h"
#include "Source/TD/HUD/Menus/HUDModalInput.h"
#include "Source/TD/HUD/Menus/OptionsDialog.h"
#include "Source/TD/HUD/Menus/TDSplashScreens.h"
#include "Source/TD/HUD/Select/HUDEpisodeSelectIOS.h"
#include "Source/TD/HUD/Select/HUDLevelPlate.h"
#include "Source/TD/HUD/Select/HUDLevelSelect.h"
#include "Source/TD/HUD/Select/HUDProfiles.h"
#include "Source/TD/Map/TDMap.h"

#include <gtest/gtest.h>

namespace
{
using namespace releasetest;
using Opening = tdtest::GameHarness::Opening;

// Release tables for the menus reached from the splash, run by runRows. Each row gives a name, how
// the harness opens, a preparation walk, the state expected before the release, a button or point
// to release on, the state expected after and a check. The preparation helpers build on one
// another: mainMenu, then namedMainMenu, then profiles or episodes, then levels or
// levelsWithAllStars. They all share the profile held by w.map(). A name must exist before play
// leads past the name entry. kBackspace is the ASCII backspace code, sent to empty the name field.
constexpr int kBackspace = 8;
// The main menu's bottom band answers "profile".
constexpr float kProfileBandX = 512.0f, kProfileBandY = 736.0f;
// The profiles screen's rename button.
constexpr float kRenameX = 512.0f, kRenameY = 594.0f;
// The episode card in the middle of the row.
constexpr float kCardX = 512.0f, kCardY = 384.0f;

// Leaves the profile unnamed; every "no name yet" row relies on that to reach the name entry or
// the nameless profiles screen.
void mainMenu(Walk& w)
{
    w.toMainMenu();
}

void namedMainMenu(Walk& w)
{
    w.toMainMenu();
    // The name is created only after the main menu is up, so play and shop go on to their screens
    // instead of asking for a name.
    w.map().mProfile->createProfile(L"Anna");
}

void profiles(Walk& w)
{
    namedMainMenu(w);
    // The centre of the main menu's bottom band, which the "profile" row shows opens the profiles
    // screen.
    w.clickAt(kProfileBandX, kProfileBandY);
}

void episodes(Walk& w)
{
    namedMainMenu(w);
    // With a name, play leads to the episode select (see the "play, named" row).
    w.press(L"play");
}

void openCard(Walk& w)
{
    (void)w.waitFor(L"play");
    // The middle card is the first episode: the "an open episode" row checks mEpisode is 0 after
    // releasing here.
    w.clickAt(kCardX, kCardY);
}

void levels(Walk& w)
{
    episodes(w);
    openCard(w);
}

// The named player has every level of the first episode with three stars: the hardcore mode opens.
void levelsWithAllStars(Walk& w)
{
    // The results are saved after the profile exists and before the card opens, so the level
    // select is built with all three-star results. If getLevelCount(0) were 0, nothing would be
    // saved.
    episodes(w);
    for (int level = 0; level < w.map().getLevelCount(0); ++level)
    {
        TDLevelResult result;
        result.stars = 3;
        w.map().mProfile->saveLevelResult(0, level, kModeNormal, result);
    }
    openCard(w);
}

Target plate(std::size_t index)
{
    // A missing level select or an index past the plates yields (-1, -1), a point off screen,
    // instead of indexing out of range. For example, plate(1) with a single plate gives 1 <= 1 and
    // returns (-1, -1).
    return [index](Walk& w)
    {
        auto* screen = w.top<HUDLevelSelect>();
        if (!screen || screen->mPlates.size() <= index)
            return math::Point2(-1.0f, -1.0f);
        const HUDLevelPlate& p = *screen->mPlates[index];
        // Centre of the plate: a plate at x 100 with width 80 gives x 140.
        return math::Point2(p.mX + p.mWidth / 2.0f, p.mY + p.mHeight / 2.0f);
    };
}

template <class Screen>
std::function<void(Walk&)> topIs()
{
    return [](Walk& w) { EXPECT_NE(w.top<Screen>(), nullptr); };
}

TEST(ReleaseTable, MainMenuAndProfiles)
{
    const Row rows[] = {
        // The splash has no release row: the press skips a logo, the release changes nothing.
        {"splash", Opening::Splash, [](Walk& w) { w.harness().step(5); }, kStateSplash, point(300.0f, 300.0f),
         kStateSplash, topIs<TDSplashScreens>()},
        // Main menu (7).
        {"play, named", Opening::Splash, namedMainMenu, kStateMainMenu, button(L"play"), kStateEpisodeSelect,
         topIs<HUDEpisodeSelectIOS>()},
        {"play, no name yet", Opening::Splash, mainMenu, kStateMainMenu, button(L"play"), kStateNewProfileName,
         [](Walk& w)
         {
             EXPECT_NE(w.top<HUDModalInput>(), nullptr);
             // The "shop, no name yet" row expects "shop" here, so mCurrentScreen holds the screen
             // the name was asked for.
             EXPECT_EQ(w.map().mCurrentScreen, L"mmenu");
         }},
        {"shop, named", Opening::Splash, namedMainMenu, kStateMainMenu, button(L"shop"), kStateShop,
         [](Walk&) { EXPECT_EQ(shopReturnScreen(), L"mmenu"); }},
        {"shop, no name yet", Opening::Splash, mainMenu, kStateMainMenu, button(L"shop"), kStateNewProfileName,
         [](Walk& w) { EXPECT_EQ(w.map().mCurrentScreen, L"shop"); }},
        {"options", Opening::Splash, mainMenu, kStateMainMenu, button(L"options"), kStateMainMenu,
         [](Walk& w) { EXPECT_NE(w.dialog<OptionsDialog>(), nullptr); }},
        {"profile", Opening::Splash, mainMenu, kStateMainMenu, point(kProfileBandX, kProfileBandY),
         kStateProfiles,
         [](Walk& w)
         {
             EXPECT_NE(w.top<HUDProfiles>(), nullptr);
             // One window left means the profiles screen replaced the main menu rather than
             // opening over it.
             EXPECT_EQ(w.map().mHud->getWindows().size(), 1u) << "the menu closed";
         }},
        // The band's upper part: its badge and the greeting's first line.
        {"profile, the badge", Opening::Splash, mainMenu, kStateMainMenu, point(144.0f, 713.0f), kStateProfiles,
         [](Walk& w) { EXPECT_NE(w.top<HUDProfiles>(), nullptr); }},
        {"profile, the band's top", Opening::Splash, mainMenu, kStateMainMenu, point(512.0f, 666.0f),
         kStateProfiles, [](Walk& w) { EXPECT_NE(w.top<HUDProfiles>(), nullptr); }},
        {"cloze", Opening::Splash, mainMenu, kStateMainMenu, button(L"cloze"), kStateMainMenu,
         [](Walk& w) { EXPECT_TRUE(w.harness().game()->IsFinished()); }},
        // Profiles (13).
        {"create", Opening::Splash, profiles, kStateProfiles, button(L"create"), kStateNewProfileName,
         topIs<HUDModalInput>()},
        {"create with five profiles", Opening::Splash,
         [](Walk& w)
         {
             // Four names plus "Anna", created by profiles(), make five, so create shows the limit
             // message rather than a name entry.
             for (const wchar_t* name : {L"Ada", L"Bob", L"Cid", L"Dan"})
                 w.map().mProfile->createProfile(name);
             profiles(w);
         },
         kStateProfiles, button(L"create"), kStateModal,
         [](Walk& w)
         {
             // The modal remembers the profiles screen as the state to return to.
             EXPECT_EQ(w.map().mRestoreState, kStateProfiles);
             // Names are reloaded before counting; the count must stay 5, so nothing was created.
             w.map().mProfile->refreshNames();
             EXPECT_EQ(w.map().mProfile->getUserProfileNames().size(), 5u);
         }},
        {"back", Opening::Splash, profiles, kStateProfiles, button(L"back"), kStateMainMenu, topIs<HUDMainMenu>()},
        {"confirm", Opening::Splash, profiles, kStateProfiles, button(L"confirm"), kStateMainMenu,
         topIs<HUDMainMenu>()},
        {"rename, named", Opening::Splash, profiles, kStateProfiles, button(L"rename"), kStateRenameProfile,
         topIs<HUDModalInput>()},
        // Without a player there is no name to change: the place of the rename button does nothing.
        {"rename, no name yet", Opening::Splash,
         [](Walk& w)
         {
             mainMenu(w);
             // No name was created on this path, yet the band still opens the profiles screen.
             w.clickAt(kProfileBandX, kProfileBandY);
         },
         kStateProfiles, point(kRenameX, kRenameY), kStateProfiles, topIs<HUDProfiles>()},
        // Name entry for a new profile (14) and for a new name (15): the entry answers for itself.
        {"cancel a name asked by play", Opening::Splash, [](Walk& w) { mainMenu(w), w.press(L"play"); },
         kStateNewProfileName, button(L"cancel"), kStateMainMenu, topIs<HUDMainMenu>()},
        {"cancel a name asked by the profiles", Opening::Splash, [](Walk& w) { profiles(w), w.press(L"create"); },
         kStateNewProfileName, button(L"cancel"), kStateProfiles,
         [](Walk& w)
         {
             EXPECT_NE(w.top<HUDProfiles>(), nullptr);
             w.map().mProfile->refreshNames();
             // Only "Anna" remains: the cancelled entry created no profile.
             EXPECT_EQ(w.map().mProfile->getUserProfileNames().size(), 1u);
         }},
        {"rename cancelled", Opening::Splash, [](Walk& w) { profiles(w), w.press(L"rename"); },
         kStateRenameProfile, button(L"cancel"), kStateProfiles,
         [](Walk& w) { EXPECT_EQ(w.map().mProfile->getCurrentName(), L"Anna"); }},
        {"rename confirmed", Opening::Splash,
         [](Walk& w)
         {
             profiles(w);
             w.press(L"rename");
             // Twenty backspaces empty the four letters of "Anna" with room to spare, so the typed
             // text replaces the name rather than extending it.
             for (int i = 0; i < 20; ++i)
                 w.harness().key(kBackspace);
             w.harness().type(L"Bea");
         },
         kStateRenameProfile, button(L"ok"), kStateProfiles,
         [](Walk& w) { EXPECT_EQ(w.map().mProfile->getCurrentName(), L"Bea"); }},
        // A modal message (16) returns to the state it was opened over.
        {"ok on the profile limit", Opening::Splash,
         [](Walk& w)
         {
             for (const wchar_t* name : {L"Ada", L"Bob", L"Cid", L"Dan"})
                 w.map().mProfile->createProfile(name);
             profiles(w);
             w.press(L"create");
         },
         kStateModal, button(L"ok"), kStateProfiles, topIs<HUDProfiles>()},
    };
    // Each row starts from its own opening, so the rows do not depend on one another's order.
    runRows(rows);
}

TEST(ReleaseTable, EpisodeAndLevelSelect)
{
    const Row rows[] = {
        // Episode select (5).
        {"back", Opening::Splash, episodes, kStateEpisodeSelect, button(L"back"), kStateMainMenu,
         topIs<HUDMainMenu>()},
        {"shop", Opening::Splash, episodes, kStateEpisodeSelect, button(L"shop"), kStateShop,
         [](Walk&) { EXPECT_EQ(shopReturnScreen(), L"episodes"); }},
        {"an open episode", Opening::Splash, episodes, kStateEpisodeSelect, point(kCardX, kCardY),
         kStateLevelSelect,
         [](Walk& w)
         {
             EXPECT_EQ(w.map().mEpisode, 0);
             EXPECT_NE(w.top<HUDLevelSelect>(), nullptr);
         }},
        {"a locked episode", Opening::Splash,
         [](Walk& w)
         {
             episodes(w);
             // Moves the row to the next episode, which this player has not opened.
             w.press(L"arrow_right");
             // Sixty frames let the row finish moving before the middle card is released on.
             w.harness().step(60);
         },
         kStateEpisodeSelect, point(kCardX, kCardY), kStateEpisodeSelect, topIs<HUDEpisodeSelectIOS>()},
        // Level select (6).
        {"back", Opening::Splash, levels, kStateLevelSelect, button(L"back"), kStateEpisodeSelect,
         topIs<HUDEpisodeSelectIOS>()},
        {"upgrade", Opening::Splash, levels, kStateLevelSelect, button(L"upgrade"), kStateShop,
         [](Walk&) { EXPECT_EQ(shopReturnScreen(), L"levels"); }},
        // 1-1 starts with the news of what it unlocks.
        {"an open level", Opening::Splash, levels, kStateLevelSelect, plate(0), kStateUnlockMessage,
         [](Walk& w)
         {
             // The level file is derived from the current mode, episode 0 and level 0, so the
             // first plate opens the first level of the mode in use.
             EXPECT_EQ(w.map().mLevelFile, TDMap::levelFileName(w.map().mMode, 0, 0));
             EXPECT_EQ(w.top<HUDLevelSelect>(), nullptr);
         }},
        {"a locked level", Opening::Splash, levels, kStateLevelSelect, plate(1), kStateLevelSelect,
         topIs<HUDLevelSelect>()},
        {"hardcore, locked", Opening::Splash, levels, kStateLevelSelect, button(L"locked_d"), kStateModal,
         [](Walk& w)
         {
             EXPECT_EQ(w.map().mRestoreState, kStateLevelSelect);
             // After the locked press, the visited count of the hardcore episode is expected to
             // equal its level count.
             EXPECT_EQ(w.map().mProfile->getEpisodeVisited(0, kModeHardcore), w.map().getHardcoreLevelCount(0));
         }},
        // The hardcore levels; on the first visit they explain the mode over them as they show.
        {"hardcore, unlocked", Opening::Splash, levelsWithAllStars, kStateLevelSelect,
         button(L"unlocked_d"), kStateLevelSelect,
         [](Walk& w)
         {
             EXPECT_EQ(w.map().mMode, kModeHardcore);
             // The release itself leaves the level select. Two more frames bring up the
             // first-visit explanation as a modal, which returns to the level select.
             w.harness().step(2);
             EXPECT_EQ(w.map().mState, kStateModal);
             EXPECT_EQ(w.map().mRestoreState, kStateLevelSelect);
         }},
        {"back from hardcore", Opening::Splash,
         [](Walk& w)
         {
             levelsWithAllStars(w);
             w.press(L"unlocked_d");
             // Dismisses that first-visit explanation so the row starts from a plain hardcore
             // level select.
             w.press(L"ok");
         },
         kStateLevelSelect, button(L"back"), kStateLevelSelect,
         [](Walk& w)
         {
             // Back from hardcore restores the profile's own mode, which is not hardcore.
             EXPECT_EQ(w.map().mMode, w.map().mProfile->getMode());
             EXPECT_NE(w.map().mMode, kModeHardcore);
             EXPECT_NE(w.top<HUDLevelSelect>(), nullptr);
         }},
        // A modal message (16) over the level select.
        {"ok on the hardcore lock", Opening::Splash, [](Walk& w) { levels(w), w.press(L"locked_d"); }, kStateModal,
         button(L"ok"), kStateLevelSelect, topIs<HUDLevelSelect>()},
    };
    runRows(rows);
}

} // namespace
