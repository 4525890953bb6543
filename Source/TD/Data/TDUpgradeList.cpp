/*
 * Loads the upgrades XML into TDUpgrade objects, each holding target proto ids and an ordered list
 * of priced steps whose bonuses are percentages, and applies bought steps to unit prototypes,
 * tower values and game-wide bonuses. The constructor reads the file under a size bound and hands
 * the text to parse, which routes every number through one TDXmlNumbers, so repeated faults are
 * logged together when parsing ends. The list owns its upgrades and each upgrade owns its steps.
 * Which step is bought comes from mProfile's level for the upgrade id, and whether an upgrade is
 * offered comes from mUnlocks; a first target of -1 makes an upgrade global.
 */
#include "Source/TD/Data/TDUpgradeList.h"

#include "Core/Base/Containers.h"
#include "Core/Base/TextEncoding.h"
#include "Source/TD/Data/TDAttributes.h"
#include "Source/TD/Data/TDLimits.h"
#include "Source/TD/Data/TDProfile.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Data/TDUnlocks.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/Data/TDXmlNumbers.h"
#include "Core/File/FileManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <tinyxml2.h>

namespace
{
using tinyxml2::XMLElement;

// A float copy of the money bound, so that it can serve as the upper clamp bound for the float
// price in applyToProto.
constexpr float kMoney = static_cast<float>(tdlimits::kMoney);

// The first child named first and every element after it, whatever their names.
template <typename F>
void forEachFrom(const XMLElement* parent, const char* first, F&& f)
{
    // A null parent gives no iteration, so a missing "targets" or "steps" element simply yields no
    // targets or no steps.
    for (const XMLElement* e = parent ? parent->FirstChildElement(first) : nullptr; e;
         e = e->NextSiblingElement())
        f(e);
}

// What a step may give: a tower bonus below -100 % would take more than the whole value (a price below 0
// pays the player), one past the table's most would multiply it past any balance; the cooldown bonus is
// time taken off, so all of it is the most.
constexpr TDAttributeBound kBonusBounds[] = {
    {"cost", tdlimits::kBonusLeast, tdlimits::kBonusMost},
    {"radius", tdlimits::kBonusLeast, tdlimits::kBonusMost},
    {"strength", tdlimits::kBonusLeast, tdlimits::kBonusMost},
    {"goldIncome", tdlimits::kBonusLeast, tdlimits::kBonusMost},
    {"speed", tdlimits::kBonusLeast, tdlimits::kBonusMost},
    {"cooldown", tdlimits::kCooldownBonusLeast, tdlimits::kCooldownBonusMost},
    {"enemyCost", tdlimits::kBonusLeast, tdlimits::kBonusMost},
    {"startBudget", tdlimits::kBonusLeast, tdlimits::kBonusMost},
    {"maxHP", 0.0, tdlimits::kExtraLives},
};

// A step whose element had no "attributes" has no bonuses, so every bonus it is asked for is 0 and
// the step changes nothing.
float bonus(const TDUpgradeStep* step, const char* name)
{
    return step->bonuses ? step->bonuses->getFloat(name) : 0.0f;
}
// value + the truncated percent of base, kept in the int range.
int addIncome(int value, float percent, int base)
{
    // The sum is taken in long long so that value plus the truncated part cannot overflow before
    // the clamp. Example: value 10, percent 50, base 10 gives 10 + 5 = 15; percent -150 gives 10 -
    // 15 = -5.
    const long long sum =
        static_cast<long long>(value) + truncToInt((percent / 100.0f) * static_cast<float>(base));
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}
} // namespace

TDUpgradeStep::TDUpgradeStep() = default;
TDUpgradeStep::~TDUpgradeStep() = default;

TDUpgrade::TDUpgrade() = default;

TDUpgrade::~TDUpgrade()
{
    // The steps are raw pointers owned by this upgrade.
    base::DeleteAll(steps);
}

TDUpgradeStep* TDUpgrade::getStep(int index) const
{
    // Any index outside the steps, negative or past the last one (3 steps, index 3), gives null,
    // which callers read as no step bought.
    if (index < 0 || index >= static_cast<int>(steps.size()))
        return nullptr;
    return steps[static_cast<std::size_t>(index)];
}

bool TDUpgrade::isGlobal() const
{
    // Only the first target decides whether the upgrade is global; a -1 later in the list does
    // not.
    return !targetIds.empty() && targetIds.front() == -1;
}

bool TDUpgrade::targets(int protoId) const
{
    return std::find(targetIds.begin(), targetIds.end(), protoId) != targetIds.end();
}

bool TDUpgrade::isAvailable(bool byProgress, const TDUnlocks& unlocks) const
{
    for (int target : targetIds)
    {
        // A -1 anywhere in the list makes the upgrade available. byProgress selects which of the
        // two unlock tests is asked.
        if (target == -1 || (byProgress ? unlocks.isUnlockedByProgress(target) : unlocks.isUnlocked(target)))
            return true;
    }
    return false;
}

TDUpgradeList::TDUpgradeList() = default;

TDUpgradeList::TDUpgradeList(const std::wstring& path)
{
    // Set when readGameTextFile refused the file for its size; it has then logged the refusal
    // itself.
    bool tooLarge = false;
    const std::string text =
        readGameTextFile(path, true, tdlimits::kUpgradesBytes, L"an upgrades file", nullptr, &tooLarge);
    // Logged only for an existing file that reads empty. A missing file was already logged by
    // readGameTextFile, because required is passed as true.
    if (text.empty() && !tooLarge && file::FileManager::Instance()->Exists(path))
        logDataProblem(path, L"empty; no upgrades are offered");
    parse(text, path);
}

TDUpgradeList::~TDUpgradeList()
{
    base::DeleteAll(mUpgrades);
}

void TDUpgradeList::parse(const std::string& text, const std::wstring& name)
{
    // Nothing is said here: the constructor has already logged why the text is empty.
    if (text.empty())
        return;
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
    {
        logDataProblem(name, L"not readable as XML; no upgrades are offered");
        return;
    }
    const XMLElement* root = document.FirstChildElement("upgrades");
    if (!root)
    {
        logDataProblem(name, L"the root element \"upgrades\" is missing; no upgrades are offered");
        return;
    }
    // Every number through one reader: a damaged price copied into many steps is said once.
    TDXmlNumbers numbers(name);
    // Upgrades are appended in file order. The numbers reader says its gathered faults when it is
    // destroyed at the end of parse.
    forEachFrom(root, "upgrade",
                [&](const XMLElement* e)
                {
                    // Owned by mUpgrades once pushed at the end of this lambda.
                    auto* upgrade = new TDUpgrade;
                    upgrade->id = numbers.whole(*e, "id", L"upgrade id", kAnyWholeNumber);
                    // Used as the prefix for fault texts, e.g. id 7 gives "upgrade 7: section".
                    // The second name passed with it leaves out the id, so the same fault in many
                    // upgrades is counted as one.
                    const std::wstring who = L"upgrade " + std::to_wstring(upgrade->id);
                    upgrade->section = numbers.whole(
                        *e, "section", TDNumberName(who + L": section", L"upgrade section"), kAnyWholeNumber);
                    const char* icon = e->Attribute("icon");
                    upgrade->icon = base::ToWide(icon ? icon : "", base::kEncodingUtf8);
                    // Without an "unlock" element, unlockEpisode and unlockLevel keep their
                    // defaults.
                    if (const XMLElement* unlock = e->FirstChildElement("unlock"))
                    {
                        upgrade->unlockEpisode =
                            numbers.whole(*unlock, "episode",
                                          TDNumberName(who + L": unlock episode", L"upgrade unlock episode"),
                                          kAnyWholeNumber);
                        upgrade->unlockLevel = numbers.whole(
                            *unlock, "level", TDNumberName(who + L": unlock level", L"upgrade unlock level"),
                            kAnyWholeNumber);
                    }

                    const XMLElement* targets = e->FirstChildElement("targets");
                    // The upgrade is still kept, with empty targetIds: it is then never global,
                    // never available and never taken part in.
                    if (!targets)
                        numbers.fault(e->GetLineNum(), who + L" has no \"targets\"; it applies to nothing",
                                      L"upgrade without targets");
                    forEachFrom(targets, "target",
                                [&](const XMLElement* t)
                                {
                                    upgrade->targetIds.push_back(numbers.whole(
                                        *t, "id", TDNumberName(who + L": target id", L"upgrade target id"),
                                        kAnyWholeNumber));
                                });

                    // Without "steps" the upgrade has no steps, so getStep always returns null and
                    // nothing is ever bought.
                    forEachFrom(e->FirstChildElement("steps"), "step",
                                [&](const XMLElement* s)
                                {
                                    auto* step = new TDUpgradeStep;
                                    step->costGold = numbers.whole(
                                        *s, "cost_g", TDNumberName(who + L": cost_g", L"upgrade cost_g"),
                                        kAnyWholeNumber);
                                    // Within 0 and the most gems a player can hold: a negative price would
                                    // pay the player for the step.
                                    step->costGems = numbers.whole(
                                        *s, "cost_r", TDNumberName(who + L": cost_r", L"upgrade cost_r"),
                                        TDNumberRule{0, tdlimits::kGems});
                                    // The step's number counts from 1 and is taken before the
                                    // push, so the first step is "step 1".
                                    const std::wstring stepName =
                                        who + L", step " + std::to_wstring(upgrade->steps.size() + 1);
                                    // The step's bonuses are bounded by kBonusBounds, so each
                                    // percent lies within the limits its name is given there.
                                    if (const XMLElement* attributes = s->FirstChildElement("attributes"))
                                        step->bonuses = std::make_unique<TDAttributes>(
                                            attributes, numbers, TDNumberName(stepName, L"upgrade step"),
                                            kBonusBounds);
                                    else
                                        numbers.fault(s->GetLineNum(),
                                                      L"a step of " + who +
                                                          L" has no \"attributes\"; it gives nothing",
                                                      L"upgrade step without attributes");
                                    upgrade->steps.push_back(step);
                                });
                    mUpgrades.push_back(upgrade);
                });
}

// Appends to out without clearing it, in file order.
void TDUpgradeList::getBySection(int section, std::vector<TDUpgrade*>& out) const
{
    for (TDUpgrade* upgrade : mUpgrades)
    {
        if (upgrade->section == section)
            out.push_back(upgrade);
    }
}

TDUpgradeStep* TDUpgradeList::getBoughtStep(const TDUpgrade& upgrade) const
{
    // Without a profile, nothing counts as bought.
    if (!mProfile)
        return nullptr;
    return upgrade.getStep(mProfile->getUpgradeLevel(upgrade.id));
}

// Sums nothing: each global upgrade with a bought step sets only the fields whose value is above
// 0, so a later upgrade's positive value replaces an earlier one's. Zero or negative values leave
// the defaults of TDGlobalBonuses.
TDGlobalBonuses TDUpgradeList::applyGlobal() const
{
    TDGlobalBonuses bonuses;
    for (const TDUpgrade* upgrade : mUpgrades)
    {
        if (!upgrade->isGlobal())
            continue;
        const TDUpgradeStep* step = getBoughtStep(*upgrade);
        if (!step)
            continue;
        const float lives = bonus(step, "maxHP");
        const float reward = bonus(step, "enemyCost");
        const float budget = bonus(step, "startBudget");
        // Truncated toward zero: 2.9 gives 2 extra lives.
        if (lives > 0)
            bonuses.extraLives = truncToInt(lives);
        // A percent becomes a fraction: enemyCost 25 gives 0.25.
        if (reward > 0)
            bonuses.killRewardBonus = reward / 100.0f;
        if (budget > 0)
            bonuses.startBudgetBonus = budget / 100.0f;
    }
    return bonuses;
}

// Collects the bought steps of upgrades that are offered and list protoId among their targets, in
// mUpgrades order.
std::vector<const TDUpgradeStep*> TDUpgradeList::takingPart(int protoId) const
{
    std::vector<const TDUpgradeStep*> steps;
    for (const TDUpgrade* upgrade : mUpgrades)
    {
        bool offered = false;
        for (int target : upgrade->targetIds)
            offered = offered || target == -1 || (mUnlocks && mUnlocks->isUnlocked(target));
        if (!offered || !upgrade->targets(protoId))
            continue;
        if (const TDUpgradeStep* step = getBoughtStep(*upgrade))
            steps.push_back(step);
    }
    return steps;
}

void TDUpgradeList::applyToProto(TDUnitProto& p) const
{
    // Each step works on the values already changed by earlier steps, so bonuses compound.
    // Example: strength 10 with two steps of 50 gives 10 + ceil(5) = 15, then 15 + ceil(7.5) = 23.
    for (const TDUpgradeStep* step : takingPart(p.id))
    {
        // Radius is not rounded.
        p.r = p.r + (bonus(step, "radius") / 100.0f) * p.r;
        // Rounded up: 10 with 15 gives +2 (12); with -15 it gives ceil(-1.5) = -1 (9).
        p.strength = p.strength + std::ceil((bonus(step, "strength") / 100.0f) * p.strength);
        // Rounded down, all of a fractional price taken off would leave it below 0: a price never pays.
        p.cost = std::clamp(p.cost + std::floor((bonus(step, "cost") / 100.0f) * p.cost), 0.0f, kMoney);
        // The cooldown percent is time taken off: 2.0 with 25 gives 1.5. The result is held at 0
        // or more.
        p.cooldown = std::max(0.0f, p.cooldown - (bonus(step, "cooldown") / 100.0f) * p.cooldown);
        // The income's own current value is the base of its percent, and the result is held within
        // 0 and the money bound.
        p.goldIncome =
            std::clamp(addIncome(p.goldIncome, bonus(step, "goldIncome"), p.goldIncome), 0, tdlimits::kMoney);
        // Rounded down, with no bound applied.
        p.speed = p.speed + std::floor((bonus(step, "speed") / 100.0f) * p.speed);
    }
}

void TDUpgradeList::applyToTower(const TDUnitProto& p, TDUnitProto& b) const
{
    // Unlike applyToProto, every step's amount is a percent of the unchanged p, so nothing
    // compounds: p.r 100 with two steps of 10 adds 10 + 10 = 20 to b.r.
    for (const TDUpgradeStep* step : takingPart(p.id))
    {
        b.r += (bonus(step, "radius") / 100.0f) * p.r;
        b.strength += std::ceil((bonus(step, "strength") / 100.0f) * p.strength);
        b.cost += (bonus(step, "cost") / 100.0f) * p.cost;
        b.cooldown += (bonus(step, "cooldown") / 100.0f) * p.cooldown;
        b.goldIncome = addIncome(b.goldIncome, bonus(step, "goldIncome"), p.goldIncome);
    }
}

// Returns the first upgrade in list order with that id, or null when there is none.
TDUpgrade* findById(const std::vector<TDUpgrade*>& list, int id)
{
    for (TDUpgrade* upgrade : list)
    {
        if (upgrade->id == id)
            return upgrade;
    }
    return nullptr;
}
