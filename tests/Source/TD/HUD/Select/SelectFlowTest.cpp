// The name input, the profiles screen with its dialogs, and the unlock message before a level, played through
// the pointer and the keyboard on the demo data.
#include "SelectTestSupport.h"

#include "Core/File/Profiles.h"
#include "Source/TD/Data/LocalStrings.h"
#include "Source/TD/Data/TDUnlocks.h"
#include "Source/TD/Game.h"
#include "Source/TD/GameWindow.h"
#include "Source/TD/HUD/Controls/HUDButton.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/HUD/Menus/HUDModalDialog.h"
#include "Source/TD/HUD/Menus/HUDModalInput.h"
#include "Source/TD/HUD/Menus/HUDUnlockMessage.h"
#include "Source/TD/HUD/Select/HUDEpisodeSelectIOS.h"
#include "Source/TD/HUD/Select/HUDProfiles.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/TDTestUtil.h"
#include "Source/TD/Tutorial/TDTutorial.h"

#include <fstream>

namespace
{
using selecttest::SelectScreens;

// Key code for backspace, the ASCII backspace character.
constexpr int kBackspace = 8;

// Looks a key up in the loaded string sheet.
std::wstring text(const wchar_t* key)
{
    return LocalStrings::Instance()->get(key);
}

// The input's OK button is its child 1. It counts as shown only when it exists and its visible
// flag is non-zero. The tests use it to tell whether the typed name would be accepted.
bool okShown(const HUDModalInput* input)
{
    return input->child(1) != nullptr && input->child(1)->mVisible != 0;
}

// Fixture that opens the new-profile name input from a chosen place, and makes profiles through
// the profiles screen's create button.
class NameInput : public SelectScreens
{
protected:
    // The input for a new profile, asked from the place `from` names ("mmenu", "shop" or "" for the
    // profiles screen, which lies below it then).
    HUDModalInput* openNewProfileInput(const std::wstring& from)
    {
        // For "" the profiles screen has to lie below the input, so it is opened first unless it
        // is already on top.
        if (from.empty() && top<HUDProfiles>() == nullptr)
        {
            hud().openProfiles();
            mHarness.step();
        }
        // The place recorded here decides where ok and cancel lead afterwards. The cancel and
        // ok-path tests check this for "mmenu", "shop" and "".
        mMap->mCurrentScreen = from;
        mMap->mState = kStateNewProfileName;
        hud().showModalInput();
        mHarness.step();
        return top<HUDModalInput>();
    }
    // A profile made through the input opened from the profiles screen.
    void createProfile(const std::wstring& name)
    {
        if (top<HUDProfiles>() == nullptr)
        {
            hud().openProfiles();
            mHarness.step();
        }
        press(L"create");
        HUDModalInput* input = top<HUDModalInput>();
        ASSERT_NE(input, nullptr);
        // The input opens with a suggested name, which is erased key by key before the wanted name
        // is typed.
        while (!input->mText.empty())
            mHarness.key(kBackspace);
        mHarness.type(name);
        press(L"ok");
    }
};

TEST_F(NameInput, TypingKeepsSixteenCharactersOfLettersAndDigitsAndShowsOkForANewName)
{
    // The harness's fresh profiles file holds one default profile, so the store lists one name.
    ASSERT_EQ(file::Profiles::Instance()->GetNames().size(), 1u) << "a new file holds its default profile";
    HUDModalInput* input = openNewProfileInput(L"");
    ASSERT_NE(input, nullptr);
    // The suggested name ends in the number of profiles the store holds: 1 here, and 3 once Ada
    // and Bob are added.
    EXPECT_EQ(input->mText, text(L"default_player") + L"1")
        << "no player yet: the store holds its first profile";
    // The map keeps a copy of the typed text in mTypedName, which is checked after every key
    // below.
    EXPECT_EQ(mMap->mTypedName, input->mText);
    EXPECT_TRUE(okShown(input));

    struct Case
    {
        const char* what;
        int backspaces;
        std::wstring typed;
        std::wstring expected;
        bool ok;
    };
    // The cases run in order on one input, each starting from the text the one before left behind.
    // For example, "Ada42" (5 characters) plus the 16 typed letters is cut at 16 characters. Only
    // "bcdefghijkl" gets in, giving "Ada42bcdefghijkl". The 99 backspaces of the first case are
    // more than the text holds, and an empty name hides OK.
    const Case cases[] = {
        {"all erased: no name", 99, L"", L"", false},
        {"letters and digits", 0, L"Ada42", L"Ada42", true},
        {"spaces, signs and other scripts are refused", 0, L" -_!\u00e9\u0416.", L"Ada42", true},
        {"up to sixteen", 0, L"bcdefghijklmnopq", L"Ada42bcdefghijkl", true},
        {"a seventeenth is dropped", 0, L"Z", L"Ada42bcdefghijkl", true},
        {"backspace takes the sixteenth", 1, L"", L"Ada42bcdefghijk", true},
        {"then room again", 0, L"Q", L"Ada42bcdefghijkQ", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Backspaces come before the typing within a case, so "backspace takes the sixteenth"
        // removes the final "l".
        for (int i = 0; i < c.backspaces; ++i)
            mHarness.key(kBackspace);
        mHarness.type(c.typed);
        EXPECT_EQ(input->mText, c.expected);
        EXPECT_EQ(mMap->mTypedName, c.expected);
        EXPECT_EQ(okShown(input), c.ok);
    }
}

TEST_F(NameInput, AnExistingNameHidesOkCaseIncluded)
{
    createProfile(L"Ada");
    createProfile(L"Bob");
    // profileNames lists only the profiles made in the test. The default one is counted by the
    // store, hence 2 names here against 3.
    ASSERT_EQ(profileNames(), (std::vector<std::wstring>{L"Ada", L"Bob"}));
    ASSERT_EQ(file::Profiles::Instance()->GetNames().size(), 3u) << "the default profile, Ada and Bob";
    HUDModalInput* input = openNewProfileInput(L"");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->mText, text(L"default_player") + L"3") << "the first profile, Ada and Bob";
    struct Case
    {
        std::wstring name;
        bool ok;
    };
    // Names compare with case: "ada" is new while "Ada" exists. "Bo", a prefix of "Bob", is new as
    // well.
    for (const Case& c : {Case{L"Ada", false}, Case{L"ada", true}, Case{L"Bob", false}, Case{L"Bo", true}})
    {
        while (!input->mText.empty())
            mHarness.key(kBackspace);
        mHarness.type(c.name);
        EXPECT_EQ(okShown(input), c.ok) << std::string(c.name.begin(), c.name.end());
    }
    // A hidden OK cannot be pressed: the release on its place answers nothing.
    while (!input->mText.empty())
        mHarness.key(kBackspace);
    mHarness.type(L"Ada");
    // The click target comes from OK's normal frame rect, so the click lands exactly where the
    // hidden button lies.
    const math::Rect place = input->child(1)->mNormal->mRect;
    clickAt(place.x + place.width / 2, place.y + place.height / 2);
    // Nothing answered the release: the state still waits for a name and no third profile was
    // made.
    EXPECT_EQ(mMap->mState, kStateNewProfileName);
    EXPECT_EQ(profileNames().size(), 2u);
}

TEST_F(NameInput, OkFromTheMenuCreatesTheProfileAndOpensTheEpisodeSelect)
{
    // From the main menu, ok goes on to the episode select with the new profile current. The typed
    // name is cleared afterwards.
    HUDModalInput* input = openNewProfileInput(L"mmenu");
    ASSERT_NE(input, nullptr);
    while (!input->mText.empty())
        mHarness.key(kBackspace);
    mHarness.type(L"Ada");
    press(L"ok");
    EXPECT_EQ(mMap->mState, kStateEpisodeSelect);
    EXPECT_NE(top<HUDEpisodeSelectIOS>(), nullptr);
    EXPECT_EQ(profileNames(), std::vector<std::wstring>{L"Ada"});
    EXPECT_EQ(mMap->mProfile->getCurrentName(), L"Ada");
    EXPECT_TRUE(mMap->mTypedName.empty());
}

TEST_F(NameInput, CancelReturnsWhereTheInputWasAskedFromWithoutAProfile)
{
    struct Case
    {
        const wchar_t* from;
        int state;
    };
    // From "mmenu" and from "shop", cancel leads to the main menu. From "" it leads back to the
    // profiles screen below the input.
    for (const Case& c :
         {Case{L"mmenu", kStateMainMenu}, Case{L"shop", kStateMainMenu}, Case{L"", kStateProfiles}})
    {
        SCOPED_TRACE(std::string(c.from, c.from + std::wcslen(c.from)));
        ASSERT_NE(openNewProfileInput(c.from), nullptr);
        press(L"cancel");
        EXPECT_EQ(mMap->mState, c.state);
        EXPECT_EQ(top<HUDModalInput>(), nullptr);
        EXPECT_TRUE(profileNames().empty());
        // Windows are deleted between cases so each opens on an empty stack. For "",
        // openNewProfileInput opens the profiles screen again.
        hud().deleteWindows();
    }
}

// Adds helpers for the profiles screen. Rows are numbered 1 to 5: row k is the text named
// "profile" plus k, and its marker is the button "p" plus k.
class Profiles : public NameInput
{
protected:
    HUDProfiles* openProfiles()
    {
        hud().openProfiles();
        mHarness.step();
        return top<HUDProfiles>();
    }
    // Returns "(none)" when the screen has no such text. This keeps a missing row apart from one
    // showing the empty-profile label.
    std::wstring row(HUDProfiles* screen, int k)
    {
        for (const auto& [name, shown] : screen->mTexts)
            if (name == L"profile" + std::to_wstring(k))
                return shown;
        return L"(none)";
    }
    bool markerShown(HUDProfiles* screen, int k)
    {
        HUDButtonOver* marker = screen->findButton(L"p" + std::to_wstring(k));
        return marker != nullptr && marker->mVisible != 0;
    }
};

TEST_F(Profiles, RowsShowTheNamesAndTheMarkerTheCurrentOne)
{
    HUDProfiles* screen = openProfiles();
    ASSERT_NE(screen, nullptr);
    // With only the file's default profile stored, all five rows read as empty and none carries
    // the marker.
    for (int k = 1; k <= 5; ++k)
    {
        EXPECT_EQ(row(screen, k), text(L"empty_profile"));
        EXPECT_FALSE(markerShown(screen, k));
    }
    // The confirm button stays hidden while no listed profile exists.
    EXPECT_EQ(screen->findButton(L"confirm")->mVisible, 0);
    // Without a profile, rename and delete do nothing.
    press(L"rename");
    EXPECT_EQ(mMap->mState, kStateProfiles);
    press(L"delete");
    // Delete opens no confirmation in the game window's overlay slot.
    EXPECT_EQ(Game::Get()->GetGameWindow()->mOverlayDialog, nullptr);

    createProfile(L"Ada");
    createProfile(L"Bob");
    EXPECT_EQ(mMap->mState, kStateProfiles);
    // The same screen object is on top again: the input went back to it instead of opening a new
    // profiles screen.
    ASSERT_EQ(top<HUDProfiles>(), screen) << "the input returned to the screen below";
    EXPECT_EQ(row(screen, 1), L"Ada");
    EXPECT_EQ(row(screen, 2), L"Bob");
    EXPECT_EQ(row(screen, 3), text(L"empty_profile"));
    EXPECT_FALSE(markerShown(screen, 1));
    EXPECT_TRUE(markerShown(screen, 2)) << "a new profile becomes the current one";
    EXPECT_NE(screen->findButton(L"confirm")->mVisible, 0);

    // A press on a row selects that profile at once (once the screen the name input uncovered takes
    // presses again); an empty row changes nothing.
    ASSERT_TRUE(mHarness.waitForScreen());
    // The press lands 5 in from the top-left corner of row 1's text rect.
    const TDFrameEntry* first = screen->mTextRects.at(L"profile1");
    mHarness.move(first->mRect.x + 5, first->mRect.y + 5);
    mHarness.press(first->mRect.x + 5, first->mRect.y + 5);
    // The choice takes effect on the press, before the release, both in the map's profile and in
    // the profiles store.
    EXPECT_EQ(mMap->mProfile->getCurrentName(), L"Ada");
    EXPECT_EQ(file::Profiles::Instance()->GetCurrentName(), L"Ada");
    EXPECT_TRUE(markerShown(screen, 1));
    EXPECT_FALSE(markerShown(screen, 2));
    mHarness.release(first->mRect.x + 5, first->mRect.y + 5);
    const TDFrameEntry* fourth = screen->mTextRects.at(L"profile4");
    // Row 4 is empty, so pressing it leaves Ada current.
    clickAt(fourth->mRect.x + 5, fourth->mRect.y + 5);
    EXPECT_EQ(mMap->mProfile->getCurrentName(), L"Ada");
}

// A file of ten thousand players (more than any screen holds, as a damaged or hand-made file may give): the
// five rows show the first players and the current one, whose row chooses them again.
TEST(ProfilesOfAHugeFile, TheCurrentPlayerHasARowAndIsChosenByIt)
{
    // Uses its own harness rather than the fixture, so that the profiles file can be written into
    // the user folder before the game starts.
    tdtest::GameHarness harness;
    // The file lists "Player" and then P0 to P9999, 10001 profiles in all, with P9999 marked as
    // the current one.
    std::string file = "<Profiles currentProfile=\"P9999\"><Profile name=\"Player\"/>";
    for (int i = 0; i < 10000; ++i)
        file += "<Profile name=\"P" + std::to_string(i) + "\"/>";
    std::ofstream(harness.userFolder() / "profiles.xml", std::ios::binary) << file << "</Profiles>";
    ASSERT_TRUE(harness.start(tdtest::GameHarness::Opening::Splash));
    TDMap& map = *harness.map();
    // The current profile is taken from the file's currentProfile attribute, even though it lies
    // far past anything a row can show.
    ASSERT_EQ(map.mProfile->getCurrentName(), L"P9999");
    map.mHud->openProfiles();
    harness.step();
    // The cast yields null if any other kind of window is on top.
    auto* screen = dynamic_cast<HUDProfiles*>(map.mHud->topWindow());
    ASSERT_NE(screen, nullptr);
    const auto row = [&](int k)
    {
        for (const auto& [name, shown] : screen->mTexts)
            if (name == L"profile" + std::to_wstring(k))
                return shown;
        return std::wstring(L"(none)");
    };
    const auto marked = [&](int k)
    {
        const HUDButtonOver* marker = screen->findButton(L"p" + std::to_wstring(k));
        return marker != nullptr && marker->mVisible != 0;
    };
    // Rows 1 to 4 show the first listed players, P0 to P3. Row 5 is given to the current P9999
    // because it is not among them.
    EXPECT_EQ(row(1), L"P0");
    EXPECT_EQ(row(4), L"P3");
    EXPECT_EQ(row(5), L"P9999");
    EXPECT_TRUE(marked(5));
    EXPECT_FALSE(marked(1));

    // Clicks 5 in from the corner of the row's text rect, then steps once so the screen can
    // refresh its rows.
    const auto pressRow = [&](int k)
    {
        const TDFrameEntry* place = screen->mTextRects.at(L"profile" + std::to_wstring(k));
        harness.click(place->mRect.x + 5, place->mRect.y + 5);
        harness.step();
    };
    // Once P0 is current, the current player is among the first five. Row 5 then goes back to
    // showing P4.
    pressRow(1);
    EXPECT_EQ(map.mProfile->getCurrentName(), L"P0");
    EXPECT_EQ(row(5), L"P4") << "the first five now, the current among them";
    EXPECT_TRUE(marked(1));
    pressRow(5);
    EXPECT_EQ(map.mProfile->getCurrentName(), L"P4");
    EXPECT_TRUE(marked(5));
}

TEST_F(Profiles, TheSixthProfileIsRefusedWithAMessage)
{
    HUDProfiles* screen = openProfiles();
    ASSERT_NE(screen, nullptr);
    // Five made profiles fill all five rows.
    for (const wchar_t* name : {L"A1", L"A2", L"A3", L"A4", L"A5"})
        createProfile(name);
    ASSERT_EQ(profileNames().size(), 5u);
    // With the rows full, create opens a message in place of the name input.
    press(L"create");
    EXPECT_EQ(mMap->mState, kStateModal);
    EXPECT_EQ(top<HUDModalInput>(), nullptr);
    HUDModalMessage* message = top<HUDModalMessage>();
    ASSERT_NE(message, nullptr);
    // One button, moved into the middle.
    EXPECT_EQ(message->child(0)->mVisible, 0);
    EXPECT_NE(message->child(1)->mVisible, 0);
    EXPECT_FLOAT_EQ(message->child(1)->mXOffset, 120.0f);
    hud().closeTopWindow();
    // Closing the message returns the state to the profiles screen, and no sixth profile was made.
    EXPECT_EQ(mMap->mState, kStateProfiles) << "the message hands the state back when it goes";
    EXPECT_EQ(profileNames().size(), 5u);
}

TEST_F(Profiles, RenameStartsFromTheCurrentNameAndDeleteAsksFirst)
{
    HUDProfiles* screen = openProfiles();
    ASSERT_NE(screen, nullptr);
    createProfile(L"Ada");
    createProfile(L"Bob");

    // Rename opens the input filled with the current name, Bob.
    press(L"rename");
    ASSERT_EQ(mMap->mState, kStateRenameProfile);
    HUDModalInput* input = top<HUDModalInput>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->mText, L"Bob");
    // Typing "by" then makes the name Bobby, which is new, so OK appears and can be pressed.
    EXPECT_FALSE(okShown(input)) << "the unchanged name is taken";
    mHarness.type(L"by");
    press(L"ok");
    EXPECT_EQ(mMap->mState, kStateProfiles);
    EXPECT_EQ(profileNames(), (std::vector<std::wstring>{L"Ada", L"Bobby"}));
    EXPECT_EQ(row(screen, 2), L"Bobby");
    // The renamed profile stays current and keeps its marker on row 2.
    EXPECT_TRUE(markerShown(screen, 2));

    // A rename cancelled changes nothing.
    press(L"rename");
    mHarness.type(L"X");
    press(L"cancel");
    EXPECT_EQ(mMap->mState, kStateProfiles);
    EXPECT_EQ(profileNames(), (std::vector<std::wstring>{L"Ada", L"Bobby"}));

    // The delete confirmation lives in the game window's overlay dialog slot, not on the HUD's
    // window stack.
    GameWindow* board = Game::Get()->GetGameWindow();
    struct Case
    {
        const wchar_t* answer;
        std::vector<std::wstring> left;
    };
    // The cases run in order: cancel keeps both profiles, then ok deletes the current one, Bobby.
    for (const Case& c : {Case{L"cancel", {L"Ada", L"Bobby"}}, Case{L"ok", {L"Ada"}}})
    {
        press(L"delete");
        auto* dialog = dynamic_cast<HUDConfirmProfileDeletionDialog*>(board->mOverlayDialog);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(mMap->mState, kStateProfiles) << "the confirmation does not change the state";
        // The question names the player it deletes, the current one, whose row the window may hide.
        std::wstring question;
        for (const auto& [name, shown] : dialog->mTexts)
            if (name == L"message")
                question = shown;
        EXPECT_NE(question.find(L"Bobby"), std::wstring::npos)
            << std::string(question.begin(), question.end());
        EXPECT_EQ(question.find(L"Ada"), std::wstring::npos);
        EXPECT_NE(dialog->child(0)->mVisible, 0);
        EXPECT_NE(dialog->child(1)->mVisible, 0);
        // In this dialog child 1 answers ok and child 0 cancel. The click goes to the centre of
        // the chosen button.
        const math::Rect r = dialog->child(std::wstring(c.answer) == L"ok" ? 1 : 0)->mNormal->mRect;
        clickAt(r.x + r.width / 2, r.y + r.height / 2);
        mHarness.step();
        EXPECT_EQ(board->mOverlayDialog, nullptr) << "the board deletes the closed dialog";
        EXPECT_EQ(profileNames(), c.left);
    }
    EXPECT_EQ(row(screen, 1), L"Ada") << "the screen below was refreshed";
    EXPECT_EQ(row(screen, 2), text(L"empty_profile"));

    // Back from the profiles screen leads to the main menu and removes the screen.
    press(L"back");
    EXPECT_EQ(mMap->mState, kStateMainMenu);
    EXPECT_EQ(top<HUDProfiles>(), nullptr);
}

// The name input closes itself on "ok" and must not run on in the deleted window (run this under the address
// sanitizer to see a use after free).
TEST_F(NameInput, OkOnEveryPathLeavesNoDeletedWindowBehind)
{
    struct Case
    {
        const wchar_t* from;
        int state;
    };
    // Each place ok leads to a different state: the profiles screen for "", the episode select for
    // "mmenu", and the shop for "shop".
    for (const Case& c :
         {Case{L"", kStateProfiles}, Case{L"mmenu", kStateEpisodeSelect}, Case{L"shop", kStateShop}})
    {
        const wchar_t* from = c.from;
        SCOPED_TRACE(std::string(from, from + std::wcslen(from)));
        HUDModalInput* input = openNewProfileInput(from);
        ASSERT_NE(input, nullptr);
        while (!input->mText.empty())
            mHarness.key(kBackspace);
        // The name is "P" plus the length of the place string, giving P0, P5 and P4. Each case
        // therefore types a name no earlier case took.
        mHarness.type(std::wstring(L"P") + std::to_wstring(std::wcslen(from)));
        press(L"ok");
        // Three steps run the frames that follow the input's close, so a window left running would
        // be reached during them.
        mHarness.step(3);
        EXPECT_EQ(mMap->mState, c.state);
        EXPECT_EQ(top<HUDModalInput>(), nullptr);
        hud().deleteWindows();
    }
    // One profile was made in each of the three cases.
    EXPECT_EQ(profileNames().size(), 3u);
}

// A fixture of its own for the unlock-message tests, with nothing added to the shared one.
class UnlockMessage : public SelectScreens
{
};

TEST_F(UnlockMessage, NewsBeforeALevelShowOneItemPerOkThenTheLevelRuns)
{
    // News come at a level's first start only, and the harness opened 1-1 for the profile it began with: a
    // new player starts every level for the first time.
    mMap->mProfile->createProfile(L"Newcomer");
    // The first level's tutorial would stand the game still on its own.
    TDTutorial::Instance()->skip();
    struct Case
    {
        const char* what;
        int mode;
        int level;
        std::vector<int> ids;
    };
    // The expected ids for the first four normal levels come from the unlocks table for episode 0.
    // The hardcore case expects a fixed list.
    const Case cases[] = {
        {"the first level's news", kModeNormal, 0, mMap->mUnlocks->getNew(0, 0)},
        {"the second level's news", kModeNormal, 1, mMap->mUnlocks->getNew(0, 1)},
        {"the third level's news", kModeNormal, 2, mMap->mUnlocks->getNew(0, 2)},
        {"the fourth level's news", kModeNormal, 3, mMap->mUnlocks->getNew(0, 3)},
        {"the hardcore rules at the first hardcore level", kModeHardcore, 0, {36, 37, 38}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.ids.empty());
        // Loads the level, which opens the unlock message before play begins.
        mHarness.loadLevel(c.mode, 0, c.level, true);
        EXPECT_EQ(mMap->mState, kStateUnlockMessage);
        // The game stands at speed 0 while the message is open.
        EXPECT_EQ(mMap->mSpeed, 0.0f);
        mHarness.step();
        HUDUnlockMessage* message = top<HUDUnlockMessage>();
        ASSERT_NE(message, nullptr);
        ASSERT_EQ(message->mIds, c.ids);
        // Thirty frames later the game time has not moved.
        const float gameTime = mMap->mGameTime;
        mHarness.step(30);
        EXPECT_EQ(mMap->mGameTime, gameTime) << "the level stands still under the message";
        // Each ok moves to the next id. While an id is shown, exactly one icon is visible, named
        // "icons/id" plus the id, and the text comes from the "unlock_" string for that id.
        for (int id : c.ids)
        {
            SCOPED_TRACE(id);
            ASSERT_EQ(mMap->mState, kStateUnlockMessage);
            std::vector<std::wstring> shown;
            for (const TDFrameEntry* icon : message->mIcons)
                if (icon->mVisible)
                    shown.push_back(icon->mName);
            EXPECT_EQ(shown, std::vector<std::wstring>{L"icons/id" + std::to_wstring(id)});
            std::wstring said;
            for (const auto& [name, shownText] : message->mTexts)
                if (name == L"message")
                    said = shownText;
            EXPECT_EQ(said, text((L"unlock_" + std::to_wstring(id)).c_str()));
            press(L"ok");
        }
        // After the last ok the level plays at speed 1 and the message is gone.
        EXPECT_EQ(mMap->mState, kStatePlaying);
        EXPECT_EQ(mMap->mSpeed, 1.0f);
        EXPECT_EQ(top<HUDUnlockMessage>(), nullptr);
    }
}

TEST_F(UnlockMessage, IdsWithoutAPictureAreLeftOutAndNoneAtAllOpensNothing)
{
    struct Case
    {
        std::vector<int> ids;
        std::vector<int> shown;
    };
    // The constructor keeps only the ids listed as shown, in their given order. For example {99,
    // 36, 98} becomes {36}, and a list with none kept becomes empty.
    const Case cases[] = {{{20000, 99}, {20000}}, {{99, 36, 98}, {36}}, {{99}, {}}, {{98, 97}, {}}};
    for (const Case& c : cases)
    {
        HUDUnlockMessage message(c.ids);
        EXPECT_EQ(message.mIds, c.shown);
    }
    // A level start whose news have no picture plays at once instead of standing still under an empty
    // message.
    mMap->mState = kStatePlaying;
    mMap->mSpeed = 1.0f;
    // showUnlockMessage returns false when no id is left, and opens no window.
    EXPECT_FALSE(hud().showUnlockMessage({99, 98}));
    mHarness.step();
    EXPECT_EQ(mMap->mState, kStatePlaying);
    EXPECT_EQ(mMap->mSpeed, 1.0f);
    EXPECT_EQ(top<HUDUnlockMessage>(), nullptr);
}

} // namespace

namespace
{
// Every screen of this family, opened on the demo data, finds its pictures, buttons and texts: no data
// problem is logged and no text is missing from the string sheet.
TEST_F(NameInput, EveryScreenFindsItsDataInTheDemo)
{
    // Clears the captured log so that only lines from this walk through the screens are counted.
    tdtest::LogCapture::Reset();
    // The walk passes through the name input, the episode select with both arrows, the level
    // select and its locked hardcore button, the profiles screen's delete, and the loading of a
    // hardcore and a normal level.
    ASSERT_NE(openNewProfileInput(L"mmenu"), nullptr);
    mHarness.type(L"x");
    press(L"ok"); // to the episode select
    ASSERT_NE(top<HUDEpisodeSelectIOS>(), nullptr);
    mHarness.step(2);
    press(L"arrow_right");
    mHarness.step(60);
    press(L"arrow_left");
    mHarness.step(60);
    press(L"play"); // to the level select
    mHarness.step(2);
    press(L"locked_d");
    hud().closeTopWindow();
    press(L"back");
    mHarness.step(2);
    press(L"back");
    hud().openProfiles();
    mHarness.step(2);
    press(L"delete");
    mHarness.step(2);
    mHarness.loadLevel(kModeHardcore, 0, 0);
    mHarness.loadLevel(kModeNormal, 0, 1);
    // None of these screens logged a "Data file" line; the captured text is printed if one did.
    EXPECT_EQ(tdtest::LogCapture::CountLines(L"Data file"), 0) << tdtest::LogCapture::Text();
    std::ifstream sheet(tdtest::demoDataRoot() / "td/strings_en.csv");
    std::string missing;
    for (std::string line; std::getline(sheet, line);)
        if (line.find(";???") != std::string::npos)
            missing += line + "\n";
    EXPECT_TRUE(missing.empty()) << missing;
}
} // namespace

namespace
{
// The tutorial's skip asks first, in the board's overlay slot: cancel lets the tutorial go on, confirm turns
// it off for the player.
TEST_F(UnlockMessage, TheTutorialSkipIsConfirmedInTheOverlayDialog)
{
    TDTutorial* tutorial = TDTutorial::Instance();
    GameWindow* board = Game::Get()->GetGameWindow();
    struct Case
    {
        std::size_t button;
        bool available;
    };
    // Child 0 is cancel and keeps the tutorial available for the player. Child 1 confirms and
    // turns it off.
    for (const Case& c : {Case{0, true}, Case{1, false}})
    {
        SCOPED_TRACE(c.button);
        // Asking to skip opens the confirmation and marks a skip as pending. Answering either way
        // closes the dialog and clears that mark.
        tutorial->requestSkip();
        auto* dialog = dynamic_cast<HUDConfirmTutorialCancelDialog*>(board->mOverlayDialog);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(tutorial->isSkipRequested());
        EXPECT_EQ(mMap->mState, kStatePlaying) << "the confirmation leaves the state alone";
        // The click goes to the centre of the chosen button's normal frame rect.
        const math::Rect r = dialog->child(c.button)->mNormal->mRect;
        clickAt(r.x + r.width / 2, r.y + r.height / 2);
        mHarness.step();
        EXPECT_EQ(board->mOverlayDialog, nullptr);
        // Once the dialog has closed, no skip remains pending, whichever button was pressed.
        EXPECT_FALSE(tutorial->isSkipRequested());
        EXPECT_EQ(mMap->mProfile->isTutorialAvailable(), c.available);
        if (c.available)
        {
            EXPECT_TRUE(tutorial->isShown()) << "the step shows again";
        }
    }
}
} // namespace
