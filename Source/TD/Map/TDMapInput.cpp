// The pointer on the map. A press calls the next wave early, selects a unit or chooses in the open context
// menu; a release in play casts the aimed spell, acts on the HUD's buttons, arms a spell, or opens the
// context menu of a build spot or a tower (in place of the menu open elsewhere). Only the presses and
// releases the board's pointer gate lets through arrive here (TDPointerPress): a press that something takes
// (a ring item, a wave marker, a skipped logo) says so to the gate, which then keeps its release from acting.
// The release rows of the other states live with their screens.
#include "Source/TD/Map/TDMap.h"

#include "Core/Particles/ParticleEmitter.h"
#include "Source/TD/Data/SoundTags.h"
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/Effects/HUDPopupTexts.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/HUD/Play/HUDSpellButton.h"
#include "Source/TD/HUD/Play/TDContextMenu.h"
#include "Source/TD/HUD/Play/TDContextMenuItem.h"
#include "Source/TD/Map/TDLevelArt.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Towers/TDBuildSpot.h"
#include "Source/TD/Towers/TDTower.h"
#include "Source/TD/Tutorial/TDTutorial.h"
#include "Source/TD/Units/TDWaveCallMarkers.h"
#include "Source/TD/Units/TDWaves.h"

namespace
{
// The item pressed (null for a press beside every item) does what it shows; a build with too little money
// leaves the menu open for another choice.
void chooseInContextMenu(TDMap& map, const TDContextMenuItem* item)
{
    TDContextMenu& menu = *map.mContextMenu;
    if (item && !map.chooseMenuItem(menu, *item))
        return;
    menu.close();
}

// Places the button's spell at the point (the map plays "spell<id>" and casts it), then the button recharges.
void castArmedSpell(TDMap& map, HUDSpellButton& button, float x, float y)
{
    (void)map.castSpell(button.getSpellId(), x, y);
    button.startCooldown();
    map.mArmedSpell = nullptr;
}
} // namespace

HUDWindow& TDMap::pointerScreen() const
{
    HUDWindow* top = mHud->topWindow();
    return top ? *top : *mHud;
}

TDScreen TDMap::boardScreen() const
{
    const HUDWindow& screen = pointerScreen();
    TDScreen answer;
    answer.serial = screen.serial();
    answer.showing = screen.showing();
    answer.state = mState;
    // A screen its opener has asked for is not up yet, nor is anything while a level loads.
    answer.comingUp = screen.comingUp() || mHud->hasQueuedWindow() || mLoadRequest != 0;
    return answer;
}

void TDMap::onClick(int x, int y)
{
    mHud->mouseMove(x, y);
    TDTutorial* tutorial = TDTutorial::Instance();
    tutorial->mouseMove(x, y);
    // A press on the tutorial's own button is its own: the release decides whether it acts.
    if (tutorial->skipButtonAt(x, y))
    {
        mPress.giveToTutorial();
        return;
    }
    if (mState == kStatePlaying)
    {
        const int mx = truncToInt((static_cast<float>(x) - mViewOffsetX) / mViewScale);
        const int my = truncToInt((static_cast<float>(y) - mViewOffsetY) / mViewScale);
        if (mWaveCallMarkers->hitTest(mx, my))
        {
            // The tutorial may hold the waves back: then the press does nothing more at all.
            if (mHud->mBlockUI != 0 && mHud->mBlockUI != 3)
                return;
            (void)callWaveEarly(x, y);
            // The marker may lie over a spot or a tower: the release of this click opens no menu there.
            mPress.take();
        }
        if (TDUnit* unit = mWaves->unitAt(mx, my))
            setSelectedUnit(unit);
        if (mContextMenu && mContextMenu->mAlive)
        {
            // The item itself, not its key: a branch row's key is its level id, which damaged data may
            // make -1, the key of no item.
            const TDContextMenuItem* item = mContextMenu->itemAt(mx, my);
            // An item may lie over a HUD button: the release of this click must not press that one too.
            if (item)
                mPress.take();
            chooseInContextMenu(*this, item);
            return;
        }
    }
    else if (mState == kStateSplash)
    {
        // The press skips a logo; the last one gives way to the main menu, which its release must not press.
        mPress.take();
        if (mHud->click(x, y) == L"done")
        {
            mHud->closeTopWindow();
            mHud->openMainMenu();
        }
    }
    mHud->mouseDown(x, y);
}

void TDMap::onReleaseSpent()
{
    // The screen now under the pointer takes no part of the click.
    mHud->mouseMove(-1, -1);
}

void TDMap::onMouseUp(int x, int y)
{
    if (mPress.released() == TDPointerPress::Release::Nothing)
    {
        onReleaseSpent();
        return;
    }
    const float mapX = (static_cast<float>(x) - mViewOffsetX) / mViewScale;
    const float mapY = (static_cast<float>(y) - mViewOffsetY) / mViewScale;
    bool skipTail = false;
    // A click on the tutorial's own button is the tutorial's alone: nothing under the button acts.
    const bool tutorialButton = mPress.released() == TDPointerPress::Release::Tutorial;
    if (tutorialButton)
        TDTutorial::Instance()->mouseUp(x, y);
    switch (tutorialButton ? kStateConstructed : mState)
    {
    case kStatePlaying:
        skipTail = releaseInPlay(x, y, mapX, mapY);
        break;
    case kStateWon:
    case kStateLost:
    case kStateIngameMenu:
    case kStateMainMenu:
    case kStateModal:
        skipTail = releaseInMenus(mHud->click(x, y), x, y);
        break;
    case kStateEpisodeSelect:
    case kStateLevelSelect:
    case kStateUnlockMessage:
    case kStateProfiles:
    case kStateNewProfileName:
    case kStateRenameProfile:
        skipTail = releaseInSelectScreens(mHud->click(x, y), x, y);
        break;
    case kStateShop:
    case kStateGemShop:
        skipTail = releaseInShops(mHud->click(x, y), x, y);
        break;
    case kStateRefillOffer:
        skipTail = releaseInRefill(mHud->click(x, y), x, y);
        break;
    default: // constructed, starting, splash and the wait for a purchase only run the tail
        break;
    }
    if (skipTail)
        return;
    mHud->mouseUp(x, y);
    mHud->mouseMove(-1, -1);
}

bool TDMap::releaseInPlay(int x, int y, float mapX, float mapY)
{
    if (mArmedSpell && mHud->hitTest(x, y) == -1)
    {
        castArmedSpell(*this, *mArmedSpell, mapX, mapY);
        return true;
    }
    const std::wstring c = mHud->click(x, y);
    if (c == L"ok")
    {
        mHud->closeTopWindow();
        return true;
    }
    if (c == L"options_btn")
    {
        openIngameMenu();
        return true;
    }
    if (c == L"pause_btn_ac" || c == L"play_btn_ac" || c == L"options_btn_ac" || c == L"speed_btn_ac")
        return true;
    if (c == L"pause_btn")
    {
        mSpeed = 0.0f;
        updateSpeedButtons();
        return true;
    }
    if (c == L"play_btn")
    {
        if (mHud->mBlockUI <= 1)
        {
            mSpeed = 1.0f;
            updateSpeedButtons();
            TDTutorial::Instance()->onEvent(L"game_play");
        }
        return true;
    }
    if (c == L"speed_btn")
    {
        if (mHud->mBlockUI == 0)
        {
            mSpeed = 2.0f;
            updateSpeedButtons();
        }
        return true;
    }

    const std::vector<HUDSpellButton*>& spells = mHud->getSpellButtons();
    const int h = mHud->hitTest(x, y);
    if (mArmedSpell && h >= 0 && static_cast<std::size_t>(h) < spells.size() && spells[h] == mArmedSpell)
    {
        mArmedSpell = nullptr;
        return true;
    }
    if (h != -1)
    {
        // Only a usable spell button arms: not while the tutorial holds the spells, not a button that cannot
        // be used now, and not a point on one of the HUD's own buttons.
        if (mHud->mBlockUI != 0 || h < 0 || static_cast<std::size_t>(h) >= spells.size())
            return true;
        HUDSpellButton& button = *spells[h];
        mArmedSpell = &button;
        (void)w7::SoundTags::Instance()->Play(L"simple");
        if (mActiveMarker)
            mActiveMarker->SetPosition(math::Point2(button.mCenterX, button.mCenterY), 1);
        // The warcry needs no target: it acts the moment its button is released.
        if (button.getSpellId() == HUDSpellButton::kTowerSpellId)
            castArmedSpell(*this, button, static_cast<float>(x), static_cast<float>(y));
    }

    const int mx = truncToInt(mapX);
    const int my = truncToInt(mapY);
    if (TDFrameEntry* spot = findSpotAt(mx, my))
    {
        if (mContextMenu)
        {
            if (mContextMenu->mSpot == spot && !mContextMenu->mTower)
            {
                mContextMenu->close();
                return true;
            }
            // The menu of another spot or of a tower: this spot's takes its place in the same click.
            delete mContextMenu;
            mContextMenu = nullptr;
        }
        if (mTutorialSpot != -1 && spot->mName != L"#" + std::to_wstring(mTutorialSpot))
            return true;
        mContextMenu = new TDContextMenu(*this);
        if (spot->mLink && spot->mLink->mOwned)
            mContextMenu->openBuildMenu(spot);
        else
            mContextMenu->openBuySpotMenu(spot);
        mContextMenu->mCenterX = spot->mRect.x + spot->mRect.width * 0.5f;
        mContextMenu->mCenterY = spot->mRect.y + spot->mRect.height * 0.5f;
        return true;
    }
    if (TDTower* tower = findTowerAt(mx, my))
    {
        if (mContextMenu)
        {
            if (mContextMenu->mTower == tower)
            {
                mContextMenu->close();
                return true;
            }
            // The menu of a spot or of another tower: this tower's takes its place in the same click.
            delete mContextMenu;
            mContextMenu = nullptr;
        }
        mContextMenu = new TDContextMenu(*this);
        mContextMenu->openTowerMenu(tower);
        if (const TDFrameEntry* under = tower->mSpotFrame)
            if (truncToInt(under->mRect.x + under->mRect.width * 0.5f) == 896 &&
                truncToInt(under->mRect.y + under->mRect.height * 0.5f) == 563)
                TDTutorial::Instance()->onEvent(L"tower_select_3");
        mContextMenu->mCenterX = tower->mX;
        mContextMenu->mCenterY = tower->mY;
    }
    return false;
}


void TDMap::onMouseMove(int x, int y)
{
    if (mContextMenu)
    {
        const int mx = truncToInt((static_cast<float>(x) - mViewOffsetX) / mViewScale);
        const int my = truncToInt((static_cast<float>(y) - mViewOffsetY) / mViewScale);
        mContextMenu->mHoveredKey = mContextMenu->hitTest(mx, my);
    }
    mHud->mouseMove(x, y);
    TDTutorial::Instance()->mouseMove(x, y);
}

void TDMap::onMouseWheel(int wheel)
{
    mHud->mouseWheel(wheel);
}
