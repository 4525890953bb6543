// Parses arbitrary bytes as "td/upgrades.xml" and asks the list what the shop and the level rules ask: no
// upgrade text may crash the game, hand it a step it does not have, or a gem price below 0 (which would pay
// the player) or past the most gems a player can hold. Then a player who bought the last step of every
// upgrade, with every tower unlocked, has every tower the file targets priced and paid within 0 and the money
// limit, and every value finite: no bonus may make a price pay the player.
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Source/TD/Data/TDAttributes.h"
#include "Source/TD/Data/TDEpisodeTable.h"
#include "Source/TD/Data/TDLevelCursor.h"
#include "Source/TD/Data/TDLimits.h"
#include "Source/TD/Data/TDProfile.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Data/TDUnlocks.h"
#include "Source/TD/Data/TDUpgradeList.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{
struct NormalMode : TDLevelCursor
{
    int getGameMode() const override { return kModeNormal; }
    int getEpisodeIndex() const override { return 0; }
    int getLevelIndex() const override { return 0; }
};

// The player's folder of this process (removed at exit; nothing is saved), and a level where every tower is
// unlocked.
struct Setting
{
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("corv-fuzz-upgrades-" + std::to_string(::getpid()));
    NormalMode cursor;
    TDEpisodeTable episodes;
    TDUnlocks unlocks{cursor, L"none"};

    Setting()
    {
        (void)file::UserDataFileContainer::Instance()->SetPath(folder.wstring() + L"/");
        file::Profiles::mNoSaveAtExit = true;
        unlocks.parse("0;0;-1\n", L"all.csv");
    }
    ~Setting()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Setting& setting()
{
    static Setting one;
    return one;
}

bool finite(const TDUnitProto& p)
{
    return std::isfinite(p.r) && std::isfinite(p.strength) && std::isfinite(p.cost) &&
           std::isfinite(p.cooldown) && std::isfinite(p.speed);
}

// A tower as the sheets bound one: every value within its column's range.
void makeTower(TDUnitProto& p, int id)
{
    p.id = id;
    p.type = 1;
    p.r = 260.0f;
    p.strength = 7.0f;
    p.cost = 70.5f;
    p.cooldown = 0.7f;
    p.goldIncome = 5;
    p.speed = 450.0f;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TDUpgradeList list;
    list.parse(std::string(reinterpret_cast<const char*>(data), size), L"fuzz.xml");

    for (TDUpgrade* upgrade : list.getUpgrades())
    {
        if (findById(list.getUpgrades(), upgrade->id) == nullptr)
            std::abort();
        std::vector<TDUpgrade*> section;
        list.getBySection(upgrade->section, section);
        if (section.empty())
            std::abort();
        const int count = static_cast<int>(upgrade->steps.size());
        if (upgrade->getStep(count) || upgrade->getStep(-1) || (count > 0 && !upgrade->getStep(count - 1)))
            std::abort();
        for (TDUpgradeStep* step : upgrade->steps)
        {
            if (step->costGems < 0 || step->costGems > tdlimits::kGems)
                std::abort();
            if (!step->bonuses)
                continue;
            for (const char* name : {"maxHP", "enemyCost", "startBudget", "strength", "radius", "cooldown",
                                     "goldIncome", "cost", "speed"})
            {
                step->bonuses->getFloat(name);
                step->bonuses->getString(name);
            }
        }
    }
    // Nothing is bought without a profile: the rules must leave everything as it was.
    const TDGlobalBonuses none = list.applyGlobal();
    if (none.extraLives != 0 || none.killRewardBonus != 0.0f || none.startBudgetBonus != 0.0f)
        std::abort();
    TDUnitProto plain;
    makeTower(plain, 10000);
    list.applyToProto(plain);
    if (plain.strength != 7.0f || plain.cost != 70.5f)
        std::abort();

    // Every last step bought, by a new player of this input alone (the store read afresh from the empty
    // folder: a finding never depends on the inputs before it).
    Setting& where = setting();
    file::Profiles::Instance()->Load();
    TDProfile buyer(where.cursor, where.episodes);
    list.setProfile(&buyer);
    list.setUnlocks(&where.unlocks);
    for (const TDUpgrade* upgrade : list.getUpgrades())
        if (!upgrade->steps.empty())
            buyer.setUpgradeLevel(upgrade->id, static_cast<int>(upgrade->steps.size()) - 1);
    const TDGlobalBonuses bought = list.applyGlobal();
    if (bought.extraLives < 0 || bought.extraLives > tdlimits::kExtraLives ||
        !std::isfinite(bought.killRewardBonus) || !std::isfinite(bought.startBudgetBonus))
        std::abort();
    for (const TDUpgrade* upgrade : list.getUpgrades())
        for (const int target : upgrade->targetIds)
        {
            TDUnitProto working;
            makeTower(working, target);
            list.applyToProto(working);
            if (!finite(working) || working.cost < 0.0f ||
                working.cost > static_cast<float>(tdlimits::kMoney) || working.goldIncome < 0 ||
                working.goldIncome > tdlimits::kMoney || working.cooldown < 0.0f)
                std::abort();
            TDUnitProto current;
            makeTower(current, target);
            TDUnitProto boost;
            boost.clearBoosts();
            list.applyToTower(current, boost);
            if (!std::isfinite(boost.r) || !std::isfinite(boost.strength) || !std::isfinite(boost.cooldown))
                std::abort();
        }
    return 0;
}
