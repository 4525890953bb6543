// How large a level may be: a level file beyond the limits is damaged data, refused before anything of it
// is built, so that no level start can take longer than a moment (a route of 100,000 points would keep the
// player on the loading screen for good).
#include "Source/TD/Map/TDMap.h"

#include "Core/Base/TextFormat.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/Units/TDWaves.h"

#include <tinyxml2.h>

#include <set>

namespace
{
// The children of an element up to one past the limit, and the line of the first one past it (else of the
// element itself): counting stops there, so a huge list costs no more than a legal one.
struct Count
{
    int count = 0;
    int line = 0;
};

Count countChildren(const tinyxml2::XMLElement* first, int limit, int line)
{
    Count result{0, line};
    for (const tinyxml2::XMLElement* child = first; child && result.count <= limit;
         child = child->NextSiblingElement())
    {
        ++result.count;
        if (result.count > limit)
            result.line = child->GetLineNum();
    }
    return result;
}

// The entry's lane as the waves read its "y" (text that is no number walks as an absent "y").
int laneOf(const tinyxml2::XMLElement& entry)
{
    float y = 0.0f;
    const char* text = entry.Attribute("y");
    if (text && !readLeadingFloat(text, &y))
        y = 0.0f;
    return TDRoutes::laneKey(y);
}
} // namespace

std::wstring TDMap::checkLevelSize(const tinyxml2::XMLElement& root)
{
    std::wstring fault;
    auto over = [&](const Count& count, int limit, const wchar_t* what)
    {
        if (!fault.empty() || count.count <= limit)
            return;
        logDataProblemAt(
            mLevelFile, count.line,
            base::Format(L"more than %d %s, the most a level may have; the level cannot be played") % limit %
                what);
        fault = base::Format(L"it has more than %d %s") % limit % what;
    };
    auto list = [&](const char* name, int limit, const wchar_t* what)
    {
        const tinyxml2::XMLElement* element = root.FirstChildElement(name);
        if (element)
            over(countChildren(element->FirstChildElement(), limit, element->GetLineNum()), limit, what);
    };
    list("points", TDRoutes::kMaxPoints, L"route points");
    list("links", TDRoutes::kMaxLinks, L"route links");
    list("spots", kMaxSpots, L"build spots");

    // As the waves read them: the first `wave` and every element after it; each child of a wave an entry.
    const tinyxml2::XMLElement* waves = root.FirstChildElement("waves");
    const tinyxml2::XMLElement* first = waves ? waves->FirstChildElement("wave") : nullptr;
    if (first)
        over(countChildren(first, TDWaves::kMaxWaves, waves->GetLineNum()), TDWaves::kMaxWaves, L"waves");
    Count entries;
    Count lanes;
    std::set<int> keys;
    for (const tinyxml2::XMLElement* wave = first; wave && fault.empty(); wave = wave->NextSiblingElement())
    {
        for (const tinyxml2::XMLElement* entry = wave->FirstChildElement(); entry && fault.empty();
             entry = entry->NextSiblingElement())
        {
            if (++entries.count > TDWaves::kMaxEntries)
            {
                entries.line = entry->GetLineNum();
                over(entries, TDWaves::kMaxEntries, L"wave entries");
            }
            if (keys.insert(laneOf(*entry)).second && ++lanes.count > TDWaves::kMaxLanes)
            {
                lanes.line = entry->GetLineNum();
                over(lanes, TDWaves::kMaxLanes, L"lanes (different entry y values)");
            }
        }
    }
    return fault;
}
