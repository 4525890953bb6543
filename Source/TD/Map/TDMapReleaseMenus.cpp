// The release table's rows for the result window, the in-game menu, the main menu and modal messages, and
// the commands a confirmation runs.
#include "Core/App/ExitReason.h"
#include "Framework/GameApplication.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/HUD/Menus/OptionsDialog.h"
#include "Source/TD/HUD/Menus/TMessageBox.h"
#include "Source/TD/HUD/Menus/TamselDialog.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Tutorial/TDTutorial.h"

namespace
{
// Yields null when no game application exists, and openDialog hands that null on to openModal
// unchanged.
widget::FrameManager* frameManager()
{
    framework::GameApplication* app = framework::GetGameApplication();
    return app ? app->GetFrameManager() : nullptr;
}

// Whatever openModal returns is dropped, so the caller keeps nothing of the dialog it created with
// new.
void openDialog(TamselDialog* dialog)
{
    (void)TamselDialog::openModal(dialog, frameManager());
}
} // namespace

// A screen that is not part of the game yet queues nothing when opened: the player then goes to the main
// menu instead of a screen without a window.
void TDMap::leaveTopWindowFor(void (HUD::*opener)())
{
    // The top window is closed before the opener runs, so the check below sees only what the
    // opener itself queued.
    mHud->closeTopWindow();
    (mHud.get()->*opener)();
    if (!mHud->hasQueuedWindow())
        mHud->openMainMenu();
}

// Only a hardcore run is changed here, and it takes the profile's mode; with no profile the map
// stays in hardcore mode.
void TDMap::restoreProfileMode()
{
    if (mMode == kModeHardcore && mProfile)
        mMode = mProfile->getMode();
}

// Dispatches a released command by the current state; it returns true only when the in-game menu
// resumes play, and every other case returns false.
bool TDMap::releaseInMenus(const std::wstring& c, int, int)
{
    switch (mState)
    {
    case kStateWon:
    case kStateLost:
        // Leaving the result window leads to the shop on tab 1, which is told to return to "game";
        // if no shop window was queued, the main menu opens instead.
        if (c == L"done" || c == L"close")
        {
            mHud->closeTopWindow();
            mHud->openShop(1);
            shopReturnScreen() = L"game";
            if (!mHud->hasQueuedWindow())
                mHud->openMainMenu();
        }
        else if (c == L"restart")
        {
            startLevel();
            mHud->mFadeState = 0;
        }
        else if (c == L"menu")
        {
            // The mode is restored first so that the level select opens under the profile's own
            // mode rather than hardcore.
            restoreProfileMode();
            leaveTopWindowFor(&HUD::openLevelSelect);
        }
        return false;
    case kStateIngameMenu:
        if (c == L"resume" || c == L"close")
        {
            TDTutorial::Instance()->resume();
            mHud->closeTopWindow();
            mHud->mFadeState = 0;
            mState = kStatePlaying;
            return true;
        }
        // These three commands only open a confirmation box that carries the command name; they
        // are the same three names executeConfirmedCommand acts on.
        if (c == L"restart" || c == L"mmenu" || c == L"levels")
            openDialog(new TMessageBox(L"progress_confirm_text", c));
        else if (c == L"options")
            openDialog(new OptionsDialog);
        return false;
    case kStateMainMenu:
        if (c == L"play" || c == L"shop")
        {
            // A player without a name gives one first; the name input then goes on where play or shop led.
            if (mProfile && mProfile->getCurrentName().empty())
            {
                // mCurrentScreen remembers the destination for the name input: "mmenu" when play
                // was pressed, "shop" when shop was pressed.
                mCurrentScreen = c == L"play" ? L"mmenu" : L"shop";
                mState = kStateNewProfileName;
                mHud->showModalInput();
            }
            else if (c == L"play")
            {
                mHud->closeTopWindow();
                mHud->openEpisodeSelect();
            }
            else
            {
                mHud->closeTopWindow();
                mHud->openShop(0);
                shopReturnScreen() = L"mmenu";
            }
        }
        else if (c == L"cloze")
        {
            // Quitting happens only when an application exists, and the exit reason is noted
            // before Finish is called.
            if (framework::GameApplication* app = framework::GetGameApplication())
            {
                app::NoteExitReason(L"the player chose Quit");
                app->Finish();
            }
        }
        else if (c == L"options")
        {
            openDialog(new OptionsDialog);
        }
        else if (c == L"profile")
        {
            // If the profiles window was queued, the main menu on top is closed; otherwise the map
            // stays in the main menu state.
            mHud->openProfiles();
            if (mHud->hasQueuedWindow())
                mHud->closeTopWindow();
            else
                mState = kStateMainMenu;
        }
        return false;
    case kStateModal:
        // Closing the modal message returns to whatever state mRestoreState holds.
        if (c == L"ok")
        {
            mHud->closeTopWindow();
            mState = mRestoreState;
        }
        return false;
    default:
        return false;
    }
}

void TDMap::executeConfirmedCommand(const std::wstring& command)
{
    // A confirmed restart does not end the tutorial's level, unlike "mmenu" and "levels"; an
    // unknown command does nothing.
    if (command == L"restart")
    {
        mHud->closeTopWindow();
        startLevel();
    }
    else if (command == L"mmenu")
    {
        TDTutorial::Instance()->endLevel();
        mHud->closeTopWindow();
        mHud->openMainMenu();
    }
    else if (command == L"levels")
    {
        TDTutorial::Instance()->endLevel();
        restoreProfileMode();
        leaveTopWindowFor(&HUD::openLevelSelect);
    }
}
