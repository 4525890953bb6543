/*
 * Reads and writes the binary index of a pack. It starts with a 4-byte length that must be 6, six
 * magic bytes and a 4-byte entry count. Each entry then has a 4-byte unit count, that many
 * UTF-16LE units of name, and a 13-byte PackEntry. Every number is little-endian and is handled
 * byte by byte, so the host's byte order does not matter. Read checks each count against the bytes
 * left and against kPackIndexBytes before reading what it counts, and leaves the index empty on
 * any failure.
 */
#include "Core/File/PackIndex.h"

#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileLimits.h"

#include <cstring>
#include <vector>

namespace file
{
namespace
{
constexpr std::uint32_t kMagicLength = 6;
// Smallest entry on disk: name length, an empty name, size, offset, flag, reserved.
constexpr std::uint64_t kMinEntryBytes = 4 + 13;

bool ReadExact(base::Stream* stream, void* data, unsigned n)
{
    // A zero count succeeds without touching the stream.
    return n == 0 || stream->Read(data, n) == n;
}

bool WriteExact(base::Stream* stream, const void* data, unsigned n)
{
    return n == 0 || stream->Write(data, n) == n;
}

bool ReadU32(base::Stream* stream, std::uint32_t& value)
{
    unsigned char b[4];
    if (!ReadExact(stream, b, 4))
        return false;
    // Casting the top byte to 32 bits keeps the shift by 24 out of int's sign bit. The bytes 01 02
    // 00 00 read as 513.
    value = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
    return true;
}

bool WriteU32(base::Stream* stream, std::uint32_t value)
{
    const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                static_cast<unsigned char>(value >> 16),
                                static_cast<unsigned char>(value >> 24)};
    return WriteExact(stream, b, 4);
}

// Bytes between the stream's position and its end.
std::uint64_t Remaining(base::Stream* stream)
{
    // A position at or past the end gives 0 rather than a wrapped difference.
    const std::uint32_t size = stream->Size();
    const std::uint32_t pos = stream->Seek(0, 1);
    return pos < size ? size - pos : 0;
}

VNResultEnum Fail(std::wstring* why, std::wstring text)
{
    if (why)
        *why = std::move(text);
    return VN_FAIL;
}

// n UTF-16LE units into text; false when fewer bytes are left.
bool ReadUnits(base::Stream* stream, std::uint32_t n, std::wstring& text)
{
    // Checked before anything is reserved: a damaged length must not turn into a huge allocation.
    if (std::uint64_t(n) * 2 > Remaining(stream))
        return false;
    // For example, n = 3 takes 6 bytes, with the low byte of each unit first.
    std::vector<unsigned char> bytes(std::size_t(n) * 2);
    if (!ReadExact(stream, bytes.data(), static_cast<unsigned>(bytes.size())))
        return false;
    std::u16string units(n, u'\0');
    for (std::uint32_t i = 0; i < n; ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    text = base::FromUtf16(units);
    return true;
}

std::wstring IndexTooLarge()
{
    return L"its index is " + filelimits::LargerThan(filelimits::kPackIndexBytes, L"a pack's index");
}
} // namespace

VNResultEnum PackEntry::Read(base::Stream* stream)
{
    // The layout is size at byte 0, offset at 4, flag at 8 and reserved at 9, the same order Write
    // uses.
    unsigned char b[13];
    if (!ReadExact(stream, b, sizeof b))
        return VN_FAIL;
    auto u32 = [&](int at)
    { return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24); };
    size = u32(0);
    offset = u32(4);
    flag = b[8];
    reserved = u32(9);
    return VN_OK;
}

VNResultEnum PackEntry::Write(base::Stream* stream) const
{
    if (!WriteU32(stream, size) || !WriteU32(stream, offset) || !WriteExact(stream, &flag, 1) ||
        !WriteU32(stream, reserved))
        return VN_FAIL;
    return VN_OK;
}

VNResultEnum ReadWideString(base::Stream* stream, std::wstring& text)
{
    std::uint32_t n = 0;
    if (!ReadU32(stream, n) || !ReadUnits(stream, n, text))
        return VN_FAIL;
    return VN_OK;
}

VNResultEnum WriteWideString(base::Stream* stream, const std::wstring& text)
{
    const std::u16string units = base::ToUtf16(text);
    std::vector<unsigned char> bytes(units.size() * 2);
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        bytes[2 * i] = static_cast<unsigned char>(units[i]);
        bytes[2 * i + 1] = static_cast<unsigned char>(units[i] >> 8);
    }
    // The byte count, which is twice the number of units, must fit the 32-bit unsigned write; that
    // is why the number of units is limited.
    if (units.size() > 0xFFFFFFFFu / 2 || !WriteU32(stream, static_cast<std::uint32_t>(units.size())) ||
        !WriteExact(stream, bytes.data(), static_cast<unsigned>(bytes.size())))
        return VN_FAIL;
    return VN_OK;
}

VNResultEnum PackIndex::Read(base::Stream* stream, std::wstring* why)
{
    // The index is cleared here and again at each later failure, so a failed read never leaves a
    // partial index.
    clear();
    if (!stream)
        return Fail(why, L"no stream");
    const std::uint64_t fileSize = stream->Size();

    // The index is read into memory entry by entry, and a pack may be gigabytes: the index, not the file,
    // is held to its bound, each entry judged by its counts before it is read.
    const std::uint64_t start = stream->Seek(0, base::kSeekCurrent);
    const auto indexBytes = [&] { return std::uint64_t(stream->Seek(0, base::kSeekCurrent)) - start; };

    std::uint32_t magicLength = 0;
    char magic[kMagicLength];
    if (!ReadU32(stream, magicLength) || magicLength != kMagicLength ||
        !ReadExact(stream, magic, kMagicLength) || std::memcmp(magic, kPackMagic, kMagicLength) != 0)
        return Fail(why, L"not a pack (bad magic)");

    std::uint32_t count = 0;
    if (!ReadU32(stream, count))
        return Fail(why, L"index cut short");
    // Every entry takes at least 17 bytes, so 170 bytes left allow at most 10 entries. A larger
    // count is refused before the loop starts.
    if (count > Remaining(stream) / kMinEntryBytes)
        return Fail(why, L"entry count larger than the file can hold");

    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::wstring name;
        PackEntry entry;
        std::uint32_t units = 0;
        // The 4 length bytes just read are counted both in indexBytes and in this entry's 17, so 4
        // is taken off. After a 14-byte header, the first of two entries with 5 units totals 18 +
        // 10 + 34 - 4 = 58.
        const bool lengthRead = ReadU32(stream, units);
        // This entry whole, with the smallest of those still to come.
        if (lengthRead &&
            indexBytes() + 2ull * units + (count - i) * kMinEntryBytes - 4 > filelimits::kPackIndexBytes)
        {
            clear();
            return Fail(why, IndexTooLarge());
        }
        if (!lengthRead || !ReadUnits(stream, units, name) || entry.Read(stream) != VN_OK)
        {
            clear();
            return Fail(why, L"index cut short or name length beyond the file");
        }
        // The sum is done in 64 bits so it cannot wrap: an offset of 0xFFFFFFF0 plus a size of
        // 0x20 is checked as 0x100000010.
        if (std::uint64_t(entry.offset) + entry.size > fileSize)
        {
            clear();
            return Fail(why, L"entry data lies beyond the end of the file");
        }
        // A repeated name keeps its first entry.
        emplace(std::move(name), entry);
    }
    return VN_OK;
}

VNResultEnum PackIndex::Write(base::Stream* stream) const
{
    // Any failed write returns at once, leaving whatever was already written in the stream.
    if (!stream || !WriteU32(stream, kMagicLength) || !WriteExact(stream, kPackMagic, kMagicLength) ||
        size() > 0xFFFFFFFFu || !WriteU32(stream, static_cast<std::uint32_t>(size())))
        return VN_FAIL;
    for (const auto& [name, entry] : *this)
    {
        if (WriteWideString(stream, name) != VN_OK || entry.Write(stream) != VN_OK)
            return VN_FAIL;
    }
    return VN_OK;
}

std::uint64_t PackIndex::GetHeaderSize() const
{
    // The fixed header is 14 bytes: the magic length field, six magic bytes and the count. One
    // entry with a 5-unit name adds 10 + 4 + 13, for a total of 41, matching what Write produces.
    std::uint64_t total = kMagicLength + 8;
    for (const auto& [name, entry] : *this)
        total += 2 * base::ToUtf16(name).size() + 4 + 13;
    return total;
}
} // namespace file
