#include "Source/TD/Data/TDCsvSheet.h"

#include "Source/TD/TDTestUtil.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace
{
using tinyxml2::XMLElement;

// The section's rows by id, children in braces: "1 2{3 4}".
std::string Shape(const XMLElement* parent)
{
    std::string out;
    for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement())
    {
        if (!out.empty())
            out += ' ';
        const char* id = e->Attribute("id");
        out += id ? id : "?";
        if (e->FirstChildElement())
            out += "{" + Shape(e) + "}";
    }
    return out;
}

class CsvSheetTest : public ::testing::Test
{
protected:
    void SetUp() override { tdtest::LogCapture::Reset(); }

    XMLElement* Parse(const std::string& text)
    {
        mDocument.Clear();
        XMLElement* section = mDocument.NewElement("towers");
        mDocument.InsertEndChild(section);
        parseCsvSheet(text, section, L"test.csv");
        return section;
    }

    tinyxml2::XMLDocument mDocument;
};

TEST_F(CsvSheetTest, RowsNestUnderTheEarlierTopLevelRowTheirParentNames)
{
    struct Case
    {
        const char* sheet;
        const char* shape;
    } cases[] = {
        {"id;parent;psd\n1;-1;a\n2;1;a\n3;;a\n4;1;a", "1{2 4} 3"},
        // A parent written after its branch does not take it in.
        {"id;parent;psd\n2;7;a\n7;-1;a", "2 7"},
        // Only top-level rows are searched: a branch of a branch stays at the top.
        {"id;parent;psd\n1;-1;a\n2;1;a\n3;2;a", "1{2} 3"},
        // 0 is a real parent id, so rows meant as top level write -1; a row without a readable id is id 0.
        {"id;parent;psd\nzz;-1;a\n5;0;a", "zz{5}"},
        // A parent that is no number, or absent, leaves the row at the top; the first matching id wins.
        {"id;parent;psd\n1;x;a\n1;-1;a\n9;1;a\n8", "1{9} 1 8"},
        // No column named parent at all.
        {"id;psd\n1;a\n2;a", "1 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sheet);
        EXPECT_EQ(Shape(Parse(c.sheet)), c.shape);
    }
}

TEST_F(CsvSheetTest, FieldsAreTrimmedAndDecimalCommasBecomePoints)
{
    const XMLElement* row = Parse("  id ; name ;psd  \n 3 ; a,b ;  towers/dart \n")->FirstChildElement();
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->Name(), "unit");
    EXPECT_STREQ(row->Attribute("id"), "3");
    EXPECT_STREQ(row->Attribute("name"), "a.b");
    EXPECT_STREQ(row->Attribute("psd"), "towers/dart");

    // The header keeps its commas; only data rows are converted.
    row = Parse("id;a,b;psd\n1;2,5;x")->FirstChildElement();
    EXPECT_STREQ(row->Attribute("a,b"), "2.5");
}

TEST_F(CsvSheetTest, CrLfAndBlankLinesReadLikeLf)
{
    const std::string lf = "id;parent;psd;r\n\n1;-1;a;1,5\n  \n2;1;b;2\n";
    const std::string crlf = "id;parent;psd;r\r\n\r\n1;-1;a;1,5\r\n  \r\n2;1;b;2\r\n";
    tinyxml2::XMLPrinter lfPrinter, crlfPrinter;
    Parse(lf)->Accept(&lfPrinter);
    const std::string lfText = lfPrinter.CStr();
    Parse(crlf)->Accept(&crlfPrinter);
    EXPECT_EQ(lfText, crlfPrinter.CStr());
    EXPECT_NE(lfText.find("r=\"1.5\""), std::string::npos) << lfText;
}

TEST_F(CsvSheetTest, ShortRowsLackAttributesAndExtraFieldsAreDropped)
{
    const XMLElement* section = Parse("id;psd;r;r\n1;p;2;3\n2\n3;p;1;1;9;\n4;p;1;1;;\n");
    const XMLElement* one = section->FirstChildElement();
    EXPECT_STREQ(one->Attribute("r"), "3") << "a second column of the same name overwrites the first";
    const XMLElement* two = one->NextSiblingElement();
    EXPECT_EQ(two->Attribute("psd"), nullptr);
    const XMLElement* three = two->NextSiblingElement();
    EXPECT_EQ(three->FirstAttribute()->Next()->Next()->Next(), nullptr) << "only the named columns are kept";
    EXPECT_EQ(tdtest::LogCapture::CountLines(L"line 4 has more fields"), 1);
    EXPECT_EQ(tdtest::LogCapture::CountLines(L"more fields"), 1) << "empty extra fields are not worth a line";
}

TEST_F(CsvSheetTest, EmptyAndHeaderOnlySheetsAddNothingWithALineEach)
{
    const struct
    {
        const char* text;
        const wchar_t* logged;
    } cases[] = {{"", L"empty; it gives no rows"},
                 {"   \n\t\n", L"empty; it gives no rows"},
                 {"id;psd", L"holds a header but no rows"},
                 {"id;psd\r\n\r\n", L"holds a header but no rows"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        tdtest::LogCapture::Reset();
        EXPECT_EQ(Parse(c.text)->FirstChildElement(), nullptr);
        EXPECT_EQ(tdtest::LogCapture::CountLines(L"Data file 'test.csv': "), 1) << tdtest::LogCapture::Text();
        EXPECT_EQ(tdtest::LogCapture::CountLines(c.logged), 1);
    }
    tdtest::LogCapture::Reset();
    Parse("id;psd\n1;a");
    EXPECT_EQ(tdtest::LogCapture::Text(), L"") << "a header with id and psd and a row is sound";
    Parse("name;r\nx;1");
    EXPECT_EQ(tdtest::LogCapture::CountLines(L"Data file 'test.csv': the header line lacks"), 1);
}

// Every number of the three prototype sheets is bound to what the game can use: out of range it is said once,
// on its line, and the row keeps the nearest usable value (or, where a unit needs a positive one, a
// fallback).
TEST_F(CsvSheetTest, NumbersOutsideWhatTheGameCanUseAreSaidOnceAndBounded)
{
    const struct
    {
        const char* section;
        const char* column;
        const char* field;
        const char* kept; // the attribute the row is left with
        const wchar_t* logged;
    } cases[] = {
        // A price below 0 would pay the player for building; a reward below 0 would take money per kill.
        {"towers", "cost", "-100", "0", L"line 2: tower 7: cost -100 is below 0; 0 is used"},
        {"towers", "tierCost", "-5", "0", L"line 2: tower 7: tierCost -5 is below 0; 0 is used"},
        {"towers", "goldIncome", "-15", "0", L"line 2: tower 7: goldIncome -15 is below 0; 0 is used"},
        {"units", "cost", "-4", "0", L"line 2: unit 7: cost -4 is below 0; 0 is used"},
        {"units", "strength", "-3", "0", L"line 2: unit 7: strength -3 is below 0; 0 is used"},
        // A unit's health and speed must be positive: 0 would die at once or never arrive.
        {"units", "health", "0", "1", L"line 2: unit 7 has no positive health; 1 is used"},
        {"units", "health", "1e30", "1000000",
         L"line 2: unit 7: health 1e30 is above 1000000; 1000000 is used"},
        {"units", "speed", "-42", "40", L"line 2: unit 7 has no positive speed; it walks at 40"},
        {"units", "speed", "", "40", L"line 2: unit 7 has no positive speed; it walks at 40"},
        {"units", "speed", "1e9", "10000", L"line 2: unit 7: speed 1e9 is above 10000; 10000 is used"},
        // Times lie within an hour.
        {"towers", "cooldown", "86400", "3600",
         L"line 2: tower 7: cooldown 86400 is above 3600; 3600 is used"},
        {"ammo", "cooldown", "-1", "0", L"line 2: ammo 7: cooldown -1 is below 0; 0 is used"},
        {"ammo", "speed", "-0.5", "0", L"line 2: ammo 7: speed -0.5 is below 0; 0 is used"},
        // A tower's -1 is its "fires no shot" (and the portal's speed); below it is damage.
        {"towers", "strength", "-7", "-1", L"line 2: tower 7: strength -7 is below -1; -1 is used"},
        {"ammo", "strength", "-1", "0", L"line 2: ammo 7: strength -1 is below 0; 0 is used"},
        // Whole-number columns are checked as the game reads them, by their leading integer: written with an
        // exponent, the digits before it are the value.
        {"towers", "goldIncome", "99999999999e-5", "1000000",
         L"line 2: tower 7: goldIncome 99999999999e-5 is above 1000000; 1000000 is used"},
        {"towers", "tierUpdates", "5000e-2", "100",
         L"line 2: tower 7: tierUpdates 5000e-2 is above 100; 100 is used"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.section) + " " + c.column + " " + c.field);
        tdtest::LogCapture::Reset();
        mDocument.Clear();
        XMLElement* section = mDocument.NewElement(c.section);
        mDocument.InsertEndChild(section);
        // A units sheet has the health and speed every unit needs.
        std::string header = std::string("id;psd;") + c.column;
        std::string row = std::string("7;p;") + c.field;
        for (const char* needed : {"health", "speed"})
            if (std::string(c.section) == "units" && std::string(c.column) != needed)
            {
                header += std::string(";") + needed;
                row += ";30";
            }
        parseCsvSheet(header + "\n" + row + "\n", section, L"test.csv");
        ASSERT_NE(section->FirstChildElement(), nullptr);
        EXPECT_STREQ(section->FirstChildElement()->Attribute(c.column), c.kept);
        EXPECT_EQ(tdtest::LogCapture::Text(), std::wstring(L"Data file 'test.csv': ") + c.logged + L".\n");
    }

    // Values within the ranges, the tower's -1 and the values of the demo's sheets, are sound.
    for (const char* sheet : {"units", "towers", "ammo"})
    {
        tdtest::LogCapture::Reset();
        mDocument.Clear();
        XMLElement* section = mDocument.NewElement(sheet);
        mDocument.InsertEndChild(section);
        parseCsvSheet("id;psd;strength;cooldown;health;speed;r;cost;fps\n1;p;1;0.7;1140;72;340;210;16\n",
                      section, L"test.csv");
        EXPECT_EQ(tdtest::LogCapture::Text(), L"") << sheet;
    }
    tdtest::LogCapture::Reset();
    Parse("id;psd;strength;speed\n1;p;-1;-1\n");
    EXPECT_EQ(tdtest::LogCapture::Text(), L"");
}

// One fault, one line: a unit row cut short before its health and speed is said once (its missing fields),
// and the unit still gets a health and a speed it can use; text where a unit's speed belongs likewise.
TEST_F(CsvSheetTest, AShortOrUnreadableUnitRowIsOneLineAndTheUnitStillWalks)
{
    const struct
    {
        const char* row;
        const wchar_t* logged;
    } cases[] = {
        {"7;p", L"line 2 has fewer fields than the header has columns"},
        {"7;p;30;abc", L"line 2 has \"abc\" in the number column speed"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.row);
        tdtest::LogCapture::Reset();
        mDocument.Clear();
        XMLElement* section = mDocument.NewElement("units");
        mDocument.InsertEndChild(section);
        parseCsvSheet(std::string("id;psd;health;speed\n") + c.row + "\n", section, L"test.csv");
        EXPECT_EQ(tdtest::LogCapture::CountLines(L"Data file 'test.csv'"), 1) << tdtest::LogCapture::Text();
        EXPECT_EQ(tdtest::LogCapture::CountLines(c.logged), 1) << tdtest::LogCapture::Text();
        const XMLElement* row = section->FirstChildElement();
        EXPECT_GT(row->FloatAttribute("health"), 0.0f);
        EXPECT_EQ(row->FloatAttribute("speed"), 40.0f);
    }
}

// No value reaches the game past the range checks. A column named by a known name and a NUL byte is no column
// the game knows (the row's attribute would be named by the text before the NUL, which the checks never saw),
// and a number too large for the checks to read is said to take its default, so its leading digits must not
// be read by an integer column.
TEST_F(CsvSheetTest, NoValueReachesTheGameUnchecked)
{
    using namespace std::string_literals;
    const struct
    {
        const char* section;
        std::string sheet;
        const char* column;
        const char* kept; // the attribute the row is left with, null for none (the game's default)
        const wchar_t* logged;
    } cases[] = {
        // An unknown column beside them changes nothing; the cost column's name is damaged.
        {"units", "id;pasent;psd;health;speed;cost\0\0` \0\n1;-1;u;30;40;-4\n"s, "cost", nullptr,
         L"line 1: column 6 has a NUL byte in its name; its fields are not kept"},
        // The known column keeps its own field.
        {"ammo", "id;psd;cost;cost\0x\n7;p;70;-4\n"s, "cost", "70",
         L"line 1: column 4 has a NUL byte in its name; its fields are not kept"},
        {"towers", "id;psd;goldIncome\n7;p;-1e39\n"s, "goldIncome", nullptr,
         L"line 2 has \"-1e39\" in the number column goldIncome; its default is used"},
        {"towers", "id;psd;tierUpdates\n7;p;1e39\n"s, "tierUpdates", nullptr,
         L"line 2 has \"1e39\" in the number column tierUpdates; its default is used"},
        {"units", "id;psd;health;speed;stars\n7;p;30;40;-2e99\n"s, "stars", nullptr,
         L"line 2 has \"-2e99\" in the number column stars; its default is used"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.section) + " " + c.column + " " + c.sheet);
        tdtest::LogCapture::Reset();
        mDocument.Clear();
        XMLElement* section = mDocument.NewElement(c.section);
        mDocument.InsertEndChild(section);
        parseCsvSheet(c.sheet, section, L"test.csv");
        const XMLElement* row = section->FirstChildElement();
        ASSERT_NE(row, nullptr);
        if (c.kept)
            EXPECT_STREQ(row->Attribute(c.column), c.kept);
        else
            EXPECT_EQ(row->Attribute(c.column), nullptr) << row->Attribute(c.column);
        EXPECT_EQ(tdtest::LogCapture::Text(), std::wstring(L"Data file 'test.csv': ") + c.logged + L".\n");
    }
}

// A units sheet whose header lacks the health or the speed column would give every unit none, so that each
// died as it came or never arrived: said once, naming the sheet and the column, and every row (a tier's too)
// takes the column's fallback.
TEST_F(CsvSheetTest, AUnitsSheetWithoutHealthOrSpeedIsSaidOnceAndEveryUnitTakesTheFallback)
{
    const struct
    {
        const char* header;
        const char* rows;
        const char* column;
        float fallback;
        const wchar_t* logged;
    } cases[] = {
        {"id;parent;psd;health", "1;-1;a;30\n2;-1;b;45\n3;1;c;60\n", "speed", 40.0f,
         L"line 1: the header line has no \"speed\" column; every unit walks at 40"},
        {"id;parent;psd;speed", "1;-1;a;30\n2;-1;b;45\n3;1;c;60\n", "health", 1.0f,
         L"line 1: the header line has no \"health\" column; every unit takes health 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.column);
        base::SaidOnce<> said;
        for (int read = 0; read < 2; ++read)
        {
            tdtest::LogCapture::Reset();
            mDocument.Clear();
            XMLElement* section = mDocument.NewElement("units");
            mDocument.InsertEndChild(section);
            parseCsvSheet(std::string(c.header) + "\n" + c.rows, section, L"td/units_sheet.csv", &said);
            // Read again at the next level start, it is no news.
            EXPECT_EQ(tdtest::LogCapture::Text(),
                      read == 0 ? std::wstring(L"Data file 'td/units_sheet.csv': ") + c.logged + L".\n"
                                : std::wstring());
            int units = 0;
            for (const XMLElement* row = section->FirstChildElement(); row; row = row->NextSiblingElement())
                for (const XMLElement* unit : {row, row->FirstChildElement()})
                    if (unit)
                    {
                        ++units;
                        EXPECT_EQ(unit->FloatAttribute(c.column), c.fallback) << unit->Attribute("id");
                    }
            EXPECT_EQ(units, 3);
        }
    }
    // The towers and ammo sheets have no such column to lack.
    tdtest::LogCapture::Reset();
    Parse("id;parent;psd\n1;-1;a\n");
    EXPECT_EQ(tdtest::LogCapture::Text(), L"");
}

// A fault met on many rows (text shifted into the number columns, one price copied into each row) is one
// line for the sheet, at the first row that has it, with how many more rows have it; different faults keep
// their own lines.
TEST_F(CsvSheetTest, AFaultOnManyRowsIsOneLineWithTheCountOfTheOthers)
{
    std::string sheet = "id;psd;strength;cost\n";
    for (int i = 0; i < 1000; ++i)
        sheet += std::to_string(i) + ";p;name" + std::to_string(i) + ";-" + std::to_string(i + 1) + "\n";
    sheet += "1000;p\n";
    Parse(sheet);
    EXPECT_EQ(
        tdtest::LogCapture::Text(),
        L"Data file 'test.csv': line 2 has \"name0\" in the number column strength; its default is used "
        L"(and on 999 more lines).\n"
        L"Data file 'test.csv': line 2: tower 0: cost -1 is below 0; 0 is used (and on 999 more lines).\n"
        L"Data file 'test.csv': line 1002 has fewer fields than the header has columns; the missing ones "
        L"take their defaults.\n");
}

TEST_F(CsvSheetTest, FindElementByIdLooksOnlyAtDirectChildren)
{
    XMLElement* section = Parse("id;parent;psd\n1;-1;a\n2;1;a\nq;-1;a");
    EXPECT_STREQ(findElementById(1, section)->Attribute("id"), "1");
    EXPECT_EQ(findElementById(2, section), nullptr);
    EXPECT_STREQ(findElementById(0, section)->Attribute("id"), "q");
    EXPECT_EQ(findElementById(1, nullptr), nullptr);
}
} // namespace
