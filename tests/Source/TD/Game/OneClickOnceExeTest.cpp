// Every click acts once, on the screen where it was pressed, in build/corvantis on the demo data, played with
// the mouse as a hand plays it on a display of the test's own (1366 x 768 bare, 1920 x 1080 under openbox):
// a click held on the last splash logo presses nothing on the main menu that comes up under it, a quick
// double-click on an upgrade's price buys one step and one on Play opens the episodes and no more, and the
// options dialog's switches follow Alt+Enter at once. Screens are known by their layout pictures, never by
// the order they come in; the screens met are kept as one_click_<display>_<step>.png in the test's build
// folder.
#include "Source/TD/Harness/ExeTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tdtest::demoscreens;
using tdtest::Shot;

// The title logo, the last splash picture (kept as JPEG, where the maker's logo before it is a PNG).
constexpr const char* kTitleLogo = "corvantis.jpg";
// A hand's held click and a quick double-click (80 to 100 ms from the first press to the last release).
constexpr auto kHold = 150ms;
constexpr auto kDoubleClickGap = 30ms;
// A while of the game's own time in which a second step or a second screen would have come.
constexpr auto kAWhile = 1500ms;

struct Display
{
    const char* name;
    int width;
    int height;
    const char* manager; // "" for a bare server
};

class OneClickOnce : public tdtest::ExeTest<::testing::TestWithParam<Display>>
{
protected:
    OneClickOnce() : ExeTest("one-click") {}

    // The game on a fresh user folder holding the given profiles (none: a new player), on the display of
    // the test's parameter or on the one given.
    void Start(const std::string& profiles = {}, const Display* on = nullptr)
    {
        mDisplay = on ? *on : GetParam();
        MakePlayer(mDisplay.width, mDisplay.height, mDisplay.manager);
        if (!profiles.empty())
        {
            fs::create_directories(player->userFolder());
            std::ofstream(player->userFolder() / "profiles.xml") << profiles;
        }
        ASSERT_EQ(player->start(), "");
    }

    // The display the game runs on.
    Display mDisplay{};

    // What a grab shows of the start: a splash logo (the maker's or the title), the menu, or neither yet.
    enum class Seen
    {
        None,
        Maker,
        Title,
        Menu,
    };
    Seen Which(const Shot& shot) const
    {
        const std::string splash = player->splashShown(shot);
        if (splash.empty())
            return player->shows(shot, kMenu, "title") ? Seen::Menu : Seen::None;
        return splash == kTitleLogo ? Seen::Title : Seen::Maker;
    }

    // Clicks every splash logo away at the point, once each as it shows (the title held for `hold`), until
    // the main menu shows; the logo clicked last before it (None when none was).
    Seen SkipLogos(float x, float y, std::chrono::milliseconds hold)
    {
        Seen clicked = Seen::None;
        for (;;)
        {
            // The game is held while each grab is looked at: no logo passes unseen, and the one seen is still
            // up when the click comes.
            Seen seen = Seen::None;
            if (!player->waitForShotHeld("one_click_" + std::string(mDisplay.name) + "_no_logo",
                                         [&](const Shot& shot)
                                         {
                                             seen = Which(shot);
                                             return seen != Seen::None && seen != clicked;
                                         }))
                return clicked;
            if (seen == Seen::Menu)
                return clicked;
            if (seen == Seen::Title && hold.count() > 0)
                player->heldClick(x, y, hold);
            else
                player->click(x, y);
            clicked = seen;
        }
    }

    // The splash logos clicked away, then the main menu (a press waits until it takes clicks).
    void ToMainMenu()
    {
        (void)SkipLogos(100.0f, 100.0f, {});
        ASSERT_TRUE(WaitForMenu()) << player->output();
    }

    // The upgrade shop, known by the icon of its first offer, "Thick walls" (its header and its list's back
    // look too much like the menu's sky).
    bool ShopShows(const Shot& shot) const { return player->shows(shot, kShop, "icons/walls"); }
    // The menu's title (its buttons pass under a drifting cloud and the pointer's hover).
    bool MenuShows(const Shot& shot) const { return Which(shot) == Seen::Menu; }
    bool WaitForMenu()
    {
        return player->waitForShot("menu", [&](const Shot& shot) { return MenuShows(shot); });
    }

    void Keep(const Shot& shot, const std::string& step) const
    {
        shot.save(fs::path(CORV_SHOT_DIR) /
                  (std::string("one_click_") + mDisplay.name + "_" + step + ".png"));
    }

    // The stored profile's text between its name and its end.
    std::string StoredProfile(const std::string& name) const
    {
        const std::string profiles = player->profiles();
        const size_t at = profiles.find("name=\"" + name + "\"");
        if (at == std::string::npos)
            return {};
        return profiles.substr(at, profiles.find("</Profile>", at) - at);
    }
};

TEST_P(OneClickOnce, AClickHeldOnTheLastLogoPressesNothingOnTheMainMenu)
{
    // A new player: the menu's Upgrades button would ask for a name.
    ASSERT_NO_FATAL_FAILURE(Start());
    const tdtest::LayoutLayer shop = player->layer(kMenu, "button/b1_shop/pos");
    // Each logo is skipped by a click over the place of Upgrades, the last one held.
    // The title is the last logo: the held click is the one before the menu, and no logo comes after it.
    ASSERT_TRUE(SkipLogos(shop.centreX(), shop.centreY(), kHold) == Seen::Title)
        << "the title went before it was clicked, or a logo came after it";
    ASSERT_TRUE(WaitForMenu()) << player->output();
    // A while later the menu is still there, alone.
    ASSERT_TRUE(player->playFor(kAWhile));
    const Shot shot = player->grab();
    Keep(shot, "after_splash");
    EXPECT_TRUE(MenuShows(shot));
    EXPECT_FALSE(player->shows(shot, kModal, "back", 0.75) && player->shows(shot, kModal, "button/b1_normal"))
        << "the name dialog of Upgrades came up";
    EXPECT_FALSE(ShopShows(shot)) << "the upgrade shop came up";
}

TEST_P(OneClickOnce, ADoubleClickOnAPriceBuysOneStepAndOnPlayOpensTheEpisodesOnly)
{
    // A named player with 30 gems; the first upgrade, "Thick walls", costs 5, 10 and 20 for its steps.
    ASSERT_NO_FATAL_FAILURE(Start("<Profiles currentProfile=\"Anna\"><Profile name=\"Player\"/>"
                                  "<Profile name=\"Anna\"><gems amount=\"30\"/></Profile></Profiles>"));
    ASSERT_NO_FATAL_FAILURE(ToMainMenu());

    player->click(player->layer(kMenu, "button/b1_shop/pos"));
    ASSERT_TRUE(player->waitForShot("shop", [&](const Shot& shot) { return ShopShows(shot); }));
    player->doubleClick(player->layer(kShop, "item_plate/buy_in").centreX(),
                        player->layer(kShop, "item_plate/buy_in").centreY(), kDoubleClickGap);
    // Until the gems go; then a moment for a second step to be bought, if it is.
    ASSERT_TRUE(xtest::WaitUntil(
        [&] { return StoredProfile("Anna").find("amount=\"30\"") == std::string::npos; }, 30s))
        << player->profiles();
    ASSERT_TRUE(player->playFor(kAWhile));
    Keep(player->grab(), "price");
    EXPECT_NE(StoredProfile("Anna").find("id=\"1\" level=\"0\""), std::string::npos) << player->profiles();
    EXPECT_NE(StoredProfile("Anna").find("amount=\"25\""), std::string::npos) << player->profiles();

    player->click(player->layer(kShop, "button/back_ac"));
    ASSERT_TRUE(WaitForMenu());
    player->doubleClick(player->layer(kMenu, "button/b2_play/pos").centreX(),
                        player->layer(kMenu, "button/b2_play/pos").centreY(), kDoubleClickGap);
    ASSERT_TRUE(player->waitForLayer(kEpisodes, "button/play"));
    ASSERT_TRUE(player->playFor(kAWhile));
    const Shot shot = player->grab();
    Keep(shot, "play");
    EXPECT_TRUE(player->shows(shot, kEpisodes, "button/play")) << "the episodes went";
    EXPECT_FALSE(player->shows(shot, kLevels, "gems_plate")) << "the first episode's levels came up";
}

// The options dialog's switches (middles of the 240 x 64 faces), near their tops, above their captions.
constexpr float kWindowSwitchX = 382.0f;
constexpr float kFullScreenSwitchX = 642.0f;
constexpr float kSwitchY = 541.0f;

// The options dialog, with the switch of the mode chosen and the other not.
bool SwitchesShow(const tdtest::PlayerDriver& player, const Shot& shot, bool windowed)
{
    return player.shows(shot, kOptions, "title") &&
           player.shows(shot, kOptions, "main_options/window/window_in") == windowed &&
           player.shows(shot, kOptions, "main_options/fullscreen/main_menu_in") == !windowed;
}

// The options dialog open while Alt+Enter switches the mode: its switches mark the new mode at once, and the
// one not chosen takes the next click. On a 1920 x 1080 display (the parameter's server), where the largest
// window fits.
TEST_P(OneClickOnce, TheOptionsSwitchesFollowAltEnterAtOnce)
{
    const Display wide{GetParam().manager[0] != '\0' ? "openbox_1920" : "bare_1920", 1920, 1080,
                       GetParam().manager};
    ASSERT_NO_FATAL_FAILURE(Start({}, &wide));
    const Display& display = mDisplay;
    const auto fullScreen = [&]
    { return player->windowWidth() == display.width && player->windowHeight() == display.height; };
    const auto chosen = [&](bool windowed)
    {
        return [&, windowed](const Shot& shot)
        { return fullScreen() == !windowed && SwitchesShow(*player, shot, windowed); };
    };
    const auto kept = [&](const std::string& step)
    { return std::string("one_click_") + display.name + "_failed_" + step; };
    const auto waitFor = [&](const std::string& step, bool windowed)
    { return player->waitForShot(kept(step), chosen(windowed), 60s); };
    ASSERT_NO_FATAL_FAILURE(ToMainMenu());
    ASSERT_TRUE(
        player->click(player->layer(kMenu, "button/b1_options/pos"),
                      {[&](const Shot& shot) { return MenuShows(shot); }, chosen(false), kept("options")}))
        << "the options dialog did not open in full screen";

    player->key("Return", true);
    ASSERT_TRUE(waitFor("alt_enter", true)) << "a window, and its switch chosen";
    Keep(player->grab(), "alt_enter_window");
    ASSERT_TRUE(player->click(kFullScreenSwitchX, kSwitchY,
                              {chosen(true), chosen(false), kept("full_screen_switch")}))
        << "the full-screen switch took the click";

    player->key("Return", true);
    ASSERT_TRUE(waitFor("alt_enter_again", true));
    player->key("Return", true);
    ASSERT_TRUE(waitFor("alt_enter_back", false));
    Keep(player->grab(), "alt_enter_full_screen");
    ASSERT_TRUE(player->click(kWindowSwitchX, kSwitchY, {chosen(false), chosen(true), kept("window_switch")}))
        << "the window switch took the click";
}

INSTANTIATE_TEST_SUITE_P(Displays, OneClickOnce,
                         ::testing::Values(Display{"bare_1366", 1366, 768, ""},
                                           Display{"openbox_1920", 1920, 1080, "openbox"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
