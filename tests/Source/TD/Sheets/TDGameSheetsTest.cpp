/*
 * Runs loadGameSheets over the four CSV sheets under td/ and checks that it fills a TDProtoTable
 * and a TDEpisodeTable and returns the sheet settings. The fixture's WriteSheets lays down a
 * well-formed set, which single tests then overwrite file by file. The tests cover both line-end
 * styles with and without a byte-order mark, reloading in place, sprite sheets shared through the
 * TDResources registry, faults reported once per base::SaidOnce memory, and absent files.
 */
#include "Source/TD/Map/TDGameSheets.h"

#include "Source/TD/Data/TDEpisodeTable.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/Sprites/TDResources.h"
#include "Source/TD/TDTestUtil.h"

#include <gtest/gtest.h>

namespace
{
class GameSheetsTest : public tdtest::GameDataTest
{
protected:
    // Every written file starts with bom, and every row ends with lineEnd. The towers sheet has a
    // blank row, a radius written "200,5" with a decimal comma, and a tower 11 whose id also
    // belongs to a unit.
    void WriteSheets(const std::string& lineEnd, const std::string& bom)
    {
        auto lines = [&](std::initializer_list<const char*> rows)
        {
            std::string text = bom;
            for (const char* row : rows)
                text += std::string(row) + lineEnd;
            return text;
        };
        Write("td/towers_sheet.csv",
              lines({"id;parent;psd;cost;r;levelid;require", "10000;-1;towers/dart;40;200,5;0;0",
                     "10001;10000;towers/dart;60;220;1;0", "", "11;-1;towers/dart;5;1;0;0"}));
        Write("td/units_sheet.csv",
              lines({"id;parent;psd;health;air;speed", "11;-1;units/bat;30;1;60", "0;-1;units/rat;10;0;45"}));
        Write("td/ammo_sheet.csv", lines({"id;parent;psd;speed", "2003;-1;ammo/shell;150"}));
        Write("td/setup_sheet.csv", lines({"0;10;5;0;0", "1;8;4;12;0"}));
    }
};

TEST_F(GameSheetsTest, TheThreeSheetsAndTheEpisodeTableLoadTogether)
{
    // The second pass puts a UTF-8 byte-order mark before the header, where it must not spoil the
    // first column name, id.
    for (const auto& [lineEnd, bom] : {std::pair{"\n", ""}, {"\r\n", "\xEF\xBB\xBF"}})
    {
        SCOPED_TRACE(bom[0] ? "CR LF with byte-order mark" : "LF");
        WriteSheets(lineEnd, bom);
        TDProtoTable table;
        TDEpisodeTable episodes;
        const TDSheetSettings settings = loadGameSheets(table, episodes, nullptr);
        EXPECT_EQ(settings.sellRatio, 0.5f);
        EXPECT_EQ(settings.newProfileGems, 0);

        // Five top-level records: units 11 and 0, towers 10000 and 11, and ammo 2003. Row 10001
        // names 10000 as its parent, so it is held as a branch, not counted here.
        ASSERT_EQ(table.getProtos().size(), 5u);
        EXPECT_EQ(table.getProtos()[0]->psd, "units/bat") << "units are read before towers";
        // Both unit 11 and tower 11 are loaded; the unit row is found, because units come first.
        EXPECT_TRUE(table.find(11)->air);
        EXPECT_FLOAT_EQ(table.find(10000)->r, 200.5f);
        EXPECT_EQ(table.find(10000)->branches.size(), 1u);
        EXPECT_EQ(table.find(10001)->cost, 60.0f);
        EXPECT_EQ(table.find(2003)->speed, 150.0f);
        EXPECT_EQ(episodes.getLevelCount(1), 8);
        // The blank row in the towers sheet does not produce a log line.
        EXPECT_EQ(tdtest::LogCapture::Text(), L"") << "well-formed sheets load without a log line";

        // The map loads again at every level start: the table is replaced, never doubled.
        loadGameSheets(table, episodes, nullptr);
        EXPECT_EQ(table.getProtos().size(), 5u);
    }
}

TEST_F(GameSheetsTest, PrototypesShareTheRegistrysSheets)
{
    WriteSheets("\n", "");
    TDProtoTable table;
    TDEpisodeTable episodes;
    loadGameSheets(table, episodes);
    const TDSpriteSheet* dart = table.find(10000)->sheet;
    ASSERT_NE(dart, nullptr);
    EXPECT_EQ(table.find(10001)->sheet, dart) << "one sheet per document, shared";
    EXPECT_EQ(TDResources::Instance()->findSheet(L"td/towers/dart"), dart);
    EXPECT_NE(table.find(0)->sheet, dart);
    // The registry is a singleton, so it is emptied here to keep its sheets out of later tests.
    TDResources::Instance()->clear();
}

// The sheets are read when the game starts and at every level start: a fault is said the first time only, as
// long as the same game runs (a new game, with a memory of its own, says it again).
TEST_F(GameSheetsTest, AFaultIsSaidOnceHoweverOftenTheSheetsAreRead)
{
    WriteSheets("\n", "");
    Write("td/towers_sheet.csv", "id;parent;psd;cost\n10000;-1;towers/dart;-100\n");
    Write("td/setup_sheet.csv", "0;10;5;x;0\n");
    const std::wstring cost =
        L"Data file 'td/towers_sheet.csv': line 2: tower 10000: cost -100 is below 0; 0 is used.";
    const std::wstring stars = L"Data file 'td/setup_sheet.csv': line 1: stars required \"x\" is no number";
    TDProtoTable table;
    TDEpisodeTable episodes;
    // The same memory is passed to all three loads below, so each fault is logged only on the
    // first load.
    base::SaidOnce<> said;
    for (int load = 0; load < 3; ++load)
    {
        loadGameSheets(table, episodes, nullptr, &said);
        EXPECT_EQ(table.find(10000)->cost, 0.0f) << "every load keeps the bounded price";
    }
    EXPECT_EQ(tdtest::LogCapture::CountLines(cost), 1) << tdtest::LogCapture::Text();
    EXPECT_EQ(tdtest::LogCapture::CountLines(stars), 1) << tdtest::LogCapture::Text();
    // Across the three loads, exactly two data-file lines appear: one for the cost and one for the
    // stars.
    EXPECT_EQ(tdtest::LogCapture::CountLines(L"Data file '"), 2) << tdtest::LogCapture::Text();

    // A fresh memory has not seen the cost fault, so it is logged again and its count rises to 2.
    base::SaidOnce<> another;
    loadGameSheets(table, episodes, nullptr, &another);
    EXPECT_EQ(tdtest::LogCapture::CountLines(cost), 2);
}

TEST_F(GameSheetsTest, MissingSheetsGiveEmptyTablesAndALogLineEach)
{
    TDProtoTable table;
    TDEpisodeTable episodes;
    loadGameSheets(table, episodes, nullptr);
    EXPECT_TRUE(table.getProtos().empty());
    EXPECT_EQ(episodes.getEpisodeCount(), 0);
    for (const wchar_t* name :
         {L"td/towers_sheet.csv", L"td/units_sheet.csv", L"td/ammo_sheet.csv", L"td/setup_sheet.csv"})
        EXPECT_EQ(tdtest::LogCapture::CountLines(std::wstring(L"'") + name + L"': missing"), 1) << name;
}
} // namespace
