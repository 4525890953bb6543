#pragma once

#include "Core/Base/SaidOnce.h"

#include <cstdint>
#include <string>

namespace base
{
class Stream;
}

namespace render
{

// What a load of a picture found: no file, or a file of these bytes.
struct ImageFound
{
    bool exists = false;
    uint64_t size = 0;
    uint32_t checksum = 0;

    friend bool operator==(const ImageFound&, const ImageFound&) = default;
};

// The pictures a renderer refused at their load (missing, damaged, too large), by the file found (by the
// name when none was), with what the file held then. A later load that finds the same is refused without a
// word, so a fault is said once however often its picture is asked for (each frame cut from an atlas, each
// start of a level); a file that changed since is tried again.
class ImageRefusals : public base::SaidOnce<ImageFound>
{
public:
    using Found = ImageFound;

    // The stream's bytes, read whole from the start; the stream is left at its start again. Null: nothing
    // found.
    static Found Of(base::Stream* stream);

    // Remembers the refusal of what a load found; whether it is to be said: false when the same was refused
    // before.
    bool Refuse(const std::wstring& key, const Found& found) { return First(key, found); }
};

} // namespace render
