#include "Source/TD/Data/LocalStrings.h"

#include "Core/File/PackBuilder.h"
#include "Source/TD/TDTestUtil.h"

#include <gtest/gtest.h>

namespace
{
class LocalStringsTest : public tdtest::GameDataTest
{
};

TEST_F(LocalStringsTest, SheetLinesGiveKeysAndTexts)
{
    Write("td/strings_en.csv", "\xEF\xBB\xBF"
                               "  alpha ;  hello world  \n"
                               "beta;a;b\n"
                               "gamma\n"
                               "\n"
                               "\t\n"
                               "delta;trailing \r\n"
                               "epsilon\r\n"
                               "alpha;bye\n"
                               "umlaut;Größe\n");
    LocalStrings strings;
    struct Case
    {
        const wchar_t* key;
        const wchar_t* text;
    } cases[] = {
        {L"alpha", L"bye"},       // the last line of a key wins
        {L"beta", L"a"},          // further fields are ignored
        {L"gamma", L""},          // no ";": an empty text
        {L"delta", L"trailing "}, // the carriage return goes, the space before it stays
        {L"epsilon\r", L""},      // a key without ";" keeps the carriage return of its line
        {L"umlaut", L"Größe"},    // UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(strings.get(c.key), c.text) << std::string(c.key, c.key + std::wcslen(c.key));
    // The repeated key is the sheet's one fault.
    EXPECT_EQ(tdtest::LogCapture::Text(),
              L"Data file 'td/strings_en.csv': line 8: the key 'alpha' is given again "
              L"(first on line 1); the last text is used.\n");
}

// A key given again (the last text wins) is said once per key, naming the line that repeats it first; invalid
// UTF-8 is said once per sheet, naming its first line, and reads as replacement characters.
TEST_F(LocalStringsTest, RepeatedKeysAndInvalidUtf8AreSaidOnce)
{
    struct Case
    {
        const char* what;
        std::string sheet;
        std::vector<std::wstring> lines; // what the log says, in order
        const wchar_t* key;
        const wchar_t* text;
    } cases[] = {
        {"a key three times",
         "win;Victory!\nlose;Defeat\nwin;Won\nwin;Triumph\n",
         {L"Data file 'td/strings_en.csv': line 3: the key 'win' is given again (first on line 1); the last "
          L"text "
          L"is used.\n"},
         L"win",
         L"Triumph"},
        {"two keys repeated",
         "a;1\nb;2\nb;3\na;4\n",
         {L"Data file 'td/strings_en.csv': line 3: the key 'b' is given again (first on line 2); the last "
          L"text is "
          L"used.\n",
          L"Data file 'td/strings_en.csv': line 4: the key 'a' is given again (first on line 1); the last "
          L"text is "
          L"used.\n"},
         L"a",
         L"4"},
        {"a Latin-1 byte",
         "ok;fine\ncafe;caf\xE9 au lait\n",
         {L"Data file 'td/strings_en.csv': line 2: invalid UTF-8 (1 line); what cannot be read shows as a "
          L"replacement character.\n"},
         L"cafe",
         L"caf\uFFFD au lait"},
        {"two lines cut in a character",
         "ok;fine\n\nhalf;\xC3\nmore;\xE2\x82 euro\n",
         {L"Data file 'td/strings_en.csv': line 3: invalid UTF-8 (2 lines in all); what cannot be read shows "
          L"as a "
          L"replacement character.\n"},
         L"more",
         L"\uFFFD euro"},
        {"blank lines of a CR LF sheet", "a;1\r\n\r\n\r\nb;2\r\n", {}, L"b", L"2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Write("td/strings_en.csv", c.sheet);
        tdtest::LogCapture::Reset();
        LocalStrings strings;
        std::wstring said;
        for (const std::wstring& line : c.lines)
            said += line;
        EXPECT_EQ(tdtest::LogCapture::Text(), said);
        EXPECT_EQ(strings.get(c.key), c.text);
    }
}

// A sheet saved in another encoding is said by what it is, in one line: not read as the few bytes before its
// first NUL, nor called invalid UTF-8. Every text then reads "???", and nothing is written into it.
TEST_F(LocalStringsTest, ASheetInUtf16OrUtf32IsSaidByItsEncoding)
{
    // "win;Won\n" in each encoding.
    const std::string le("w\0i\0n\0;\0W\0o\0n\0\n\0", 16);
    const std::string be("\0w\0i\0n\0;\0W\0o\0n\0\n", 16);
    struct Case
    {
        const char* what;
        std::string sheet;
        const wchar_t* encoding;
    } cases[] = {
        {"UTF-16 with its mark", "\xFF\xFE" + le, L"UTF-16 (little-endian)"},
        {"big-endian UTF-16 with its mark", "\xFE\xFF" + be, L"UTF-16 (big-endian)"},
        {"UTF-16 without a mark", le, L"UTF-16 (little-endian)"},
        {"big-endian UTF-16 without a mark", be, L"UTF-16 (big-endian)"},
        {"UTF-32 with its mark", std::string("\xFF\xFE\0\0w\0\0\0", 8), L"UTF-32"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Write("td/strings_en.csv", c.sheet);
        tdtest::LogCapture::Reset();
        LocalStrings strings;
        EXPECT_EQ(tdtest::LogCapture::Text(), std::wstring(L"Data file 'td/strings_en.csv': written in ") +
                                                  c.encoding + L", not in UTF-8; every text reads ???.\n");
        EXPECT_EQ(strings.get(L"win"), L"???");
        EXPECT_EQ(Read("td/strings_en.csv"), c.sheet) << "written into";
    }
}

TEST_F(LocalStringsTest, BackslashNBreaksTheLine)
{
    Write("td/strings_en.csv", "one;first\\nsecond\n"
                               "two;a\\\\nb\n"
                               "three;\\\n"
                               "four;end\\\n"
                               "five;\\n\n");
    LocalStrings strings;
    EXPECT_EQ(strings.get(L"one"), L"first\nsecond");
    EXPECT_EQ(strings.get(L"two"), L"a\\\nb");
    EXPECT_EQ(strings.get(L"three"), L"\\");
    EXPECT_EQ(strings.get(L"four"), L"end\\");
    EXPECT_EQ(strings.get(L"five"), L"\n");
}

TEST_F(LocalStringsTest, AMissingKeyReadsQuestionMarksAndIsAppendedOnce)
{
    struct Case
    {
        const char* sheet;
        const char* after; // the loose sheet after two lookups of the missing key
    } cases[] = {
        {"a;A\n", "a;A\nmissing_key;???\r\n"},
        {"a;A", "a;A\nmissing_key;???\r\n"}, // a new line is started first
        // A sheet without any text is damaged, not short of a key: said once, and left as it is.
        {"", ""},
        {"\n  \n", "\n  \n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sheet);
        tdtest::LogCapture::Reset();
        Write("td/strings_en.csv", c.sheet);
        LocalStrings strings;
        EXPECT_EQ(strings.get(L"missing_key"), L"???");
        EXPECT_EQ(strings.get(L"missing_key"), L"???");
        EXPECT_EQ(Read("td/strings_en.csv"), c.after);
        EXPECT_EQ(tdtest::LogCapture::CountLines(L"'td/strings_en.csv': holds no text; every text reads ???"),
                  c.after == std::string(c.sheet) ? 1 : 0)
            << tdtest::LogCapture::Text();
    }
}

TEST_F(LocalStringsTest, AFallbackStandsForAMissingKeyWithoutNoteInTheSheet)
{
    Write("td/strings_en.csv", "a;first\\nsecond\n");
    LocalStrings strings;
    EXPECT_EQ(strings.getOr(L"a", L"fallback"), L"first\nsecond");
    EXPECT_EQ(strings.getOr(L"b", L"fallback"), L"fallback");
    EXPECT_EQ(Read("td/strings_en.csv"), "a;first\\nsecond\n");
}

TEST_F(LocalStringsTest, OnlyTheLooseSheetIsAppendedTo)
{
    // The sheet served from a pack: nothing is written anywhere.
    Write("pack/td/strings_en.csv", "a;from the pack\n");
    ASSERT_EQ(file::BuildPack(L"pack/td", L"data.dat"), VN_OK);
    file::FileManager::Instance()->mMounts[L"td/"] = L"data.dat";
    {
        LocalStrings strings;
        EXPECT_EQ(strings.get(L"a"), L"from the pack");
        EXPECT_EQ(strings.get(L"missing"), L"???");
    }
    EXPECT_FALSE(std::filesystem::exists(mRoot / "td/strings_en.csv"));

    // Without any sheet every text reads "???", and the missing sheet is reported once.
    file::FileManager::Instance()->mMounts.clear();
    LocalStrings empty;
    EXPECT_EQ(empty.get(L"a"), L"???");
    EXPECT_EQ(tdtest::LogCapture::CountLines(L"'td/strings_en.csv': missing"), 1);
}
} // namespace
