#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/FileTestUtil.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Image/ImageTestUtil.h"
#include "Core/Render/RecordingRender.h"
#include "Core/Render/ResourceTexture.h"
#include "Core/Render/Texture.h"
#include "Core/Resource/ResourceManager.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#endif
#endif

using resource::ResourceTexture;

namespace
{

std::string Str(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class ResourceTextureTest : public filetest::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        render::RenderInitParam param;
        param.mWidth = 64;
        param.mHeight = 64;
        ASSERT_EQ(render.InitRender(nullptr, param), VN_OK);
        file::RegisterImageContainers();
    }

    CountedHandle<ResourceTexture> Get(const std::wstring& name, file::ImageContainer* source = nullptr,
                                       const std::wstring& image = L"")
    {
        auto t = resource::ResourceManager::Instance()->Get<ResourceTexture>(name);
        t->SetRender(&render);
        if (source)
            t->SetSource(source, image);
        return t;
    }

    render::RecordingRender render;
};

} // namespace

TEST_F(ResourceTextureTest, LooseFilesDecodeIntoTexturesAndGiveThemBack)
{
    filetest::WriteBytes("td/pic.tga",
                         Str(render::test::MakeTGA(2, 3, {0xFF000000, 0, 0, 0, 0, 0xFF00FF00}, true)));
    const size_t before = render.GetTextures().size();
    {
        auto t = Get(L"td/pic");
        ASSERT_EQ(t->Load(), VN_OK);
        EXPECT_EQ(t->mRect[2], 2.0f);
        EXPECT_EQ(t->mRect[3], 3.0f);
        render::Texture* device = t->GetDeviceTexture();
        ASSERT_TRUE(device);
        EXPECT_EQ(device->GetWidth(), 2u);
        EXPECT_TRUE(device->HitTest(0, 0));
        EXPECT_FALSE(device->HitTest(1, 0));
        EXPECT_TRUE(device->HitTest(1, 2));
        EXPECT_EQ(render.GetTextures().size(), before + 1);
    }
    EXPECT_EQ(render.GetTextures().size(), before); // the last handle unloaded and freed it
}

TEST_F(ResourceTextureTest, MissingAndDamagedImagesAreRefused)
{
    auto dds = render::test::MakeDDS(4, 4, 1, "", std::vector<uint8_t>(64, 0xFF));
    dds.resize(dds.size() - 1);
    filetest::WriteBytes("td/short.dds", Str(dds));
    filetest::WriteBytes("td/junk.png", "not an image at all");
    const size_t before = render.GetTextures().size();
    for (const wchar_t* name : {L"td/none", L"td/short", L"td/junk"})
    {
        auto t = Get(name);
        EXPECT_EQ(t->Load(), VN_FAIL);
        EXPECT_FALSE(t->IsLoaded());
        EXPECT_EQ(t->GetDeviceTexture(), nullptr);
    }
    EXPECT_EQ(render.GetTextures().size(), before);
}

TEST_F(ResourceTextureTest, FolderImagesAndAtlasSubImages)
{
    filetest::WriteBytes(
        "td/ui/layers.xml",
        R"(<Layers><Layer name="btn" x="5" y="6" width="40" height="30"/>)"
        R"(<Layer name="icon" width="2" height="2" atlas="sheet.tga" tu1="0.5" tv1="0.5" tu2="1" tv2="1"/>)"
        R"(</Layers>)");
    filetest::WriteBytes("td/ui/btn.tga",
                         Str(render::test::MakeTGA(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF), true)));
    filetest::WriteBytes("td/ui/sheet.tga",
                         Str(render::test::MakeTGA(4, 4, std::vector<uint32_t>(16, 0xFF0000FF), true)));
    std::unique_ptr<file::ImageContainer> ui(file::FileManager::Instance()->OpenImageContainer(L"td/ui"));
    ASSERT_TRUE(ui);
    auto btn = Get(L"td/ui/btn", ui.get(), L"btn");
    ASSERT_EQ(btn->Load(), VN_OK);
    EXPECT_EQ(btn->mRect[0], 5.0f); // the layout's rectangle, not the file's size
    EXPECT_EQ(btn->mRect[2], 40.0f);
    ASSERT_TRUE(btn->GetDeviceTexture());
    EXPECT_EQ(btn->GetDeviceTexture()->GetWidth(), 4u);

    auto icon = Get(L"td/ui/icon", ui.get(), L"icon");
    ASSERT_EQ(icon->Load(), VN_OK);
    EXPECT_EQ(icon->GetTexture(), nullptr); // drawn from the atlas
    ASSERT_TRUE(icon->GetAtlas().Get());
    EXPECT_TRUE(icon->GetAtlas()->IsLoaded());
    EXPECT_EQ(icon->GetDeviceTexture(), icon->GetAtlas()->GetTexture());
    EXPECT_FLOAT_EQ(icon->mAtlasRect[0], 0.5f);
    EXPECT_FLOAT_EQ(icon->mAtlasRect[1], 0.0f);

    auto missing = Get(L"td/ui/none", ui.get(), L"none");
    EXPECT_EQ(missing->Load(), VN_FAIL);
}

namespace
{
using LogLines = basetest::LogCapture;

// The largest single allocation while recording (the sanitizer's allocator reports every one).
std::atomic<size_t> gLargest{0};
std::atomic<bool> gRecording{false};

void NoteAllocation(const volatile void*, size_t size)
{
    if (!gRecording)
        return;
    size_t seen = gLargest.load();
    while (size > seen && !gLargest.compare_exchange_weak(seen, size))
    {
    }
}

void NoteFree(const volatile void*) {}

// Whether allocations can be watched in this build.
bool WatchAllocations()
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(NoteAllocation, NoteFree) != 0;
    return installed;
#endif
#endif
    return false;
}
} // namespace

TEST(RenderLimits, TexturesFitBySideAndByBytes)
{
    render::RecordingRender r;
    struct Case
    {
        uint32_t w, h;
        int32_t compression;
        bool fits;
    };
    const Case cases[] = {
        {8192, 8192, render::CompressionNone, true},    {8193, 8192, render::CompressionNone, false},
        {16384, 4096, render::CompressionNone, true},   {16384, 4097, render::CompressionNone, false},
        {16384, 16384, render::CompressionNone, false}, {16384, 16384, render::CompressionDXT5, true},
        {16385, 4, render::CompressionDXT1, false},     {1, 16385, render::CompressionNone, false},
        {0, 5, render::CompressionNone, false},         {1, 1, render::CompressionNone, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.FitsTexture(c.w, c.h, c.compression), c.fits)
            << c.w << " x " << c.h << " " << c.compression;
}

// A picture the renderer cannot hold is refused from its header with one line naming it and why, before
// memory is taken for its pixels (a PNG of 16384 x 16384 pixels cost a gigabyte to decode, another to stage).
TEST_F(ResourceTextureTest, ImagesBeyondTheRenderersLimitAreRefusedByTheirHeader)
{
    filetest::WriteBytes("td/huge.png", Str(render::test::MakeBlankPNG(16384, 16384)));
    // A header alone: the decoder would take the whole level before finding the data short.
    filetest::WriteBytes("td/huge_dds.dds", Str(render::test::MakeDDS(16384, 16384, 1, "", {})));
    filetest::WriteBytes("td/long.tga",
                         Str(render::test::MakeTGA(16385, 1, std::vector<uint32_t>(16385), true)));
    filetest::WriteBytes("td/fits.png", Str(render::test::MakeBlankPNG(300, 200)));
    struct Case
    {
        const wchar_t* name;
        const wchar_t* logged; // empty: loads
    };
    const Case cases[] = {
        {L"td/huge",
         L"Image 'td/huge' cannot be loaded: 16384 x 16384 pixels is beyond the renderer's limit of "
         L"16384 pixels a side and 256 MB a texture.\n"},
        {L"td/huge_dds", L"Image 'td/huge_dds' cannot be loaded: 16384 x 16384 pixels is beyond"},
        {L"td/long", L"Image 'td/long' cannot be loaded: 16385 x 1 pixels is beyond"},
        {L"td/fits", L""},
    };
    const bool watched = WatchAllocations();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        LogLines::Reset();
        gLargest = 0;
        gRecording = true;
        auto t = Get(c.name);
        const VNResultEnum loaded = t->Load();
        gRecording = false;
        EXPECT_EQ(loaded == VN_OK, *c.logged == 0);
        if (*c.logged)
        {
            EXPECT_EQ(LogLines::Text().find(c.logged), 0u) << LogLines::Text();
            EXPECT_EQ(std::count(LogLines::Text().begin(), LogLines::Text().end(), L'\n'), 1);
            if (watched)
                EXPECT_LT(gLargest.load(), size_t(64) << 20);
        }
        else
        {
            EXPECT_EQ(LogLines::Text(), L"");
            ASSERT_TRUE(t->GetDeviceTexture());
            EXPECT_EQ(t->GetDeviceTexture()->GetWidth(), 300u);
        }
    }
}

// A refused picture is said once by its renderer, however often it is asked for again (a level started anew,
// another frame cut from it): the same refusal, no texture, no line. Another renderer (the next game) says it
// once again.
TEST_F(ResourceTextureTest, ARefusedPictureIsSaidOnceAndRefusedAgainInSilence)
{
    auto dds = render::test::MakeDDS(4, 4, 1, "", std::vector<uint8_t>(64, 0xFF));
    dds.resize(dds.size() - 1);
    filetest::WriteBytes("td/short.dds", Str(dds));
    filetest::WriteBytes("td/long.tga",
                         Str(render::test::MakeTGA(16385, 1, std::vector<uint32_t>(16385), true)));
    struct Case
    {
        const wchar_t* name;
        const wchar_t* logged;
    };
    const Case cases[] = {
        {L"td/long", L"Image 'td/long' cannot be loaded: 16385 x 1 pixels is beyond the renderer's limit"},
        {L"td/short", L"Image 'td/short' cannot be loaded: the file is damaged"},
        {L"td/none", L"Image 'td/none' cannot be loaded: no such file.\n"},
    };
    render::RecordingRender nextGame;
    render::RenderInitParam param;
    param.mWidth = 64;
    param.mHeight = 64;
    ASSERT_EQ(nextGame.InitRender(nullptr, param), VN_OK);
    const size_t before = render.GetTextures().size();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        LogLines::Reset();
        for (int request = 0; request < 3; ++request)
        {
            auto t = Get(c.name);
            EXPECT_EQ(t->Load(), VN_FAIL);
            EXPECT_EQ(t->GetDeviceTexture(), nullptr);
        }
        EXPECT_EQ(LogLines::CountLines(L"Image '"), 1) << LogLines::Text();
        EXPECT_EQ(LogLines::CountLines(c.logged), 1) << LogLines::Text();

        auto t = resource::ResourceManager::Instance()->Get<ResourceTexture>(c.name);
        t->SetRender(&nextGame);
        EXPECT_EQ(t->Load(), VN_FAIL);
        EXPECT_EQ(LogLines::CountLines(c.logged), 2) << LogLines::Text();
    }
    EXPECT_EQ(render.GetTextures().size(), before);
}

// An atlas refused is said once, by the atlas, for every image cut from it: none of them adds a line of its
// own, and none draws. The atlas's file asked for by another name is the same picture, said already.
TEST_F(ResourceTextureTest, AnAtlasRefusedIsSaidOnceForEveryImageCutFromIt)
{
    filetest::WriteBytes(
        "td/ui/layers.xml",
        R"(<Layers><Layer name="a" width="2" height="1" atlas="sheet.tga" tu1="0" tv1="0" tu2="0.1" tv2="1"/>)"
        R"(<Layer name="b" width="2" height="1" atlas="sheet.tga" tu1="0.1" tv1="0" tu2="0.2" tv2="1"/>)"
        R"(<Layer name="c" width="2" height="1" atlas="sheet.tga" tu1="0.2" tv1="0" tu2="0.3" tv2="1"/>)"
        R"(</Layers>)");
    filetest::WriteBytes("td/ui/sheet.tga",
                         Str(render::test::MakeTGA(16385, 1, std::vector<uint32_t>(16385), true)));
    std::unique_ptr<file::ImageContainer> ui(file::FileManager::Instance()->OpenImageContainer(L"td/ui"));
    ASSERT_TRUE(ui);
    LogLines::Reset();
    for (const wchar_t* image : {L"a", L"b", L"c"})
    {
        auto t = Get(std::wstring(L"td/ui/") + image, ui.get(), image);
        EXPECT_EQ(t->Load(), VN_FAIL);
        EXPECT_EQ(t->GetDeviceTexture(), nullptr);
    }
    auto direct = Get(L"td/ui/sheet");
    EXPECT_EQ(direct->Load(), VN_FAIL);
    EXPECT_EQ(LogLines::CountLines(L"Image '"), 1) << LogLines::Text();
    EXPECT_EQ(LogLines::CountLines(L"Image 'td/ui/sheet.tga' cannot be loaded: 16385 x 1 pixels is beyond"),
              1)
        << LogLines::Text();
}

// The memory of a refusal holds only while the file does: a picture mended while the game runs loads, and
// a fault that comes back, or another, is said again.
TEST_F(ResourceTextureTest, APictureMendedIsLoadedAndANewFaultSaid)
{
    const std::string tooLong = Str(render::test::MakeTGA(16385, 1, std::vector<uint32_t>(16385), true));
    const std::string fits = Str(render::test::MakeTGA(2, 2, std::vector<uint32_t>(4, 0xFF00FF00), true));
    const std::string junk = "not an image at all";
    struct Step
    {
        const std::string* bytes; // null: no file
        bool loads;
        int lines; // lines naming the picture so far
    };
    const Step steps[] = {
        {&tooLong, false, 1}, {&tooLong, false, 1}, {&fits, true, 1},    {&tooLong, false, 2},
        {&junk, false, 3},    {nullptr, false, 4},  {nullptr, false, 4}, {&fits, true, 4},
    };
    LogLines::Reset();
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "step " << &step - steps);
        std::error_code ignored;
        std::filesystem::remove("td/pic.tga", ignored);
        if (step.bytes)
            filetest::WriteBytes("td/pic.tga", *step.bytes);
        auto t = Get(L"td/pic");
        EXPECT_EQ(t->Load() == VN_OK, step.loads);
        EXPECT_EQ(t->GetDeviceTexture() != nullptr, step.loads);
        EXPECT_EQ(LogLines::CountLines(L"Image 'td/pic'"), step.lines) << LogLines::Text();
    }
}

namespace
{
// A recording back end that leaves the decode of pictures for later, as the GL one does.
class DecodingLaterRender : public render::RecordingRender
{
public:
    bool FillsTexturesLater() const override { return true; }
};

// A PNG whose chunks are whole and pass their checksums, but whose compressed pixels are no deflate data:
// its load passes, its decode fails.
std::string PixelsDamaged(std::vector<uint8_t> png)
{
    for (size_t at = 8; at + 12 <= png.size();)
    {
        const uint32_t length = static_cast<uint32_t>(png[at]) << 24 |
                                static_cast<uint32_t>(png[at + 1]) << 16 |
                                static_cast<uint32_t>(png[at + 2]) << 8 | png[at + 3];
        if (std::memcmp(png.data() + at + 4, "IDAT", 4) == 0)
        {
            // Past the two bytes of the stream's header, every block is of the reserved kind.
            for (size_t i = at + 8 + 2; i < at + 8 + length; ++i)
                png[i] = 0xFF;
            const auto crc = static_cast<uint32_t>(crc32(0, png.data() + at + 4, length + 4));
            for (int i = 0; i < 4; ++i)
                png[at + 8 + length + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
            break;
        }
        at += 12 + static_cast<size_t>(length);
    }
    return Str(png);
}
} // namespace

// A picture whose pixels are found damaged only when its texture is filled, after its load passed, is refused
// as at a load: said once, with why, however many textures were made of it meanwhile; its later loads (a
// level started anew) are refused without a word and draw nothing. A file changed since is tried again.
TEST_F(ResourceTextureTest, APictureFoundDamagedByItsLaterDecodeIsSaidOnce)
{
    DecodingLaterRender later;
    render::RenderInitParam param;
    param.mWidth = 64;
    param.mHeight = 64;
    ASSERT_EQ(later.InitRender(nullptr, param), VN_OK);
    const std::string damaged = PixelsDamaged(render::test::MakeBlankPNG(64, 64));
    const std::string damagedOtherwise = PixelsDamaged(render::test::MakeBlankPNG(32, 32));
    const std::string sound = Str(render::test::MakeBlankPNG(16, 16));
    ASSERT_NE(damaged, damagedOtherwise);
    struct Step
    {
        const std::string* bytes;
        // Names of the picture loaded side by side before any is drawn.
        std::vector<const wchar_t*> names;
        bool loads;
        int lines; // lines naming the picture so far
    };
    const Step steps[] = {
        {&damaged, {L"td/pic"}, true, 1},
        {&damaged, {L"td/pic"}, false, 1},
        {&damaged, {L"td/pic", L"td/pic.png"}, false, 1},
        {&damagedOtherwise, {L"td/pic"}, true, 2},
        {&damagedOtherwise, {L"td/pic"}, false, 2},
        {&sound, {L"td/pic"}, true, 2},
        {&damaged, {L"td/pic", L"td/pic.png"}, true, 3},
        {&damaged, {L"td/pic"}, false, 3},
    };
    LogLines::Reset();
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "step " << &step - steps);
        filetest::WriteBytes("td/pic.png", *step.bytes);
        std::vector<CountedHandle<ResourceTexture>> loaded;
        for (const wchar_t* name : step.names)
        {
            auto t = resource::ResourceManager::Instance()->Get<ResourceTexture>(name);
            t->SetRender(&later);
            EXPECT_EQ(t->Load() == VN_OK, step.loads);
            loaded.push_back(t);
        }
        for (const CountedHandle<ResourceTexture>& t : loaded)
        {
            render::Texture* device = t->GetDeviceTexture();
            EXPECT_EQ(device != nullptr, step.loads);
            if (device)
                device->EnsureFilled(); // as its first draw does
        }
        EXPECT_EQ(LogLines::CountLines(L"Image 'td/pic"), step.lines) << LogLines::Text();
        EXPECT_EQ(LogLines::CountLines(L"cannot be loaded: its pixels cannot be decoded.\n"), step.lines)
            << LogLines::Text();
    }
}
