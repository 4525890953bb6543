/*
 * Checks how the PSD image container turns a decoded layer list into named images and pixel
 * streams, and how the file manager opens PSD documents from disk. MakeDocument builds a document
 * in the decoder's own layout, and Adopt hands it to a PsdFile, so the naming rules can be tested
 * without a real file. The first tests check group paths, marker layers, record indices and
 * streams. The on-disk tests check that a truncated, junk or oversized file still opens as a
 * container with no images, and that an oversized one is refused after reading fewer bytes than
 * its bound.
 */
#include "Core/File/PsdFile.h"
#include "Core/Base/Stream.h"
#include "Core/File/Extensions.h"
#include "Core/File/FileLimits.h"
#include "Core/File/FileManager.h"
#include "Core/File/FileTestUtil.h"
#include "Core/File/ReadFile.h"
#include "Core/Psd/Psd.h"
#include "Support/BytesRead.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// One layer record for MakeDocument, copied field by field into a psdr_layer. In these tests type
// 0 is an image layer and 1 closes a group. Type 2 names the group whose layers lie between it and
// the type 1 record below it.
struct LayerSpec
{
    int type;
    const char* name;
    int left, top, width, height;
    uint8_t opacity;
    // When false, or when width or height is not positive, the layer gets no pixel buffer.
    bool pixels;
};

// A decoded document as the decoder hands it out (its memory is freed by psdr_free), layers bottom first.
psdr_document* MakeDocument(const std::vector<LayerSpec>& specs)
{
    // calloc zeroes every field not set below, so pixels stays null and every name ends in a zero
    // byte.
    auto* doc = static_cast<psdr_document*>(std::calloc(1, sizeof(psdr_document)));
    doc->layer_count = static_cast<int16_t>(specs.size());
    doc->layers = static_cast<psdr_layer*>(std::calloc(specs.size(), sizeof(psdr_layer)));
    for (size_t i = 0; i < specs.size(); ++i)
    {
        psdr_layer& l = doc->layers[i];
        const LayerSpec& s = specs[i];
        l.type = s.type;
        // Copies at most one byte less than the buffer, so the zero left by calloc in the last
        // byte still ends a name that is cut.
        std::strncpy(l.name, s.name, sizeof(l.name) - 1);
        l.left = s.left;
        l.top = s.top;
        l.width = s.width;
        l.height = s.height;
        l.opacity = s.opacity;
        if (s.pixels && s.width > 0 && s.height > 0)
        {
            // The pixel count is formed in size_t so width times height cannot overflow int; each
            // pixel is one uint32_t of four bytes.
            const size_t n = static_cast<size_t>(s.width) * static_cast<size_t>(s.height);
            l.pixels = static_cast<uint32_t*>(std::malloc(n * 4));
            // Each pixel holds its layer's record number from bit 8 up and its own index in the
            // low bits, so a read shows where it came from. For example, record 2, pixel 0 gives
            // 0xFF000200.
            for (size_t p = 0; p < n; ++p)
                l.pixels[p] = 0xFF000000u | static_cast<uint32_t>(i << 8) | static_cast<uint32_t>(p);
        }
    }
    return doc;
}

} // namespace

TEST(PsdFile, LayerNamesIndicesAndMarkers)
{
    file::PsdFile psd(L"menu.psd", nullptr);
    // The records are bottom first. Records 2 and 3 lie between the group end at 1 and the group
    // named button at 4, so they become button/ok and button/hit|box. Record 7 lies above the
    // group and stays top level.
    psd.Adopt(MakeDocument({
        {0, "background", 0, 0, 4, 2, 255, true}, // record 0 becomes an image too
        {1, "</Layer group>", 0, 0, 0, 0, 255, false},
        {0, "ok", 5, 6, 2, 2, 200, true},
        {0, "hit|box", 1, 2, 30, 40, 255, true},
        {2, "button", 0, 0, 0, 0, 255, false},
        {0, "pivot|center", 10, 20, 40, 11, 255, true},
        {0, "empty", 0, 0, 3, 2, 255, false},
        {0, "ok", 9, 9, 1, 1, 255, true}, // same full name as no other: top level
    }));
    std::vector<std::wstring> names;
    // Asks for one index past the last image, so the null return for an index out of range is part
    // of the check. Names come out top first, the reverse of the record order.
    for (unsigned i = 0; i < 7; ++i)
        if (const base::ImageInfo* info = psd.GetImageInfo(i))
            names.push_back(info->mName);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"ok", L"empty", L"pivot|center", L"button/hit|box",
                                                L"button/ok", L"background"}));
    EXPECT_EQ(psd.GetImageCount(), 6u);
    EXPECT_EQ(psd.GetImageInfo(6), nullptr);

    const base::ImageInfo* ok = psd.FindImageInfo(L"button/ok");
    ASSERT_TRUE(ok);
    // mIndex is the layer's record number in the document, here 2, not its place in the image
    // list.
    EXPECT_EQ(ok->mIndex, 2);
    EXPECT_EQ(ok->mOpacity, 200);
    EXPECT_TRUE(ok->mRaw);
    EXPECT_TRUE(ok->mVisible);
    EXPECT_EQ(ok->mRect[0], 5.0f);
    EXPECT_EQ(ok->mRect[1], 6.0f);
    const base::ImageInfo* box = psd.FindImageInfo(L"button/hit|box");
    ASSERT_TRUE(box);
    // Names with a | part are markers, and the test expects hit|box and pivot|center to be hidden.
    EXPECT_FALSE(box->mVisible);
    EXPECT_EQ(box->mRect[2], 30.0f);
    const base::ImageInfo* pivot = psd.FindImageInfo(L"pivot|center");
    ASSERT_TRUE(pivot);
    EXPECT_FALSE(pivot->mVisible);
    // The pivot marker is expected as a point at its layer's centre: 10 + 40/2 = 30 and 20 + 11/2
    // = 25 with the half dropped, width 0.
    EXPECT_EQ(pivot->mRect[0], 30.0f);
    EXPECT_EQ(pivot->mRect[1], 25.0f);
    EXPECT_EQ(pivot->mRect[2], 0.0f);
    const base::ImageInfo* background = psd.FindImageInfo(L"background");
    ASSERT_TRUE(background);
    EXPECT_EQ(background->mIndex, 0);

    // Pixels as a stream; a layer without decoded pixels reads as transparent pixels of its size.
    std::unique_ptr<base::Stream> px(psd.OpenStream(L"button/ok"));
    ASSERT_TRUE(px);
    // 2 × 2 pixels × 4 bytes = 16.
    ASSERT_EQ(px->Size(), 16u);
    uint32_t first = 0;
    ASSERT_EQ(px->Read(&first, 4), 4u);
    // Record 2, pixel 0, as MakeDocument filled it.
    EXPECT_EQ(first, 0xFF000200u);
    std::unique_ptr<base::Stream> empty(psd.OpenStream(L"empty"));
    ASSERT_TRUE(empty);
    // The empty layer is 3 × 2 with no buffer, so it reads as 24 bytes. The vector starts filled
    // with 0xAB so that any byte the read skips would show.
    ASSERT_EQ(empty->Size(), 24u);
    std::vector<uint8_t> zeros(24, 0xAB);
    ASSERT_EQ(empty->Read(zeros.data(), 24), 24u);
    EXPECT_EQ(zeros, std::vector<uint8_t>(24, 0));
    EXPECT_EQ(psd.OpenStream(L"nothing"), nullptr);

    // Starts at 99 so the test sees that FindImage writes the index.
    unsigned index = 99;
    std::unique_ptr<file::ImageFileInfo> found(
        psd.FindImage(L"button/ok", file::kImageExtensions, file::kImageExtensionCount, &index));
    ASSERT_TRUE(found);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(found->name, L"ok");
    EXPECT_EQ(found->path, L"button/ok");
    EXPECT_EQ(found->packed, 1);
    EXPECT_EQ(psd.FindImage(L"nothing", nullptr, 0, nullptr), nullptr);

    std::vector<std::wstring> listed;
    EXPECT_EQ(psd.ListImages(L"", true, &listed, false), VN_OK);
    EXPECT_TRUE(listed.empty());
    EXPECT_FALSE(psd.HasImage(L"ok"));
}

TEST(PsdFile, UnbalancedGroupEndIsHarmless)
{
    file::PsdFile psd(L"x.psd", nullptr);
    // This group end has no group start above it. The test expects it to be ignored and layer a
    // kept at top level with no prefix.
    psd.Adopt(MakeDocument({{0, "a", 0, 0, 1, 1, 255, true}, {1, "end", 0, 0, 0, 0, 255, false}}));
    ASSERT_EQ(psd.GetImageCount(), 1u);
    EXPECT_EQ(psd.GetImageInfo(0)->mName, L"a");
}

// Names the on-disk tests apart; it adds nothing to DataRootTest.
class PsdFileOnDisk : public filetest::DataRootTest
{
};

TEST_F(PsdFileOnDisk, LoadsThroughTheFileLayerOrStaysEmpty)
{
    const std::string real = filetest::ReadBytes(std::string(CORV_TESTDATA_DIR) + "/psd/hidden-layer.psd");
    ASSERT_FALSE(real.empty());
    filetest::WriteBytes("td/layouts/real.psd", real);
    // The first third of a real document, so parsing fails part way.
    filetest::WriteBytes("td/layouts/broken.psd", real.substr(0, real.size() / 3));
    filetest::WriteBytes("td/layouts/junk.psd", "not a document");
    // Sparse: a document size no reader should try to hold in memory.
    filetest::WriteBytes("td/layouts/huge.psd", real);
    // One byte over the whole-file limit.
    std::filesystem::resize_file("td/layouts/huge.psd", file::kMaxWholeFileSize + 1ull);
    // Registered before any container is opened. The names below are then given without an
    // extension and resolve to the .psd file, whose path ends in a slash.
    file::RegisterImageContainers();
    file::FileManager* fm = file::FileManager::Instance();
    std::unique_ptr<file::ImageContainer> psd(fm->OpenImageContainer(L"td/layouts/real"));
    ASSERT_TRUE(psd);
    EXPECT_EQ(psd->GetPath(), L"td/layouts/real.psd/");
    ASSERT_GT(psd->GetImageCount(), 0u);
    for (unsigned i = 0; i < psd->GetImageCount(); ++i)
    {
        const base::ImageInfo* info = psd->GetImageInfo(i);
        ASSERT_TRUE(info);
        std::unique_ptr<base::Stream> px(psd->OpenStream(info->mName));
        // Layers with no area may have no stream, so only layers with positive width and height
        // are checked, at four bytes per pixel.
        if (info->mRect[2] > 0 && info->mRect[3] > 0)
        {
            ASSERT_TRUE(px);
            EXPECT_EQ(px->Size(), static_cast<unsigned>(info->mRect[2] * info->mRect[3] * 4));
        }
    }
    for (const wchar_t* name : {L"td/layouts/broken", L"td/layouts/junk", L"td/layouts/huge"})
    {
        std::unique_ptr<file::ImageContainer> c(fm->OpenImageContainer(name));
        // Each of these still opens as a container, only with no images.
        ASSERT_TRUE(c);
        EXPECT_EQ(c->GetImageCount(), 0u);
    }
}

namespace
{
// A document larger than any the game draws is refused by the size its folder gives, unread (past 4 GB too,
// whose 32-bit size reads as the largest), and its line says so: the container has no layers.
TEST_F(PsdFileOnDisk, ADocumentOverItsBoundIsRefusedUnreadWithItsLine)
{
    // A negative value means the process I/O counters are unavailable, as the message says.
    ASSERT_GE(testsupport::BytesRead(), 0) << "no /proc/self/io";
    const std::string real = filetest::ReadBytes(std::string(CORV_TESTDATA_DIR) + "/psd/hidden-layer.psd");
    ASSERT_FALSE(real.empty());
    file::RegisterImageContainers();
    const std::uintmax_t bound = filelimits::kImageDocumentBytes;
    // One byte over the bound, and 5 GiB, a size that does not fit in 32 bits.
    for (const std::uintmax_t size : {bound + 1, std::uintmax_t{5} << 30})
    {
        SCOPED_TRACE(size);
        filetest::WriteBytes("td/layouts/over.psd", real);
        std::filesystem::resize_file("td/layouts/over.psd", size);
        basetest::LogCapture::Reset();
        const long long before = testsupport::BytesRead();
        std::unique_ptr<file::ImageContainer> c(
            file::FileManager::Instance()->OpenImageContainer(L"td/layouts/over"));
        // Reading fewer bytes than the bound shows the file was judged by its size, not loaded.
        EXPECT_LT(testsupport::BytesRead() - before, static_cast<long long>(bound)) << "the file was read";
        ASSERT_TRUE(c);
        EXPECT_EQ(c->GetImageCount(), 0u);
        EXPECT_EQ(
            basetest::LogCapture::CountLines(L"Image document 'td/layouts/over.psd' refused: larger than the "
                                             L"512 MB an image document may have; it has no layers.\n"),
            1)
            << std::string(basetest::LogCapture::Text().begin(), basetest::LogCapture::Text().end());
    }
}
} // namespace
