// Bitmap font descriptors (".fnt", XML) and their page images.
#include "Core/Render/BMFont.h"

#include "Core/Base/Log.h"
#include "Core/Base/Paths.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/Extensions.h"
#include "Core/File/FileLimits.h"
#include "Core/File/FileManager.h"
#include "Core/File/ReadFile.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Resource/ResourceManager.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <type_traits>

namespace render
{
namespace
{

using tinyxml2::XMLElement;

// More page slots than any font needs; bounds the allocation a damaged descriptor can ask for.
constexpr uint32_t kMaxPages = 256;

bool ReadFloat(const XMLElement* e, const char* name, float& out)
{
    return e->QueryFloatAttribute(name, &out) == tinyxml2::XML_SUCCESS;
}

// out is written only after a successful parse, so a failed read leaves the caller's default.
bool ReadUnsigned(const XMLElement* e, const char* name, uint32_t& out)
{
    unsigned v = 0;
    if (e->QueryUnsignedAttribute(name, &v) != tinyxml2::XML_SUCCESS)
        return false;
    out = v;
    return true;
}

bool ReadBool(const XMLElement* e, const char* name, bool& out)
{
    return e->QueryBoolAttribute(name, &out) == tinyxml2::XML_SUCCESS;
}

// An attribute with an empty value still counts as present.
bool ReadText(const XMLElement* e, const char* name, std::string& out)
{
    const char* v = e->Attribute(name);
    if (!v)
        return false;
    out = v;
    return true;
}

// Splits "a,b,c" into up to n numbers; missing ones stay as they were.
template <typename T>
void SplitNumbers(const std::string& text, T* out, int n)
{
    // Stops at the first field that is not a number or not followed by a comma. So "1, 2 ,3" with
    // n 4 fills out[0..2] with 1, 2, 3 and leaves out[3], and "1;2" fills only out[0].
    const char* p = text.c_str();
    for (int i = 0; i < n && *p; ++i)
    {
        char* end = nullptr;
        double v = std::strtod(p, &end);
        // NaN is refused because it cannot be clamped into an integer range.
        if (end == p || std::isnan(v))
            break;
        // A damaged file may give any number; one past the field's range is held at its edge.
        if constexpr (std::is_integral_v<T>)
            v = std::clamp(v, static_cast<double>(std::numeric_limits<T>::lowest()),
                           static_cast<double>(std::numeric_limits<T>::max()));
        out[i] = static_cast<T>(v);
        p = end;
        while (*p == ' ')
            ++p;
        if (*p != ',')
            break;
        ++p;
    }
}

// Cuts a glyph's rectangle (x, y, width, height, xoffset, yoffset in v, page pixels) to its page, moving the
// offsets by what is cut on the left and top so that the rest stays where it stood; a rectangle wholly off
// the page, or none at all (not finite, negative size), keeps nothing. True when something was cut: a
// rectangle beyond the page would sample past the picture, which shows nothing or another glyph's pixels.
bool ClipToPage(float* v, float pageWidth, float pageHeight)
{
    const auto keepNothing = [v]
    {
        v[0] = v[1] = v[2] = v[3] = 0.0f;
        return true;
    };
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(v[i]))
            return keepNothing();
    if (v[2] < 0.0f || v[3] < 0.0f)
        return keepNothing();
    // An example: x -2, y 0, width 10, height 5 on a 100 by 100 page gives left 0 and right 8. So
    // x becomes 0, width 8, and xoffset grows by 2.
    const float left = std::clamp(v[0], 0.0f, pageWidth);
    const float top = std::clamp(v[1], 0.0f, pageHeight);
    const float right = std::clamp(v[0] + v[2], 0.0f, pageWidth);
    const float bottom = std::clamp(v[1] + v[3], 0.0f, pageHeight);
    // Nothing was clamped: the rectangle already lies on the page, a zero-size one inside it
    // included.
    if (left == v[0] && top == v[1] && right == v[0] + v[2] && bottom == v[1] + v[3])
        return false;
    // Only an edge on or past the border remains; x 120 on a 100-wide page clamps both edges to
    // 100.
    if (right <= left || bottom <= top)
        return keepNothing();
    v[4] += left - v[0];
    v[5] += top - v[1];
    v[0] = left;
    v[1] = top;
    v[2] = right - left;
    v[3] = bottom - top;
    return true;
}

} // namespace

DrawUntransformedParam<DrawTextParam> Font::CreateTextParam(const std::wstring* text)
{
    DrawTextParam p;
    p.mText = text;
    p.mFont = this;
    return DrawUntransformedParam<DrawTextParam>(p);
}

BMFont::BMFont() = default;

BMFont::~BMFont()
{
    FreePages();
}

VNResultEnum BMFont::Release()
{
    return resource::ResourceManager::Instance()->Release<BMFont>(this);
}

bool BMFont::HasGlyph(uint32_t character) const
{
    return mGlyphs.count(character) != 0;
}

void BMFont::FreePages()
{
    for (Image* page : mPages)
        delete page;
    mPages.clear();
}

// Looks up the name plus ".fnt" through the file manager and parses it. On failure, the reason
// left in mProblem by this method or by Parse goes into one log line.
VNResultEnum BMFont::DoLoad()
{
    file::FileManager* files = file::FileManager::Instance();
    std::unique_ptr<file::FileInfo> info(files->FindFile(mName + L".fnt"));
    std::unique_ptr<base::Stream> stream(info ? info->OpenStream() : nullptr);
    const VNResultEnum result = stream ? Parse(stream.get()) : VN_FAIL;
    if (!stream)
        mProblem = L"it has no descriptor";
    if (result != VN_OK)
        base::LogMessage(*base::MainLog::Instance(), L"Font '%s' cannot be loaded: %s.\n") % mName % mProblem;
    return result;
}

VNResultEnum BMFont::DoUnload()
{
    FreePages();
    return VN_OK;
}

// The existence check against the known image extensions gives a missing page its own message. A
// page that exists but fails to load leaves mProblem as the caller set it, which ParseDocument
// then fills. Without a render, no page loads at all.
VNResultEnum BMFont::LoadPage(const std::wstring& path, Image** out)
{
    if (!mRender)
        return VN_FAIL;
    // A missing page is the font's fault, said with the font; a damaged one says why in its own line.
    if (!file::FileManager::Instance()->Exists(path, file::kImageExtensions, file::kImageExtensionCount))
    {
        mProblem = L"its page image '" + path + L"' is missing";
        return VN_FAIL;
    }
    return mRender->LoadTexture(path, nullptr, out, nullptr);
}

VNResultEnum BMFont::Parse(base::Stream* stream)
{
    if (!stream)
        return VN_FAIL;
    // Read before parsing because ParseDocument scales glyph rectangles by it; without a file
    // manager it stays 1.
    mFontScale =
        base::Singletone<file::FileManager>::Exists() ? file::FileManager::Instance()->mFontScale : 1.0f;
    // mProblem is set before each stage so that any early return leaves that stage's reason.
    mProblem = L"its descriptor cannot be read";
    std::string text;
    bool tooLarge = false;
    if (!file::ReadWholeStream(*stream, text, filelimits::kFontDescriptorBytes, &tooLarge))
    {
        if (tooLarge)
            mProblem = L"its descriptor is " +
                       filelimits::LargerThan(filelimits::kFontDescriptorBytes, L"a font descriptor");
        return VN_FAIL;
    }
    // Reset per parse, so the log line counts only this descriptor's glyphs.
    mClippedGlyphs = 0;
    mProblem = L"its descriptor is damaged";
    const VNResultEnum result = ParseDocument(text.c_str(), text.size());
    if (result == VN_OK)
        mProblem.clear();
    // A refused font keeps no page images: a failed load is never unloaded.
    if (result != VN_OK)
        FreePages();
    else if (mClippedGlyphs > 0)
        // Said once for the font: its texts may show cut or blank glyphs.
        base::LogMessage(
            *base::MainLog::Instance(),
            L"Data file '%s.fnt': glyph rectangles reaching outside their page: %u (the first is "
            L"character %u); each is cut to its page.\n") %
            mName % mClippedGlyphs % mFirstClippedGlyph;
    // The table points into mGlyphs, so it is rebuilt after every parse, failed ones too; map
    // nodes keep their addresses as other glyphs are added.
    for (uint32_t c = 0; c < 256; ++c)
    {
        auto it = mGlyphs.find(c);
        mLow[c] = it == mGlyphs.end() ? nullptr : &it->second;
    }
    return result;
}

// Reads info, common, pages, chars and the optional kernings in that order. The first missing
// element or malformed required attribute refuses the whole font, and glyphs read before that
// point stay in mGlyphs.
VNResultEnum BMFont::ParseDocument(const char* text, size_t length)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text, length) != tinyxml2::XML_SUCCESS)
        return VN_FAIL;
    const XMLElement* font = doc.FirstChildElement("font");
    if (!font)
        return VN_FAIL;
    const XMLElement* info = font->FirstChildElement("info");
    if (!info)
        return VN_FAIL;
    float size = 0.0f;
    bool unicode = false;
    std::string padding, spacing;
    if (!ReadText(info, "face", mFace) || !ReadFloat(info, "size", size) || !ReadBool(info, "bold", mBold) ||
        !ReadBool(info, "italic", mItalic))
        return VN_FAIL;
    // Some writers misspell the attribute; either spelling is taken.
    if (!ReadText(info, "charset", mCharset) && !ReadText(info, "chasrset", mCharset))
        return VN_FAIL;
    // Only Unicode descriptors are taken: unicode must be present and true.
    if (!ReadBool(info, "unicode", unicode) || !unicode || !ReadFloat(info, "stretchH", mStretchH) ||
        !ReadBool(info, "smooth", mSmooth) || !ReadUnsigned(info, "aa", mAntiAlias) ||
        !ReadText(info, "padding", padding) || !ReadText(info, "spacing", spacing) ||
        !ReadUnsigned(info, "outline", mOutline))
        return VN_FAIL;
    mLineHeight = size * kTextScale;
    SplitNumbers(padding, mPadding, 4);
    SplitNumbers(spacing, mSpacing, 2);

    const XMLElement* common = font->FirstChildElement("common");
    if (!common)
        return VN_FAIL;
    float lineHeight = 0.0f, base = 0.0f;
    uint32_t pages = 0, packed = 0, alpha = 0, red = 0, green = 0, blue = 0;
    // The font is refused unless packed and alphaChnl are 0 and redChnl, greenChnl and blueChnl
    // are each 4.
    if (!ReadFloat(common, "lineHeight", lineHeight) || !ReadFloat(common, "base", base) ||
        !ReadFloat(common, "scaleW", mScaleW) || !ReadFloat(common, "scaleH", mScaleH) ||
        !ReadUnsigned(common, "pages", pages) || !ReadUnsigned(common, "packed", packed) || packed != 0 ||
        !ReadUnsigned(common, "alphaChnl", alpha) || alpha != 0 || !ReadUnsigned(common, "redChnl", red) ||
        red != 4 || !ReadUnsigned(common, "greenChnl", green) || green != 4 ||
        !ReadUnsigned(common, "blueChnl", blue) || blue != 4)
        return VN_FAIL;
    mCommonLineHeight = lineHeight * kTextScale;
    mBase = base * kTextScale;
    // pages comes from the file, so it is capped before mPages is sized from it.
    if (pages > kMaxPages)
        return VN_FAIL;

    const XMLElement* pageList = font->FirstChildElement("pages");
    const XMLElement* chars = font->FirstChildElement("chars");
    if (!pageList || !chars)
        return VN_FAIL;
    // Old pages are freed and every slot restarts as null. A page id given twice keeps the later
    // image, and the earlier one is deleted.
    FreePages();
    mPages.assign(pages, nullptr);
    const std::wstring folder = base::GetDirectory(mName);
    for (const XMLElement* page = pageList->FirstChildElement("page"); page;
         page = page->NextSiblingElement("page"))
    {
        uint32_t id = 0;
        std::string file;
        // An id at or past the declared count refuses the font, so every slot index used below
        // stays in range.
        if (!ReadUnsigned(page, "id", id) || id >= pages || !ReadText(page, "file", file))
            return VN_FAIL;
        Image* image = nullptr;
        const std::wstring pagePath = folder + base::ToWide(file, base::kEncodingUtf8);
        mProblem.clear();
        if (const VNResultEnum r = LoadPage(pagePath, &image); r != VN_OK)
        {
            if (mProblem.empty())
                mProblem = L"its page image '" + pagePath + L"' cannot be loaded";
            return r;
        }
        // Restores the general reason for the steps after this page.
        mProblem = L"its descriptor is damaged";
        delete mPages[id];
        mPages[id] = image;
    }

    // Rectangles on the page scale by both mFontScale and kTextScale; offsets and advance scale by
    // kTextScale alone.
    const float rectScale = mFontScale * kTextScale;
    for (const XMLElement* c = chars->FirstChildElement("char"); c; c = c->NextSiblingElement("char"))
    {
        uint32_t id = 0;
        float v[7] = {};
        const char* keys[7] = {"x", "y", "width", "height", "xoffset", "yoffset", "xadvance"};
        uint32_t page = 0, channel = 0;
        if (!ReadUnsigned(c, "id", id))
            return VN_FAIL;
        for (int i = 0; i < 7; ++i)
            if (!ReadFloat(c, keys[i], v[i]))
                return VN_FAIL;
        if (!ReadUnsigned(c, "page", page) || !ReadUnsigned(c, "chnl", channel))
            return VN_FAIL;
        // A glyph whose page has no image could never be drawn: the font is refused here, not at the first
        // draw.
        if (page >= mPages.size() || !mPages[page])
        {
            mProblem = L"its character " + std::to_wstring(id) + L" lies on page " + std::to_wstring(page) +
                       L", which has no image";
            return VN_FAIL;
        }
        // Every cut glyph is counted; the post-increment sees 0 only for the first one, which
        // alone sets mFirstClippedGlyph.
        if (ClipToPage(v, static_cast<float>(mPages[page]->GetWidth()),
                       static_cast<float>(mPages[page]->GetHeight())) &&
            mClippedGlyphs++ == 0)
            mFirstClippedGlyph = id;
        // A repeated id overwrites that glyph's fields but keeps its kerning map.
        BMGlyph& g = mGlyphs[id];
        g.x = v[0] * rectScale;
        g.y = v[1] * rectScale;
        g.width = v[2] * rectScale;
        g.height = v[3] * rectScale;
        g.xoffset = v[4] * kTextScale;
        g.yoffset = v[5] * kTextScale;
        g.xadvance = v[6] * kTextScale;
        g.page = page;
        g.channel = channel;
    }

    if (const XMLElement* kernings = font->FirstChildElement("kernings"))
        for (const XMLElement* k = kernings->FirstChildElement("kerning"); k;
             k = k->NextSiblingElement("kerning"))
        {
            uint32_t first = 0, second = 0;
            float amount = 0.0f;
            if (!ReadUnsigned(k, "first", first) || !ReadUnsigned(k, "second", second) ||
                !ReadFloat(k, "amount", amount))
                return VN_FAIL;
            // Kerning is stored on the second character, keyed by the previous one. A pair whose
            // second character has no glyph refuses the font.
            auto it = mGlyphs.find(second);
            if (it == mGlyphs.end())
                return VN_FAIL;
            it->second.kerning[first] = amount * kTextScale;
        }
    return VN_OK;
}

} // namespace render
