/*
 * Builds whole DDS, TGA, BMP and PNG files in memory, byte by byte, so a test can hand a decoder
 * exact headers and pixels. Each builder returns a byte vector for the caller to write out. DDS
 * and BMP set their fixed-offset little-endian fields through PutU32, while the PNG builder writes
 * big-endian lengths and zlib checksums itself. No builder checks its inputs, so a pixel vector
 * must hold at least w times h entries.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

namespace render::test
{

// Overwrites four existing bytes starting at at, low byte first, and never grows the vector, so
// the header must already be that long; 124 becomes 7C 00 00 00.
inline void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A DDS file: 128-byte header, then data. fourCC empty: uncompressed 32-bit (bit count given).
inline std::vector<uint8_t> MakeDDS(uint32_t w, uint32_t h, uint32_t mips, const char* fourCC,
                                    const std::vector<uint8_t>& data, uint32_t bitCount = 32)
{
    // The header starts zero-filled, so every field not set below reads as zero.
    std::vector<uint8_t> b(128, 0);
    std::memcpy(b.data(), "DDS ", 4);
    PutU32(b, 4, 124);
    PutU32(b, 12, h);
    PutU32(b, 16, w);
    PutU32(b, 28, mips);
    PutU32(b, 76, 32);
    if (fourCC && *fourCC)
    {
        PutU32(b, 80, 4);
        std::memcpy(b.data() + 84, fourCC, 4);
    }
    else
    {
        PutU32(b, 80, 0x41);
        PutU32(b, 88, bitCount);
    }
    // The payload is appended as given; a payload shorter than the header implies gives a
    // truncated file, which callers use to make damaged images.
    b.resize(128 + data.size());
    for (size_t i = 0; i < data.size(); ++i)
        b[128 + i] = data[i];
    return b;
}

// An uncompressed 32-bit TGA; pixels 0xAARRGGBB given top row first, stored top-down or bottom-up.
inline std::vector<uint8_t> MakeTGA(uint16_t w, uint16_t h, const std::vector<uint32_t>& pixels, bool topDown)
{
    std::vector<uint8_t> b(18, 0);
    b[2] = 2;
    b[12] = static_cast<uint8_t>(w);
    b[13] = static_cast<uint8_t>(w >> 8);
    b[14] = static_cast<uint8_t>(h);
    b[15] = static_cast<uint8_t>(h >> 8);
    b[16] = 32;
    // The 0x20 bit marks a top-down origin, and it must match the row order chosen in the loop
    // below.
    b[17] = static_cast<uint8_t>(8 | (topDown ? 0x20 : 0));
    for (uint16_t r = 0; r < h; ++r)
    {
        const uint16_t row = topDown ? r : static_cast<uint16_t>(h - 1 - r);
        for (uint16_t x = 0; x < w; ++x)
        {
            // Bytes go out low first, so 0xAARRGGBB is stored as B, G, R, A.
            const uint32_t p = pixels[static_cast<size_t>(row) * w + x];
            b.push_back(static_cast<uint8_t>(p));
            b.push_back(static_cast<uint8_t>(p >> 8));
            b.push_back(static_cast<uint8_t>(p >> 16));
            b.push_back(static_cast<uint8_t>(p >> 24));
        }
    }
    return b;
}

// A 24-bit BMP stored bottom-up; pixels 0xRRGGBB top row first.
inline std::vector<uint8_t> MakeBMP(uint32_t w, uint32_t h, const std::vector<uint32_t>& pixels)
{
    // Each row pads to a multiple of four bytes: w=5 gives 15 bytes, rounded up to 16.
    const uint32_t rowBytes = (w * 3 + 3) & ~3u;
    std::vector<uint8_t> b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    // The size field counts the 54-byte header plus the padded rows; pixel data starts right after
    // the header.
    PutU32(b, 2, 54 + rowBytes * h);
    PutU32(b, 10, 54);
    PutU32(b, 14, 40);
    PutU32(b, 18, w);
    PutU32(b, 22, h);
    b[26] = 1;
    b[28] = 24;
    PutU32(b, 34, rowBytes * h);
    for (uint32_t r = 0; r < h; ++r)
    {
        const uint32_t row = h - 1 - r;
        size_t start = b.size();
        for (uint32_t x = 0; x < w; ++x)
        {
            const uint32_t p = pixels[row * w + x];
            b.push_back(static_cast<uint8_t>(p));
            b.push_back(static_cast<uint8_t>(p >> 8));
            b.push_back(static_cast<uint8_t>(p >> 16));
        }
        // Pads the row just written with zeros up to rowBytes.
        b.resize(start + rowBytes, 0);
    }
    return b;
}

// A whole, valid RGBA PNG of w x h transparent pixels, compressed row by row (16384 x 16384 pixels, a
// gigabyte decoded, make a file of a few megabytes in a second or two).
inline std::vector<uint8_t> MakeBlankPNG(uint32_t w, uint32_t h)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto u32 = [](std::vector<uint8_t>& v, uint32_t x)
    {
        for (int s = 24; s >= 0; s -= 8)
            v.push_back(static_cast<uint8_t>(x >> s));
    };
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data)
    {
        u32(out, static_cast<uint32_t>(data.size()));
        const size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        // The CRC covers the type and the data but not the length, which is why start is taken
        // after the length is written.
        u32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(data.size() + 4))));
    };
    std::vector<uint8_t> header;
    u32(header, w);
    u32(header, h);
    // Bit depth 8, colour type 6 (RGBA), then default compression, filter and no interlace.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", header);
    z_stream z{};
    // The fastest level with the run-length strategy keeps the all-zero rows cheap; return codes
    // go unchecked.
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE);
    // One zero row is reused for every line: filter byte 0 plus w*4 bytes of transparent black.
    const std::vector<uint8_t> row(static_cast<size_t>(w) * 4 + 1, 0);
    std::vector<uint8_t> packed;
    uint8_t buffer[1 << 16];
    for (uint32_t y = 0; y < h; ++y)
    {
        z.next_in = const_cast<Bytef*>(row.data());
        z.avail_in = static_cast<uInt>(row.size());
        // Only the last row finishes the stream; earlier rows let deflate keep buffering.
        const int flush = y + 1 == h ? Z_FINISH : Z_NO_FLUSH;
        do
        {
            z.next_out = buffer;
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            packed.insert(packed.end(), buffer, buffer + (sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    // All the compressed data goes into a single IDAT chunk, so its size must fit in 32 bits.
    chunk("IDAT", packed);
    chunk("IEND", {});
    return out;
}

} // namespace render::test
