// JPEG files through the engine's own decoder: the marker walk and header read, then the decode into a buffer
// of the declared size and the mask. (Files it refuses go to the image library, which is not ours to fuzz.)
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
    auto image = std::make_unique<render::ImageDataJpeg>();
    if (image->Load(&stream, L".jpg") != VN_OK)
        return 0;
    const auto w = static_cast<uint32_t>(image->GetWidth());
    const auto h = static_cast<uint32_t>(image->GetHeight());
    // A header may declare any size up to 65535 squared from a few bytes: decode only what a test run can
    // hold.
    if (static_cast<uint64_t>(w) * h > (uint64_t{1} << 22))
        return 0;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    render::HitMask mask;
    mask.Resize(w * h, false);
    image->CopyPixels(w * 4, pixels.data(), &mask);
    return 0;
}
