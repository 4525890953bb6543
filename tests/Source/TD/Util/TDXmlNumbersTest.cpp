// The one way every number of the game's XML files is read: text in place of a number is said with its file
// and line and read as the value it has always read as; a value outside its bounds is said and the nearest
// bound used; a fault met on many lines is one line with how many more have it; a file read again says
// nothing it said before.
#include "Source/TD/Data/TDXmlNumbers.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
using basetest::LogCapture;

const wchar_t* const kFile = L"td/levels_normal/level_01_01.xml";

// One element a line, from line 2.
const char* const kSpots = "<spots>\n"
                           "<s p=\"40\"/>\n"
                           "<s p=\"forty\"/>\n"
                           "<s p=\"-5\"/>\n"
                           "<s/>\n"
                           "<s p=\"1e30\"/>\n"
                           "<s p=\"lots\"/>\n"
                           "<s p=\" 5000e-2\"/>\n"
                           "<s p=\"nan\"/>\n"
                           "<s p=\"2147483648\"/>\n"
                           "<s p=\"2.9\"/>\n"
                           "</spots>\n";

std::vector<const tinyxml2::XMLElement*> elements(const tinyxml2::XMLDocument& document)
{
    std::vector<const tinyxml2::XMLElement*> all;
    for (const tinyxml2::XMLElement* e = document.RootElement()->FirstChildElement(); e;
         e = e->NextSiblingElement())
        all.push_back(e);
    return all;
}

TEST(XmlNumbersTest, AWholeNumberIsItsLeadingIntegerAndTextIsSaidWithItsLineAndCount)
{
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(kSpots), tinyxml2::XML_SUCCESS);
    LogCapture::Reset();
    std::vector<int> read;
    {
        TDXmlNumbers numbers(kFile);
        for (const tinyxml2::XMLElement* e : elements(document))
            read.push_back(numbers.whole(*e, "p", TDNumberName(L"spot p"), TDNumberRule{0, 1000, 7}));
    }
    // Absent: the rule's 7 without a word; no number: 7, said; "1e30" and "5000e-2" read as their leading
    // integers, as whole numbers always have; past the int range saturated, then bounded.
    EXPECT_EQ(read, (std::vector<int>{40, 7, 0, 7, 1, 7, 1000, 7, 1000, 2}));
    const std::wstring log = LogCapture::Text();
    const std::wstring file = L"Data file '" + std::wstring(kFile) + L"': ";
    EXPECT_EQ(LogCapture::CountLines(file +
                                     L"line 3: spot p \"forty\" is no number; 7 is used (and on 2 more "
                                     L"lines).\n"),
              1)
        << std::string(log.begin(), log.end());
    EXPECT_EQ(LogCapture::CountLines(file + L"line 4: spot p -5 is below 0; 0 is used.\n"), 1);
    EXPECT_EQ(LogCapture::CountLines(file +
                                     L"line 8: spot p 5000e-2 is above 1000; 1000 is used (and on 1 more "
                                     L"line).\n"),
              1)
        << std::string(log.begin(), log.end());
    EXPECT_EQ(LogCapture::CountLines(L"Data file '"), 3) << std::string(log.begin(), log.end());
}

TEST(XmlNumbersTest, ANumberIsFiniteAndBounded)
{
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(kSpots), tinyxml2::XML_SUCCESS);
    LogCapture::Reset();
    std::vector<float> read;
    {
        TDXmlNumbers numbers(kFile);
        for (const tinyxml2::XMLElement* e : elements(document))
            read.push_back(numbers.number(*e, "p", TDNumberName(L"spot at 1: p", L"spot p"),
                                          TDNumberRule{-10, 1.0e6, 0.5}));
    }
    EXPECT_EQ(read, (std::vector<float>{40.0f, 0.5f, -5.0f, 0.5f, 1.0e6f, 0.5f, 50.0f, 0.5f, 1.0e6f, 2.9f}));
    const std::wstring log = LogCapture::Text();
    // "nan" is no number: a data file never hands the game a value that is not finite.
    EXPECT_EQ(
        LogCapture::CountLines(L"line 3: spot at 1: p \"forty\" is no number; 0.5 is used (and on 2 more "
                               L"lines)"),
        1)
        << std::string(log.begin(), log.end());
    EXPECT_EQ(LogCapture::CountLines(L"line 6: spot at 1: p 1e30 is above 1000000; 1000000 is used (and on 1 "
                                     L"more line)"),
              1)
        << std::string(log.begin(), log.end());
}

TEST(XmlNumbersTest, AFileReadAgainSaysOnlyWhatItDidNotSayBefore)
{
    base::SaidOnce<> said;
    LogCapture::Reset();
    for (const char* text : {"<m><w t=\"x\"/></m>", "<m><w t=\"x\"/></m>", "<m><w t=\"y\"/></m>"})
    {
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(text), tinyxml2::XML_SUCCESS);
        TDXmlNumbers numbers(L"td/upgrades.xml", &said);
        EXPECT_EQ(numbers.readWhole(*document.RootElement()->FirstChildElement(), "t",
                                    TDNumberName(L"wave t"), L"the wave starts at once"),
                  std::nullopt);
    }
    EXPECT_EQ(
        LogCapture::CountLines(L"Data file 'td/upgrades.xml': line 1: wave t \"x\" is no number; the wave "
                               L"starts at once.\n"),
        1);
    EXPECT_EQ(LogCapture::CountLines(L"wave t \"y\" is no number"), 1) << "another fault is news";
}
} // namespace
