/*
 * Checks how Texture is built from decoded images: the pitch it asks the image for, the size it
 * takes, and the hit mask filled while the pixels are copied. Deferred creation through the
 * TextureFills queue is checked as well. FakeImage acts as the decoder: it records the pitch it
 * was given and marks the first pixel of each row solid, so every texture should hit at x 0 and
 * miss at x 1. The deferred tests check that a later fill gives the same hit bits as an immediate
 * one, runs after OnPresented, leaves nothing behind for textures deleted before their turn, and
 * sizes its worker pool from the process's CPU affinity.
 */
#include "Core/Render/Texture.h"

#include "Core/Render/HitMask.h"
#include "Core/Render/ImageLoader.h"
#include "Core/Render/RecordingRender.h"
#include "Core/Render/TextureFills.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace render;

namespace
{

// A decoded image of given size and format that writes a known pattern and marks the left column solid.
class FakeImage : public ImageData
{
public:
    FakeImage(int32_t w, int32_t h, int32_t compression, int32_t mips)
    {
        mWidth = w;
        mHeight = h;
        mCompression = compression;
        mMipLevels = mips;
    }
    VNResultEnum Load(base::Stream*, const wchar_t*) override { return VN_OK; }
    // Block formats fill one row of blocks for every four pixel rows; a 5-row DXT5 image fills
    // (5+3)/4 = 2 rows of the pitch.
    VNResultEnum CopyPixels(uint32_t pitch, void* destination, HitMask* mask) override
    {
        mPitch = pitch;
        const uint32_t rows =
            mCompression == 0 ? static_cast<uint32_t>(mHeight) : (static_cast<uint32_t>(mHeight) + 3) / 4;
        std::memset(destination, 0x5A, static_cast<size_t>(pitch) * rows);
        for (int32_t y = 0; y < mHeight; ++y)
            mask->Set(true, static_cast<uint32_t>(y * mWidth));
        // The mask is filled before a failure is returned, so the failure test checks that a
        // failed copy leaves the texture with no hits.
        return mFail ? VN_FAIL : VN_OK;
    }
    uint32_t mPitch = 0;
    bool mFail = false;
};

} // namespace

TEST(Texture, CreatedFromAnImageTakesItsTopLevelAndHitMask)
{
    struct Case
    {
        int32_t w, h, compression, mips;
        uint32_t pitch;
    };
    // Pitches: 5 pixels × 4 bytes = 20; an 8-wide DXT1 image is two 4-pixel blocks of 8 bytes =
    // 16; a 6-wide DXT5 image is two blocks of 16 = 32; the unknown kind 7 at 4 wide takes 4 × 4 =
    // 16.
    const Case cases[] = {
        {5, 3, CompressionNone, 1, 20},
        {8, 8, CompressionDXT1, 4, 16}, // several levels declared: only the top one is taken
        {6, 5, CompressionDXT5, 1, 32},
        {4, 4, 7, 1, 16}, // an unknown kind is uploaded as 32-bit pixels
    };
    RecordingRender r;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.compression);
        Texture* t = nullptr;
        ASSERT_EQ(r.CreateTexture(&t), VN_OK);
        std::unique_ptr<Texture> owner(t);
        FakeImage image(c.w, c.h, c.compression, c.mips);
        ASSERT_EQ(t->CreateFromImage(&image), VN_OK);
        EXPECT_EQ(image.mPitch, c.pitch);
        EXPECT_EQ(t->GetWidth(), static_cast<uint32_t>(c.w));
        EXPECT_EQ(t->GetHeight(), static_cast<uint32_t>(c.h));
        // The bottom-left pixel hits and the pixel beside the top-left one misses, as FakeImage
        // marked them.
        EXPECT_TRUE(t->HitTest(0, c.h - 1));
        EXPECT_FALSE(t->HitTest(1, 0));
        // Outside the texture: false without touching the mask.
        EXPECT_FALSE(t->HitTest(-1, 0));
        EXPECT_FALSE(t->HitTest(c.w, 0));
        EXPECT_FALSE(t->HitTest(0, c.h));
    }
}

TEST(Texture, FailedCopyOrEmptyImageCreatesNothing)
{
    RecordingRender r;
    Texture* t = nullptr;
    ASSERT_EQ(r.CreateTexture(&t), VN_OK);
    std::unique_ptr<Texture> owner(t);
    FakeImage failing(4, 4, CompressionNone, 1);
    failing.mFail = true;
    EXPECT_EQ(t->CreateFromImage(&failing), VN_FAIL);
    // A zero width counts as an empty image and is refused.
    FakeImage empty(0, 4, CompressionNone, 1);
    EXPECT_EQ(t->CreateFromImage(&empty), VN_FAIL);
    EXPECT_EQ(t->CreateFromImage(nullptr), VN_FAIL);
    // After all three failures the texture still has no size.
    EXPECT_EQ(t->GetWidth(), 0u);
    EXPECT_FALSE(t->HitTest(0, 0));
}

TEST(Texture, LevelSizesPerFormat)
{
    struct Case
    {
        uint32_t w, h;
        int32_t compression;
        uint32_t size;
    };
    // Uncompressed images take 4 bytes a pixel (3×2 gives 24). DXT1 takes 8 bytes per 4×4 block
    // and DXT3/DXT5 take 16, with partial blocks rounded up: 5×5 DXT1 is 2×2 blocks = 32, and 1×1
    // DXT5 is one whole block = 16.
    const Case cases[] = {{4, 4, CompressionNone, 64}, {4, 4, CompressionDXT1, 8},
                          {5, 5, CompressionDXT1, 32}, {4, 4, CompressionDXT3, 16},
                          {1, 1, CompressionDXT5, 16}, {3, 2, CompressionNone, 24}};
    for (const Case& c : cases)
        EXPECT_EQ(TextureLevelSize(c.w, c.h, c.compression), c.size)
            << c.w << "x" << c.h << " " << c.compression;
}

namespace
{
// Fills of the queue finish on their own once it has been told of a present; the test waits a bounded time.
bool FillsSettle()
{
    // Up to 2000 rounds of 1 ms each, about two seconds. Each round reports a present again in
    // case the queue still holds fills.
    for (int i = 0; i < 2000 && TextureFills::Instance().GetPendingCount() > 0; ++i)
    {
        TextureFills::Instance().OnPresented();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return TextureFills::Instance().GetPendingCount() == 0;
}
} // namespace

TEST(Texture, FilledLaterEqualsFilledAtOnce)
{
    struct Case
    {
        const char* name;
        int32_t w, h, compression;
        bool fail;
    };
    const Case cases[] = {
        {"pixels", 5, 3, CompressionNone, false},
        {"blocks", 6, 5, CompressionDXT5, false},
        {"failing decode", 4, 4, CompressionNone, true},
    };
    RecordingRender r;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture* now = nullptr;
        Texture* later = nullptr;
        ASSERT_EQ(r.CreateTexture(&now), VN_OK);
        ASSERT_EQ(r.CreateTexture(&later), VN_OK);
        // Both textures are deleted at the end of each case, before the next case creates its own
        // pair.
        std::unique_ptr<Texture> owners[] = {std::unique_ptr<Texture>(now), std::unique_ptr<Texture>(later)};
        FakeImage image(c.w, c.h, c.compression, 1);
        image.mFail = c.fail;
        // The immediate texture decodes on the spot. The later one is given its own FakeImage,
        // because the queue takes ownership of the image it receives.
        const VNResultEnum atOnce = now->CreateFromImage(&image);
        auto deferred = std::make_unique<FakeImage>(c.w, c.h, c.compression, 1);
        deferred->mFail = c.fail;
        ASSERT_EQ(later->CreateFromImageLater(std::move(deferred), L"later"), VN_OK);
        // The size is known before any pixel is decoded.
        EXPECT_EQ(later->GetWidth(), static_cast<uint32_t>(c.w));
        EXPECT_EQ(later->GetHeight(), static_cast<uint32_t>(c.h));
        EXPECT_EQ(TextureFills::Instance().GetPendingCount(), 1u);
        // A hit test needs the mask: it fills the texture on the spot.
        EXPECT_EQ(later->HitTest(0, 0), now->HitTest(0, 0));
        EXPECT_EQ(TextureFills::Instance().GetPendingCount(), 0u);
        EXPECT_EQ(later->GetHitBits(), now->GetHitBits());
        // The immediate result follows the fail flag, and the hit bits above had to match even
        // when the decode failed.
        EXPECT_EQ(atOnce == VN_OK, !c.fail);
    }
}

TEST(Texture, FillQueueWorkersFillAfterAPresentAndLetGoOfDeletedTextures)
{
    RecordingRender r;
    std::vector<std::unique_ptr<Texture>> textures;
    // Widths 8 to 13 tell the textures apart in the failure messages below.
    for (int i = 0; i < 6; ++i)
    {
        Texture* t = nullptr;
        ASSERT_EQ(r.CreateTexture(&t), VN_OK);
        textures.emplace_back(t);
        ASSERT_EQ(t->CreateFromImageLater(std::make_unique<FakeImage>(8 + i, 4, CompressionNone, 1), L"t"),
                  VN_OK);
    }
    // A texture that goes before its fill leaves nothing behind.
    textures.erase(textures.begin());
    // Erasing the first texture before any fill ran took its entry off the queue, leaving five.
    EXPECT_EQ(TextureFills::Instance().GetPendingCount(), 5u);
    ASSERT_TRUE(FillsSettle());
    for (const std::unique_ptr<Texture>& t : textures)
    {
        // The last row of the left column hits and x 1 misses, so each remaining texture was
        // filled.
        EXPECT_TRUE(t->HitTest(0, 3)) << t->GetWidth();
        EXPECT_FALSE(t->HitTest(1, 0)) << t->GetWidth();
    }
    textures.clear();
    // Stop leaves no pending fill once every texture is gone.
    TextureFills::Instance().Stop();
    EXPECT_EQ(TextureFills::Instance().GetPendingCount(), 0u);
}

// The workers are counted from the CPUs the process may run on, not the machine's: under `taskset -c 0,1`
// one worker beside the main thread, not four.
TEST(Texture, FillQueueWorkersFollowTheCpusTheProcessMayUse)
{
    // Workers are one fewer than the CPUs, but at least one and at most four: 1 and 2 give 1, 3
    // gives 2, and 5 or more give 4.
    const std::pair<unsigned, unsigned> table[] = {{1, 1}, {2, 1}, {3, 2}, {5, 4}, {8, 4}, {64, 4}};
    for (const auto& [cpus, workers] : table)
        EXPECT_EQ(TextureFills::WorkersFor(cpus), workers) << cpus;

    cpu_set_t saved;
    CPU_ZERO(&saved);
    ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
    // With a single allowed CPU, the two-CPU affinity below cannot be set up.
    if (CPU_COUNT(&saved) < 2)
        GTEST_SKIP() << "needs two CPUs";
    cpu_set_t two;
    CPU_ZERO(&two);
    // Keeps the first two CPUs the process is allowed to use.
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
        if (CPU_ISSET(cpu, &saved))
        {
            CPU_SET(cpu, &two);
            ++kept;
        }
    // Stopping first means the OnPresented below starts the workers again and counts the CPUs
    // under the narrowed affinity.
    TextureFills::Instance().Stop();
    ASSERT_EQ(sched_setaffinity(0, sizeof(two), &two), 0);
    TextureFills::Instance().OnPresented();
    EXPECT_EQ(TextureFills::Instance().GetWorkerCount(), 1u);
    // The full affinity is restored before the final Stop so that later tests run with it.
    ASSERT_EQ(sched_setaffinity(0, sizeof(saved), &saved), 0);
    TextureFills::Instance().Stop();
    EXPECT_EQ(TextureFills::Instance().GetWorkerCount(), 0u);
}
