// Reads arbitrary bytes as the towers, units and ammo sheets (split at the first two NUL bytes) and builds
// the prototype table from them: every row must load, every id be found again, and the upgrade price of every
// branch chain must come back, and no price, reward or income be negative or past the limits table, nor a
// unit be without health or speed, whatever the rows say: neither in the rows the sheets hand on (their own
// range checks, by the number the game reads) nor in the prototypes (which clamp them again).
#include "Source/TD/Data/TDCsvSheet.h"
#include "Source/TD/Data/TDLimits.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDRules.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Data/TDUtil.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tinyxml2.h>

namespace
{
// Every row and branch of a section as the prototypes read them: no price, income, cooldown or reach below 0,
// no price, income or count past its limit, and every unit with health and speed above 0.
bool rowsBounded(const tinyxml2::XMLElement* section, bool units)
{
    constexpr float kMoney = static_cast<float>(tdlimits::kMoney);
    for (const tinyxml2::XMLElement* row = section->FirstChildElement(); row; row = row->NextSiblingElement())
    {
        for (const char* column : {"cost", "tierCost", "cooldown", "r"})
        {
            float value = 0.0f;
            if (readLeadingFloat(row->Attribute(column), &value) && value < 0.0f)
                return false;
        }
        for (const char* column : {"cost", "tierCost"})
        {
            float value = 0.0f;
            if (readLeadingFloat(row->Attribute(column), &value) && value > kMoney)
                return false;
        }
        const struct
        {
            const char* column;
            int highest;
        } whole[] = {{"goldIncome", tdlimits::kMoney},
                     {"tierUpdates", tdlimits::kTierUpdates},
                     {"stars", tdlimits::kStars}};
        for (const auto& [column, highest] : whole)
        {
            int value = 0;
            if (readLeadingInt(row->Attribute(column), &value) && (value < 0 || value > highest))
                return false;
        }
        if (units)
            for (const char* column : {"health", "speed"})
            {
                float value = 0.0f;
                if (!readLeadingFloat(row->Attribute(column), &value) || value <= 0.0f)
                    return false;
            }
        if (!rowsBounded(row, units))
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string sheets[3];
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i)
    {
        const std::size_t end = i < 2 ? bytes.find('\0', start) : std::string::npos;
        sheets[i] = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("data");
    document.InsertEndChild(root);
    const char* names[3] = {"towers", "units", "ammo"};
    for (int i = 0; i < 3; ++i)
    {
        tinyxml2::XMLElement* section = root->InsertNewChildElement(names[i]);
        parseCsvSheet(sheets[i], section, L"fuzz.csv");
        if (!rowsBounded(section, i == 1))
            std::abort();
    }

    TDProtoTable table(root);
    // No price, reward or income the game is handed is negative, whatever the sheet wrote.
    const auto bounded = [](const TDUnitProto& p) {
        return p.cost >= 0.0f && p.tierCost >= 0.0f && p.goldIncome >= 0 && p.cooldown >= 0.0f && p.r >= 0.0f;
    };
    for (const TDUnitProto* proto : table.getProtos())
    {
        if (!table.find(proto->id) || !bounded(*proto))
            std::abort();
        for (const TDUnitProto* branch : proto->branches)
            if (!bounded(*branch))
                std::abort();
        TDUnitProto copy;
        copy.copyFrom(*proto);
        for (const TDUnitProto* branch : proto->branches)
        {
            if (!table.find(branch->id) || !branch->branches.empty())
                std::abort();
            sumTierCosts(0, proto->branches, *branch);
            sumTierCosts(branch->levelid, proto->branches, *branch);
        }
    }
    table.clear();
    table.load(root);
    return 0;
}
