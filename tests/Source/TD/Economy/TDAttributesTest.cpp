/*
 * Tests that TDAttributes reads each named entry's leading number from XML, answers 0 for anything
 * absent, and writes the number back as text rather than keeping the attribute's string.
 * TDXmlNumbers gathers the lines about bad values, tagged with the data file, the XML line and the
 * TDNumberName label. Optional TDAttributeBound limits pull a value to the nearer edge and add a
 * line.
 */
#include "Source/TD/Data/TDAttributes.h"

#include "Source/TD/Data/TDXmlNumbers.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace
{
using basetest::LogCapture;

TEST(AttributesTest, EntriesReadTheirLeadingNumberAndTextIsSaid)
{
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse("<attributes>"
                        "<a name=\"radius_mult\" value=\"1.25\"/>"
                        "<a name=\"spawn\" value=\"1\"/>"
                        "<a name=\"junk\" value=\"abc\"/>"
                        "<a name=\"unit\" value=\"12px\"/>"
                        "<a name=\"novalue\"/>"
                        "<a name=\"twice\" value=\"1\"/><a name=\"twice\" value=\"2.5\"/>"
                        "<a name=\"third\" value=\"0.333333333\"/>"
                        "</attributes>"),
              tinyxml2::XML_SUCCESS);
    LogCapture::Reset();
    TDAttributes attributes;
    {
        // numbers lives in an inner scope, so it is gone before the log is read; attributes is
        // assigned from a temporary and must stay usable after that.
        TDXmlNumbers numbers(L"td/levels_normal/level_01_01.xml");
        attributes =
            TDAttributes(doc.FirstChildElement(), numbers, TDNumberName(L"build spot at (1, 2)", L"spot"));
    }
    struct Case
    {
        const char* name;
        float value;
        const char* text;
    } cases[] = {
        {"radius_mult", 1.25f, "1.25"},
        {"spawn", 1.0f, "1"},
        {"junk", 0.0f, "0"},
        {"unit", 12.0f, "12"},
        {"novalue", 0.0f, "0"},
        {"twice", 2.5f, "2.5"},
        {"third", 0.333333333f, "0.333333"}, // the text is the number written back, not the attribute
    };
    // "unit" keeps its leading 12, the later "twice" wins with 2.5, and "third" reads back as
    // 0.333333.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(attributes.getFloat(c.name), c.value);
        EXPECT_EQ(attributes.getString(c.name), c.text);
    }
    EXPECT_EQ(attributes.getFloat("missing"), 0.0f);
    EXPECT_EQ(attributes.getString("missing2"), "");
    // A default-constructed TDAttributes has no entries, so any name gives 0.
    EXPECT_EQ(TDAttributes().getFloat("x"), 0.0f);
    // Only the value that is there but no number is news; one left out is the table's 0.
    EXPECT_EQ(LogCapture::CountLines(L"Data file '"), 1)
        << std::string(LogCapture::Text().begin(), LogCapture::Text().end());
    EXPECT_EQ(
        LogCapture::CountLines(L"Data file 'td/levels_normal/level_01_01.xml': line 1: build spot at (1, 2): "
                               L"junk \"abc\" is no number; 0 is used.\n"),
        1);
}

TEST(AttributesTest, AnEntryOutsideItsBoundsTakesTheNearestWithALine)
{
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse("<attributes>\n"
                        "<a name=\"cost_gold\" value=\"-2147483648\"/>\n"
                        "<a name=\"cost_real\" value=\"1e9\"/>\n"
                        "<a name=\"income_mult\" value=\"-3\"/>\n"
                        "<a name=\"free\" value=\"-1e30\"/>\n"
                        "</attributes>"),
              tinyxml2::XML_SUCCESS);
    constexpr TDAttributeBound kBounds[] = {
        {"cost_gold", 0.0, 1000000.0}, {"cost_real", 0.0, 9999999.0}, {"income_mult", 0.0, 100.0}};
    LogCapture::Reset();
    TDXmlNumbers numbers(L"td/levels_normal/level_01_01.xml");
    TDAttributes attributes(doc.FirstChildElement(), numbers, TDNumberName(L"build spot at (1, 2)", L"spot"),
                            kBounds);
    // The lines are read only after say(), which is called while numbers is still alive.
    numbers.say();
    EXPECT_EQ(attributes.getFloat("cost_gold"), 0.0f);
    // 1e9 is past the upper bound, so it takes 9999999.
    EXPECT_EQ(attributes.getFloat("cost_real"), 9999999.0f);
    EXPECT_EQ(attributes.getFloat("income_mult"), 0.0f);
    EXPECT_EQ(attributes.getFloat("free"), -1.0e30f) << "an entry without bounds keeps any finite value";
    EXPECT_EQ(
        LogCapture::CountLines(L"line 2: build spot at (1, 2): cost_gold -2147483648 is below 0; 0 is used"),
        1);
    EXPECT_EQ(
        LogCapture::CountLines(L"line 3: build spot at (1, 2): cost_real 1e9 is above 9999999; 9999999 is "
                               L"used"),
        1);
    EXPECT_EQ(LogCapture::CountLines(L"line 4: build spot at (1, 2): income_mult -3 is below 0; 0 is used"),
              1);
    // Exactly three lines: free has no bound, so its -1e30 adds none.
    EXPECT_EQ(LogCapture::CountLines(L"Data file '"), 3);
}
} // namespace
