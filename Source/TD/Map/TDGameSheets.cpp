/*
 * Builds one in-memory XML document whose "data" root holds "towers", "units" and "ammo" elements
 * filled from three CSV sheets, and hands it whole to the prototype table. Then the episode table
 * loads from its own sheet. By default the prototypes' sprite sheets come from a stateless source
 * that forwards each request to the TDResources singleton. The settings returned are the struct's
 * defaults.
 */
#include "Source/TD/Map/TDGameSheets.h"

#include "Source/TD/Data/TDCsvSheet.h"
#include "Source/TD/Data/TDEpisodeTable.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/Sprites/TDResources.h"

#include <tinyxml2.h>

namespace
{
// Holds nothing: every question goes to the registry singleton.
class RegistrySheets : public TDSpriteSheetSource
{
public:
    TDSpriteSheet* getSheet(const tinyxml2::XMLElement& element) override
    {
        return TDResources::Instance()->getSheet(element);
    }
};
} // namespace

TDSpriteSheetSource* registrySheets()
{
    // One function-local forwarder, built on the first call, so the returned pointer stays valid
    // for every caller and default argument.
    static RegistrySheets sheets;
    return &sheets;
}

TDSheetSettings loadGameSheets(TDProtoTable& table, TDEpisodeTable& episodes, TDSpriteSheetSource* sheets,
                               base::SaidOnce<>* said)
{
    // Without a memory of its own the load still says a fault the sheets share once.
    base::SaidOnce<> once;
    // The local memory lives only through this call, so without a caller's memory a later load
    // says the same faults again.
    if (!said)
        said = &once;
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* data = document.NewElement("data");
    document.InsertEndChild(data);
    tinyxml2::XMLElement* towers = document.NewElement("towers");
    tinyxml2::XMLElement* units = document.NewElement("units");
    tinyxml2::XMLElement* ammo = document.NewElement("ammo");
    // Each sheet fills its element before the element joins the document; this order also sets the
    // order of any faults logged.
    readCsvSheet("td/towers_sheet.csv", towers, said);
    readCsvSheet("td/units_sheet.csv", units, said);
    readCsvSheet("td/ammo_sheet.csv", ammo, said);
    data->InsertEndChild(towers);
    data->InsertEndChild(units);
    data->InsertEndChild(ammo);

    // Clearing first keeps an earlier load's prototypes from surviving; load then sees all three
    // groups at once.
    table.clear();
    table.load(data, sheets);
    episodes.load(L"td/setup_sheet.csv", said);
    // Nothing read above changes these: a sell ratio of 0.5 and no gems for a new profile.
    return TDSheetSettings();
}
