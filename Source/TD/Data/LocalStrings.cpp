#include "Source/TD/Data/LocalStrings.h"

#include "Core/Base/SaidOnce.h"
#include "Core/Base/Stream.h"
#include "Core/Base/StringTokenizer.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileHandle.h"
#include "Core/File/FileManager.h"
#include "Source/TD/Data/TDLimits.h"
#include "Source/TD/Data/TDUtil.h"

#include <memory>

LocalStrings::LocalStrings()
{
    load(kSheet);
}

std::vector<base::SingletoneBase*> LocalStrings::GetDependencies()
{
    return {file::FileManager::Instance()};
}

namespace
{
// The text encoding the file's first bytes give away when it is none that reads as UTF-8 (a sheet saved as
// "Unicode" by an editor), or empty: such a file's NUL bytes would end it after its first letter, and what
// is left is no text anyone wrote.
std::wstring foreignEncoding(const std::wstring& path)
{
    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance()->FindFile(path));
    std::unique_ptr<base::Stream> stream(info ? info->OpenStream() : nullptr);
    unsigned char head[4] = {};
    const unsigned got = stream ? stream->Read(head, sizeof head) : 0;
    if (got >= 4 && ((head[0] == 0xFF && head[1] == 0xFE && head[2] == 0 && head[3] == 0) ||
                     (head[0] == 0 && head[1] == 0 && head[2] == 0xFE && head[3] == 0xFF)))
        return L"UTF-32";
    if (got >= 2 && head[0] == 0xFF && head[1] == 0xFE)
        return L"UTF-16 (little-endian)";
    if (got >= 2 && head[0] == 0xFE && head[1] == 0xFF)
        return L"UTF-16 (big-endian)";
    // Without a byte-order mark: a first letter of Latin text has its other byte 0.
    if (got >= 2 && head[0] != 0 && head[1] == 0)
        return L"UTF-16 (little-endian)";
    if (got >= 2 && head[0] == 0 && head[1] != 0)
        return L"UTF-16 (big-endian)";
    return std::wstring();
}
} // namespace

void LocalStrings::load(const std::wstring& path)
{
    const std::size_t before = mStrings.size();
    // Its size is judged first: the first bytes of a file too large tell nothing of its encoding.
    bool tooLarge = false;
    const std::string text =
        readGameTextFile(path, true, tdlimits::kStringsBytes, L"a strings sheet", nullptr, &tooLarge);
    if (tooLarge)
    {
        mSheetEmpty = mStrings.empty();
        return;
    }
    if (const std::wstring encoding = foreignEncoding(path); !encoding.empty())
    {
        logDataProblem(path, L"written in " + encoding + L", not in UTF-8; every text reads ???");
        mSheetEmpty = mStrings.empty();
        return;
    }
    parse(text, path);
    const bool exists = file::FileManager::Instance()->Exists(path);
    mSheetEmpty = mStrings.empty();
    if (mStrings.size() == before && exists)
        logDataProblem(path, L"holds no text; every text reads ???");
}

void LocalStrings::parse(const std::string& text, const std::wstring& path)
{
    // The line each key of this text was first given on: a key given again is said once, with both lines.
    std::map<std::wstring, int> firstLine;
    base::SaidOnce<> repeatSaid;
    int firstMalformed = 0;
    int malformed = 0;
    base::StringTokenizer<std::string> lines(text, '\n', false);
    std::string line;
    for (int number = 1; lines.Next(line); ++number)
    {
        if (line.empty())
            continue;
        base::StringTokenizer<std::string> fields(line, ';', false);
        std::string key;
        std::string value;
        fields.Next(key);
        fields.Next(value);
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        if (!base::IsValidUtf8(line) && malformed++ == 0)
            firstMalformed = number;
        std::wstring wideKey = base::ToWide(key, base::kEncodingUtf8);
        // A blank line of a CR LF file leaves a key of its CR alone: no key anyone asks for.
        const bool blankKey = wideKey.empty() || wideKey == L"\r";
        if (const auto [at, first] = firstLine.emplace(wideKey, number);
            !first && !blankKey && repeatSaid.First(wideKey))
            logDataProblemAt(path, number,
                             L"the key '" + wideKey + L"' is given again (first on line " +
                                 std::to_wstring(at->second) + L"); the last text is used");
        mStrings[std::move(wideKey)] = base::ToWide(value, base::kEncodingUtf8);
    }
    if (malformed > 0)
        logDataProblemAt(path, firstMalformed,
                         L"invalid UTF-8 (" + std::to_wstring(malformed) +
                             (malformed == 1 ? L" line" : L" lines in all") +
                             L"); what cannot be read shows as a replacement character");
}

void LocalStrings::appendMissing(const std::wstring& key)
{
    file::FileHandle sheet;
    if (sheet.Open(kSheet, 2, 2) != VN_OK)
        return;
    // A last line without its line break would swallow the new key.
    if (sheet.Size() > 0)
    {
        char last = '\n';
        sheet.Seek(-1, 2);
        sheet.Read(&last, 1, nullptr);
        if (last != '\n')
            sheet.Write("\n", 1, nullptr);
    }
    sheet.Seek(0, 2);
    const std::string line = base::ToNarrow(key, base::kEncodingUtf8) + ";???\r\n";
    sheet.Write(line.data(), static_cast<unsigned>(line.size()), nullptr);
    sheet.Close();
}

std::wstring LocalStrings::get(const std::wstring& key)
{
    auto found = mStrings.find(key);
    if (found == mStrings.end())
    {
        if (!mSheetEmpty)
            appendMissing(key);
        found = mStrings.emplace(key, L"???").first;
    }
    return withLineBreaks(found->second);
}

std::wstring LocalStrings::getOr(const std::wstring& key, const std::wstring& fallback) const
{
    const auto found = mStrings.find(key);
    return found == mStrings.end() ? fallback : withLineBreaks(found->second);
}

std::wstring LocalStrings::withLineBreaks(const std::wstring& stored)
{
    if (stored.size() <= 1 || stored.find(L'\\') == std::wstring::npos)
        return stored;
    std::wstring text;
    text.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i)
    {
        if (stored[i] == L'\\' && i + 1 < stored.size() && stored[i + 1] == L'n')
        {
            text.push_back(L'\n');
            ++i;
        }
        else
        {
            text.push_back(stored[i]);
        }
    }
    return text;
}
