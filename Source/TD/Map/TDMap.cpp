// The level object's construction and teardown, the level start and the small services of the level core.
#include "Source/TD/Map/TDMap.h"

#include "Core/Base/Containers.h"
#include "Core/Base/Delegate.h"
#include "Core/Base/Log.h"
#include "Core/Particles/ParticleEmitter.h"
#include "Core/Particles/ParticleSystem.h"
#include "Core/Render/Image.h"
#include "Source/TD/Data/SoundTags.h"
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDRules.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Data/TDUnlocks.h"
#include "Source/TD/Data/TDUpgradeList.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/Effects/HUDPopupTexts.h"
#include "Source/TD/Effects/TDAmbientEffect.h"
#include "Source/TD/Effects/TDParticle.h"
#include "Source/TD/Game.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/HUD/Menus/HUDIngameMenu.h"
#include "Source/TD/HUD/Play/TDContextIcons.h"
#include "Source/TD/HUD/Play/TDContextMenu.h"
#include "Source/TD/HUD/TDScreenContext.h"
#include "Source/TD/Map/TDLevelArt.h"
#include "Source/TD/Map/TDLevelSettlement.h"
#include "Source/TD/Purchase/TDPurchaseService.h"
#include "Source/TD/Sprites/TDButtonFrame.h"
#include "Source/TD/Sprites/TDEmitter.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Sprites/TDResources.h"
#include "Source/TD/Sprites/TDSprite.h"
#include "Source/TD/Sprites/TDSpriteAnimation.h"
#include "Source/TD/Towers/TDBuildSpot.h"
#include "Source/TD/Towers/TDBullets.h"
#include "Source/TD/Towers/TDSpellList.h"
#include "Source/TD/Towers/TDTower.h"
#include "Source/TD/Tutorial/TDTutorial.h"
#include "Source/TD/Units/TDModifier.h"
#include "Source/TD/Units/TDUnit.h"
#include "Source/TD/Units/TDWaveCallMarkers.h"
#include "Source/TD/Units/TDWaves.h"

namespace
{
// The marker effects play at once; a particle file without them leaves the markers out, with a log line.
render::ParticleEmitter* startMarker(const char* name)
{
    // A found emitter is switched to state 1 and handed to the map, whose destructor deletes both
    // markers.
    render::ParticleEmitter* emitter = render::ParticleSystem::Instance()->GetEmitter(name);
    if (!emitter)
    {
        // The narrow name is widened one char to one wchar_t for the log line.
        base::LogMessage(*base::MainLog::Instance(),
                         L"Effect '%s' is not in the particle file: no marker.\n") %
            std::wstring(name, name + std::char_traits<char>::length(name));
        return nullptr;
    }
    emitter->SetState(1);
    return emitter;
}
} // namespace

std::wstring& shopReturnScreen()
{
    // Function-local statics: one string each, kept across maps, so a back button finds the screen
    // set earlier.
    static std::wstring name;
    return name;
}

std::wstring& gemShopReturnScreen()
{
    static std::wstring name;
    return name;
}

bool compareDepth(const TDFrameEntry* a, const TDFrameEntry* b)
{
    // A strict less-than keeps this a valid ordering for sorting; entries with equal keys get no
    // set order among themselves.
    return a->mSortKey < b->mSortKey;
}

TDMap::TDMap()
{
    mUpgrades = std::make_unique<TDUpgradeList>(L"td/upgrades.xml");
    // Resources load before the HUD and the profile exist; the popup font inside comes from
    // boardFont and is empty when no board context is current.
    loadResources();
    mUnlocks = std::make_unique<TDUnlocks>(*this);
    mEnemySpot = std::make_unique<TDSpriteAnimation>(L"td/enemy_spot", L"");
    mState = kStateConstructed;
    mSpeed = 1.0f;
    mLevel = 0;
    mEpisode = 0;
    w7::SoundTags::Instance()->Load();
    mEconomy = std::make_unique<TDEconomy>();
    mHud = std::make_unique<HUD>(*this);
    // The four active-state buttons start hidden; updateSpeedButtons below then sets each by
    // mSpeed.
    for (const wchar_t* name : {L"speed_btn_ac", L"pause_btn_ac", L"play_btn_ac", L"options_btn_ac"})
        if (TDButtonFrame* button = mHud->findButton(name))
            button->mVisible = false;
    // The profile is built over mEpisodes before loadSheets fills it, then shared by raw pointer
    // with unlocks, upgrades, economy and sound tags; the destructor resets or detaches each of
    // them before mProfile.
    mProfile = std::make_unique<TDProfile>(*this, mEpisodes);
    mProfile->setUpgradeList(mUpgrades.get());
    mProfile->setHooks(this);
    mUnlocks->setProfile(mProfile.get());
    mUpgrades->setProfile(mProfile.get());
    mUpgrades->setUnlocks(mUnlocks.get());
    mEconomy->setProfile(mProfile.get());
    mEconomy->setView(mHud.get());
    w7::SoundTags::Instance()->SetProfile(mProfile.get());
    mMode = mProfile->getMode();
    mWaves = std::make_unique<TDWaves>();
    mWaves->setMap(this);
    mBullets = std::make_unique<TDBullets>();
    mMapScale = 1.0f;
    // Sheets load before the spell list so its check can see the prototypes.
    loadSheets();
    mSpellList = std::make_unique<TDSpellList>(L"td/spells_sheet.csv");
    // Sheets without any row have said so; rows naming nothing would only repeat it.
    if (mProtoTable && !mProtoTable->getProtos().empty())
        mSpellList->check(mProtoTable.get());
    // Either marker may be null; updateSpeedButtons and the destructor both accept that.
    mActiveMarker = startMarker("active");
    mActiveButtonMarker = startMarker("active_btn");
    updateSpeedButtons();
    mPurchaseService = std::make_unique<TDPurchaseService>();
    TDPurchaseService::Listener listener;
    // The delegate points at this map without owning it; the destructor resets mPurchaseService
    // while the map is still whole.
    listener.Reset(
        new base::MemberDelegate1<TDMap, const TPurchaseResult&, void>(this, &TDMap::onPurchaseResult));
    mPurchaseService->setListener(listener);
}

TDMap::~TDMap()
{
    // Raw-owned members are deleted and nulled one by one; the parts that hold the profile's
    // pointer go before the profile.
    delete mContextMenu;
    mContextMenu = nullptr;
    mUpgrades.reset();
    mEnemySpot.reset();
    mUnlocks.reset();
    delete mActiveMarker;
    mActiveMarker = nullptr;
    delete mRouteLayer;
    mRouteLayer = nullptr;
    base::DeleteAll(mAmbientEffects);
    base::DeleteAll(mSprites);
    mWaveCallMarkers.reset();
    mPrebuiltTowers.clear();
    deleteSpotList(mBuildSpots);
    mLevelArt.reset();
    mEconomy.reset();
    mHud.reset();
    mWaves.reset();
    mRoutes.clear();
    mProtoTable.reset();
    mBullets.reset();
    if (mPopups)
        mPopups->clear();
    mPopups.reset();
    base::DeleteAll(mModifiers);
    base::DeleteAll(mEmitters);
    base::DeleteAll(mLateEmitters);
    base::DeleteAll(mParticles);
    base::DeleteAll(mTowers);
    // The glow, the bursts and the loading picture go too: nothing else holds them.
    delete mActiveButtonMarker;
    mActiveButtonMarker = nullptr;
    base::DeleteAll(mBuildEmitters);
    delete mLoadingTexture;
    mLoadingTexture = nullptr;
    mPurchaseService.reset();
    for (auto& list : mFrameLists)
        list.clear();
    TDResources::Instance()->clear();
    // Its pictures hang on the board and belong to this game's renderer, its states to this profile.
    TDTutorial::onMapDestroyed(this);
    // The sound tags outlive the map: they must not keep reading its profile.
    if (base::Singletone<w7::SoundTags>::Exists() &&
        w7::SoundTags::Instance()->GetProfile() == mProfile.get())
        w7::SoundTags::Instance()->SetProfile(nullptr);
    // Last, after every part given the profile's pointer is gone or detached.
    mProfile.reset();
}

void TDMap::loadResources()
{
    // Each folder's sprites go into the TDResources registry, which the destructor clears; the
    // interface pieces come last, then the icons that look up frames in them.
    for (const wchar_t* folder :
         {L"td/units/t1units", L"td/units/t2units", L"td/units/t3units", L"td/towers/artillery",
          L"td/towers/dart", L"td/towers/cannon", L"td/towers/support", L"td/data/ui_parts"})
        TDResources::Instance()->loadFolder(folder);
    loadContextIcons();
    mResourcesLoaded = true;
}

void TDMap::loadContextIcons()
{
    mWaveCallMarkers = std::make_unique<TDWaveCallMarkers>();
    mPopups = std::make_unique<HUDPopupTexts>();
    // The counted handle kept here holds the font, so the raw pointer given to mPopups stays valid
    // for the map's life.
    mPopupFont = boardFont(TDBoardFont::Main42_3);
    mPopups->mFont = mPopupFont.Get();
    mBrushImage = TDResources::Instance()->findUiImage(L"ui/brush");
    mRangeImage = TDResources::Instance()->findUiImage(L"ui/radius");
    mContextIcons = std::make_unique<TDContextIcons>();
    mContextIcons->load();
}

bool TDMap::startLevel()
{
    mHud->mFadeState = 0;
    mViewScale = 1.0f;
    mViewOffsetX = 0.0f;
    mViewOffsetY = 0.0f;
    if (Game* game = Game::Get())
        (void)game->DrawLoadingScreen();
    mEconomy->reset();
    mEnemyCostBonus = 0.0f;
    mStartBudgetBonus = 0.0f;
    mMaxLivesBonus = 0;
    const TDGlobalBonuses bonuses = mUpgrades->applyGlobal();
    mEnemyCostBonus = bonuses.killRewardBonus;
    mStartBudgetBonus = bonuses.startBudgetBonus;
    mMaxLivesBonus = bonuses.extraLives;
    // The sheets are read again at every level start, replacing the prototypes after the purse is
    // reset.
    loadSheets();
    mArmedSpell = nullptr;
    // State 3 at speed 0 while the level is rebuilt, so nothing simulates the half-built level.
    mState = kStateStarting;
    mSpeed = 0.0f;
    mHud->mFadeState = 0;
    mHud->resetSpells();
    mWaves->reset();
    mWaves->mClock = 0.0f;
    mWaveCallMarkers->clear();
    mWaves->clearUnits();
    // The old level's towers and modifiers go before parseLevel brings the new spots and prebuilt
    // towers.
    base::DeleteAll(mTowers);
    base::DeleteAll(mModifiers);
    mBullets->clear();
    // Lives come from the upgrades' bonus and the hardcore flag; mMaxLives keeps the start value,
    // from which settlement counts the stars.
    mLives = static_cast<float>(levelStartLives(mMaxLivesBonus, mMode == kModeHardcore));
    mMaxLives = mLives;
    if (mLevelArt)
        for (TDFrameEntry* frame : mLevelArt->mSpotFrames)
            frame->mVisible = true;
    mHud->deleteWindows();
    parseLevel(mLevelFile);
    // On refusal nothing below runs: no prebuilt towers, music, routes or messages.
    if (const std::wstring why = checkLevelPlayable(); !why.empty())
    {
        refuseLevel(why);
        return false;
    }
    buildPrebuiltTowers();
    // Speed and state turn to play only after the prebuilt towers stand.
    mSpeed = 1.0f;
    mState = kStatePlaying;
    updateSpeedButtons();
    w7::PlayMusic(w7::LevelMusic(mEpisode));
    // Routes are prepared before the route layer is painted from them.
    preparePaths();
    renderRouteLayer();
    TDTutorial::Instance()->rearm();
    showLevelStartMessage();
    mHud->updateWavesText();
    mHud->updateGemsText();
    mHud->updateMoneyText();
    mHud->updateLivesText();
    return true;
}

float TDMap::getDifficultyFactor() const
{
    // Health scales by (1 + factor): 100 becomes 90 on easy and 110 on hard.
    if (mMode == kModeEasy)
        return -0.1f;
    if (mMode == kModeHard)
        return 0.1f;
    return 0.0f;
}

void TDMap::updateSpeedButtons()
{
    auto show = [this](const wchar_t* name, bool visible)
    {
        if (TDButtonFrame* button = mHud->findButton(name))
            button->mVisible = visible;
    };
    // Each speed shows exactly one of its two buttons; the options button's active form stays
    // hidden.
    show(L"play_btn_ac", mSpeed == 1.0f);
    show(L"play_btn", mSpeed != 1.0f);
    show(L"speed_btn_ac", mSpeed == 2.0f);
    show(L"speed_btn", mSpeed != 2.0f);
    show(L"options_btn_ac", false);
    show(L"pause_btn_ac", mSpeed == 0.0f);
    show(L"pause_btn", mSpeed != 0.0f);
    if (!mActiveButtonMarker)
        return;
    // A speed other than 0, 1 or 2 picks no button, and the glow goes to (0, 0).
    const wchar_t* active = mSpeed == 0.0f   ? L"pause_btn_ac"
                            : mSpeed == 1.0f ? L"play_btn_ac"
                            : mSpeed == 2.0f ? L"speed_btn_ac"
                                             : nullptr;
    math::Point2 at(0.0f, 0.0f);
    if (const TDButtonFrame* button = active ? mHud->findButton(active) : nullptr)
        at = math::Point2(button->mRect.x + button->mRect.width * 0.5f,
                          button->mRect.y + button->mRect.height * 0.5f);
    mActiveButtonMarker->SetPosition(at, 1);
}

void TDMap::setSelectedUnit(TDUnit* unit)
{
    // The watch lets getSelectedUnit answer null once the unit is deleted.
    mSelectedUnit = TDWatch<TDUnit>(unit);
}

void TDMap::onDeactivate()
{
    // Only play is interrupted; losing focus in any other state changes nothing.
    if (mState == kStatePlaying)
        openIngameMenu();
}

void TDMap::openIngameMenu()
{
    mSpeed = 0.0f;
    updateSpeedButtons();
    mState = kStateIngameMenu;
    // The tutorial pauses together with the game, before the menu window shows.
    TDTutorial::Instance()->pause();
    mHud->showWindow(new HUDIngameMenu);
}

void TDMap::onUnitRemoved(TDUnit* unit)
{
    // Every holder drops the unit in turn: the selection, the bullets, each tower aiming at it,
    // then the wave entry that made it hears it is done, with the prototype's id or, lacking a
    // prototype, the entry's own id.
    if (!unit)
        return;
    if (mSelectedUnit.get() == unit)
        mSelectedUnit.reset();
    mBullets->forgetUnit(unit);
    for (TDTower* tower : mTowers)
        if (tower->mTarget.get() == unit)
            tower->dropTarget();
    if (TDWaveEntry* entry = unit->mEntry; entry && entry->mWave)
        entry->mWave->onEntryDone(unit->getProto() ? unit->getProto()->id : entry->mUnitId,
                                  unit->mReportedValue, entry);
}

namespace
{
// A live unit near the tower whose prototype carries the flag and that is not held in place.
bool unitNearTower(const TDWaves& waves, const TDTower* tower, bool TDUnitProto::*flag, float radiusShare)
{
    // Exempt towers never count as blocked or weakened.
    if (!tower || tower->mExempt)
        return false;
    for (const TDUnit* unit : waves.getUnits())
    {
        const TDUnitProto* proto = unit->getProto();
        // A unit whose speed reduction equals its prototype's speed counts as held in place and is
        // skipped, as are units whose prototype lacks the flag.
        if (!proto || !(proto->*flag) || unit->mSpeedReduction == proto->speed)
            continue;
        // The share scales the prototype's r: for r 80 a blocker must be within 40, a debuffer
        // within 80.
        if (pointDistance(tower->mX, tower->mY, unit->mX, unit->mY) <= proto->r * radiusShare)
            return true;
    }
    return false;
}
} // namespace

bool TDMap::isTowerBlocked(const TDTower* tower) const
{
    // Half the prototype's radius for blocking.
    return unitNearTower(*mWaves, tower, &TDUnitProto::blocktower, 0.5f);
}

bool TDMap::isTowerDebuffed(const TDTower* tower) const
{
    // The full radius for weakening.
    return unitNearTower(*mWaves, tower, &TDUnitProto::debufftower, 1.0f);
}

void TDMap::levelWon()
{
    // Both endings freeze the game and refresh the speed buttons first; they differ in the state,
    // the result action (2 won, 1 lost), the sound and the window shown.
    mSpeed = 0.0f;
    updateSpeedButtons();
    mState = kStateWon;
    mResultAction = 2;
    w7::StopMusic();
    w7::SoundTags::Instance()->Play(L"winSound");
    TDTutorial::Instance()->endLevel();
    mHud->showLevelResult(true);
}

void TDMap::levelLost()
{
    mSpeed = 0.0f;
    updateSpeedButtons();
    // The result action is set before the state here, the reverse of levelWon; nothing between
    // reads either.
    mResultAction = 1;
    mState = kStateLost;
    w7::StopMusic();
    w7::SoundTags::Instance()->Play(L"loseSound");
    TDTutorial::Instance()->endLevel();
    mHud->showLevelResult(false);
}
