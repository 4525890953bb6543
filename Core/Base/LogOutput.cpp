#include "Core/Base/LogOutput.h"

#include "Core/Base/TextEncoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base
{

void LogDebugOutput::Write(const std::wstring& text)
{
    // There is no debugger channel on Linux: standard error is where developers look.
    const std::string bytes = ToNarrow(text, kEncodingUtf8);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

namespace
{
// The replaced log's room kept for this one; a larger old log is cut down to it first.
constexpr long long kKeptRoom = 1 << 20;

// Writes what it can of bytes at offset; the bytes written (fewer when the disk is full or a file-size
// limit is reached).
long long WriteAt(int file, const char* bytes, long long size, long long offset)
{
    long long done = 0;
    while (done < size)
    {
        const ssize_t n = ::pwrite(file, bytes + done, static_cast<size_t>(size - done), offset + done);
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return done;
}
} // namespace

LogUtf8File::LogUtf8File(const std::wstring& path)
{
    // Not truncated on opening: on a full disk the blocks of the log being replaced are where this one can
    // still be written, and a truncation would hand them back before they could be used again. The old text
    // is blanked instead (HTML ignores the white space) and cut off at the end.
    mFile = ::open(ToNarrow(path, kEncodingUtf8).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (mFile < 0)
        return;
    struct stat info
    {
    };
    long long old = ::fstat(mFile, &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : 0;
    if (old > kKeptRoom)
    {
        (void)::ftruncate(mFile, kKeptRoom);
        old = kKeptRoom;
    }
    const std::string blank(static_cast<size_t>(std::min<long long>(old, 64 * 1024)), ' ');
    long long blanked = 0;
    while (blanked < old)
    {
        const long long n =
            WriteAt(mFile, blank.data(), std::min<long long>(old - blanked, blank.size()), blanked);
        blanked += n;
        if (n == 0)
            break;
    }
    // Old text that could not be blanked (a file-size limit below it) goes now.
    if (blanked < old)
        (void)::ftruncate(mFile, blanked);
    mEnd = blanked;
}

LogUtf8File::~LogUtf8File()
{
    if (mFile < 0)
        return;
    if (mEnd > mWritten)
        (void)::ftruncate(mFile, mWritten);
    ::close(mFile);
}

void LogUtf8File::Write(const std::wstring& text)
{
    if (mFile < 0)
        return;
    const std::string bytes = ToNarrow(text, kEncodingUtf8);
    // What does not fit now is lost; the next write tries again at the end of what was kept.
    mWritten += WriteAt(mFile, bytes.data(), static_cast<long long>(bytes.size()), mWritten);
}

bool LogUtf8File::IsOpen() const
{
    return mFile >= 0;
}

} // namespace base
