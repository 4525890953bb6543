// A tower's life apart from aiming and drawing: its prototypes, upgrades, tier updates, income and its own
// modifiers.
#include "Source/TD/Towers/TDTower.h"
#include "Source/TD/Data/TDRules.h"

#include "Core/Base/Containers.h"
#include "Core/Particles/ParticleEmitter.h"
#include "Core/Particles/ParticleSystem.h"
#include "Source/TD/Data/LocalStrings.h"
#include "Source/TD/Data/SoundTags.h"
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Data/TDUpgradeList.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/Effects/HUDPopupTexts.h"
#include "Source/TD/Game.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Sprites/TDSpriteSheet.h"
#include "Source/TD/Towers/TDBuildSpot.h"
#include "Source/TD/Towers/TDTowerModifiers.h"
#include "Source/TD/Tutorial/TDTutorial.h"
#include "Source/TD/Units/TDModifier.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>

namespace
{
// The upgrade figures rise larger than the other notices.
constexpr float kUpgradeNoticeScale = 2.5f;

// A localised line with one integer in it.
std::wstring formatLine(const wchar_t* key, int value)
{
    // The format comes from LocalStrings and takes the integer; when swprintf fails (a bad format,
    // or output that would not fit in 511 wide characters) the unformatted format string is
    // returned instead.
    const std::wstring format = LocalStrings::Instance()->get(key);
    wchar_t buffer[512];
    const int n = std::swprintf(buffer, 512, format.c_str(), value);
    return n < 0 ? format : std::wstring(buffer, static_cast<std::size_t>(n));
}

void startBurst(TDMap& map, const char* name, float x, float y)
{
    // An emitter name the particle system does not know leaves no burst; a found emitter is placed
    // at (x, y), started and kept in the map's mBuildEmitters list.
    render::ParticleEmitter* emitter = render::ParticleSystem::Instance()->GetEmitter(name);
    if (!emitter)
        return;
    emitter->SetPosition(math::Point2(x, y), 0);
    emitter->SetState(1);
    map.mBuildEmitters.push_back(emitter);
}
} // namespace

// The aim point and the base point both start at (x, y).
TDTower::TDTower(TDUnitProto* proto, TDFrameEntry* spotFrame, float x, float y)
    : mSpotFrame(spotFrame), mX(x), mY(y), mBaseX(x), mBaseY(y)
{
    init(proto);
}

void TDTower::init(TDUnitProto* proto)
{
    mProto = proto;
    mBranch = 0;
    // A fresh boost record replaces any earlier one, so no bonus carries over from a previous
    // prototype.
    mBoost = std::make_unique<TDUnitProto>();
    mBoost->clearBoosts();
    // The old modifiers go before the null check, so an inert tower is left with none.
    base::DeleteAll(mModifiers);
    if (!mProto)
        return;
    // mProto and mBranch are set above first, because refreshExtent reads the current prototype
    // through getProto.
    refreshExtent();
    // The modifiers need the map only when they act; the list sort needs it now, so it waits for the builder.
    for (TDModifier* modifier : makeTowerModifiers(*this, *mProto))
        mModifiers.push_back(modifier);
}

TDTower::~TDTower()
{
    base::DeleteAll(mModifiers);
}

TDMap* TDTower::map() const
{
    // A tower without its own map uses the game's current one.
    return mMap ? mMap : Game::GetMap();
}

void TDTower::refreshExtent()
{
    // With no prototype or sheet the extent stays 0 x 0.
    const TDUnitProto* p = getProto(-1);
    computeSheetExtent(p ? p->sheet : nullptr, mSpriteWidth, mSpriteHeight);
}

TDUnitProto* TDTower::getProto(int levelId) const
{
    if (!mProto)
        return nullptr;
    // The map table's row for the prototype id is used before the tower's own pointer, so table
    // rows govern when the map has them.
    const TDMap* m = map();
    TDUnitProto* table = (m && m->mProtoTable) ? m->mProtoTable->find(mProto->id) : nullptr;
    if (!table)
        table = mProto;
    if (levelId != -1)
    {
        // An explicit level id that matches no branch gives null, unlike the -1 path below.
        for (TDUnitProto* branch : table->branches)
            if (branch->levelid == levelId)
                return branch;
        return nullptr;
    }
    if (mBranch == 0)
        return table;
    // Example: branches with levelid 1 and 2 and mBranch 2 give the second; mBranch 5 matches none
    // and gives the last branch; a row without branches gives the row itself.
    for (TDUnitProto* branch : table->branches)
        if (branch->levelid == mBranch)
            return branch;
    return table->branches.empty() ? table : table->branches.back();
}

TDUnitProto* TDTower::findBranch(int protoId) const
{
    // getProto serves only as a null check on mProto; branches are matched by prototype id here,
    // not by levelid.
    const TDUnitProto* table = getProto(-1) ? mProto : nullptr;
    if (!table)
        return nullptr;
    if (const TDMap* m = map(); m && m->mProtoTable)
        if (TDUnitProto* row = m->mProtoTable->find(mProto->id))
            table = row;
    for (TDUnitProto* branch : table->branches)
        if (branch->id == protoId)
            return branch;
    return nullptr;
}

float TDTower::spotAttribute(const char* name) const
{
    if (!mSpotFrame || !mSpotFrame->mLink)
        return 0.0f;
    return mSpotFrame->mLink->getFloat(name);
}

float TDTower::getRange() const
{
    const TDUnitProto* p = getProto(-1);
    if (!p)
        return 0.0f;
    // Example: r 200, boost r 40, multiplier 1 gives (240 x 1) x 0.5 = 120.
    return (mBoost->r + p->r) * radiusMultiplier() * 0.5f;
}

float TDTower::radiusMultiplier() const
{
    const float m = spotAttribute("radius_mult");
    // A zero (the attribute or the spot is missing) counts as 1; a spot with 1.5 makes the range
    // half as large again.
    return m == 0.0f ? 1.0f : m;
}

void TDTower::resetBoost()
{
    mBoost->clearBoosts();
    mBoosted = false;
}

void TDTower::applyUpgrades()
{
    const TDUnitProto* p = getProto(-1);
    TDMap* m = map();
    if (!p || !m)
        return;
    // Bought upgrades add to mBoost, judged against the current prototype.
    if (m->mUpgrades)
        m->mUpgrades->applyToTower(*p, *mBoost);
    // A tier update is a lasting step of the current prototype: each adds tierK of its strength and range.
    if (mTierCount > 0 && p->tierK > 0.0f)
    {
        // Example: two tier updates with tierK 0.1 give k 0.2; with strength 50 and r 200 that
        // adds 10 strength and 40 r. Strength grows only when positive, so the -1 that marks a
        // non-fighting tower is left alone.
        const float k = static_cast<float>(mTierCount) * p->tierK;
        if (p->strength > 0.0f)
            mBoost->strength += p->strength * k;
        mBoost->r += p->r * k;
    }
}

const TDUnitProto* TDTower::baseProto() const
{
    if (!mProto)
        return nullptr;
    const TDMap* m = map();
    const TDUnitProto* table = (m && m->mProtoTable) ? m->mProtoTable->find(mProto->id) : nullptr;
    return table ? table : mProto;
}

int TDTower::tierUpdatesLeft() const
{
    // The count is the base prototype's and is never reset: once it is used up the branches follow, and a
    // branch bought later brings no tier updates back.
    const TDUnitProto* base = baseProto();
    // Clamped at 0, so the result is never negative.
    return base ? std::max(0, base->tierUpdates - mTierCount) : 0;
}

float TDTower::tierUpdatePrice() const
{
    const TDUnitProto* p = getProto(-1);
    // The price follows the current prototype, so it can change once a branch is bought.
    return p ? p->tierCost : 0.0f;
}

bool TDTower::tierUpdate()
{
    TDMap* m = map();
    if (!getProto(-1) || !m || tierUpdatesLeft() <= 0)
        return false;
    const float price = tierUpdatePrice();
    // The check uses the unrounded price while the truncated one is spent: with a price of 99.7
    // and 99 money the update is refused, although 99 would be charged.
    const int paid = truncToInt(price);
    if (price > static_cast<float>(m->mEconomy->mMoney) || !m->mEconomy->spendMoney(paid))
        return false;
    addPaid(paid);
    ++mTierCount;
    // The animation restarts and the tower goes idle, so any shot in progress is abandoned.
    mAnimationTime = 0.0f;
    mState = kTowerIdle;
    return true;
}

bool TDTower::upgradeTo(int protoId, float price)
{
    // Turns a prototype id into the branch's level id.
    const TDUnitProto* v = findBranch(protoId);
    return v && upgrade(v->levelid, price);
}

bool TDTower::upgrade(int levelId, float price)
{
    const TDUnitProto* v = getProto(levelId);
    TDMap* m = map();
    // The branch the tower already plays is no upgrade: it would take the money and change nothing. Nor is
    // -1, which asks for that same current prototype (a damaged branch row's level id).
    if (!v || !m || levelId == mBranch || levelId == -1)
        return false;
    // Example: price 150.9 charges 150, yet the check below compares 150.9, so 150 money does not
    // suffice.
    const int paid = truncToInt(std::floor(price));
    if (price > static_cast<float>(m->mEconomy->mMoney) || !m->mEconomy->spendMoney(paid))
        return false;
    addPaid(paid);
    // The prototype played before the purchase, for the notice; when it cannot be found, v stands
    // in, its figures equal v's and no line is written.
    const TDUnitProto* o = mBranch != 0 ? getProto(mBranch) : getProto(-1);
    if (!o)
        o = v;

    // Each line only where its figure means something: no division by a zero range, cooldown or income.
    std::wstring notice;
    // Percent change: r 200 to 250 gives (1.25 - 1) x 100 = 25.
    if (v->r != o->r && o->r > 0.0f)
        notice += formatLine(L"towerUpgradeInfoRange", static_cast<int>((v->r / o->r - 1.0f) * 100.0f));
    if (v->strength != o->strength && o->strength > 0.0f)
        notice += formatLine(L"towerUpgradeInfoDamage",
                             static_cast<int>((v->strength / o->strength - 1.0f) * 100.0f));
    // Inverted, because a shorter cooldown fires faster: 1.0 to 0.5 gives (2 - 1) x 100 = 100.
    if (v->cooldown != o->cooldown && v->cooldown > 0.0f)
        notice +=
            formatLine(L"towerUpgradeInfoRof", static_cast<int>((o->cooldown / v->cooldown - 1.0f) * 100.0f));
    if (v->goldIncome != o->goldIncome && o->goldIncome > 0)
        notice += formatLine(
            L"towerUpgradeInfoIncome",
            static_cast<int>((static_cast<float>(v->goldIncome) / static_cast<float>(o->goldIncome) - 1.0f) *
                             100.0f));
    if (m->mPopups && !notice.empty())
    {
        // The notice rises 30 above the base point.
        HUDPopupNotice* popup = m->mPopups->add(mBaseX, mBaseY - 30.0f, HUDPopupTexts::kKindText);
        popup->mText = notice;
        popup->mScale = kUpgradeNoticeScale;
    }

    // Applied only after the money is taken, so a refused purchase leaves the tower unchanged; the
    // new branch needs new modifiers and possibly a new sheet extent.
    mBranch = levelId;
    mAnimationTime = 0.0f;
    mState = kTowerIdle;
    mTarget.reset();
    makeModifiers();
    refreshExtent();
    // The burst sits 15 below the base point.
    startBurst(*m, "upgrade", mBaseX, mBaseY + 15.0f);
    w7::SoundTags::Instance()->Play(L"upgradeTower");
    TDTutorial::Instance()->onEvent(L"tower_upgraded");
    return true;
}

int TDTower::sellValue() const
{
    const TDUnitProto* p = getProto(-1);
    const TDMap* m = map();
    if (!p)
        return 0;
    float parentCost = 0.0f;
    // A parent id of -1 or 0 adds no parent cost, and neither does one the table lacks.
    if (p->parent != -1 && p->parent != 0 && m && m->mProtoTable)
        if (const TDUnitProto* parent = m->mProtoTable->find(p->parent))
            parentCost = parent->cost;
    // Without a map the sell factor is 0.5. Example: a refund of 300 on a tower paid 250 gives
    // 250.
    return std::min(sellRefund(p->cost, parentCost, m ? m->mSellRatio : 0.5f), mPaid);
}

void TDTower::addPaid(int amount)
{
    // Negative amounts count as 0; the sum is taken in long long and held at INT_MAX, so it cannot
    // overflow.
    mPaid =
        static_cast<int>(std::min<long long>(static_cast<long long>(mPaid) + std::max(amount, 0), INT_MAX));
}

void TDTower::payIncome()
{
    const TDUnitProto* p = getProto(-1);
    TDMap* m = map();
    // Towers with an income below 1 pay nothing.
    if (!p || !m || p->goldIncome < 1)
        return;
    w7::SoundTags::Instance()->Play(L"tower" + std::to_wstring(p->id) + L"shot");
    // The upgraded copy is owned here and deleted at the end of the call; when the table has no
    // row for the id, the prototype's own income is used.
    std::unique_ptr<TDUnitProto> upgraded(createUpgradedProto(p->id));
    const int base = upgraded ? upgraded->goldIncome : p->goldIncome;
    // Example: base income 20 at a spot with income_mult 1.5 pays 30.
    const float amount = static_cast<float>(base) * spotAttribute("income_mult");
    if (m->mPopups)
    {
        HUDPopupNotice* popup = m->mPopups->add(mX, mY, HUDPopupTexts::kKindMoney);
        popup->mText = L"+" + std::to_wstring(truncToInt(amount));
    }
    m->mEconomy->addMoney(truncToInt(amount));
    mState = kTowerFiring;
}

void TDTower::makeModifiers()
{
    // The old modifiers are deleted before the new ones are built; the map's towers are then
    // re-sorted so that boosters come first.
    base::DeleteAll(mModifiers);
    if (const TDUnitProto* p = getProto(-1))
        mModifiers = makeTowerModifiers(*this, *p);
    if (TDMap* m = map())
        boostersFirst(m->mTowers);
}

void removeModifiersOwnedBy(std::vector<TDModifier*>& list, const TDTower* tower)
{
    // The index moves on only past kept entries, because erase shifts the next entry into position
    // i.
    for (std::size_t i = 0; i < list.size();)
    {
        if (list[i]->mOwner != tower)
        {
            ++i;
            continue;
        }
        delete list[i];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

TDUnitProto* createUpgradedProto(int id)
{
    // Reads the game's current map, not a tower's own one.
    const TDMap* m = Game::GetMap();
    const TDUnitProto* row = (m && m->mProtoTable) ? m->mProtoTable->find(id) : nullptr;
    if (!row)
        return nullptr;
    auto* copy = new TDUnitProto;
    // The upgrades go onto the copy, so the table row itself stays unchanged.
    copy->copyFrom(*row);
    if (m->mUpgrades)
        m->mUpgrades->applyToProto(*copy);
    return copy;
}

void computeSheetExtent(const TDSpriteSheet* sheet, float& width, float& height)
{
    // Zeroed first, so a null sheet gives 0 x 0.
    width = 0.0f;
    height = 0.0f;
    if (!sheet)
        return;
    for (const auto& [name, frames] : sheet->mGroups)
        for (const TDFrameEntry* frame : frames)
        {
            // The right and bottom edges of each frame: a frame at x 10 with width 64 reaches 74.
            width = std::max(width, frame->mRect.x + frame->mRect.width);
            height = std::max(height, frame->mRect.y + frame->mRect.height);
        }
}

void boostersFirst(std::vector<TDTower*>& towers)
{
    // stable_sort keeps the original order within each group; a tower without a prototype counts
    // as no booster.
    std::stable_sort(towers.begin(), towers.end(),
                     [](const TDTower* a, const TDTower* b)
                     {
                         const TDUnitProto* pa = a->getProto(-1);
                         const TDUnitProto* pb = b->getProto(-1);
                         return (pa && pa->boostTower) && !(pb && pb->boostTower);
                     });
}
