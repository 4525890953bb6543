#include "Source/TD/Routes/TDLink.h"

#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"
#include "Source/TD/Data/TDXmlNumbers.h"
#include "Source/TD/Routes/TDRoutes.h"

#include <tinyxml2.h>

#include <climits>
#include <cmath>

TDLink::TDLink(const tinyxml2::XMLElement& element, float mapScale, TDXmlNumbers& numbers)
{
    constexpr TDNumberRule kAnyId{INT_MIN, INT_MAX};
    sid = numbers.whole(element, "sid", L"route link sid", kAnyId);
    eid = numbers.whole(element, "eid", L"route link eid", kAnyId);
    line = element.GetLineNum();
    const std::wstring link = L"route link " + std::to_wstring(sid) + L"-" + std::to_wstring(eid);
    // An anchor that is no number, or lies far off the map (its curve would leave the screen for good), reads
    // as 0, said on the link's line.
    const auto anchor = [&](const char* name, float low, float high)
    {
        const std::wstring what = base::ToWide(name, base::kEncodingUtf8);
        const std::optional<float> read = numbers.readNumber(
            element, name, TDNumberName(link + L": " + what, L"route link " + what), L"read as 0");
        const float scaled = read.value_or(0.0f) * mapScale;
        if (std::isfinite(scaled) && scaled >= low && scaled <= high)
            return scaled;
        // Named as the file writes it.
        numbers.fault(line,
                      link + L": " + what + L" " +
                          base::ToWide(element.Attribute(name), base::kEncodingUtf8) +
                          L" lies far off the map; read as 0",
                      L"route link " + what + L" far off the map");
        return 0.0f;
    };
    anchor_x = anchor("anchor_x", TDRoutes::kMinX, TDRoutes::kMaxX);
    anchor_y = anchor("anchor_y", TDRoutes::kMinY, TDRoutes::kMaxY);
    base::LogMessage(*base::MainLog::Instance(), L"link loaded!\n");
}

TDLink::TDLink(int startId, int endId, float anchorX, float anchorY)
    : sid(startId), eid(endId), anchor_x(anchorX), anchor_y(anchorY)
{
}
