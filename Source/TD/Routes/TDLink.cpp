#include "Source/TD/Routes/TDLink.h"

#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Base/TextFormat.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/Routes/TDRoutes.h"

#include <tinyxml2.h>

#include <cmath>

TDLink::TDLink(const tinyxml2::XMLElement& element, float mapScale, const std::wstring& source)
{
    sid = element.IntAttribute("sid", 0);
    eid = element.IntAttribute("eid", 0);
    line = element.GetLineNum();
    // An anchor that is no number, or lies far off the map (its curve would leave the screen for good), reads
    // as 0, said on the link's line.
    const auto anchor = [&](const char* name, float low, float high)
    {
        const float read = element.FloatAttribute(name, 0.0f);
        const float scaled = read * mapScale;
        if (std::isfinite(scaled) && scaled >= low && scaled <= high)
            return scaled;
        const std::wstring what = base::ToWide(name, base::kEncodingUtf8);
        // Named as the file writes it.
        const std::wstring why =
            std::isfinite(read) ? what + L" " + base::ToWide(element.Attribute(name), base::kEncodingUtf8) +
                                      L" lies far off the map"
                                : what + L" is not a number";
        logDataProblemAt(source, line, base::Format(L"route link %d-%d: %s; read as 0") % sid % eid % why);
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
