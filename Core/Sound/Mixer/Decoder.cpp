/*
 * Turns Ogg Vorbis or PCM and float WAV data from a ByteSource into interleaved stereo float
 * frames. OpenDecoder sniffs the first four bytes and hands the source to the matching decoder,
 * whose Open parses the headers and refuses rates outside 1000 to 384000 Hz. Read then yields at
 * most the requested frames, keeping the first two channels and doubling mono. DecodeAll runs one
 * decoder through a Resampler to kOutputRate into one buffer, and OggPagesIntact checks a whole
 * Ogg file page by page without decoding it.
 */
#include "Core/Sound/Mixer/Decoder.h"

#include "Core/Sound/Mixer/Mixer.h"
#include "Core/Sound/Mixer/Resampler.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace mixer
{
std::size_t MemorySource::Read(void* buffer, std::size_t length)
{
    // Reads clamp to what is left: with 10 bytes at position 8, a request for 5 copies 2; mPos
    // never passes mSize, since Seek refuses offsets beyond it.
    std::size_t n = std::min(length, mSize - mPos);
    if (n)
        std::memcpy(buffer, mData + mPos, n);
    mPos += n;
    return n;
}

bool MemorySource::Seek(std::uint64_t offset)
{
    // Seeking exactly to the end is allowed and leaves nothing to read.
    if (offset > mSize)
        return false;
    mPos = std::size_t(offset);
    return true;
}

namespace
{
constexpr std::uint32_t kMinRate = 1000;
constexpr std::uint32_t kMaxRate = 384000;

// ---- Ogg Vorbis ----

std::size_t OggRead(void* ptr, std::size_t size, std::size_t count, void* user)
{
    // A zero element size returns 0 before the division below; otherwise the bytes read are
    // counted in whole elements.
    if (size == 0)
        return 0;
    return static_cast<ByteSource*>(user)->Read(ptr, size * count) / size;
}

int OggSeek(void* user, ogg_int64_t offset, int whence)
{
    auto* src = static_cast<ByteSource*>(user);
    // SEEK_SET keeps base 0; a target before the start fails with -1, as does one the source
    // refuses.
    std::int64_t base = 0;
    if (whence == SEEK_CUR)
        base = std::int64_t(src->Tell());
    else if (whence == SEEK_END)
        base = std::int64_t(src->Length());
    std::int64_t target = base + offset;
    if (target < 0)
        return -1;
    return src->Seek(std::uint64_t(target)) ? 0 : -1;
}

long OggTell(void* user)
{
    return long(static_cast<ByteSource*>(user)->Tell());
}

class OggDecoder final : public Decoder
{
public:
    explicit OggDecoder(std::unique_ptr<ByteSource> source) : mSource(std::move(source)) {}
    ~OggDecoder() override
    {
        if (mOpen)
            ov_clear(&mFile);
    }

    bool Open()
    {
        // No close callback is given: the source stays owned by mSource and is freed with the
        // decoder.
        ov_callbacks callbacks{OggRead, OggSeek, nullptr, OggTell};
        if (ov_open_callbacks(mSource.get(), &mFile, nullptr, 0, callbacks) != 0)
            return false;
        // Set before the stream checks, so the destructor clears the file even when Open then
        // refuses it.
        mOpen = true;
        vorbis_info* info = ov_info(&mFile, -1);
        if (!info || info->channels < 1 || info->rate < long(kMinRate) || info->rate > long(kMaxRate))
            return false;
        mRate = std::uint32_t(info->rate);
        return true;
    }

    long Read(float* out, std::uint32_t frames) override
    {
        std::uint32_t done = 0;
        while (done < frames)
        {
            float** pcm = nullptr;
            int section = 0;
            // Asks for at most 4096 frames per call; ov_read_float may return fewer, so the loop
            // goes on until the request is met or the stream ends.
            long got =
                ov_read_float(&mFile, &pcm, int(std::min<std::uint32_t>(frames - done, 4096)), &section);
            if (got == OV_HOLE)
                continue; // a gap in the page sequence; the decoder resynchronises by itself
            // An error after some frames returns the frames already written rather than -1.
            if (got < 0)
                return done ? long(done) : -1;
            if (got == 0)
                break;
            // A chained file may change its channel count between sections.
            vorbis_info* info = ov_info(&mFile, section);
            int channels = info ? info->channels : 1;
            for (long i = 0; i < got; ++i)
            {
                float l = pcm[0][i];
                // Mono is copied to both sides; channels past the second are dropped.
                float r = channels > 1 ? pcm[1][i] : l;
                out[(done + i) * 2] = l;
                out[(done + i) * 2 + 1] = r;
            }
            done += std::uint32_t(got);
        }
        return long(done);
    }

    bool Rewind() override { return ov_pcm_seek(&mFile, 0) == 0; }

    std::uint64_t FramesHint() const override
    {
        // ov_pcm_total takes a non-const file; a negative error or a zero length gives a hint of
        // 0.
        const ogg_int64_t total = ov_pcm_total(const_cast<OggVorbis_File*>(&mFile), -1);
        return total > 0 ? std::uint64_t(total) : 0;
    }

private:
    std::unique_ptr<ByteSource> mSource;
    OggVorbis_File mFile{};
    bool mOpen = false;
};

// ---- WAV ----

std::uint32_t Le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t Le16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

class WavDecoder final : public Decoder
{
public:
    explicit WavDecoder(std::unique_ptr<ByteSource> source) : mSource(std::move(source)) {}

    bool Open()
    {
        std::uint8_t head[12];
        // Needs the 12-byte RIFF header with WAVE at offset 8; the chunks after it are walked
        // until data is found.
        if (mSource->Read(head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
            std::memcmp(head + 8, "WAVE", 4) != 0)
            return false;
        std::uint64_t length = mSource->Length();
        bool haveFormat = false;
        for (;;)
        {
            std::uint8_t chunk[8];
            if (mSource->Read(chunk, 8) != 8)
                return false;
            std::uint32_t size = Le32(chunk + 4);
            std::uint64_t start = mSource->Tell();
            if (std::memcmp(chunk, "fmt ", 4) == 0)
            {
                std::uint8_t fmt[24] = {};
                // The fmt chunk must hold at least 16 bytes; at most 24 are read and the rest of
                // the array stays zero.
                if (size < 16 || mSource->Read(fmt, std::min<std::uint32_t>(size, 24)) < 16)
                    return false;
                std::uint16_t tag = Le16(fmt);
                if (tag == 0xFFFE)
                {
                    // Extensible: the real tag opens the sub-format GUID at offset 24 of the chunk.
                    if (size < 26)
                        return false;
                    std::uint8_t ext[2];
                    // Reading this tag moves the source inside the chunk; the seek to the next
                    // chunk below puts it back on the chunk boundary.
                    if (!mSource->Seek(start + 24) || mSource->Read(ext, 2) != 2)
                        return false;
                    tag = Le16(ext);
                }
                mChannels = Le16(fmt + 2);
                mRate = Le32(fmt + 4);
                mBlockAlign = Le16(fmt + 12);
                mBits = Le16(fmt + 14);
                // Tag 1 is integer PCM and 3 is IEEE float; an extensible tag has been replaced by
                // the first two bytes of its sub-format.
                mFloat = tag == 3;
                if (tag != 1 && tag != 3)
                    return false;
                if (mChannels < 1 || mChannels > 8 || mRate < kMinRate || mRate > kMaxRate)
                    return false;
                bool bitsOk =
                    mFloat ? mBits == 32 : (mBits == 8 || mBits == 16 || mBits == 24 || mBits == 32);
                // The block must be exactly one sample per channel: 2 channels of 16 bits need a
                // block align of 4.
                if (!bitsOk || mBlockAlign != mChannels * mBits / 8)
                    return false;
                haveFormat = true;
            }
            else if (std::memcmp(chunk, "data", 4) == 0)
            {
                if (!haveFormat)
                    return false;
                mDataStart = start;
                // A header that claims more data than the file holds is cut to what is there.
                std::uint64_t available = length > start ? length - start : 0;
                // A data size of 1000 with 600 bytes left in the file and a block align of 4 gives
                // 150 frames; a partial last frame is dropped.
                mDataFrames = std::min<std::uint64_t>(size, available) / mBlockAlign;
                return true;
            }
            // Chunks are padded to even length: a 7-byte chunk is followed by one pad byte, so the
            // next header is at start + 8; a chunk reaching past the file makes Open fail.
            std::uint64_t next = start + size + (size & 1);
            if (next > length || !mSource->Seek(next))
                return false;
        }
    }

    long Read(float* out, std::uint32_t frames) override
    {
        // mFrame never passes mDataFrames, since each call adds only the whole frames it read, at
        // most left.
        std::uint64_t left = mDataFrames - mFrame;
        std::uint32_t n = std::uint32_t(std::min<std::uint64_t>(frames, left));
        n = std::min<std::uint32_t>(n, 4096);
        if (n == 0)
            return 0;
        // The 4096-frame cap bounds this byte buffer, which is reused across calls.
        mBytes.resize(std::size_t(n) * mBlockAlign);
        std::size_t got = mSource->Read(mBytes.data(), mBytes.size());
        n = std::uint32_t(got / mBlockAlign);
        if (n == 0)
            return -1; // the header promised data the source no longer gives
        for (std::uint32_t i = 0; i < n; ++i)
        {
            const std::uint8_t* frame = mBytes.data() + std::size_t(i) * mBlockAlign;
            float l = Sample(frame);
            // The second channel's sample follows the first by mBits / 8 bytes.
            float r = mChannels > 1 ? Sample(frame + mBits / 8) : l;
            out[i * 2] = l;
            out[i * 2 + 1] = r;
        }
        mFrame += n;
        return long(n);
    }

    std::uint64_t FramesHint() const override { return mDataFrames; }

    bool Rewind() override
    {
        mFrame = 0;
        return mSource->Seek(mDataStart);
    }

private:
    float Sample(const std::uint8_t* p) const
    {
        switch (mBits)
        {
        case 8:
            // 8-bit WAV is unsigned with 128 as silence: 0 gives -1.0 and 255 gives about 0.992.
            return (float(p[0]) - 128.0f) / 128.0f;
        case 16:
            // 16-bit: -32768 gives -1.0 and 32767 just under 1.0.
            return float(std::int16_t(Le16(p))) / 32768.0f;
        case 24:
            // The three bytes go to the top of a 32-bit value and the arithmetic shift by 8
            // sign-extends them: bytes FF FF 7F give 8388607, just under 1.0.
            return float(std::int32_t(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 |
                                      std::uint32_t(p[2]) << 24) >>
                         8) /
                   8388608.0f;
        default:
            if (mFloat)
            {
                std::uint32_t bits = Le32(p);
                float f;
                std::memcpy(&f, &bits, 4);
                return f == f ? std::clamp(f, -1.0f, 1.0f) : 0.0f; // NaN becomes silence
            }
            // 32-bit integer PCM is divided in double, so -2147483648 gives exactly -1.0.
            return float(double(std::int32_t(Le32(p))) / 2147483648.0);
        }
    }

    std::unique_ptr<ByteSource> mSource;
    std::uint16_t mChannels = 0, mBlockAlign = 0, mBits = 0;
    bool mFloat = false;
    std::uint64_t mDataStart = 0, mDataFrames = 0, mFrame = 0;
    std::vector<std::uint8_t> mBytes;
};
} // namespace

std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source)
{
    // The source is rewound first so the sniff reads bytes 0 to 3 wherever it stood, and again
    // afterwards so the decoder parses from the start.
    if (!source || !source->Seek(0))
        return nullptr;
    // Sniff the first bytes so that each decoder sees only data it may own.
    std::uint8_t magic[4] = {};
    std::size_t got = source->Read(magic, 4);
    if (got != 4 || !source->Seek(0))
        return nullptr;
    if (std::memcmp(magic, "OggS", 4) == 0)
    {
        auto ogg = std::make_unique<OggDecoder>(std::move(source));
        if (!ogg->Open())
            return nullptr;
        return ogg;
    }
    if (std::memcmp(magic, "RIFF", 4) == 0)
    {
        auto wav = std::make_unique<WavDecoder>(std::move(source));
        if (!wav->Open())
            return nullptr;
        return wav;
    }
    return nullptr;
}

bool OggPagesIntact(const std::uint8_t* data, std::size_t size)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole buffer goes to the sync layer at once; pages are then pulled from it one by one.
    char* buffer = ogg_sync_buffer(&sync, long(size));
    if (!buffer)
    {
        ogg_sync_clear(&sync);
        return false;
    }
    std::memcpy(buffer, data, size);
    ogg_sync_wrote(&sync, long(size));
    // Logical streams begun and not yet ended, with the sequence number each expects next.
    std::vector<std::pair<int, long>> open;
    bool intact = true;
    bool anyPage = false;
    std::size_t consumed = 0;
    ogg_page page;
    for (;;)
    {
        const long step = ogg_sync_pageseek(&sync, &page);
        if (step == 0)
            break; // what is left is not a whole page
        if (step < 0)
        {
            intact = false; // bytes that are no page, or a page whose checksum fails
            break;
        }
        consumed += std::size_t(step);
        anyPage = true;
        const int serial = ogg_page_serialno(&page);
        const long sequence = ogg_page_pageno(&page);
        // Each logical stream, found by serial number, must open with a beginning page numbered 0
        // and go on with consecutive page numbers; its entry is removed at its end page, so a
        // later stream may reuse the serial.
        auto it = std::find_if(open.begin(), open.end(), [&](const auto& s) { return s.first == serial; });
        if (ogg_page_bos(&page))
        {
            if (it != open.end() || sequence != 0)
            {
                intact = false;
                break;
            }
            open.emplace_back(serial, 0);
            it = open.end() - 1;
        }
        else if (it == open.end() || it->second != sequence)
        {
            intact = false; // a page of no begun stream, or one missing before it
            break;
        }
        it->second = sequence + 1;
        if (ogg_page_eos(&page))
            open.erase(it);
    }
    ogg_sync_clear(&sync);
    // Intact means at least one page, every byte taken up by whole pages, and every begun stream
    // ended; bytes left over short of a page fail through consumed.
    return intact && anyPage && consumed == size && open.empty();
}

bool DecodeAll(const std::uint8_t* data, std::size_t size, std::uint64_t maxFrames, std::vector<float>& out)
{
    out.clear();
    auto decoder = OpenDecoder(std::make_unique<MemorySource>(data, size));
    if (!decoder)
        return false;
    Resampler resampler;
    // Converts from the file's rate to kOutputRate; pull feeds the resampler from the decoder.
    resampler.Reset(decoder->Rate(), kOutputRate);
    Resampler::Pull pull = [&](float* buf, std::uint32_t frames) { return decoder->Read(buf, frames); };
    constexpr std::uint32_t kBlock = 4096;
    // Room for the whole sound at once: growing block by block copies it over and over.
    const std::uint64_t hint = std::min<std::uint64_t>(decoder->FramesHint(), maxFrames);
    // With the hint capped at maxFrames, 44100 frames at half of kOutputRate expect 88200 frames
    // plus 8192 of slack; the reservation is also capped at maxFrames + kBlock frames.
    const std::uint64_t expected = hint * kOutputRate / decoder->Rate() + 2 * kBlock;
    out.reserve(std::size_t(std::min<std::uint64_t>(expected, maxFrames + kBlock)) * 2);
    std::size_t frames = 0;
    for (;;)
    {
        // The buffer grows one block ahead of each Produce, which writes stereo frames straight
        // into it.
        out.resize((frames + kBlock) * 2);
        std::uint32_t got = resampler.Produce(out.data() + frames * 2, kBlock, pull);
        frames += got;
        // A sound longer than maxFrames fails as a whole, checked after each block.
        if (frames > maxFrames)
            return false;
        // A block shorter than kBlock ends the loop, and the buffer is then cut to the frames
        // produced.
        if (got < kBlock)
            break;
    }
    out.resize(frames * 2);
    // Damage anywhere means the sample is not what its file says: report failure rather than half a sound.
    return !resampler.Damaged();
}
} // namespace mixer
