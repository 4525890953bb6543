/*
 * Builds route links, either from an element of the level file, read through the number reader it
 * is given, or directly from two point ids and an anchor set in code.
 */
#include "Source/TD/Routes/TDLink.h"

#include "Core/Base/Log.h"
#include "Source/TD/Data/TDXmlNumbers.h"
#include "Source/TD/Routes/TDRoutes.h"

#include <tinyxml2.h>

TDLink::TDLink(const tinyxml2::XMLElement& element, float mapScale, TDXmlNumbers& numbers)
{
    // Ids are whole numbers of any value; whether they name real points is checked later by
    // TDRoutes::loadLinks.
    sid = numbers.whole(element, "sid", L"route link sid", kAnyWholeNumber);
    eid = numbers.whole(element, "eid", L"route link eid", kAnyWholeNumber);
    // Kept so that later reports can name the file line; a link made in code keeps 0 and is
    // reported without one.
    line = element.GetLineNum();
    // Names the link in messages, for example "route link 3-7".
    const std::wstring link = L"route link " + std::to_wstring(sid) + L"-" + std::to_wstring(eid);
    // An anchor far off the map would send its curve off the screen for good.
    anchor_x = TDRoutes::readCoordinate(element, "anchor_x", false, mapScale,
                                        TDNumberName(link, L"route link"), numbers);
    anchor_y = TDRoutes::readCoordinate(element, "anchor_y", true, mapScale,
                                        TDNumberName(link, L"route link"), numbers);
    base::LogMessage(*base::MainLog::Instance(), L"link loaded!\n");
}

TDLink::TDLink(int startId, int endId, float anchorX, float anchorY)
    : sid(startId), eid(endId), anchor_x(anchorX), anchor_y(anchorY)
{
}
