/*
 * Builds route points, either from an element of the level file or from an id and coordinates.
 * Each child element becomes a named numeric attribute, which getFloat, isSpawn and isGoal read
 * later.
 */
#include "Source/TD/Routes/TDPoint.h"

#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"
#include "Source/TD/Data/TDXmlNumbers.h"
#include "Source/TD/Routes/TDRoutes.h"

#include <tinyxml2.h>

TDPoint::TDPoint(const tinyxml2::XMLElement& element, float mapScale, TDXmlNumbers& numbers)
{
    id = numbers.whole(element, "id", L"route point id", kAnyWholeNumber);
    // Kept for reports that point at the file line; a point made in code keeps 0.
    line = element.GetLineNum();
    const std::wstring point = L"route point " + std::to_wstring(id);
    float writtenX = 0.0f;
    float writtenY = 0.0f;
    x = TDRoutes::readCoordinate(element, "x", false, mapScale, TDNumberName(point, L"route point"), numbers,
                                 &writtenX);
    y = TDRoutes::readCoordinate(element, "y", true, mapScale, TDNumberName(point, L"route point"), numbers,
                                 &writtenY);
    // Logs the coordinates as written in the file, before mapScale is applied.
    base::LogMessage(*base::MainLog::Instance(), L"new td point (%g, %g)#%d!\n") % writtenX % writtenY % id;
    for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child;
         child = child->NextSiblingElement())
    {
        const char* name = child->Attribute("name");
        // A child with no name has no key to be stored under, so it is reported at its own line
        // and skipped.
        if (!name)
        {
            numbers.fault(child->GetLineNum(), point + L" has an attribute without a name",
                          L"route point attribute without a name");
            continue;
        }
        const std::wstring wideName = base::ToWide(name, base::kEncodingUtf8);
        // The narrow name keys the map and the wide one only labels the value in messages; a
        // repeated name keeps the value read last.
        mAttributes[name] = numbers.number(
            *child, "value", TDNumberName(point + L": " + wideName, L"route point " + wideName), kAnyNumber);
    }
}

TDPoint::TDPoint(int pointId, float px, float py) : id(pointId), x(px), y(py) {}

float TDPoint::getFloat(const std::string& name) const
{
    const auto found = mAttributes.find(name);
    // An absent name reads as 0, so isSpawn and isGoal are false for a point without that
    // attribute.
    return found == mAttributes.end() ? 0.0f : found->second;
}
