/*
 * Two-button confirmation windows built on the modal message. The constructor lets the base lay
 * the window out, then moves child 1 (confirm) to offset zero and shows child 0 (cancel). A mouse
 * release over either button runs onCancel or onConfirm. Their base forms only clear mActive. The
 * profile-deletion and tutorial-skip dialogs override them to clear it and then act on the current
 * profile or on the tutorial singleton.
 */
#include "Source/TD/HUD/Menus/HUDModalDialog.h"

#include "Source/TD/Data/LocalStrings.h"
#include "Source/TD/Data/TDProfile.h"
#include "Source/TD/Game.h"
#include "Source/TD/HUD/Controls/HUDButton.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Tutorial/TDTutorial.h"

HUDModalDialog::HUDModalDialog(const std::wstring& caption, const std::wstring& message)
    : HUDModalMessage(caption, message, -1)
{
    // Each child is looked up by index and may be missing; the change is skipped for a missing
    // one.
    if (HUDButtonOver* ok = child(1))
        ok->mXOffset = 0.0f;
    if (HUDButtonOver* cancel = child(0))
        cancel->mVisible = 1;
}

void HUDModalDialog::mouseUp(int x, int y)
{
    for (std::size_t i = 0; i < mChildButtons.size(); ++i)
    {
        if (!mChildButtons[i]->contains(x, y))
            continue;
        if (i == 0)
            onCancel();
        else if (i == 1)
            onConfirm();
        return;
    }
}

void HUDModalDialog::onConfirm()
{
    mActive = 0;
}

void HUDModalDialog::onCancel()
{
    mActive = 0;
}

namespace
{
// The question names the player it deletes ("%s" in the text): the window lies over the list, where the
// player's row may be hidden.
std::wstring deletionQuestion()
{
    std::wstring question = LocalStrings::Instance()->get(L"profile_delete_message");
    const TDMap* map = Game::GetMap();
    // Only the first "%s" is replaced. With no map or no profile it becomes an empty name. Text
    // without the marker is returned unchanged.
    if (const std::size_t at = question.find(L"%s"); at != std::wstring::npos)
        question.replace(at, 2, map && map->mProfile ? map->mProfile->getCurrentName() : std::wstring());
    return question;
}
} // namespace

HUDConfirmProfileDeletionDialog::HUDConfirmProfileDeletionDialog()
    : HUDModalDialog(LocalStrings::Instance()->get(L"profile_delete_caption"), deletionQuestion())
{
}

void HUDConfirmProfileDeletionDialog::onConfirm()
{
    // The window is marked inactive first, so it closes even when there is no map to act on.
    mActive = 0;
    TDMap* map = Game::GetMap();
    if (map == nullptr)
        return;
    if (map->mProfile)
        map->mProfile->deleteCurrentProfile();
    // The screen under the dialog is refreshed after the store changed, so its contents follow the
    // deletion.
    map->mHud->refreshTopWindow();
}

HUDConfirmTutorialCancelDialog::HUDConfirmTutorialCancelDialog()
    : HUDModalDialog(LocalStrings::Instance()->get(L"tutorial_skip_caption"),
                     LocalStrings::Instance()->get(L"tutorial_skip_message"))
{
}

void HUDConfirmTutorialCancelDialog::onConfirm()
{
    mActive = 0;
    // The window closes before the tutorial is told, in both this hook and onCancel.
    TDTutorial::Instance()->confirmSkip();
}

void HUDConfirmTutorialCancelDialog::onCancel()
{
    mActive = 0;
    TDTutorial::Instance()->cancelSkip();
}
