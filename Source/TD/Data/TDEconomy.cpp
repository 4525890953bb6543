/*
 * Keeps a level's money, gems and kill combo, every sum clamped into the int range. Money changes
 * notify the view; gem changes notify it and write the count to the profile. Kills close together
 * build a combo whose bonus is paid when a kill comes late or update sees the window pass.
 */
#include "Source/TD/Data/TDEconomy.h"

#include "Source/TD/Data/TDProfile.h"
#include "Source/TD/Data/TDRules.h"

#include <algorithm>
#include <climits>

namespace
{
// Sums stay in the int range whatever the data and the cheats add up to.
int clampToInt(long long value)
{
    return static_cast<int>(
        std::clamp(value, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

int add(int a, int b)
{
    return clampToInt(static_cast<long long>(a) + b);
}

int subtract(int a, int b)
{
    return clampToInt(static_cast<long long>(a) - b);
}
} // namespace

void TDEconomy::moneyChanged()
{
    if (mView)
        mView->onMoneyChanged();
}

void TDEconomy::gemsChanged()
{
    if (mView)
        mView->onGemsChanged();
    if (mProfile)
        mProfile->setGems(mGems);
}

void TDEconomy::addMoney(int amount)
{
    mMoney = add(mMoney, amount);
    moneyChanged();
}

void TDEconomy::addGems(int amount)
{
    // The profile keeps no more than kMaxGems; the purse holds what is kept, and counts as gained only that.
    const int before = mGems;
    // With mGems two below kMaxGems, adding 5 keeps kMaxGems and counts 2 as gained; a negative
    // amount lowers both.
    mGems = std::min(add(mGems, amount), kMaxGems);
    mGemsGained = add(mGemsGained, subtract(mGems, before));
    gemsChanged();
}

void TDEconomy::endCombo()
{
    // The bonus reaches mMoney without a notice; update's catching up of the shown money sends it.
    const int bonus = comboBonus(mComboCount);
    mComboBonus = add(mComboBonus, bonus);
    mMoney = add(mMoney, bonus);
    mComboCount = 0;
}

void TDEconomy::addKillReward(int reward, float x, float y)
{
    // A kill after the window pays out the running count and resets it to 0, without counting
    // itself.
    if (mComboTimer <= mComboWindow)
    {
        ++mComboCount;
        mComboX = x;
        mComboY = y;
    }
    else
    {
        endCombo();
    }
    mKillScore = add(mKillScore, reward);
    mMoney = add(mMoney, reward);
    mComboTimer = 0.0f;
    moneyChanged();
}

bool TDEconomy::spendMoney(int amount)
{
    // A negative amount is refused, so spending never adds money; the subtraction below stays in
    // range because amount lies between 0 and mMoney.
    if (amount < 0 || amount > mMoney)
        return false;
    mMoney -= amount;
    mMoneySpent = add(mMoneySpent, amount);
    moneyChanged();
    return true;
}

bool TDEconomy::spend(int money, int gems)
{
    // The gems are checked before the money is taken, so that a refusal changes nothing.
    if (!holdsGems(gems) || !spendMoney(money))
        return false;
    return spendGems(gems);
}

bool TDEconomy::spendGems(int amount)
{
    const bool paid = holdsGems(amount);
    if (paid)
        mGems -= amount;
    // The notice and profile write happen even on a refusal.
    gemsChanged();
    return paid;
}

void TDEconomy::update(float dt)
{
    if (mShownMoney != mMoney)
    {
        const long long gap = static_cast<long long>(mMoney) - mShownMoney;
        // Shown 100 against money 110: steps of 4 give 104 and 108, then steps of 1 give 109 and
        // 110.
        const int step = (gap >= 4 || gap <= -4) ? 4 : 1;
        mShownMoney = add(mShownMoney, gap > 0 ? step : -step);
        moneyChanged();
    }
    mComboTimer += dt;
    if (mComboTimer > mComboWindow)
    {
        mComboTimer = 0.0f;
        endCombo();
    }
}

void TDEconomy::reset()
{
    // The gem count and combo timer are left as they are, and nothing is notified.
    mMoney = 0;
    mShownMoney = 0;
    mKillScore = 0;
    mComboCount = 0;
    mComboBonus = 0;
    mMoneySpent = 0;
    mGemsGained = 0;
}

void TDEconomy::getLevelResult(TDLevelResult& out, float lives, int mode) const
{
    out.kills = mKillScore;
    out.combo = mComboBonus;
    out.healthBonus = healthBonus(lives);
    out.stars = 0;
    out.gems = 0;
    out.mode = mode;
}
