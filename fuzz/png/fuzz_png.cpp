// PNG files through the engine's own road: the header read that sizes a texture before anything is decoded,
// then the plain-PNG decoder's load (chunks, checksums, header) and the decode of what the load accepted,
// which may fail on damaged image data but must fail cleanly: it may run later on a worker. (Files the load
// refuses go to the image library, which is not ours to fuzz.)
#include "Core/Base/MemoryStream.h"
#include "Core/Render/HitMask.h"
#include "Core/Render/ImageLoader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    base::MemoryStream stream(data, static_cast<unsigned>(size));
    render::ImageHeader header;
    for (const wchar_t* extension : {L".png", L".dds", L".jpg", L".bmp", L".gif", L".tga"})
        (void)render::ImageLoader::ReadHeader(&stream, extension, nullptr, &header);
    // A header may declare a million squared from a few bytes: the game refuses what the renderer cannot
    // hold before decoding, and a test run decodes only what it can hold.
    if (!render::ImageLoader::ReadHeader(&stream, L".png", nullptr, &header) ||
        static_cast<uint64_t>(header.width) * header.height > (uint64_t{1} << 22))
        return 0;
    auto image = std::make_unique<render::ImageDataPng>();
    if (image->Load(&stream, L".png") != VN_OK)
        return 0;
    const auto w = static_cast<uint32_t>(image->GetWidth());
    const auto h = static_cast<uint32_t>(image->GetHeight());
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    render::HitMask mask;
    mask.Resize(w * h, false);
    (void)image->CopyPixels(w * 4, pixels.data(), &mask);
    return 0;
}
