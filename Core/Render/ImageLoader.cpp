/*
 * Finds image sizes and decodes images for textures. ReadHeader takes the size from a raw layer's
 * rectangle, or reads the first bytes of a DDS, PNG, JPEG, BMP, GIF or TGA stream and then rewinds
 * it. Load picks a decoder by extension. For PNG and JPEG it tries the dedicated decoder first,
 * then rewinds and falls back to the general image library. Raw layers go through ImageDataRaw,
 * which copies rows from the stream and marks solid pixels in a hit mask.
 */
#include "Core/Render/ImageLoader.h"

#include "Core/Base/Stream.h"
#include "Core/File/FileLimits.h"
#include "Core/Render/HitMask.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>

namespace render
{

uint32_t ImageData::GetDataSize() const
{
    // Four bytes per pixel in 32-bit arithmetic: 100 by 50 gives 20000.
    return static_cast<uint32_t>(mWidth) * static_cast<uint32_t>(mHeight) * 4u;
}

namespace
{
uint32_t Little16(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8;
}

uint32_t Little32(const uint8_t* at)
{
    return Little16(at) | Little16(at + 2) << 16;
}

uint32_t Big16(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) << 8 | at[1];
}

uint32_t Big32(const uint8_t* at)
{
    return Big16(at) << 16 | Big16(at + 2);
}

// A short read counts as failure, so a truncated header is never parsed.
bool ReadAll(base::Stream& stream, uint8_t* out, unsigned length)
{
    return stream.Read(out, length) == length;
}

// The frame header of a JPEG: the segments before it are skipped by their lengths.
bool ReadJpegSize(base::Stream& stream, ImageHeader& out)
{
    uint8_t bytes[9];
    // Every JPEG starts with the start-of-image marker FF D8.
    if (!ReadAll(stream, bytes, 2) || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    // At most 1024 segments are walked, so a file of endless segments ends the search.
    for (int segment = 0; segment < 1024; ++segment)
    {
        if (!ReadAll(stream, bytes, 2) || bytes[0] != 0xFF)
            return false;
        const uint8_t marker = bytes[1];
        if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
        {
            // Fill bytes and markers without a length.
            if (marker == 0xFF)
                stream.Seek(-1, base::kSeekCurrent);
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return false; // the image ends or its scan begins with no frame header
        if (!ReadAll(stream, bytes, 2))
            return false;
        const uint32_t length = Big16(bytes);
        if (length < 2)
            return false;
        // Start-of-frame markers are C0 to CF, except C4 (Huffman tables), C8 and CC, which carry
        // other segments.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
        {
            // The frame header is a precision byte followed by big-endian height and width: 08 01
            // E0 02 80 gives 480 high and 640 wide.
            if (length < 7 || !ReadAll(stream, bytes, 5))
                return false;
            out.height = Big16(bytes + 1);
            out.width = Big16(bytes + 3);
            return true;
        }
        // The length includes its own two bytes. Seek returns the new position, and a skip that
        // does not land exactly means the file ended early.
        const unsigned before = stream.Seek(0, base::kSeekCurrent);
        if (stream.Seek(static_cast<int>(length - 2), base::kSeekCurrent) != before + length - 2)
            return false;
    }
    return false;
}

bool ReadSizeOf(base::Stream& stream, const wchar_t* extension, ImageHeader& out)
{
    uint8_t bytes[128];
    if (std::wcsncmp(extension, L".dds", 4) == 0)
    {
        // A DDS file starts with its magic and header, 128 bytes in all; height is at offset 12
        // and width at 16.
        if (!ReadAll(stream, bytes, 128) || std::memcmp(bytes, "DDS ", 4) != 0)
            return false;
        out.height = Little32(bytes + 12);
        out.width = Little32(bytes + 16);
        // The pixel-format flag 4 marks a FourCC code at offset 84. Codes other than the three
        // named ones leave the compression at its default.
        if (Little32(bytes + 80) & 4u)
        {
            if (std::memcmp(bytes + 84, "DXT1", 4) == 0)
                out.compression = ImageDXT1;
            else if (std::memcmp(bytes + 84, "DXT3", 4) == 0)
                out.compression = ImageDXT3;
            else if (std::memcmp(bytes + 84, "DXT5", 4) == 0)
                out.compression = ImageDXT5;
        }
        return true;
    }
    if (std::wcsncmp(extension, L".png", 4) == 0)
    {
        static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        // After the signature, the IHDR chunk's length and type come first, then big-endian width
        // and height at 16 and 20.
        if (!ReadAll(stream, bytes, 24) || std::memcmp(bytes, kSignature, 8) != 0 ||
            std::memcmp(bytes + 12, "IHDR", 4) != 0)
            return false;
        out.width = Big32(bytes + 16);
        out.height = Big32(bytes + 20);
        return true;
    }
    if (std::wcsncmp(extension, L".jpg", 4) == 0)
        return ReadJpegSize(stream, out);
    if (std::wcsncmp(extension, L".bmp", 4) == 0)
    {
        if (!ReadAll(stream, bytes, 26) || bytes[0] != 'B' || bytes[1] != 'M')
            return false;
        // A header size of 12 marks the old core header.
        if (Little32(bytes + 14) == 12)
        {
            // The old core header: 16-bit sides.
            out.width = Little16(bytes + 18);
            out.height = Little16(bytes + 20);
            return true;
        }
        // A negative height is a top-down image of that many rows.
        const auto width = static_cast<int32_t>(Little32(bytes + 18));
        const auto height = static_cast<int32_t>(Little32(bytes + 22));
        // INT32_MIN is refused because its negation does not fit in an int32_t.
        if (width <= 0 || height == 0 || height == INT32_MIN)
            return false;
        out.width = static_cast<uint32_t>(width);
        out.height = static_cast<uint32_t>(height < 0 ? -height : height);
        return true;
    }
    if (std::wcsncmp(extension, L".gif", 4) == 0)
    {
        if (!ReadAll(stream, bytes, 10) || std::memcmp(bytes, "GIF", 3) != 0)
            return false;
        out.width = Little16(bytes + 6);
        out.height = Little16(bytes + 8);
        return true;
    }
    if (std::wcsncmp(extension, L".tga", 4) == 0)
    {
        if (!ReadAll(stream, bytes, 18))
            return false;
        // The TGA header is 18 bytes long, with little-endian sides at 12 and 14.
        out.width = Little16(bytes + 12);
        out.height = Little16(bytes + 14);
        return true;
    }
    return false;
}
} // namespace

bool ImageLoader::ReadHeader(base::Stream* stream, const wchar_t* extension, const base::ImageInfo* info,
                             ImageHeader* out)
{
    if (!out || !extension)
        return false;
    *out = ImageHeader();
    if (info && info->mRaw)
    {
        // The layer's rectangle, as the raw decoder takes it.
        if (!(info->mRect[2] >= 1.0f && info->mRect[3] >= 1.0f && info->mRect[2] < 4294967296.0f &&
              info->mRect[3] < 4294967296.0f))
            return false;
        out->width = static_cast<uint32_t>(info->mRect[2]);
        out->height = static_cast<uint32_t>(info->mRect[3]);
        return true;
    }
    if (!stream)
        return false;
    const bool read = ReadSizeOf(*stream, extension, *out);
    // The stream is rewound whatever the outcome, so Load reads it from the start.
    stream->Seek(0, base::kSeekBegin);
    return read;
}

ImageData* ImageLoader::Load(base::Stream* stream, const wchar_t* extension, const base::ImageInfo* info)
{
    if (!extension)
        return nullptr;
    std::unique_ptr<ImageData> data;
    if (info && info->mRaw)
        data = std::make_unique<ImageDataRaw>(*info);
    // The decoders hold the whole file: one larger than any picture is refused by its size, unread.
    else if (stream && stream->Size() > filelimits::kPictureBytes)
        return nullptr;
    else if (std::wcsncmp(extension, L".dds", 4) == 0)
        data = std::make_unique<ImageDataDDS>();
    else if (std::wcsncmp(extension, L".png", 4) == 0)
    {
        auto png = std::make_unique<ImageDataPng>();
        if (png->Load(stream, extension) == VN_OK)
            return png.release();
        // Not a plain PNG (or not a PNG at all): the image library reads it from the start, as before.
        if (!stream || stream->Seek(0, base::kSeekBegin) != 0)
            return nullptr;
        data = std::make_unique<ImageDataDevil>();
    }
    else if (std::wcsncmp(extension, L".jpg", 4) == 0)
    {
        auto jpeg = std::make_unique<ImageDataJpeg>();
        if (jpeg->Load(stream, extension) == VN_OK)
            return jpeg.release();
        // Grey or CMYK: the image library reads it from the start, as before.
        if (jpeg->IsCutShort() || !stream || stream->Seek(0, base::kSeekBegin) != 0)
            return nullptr;
        data = std::make_unique<ImageDataDevil>();
    }
    else if (std::wcsncmp(extension, L".bmp", 4) == 0 || std::wcsncmp(extension, L".gif", 4) == 0 ||
             std::wcsncmp(extension, L".tga", 4) == 0)
        data = std::make_unique<ImageDataDevil>();
    else
        return nullptr;
    if (data->Load(stream, extension) != VN_OK)
        return nullptr;
    // The caller owns the result only on success; on failure the unique_ptr deletes it.
    return data.release();
}

VNResultEnum ImageDataRaw::Load(base::Stream* stream, const wchar_t*)
{
    if (!stream)
        return VN_FAIL;
    mStream = stream;
    // Sides come from the layer's rectangle, truncated to integers: 100.7 becomes 100.
    mWidth = static_cast<int32_t>(mInfo.mRect[2]);
    mHeight = static_cast<int32_t>(mInfo.mRect[3]);
    mBytesPerPixel = 4;
    // An empty layer makes no texture, and the byte count must fit the 32-bit sizes of streams and textures.
    if (mWidth <= 0 || mHeight <= 0 ||
        static_cast<uint64_t>(mWidth) * static_cast<uint64_t>(mHeight) * 4u > 0xFFFFFFFFull)
        return VN_FAIL;
    return VN_OK;
}

VNResultEnum ImageDataRaw::CopyPixels(uint32_t pitch, void* destination, HitMask* mask)
{
    const auto width = static_cast<uint32_t>(mWidth);
    const auto height = static_cast<uint32_t>(mHeight);
    // Rows may be padded: width 100 with pitch 512 writes 400 bytes per row and leaves the other
    // 112 untouched.
    if (!mStream || !destination || pitch < width * 4u)
        return VN_FAIL;
    // The mask is rebuilt, zeroed, only when it is too small. A large enough mask keeps its bits,
    // and this loop only ever sets bits.
    if (mask && mask->GetCount() < width * height)
        mask->Resize(width * height, false);
    auto* rowBytes = static_cast<uint8_t*>(destination);
    for (uint32_t y = 0; y < height; ++y, rowBytes += pitch)
    {
        // The layer's pixels are 0xAARRGGBB in the texture's own byte order: a row goes in as it is.
        if (mStream->Read(rowBytes, width * 4u) != width * 4u)
            return VN_FAIL;
        if (!mask)
            continue;
        for (uint32_t x = 0; x < width; ++x)
        {
            uint32_t value = 0;
            std::memcpy(&value, rowBytes + x * 4u, 4);
            // Each pixel is compared as one 32-bit value. Pixel (x, y) is bit x + y × width, so
            // column 5 of row 2 in a 10-wide layer is bit 25.
            if (value > kRawPixelAbove)
                mask->Set(true, x + y * width);
        }
    }
    return VN_OK;
}

} // namespace render
