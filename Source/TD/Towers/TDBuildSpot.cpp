#include "Source/TD/Towers/TDBuildSpot.h"

#include "Core/Base/Containers.h"
#include "Source/TD/Data/TDAttributes.h"
#include "Source/TD/Data/TDLimits.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/Data/TDXmlNumbers.h"

#include <tinyxml2.h>

namespace
{
// A negative price would pay the player for the spot, a huge one overflow the purse; a negative multiplier
// would take the player's money at every income payment.
constexpr TDAttributeBound kSpotBounds[] = {
    {"cost_gold", 0.0, tdlimits::kMoney},
    {"cost_real", 0.0, tdlimits::kGems},
    {"radius_mult", 0.0, tdlimits::kSpotMultiplier},
    {"income_mult", 0.0, tdlimits::kSpotMultiplier},
    {"damage_mult", 0.0, tdlimits::kSpotStrength},
};
} // namespace

TDBuildSpot::TDBuildSpot(const tinyxml2::XMLElement& element, TDXmlNumbers& numbers)
{
    mX = numbers.number(element, "x", L"build spot x", kAnyNumber);
    mY = numbers.number(element, "y", L"build spot y", kAnyNumber);
    const std::wstring at =
        L"build spot at (" + std::to_wstring(truncToInt(mX)) + L", " + std::to_wstring(truncToInt(mY)) + L")";
    mAttributes =
        std::make_unique<TDAttributes>(&element, numbers, TDNumberName(at, L"build spot"), kSpotBounds);
    mType = truncToInt(getFloat("type"));
    mCostGold = truncToInt(getFloat("cost_gold"));
    mCostReal = truncToInt(getFloat("cost_real"));
    mOwned = mCostGold == 0 && mCostReal == 0;
    // Far outside the 1024 x 768 map nobody can click the spot; it keeps its place in the list (spots are
    // known by their index in the profile) and the level plays on without it.
    if (mX < -512.0f || mX > 1536.0f || mY < -384.0f || mY > 1152.0f)
        numbers.fault(element.GetLineNum(), at + L" lies far off the map; nobody can build there",
                      L"build spot far off the map");
}

TDBuildSpot::~TDBuildSpot() = default;

void TDBuildSpot::loadList(std::vector<TDBuildSpot*>& list, const tinyxml2::XMLElement* spots,
                           TDXmlNumbers& numbers)
{
    if (!spots)
        return;
    for (const tinyxml2::XMLElement* element = spots->FirstChildElement("spot"); element;
         element = element->NextSiblingElement())
        list.push_back(new TDBuildSpot(*element, numbers));
}

float TDBuildSpot::getFloat(const std::string& name)
{
    return mAttributes->getFloat(name);
}

void deleteSpotList(std::vector<TDBuildSpot*>& list)
{
    base::DeleteAll(list);
}
