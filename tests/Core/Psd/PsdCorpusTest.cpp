// Real documents written by several editors: every one opens or is refused with the expected
// status, merged images agree with ImageMagick, and truncated copies never crash the decoder.

#include "Core/Psd/PsdWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#ifdef PSD_WITH_MAGICK
#include <Magick++.h>
#endif

namespace fs = std::filesystem;

namespace
{

// Root of the test corpus. Every name in kRefused and in the tests below is a path relative to it,
// written with forward slashes.
const fs::path kCorpus = fs::path(CORV_TESTDATA_DIR) / "psd";

// Documents the decoder refuses: version 2 and 32-bit ones.
const std::map<std::string, psdr_status> kRefused = {
    {"1layer.psb", PSDR_ERR_VERSION},
    {"layers/pattern-fill.psb", PSDR_ERR_VERSION},
    {"32bit5x5.psd", PSDR_ERR_DEPTH},
    {"colormodes/4x4_32bit_grayscale.psd", PSDR_ERR_DEPTH},
    {"colormodes/4x4_32bit_rgb.psd", PSDR_ERR_DEPTH},
    {"gradient-fill.psd", PSDR_ERR_DEPTH},
    {"vector-mask.psd", PSDR_ERR_DEPTH},
};

// Lists the corpus documents as sorted relative paths, so the tests see them in the same order on
// each run. Only regular files whose extension is exactly ".psd" or ".psb" count, so an upper-case
// extension is left out.
std::vector<std::string> corpusFiles()
{
    std::vector<std::string> files;
    // A missing corpus yields an empty list, which the callers turn into an assertion failure
    // instead of letting the directory iterator throw.
    if (!fs::is_directory(kCorpus))
        return files;
    for (const auto& e : fs::recursive_directory_iterator(kCorpus))
    {
        const std::string ext = e.path().extension().string();
        // generic_string uses '/' separators on every platform, which is what lets a path such as
        // "layers/pattern-fill.psb" match its kRefused key.
        if (e.is_regular_file() && (ext == ".psd" || ext == ".psb"))
            files.push_back(fs::relative(e.path(), kCorpus).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Reads a whole file as bytes. A file that cannot be opened gives an empty vector, which the
// truncation test rejects.
std::vector<uint8_t> readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(PsdCorpus, EveryDocumentOpensOrIsRefused)
{
    const auto files = corpusFiles();
    ASSERT_FALSE(files.empty()) << "corpus not found at " << kCorpus;
    EXPECT_GE(files.size(), 80u);
    int opened = 0;
    for (const std::string& f : files)
    {
        psdr_document* doc = nullptr;
        const psdr_status status = psdr_load(&doc, (kCorpus / f).c_str());
        const auto refused = kRefused.find(f);
        // A document absent from kRefused must load with PSDR_OK, and a listed one must fail with
        // exactly its listed status.
        const psdr_status expected = refused == kRefused.end() ? PSDR_OK : refused->second;
        EXPECT_EQ(status, expected) << f;
        if (status == PSDR_OK)
        {
            ++opened;
            ASSERT_NE(doc, nullptr);
            EXPECT_GE(doc->layer_count, 1) << f << ": every document has at least one layer record";
            for (int i = 0; i < doc->layer_count; ++i)
            {
                const psdr_layer& l = doc->layers[i];
                // A layer has a pixel buffer exactly when its width and height are both positive,
                // so empty layer records load without one.
                EXPECT_EQ(l.pixels != nullptr, l.width > 0 && l.height > 0) << f << " layer " << i;
            }
            if (doc->thumbnail_present && doc->thumbnail_format != 0)
            {
                EXPECT_NE(doc->thumbnail_pixels, nullptr) << f;
                EXPECT_GT(doc->thumbnail_width * doc->thumbnail_height, 0u) << f;
            }
        }
        // A failed load leaves doc null, and the test expects psdr_free to answer that null handle
        // with PSDR_ERR_ARGUMENT.
        EXPECT_EQ(psdr_free(doc), status == PSDR_OK ? PSDR_OK : PSDR_ERR_ARGUMENT);
    }
    // Holds only when every kRefused entry exists in the corpus. With 90 files and all seven
    // listed, 83 must open, and a missing entry would leave one more opened than expected.
    EXPECT_EQ(opened, int(files.size() - kRefused.size()));
}

TEST(PsdCorpus, KnownDocuments)
{
    const fs::path two = kCorpus / "2layers.psd";
    ASSERT_TRUE(fs::exists(two)) << two;
    psdr_document* doc = nullptr;
    ASSERT_EQ(psdr_load(&doc, two.c_str()), PSDR_OK);
    ASSERT_EQ(doc->layer_count, 2);
    // Record 0 is the bottom layer and an image like the others.
    EXPECT_EQ(doc->layers[0].right, 101);
    EXPECT_EQ(doc->layers[0].bottom, 55);
    EXPECT_NE(doc->layers[0].pixels, nullptr);
    EXPECT_EQ(doc->layers[1].channel_count, 4);
    ASSERT_EQ(doc->layers[0].unicode_name_length, 3);
    // psdr_load overwrites doc each time, so the one pointer is reused for the next documents
    // after each free.
    psdr_free(doc);

    // Masks written with parameters and real user masks.
    const fs::path mask = kCorpus / "layer_mask_data.psd";
    ASSERT_EQ(psdr_load(&doc, mask.c_str()), PSDR_OK);
    int masks = 0;
    for (int i = 0; i < doc->layer_count; ++i)
        masks += doc->layers[i].mask_pixels != nullptr;
    EXPECT_GT(masks, 0);
    psdr_free(doc);

    // Sixteen-bit layers come from the 'Lr16' block.
    const fs::path sixteen = kCorpus / "16bit5x5.psd";
    ASSERT_EQ(psdr_load(&doc, sixteen.c_str()), PSDR_OK);
    ASSERT_EQ(doc->layer_count, 3);
    EXPECT_NE(doc->layers[0].pixels, nullptr);
    EXPECT_EQ(doc->layers[2].left, 4);
    EXPECT_EQ(doc->layers[2].height, 3);
    psdr_free(doc);
}

#ifdef PSD_WITH_MAGICK
TEST(PsdCorpus, MergedImagesMatchImageMagick)
{
    const auto files = corpusFiles();
    ASSERT_FALSE(files.empty()) << kCorpus;
    Magick::InitializeMagick(nullptr);
    int compared = 0;
    for (const std::string& f : files)
    {
        psdr_document* doc = nullptr;
        if (psdr_load(&doc, (kCorpus / f).c_str()) != PSDR_OK)
            continue;
        const uint32_t mode = doc->colour_mode;
        // Only RGB, greyscale and CMYK documents above 1 bit are compared. A document whose
        // version-info resource says it lacks real merged data is skipped.
        const bool comparable =
            (mode == PSDR_MODE_RGB || mode == PSDR_MODE_GREYSCALE || mode == PSDR_MODE_CMYK) &&
            doc->depth != 1 && (!doc->version_info_present || doc->has_real_merged_data);
        if (!comparable)
        {
            psdr_free(doc);
            continue;
        }
        // CMYK documents may differ by 3 levels per channel, the others by 1.
        const int tolerance = mode == PSDR_MODE_CMYK ? 3 : 1;
        std::vector<uint8_t> theirs(size_t(doc->width) * size_t(doc->height) * 4);
        try
        {
            Magick::Image image;
            // The "[0]" suffix reads only the first image, which ImageMagick takes from the file's
            // flattened composite.
            image.read((kCorpus / f).string() + "[0]");
            image.colorSpace(Magick::sRGBColorspace);
            ASSERT_EQ(int(image.columns()), doc->width) << f;
            ASSERT_EQ(int(image.rows()), doc->height) << f;
            // Exports the pixels as 8-bit RGBA, four bytes per pixel, into theirs, whose size was
            // set from the document's own dimensions.
            image.write(0, 0, image.columns(), image.rows(), "RGBA", Magick::CharPixel, theirs.data());
        }
        catch (const std::exception& e)
        {
            ADD_FAILURE() << f << ": " << e.what();
            psdr_free(doc);
            continue;
        }
        const bool greyMatte = mode == PSDR_MODE_GREYSCALE && doc->merged_transparency;
        int worst = 0;
        for (size_t i = 0; i < theirs.size() / 4; ++i)
        {
            // merged_image packs each pixel as ARGB: alpha in the top byte, then red, green and
            // blue, so channel c sits at shift 16 - 8c.
            const uint32_t ours = doc->merged_image[i];
            const int a = int(ours >> 24), ta = theirs[4 * i + 3];
            worst = std::max(worst, std::abs(a - ta));
            for (int c = 0; c < 3; ++c)
            {
                const int colour = int((ours >> (16 - 8 * c)) & 0xFF);
                int mine, other;
                if (greyMatte)
                {
                    // ImageMagick keeps the white matte of grey documents; put it back on ours.
                    mine = (colour * a + 255 * (255 - a) + 127) / 255;
                    other = theirs[4 * i + size_t(c)];
                }
                else
                {
                    // Colours weighted by coverage: an almost transparent pixel has no colour to speak of.
                    mine = colour * a / 255;
                    // Both sides are weighted the same way: colour 10 at alpha 2 gives 0 and
                    // colour 250 at alpha 2 gives 1, so they differ by only 1.
                    other = int(theirs[4 * i + size_t(c)]) * ta / 255;
                }
                worst = std::max(worst, std::abs(mine - other));
            }
        }
        // Removing and restoring the matte rounds twice.
        EXPECT_LE(worst, tolerance + (greyMatte ? 1 : 0)) << f;
        ++compared;
        psdr_free(doc);
    }
    // At least 50 documents must reach the comparison, so a corpus where most are skipped still
    // fails.
    EXPECT_GE(compared, 50);
}
#endif

// Every prefix shorter than the whole file, from 0 bytes up, is loaded from memory, so the work
// grows with the square of the file size.
TEST(PsdCorpus, TruncationAtEveryOffset)
{
    for (const char* name :
         {"transparentbg-gimp.psd", "1layer.psd", "layers/curves.psd", "layers/gradient-fill.psd"})
    {
        const std::vector<uint8_t> whole = readFile(kCorpus / name);
        ASSERT_FALSE(whole.empty()) << name;
        // Each cut is read in place: the stream ends at the cut as a file cut there would.
        for (size_t n = 0; n < whole.size(); ++n)
        {
            psdr_document* doc = nullptr;
            const psdr_status status = psdtest::load(whole.data(), n, &doc);
            // A cut must give no positive status, and it must give a document exactly when the
            // status is PSDR_OK. The first cut that breaks either rule ends the test.
            ASSERT_LE(status, 0) << name << " cut at " << n;
            ASSERT_EQ(doc != nullptr, status == PSDR_OK) << name << " cut at " << n;
            psdr_free(doc);
        }
    }
}

} // namespace
