/*
 * Exercises the bitmap font from descriptor parsing through to drawn quads. A TestFont stands in
 * for page loading, and Load feeds descriptor text through a memory stream into Parse.
 * Table-driven tests then check the metrics, the refusal of broken descriptors, the clamping of
 * padding, the cutting of glyph rectangles to their page, line layout, measuring, grouping into
 * glyph runs and the vertices that a Graphics fixture emits. The last fixture loads a real
 * descriptor and its page images by name through the resource manager and a recording renderer.
 */
#include "Core/Base/AABB.h"
#include "Core/Base/MemoryStream.h"
#include "Core/Render/BMFont.h"
#include "Core/File/FileTestUtil.h"
#include "Core/Render/Image/GraphicsTestUtil.h"
#include "Core/Render/Image/ImageTestUtil.h"
#include "Core/Resource/ResourceManager.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace render;
using render::test::TestImage;

namespace
{

// Pages are images of 256 × 256 without a texture; a page file named "fail.png" does not load.
class TestFont : public BMFont
{
public:
    // Each page path that Parse asks for, in request order, including paths whose load failed.
    std::vector<std::wstring> loaded;

protected:
    // Records the path before choosing the outcome, so tests can see which pages were attempted
    // even when loading stops at a failure.
    VNResultEnum LoadPage(const std::wstring& path, Image** out) override
    {
        loaded.push_back(path);
        // A failing page returns without writing to out.
        if (path.find(L"fail.png") != std::wstring::npos)
            return VN_FAIL;
        *out = new TestImage(256, 256);
        return VN_OK;
    }
};

// a, b, c, d, e, f, g, h advance 10; i 5; W 30; space 5; x (page 1) 10; U+1F600 12. b after a kerns by −2.
const std::string kFont = R"(<?xml version="1.0"?>
<font>
  <info face="Test" size="20" bold="0" italic="0" charset="" unicode="1" stretchH="100" smooth="1" aa="1" padding="1,2,3,4" spacing="1,1" outline="0"/>
  <common lineHeight="20" base="15" scaleW="256" scaleH="256" pages="2" packed="0" alphaChnl="0" redChnl="4" greenChnl="4" blueChnl="4"/>
  <pages>
    <page id="0" file="test_0.png"/>
    <page id="1" file="test_1.png"/>
  </pages>
  <chars count="13">
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="5" page="0" chnl="15"/>
    <char id="97" x="0" y="0" width="8" height="12" xoffset="1" yoffset="3" xadvance="10" page="0" chnl="15"/>
    <char id="98" x="16" y="0" width="8" height="12" xoffset="0" yoffset="3" xadvance="10" page="0" chnl="15"/>
    <char id="99" x="32" y="0" width="8" height="12" xoffset="0" yoffset="3" xadvance="10" page="0" chnl="15"/>
    <char id="100" x="48" y="0" width="8" height="12" xoffset="0" yoffset="3" xadvance="10" page="0" chnl="15"/>
    <char id="101" x="64" y="0" width="8" height="12" xoffset="0" yoffset="3" xadvance="10" page="0" chnl="15"/>
    <char id="102" x="80" y="0" width="8" height="12" xoffset="0" yoffset="3" xadvance="10" page="0" chnl="15"/>
    <char id="103" x="96" y="0" width="8" height="12" xoffset="0" yoffset="3" xadvance="10" page="0" chnl="15"/>
    <char id="104" x="112" y="0" width="8" height="12" xoffset="0" yoffset="3" xadvance="10" page="0" chnl="15"/>
    <char id="105" x="128" y="0" width="4" height="12" xoffset="0" yoffset="3" xadvance="5" page="0" chnl="15"/>
    <char id="87" x="0" y="32" width="28" height="12" xoffset="0" yoffset="3" xadvance="30" page="0" chnl="15"/>
    <char id="120" x="0" y="0" width="8" height="12" xoffset="0" yoffset="3" xadvance="10" page="1" chnl="15"/>
    <char id="128512" x="0" y="64" width="12" height="12" xoffset="0" yoffset="3" xadvance="12" page="0" chnl="15"/>
  </chars>
  <kernings count="1">
    <kerning first="97" second="98" amount="-2"/>
  </kernings>
</font>
)";

// Replaces only the first occurrence. A missing `from` is flagged as a test failure, because a row
// whose edit silently did nothing would test the unchanged descriptor and could pass wrongly.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The name is the descriptor path without its extension. Page files are resolved against its
// folder (test_0.png becomes td/data/fonts/test_0.png), and log messages name it as test.fnt.
VNResultEnum Load(TestFont& font, const std::string& text)
{
    font.SetName(L"td/data/fonts/test");
    base::MemoryStream stream(text.data(), static_cast<unsigned>(text.size()));
    return font.Parse(&stream);
}

// Expects kFont to parse but returns the font even if it did not, leaving later assertions to
// report the damage.
std::unique_ptr<TestFont> MakeFont()
{
    auto font = std::make_unique<TestFont>();
    EXPECT_EQ(Load(*font, kFont), VN_OK);
    return font;
}

} // namespace

TEST(BMFont, LoadsDescriptor)
{
    auto font = MakeFont();
    // Pages are requested in id order, each prefixed with the descriptor's folder.
    EXPECT_EQ(font->loaded,
              (std::vector<std::wstring>{L"td/data/fonts/test_0.png", L"td/data/fonts/test_1.png"}));
    EXPECT_EQ(font->GetLineHeight(), 20.0f);
    EXPECT_EQ(font->GetBase(), 15.0f);
    // Descent is lineHeight minus base: 20 − 15 = 5.
    EXPECT_EQ(font->GetDescent(), 5.0f);
    EXPECT_EQ(font->GetLineAdvance(), 20.0f);
    EXPECT_EQ(font->mFace, "Test");
    // padding="1,2,3,4" is read in order, so index 3 holds 4.
    EXPECT_EQ(font->mPadding[3], 4);
    EXPECT_EQ(font->mSpacing[1], 1.0f);
    EXPECT_TRUE(font->HasGlyph('a'));
    EXPECT_FALSE(font->HasGlyph('z'));
    // Code points above U+FFFF keep their own glyph instead of landing on a BMP one.
    EXPECT_TRUE(font->HasGlyph(0x1F600));
    // 0xF600 is 0x1F600 cut to 16 bits; its absence shows that the larger code point was not
    // truncated when stored.
    EXPECT_FALSE(font->HasGlyph(0xF600));
    // The kerning pair is stored on the second glyph ('b') and looked up by the preceding
    // character ('a'), giving the −2 from the descriptor.
    EXPECT_EQ(BMFont::GetKerning(font->mGlyphs['b'], 'a'), -2.0f);
    EXPECT_EQ(font->mPages.size(), 2u);
}

// Padding and spacing of a damaged descriptor: a number past the field's range is held at its edge, one that
// is not a number ends the list (the rest keep their defaults).
TEST(BMFont, PaddingOutOfRangeIsHeldAtTheEdge)
{
    // 2.1e95 is past the int32 maximum and is held at 2147483647. −1e300 is held at the minimum,
    // written as −2147483647 − 1 because 2147483648 is not an int literal. A leading nan ends the
    // list, so both fields keep their default of 0 and the 5 after it is never read.
    struct Case
    {
        const char* padding;
        int32_t first, second;
    } cases[] = {
        {"2.1e95,3,3,3", 2147483647, 3},
        {"-1e300,7,0,0", -2147483647 - 1, 7},
        {"nan,5,0,0", 0, 0},
    };
    for (const Case& c : cases)
    {
        TestFont font;
        // The descriptor must still load; only the padding values differ.
        ASSERT_EQ(
            Load(font, Replace(kFont, "padding=\"1,2,3,4\"", std::string("padding=\"") + c.padding + "\"")),
            VN_OK)
            << c.padding;
        EXPECT_EQ(font.mPadding[0], c.first) << c.padding;
        EXPECT_EQ(font.mPadding[1], c.second) << c.padding;
    }
}

// Each row breaks the descriptor in one way; the font must be refused and keep no page images.
TEST(BMFont, LoadFailures)
{
    // The misspelt attribute name is the only row expected to load, whereas removing the attribute
    // entirely is refused. The other rows each break one requirement: a required attribute
    // removed, a flag or channel set to a value not accepted, a page id at or beyond the page
    // count, a page image that fails, a glyph whose page has no image, a kerning pair naming 'z'
    // (which has no glyph), malformed XML, or a page count too large for int32.
    struct Case
    {
        const char* what;
        std::string from, to;
        bool loads;
    } cases[] = {
        {"chasrset accepted", "charset=\"\"", "chasrset=\"\"", true},
        {"no charset", "charset=\"\"", "", false},
        {"unicode 0", "unicode=\"1\"", "unicode=\"0\"", false},
        {"packed 1", "packed=\"0\"", "packed=\"1\"", false},
        {"alpha channel 1", "alphaChnl=\"0\"", "alphaChnl=\"1\"", false},
        {"red channel 0", "redChnl=\"4\"", "redChnl=\"0\"", false},
        {"no face", "face=\"Test\"", "", false},
        {"size unreadable", "size=\"20\"", "size=\"big\"", false},
        {"no outline", "outline=\"0\"", "", false},
        {"no base", "base=\"15\"", "", false},
        {"no info", "<info ", "<inf ", false},
        {"no chars", "<chars count=\"13\">", "<charz>", false},
        {"page id out of range", "<page id=\"1\"", "<page id=\"2\"", false},
        {"page fails to load", "test_1.png", "fail.png", false},
        {"glyph on a page without image", "<page id=\"1\" file=\"test_1.png\"/>", "", false},
        {"glyph page beyond pages", "pages=\"2\"", "pages=\"1\"", false},
        {"char without xadvance", "xadvance=\"12\"", "", false},
        {"kerning for missing glyph", "second=\"98\"", "second=\"122\"", false},
        {"kerning without amount", "amount=\"-2\"", "", false},
        {"bad xml", "</font>", "</fnt>", false},
        {"huge page count", "pages=\"2\"", "pages=\"4000000000\"", false},
    };
    for (const Case& c : cases)
    {
        TestFont font;
        // Compares success with the row's expectation rather than a specific error code.
        EXPECT_EQ(Load(font, Replace(kFont, c.from, c.to)) == VN_OK, c.loads) << c.what;
        if (!c.loads)
        {
            // Refusal must also release pages that loaded before the failure. In "page fails to
            // load", for example, page 0 has already loaded when page 1 fails.
            EXPECT_TRUE(font.mPages.empty()) << c.what;
        }
    }
}

// A glyph rectangle reaching outside its 256 x 256 page would sample past the picture: only its part on the
// page is kept, still where it stood in the glyph (the offsets move by what is cut on the left and top), and
// the font says so once, however many glyphs it cuts. 'a' stands at (0, 0), 8 x 12, offsets (1, 3); 'b' at
// (16, 0).
TEST(BMFont, GlyphRectanglesOutsideThePageAreCutToIt)
{
    // These strings are exact prefixes of a's and b's lines in kFont, up to xadvance. Replacing
    // them swaps the geometry and offsets but keeps the advance, page and channel.
    const std::string a = R"(<char id="97" x="0" y="0" width="8" height="12" xoffset="1" yoffset="3")";
    const std::string b = R"(<char id="98" x="16" y="0" width="8" height="12" xoffset="0" yoffset="3")";
    struct Case
    {
        const char* what;
        std::string aRect;                           // replaces a's x, y, width, height and offsets
        std::string bRect;                           // empty: b stays
        // Expected geometry of 'a' after cutting. Worked examples: x 250 plus width 8 reaches 258,
        // so 6 is kept. x −3 loses 3 on the left, giving x 0, width 5 and xoffset 1 + 3 = 4. y −2
        // with height 300 loses 2 on top (yoffset 5) and is cut to the page height 256. Rectangles
        // wholly off the page, with a negative width or with nan become 0 × 0 with unchanged
        // offsets.
        float x, y, width, height, xoffset, yoffset; // a as kept
    } cases[] = {
        {"past the right edge", R"(x="250" y="0" width="8" height="12" xoffset="1" yoffset="3")", "", 250, 0,
         6, 12, 1, 3},
        {"left of the page", R"(x="-3" y="0" width="8" height="12" xoffset="1" yoffset="3")", "", 0, 0, 5, 12,
         4, 3},
        {"above and below the page", R"(x="0" y="-2" width="8" height="300" xoffset="1" yoffset="3")", "", 0,
         0, 8, 256, 1, 5},
        {"wholly beside the page", R"(x="9999" y="0" width="8" height="12" xoffset="1" yoffset="3")", "", 0,
         0, 0, 0, 1, 3},
        {"a negative width", R"(x="0" y="0" width="-8" height="12" xoffset="1" yoffset="3")", "", 0, 0, 0, 0,
         1, 3},
        {"not a number", R"(x="nan" y="0" width="8" height="12" xoffset="1" yoffset="3")", "", 0, 0, 0, 0, 1,
         3},
        {"two glyphs, said once", R"(x="250" y="0" width="8" height="12" xoffset="1" yoffset="3")",
         R"(x="300" y="0" width="8" height="12" xoffset="0" yoffset="3")", 250, 0, 6, 12, 1, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string text = Replace(kFont, a, R"(<char id="97" )" + c.aRect);
        // How many glyphs the warning should count: a alone, or a and b.
        const int cut = c.bRect.empty() ? 1 : 2;
        if (!c.bRect.empty())
            text = Replace(text, b, R"(<char id="98" )" + c.bRect);
        // Clears earlier log output, so only lines produced by this load are counted.
        basetest::LogCapture::Reset();
        TestFont font;
        ASSERT_EQ(Load(font, text), VN_OK);
        const BMGlyph& g = font.mGlyphs['a'];
        EXPECT_FLOAT_EQ(g.x, c.x);
        EXPECT_FLOAT_EQ(g.y, c.y);
        EXPECT_FLOAT_EQ(g.width, c.width);
        EXPECT_FLOAT_EQ(g.height, c.height);
        EXPECT_FLOAT_EQ(g.xoffset, c.xoffset);
        EXPECT_FLOAT_EQ(g.yoffset, c.yoffset);
        EXPECT_FLOAT_EQ(g.xadvance, 10.0f) << "the text around it keeps its place";
        // Exactly one line of any data-file warning shows the cut is reported once, even when two
        // glyphs are cut.
        EXPECT_EQ(basetest::LogCapture::CountLines(L"Data file '"), 1) << basetest::LogCapture::Text();
        EXPECT_EQ(
            basetest::LogCapture::CountLines(L"Data file 'td/data/fonts/test.fnt': glyph rectangles reaching "
                                             L"outside their page: " +
                                             std::to_wstring(cut) +
                                             L" (the first is character 97); each is "
                                             L"cut to its page.\n"),
            1)
            << basetest::LogCapture::Text();
    }
    // A font whose glyphs all lie on their page says nothing.
    basetest::LogCapture::Reset();
    // The font itself is discarded; only the log produced by loading it matters.
    MakeFont();
    EXPECT_EQ(basetest::LogCapture::Text(), L"");
}

// Each row: text and layout options, and the lines that must come out.
TEST(BMFont, LayoutTable)
{
    // Fields of each expected TextLine, in order: width, first character index, character count,
    // gaps, starting x and the justified flag. Worked example: "ab cd" is a 10 + b 10 − 2 kerning
    // + space 5 + c 10 + d 10 = 43. At width 42 it breaks after "ab" (18), the space at index 2 is
    // dropped, and the line wrapped by width is flagged justified. Indent adds to x and width (18
    // + 7 = 25). A word longer than the line breaks by characters (abc = 28, since abcd would be
    // 38 > 35). A character wider than the line still takes a line alone. The fallback row gives
    // 30, not 28, so the a–b kerning is not applied after the substituted glyph. Letter spacing
    // adds 1 per character: 25 + 3 = 28.
    auto font = MakeFont();
    struct Case
    {
        const char* what;
        std::wstring text;
        TextLayout layout;
        std::vector<TextLine> lines;
    } cases[] = {
        {"one line with kerning", L"ab cd", {}, {{43, 0, 5, 0, 0, false}}},
        {"wrap after ab", L"ab cd", {.mWidth = 42}, {{18, 0, 2, 0, 0, true}, {20, 3, 2, 0, 0, false}}},
        {"fits exactly", L"ab cd", {.mWidth = 43}, {{43, 0, 5, 0, 0, false}}},
        {"two gaps counted", L"a b c d", {.mWidth = 40}, {{40, 0, 5, 2, 0, true}, {10, 6, 1, 0, 0, false}}},
        {"trailing spaces before a break",
         L"ab  \ncd",
         {},
         {{18, 0, 2, 0, 0, false}, {20, 5, 2, 0, 0, false}}},
        {"indent on each paragraph",
         L"ab\ncd",
         {.mIndent = 7},
         {{25, 0, 2, 0, 7, false}, {27, 3, 2, 0, 7, false}}},
        {"indent only on first wrapped line",
         L"cd ef",
         {.mWidth = 30, .mIndent = 7},
         {{27, 0, 2, 0, 7, true}, {20, 3, 2, 0, 0, false}}},
        {"long word",
         L"abcdefgh",
         {.mWidth = 35},
         {{28, 0, 3, 0, 0, true}, {30, 3, 3, 0, 0, true}, {20, 6, 2, 0, 0, false}}},
        {"first character wider than the line",
         L"Wa",
         {.mWidth = 20},
         {{30, 0, 1, 0, 0, true}, {10, 1, 1, 0, 0, false}}},
        {"second character does not fit",
         L"aW",
         {.mWidth = 20},
         {{10, 0, 1, 0, 0, true}, {30, 1, 1, 0, 0, false}}},
        {"missing glyph takes no room", L"a\u00e9b", {}, {{20, 0, 3, 0, 0, false}}},
        {"fallback glyph", L"a\u00e9b", {.mFallbackChar = 'a'}, {{30, 0, 3, 0, 0, false}}},
        {"letter spacing", L"a b", {.mLetterSpacing = 1}, {{28, 0, 3, 0, 0, false}}},
        {"beyond the BMP", L"a\U0001F600", {}, {{22, 0, 2, 0, 0, false}}},
        {"blank line kept, no trailing empty line",
         L"a\n\nb\n",
         {},
         {{10, 0, 1, 0, 0, false}, {0, 2, 0, 0, 0, false}, {10, 3, 1, 0, 0, false}}},
        {"only spaces after a break", L"a\n   ", {}, {{10, 0, 1, 0, 0, false}}},
        {"empty text", L"", {}, {}},
        // The paragraph indent alone makes a line: it is measured and takes its height.
        {"empty text with an indent", L"", {.mIndent = 7}, {{7, 0, 0, 0, 7, false}}},
        {"indented text ending in a line break",
         L"ab\n",
         {.mIndent = 7},
         {{25, 0, 2, 0, 7, false}, {7, 3, 0, 0, 7, false}}},
        {"indented spaces", L"  ", {.mIndent = 7}, {{7, 0, 0, 0, 7, false}}},
        {"only characters without a glyph", L"\u00e9\u00e9", {}, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<TextLine> lines;
        font->LayoutLines(c.text, c.layout, lines);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.what;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            const TextLine& got = lines[i];
            const TextLine& want = c.lines[i];
            EXPECT_FLOAT_EQ(got.width, want.width) << c.what << " line " << i;
            EXPECT_EQ(got.first, want.first) << c.what << " line " << i;
            EXPECT_EQ(got.count, want.count) << c.what << " line " << i;
            EXPECT_EQ(got.gaps, want.gaps) << c.what << " line " << i;
            EXPECT_FLOAT_EQ(got.x, want.x) << c.what << " line " << i;
            EXPECT_EQ(got.justified, want.justified) << c.what << " line " << i;
        }
    }
}

// The line gap and line spacing are added between lines but not after the last. Three lines give 2
// × (20 + 2 + 3) + 20, and the width is the widest line, "bb" at 20.
TEST(BMFont, MeasureAndRuns)
{
    auto font = MakeFont();
    font->mLineGap = 2;
    float size[2] = {};
    TextLayout layout;
    layout.mLineSpacing = 3;
    std::vector<TextLine> lines;
    font->LayoutLines(L"a\nbb\nc", layout, lines);
    font->Measure(lines, layout, size);
    EXPECT_FLOAT_EQ(size[0], 20.0f);
    EXPECT_FLOAT_EQ(size[1], 2 * (20.0f + 2.0f + 3.0f) + 20.0f);
    layout.mWidth = 100;
    // With fitting turned off, the reported width is the layout's width rather than the text's.
    layout.mFitWidth = false;
    font->Measure(lines, layout, size);
    EXPECT_FLOAT_EQ(size[0], 100.0f);
    lines.clear();
    // No lines still measure one line height.
    font->Measure(lines, layout, size);
    EXPECT_FLOAT_EQ(size[1], 20.0f);
    // An indented paragraph opened by the final line break is a line of its own.
    layout.mIndent = 7;
    font->LayoutLines(L"a\n", layout, lines);
    font->Measure(lines, layout, size);
    EXPECT_FLOAT_EQ(size[1], 20.0f + 2.0f + 3.0f + 20.0f);

    std::vector<GlyphRun> runs;
    // Runs split where the page changes: 'a' lies on page 0 and 'x' on page 1, so "xab" gives a
    // page-1 run followed by one page-0 run of 2.
    font->CollectRuns(L"ax ax\nb", TextLayout{}, runs);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].page, 0u);
    EXPECT_EQ(runs[1].page, 1u);
    EXPECT_EQ(runs[4].count, 1u);
    runs.clear();
    font->CollectRuns(L"xab", TextLayout{}, runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].page, 1u);
    EXPECT_EQ(runs[1].count, 2u);
}

TEST(BMFont, MeasureWithoutGraphics)
{
    auto font = MakeFont();
    const std::wstring text = L"ab cd";
    float w = 0, h = 0;
    math::AABB box;
    {
        auto p = font->CreateTextParam(&text);
        p->mOutWidth = &w;
        p->mOutHeight = &h;
        p->mOutBounds = &box;
        p->mAlignH = 2;
    }
    EXPECT_FLOAT_EQ(w, 43.0f);
    EXPECT_FLOAT_EQ(h, 20.0f);
    // Centred horizontally, the 43-wide line starts at floor(−21.5) = −22 and ends at −22 + 43 =
    // 21.
    EXPECT_FLOAT_EQ(box.mMin.x, -22.0f); // floor(−21.5)
    EXPECT_FLOAT_EQ(box.mMax.x, 21.0f);
    EXPECT_FLOAT_EQ(box.mMax.y, 20.0f);
}

class FontDraw : public render::test::GraphicsFixture
{
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        font = MakeFont();
        // Installs the parsed font as the one that DrawText uses; the font is owned by the
        // fixture.
        graphics->mFont = font.get();
    }
    std::unique_ptr<TestFont> font;
};

// Glyph quads: pen position by alignment, glyph offsets, page texture coordinates.
TEST_F(FontDraw, QuadsFollowAlignment)
{
    const std::wstring text = L"ai\na";
    {
        graphics->DrawText(text)->mLayout.mAlign = 2;
    }
    // Block width 15; the second line is 10 wide, so it starts at ceil(2.5) = 3.
    const SVertex2D* v = Last<SVertex2D>(12);
    EXPECT_FLOAT_EQ(v[0].x, 1.0f - 0.5f); // 'a' xoffset 1
    EXPECT_FLOAT_EQ(v[0].y, 3.0f - 0.5f);
    EXPECT_FLOAT_EQ(v[2].x, 9.0f - 0.5f);
    EXPECT_FLOAT_EQ(v[2].u, 8.0f / 256.0f);
    EXPECT_FLOAT_EQ(v[2].v, 12.0f / 256.0f);
    EXPECT_FLOAT_EQ(v[4].x, 10.0f - 0.5f); // 'i' at the pen after 'a'
    EXPECT_FLOAT_EQ(v[8].x, 3.0f + 1.0f - 0.5f);
    // The second line's a sits one line height (20) lower, plus its yoffset 3.
    EXPECT_FLOAT_EQ(v[8].y, 20.0f + 3.0f - 0.5f);

    const std::wstring indented = L"a";
    {
        auto p = graphics->DrawText(indented, 0.0f, 7.0f, 1, true);
    }
    // Right alignment: the indented line ends the indent short of the block's right edge.
    EXPECT_FLOAT_EQ(Last<SVertex2D>(4)[0].x, 0.0f + 1.0f - 0.5f);

    const std::wstring spread = L"ab cd";
    {
        auto p = graphics->DrawText(spread, 42.0f, 0.0f, 3, true);
        p->mLayout.mFitWidth = false;
    }
    // First line "ab" wrapped without gaps: letters spread by (42 − 18) / 1; the last line is not justified.
    const SVertex2D* j = Last<SVertex2D>(16);
    EXPECT_FLOAT_EQ(j[4].x, 10.0f - 2.0f + 24.0f - 0.5f);
    EXPECT_FLOAT_EQ(j[8].x, 0.0f - 0.5f);
    EXPECT_FLOAT_EQ(j[12].x, 10.0f - 0.5f);
}

TEST_F(FontDraw, AnchorsAndTransformMoveTheText)
{
    const std::wstring text = L"aaaaa"; // 50 wide
    {
        auto p = graphics->DrawText(text);
        p->mAlignH = 2;
        p->mAlignV = 3;
        auto moved = p.Translate(100, 40);
    }
    const SVertex2D* v = Last<SVertex2D>(20);
    // "aaaaa" is 50 wide, so centring moves it 25 left. Vertical anchor 3 lifts it by 15, the
    // font's base, before the translation to (100, 40) and the glyph offsets apply.
    EXPECT_FLOAT_EQ(v[0].x, 100.0f - 25.0f + 1.0f - 0.5f);
    EXPECT_FLOAT_EQ(v[0].y, 40.0f - 15.0f + 3.0f - 0.5f);
    const uint32_t before = Used2D();
    {
        auto p = graphics->DrawText(text);
        auto scaled = p.Scale(2.0f);
        auto none = p.Translate(1, 1); // the draw already moved away
    }
    // The scope emitted 20 vertices, one draw of five glyphs, so the extra Translate produced no
    // second draw.
    EXPECT_EQ(Used2D() - before, 20u);
    // Scaled by 2, a's xoffset of 1 becomes 2.
    EXPECT_FLOAT_EQ(Last<SVertex2D>(20)[0].x, 2.0f - 0.5f);
}

class FontFiles : public filetest::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        RenderInitParam param;
        param.mWidth = 64;
        param.mHeight = 64;
        // The renderer is initialised without a window at 64 × 64, which is enough for creating
        // textures from page images.
        ASSERT_EQ(render.InitRender(nullptr, param), VN_OK);
    }
    RecordingRender render;
};

// The whole road: the descriptor found by name through the file manager, its page image through the Render's
// texture loader, relative to the descriptor's folder.
TEST_F(FontFiles, LoadsDescriptorAndPagesByName)
{
    // Both page entries point to one 32 × 16 TGA. nopage.fnt differs only in naming a page file
    // that is never written.
    filetest::WriteBytes("td/fonts/test.fnt",
                         Replace(Replace(kFont, "test_0.png", "page.tga"), "test_1.png", "page.tga"));
    const std::vector<uint8_t> page =
        render::test::MakeTGA(32, 16, std::vector<uint32_t>(32 * 16, 0xFFFFFFFF), true);
    filetest::WriteBytes("td/fonts/page.tga", std::string(page.begin(), page.end()));
    filetest::WriteBytes("td/fonts/nopage.fnt", Replace(kFont, "test_1.png", "missing.tga"));
    {
        CountedHandle<BMFont> font = resource::ResourceManager::Instance()->Get<BMFont>(L"td/fonts/test");
        font->mRender = &render;
        ASSERT_EQ(font->Load(), VN_OK);
        ASSERT_EQ(font->mPages.size(), 2u);
        ASSERT_TRUE(font->mPages[0]);
        EXPECT_EQ(font->mPages[0]->GetWidth(), 32);
        EXPECT_EQ(font->mPages[1]->GetHeight(), 16);
    }
    // A descriptor whose page is missing and a name with no descriptor at all must both fail,
    // leaving the font unloaded with no pages kept.
    for (const wchar_t* name : {L"td/fonts/nopage", L"td/fonts/none"})
    {
        CountedHandle<BMFont> font = resource::ResourceManager::Instance()->Get<BMFont>(name);
        font->mRender = &render;
        EXPECT_EQ(font->Load(), VN_FAIL);
        EXPECT_FALSE(font->IsLoaded());
        EXPECT_TRUE(font->mPages.empty());
    }
}
