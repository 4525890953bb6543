// Colour JPEG images decoded with libjpeg straight into the texture's rows. The image library decodes them
// with the same libjpeg and its default settings, but only all at once when the image is loaded, into a
// buffer of its own followed by a conversion pass; this decoder reads the header at load and the pixels when
// the texture is filled, on any thread. Grey and CMYK files still go to the library.
#include "Core/Base/Stream.h"
#include "Core/Render/HitMask.h"
#include "Core/Render/ImageLoader.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace render
{
namespace
{
struct ErrorJump
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void OnMessage(j_common_ptr) {}

// Every marker segment whole and the entropy-coded data ended by the end-of-image marker. The pixels are
// decoded only when the texture is filled, perhaps later: a file cut short is refused now.
bool MarkersIntact(const std::vector<uint8_t>& b)
{
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return false;
    size_t at = 2;
    bool scanned = false; // inside entropy-coded data after a start of scan
    while (at < b.size())
    {
        if (scanned)
        {
            // Data up to the next marker: 0xFF 0x00 is a stuffed byte, 0xFF 0xD0..0xD7 a restart.
            const void* ff = std::memchr(b.data() + at, 0xFF, b.size() - at);
            if (!ff)
                return false;
            at = static_cast<size_t>(static_cast<const uint8_t*>(ff) - b.data());
            if (at + 1 >= b.size())
                return false;
            const uint8_t next = b[at + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF)
            {
                at += next == 0xFF ? 1 : 2;
                continue;
            }
            scanned = false;
        }
        if (at + 1 >= b.size() || b[at] != 0xFF)
            return false;
        const uint8_t marker = b[at + 1];
        if (marker == 0xFF)
        {
            ++at; // fill byte
            continue;
        }
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
        {
            at += 2;
            continue;
        }
        if (at + 4 > b.size())
            return false;
        const size_t length = static_cast<size_t>(b[at + 2]) << 8 | b[at + 3];
        if (length < 2 || length > b.size() - at - 2)
            return false;
        at += 2 + length;
        scanned = marker == 0xDA;
    }
    return false;
}

bool ReadHeader(jpeg_decompress_struct& info)
{
    if (setjmp(reinterpret_cast<ErrorJump*>(info.err)->jump))
        return false;
    return jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
}

bool ReadRows(jpeg_decompress_struct& info, uint8_t* destination, uint32_t pitch)
{
    if (setjmp(reinterpret_cast<ErrorJump*>(info.err)->jump))
        return false;
    info.out_color_space = JCS_EXT_BGRA; // the texture's byte order, alpha 0xFF
    if (!jpeg_start_decompress(&info))
        return false;
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = destination + static_cast<size_t>(info.output_scanline) * pitch;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
    }
    (void)jpeg_finish_decompress(&info);
    return true;
}
} // namespace

struct ImageDataJpeg::Decoder
{
    std::vector<uint8_t> bytes;
    ErrorJump error{};
    jpeg_decompress_struct info{};
    bool created = false;

    ~Decoder()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

ImageDataJpeg::ImageDataJpeg() = default;
ImageDataJpeg::~ImageDataJpeg() = default;

VNResultEnum ImageDataJpeg::Load(base::Stream* stream, const wchar_t*)
{
    if (!stream)
        return VN_FAIL;
    auto decoder = std::make_unique<Decoder>();
    const unsigned size = stream->Size();
    decoder->bytes.resize(size);
    if (size == 0 || stream->Read(decoder->bytes.data(), size) != size)
        return VN_FAIL;
    if (!MarkersIntact(decoder->bytes))
    {
        mCutShort = true;
        return VN_FAIL;
    }
    jpeg_decompress_struct& info = decoder->info;
    info.err = jpeg_std_error(&decoder->error.manager);
    decoder->error.manager.error_exit = OnError;
    decoder->error.manager.output_message = OnMessage;
    jpeg_create_decompress(&info);
    decoder->created = true;
    jpeg_mem_src(&info, decoder->bytes.data(), static_cast<unsigned long>(decoder->bytes.size()));
    if (!ReadHeader(info))
        return VN_FAIL;
    if (info.num_components != 3 || (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_RGB))
        return VN_FAIL;
    const JDIMENSION width = info.image_width;
    const JDIMENSION height = info.image_height;
    if (width == 0 || height == 0 || static_cast<uint64_t>(width) * height * 4u > 0xFFFFFFFFull)
        return VN_FAIL;
    mWidth = static_cast<int32_t>(width);
    mHeight = static_cast<int32_t>(height);
    mBytesPerPixel = 3;
    mDecoder = std::move(decoder);
    return VN_OK;
}

VNResultEnum ImageDataJpeg::CopyPixels(uint32_t pitch, void* destination, HitMask* mask)
{
    const auto width = static_cast<uint32_t>(mWidth);
    const auto height = static_cast<uint32_t>(mHeight);
    if (!mDecoder || !destination || pitch < width * 4u)
        return VN_FAIL;
    const bool read = ReadRows(mDecoder->info, static_cast<uint8_t*>(destination), pitch);
    mDecoder.reset();
    if (!read)
        return VN_FAIL;
    // Every pixel is opaque.
    if (mask)
    {
        if (mask->GetCount() < width * height)
            mask->Resize(width * height, false);
        mask->SetFirst(width * height);
    }
    return VN_OK;
}

} // namespace render
