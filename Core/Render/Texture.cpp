/*
 * Sizes texture levels and implements the device-independent part of Texture: registration with
 * its Render, hit testing against the mask, and two ways of filling from a decoded image. The
 * image is either decoded at once through a staging buffer and CreateFromPixels, or handed to
 * TextureFills, whose pending fill is completed before the texture is hit-tested or its mask is
 * read.
 */
#include "Core/Render/Texture.h"

#include "Core/Render/HitMask.h"
#include "Core/Render/ImageLoader.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextureFills.h"

#include <memory>
#include <new>

namespace render
{

// Compressed rows are rows of 4 × 4 blocks, 8 bytes each for DXT1 and 16 for DXT3/DXT5: a width of
// 10 gives 3 blocks, so 24 or 48 bytes, and 40 bytes uncompressed.
uint32_t TextureRowPitch(uint32_t width, int32_t compression)
{
    switch (compression)
    {
    case CompressionDXT1:
        return (width + 3) / 4 * 8;
    case CompressionDXT3:
    case CompressionDXT5:
        return (width + 3) / 4 * 16;
    default:
        return width * 4;
    }
}

// A 10 × 10 DXT5 level has 3 block rows of 48 bytes, so 144 bytes; an unknown kind counts as
// 32-bit pixels with one row per pixel row.
uint32_t TextureLevelSize(uint32_t width, uint32_t height, int32_t compression)
{
    const uint32_t rows =
        compression >= CompressionDXT1 && compression <= CompressionDXT5 ? (height + 3) / 4 : height;
    return TextureRowPitch(width, compression) * rows;
}

Texture::Texture(Render* render) : mRender(render)
{
    if (mRender)
        mRender->RegisterTexture(this);
}

Texture::~Texture()
{
    // A pending decode is cancelled first, which waits out a worker that holds it, so TextureFills
    // never fills a destroyed texture.
    if (mFillPending)
        TextureFills::Instance().Cancel(this);
    if (mRender)
        mRender->UnregisterTexture(this);
}

bool Texture::HitTest(int32_t x, int32_t y) const
{
    EnsureFilled();
    if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= mWidth || static_cast<uint32_t>(y) >= mHeight)
        return false;
    // Bits run along rows: in a 4-wide texture, pixel (1, 2) is bit 9, which is byte 1, bit 1; a
    // mask shorter than the texture, or an empty one, tests false.
    const uint64_t bit = static_cast<uint64_t>(x) + static_cast<uint64_t>(y) * mWidth;
    if (bit / 8 >= mHitBits.size())
        return false;
    return (mHitBits[bit / 8] >> (bit % 8)) & 1u;
}

void Texture::EnsureFilled() const
{
    // The fill is the texture's pending creation, not a change a const user could see.
    if (mFillPending)
        (void)TextureFills::Instance().Complete(const_cast<Texture*>(this));
}

} // namespace render

namespace render
{

VNResultEnum Texture::CreateFromImage(ImageData* image)
{
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return VN_FAIL;
    const auto width = static_cast<uint32_t>(image->GetWidth());
    const auto height = static_cast<uint32_t>(image->GetHeight());
    int32_t compression = image->GetCompression();
    if (compression < CompressionNone || compression > CompressionDXT5)
        compression = CompressionNone; // any other kind is taken as 32-bit pixels
    // The decoder writes the top level only; the texture gets that one level (a chain with unfilled levels
    // would sample garbage when minified).
    const uint64_t size = static_cast<uint64_t>(TextureRowPitch(width, compression)) *
                          (compression == CompressionNone ? height : (height + 3) / 4);
    // Both the level size and the pixel count must fit 32 bits: CreateFromPixels takes a 32-bit
    // size and the mask is resized to width × height computed in 32 bits.
    if (size > 0xFFFFFFFFull || static_cast<uint64_t>(width) * height > 0xFFFFFFFFull)
        return VN_FAIL;
    // Left uninitialised: every decoder writes each byte of the level or fails, and clearing megabytes the
    // decoder overwrites at once cost a quarter of the start-up.
    std::unique_ptr<uint8_t[]> staging(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!staging)
        return VN_FAIL;
    HitMask mask;
    try
    {
        mask.Resize(width * height, false);
    }
    catch (const std::bad_alloc&)
    {
        return VN_FAIL;
    }
    if (const VNResultEnum r = image->CopyPixels(TextureRowPitch(width, compression), staging.get(), &mask);
        r != VN_OK)
        return r;
    if (const VNResultEnum r =
            CreateFromPixels(width, height, compression, staging.get(), static_cast<uint32_t>(size));
        r != VN_OK)
        return r;
    // The mask is taken only once the device texture exists, so a failure leaves the previous mask
    // in place.
    mHitBits = mask.Take();
    return VN_OK;
}

VNResultEnum Texture::CreateFromImageLater(std::unique_ptr<ImageData> image, const std::wstring& name,
                                           DecodeFailed failed)
{
    // A texture whose fill is still pending is refused, so TextureFills holds at most one entry
    // per texture.
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0 || mFillPending)
        return VN_FAIL;
    const auto width = static_cast<uint32_t>(image->GetWidth());
    const auto height = static_cast<uint32_t>(image->GetHeight());
    int32_t compression = image->GetCompression();
    if (compression < CompressionNone || compression > CompressionDXT5)
        compression = CompressionNone;
    const uint64_t size = static_cast<uint64_t>(TextureRowPitch(width, compression)) *
                          (compression == CompressionNone ? height : (height + 3) / 4);
    if (size > 0xFFFFFFFFull || static_cast<uint64_t>(width) * height > 0xFFFFFFFFull)
        return VN_FAIL;
    // The size is set now so it can be used before the pixels exist.
    mWidth = width;
    mHeight = height;
    mFillPending = true;
    TextureFills::Instance().Defer(this, std::move(image), compression, TextureRowPitch(width, compression),
                                   static_cast<uint32_t>(size), name, std::move(failed));
    return VN_OK;
}

} // namespace render
