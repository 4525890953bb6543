#pragma once

// The screens a player meets, each put up over a running level with every value at its longest: the longest
// name a player may type (the current profile's), 99999 gems and money, 100 lives, and the longest level
// title of each mode. Shared by the measured and the photographed walk.

#include "Framework/GameApplication.h"
#include "Source/TD/Data/LocalStrings.h"
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/TDLevelCursor.h"
#include "Source/TD/Data/TDProfile.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/HUD/Menus/TMessageBox.h"
#include "Source/TD/Harness/TDGameHarness.h"
#include "Source/TD/Map/TDMap.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace layouttest
{
using tdtest::GameHarness;

inline const std::wstring& longestName()
{
    static const std::wstring name(16, L'W');
    return name;
}

// The episode with the longest name and its last level (hardcore episodes have two levels).
constexpr int kLongEpisode = 2;
constexpr int longLevel(int mode)
{
    return mode == kModeHardcore ? 1 : 3;
}

// A level of the first episode past its tutorial, with money, gems and lives at their largest.
inline void setExtremes(GameHarness& harness)
{
    TDMap* map = harness.map();
    map->mProfile->setGems(99999);
    map->mEconomy->mMoney = map->mEconomy->mShownMoney = 99999;
    map->mEconomy->mGems = 99999;
    map->mLives = map->mMaxLives = 100.0f;
    map->mHud->updateMoneyText();
    map->mHud->updateGemsText();
    map->mHud->updateLivesText();
}

inline void playWithExtremes(GameHarness& harness, int mode = kModeNormal, int episode = 0, int level = 1)
{
    harness.loadLevel(mode, episode, level);
    setExtremes(harness);
}

// Clicks the named button of the top screen.
inline void press(GameHarness& harness, const wchar_t* name)
{
    const math::Point2 at = harness.buttonCentre(name);
    harness.click(at.x, at.y);
}

struct Screen
{
    std::string name;
    // Puts the screen up over a level that plays with the extremes.
    std::function<void(GameHarness&)> open;
    // The episode carousel, whose neighbour cards lie partly past the screen's edges.
    bool carousel = false;
};

// Test names show the screen's name.
inline void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.name;
}

inline std::vector<Screen> screens()
{
    const char* modeNames[] = {"easy", "normal", "hard", "hardcore"};
    std::vector<Screen> all = {
        {"hud", [](GameHarness&) {}},
        {"main_menu", [](GameHarness& h) { h.map()->mHud->openMainMenu(); }},
        // Two more players with names as wide as the current one's, in rows of their own.
        {"profiles",
         [](GameHarness& h)
         {
             TDProfile* profile = h.map()->mProfile.get();
             for (const wchar_t* last : {L"M", L"H"})
                 profile->createProfile(longestName().substr(1) + last);
             profile->selectProfile(longestName());
             h.map()->mHud->openProfiles();
         }},
        {"name_input",
         [](GameHarness& h)
         {
             h.map()->mHud->openProfiles();
             h.step();
             press(h, L"rename");
             h.step();
             h.type(longestName());
         }},
        {"upgrade_shop", [](GameHarness& h) { h.map()->mHud->openShop(1); }},
        {"gem_shop", [](GameHarness& h) { h.map()->mHud->openGemShop(L"game"); }},
        {"ingame_menu", [](GameHarness& h) { h.map()->openIngameMenu(); }},
        {"ingame_options",
         [](GameHarness& h)
         {
             h.map()->openIngameMenu();
             h.step(30);
             press(h, L"options");
         }},
        {"ingame_confirm",
         [](GameHarness& h)
         {
             h.map()->openIngameMenu();
             h.step(30);
             press(h, L"restart");
         }},
        {"profile_deletion", [](GameHarness& h) { h.map()->mHud->showProfileDeletionDialog(); }},
        // A sixth player asked for: the message that there can be five at most.
        {"too_many",
         [](GameHarness& h)
         {
             TDProfile* profile = h.map()->mProfile.get();
             for (const wchar_t* last : {L"A", L"B", L"C", L"D"})
                 profile->createProfile(longestName().substr(1) + last);
             profile->selectProfile(longestName());
             h.map()->mHud->openProfiles();
             h.step();
             press(h, L"create");
         }},
        {"tutorial_skip", [](GameHarness& h) { h.map()->mHud->showTutorialCancelDialog(); }},
        // The widget message boxes: one button that closes, or a pair that confirm or go back.
        // With the longest reason a save gives.
        {"save_failed",
         [](GameHarness& h) { h.map()->onSaveFailed(L"the damaged player file cannot be moved aside"); }},
        {"damaged_profile",
         [](GameHarness&)
         {
             framework::GameApplication* app = framework::GetGameApplication();
             (void)TamselDialog::openModal(new TMessageBox(L"profile_corrupt", std::wstring()),
                                           app->GetFrameManager());
         }},
    };
    for (int mode = kModeEasy; mode <= kModeHardcore; ++mode)
    {
        const std::string m = modeNames[mode];
        all.push_back({"episodes_" + m,
                       [mode](GameHarness& h)
                       {
                           h.map()->mMode = mode;
                           h.map()->mHud->openEpisodeSelect();
                       },
                       true});
        all.push_back({"levels_" + m, [mode](GameHarness& h)
                       {
                           h.map()->mMode = mode;
                           h.map()->mEpisode = kLongEpisode;
                           h.map()->mHud->openLevelSelect();
                       }});
        for (bool won : {true, false})
            all.push_back({std::string(won ? "victory_" : "defeat_") + m, [mode, won](GameHarness& h)
                           {
                               playWithExtremes(h, mode, kLongEpisode, longLevel(mode));
                               h.map()->mHud->showLevelResult(won);
                           }});
        all.push_back({"banner_" + m, [mode](GameHarness& h)
                       {
                           playWithExtremes(h, mode, kLongEpisode, longLevel(mode));
                           h.map()->mHud->showLevelName();
                       }});
    }
    // The win that gives the long episode's last normal level its star: the gems hold the episode's bonus,
    // said under them.
    all.push_back({"victory_episode_bonus", [](GameHarness& h)
                   {
                       playWithExtremes(h, kModeNormal, kLongEpisode, longLevel(kModeNormal));
                       TDLevelResult starred;
                       starred.stars = 1;
                       for (int level = 0; level < longLevel(kModeNormal); ++level)
                           h.map()->mProfile->saveLevelResult(kLongEpisode, level, kModeNormal, starred);
                       h.map()->levelWon();
                       EXPECT_TRUE(h.map()->mProfile->getEventFlag(kLongEpisode + 1)) << "the bonus was paid";
                   }});
    return all;
}

} // namespace layouttest
