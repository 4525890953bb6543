#pragma once

#include <string>

namespace base
{
class Stream;
}

namespace file
{
class FileInfo;

// Largest file read whole into memory by a reader that names no bound of its own; a bigger one is treated as
// damaged rather than allocated. The engine's and the game's readers pass their kind's bound from filelimits
// (Core/File/FileLimits.h) or tdlimits.
inline constexpr unsigned kMaxWholeFileSize = 1u << 30;

// Every byte of the stream into bytes, judged first by the size the stream gives (a loose file's from the
// file system, a packed one's from the pack's index: neither reads a byte of it). False when it is larger
// than maxSize (*tooLarge then tells; nothing of it was read), cannot be allocated, or a read falls short (a
// short read is a failure, never a shorter text). The one way a reader takes a whole file into memory.
bool ReadWholeStream(base::Stream& stream, std::string& bytes, unsigned maxSize, bool* tooLarge = nullptr);

// Every byte of the found file's stream into text; false when it cannot be opened, is larger than maxSize
// (judged by the size its container gives, before anything is read), or a read falls short (a short read is a
// failure, never a shorter text). *tooLarge, when given, tells the size apart from the other failures.
bool ReadWholeFile(const FileInfo& info, std::string& text, unsigned maxSize = kMaxWholeFileSize,
                   bool* tooLarge = nullptr);

// The whole file found through the file manager (packs first), up to its first NUL byte; empty on any
// failure.
std::string ReadFileToString(const std::wstring& name);
} // namespace file

namespace base
{
// As file::ReadFileToString, and a leading UTF-8 byte-order mark is dropped (*hadByteOrderMark tells).
// Lives with the file layer because it reads through the file manager's mounts.
std::string ReadTextFile(const std::wstring& path, bool* hadByteOrderMark = nullptr);
// As ReadTextFile, for a file that may hold at most maxSize bytes: a larger one, loose or packed, is refused
// by its size before any of it is read, reads as empty, and *tooLarge tells.
std::string ReadTextFileAtMost(const std::wstring& path, unsigned maxSize, bool* tooLarge);
} // namespace base
