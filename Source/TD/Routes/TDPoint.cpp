#include "Source/TD/Routes/TDPoint.h"

#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Base/TextFormat.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/Routes/TDRoutes.h"

#include <tinyxml2.h>

#include <cmath>

namespace
{
float finiteOrZero(float value, const wchar_t* what, int id, const std::wstring& source)
{
    if (std::isfinite(value))
        return value;
    base::LogMessage(*base::MainLog::Instance(), L"%s: route point %d: %s is not a number; read as 0\n") %
        source % id % what;
    return 0.0f;
}

// A coordinate read as 0, with a line naming the point's line, when it is no number or lies far off the map
// (where a unit walking to it would never be seen again, and distances to it overflow the route search).
float coordinate(const tinyxml2::XMLElement& element, float read, float scaled, float low, float high,
                 const char* what, int id, const std::wstring& source)
{
    if (std::isfinite(scaled) && scaled >= low && scaled <= high)
        return scaled;
    const std::wstring name = base::ToWide(what, base::kEncodingUtf8);
    // Named as the file writes it.
    const std::wstring why = std::isfinite(read)
                                 ? name + L" " + base::ToWide(element.Attribute(what), base::kEncodingUtf8) +
                                       L" lies far off the map"
                                 : name + L" is not a number";
    const int line = element.GetLineNum();
    logDataProblemAt(source, line, base::Format(L"route point %d: %s; read as 0") % id % why);
    return 0.0f;
}
} // namespace

TDPoint::TDPoint(const tinyxml2::XMLElement& element, float mapScale, const std::wstring& source)
{
    id = element.IntAttribute("id", 0);
    line = element.GetLineNum();
    const float readX = element.FloatAttribute("x", 0.0f);
    const float readY = element.FloatAttribute("y", 0.0f);
    base::LogMessage(*base::MainLog::Instance(), L"new td point (%g, %g)#%d!\n") % readX % readY % id;
    x = coordinate(element, readX, readX * mapScale, TDRoutes::kMinX, TDRoutes::kMaxX, "x", id, source);
    y = coordinate(element, readY, readY * mapScale, TDRoutes::kMinY, TDRoutes::kMaxY, "y", id, source);
    for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child;
         child = child->NextSiblingElement())
    {
        const char* name = child->Attribute("name");
        if (!name)
        {
            base::LogMessage(*base::MainLog::Instance(),
                             L"%s: route point %d has an attribute without a name\n") %
                source % id;
            continue;
        }
        const float value = child->FloatAttribute("value", 0.0f);
        mAttributes[name] = finiteOrZero(value, base::ToWide(name, 1).c_str(), id, source);
    }
}

TDPoint::TDPoint(int pointId, float px, float py) : id(pointId), x(px), y(py) {}

float TDPoint::getFloat(const std::string& name) const
{
    const auto found = mAttributes.find(name);
    return found == mAttributes.end() ? 0.0f : found->second;
}
