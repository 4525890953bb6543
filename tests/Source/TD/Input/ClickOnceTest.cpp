// Every click acts once, on the screen where it was pressed: the click that skips the last logo presses
// nothing on the main menu, a quick double-click acts once on the screen of its first click (a screen, a
// dialog or the next item of a screen takes no press in its first moments), and a press that something took
// (a wave marker, the tutorial's button) leaves its release nothing to act on.
#include "ReleaseWalk.h"

#include "../Shops/ShopTestSupport.h"
#include "Core/Widget/FrameManager.h"
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/TDProfile.h"
#include "Source/TD/Game.h"
#include "Source/TD/GameWindow.h"
#include "Source/TD/HUD/Controls/HUDButton.h"
#include "Source/TD/HUD/Controls/TutorialButton.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/HUD/Menus/HUDIngameMenu.h"
#include "Source/TD/HUD/Menus/HUDLevelResultWindow.h"
#include "Source/TD/HUD/Menus/HUDMainMenu.h"
#include "Source/TD/HUD/Menus/HUDModalDialog.h"
#include "Source/TD/HUD/Menus/HUDModalInput.h"
#include "Source/TD/HUD/Menus/HUDUnlockMessage.h"
#include "Source/TD/HUD/Menus/TMessageBox.h"
#include "Source/TD/HUD/Play/TDContextMenu.h"
#include "Source/TD/HUD/Select/HUDEpisodeSelectIOS.h"
#include "Source/TD/HUD/Select/HUDLevelPlate.h"
#include "Source/TD/HUD/Select/HUDLevelSelect.h"
#include "Source/TD/HUD/Shops/HUDShopPlate.h"
#include "Source/TD/HUD/Shops/HUDShopWindow.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Tutorial/TDTutorial.h"
#include "Source/TD/Units/TDWaveCallMarkers.h"
#include "Source/TD/Units/TDWaves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace releasetest;
using tdtest::GameHarness;
using Opening = GameHarness::Opening;

// The main menu's Upgrades button in the demo layout: under the middle of the screen, where a player's
// click on the last logo lands as often as anywhere.
constexpr float kShopX = 512.0f, kShopY = 416.0f;
// The episode card in the middle of the carousel.
constexpr float kCardX = 512.0f, kCardY = 384.0f;
// An owned build spot of level 1-1 and open ground.
constexpr float kOwnedSpotX = 376.0f, kOwnedSpotY = 442.0f;
constexpr float kGroundX = 300.0f, kGroundY = 400.0f;
// The confirmation's buttons (OK left, cancel right) and the in-game menu's resume button.
constexpr float kBoxOkX = 396.0f, kBoxCancelX = 636.0f, kBoxButtonY = 520.0f;
constexpr float kMenuX = 512.0f, kResumeY = 278.0f, kRestartY = 372.0f;

TEST(ClickOnce, TheClickThatSkipsTheLastLogoPressesNothingOnTheMainMenu)
{
    // However long the hand holds it: the main menu comes up under the held button and the release must
    // not press its Upgrades button (which takes a new player to the name dialog).
    for (const float hold : {0.0f, 0.15f, 0.5f})
    {
        SCOPED_TRACE("held " + std::to_string(hold) + " s");
        GameHarness harness;
        ASSERT_TRUE(harness.start(Opening::Splash));
        harness.click(300.0f, 300.0f); // the first logo
        ASSERT_EQ(harness.map()->mState, kStateSplash);
        if (hold > 0.0f)
            harness.heldClick(kShopX, kShopY, hold);
        else
            harness.click(kShopX, kShopY);
        harness.step(30);
        EXPECT_EQ(harness.map()->mState, kStateMainMenu);
        EXPECT_NE(dynamic_cast<HUDMainMenu*>(harness.map()->mHud->topWindow()), nullptr);
        EXPECT_EQ(harness.map()->mHud->getWindows().size(), 1u) << "no name dialog over the menu";
    }
}

// The walks to the screens of the double-click cases.
void namedMainMenu(Walk& w)
{
    w.toMainMenu();
    w.map().mProfile->createProfile(L"Anna");
}

void levelSelect(Walk& w)
{
    namedMainMenu(w);
    w.press(L"play");
    (void)w.waitFor(L"play");
    w.clickAt(kCardX, kCardY);
    ASSERT_NE(w.top<HUDLevelSelect>(), nullptr);
}

// The unlock message of level 1-1, with the first of its items showing.
void unlockMessage(Walk& w)
{
    levelSelect(w);
    const HUDLevelPlate& first = *w.top<HUDLevelSelect>()->mPlates.at(0);
    w.clickAt(first.mX + first.mWidth / 2.0f, first.mY + first.mHeight / 2.0f);
    w.harness().step();
    auto* message = w.top<HUDUnlockMessage>();
    ASSERT_NE(message, nullptr);
    ASSERT_GE(message->mIds.size(), 2u) << "a message of one item cannot show a second one";
    ASSERT_EQ(message->mCurrent, 0);
}

// The upgrade shop of a named player with 30 gems and nothing bought; its first plate, "Thick walls", costs
// 5, 10 and 20 gems for its steps.
void shop(Walk& w)
{
    namedMainMenu(w);
    TDEconomy& purse = *w.map().mEconomy;
    purse.addGems(30 - purse.mGems);
    w.press(L"shop");
    ASSERT_NE(w.top<HUDShopWindow>(), nullptr);
    ASSERT_EQ(w.top<HUDShopWindow>()->mPlates.at(0)->mUpgradeId, 1);
    ASSERT_EQ(w.map().mProfile->getUpgradeLevel(1), -1);
}

TEST(ClickOnce, AQuickDoubleClickActsOnceOnTheScreenOfItsFirstClick)
{
    struct Case
    {
        const char* name;
        std::function<void(Walk&)> enter;
        Target target;
        std::function<void(Walk&)> check;
    };
    const Case cases[] = {
        {"Play on the main menu: the episodes, not the first episode's levels", namedMainMenu,
         button(L"play"),
         [](Walk& w)
         {
             EXPECT_EQ(w.map().mState, kStateEpisodeSelect);
             EXPECT_NE(w.top<HUDEpisodeSelectIOS>(), nullptr);
         }},
        {"Back on the level select: the episodes, not the main menu", levelSelect, button(L"back"),
         [](Walk& w)
         {
             EXPECT_EQ(w.map().mState, kStateEpisodeSelect);
             EXPECT_NE(w.top<HUDEpisodeSelectIOS>(), nullptr);
         }},
        {"OK on the unlock message: its second item, read", unlockMessage, button(L"ok"),
         [](Walk& w)
         {
             EXPECT_EQ(w.map().mState, kStateUnlockMessage);
             auto* message = w.top<HUDUnlockMessage>();
             ASSERT_NE(message, nullptr);
             EXPECT_EQ(message->mCurrent, 1);
         }},
        {"the price of an upgrade: one step bought", shop, point(shoptest::buyX(), shoptest::buyY(0)),
         [](Walk& w)
         {
             EXPECT_EQ(w.map().mProfile->getUpgradeLevel(1), 0);
             EXPECT_EQ(w.map().mEconomy->mGems, 25);
         }},
    };
    // A hand's double-click, and the same two clicks with one slow frame of a loaded machine between
    // them (the frame that takes the first click's release lasts longer than a screen's first moment).
    struct Way
    {
        const char* name;
        std::function<void(GameHarness&, float, float)> click;
    };
    const Way ways[] = {
        {"quick", [](GameHarness& h, float x, float y) { h.doubleClick(x, y); }},
        {"split by a slow frame",
         [](GameHarness& h, float x, float y)
         {
             ASSERT_TRUE(h.waitForScreen());
             h.move(x, y);
             h.press(x, y);
             h.release(x, y);
             h.slowFrame(0.5f);
             h.press(x, y);
             h.release(x, y);
         }},
    };
    for (const Way& way : ways)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(way.name) + ": " + c.name);
            GameHarness harness;
            ASSERT_TRUE(harness.start(Opening::Splash));
            Walk walk(harness);
            c.enter(walk);
            if (::testing::Test::HasFatalFailure())
                return;
            const math::Point2 at = c.target(walk);
            ASSERT_GE(at.x, 0.0f) << "nothing to click";
            way.click(harness, at.x, at.y);
            harness.step(30);
            c.check(walk);
        }
}

// Level 1-1 with the next wave's marker moved over an owned build spot.
struct MarkerOverSpot
{
    GameHarness harness;
    float x = 0.0f, y = 0.0f;

    bool start()
    {
        // The level takes clicks once it has been up for a moment; the marker is due ten seconds after.
        if (!harness.start() || !harness.waitForScreen())
            return false;
        TDMap& map = *harness.map();
        TDWaveCallMarkers& markers = *map.mWaveCallMarkers;
        markers.clear();
        markers.add(map.getFirstSpawnPoint());
        if (markers.getMarkers().empty())
            return false;
        markers.mDueTime = map.mWaves->mClock + 10.0f;
        math::Rect& r = markers.getMarkers()[0]->mRect;
        r.x = kOwnedSpotX - r.width * 0.5f;
        r.y = kOwnedSpotY - r.height * 0.5f;
        x = kOwnedSpotX;
        y = kOwnedSpotY;
        return true;
    }
};

TEST(ClickOnce, APressOnTheWaveMarkerCallsTheWaveAndItsReleaseOpensNoRingUnderIt)
{
    MarkerOverSpot level;
    ASSERT_TRUE(level.start());
    TDMap& map = *level.harness.map();
    const int money = map.mEconomy->mMoney;
    level.harness.click(level.x, level.y);
    EXPECT_EQ(map.mEconomy->mMoney, money + 20) << "ten seconds early: twenty money";
    EXPECT_EQ(map.mContextMenu, nullptr);

    // With the marker gone the spot takes the next click as ever.
    level.harness.click(level.x, level.y);
    ASSERT_NE(map.mContextMenu, nullptr);
    EXPECT_EQ(map.mContextMenu->mKind, kMenuBuild);
}

TEST(ClickOnce, TheTutorialsButtonActsOnlyOnAClickOfItsOwn)
{
    GameHarness harness;
    harness.mTutorial = true;
    ASSERT_TRUE(harness.start());
    TDTutorial& tutorial = *TDTutorial::Instance();
    tutorial.onEvent(L"unlock_window_close");
    ASSERT_TRUE(tutorial.isShown());
    const math::Point3 skip = tutorial.getSkipButton()->GetPosition();
    const GameWindow& board = *harness.game()->GetGameWindow();

    // A press on the ground dragged onto the button, and a press on the button dragged away: neither skips.
    harness.press(kGroundX, kGroundY);
    harness.drag(skip.x, skip.y);
    harness.release(skip.x, skip.y);
    harness.step();
    EXPECT_EQ(board.mOverlayDialog, nullptr);
    harness.press(skip.x, skip.y);
    harness.drag(kGroundX, kGroundY);
    harness.release(kGroundX, kGroundY);
    harness.step();
    EXPECT_EQ(board.mOverlayDialog, nullptr);
    EXPECT_TRUE(tutorial.isShown());

    // A click on it asks for the confirmation, which takes no press in its first moment.
    harness.click(skip.x, skip.y);
    harness.step();
    auto* confirm = dynamic_cast<HUDModalDialog*>(board.mOverlayDialog);
    ASSERT_NE(confirm, nullptr);
    const math::Rect yes = confirm->child(1)->mNormal->mRect;
    harness.clickNow(yes.x + yes.width / 2, yes.y + yes.height / 2);
    harness.step();
    EXPECT_TRUE(tutorial.isEnabled()) << "a click on the confirmation as it comes up";
    harness.click(yes.x + yes.width / 2, yes.y + yes.height / 2);
    harness.step();
    EXPECT_FALSE(tutorial.isEnabled());
}

// The in-game menu of level 1-1 with the confirmation of its restart over it.
void confirmationOverTheMenu(GameHarness& harness)
{
    harness.map()->openIngameMenu();
    harness.click(kMenuX, kRestartY);
    harness.step();
}

template <class Dialog>
Dialog* topDialog(GameHarness& harness)
{
    Dialog* found = nullptr;
    for (const widget::FrameEntry& entry : harness.game()->GetFrameManager()->GetFrames())
        if (auto* dialog = dynamic_cast<Dialog*>(entry.frame); dialog && entry.tier == widget::FrameTierModal)
            found = dialog;
    return found;
}

TEST(ClickOnce, ADialogAndTheScreenItUncoversTakeNoClickInTheirFirstMoment)
{
    GameHarness harness;
    ASSERT_TRUE(harness.start());
    TDMap& map = *harness.map();
    confirmationOverTheMenu(harness);
    ASSERT_NE(topDialog<TMessageBox>(harness), nullptr);
    // Its OK at once, as the second click of a double-click on the menu's button: nothing.
    harness.clickNow(kBoxOkX, kBoxButtonY);
    harness.step(2);
    EXPECT_NE(topDialog<TMessageBox>(harness), nullptr) << "the confirmation stays";
    EXPECT_EQ(map.mState, kStateIngameMenu);

    // Its cancel once it has been up for a moment; the menu it uncovers ignores a click at once.
    harness.click(kBoxCancelX, kBoxButtonY);
    harness.step(2);
    ASSERT_EQ(topDialog<TMessageBox>(harness), nullptr);
    harness.clickNow(kMenuX, kResumeY);
    harness.step();
    EXPECT_EQ(map.mState, kStateIngameMenu);
    EXPECT_NE(dynamic_cast<HUDIngameMenu*>(map.mHud->topWindow()), nullptr);
    harness.click(kMenuX, kResumeY);
    EXPECT_EQ(map.mState, kStatePlaying) << "a moment later the menu takes the click";
}

// Where the result window of level 1-1 has its level-select button ("menu"), from a look at the window in a
// game of its own.
math::Point2 resultMenuButton()
{
    GameHarness look;
    if (!look.start())
        return math::Point2(-1.0f, -1.0f);
    look.map()->levelWon();
    look.step();
    return look.buttonCentre(L"menu");
}

// Level 1-1 at its end: the result window comes up over the frozen level, its level-select button over the
// spell bar, where a player's hand may be in the middle of a click.
struct LevelEnd
{
    explicit LevelEnd(math::Point2 button) : menu(button) {}

    bool start() { return menu.x >= 0.0f && harness.start(); }
    TDMap& map() { return *harness.map(); }
    bool showsResult() { return dynamic_cast<HUDLevelResultWindow*>(map().mHud->topWindow()) != nullptr; }

    math::Point2 menu;
    GameHarness harness;
};

TEST(ClickOnce, AClickAsTheLevelEndsLeavesTheResultWindowUpForThePlayerToSee)
{
    const math::Point2 menu = resultMenuButton();
    // The button lies over a spell's place on the bar: the click was aimed at a spell.
    {
        LevelEnd level(menu);
        ASSERT_TRUE(level.start());
        const std::vector<TDFrameEntry*>& places = level.map().mHud->getSpellSlots();
        EXPECT_TRUE(std::any_of(places.begin(), places.end(),
                                [&](const TDFrameEntry* place)
                                {
                                    const math::Rect& r = place->mRect;
                                    return menu.x >= r.x && menu.x <= r.x + r.width && menu.y >= r.y &&
                                           menu.y <= r.y + r.height;
                                }))
            << "the level-select button is over no spell: the case no longer shows the fault";
    }
    // The window grows in for a quarter of a second; until it has stood for a moment at its full size no
    // click leaves it, however the click falls (a hand's quick click, or one held over several frames).
    for (const float after : {0.0f, 0.1f, 0.2f, 0.3f, 0.4f})
        for (const bool held : {false, true})
        {
            SCOPED_TRACE("clicked " + std::to_string(after) + " s after the level's end" + (held ? ", held" : ""));
            LevelEnd level(menu);
            ASSERT_TRUE(level.start());
            level.map().levelWon();
            level.harness.step(static_cast<int>(after / GameHarness::kStep + 0.5f));
            level.harness.move(level.menu.x, level.menu.y);
            level.harness.press(level.menu.x, level.menu.y);
            level.harness.step(held ? 6 : 0);
            level.harness.release(level.menu.x, level.menu.y);
            level.harness.step(2);
            EXPECT_EQ(level.map().mState, kStateWon);
            EXPECT_TRUE(level.showsResult());
        }
    // A click once the window stands there is the player's: the level select.
    LevelEnd level(menu);
    ASSERT_TRUE(level.start());
    level.map().levelWon();
    level.harness.step(60);
    level.harness.click(level.menu.x, level.menu.y);
    level.harness.step(2);
    EXPECT_EQ(level.map().mState, kStateLevelSelect);
}

TEST(ClickOnce, APressOnOneScreenReleasedOnTheNextActsOnNeither)
{
    // A press on a spell, held while the level ends and its result window comes up and settles; the release
    // over the window's level-select button is not a click on it, and the spell was not armed either.
    LevelEnd level(resultMenuButton());
    ASSERT_TRUE(level.start());
    ASSERT_TRUE(level.harness.waitForScreen());
    level.harness.move(level.menu.x, level.menu.y);
    level.harness.press(level.menu.x, level.menu.y);
    level.harness.step();
    level.map().levelWon();
    level.harness.step(60);
    level.harness.release(level.menu.x, level.menu.y);
    level.harness.step(2);
    EXPECT_EQ(level.map().mState, kStateWon);
    EXPECT_TRUE(level.showsResult());
    EXPECT_EQ(level.map().mArmedSpell, nullptr);
}

TEST(ClickOnce, AWindowThatClosesHoldsTheScreenItUncovers)
{
    // A double-click on the in-game menu's Resume: the first click resumes, the second falls on the level
    // beneath, where the next wave's marker lies under the button; it must not call the wave.
    MarkerOverSpot level;
    ASSERT_TRUE(level.start());
    TDMap& map = *level.harness.map();
    math::Rect& marker = map.mWaveCallMarkers->getMarkers()[0]->mRect;
    marker.x = kMenuX - marker.width * 0.5f;
    marker.y = kResumeY - marker.height * 0.5f;
    const int money = map.mEconomy->mMoney;
    map.openIngameMenu();
    level.harness.step();
    ASSERT_NE(dynamic_cast<HUDIngameMenu*>(map.mHud->topWindow()), nullptr);
    level.harness.doubleClick(kMenuX, kResumeY);
    level.harness.step(30);
    EXPECT_EQ(map.mState, kStatePlaying);
    EXPECT_EQ(map.mHud->topWindow(), nullptr);
    EXPECT_EQ(map.mEconomy->mMoney, money) << "the wave was called early";
    EXPECT_EQ(map.mWaveCallMarkers->getMarkers().size(), 1u);

    // A moment later the level takes the click.
    level.harness.click(kMenuX, kResumeY);
    EXPECT_GT(map.mEconomy->mMoney, money);
}

} // namespace
