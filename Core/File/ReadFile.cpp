/*
 * Reads whole files into strings, with ReadWholeStream as the single place that checks a stream's
 * reported size against the caller's bound and kMaxWholeFileSize before allocating. A short read
 * counts as a failure there. ReadWholeFile opens a FileInfo's stream for it, and ReadFound first
 * finds the file through the file manager. The text readers cut the result at its first NUL and
 * can drop a leading UTF-8 byte-order mark.
 */
#include "Core/File/ReadFile.h"

#include "Core/Base/Stream.h"
#include "Core/File/FileManager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace
{
// Reads the file found under name into text; false when it is missing, larger than maxSize or cannot be read
// whole.
bool ReadFound(const std::wstring& name, std::string& text, unsigned maxSize = file::kMaxWholeFileSize,
               bool* tooLarge = nullptr)
{
    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance()->FindFile(name));
    return info && file::ReadWholeFile(*info, text, maxSize, tooLarge);
}

std::string WithoutByteOrderMark(std::string text, bool* hadByteOrderMark)
{
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0)
    {
        if (hadByteOrderMark)
            *hadByteOrderMark = true;
        text.erase(0, 3);
    }
    return text;
}

// Cuts at the first NUL, so "ab\0cd" becomes "ab"; text without a NUL is returned whole.
std::string UpToNul(std::string text)
{
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}
} // namespace

namespace file
{
bool ReadWholeStream(base::Stream& stream, std::string& bytes, unsigned maxSize, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    const unsigned n = stream.Size();
    // The smaller bound wins: a caller's maxSize above kMaxWholeFileSize is still held to 1 GiB.
    if (n > std::min(maxSize, kMaxWholeFileSize))
    {
        if (tooLarge)
            *tooLarge = true;
        return false;
    }
    std::string buffer;
    try
    {
        // A size the heap cannot give is a plain failure, with *tooLarge left false.
        buffer.resize(n);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    if (n > 0 && stream.Read(buffer.data(), n) != n)
        return false;
    // bytes is replaced only on success, so a failed read leaves the caller's string as it was.
    bytes = std::move(buffer);
    return true;
}

bool ReadWholeFile(const FileInfo& info, std::string& text, unsigned maxSize, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    std::unique_ptr<base::Stream> stream(info.OpenStream());
    return stream && ReadWholeStream(*stream, text, maxSize, tooLarge);
}

std::string ReadFileToString(const std::wstring& name)
{
    std::string text;
    if (!ReadFound(name, text))
        return std::string();
    return UpToNul(std::move(text));
}
} // namespace file

namespace base
{
std::string ReadTextFile(const std::wstring& path, bool* hadByteOrderMark)
{
    if (hadByteOrderMark)
        *hadByteOrderMark = false;
    std::string text;
    if (!ReadFound(path, text))
        return std::string();
    return UpToNul(WithoutByteOrderMark(std::move(text), hadByteOrderMark));
}

std::string ReadTextFileAtMost(const std::wstring& path, unsigned maxSize, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    std::string text;
    if (!ReadFound(path, text, maxSize, tooLarge))
        return std::string();
    return UpToNul(WithoutByteOrderMark(std::move(text), nullptr));
}
} // namespace base
