#include "Source/TD/Routes/TDPoint.h"

#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Base/TextFormat.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/Data/TDXmlNumbers.h"
#include "Source/TD/Routes/TDRoutes.h"

#include <tinyxml2.h>

#include <climits>
#include <cmath>
#include <limits>

namespace
{
constexpr TDNumberRule kAnyId{INT_MIN, INT_MAX};
constexpr TDNumberRule kAnyFloat{-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};

float read(const tinyxml2::XMLElement& element, const char* what, int id, TDXmlNumbers& numbers)
{
    const std::wstring name = base::ToWide(what, base::kEncodingUtf8);
    return numbers
        .readNumber(
            element, what,
            TDNumberName(L"route point " + std::to_wstring(id) + L": " + name, L"route point " + name),
            L"read as 0")
        .value_or(0.0f);
}

// A coordinate read as 0, said on the point's line, when it lies far off the map (where a unit walking to it
// would never be seen again, and distances to it overflow the route search).
float coordinate(const tinyxml2::XMLElement& element, float read, float mapScale, float low, float high,
                 const char* what, int id, TDXmlNumbers& numbers)
{
    const std::wstring name = base::ToWide(what, base::kEncodingUtf8);
    const std::wstring point = L"route point " + std::to_wstring(id);
    const float scaled = read * mapScale;
    if (std::isfinite(scaled) && scaled >= low && scaled <= high)
        return scaled;
    // Named as the file writes it.
    numbers.fault(element.GetLineNum(),
                  point + L": " + name + L" " + base::ToWide(element.Attribute(what), base::kEncodingUtf8) +
                      L" lies far off the map; read as 0",
                  L"route point " + name + L" far off the map");
    return 0.0f;
}
} // namespace

TDPoint::TDPoint(const tinyxml2::XMLElement& element, float mapScale, TDXmlNumbers& numbers)
{
    id = numbers.whole(element, "id", L"route point id", kAnyId);
    line = element.GetLineNum();
    const float readX = read(element, "x", id, numbers);
    const float readY = read(element, "y", id, numbers);
    base::LogMessage(*base::MainLog::Instance(), L"new td point (%g, %g)#%d!\n") % readX % readY % id;
    x = coordinate(element, readX, mapScale, TDRoutes::kMinX, TDRoutes::kMaxX, "x", id, numbers);
    y = coordinate(element, readY, mapScale, TDRoutes::kMinY, TDRoutes::kMaxY, "y", id, numbers);
    const std::wstring point = L"route point " + std::to_wstring(id);
    for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child;
         child = child->NextSiblingElement())
    {
        const char* name = child->Attribute("name");
        if (!name)
        {
            numbers.fault(child->GetLineNum(), point + L" has an attribute without a name",
                          L"route point attribute without a name");
            continue;
        }
        const std::wstring wideName = base::ToWide(name, base::kEncodingUtf8);
        mAttributes[name] = numbers.number(
            *child, "value", TDNumberName(point + L": " + wideName, L"route point " + wideName), kAnyFloat);
    }
}

TDPoint::TDPoint(int pointId, float px, float py) : id(pointId), x(px), y(py) {}

float TDPoint::getFloat(const std::string& name) const
{
    const auto found = mAttributes.find(name);
    return found == mAttributes.end() ? 0.0f : found->second;
}
