#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace base
{
class Stream;
}

namespace render
{

// The pictures a renderer refused at their load (missing, damaged, too large), by the file found (by the
// name when none was), with what the file held then. A later load that finds the same is refused without a
// word, so a fault is said once however often its picture is asked for (each frame cut from an atlas, each
// start of a level); a file that changed since is tried again.
class ImageRefusals
{
public:
    // What a load found: no file, or a file of these bytes.
    struct Found
    {
        bool exists = false;
        uint64_t size = 0;
        uint32_t checksum = 0;

        friend bool operator==(const Found&, const Found&) = default;
    };

    // The stream's bytes, read whole from the start; the stream is left at its start again. Null: nothing
    // found.
    static Found Of(base::Stream* stream);

    // What the refused load of a file (or name) found, or null when it was not refused.
    const Found* Find(const std::wstring& key) const;
    void Remember(const std::wstring& key, const Found& found) { mRefused[key] = found; }
    // Remembers the refusal of what a load found; whether it is to be said: false when the same was refused
    // before.
    bool Refuse(const std::wstring& key, const Found& found);
    void Forget(const std::wstring& key) { mRefused.erase(key); }

private:
    std::map<std::wstring, Found> mRefused;
};

} // namespace render
