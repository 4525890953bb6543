// The player's commands on the map: building, selling, the hit tests that find spots and towers, buying a
// spot, carrying out a context menu's item and placing a spell. The context menu and the spell buttons call
// these.
#include "Source/TD/Map/TDMap.h"

#include "Core/Particles/ParticleEmitter.h"
#include "Core/Particles/ParticleSystem.h"
#include "Source/TD/Data/SoundTags.h"
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/TDProfile.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Data/TDUpgradeList.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/Effects/TDBeamParticle.h"
#include "Source/TD/HUD/Play/TDContextMenu.h"
#include "Source/TD/HUD/Play/TDContextMenuItem.h"
#include "Source/TD/Map/TDLevelArt.h"
#include "Source/TD/Sprites/TDAnimatedSprite.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Sprites/TDSprite.h"
#include "Source/TD/Towers/TDBuildSpot.h"
#include "Source/TD/Towers/TDBullets.h"
#include "Source/TD/Towers/TDSpell.h"
#include "Source/TD/Towers/TDSpellList.h"
#include "Source/TD/Towers/TDTower.h"
#include "Source/TD/Tutorial/TDTutorial.h"
#include "Source/TD/Units/TDModifier.h"
#include "Source/TD/Units/TDUnitAccess.h"

#include <algorithm>
#include <memory>

namespace
{
// Takes the particle system's "build" emitter, places it at (x, y) in state 1 and queues it;
// updateBursts keeps updating it while its state stays 1 and deletes it after. If no emitter is
// returned, nothing is queued.
void startBuildBurst(std::vector<render::ParticleEmitter*>& bursts, float x, float y)
{
    render::ParticleEmitter* emitter = render::ParticleSystem::Instance()->GetEmitter("build");
    if (!emitter)
        return;
    emitter->SetPosition(math::Point2(x, y), 0);
    emitter->SetState(1);
    bursts.push_back(emitter);
}

math::Point2 frameCentre(const TDFrameEntry& frame)
{
    // For a rectangle at x 100 with width 60, the centre's x is 100 + 30 = 130.
    return math::Point2(frame.mRect.x + frame.mRect.width * 0.5f, frame.mRect.y + frame.mRect.height * 0.5f);
}
} // namespace

// Prices a proto with upgrades applied to a copy, so the table row itself stays unchanged; an
// unknown id or a missing table gives 0. mUpgrades must be set.
float TDMap::getTowerPrice(int protoId) const
{
    const TDUnitProto* row = mProtoTable ? mProtoTable->find(protoId) : nullptr;
    if (!row)
        return 0.0f;
    TDUnitProto copy;
    copy.copyFrom(*row);
    mUpgrades->applyToProto(copy);
    return copy.cost;
}

// Returns null and changes nothing for a null proto or spot, or when the upgraded price can't be
// paid.
TDTower* TDMap::buildTower(TDUnitProto* proto, TDFrameEntry* spotFrame)
{
    if (!proto || !spotFrame)
        return nullptr;
    TDUnitProto copy;
    copy.copyFrom(*proto);
    mUpgrades->applyToProto(copy);
    const float price = copy.cost;
    const int paid = truncToInt(price);
    // Both the unrounded price and the truncated charge must pass: with a price of 99.9 and 99
    // money the first test refuses, although only 99 would be taken.
    if (price > static_cast<float>(mEconomy->mMoney) || !mEconomy->spendMoney(paid))
        return nullptr;
    // findSpotAt skips a hidden spot while the tower stands; sellTower shows it again.
    spotFrame->mVisible = false;
    const math::Point2 centre = frameCentre(*spotFrame);
    auto* tower = new TDTower(proto, spotFrame, centre.x, centre.y);
    tower->mMap = this;
    // Records the truncated amount actually charged, not the float price.
    tower->addPaid(paid);
    mTowers.push_back(tower);
    boostersFirst(mTowers);
    w7::SoundTags::Instance()->Play(L"buildTower");
    startBuildBurst(mBuildEmitters, tower->mBaseX, tower->mBaseY);
    return tower;
}

// The sale value is credited before the tower is looked up in mTowers; if it isn't there, nothing
// else happens.
void TDMap::sellTower(TDTower* tower)
{
    if (!tower)
        return;
    mEconomy->addMoney(tower->sellValue());
    auto it = std::find(mTowers.begin(), mTowers.end(), tower);
    if (it == mTowers.end())
        return;
    if (tower->mSpotFrame)
        tower->mSpotFrame->mVisible = true;
    // Everything still pointing at the tower is undone before the delete at the end: bullets, a
    // held beam target, the modifiers it owns and its two sprites.
    mBullets->removeTower(tower);
    if (TDBeamParticle* beam = tower->mBeam.get(); beam && beam->isPlaying())
    {
        // A playing beam holds its target, so the target is released before the beam stops.
        if (TDUnit* held = tower->mTarget.get())
            tdunit::release(*held, tower);
        beam->stop();
    }
    removeModifiersOwnedBy(mModifiers, tower);
    startBuildBurst(mBuildEmitters, tower->mBaseX, tower->mBaseY);
    w7::SoundTags::Instance()->Play(L"sellTower");
    if (TDAnimatedSprite* sprite = tower->mDisabledSprite.get())
        eraseAndDelete(mSprites, static_cast<TDSprite*>(sprite));
    if (TDAnimatedSprite* sprite = tower->mDebuffSprite.get())
        eraseAndDelete(mSprites, static_cast<TDSprite*>(sprite));
    mTowers.erase(std::find(mTowers.begin(), mTowers.end(), tower));
    delete tower;
}

// Returns the first visible spot whose centre is within 40 units (inclusive) of the point; spots
// under a tower are hidden and so never match.
TDFrameEntry* TDMap::findSpotAt(int x, int y) const
{
    if (!mLevelArt)
        return nullptr;
    for (TDFrameEntry* frame : mLevelArt->mSpotFrames)
    {
        if (!frame->mVisible)
            continue;
        const math::Point2 c = frameCentre(*frame);
        if (pointDistance(c.x, c.y, static_cast<float>(x), static_cast<float>(y)) <= 40.0f)
            return frame;
    }
    return nullptr;
}

// Matches a tower's mX/mY at less than 50 units; when several are near, the first in mTowers wins.
TDTower* TDMap::findTowerAt(int x, int y) const
{
    for (TDTower* tower : mTowers)
        if (pointDistance(tower->mX, tower->mY, static_cast<float>(x), static_cast<float>(y)) < 50.0f)
            return tower;
    return nullptr;
}

bool TDMap::buySpot(TDFrameEntry* spotFrame)
{
    TDBuildSpot* spot = spotFrame ? spotFrame->mLink : nullptr;
    // A frame with no linked spot, or a spot already owned, is refused before anything is spent.
    if (!spot || spot->mOwned)
        return false;
    // The spot and its gems are saved together.
    const TDProfile::Change purchase(*mProfile);
    // If spend fails, the function returns with the spot unowned and its image unchanged.
    if (!mEconomy->spend(spot->mCostGold, spot->mCostReal))
        return false;
    TDTutorial::Instance()->onEvent(L"buildspot_bought");
    // Without level art or an owned-spot image, only the picture swap is skipped; ownership is
    // still set and saved.
    if (mLevelArt)
        if (render::Image* image = mLevelArt->getSpotImage(TDLevelArt::kSpotOwned))
            spotFrame->mTexture = image;
    spot->mOwned = true;
    mProfile->addOwnedSpot(spotFrame->mName, mEpisode, mLevel);
    w7::SoundTags::Instance()->Play(L"buySpot");
    return true;
}

// Returns false only when a Build fails; every other action returns true, even when its tier
// update, upgrade or spot purchase does nothing.
bool TDMap::chooseMenuItem(TDContextMenu& menu, const TDContextMenuItem& item)
{
    TDTower* tower = menu.mTower;
    switch (item.mAction)
    {
    case TDMenuAction::Sell:
        if (tower)
        {
            // The spot is free again before the tower goes.
            if (tower->mSpotFrame)
                tower->mSpotFrame->mVisible = true;
            sellTower(tower);
        }
        return true;
    case TDMenuAction::TierUpdate:
        if (tower)
            (void)tower->tierUpdate();
        return true;
    case TDMenuAction::Upgrade:
        if (tower)
            (void)tower->upgrade(item.mKey, item.mValue);
        return true;
    case TDMenuAction::Build:
    {
        // For Build, mKey holds the proto id of the tower to build on the menu's spot.
        TDUnitProto* proto = mProtoTable ? mProtoTable->find(item.mKey) : nullptr;
        TDTower* built = proto ? buildTower(proto, menu.mSpot) : nullptr;
        if (!built)
            return false;
        built->mTimer = 0.0f;
        TDTutorial::Instance()->onEvent(L"tower_built");
        return true;
    }
    case TDMenuAction::BuySpot:
        (void)buySpot(menu.mSpot);
        return true;
    }
    return true;
}

// Unknown ids return null. The sound tag is "spell" plus the id, so spell 3 plays "spell3"; the
// spell joins the bullet list before cast() runs.
TDSpell* TDMap::castSpell(int spellId, float x, float y)
{
    const TDSpellProto* row = mSpellList ? mSpellList->findById(spellId) : nullptr;
    if (!row)
        return nullptr;
    auto* spell = new TDSpell(row->mProtoId);
    spell->mMap = this;
    spell->mX = x;
    spell->mY = y;
    w7::SoundTags::Instance()->Play(L"spell" + std::to_wstring(spellId));
    mBullets->add(spell);
    spell->cast();
    return spell;
}

float TDMap::getSpellCooldown(int spellId) const
{
    const TDSpellProto* row = mSpellList ? mSpellList->findById(spellId) : nullptr;
    if (!row)
        return 0.0f;
    // The upgraded proto is freed on return; without one the cooldown is 0.
    std::unique_ptr<TDUnitProto> p(createUpgradedProto(row->mProtoId));
    return p ? p->cooldown : 0.0f;
}

void TDMap::buildPrebuiltTowers()
{
    for (const auto& [frame, towerId] : mPrebuiltTowers)
    {
        TDUnitProto* proto = mProtoTable ? mProtoTable->find(towerId) : nullptr;
        // Entries with an unknown tower, a null frame or a frame already hidden by a tower are
        // skipped.
        if (!proto || !frame || !frame->mVisible)
            continue;
        // Built at no cost: its price is given, then paid.
        mEconomy->addMoney(truncToInt(getTowerPrice(towerId)));
        // It already stands when the level opens: ready, and shown whole rather than fading in as a new one.
        if (TDTower* tower = buildTower(proto, frame))
        {
            tower->mTimer = 0.0f;
            tower->mAlpha = 1.0f;
            tower->mFadeSpeed = 0.0f;
        }
    }
    // The shown amount is set to the real one once all the credits and charges above are done.
    mEconomy->mShownMoney = mEconomy->mMoney;
}
