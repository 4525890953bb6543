#include "Core/Render/ImageRefusals.h"

#include "Core/Base/Stream.h"

#include <zlib.h>

#include <vector>

namespace render
{

ImageRefusals::Found ImageRefusals::Of(base::Stream* stream)
{
    Found found;
    if (!stream || stream->Seek(0, base::kSeekBegin) != 0)
        return found;
    found.exists = true;
    // Only a picture already refused, or being refused, is read here: the price of honesty about a file
    // mended while the game runs.
    std::vector<uint8_t> buffer(64 * 1024);
    uLong crc = crc32(0, nullptr, 0);
    for (unsigned read; (read = stream->Read(buffer.data(), static_cast<unsigned>(buffer.size()))) > 0;)
    {
        crc = crc32(crc, buffer.data(), read);
        found.size += read;
    }
    found.checksum = static_cast<uint32_t>(crc);
    stream->Seek(0, base::kSeekBegin);
    return found;
}

} // namespace render
