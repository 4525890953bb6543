/*
 * Tests the Mixer without a device by calling Mix directly and reading the interleaved stereo
 * float frames it writes; one test plays through SDL's dummy audio driver instead. WAV and Ogg
 * bytes built by the audio fixtures are loaded as samples or read as user streams through
 * MemFile's callbacks. The tests check level, length at the output rate, volume and slides, syncs,
 * pause, channel limits and what freeing does during playback. The thread tests mix on one thread
 * while another frees streams, or have two threads make the first play of one deferred sample at
 * the same moment.
 */
#include "Core/Sound/Mixer/Mixer.h"
#include "Core/Sound/Mixer/Decoder.h"

#include "Core/Sound/AudioFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace mixer;
using audiotest::MakeOgg;
using audiotest::MakeWav;
using audiotest::WavLayout;

namespace
{
// Each test gets a fresh mixer that has no device, so audio only advances when a test calls Mix.
struct MixerFixture : ::testing::Test
{
    Mixer mix;
    std::vector<float> buf;

    void SetUp() override { ASSERT_TRUE(mix.Init(kDeviceNone, kOutputRate, 0)); }

    Handle Load(const std::vector<std::uint8_t>& bytes)
    {
        // The 65535 goes where the channel-limit test passes 2, so it sets a per-sample limit no
        // test here reaches.
        return mix.SampleLoad(kSampleFromMemory, bytes.data(), 0, std::uint32_t(bytes.size()), 65535, 0);
    }

    // Mixes n frames and returns the left channel of the first frame.
    float MixFrames(std::uint32_t n)
    {
        // The buffer is pre-filled with 9.0, a level no tested sound reaches, so a frame the mixer
        // left unwritten would show.
        buf.assign(std::size_t(n) * 2, 9.0f);
        mix.Mix(buf.data(), n);
        return buf[0];
    }
};

// Frames of output a sample produces when played to its end.
std::uint64_t PlayedLength(Mixer& mix, Handle channel)
{
    // Mixes in 4096-frame blocks until the channel stops; the length comes from the channel's
    // position, so the unused end of the last block is not counted.
    std::vector<float> b(2 * 4096);
    while (mix.ChannelIsActive(channel))
        mix.Mix(b.data(), 4096);
    return mix.ChannelGetPosition(channel);
}

// A user stream over bytes in memory, with counts of what the mixer did through its callbacks.
struct MemFile
{
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
    int closes = 0;

    // The callbacks come in the order close, length, read and seek, and each finds its MemFile
    // through the user pointer.
    static FileProcs Procs()
    {
        return FileProcs{
            [](void* u) { ++static_cast<MemFile*>(u)->closes; },
            [](void* u) -> std::uint64_t { return static_cast<MemFile*>(u)->bytes.size(); },
            [](void* b, std::uint32_t len, void* u) -> std::uint32_t
            {
                auto* f = static_cast<MemFile*>(u);
                // Never reads past the end; once pos reaches the size, every read returns 0.
                std::size_t n = std::min<std::size_t>(len, f->bytes.size() - f->pos);
                std::memcpy(b, f->bytes.data() + f->pos, n);
                f->pos += n;
                return std::uint32_t(n);
            },
            [](std::uint64_t off, void* u)
            {
                auto* f = static_cast<MemFile*>(u);
                // An offset past the end fails and leaves pos alone; seeking exactly to the end is
                // allowed.
                if (off > f->bytes.size())
                    return false;
                f->pos = std::size_t(off);
                return true;
            },
        };
    }
};

// Counts each call in the atomic int passed as user data, which is safe when the mixer calls back
// from another thread.
void CountSync(Handle, Handle, std::uint32_t, void* user)
{
    ++*static_cast<std::atomic<int>*>(user);
}
} // namespace

TEST_F(MixerFixture, SampleFormatsDecodeToTheirLevelAndLengthAtTheOutputRate)
{
    struct Case
    {
        const char* name;
        WavLayout layout;
        std::uint64_t frames; // expected output frames
    };
    // Every case lasts 0.1 s, and the resampled ones also end at 4410 frames, so the output rate
    // is 44100: 2205 frames at 22050 Hz double, and 4800 frames at 48000 Hz shrink by 44100/48000.
    const Case cases[] = {
        {"16-bit mono", {44100, 1, 16, false, false, 4410, 0.5f}, 4410},
        {"8-bit mono", {44100, 1, 8, false, false, 4410, 0.5f}, 4410},
        {"24-bit stereo", {44100, 2, 24, false, false, 4410, 0.5f}, 4410},
        {"32-bit int", {44100, 1, 32, false, false, 4410, 0.5f}, 4410},
        {"float", {44100, 2, 32, true, false, 4410, 0.5f}, 4410},
        {"extensible 16-bit", {44100, 2, 16, false, true, 4410, 0.5f}, 4410},
        {"22050 Hz doubles", {22050, 1, 16, false, false, 2205, 0.5f}, 4410},
        {"48000 Hz shrinks", {48000, 1, 16, false, false, 4800, 0.5f}, 4410},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Handle s = Load(MakeWav(c.layout));
        ASSERT_NE(s, 0u);
        Handle ch = mix.SampleGetChannel(s, true);
        ASSERT_TRUE(mix.ChannelPlay(ch, true));
        float first = MixFrames(16);
        EXPECT_NEAR(first, 0.5f, 0.01f);
        EXPECT_NEAR(buf[1], 0.5f, 0.01f); // mono is heard on both sides
        // Allows three frames either way at the edges of resampling.
        EXPECT_NEAR(double(PlayedLength(mix, ch)), double(c.frames), 3.0);
        EXPECT_TRUE(mix.SampleFree(s));
    }
    // Freeing each sample also removed the channel taken from it.
    EXPECT_EQ(mix.GetSampleCount(), 0u);
    EXPECT_EQ(mix.GetChannelCount(), 0u);
}

TEST_F(MixerFixture, OggSampleDecodesAndIsResampled)
{
    Handle s = Load(MakeOgg(22050, 1, 0.5));
    ASSERT_NE(s, 0u);
    Handle ch = mix.SampleGetChannel(s, true);
    mix.ChannelPlay(ch, true);
    // Half a second at 22050 Hz comes out as 22050 frames at the output rate, within 64.
    EXPECT_NEAR(double(PlayedLength(mix, ch)), 22050.0, 64.0);
}

TEST_F(MixerFixture, UndecodableDataIsRefused)
{
    std::vector<std::uint8_t> ogg = MakeOgg(44100, 2, 0.5);
    std::vector<std::uint8_t> cut(ogg.begin(), ogg.begin() + std::ptrdiff_t(ogg.size() / 2));
    std::vector<std::uint8_t> bitFlipped = ogg;
    // Alters every 97th byte from one third of the way in, leaving the first third of the file
    // intact.
    for (std::size_t i = ogg.size() / 3; i < ogg.size(); i += 97)
        bitFlipped[i] ^= 0x5A;
    // The 12-bit case is refused even though the file is otherwise well formed.
    std::vector<std::uint8_t> wavBadBits = MakeWav({44100, 1, 12, false, false, 100, 0.5f});
    std::vector<std::uint8_t> wavNoData = MakeWav({});
    wavNoData.resize(36); // header and format only
    std::vector<std::uint8_t> wavZeroRate = MakeWav({0, 1, 16, false, false, 100, 0.5f});
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"ogg cut in half", cut},
        {"ogg with damaged pages", bitFlipped},
        {"wav with 12-bit samples", wavBadBits},
        {"wav without data chunk", wavNoData},
        {"wav with rate 0", wavZeroRate},
        {"magic only", {'O', 'g', 'g', 'S'}},
    };
    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(Load(bytes), 0u);
    }
    // No refused load left a sample behind.
    EXPECT_EQ(mix.GetSampleCount(), 0u);
}

// Vorbis whose pages are whole waits for its first play to be decoded; one that ends early or misses a page
// in the middle is decoded at load, as every Vorbis sample was, and still plays what it holds.
TEST_F(MixerFixture, OggMissingPagesIsDecodedAtLoad)
{
    const std::vector<std::uint8_t> ogg = MakeOgg(44100, 2, 4.0);
    std::vector<std::size_t> pages;
    // Page starts are found by scanning for the OggS capture pattern.
    for (std::size_t i = 0; i + 4 <= ogg.size(); ++i)
        if (std::memcmp(ogg.data() + i, "OggS", 4) == 0)
            pages.push_back(i);
    ASSERT_GE(pages.size(), 5u);
    // One copy ends before the last page; the other leaves out page 3 by joining everything before
    // it to everything from page 4 on.
    std::vector<std::uint8_t> noLastPage(ogg.begin(), ogg.begin() + std::ptrdiff_t(pages.back()));
    std::vector<std::uint8_t> pageLeftOut(ogg.begin(), ogg.begin() + std::ptrdiff_t(pages[3]));
    pageLeftOut.insert(pageLeftOut.end(), ogg.begin() + std::ptrdiff_t(pages[4]), ogg.end());
    EXPECT_TRUE(OggPagesIntact(ogg.data(), ogg.size()));
    for (const auto* bytes : {&noLastPage, &pageLeftOut})
    {
        EXPECT_FALSE(OggPagesIntact(bytes->data(), bytes->size()));
        Handle s = Load(*bytes);
        ASSERT_NE(s, 0u);
        Handle ch = mix.SampleGetChannel(s, true);
        ASSERT_TRUE(mix.ChannelPlay(ch, true));
        const std::uint64_t played = PlayedLength(mix, ch);
        // Between one and four seconds of the four-second sound: the cut or gap loses some of the
        // audio but keeps most of it.
        EXPECT_GT(played, 44100u);
        EXPECT_LT(played, 4u * 44100u);
    }
}

TEST_F(MixerFixture, RestartPlaysFromTheBeginningOnTheSameChannel)
{
    Handle s = Load(MakeWav({44100, 1, 16, false, false, 44100, 0.25f}));
    Handle a = mix.SampleGetChannel(s, true);
    mix.ChannelPlay(a, true);
    MixFrames(30000);
    EXPECT_EQ(mix.ChannelGetPosition(a), 30000u);
    // Playing again with restart moves the same channel back to frame 0, so 1000 more frames leave
    // it at 1000 with one sound's level.
    mix.ChannelPlay(a, true);
    EXPECT_NEAR(MixFrames(1000), 0.25f, 0.01f); // one sound, not two overlapping
    EXPECT_EQ(mix.ChannelGetPosition(a), 1000u);

    // Two channels of one sample sound together.
    Handle b = mix.SampleGetChannel(s, true);
    ASSERT_NE(b, a);
    mix.ChannelPlay(b, true);
    // Two channels at 0.25 each add up to 0.5.
    EXPECT_NEAR(MixFrames(10), 0.5f, 0.01f);
    mix.ChannelStop(a);
    EXPECT_EQ(mix.ChannelIsActive(a), kActiveStopped);
    EXPECT_NEAR(MixFrames(10), 0.25f, 0.01f);
}

TEST_F(MixerFixture, VolumeScalesTheChannelAndSlideEndsInItsCallbackAfterOneSecond)
{
    Handle s = Load(MakeWav({44100, 1, 16, false, false, 44100 * 3, 0.5f}));
    Handle ch = mix.SampleGetChannel(s, true);
    mix.ChannelPlay(ch, true);
    // A volume of 0.5 on a 0.5 level gives 0.25.
    mix.ChannelSetAttribute(ch, kAttribVolume, 0.5f);
    EXPECT_NEAR(MixFrames(100), 0.25f, 0.01f);

    std::atomic<int> slides{0};
    ASSERT_NE(mix.ChannelSetSync(ch, kSyncSlide, 0, CountSync, &slides), 0u);
    mix.ChannelSetAttribute(ch, kAttribVolume, 1.0f);
    // A one-second slide at 44100 frames a second is halfway after 22050 frames, with the volume
    // at 0.5. After 22050 + 22049 = 44099 frames the slide is not yet done; the 44100th frame ends
    // it and fires the sync.
    ASSERT_TRUE(mix.ChannelSlideAttribute(ch, kAttribVolume, 0.0f, 1000));
    MixFrames(22050);
    float half = 0;
    mix.ChannelGetAttribute(ch, kAttribVolume, &half);
    EXPECT_NEAR(half, 0.5f, 0.01f);
    MixFrames(22049);
    EXPECT_EQ(slides.load(), 0);
    MixFrames(1);
    EXPECT_EQ(slides.load(), 1);
    EXPECT_NEAR(MixFrames(100), 0.0f, 1e-6f);
    EXPECT_EQ(slides.load(), 1); // once per slide
}

TEST_F(MixerFixture, StreamReadsThroughCallbacksAndSignalsItsEnd)
{
    // A stereo stream of 0.3 s, about 13230 frames at 44100.
    MemFile file{MakeOgg(44100, 2, 0.3), 0, 0};
    Handle st = mix.StreamCreateFileUser(1, 0, MemFile::Procs(), &file);
    ASSERT_NE(st, 0u);
    std::atomic<int> ends{0};
    mix.ChannelSetSync(st, kSyncEnd, 0, CountSync, &ends);
    mix.ChannelPlay(st, true);
    EXPECT_NEAR(double(PlayedLength(mix, st)), 0.3 * 44100, 64.0);
    EXPECT_EQ(ends.load(), 1);
    // Played again from the start, it ends again.
    mix.ChannelPlay(st, true);
    PlayedLength(mix, st);
    EXPECT_EQ(ends.load(), 2);
    // Reaching the end does not close the file; only StreamFree does, exactly once.
    EXPECT_EQ(file.closes, 0);
    EXPECT_TRUE(mix.StreamFree(st));
    EXPECT_EQ(file.closes, 1);
    EXPECT_EQ(mix.GetChannelCount(), 0u);
}

TEST_F(MixerFixture, StreamThatCannotBeDecodedClosesItsFileAndLeavesNothing)
{
    MemFile file{{'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'}, 0, 0};
    // Creation fails, yet the close callback has run once and no channel is left.
    EXPECT_EQ(mix.StreamCreateFileUser(1, 0, MemFile::Procs(), &file), 0u);
    EXPECT_EQ(file.closes, 1);
    EXPECT_EQ(mix.GetChannelCount(), 0u);
}

TEST_F(MixerFixture, PauseHoldsEverythingAndStartResumes)
{
    Handle s = Load(MakeWav({44100, 1, 16, false, false, 44100, 0.5f}));
    Handle ch = mix.SampleGetChannel(s, true);
    mix.ChannelPlay(ch, true);
    mix.Pause();
    // While paused, Mix writes silence and the channel does not advance.
    EXPECT_EQ(MixFrames(500), 0.0f);
    EXPECT_EQ(mix.ChannelGetPosition(ch), 0u);
    mix.Start();
    EXPECT_NEAR(MixFrames(500), 0.5f, 0.01f);
    EXPECT_EQ(mix.ChannelGetPosition(ch), 500u);
}

TEST_F(MixerFixture, FreeingASampleDuringPlaybackSilencesItsChannels)
{
    Handle s = Load(MakeWav({44100, 1, 16, false, false, 44100, 0.5f}));
    Handle ch = mix.SampleGetChannel(s, true);
    mix.ChannelPlay(ch, true);
    MixFrames(100);
    EXPECT_TRUE(mix.SampleFree(s));
    // After its sample is freed, the channel stays silent and stopped, cannot be played again, and
    // the freed handle gives no new channel.
    EXPECT_EQ(MixFrames(100), 0.0f);
    EXPECT_EQ(mix.ChannelIsActive(ch), kActiveStopped);
    EXPECT_FALSE(mix.ChannelPlay(ch, true));
    EXPECT_EQ(mix.SampleGetChannel(s, true), 0u);
}

TEST_F(MixerFixture, SampleChannelLimitIsKept)
{
    std::vector<std::uint8_t> wav = MakeWav({});
    // A limit of 2: the third request fails, and freeing one channel makes room for another.
    Handle s = mix.SampleLoad(kSampleFromMemory, wav.data(), 0, std::uint32_t(wav.size()), 2, 0);
    Handle a = mix.SampleGetChannel(s, true);
    EXPECT_NE(mix.SampleGetChannel(s, true), 0u);
    EXPECT_EQ(mix.SampleGetChannel(s, true), 0u);
    EXPECT_TRUE(mix.ChannelFree(a));
    EXPECT_NE(mix.SampleGetChannel(s, true), 0u);
}

// Freeing a stream while another thread mixes: once StreamFree returns no callback of that stream may run,
// since its user data is about to be deleted.
TEST(MixerThreads, StreamFreeWaitsForCallbacksOfTheMixingThread)
{
    Mixer mix;
    ASSERT_TRUE(mix.Init(kDeviceNone, kOutputRate, 0));
    std::atomic<bool> stop{false};
    // Mixes in 256-frame blocks without pause until the main thread sets stop.
    std::thread mixing(
        [&]
        {
            std::vector<float> b(2 * 256);
            while (!stop)
                mix.Mix(b.data(), 256);
        });
    struct Guarded
    {
        MemFile file;
        std::atomic<bool> freed{false};
        std::atomic<int> lateCalls{0};
    };
    // A 10 ms mono stream: some streams reach their end while mixing and others are freed before
    // it.
    std::vector<std::uint8_t> ogg = MakeOgg(44100, 1, 0.01);
    for (int i = 0; i < 200; ++i)
    {
        auto g = std::make_unique<Guarded>();
        g->file.bytes = ogg;
        Handle st = mix.StreamCreateFileUser(1, 0, MemFile::Procs(), &g->file);
        ASSERT_NE(st, 0u);
        auto onEnd = [](Handle, Handle, std::uint32_t, void* u)
        {
            auto* gu = static_cast<Guarded*>(u);
            if (gu->freed)
                ++gu->lateCalls;
        };
        mix.ChannelSetSync(st, kSyncEnd, 0, onEnd, g.get());
        // A 1 ms slide to silence means a slide sync can fire soon after play, alongside the end
        // sync.
        mix.ChannelSlideAttribute(st, kAttribVolume, 0.0f, 1);
        mix.ChannelSetSync(st, kSyncSlide, 0, onEnd, g.get());
        mix.ChannelPlay(st, true);
        // Waits 0 to 300 µs in 50 µs steps, so StreamFree lands at different points of playback.
        std::this_thread::sleep_for(std::chrono::microseconds(50 * (i % 7)));
        mix.StreamFree(st);
        // freed is set only after StreamFree returns, so any callback that sees it ran too late.
        g->freed = true;
        EXPECT_EQ(g->lateCalls.load(), 0);
    }
    stop = true;
    mixing.join();
    EXPECT_EQ(mix.GetChannelCount(), 0u);
}

TEST(MixerDevice, PlaysThroughTheAudioDevice)
{
    // The final 0 keeps an audio driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Mixer mix;
    ASSERT_TRUE(mix.Init(kDeviceDefault, kOutputRate, 0));
    ASSERT_TRUE(mix.HasDevice());
    std::vector<std::uint8_t> wav = MakeWav({44100, 1, 16, false, false, 2205, 0.5f});
    Handle s = mix.SampleLoad(kSampleFromMemory, wav.data(), 0, std::uint32_t(wav.size()), 4, 0);
    Handle ch = mix.SampleGetChannel(s, true);
    mix.ChannelPlay(ch, true);
    // Waits at most ten seconds for the device to play the 0.05 s sound.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mix.ChannelIsActive(ch) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(mix.ChannelIsActive(ch), kActiveStopped);
    EXPECT_EQ(mix.ChannelGetPosition(ch), 2205u);
}

// A WAV sample is decoded at its first play; what it plays is what decoding it at its load gave, frame for
// frame, and a sample freed unplayed or played on two channels at once is no different.
TEST_F(MixerFixture, WavSamplesDecodedAtTheirFirstPlayPlayTheSameFrames)
{
    const WavLayout layouts[] = {
        {44100, 2, 16, false, false, 5000, 0.25f},
        {22050, 1, 8, false, false, 3000, 0.5f},
        {48000, 2, 32, true, false, 4800, 0.75f},
    };
    for (const WavLayout& layout : layouts)
    {
        SCOPED_TRACE(layout.rate);
        const std::vector<std::uint8_t> wav = MakeWav(layout);
        std::vector<float> expected;
        // The reference decode gives interleaved stereo frames at the output rate, so the frame
        // count is expected.size() / 2.
        ASSERT_TRUE(DecodeAll(wav.data(), wav.size(), kOutputRate * 600ull, expected));
        // A sample freed without ever being played must free cleanly even though it was never
        // decoded.
        Handle unplayed = Load(wav);
        ASSERT_NE(unplayed, 0u);
        EXPECT_TRUE(mix.SampleFree(unplayed));
        Handle s = Load(wav);
        ASSERT_NE(s, 0u);
        Handle first = mix.SampleGetChannel(s, true);
        Handle second = mix.SampleGetChannel(s, true);
        ASSERT_TRUE(mix.ChannelPlay(first, true));
        std::vector<float> heard;
        std::vector<float> block(2 * 1024);
        while (mix.ChannelIsActive(first))
        {
            mix.Mix(block.data(), 1024);
            heard.insert(heard.end(), block.begin(), block.end());
        }
        ASSERT_GE(heard.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_FLOAT_EQ(heard[i], expected[i]) << i;
        EXPECT_EQ(mix.ChannelGetPosition(first), expected.size() / 2);
        // The second channel finds the sample decoded and plays it whole.
        ASSERT_TRUE(mix.ChannelPlay(second, true));
        EXPECT_EQ(PlayedLength(mix, second), expected.size() / 2);
        EXPECT_TRUE(mix.SampleFree(s));
    }
    EXPECT_EQ(mix.GetSampleCount(), 0u);
    EXPECT_EQ(mix.GetChannelCount(), 0u);
}

// Two threads whose first plays of one deferred sample overlap: each decodes outside the mixer's lock, and
// the one that finishes first must not free the bytes the other is still reading (ASan reports the read).
// Both channels then play the whole sample.
TEST(MixerThreads, FirstPlaysOfOneSampleOnTwoThreadsAtOnce)
{
    const std::vector<std::uint8_t> files[] = {
        MakeWav({22050, 2, 16, false, false, 22050, 0.25f}),
        MakeOgg(44100, 2, 0.5),
    };
    for (const std::vector<std::uint8_t>& bytes : files)
    {
        std::vector<float> expected;
        ASSERT_TRUE(DecodeAll(bytes.data(), bytes.size(), kOutputRate * 600ull, expected));
        for (int round = 0; round < 20; ++round)
        {
            // A fresh mixer each round makes each round's plays the sample's first plays.
            Mixer mix;
            ASSERT_TRUE(mix.Init(kDeviceNone, kOutputRate, 0));
            const Handle s =
                mix.SampleLoad(kSampleFromMemory, bytes.data(), 0, std::uint32_t(bytes.size()), 4, 0);
            ASSERT_NE(s, 0u);
            // Both channels are taken before either is played, so both plays find the sample still
            // undecoded.
            const Handle channels[2] = {mix.SampleGetChannel(s, true), mix.SampleGetChannel(s, true)};
            std::atomic<int> ready{0};
            bool played[2] = {false, false};
            // Each thread marks itself ready and spins until the other has too, so the two
            // ChannelPlay calls start at nearly the same moment.
            auto play = [&](int i)
            {
                ++ready;
                while (ready.load() < 2)
                    std::this_thread::yield();
                played[i] = mix.ChannelPlay(channels[i], true);
            };
            std::thread other(play, 1);
            play(0);
            other.join();
            EXPECT_TRUE(played[0]);
            EXPECT_TRUE(played[1]);
            // Each channel plays the whole sample, so neither decode was cut short by the other.
            for (const Handle channel : channels)
                EXPECT_EQ(PlayedLength(mix, channel), expected.size() / 2);
        }
    }
}
