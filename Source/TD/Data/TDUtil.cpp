/*
 * Small numeric, geometric, text-parsing and logging helpers shared by the game's data readers and
 * world code. The number parsers saturate to the int range or reject non-finite values rather than
 * fail on large input. Every log line passes through sayProblem, which can drop lines already said
 * to a SaidOnce. TDFileFaults gathers faults while one file is read and says each key once, with a
 * count of repeats; readGameTextFile checks a file's size before reading it.
 */
#include "Source/TD/Data/TDUtil.h"

#include "Core/Base/StringUtils.h"

#include "Core/Base/Log.h"
#include "Core/Base/MathUtil.h"
#include "Core/Base/TextFormat.h"
#include "Core/File/FileLimits.h"
#include "Core/File/FileManager.h"
#include "Core/File/ReadFile.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

float pointDistance(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dy * dy + dx * dx);
}

float clampNonNegative(float v)
{
    return v < 0.0f ? 0.0f : v;
}

float minOf(float a, float b)
{
    return a > b ? b : a;
}

// Example: 45 gives 315, 90 gives 0, 300 gives 210.
float wrapAngleMinus90(float degrees)
{
    return degrees >= 90.0f ? degrees - 90.0f : degrees + 270.0f;
}

math::Point2 randomPointInRing(float centreX, float centreY, float outerRadius, float innerRadius)
{
    // The random fraction of a full turn is turned into radians.
    const float angle = math::Random() * 360.0f * 3.1415927f / 180.0f;
    // The radius is drawn uniformly between the two radii, so points lie denser near the inner
    // radius than an even spread over the ring's area would put them.
    const float radius = math::Random() * (outerRadius - innerRadius) + innerRadius;
    return math::Point2(centreX + std::cos(angle) * radius, centreY + std::sin(angle) * radius);
}

int clampIndex(int index, int count)
{
    // A negative index gives 0; an index past the end gives the last one: count 5, index 7 gives
    // 4.
    if (count <= 0 || index < 0)
        return 0;
    return index < count ? index : count - 1;
}

int randomIndex(int count, unsigned seed)
{
    if (count <= 0)
        return 0;
    const float r = math::Random(seed);
    // In float a product close to count may round up to it.
    return clampIndex(static_cast<int>(r * static_cast<float>(count)), count);
}

namespace
{
const char* skipBlanks(const char* p)
{
    // The same six characters that isspace accepts in the C locale.
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    return p;
}
} // namespace

bool readLeadingInt(const char* text, int* value)
{
    if (!text)
        return false;
    const char* p = skipBlanks(text);
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    // A sign with no digit after it ("-x") reads as no number.
    if (*p < '0' || *p > '9')
        return false;
    long long magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        // Growth stops once the magnitude passes INT_MAX + 1, so a long run of digits cannot
        // overflow the long long; the loop still consumes the rest of the digits. "-2147483648"
        // reaches INT_MIN exactly; "99999999999" is held to INT_MAX.
        if (magnitude <= static_cast<long long>(INT_MAX) + 1)
            magnitude = magnitude * 10 + (*p - '0');
    }
    long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX)
        signedValue = INT_MAX;
    if (signedValue < INT_MIN)
        signedValue = INT_MIN;
    *value = static_cast<int>(signedValue);
    return true;
}

int leadingInt(const char* text)
{
    int value = 0;
    readLeadingInt(text, &value);
    return value;
}

bool readLeadingFloat(const char* text, float* value)
{
    if (!text)
        return false;
    const char* p = skipBlanks(text);
    // from_chars takes no leading '+', so it is skipped here; "+-5" is refused, because from_chars
    // would accept the '-' that follows.
    if (*p == '+')
    {
        ++p;
        if (*p == '-')
            return false;
    }
    double parsed = 0.0;
    // from_chars works the same in every locale; general accepts both fixed and exponent forms. A
    // value outside double's range sets an error.
    const auto [end, error] = std::from_chars(p, p + std::strlen(p), parsed, std::chars_format::general);
    if (error != std::errc() || end == p)
        return false;
    const float narrowed = static_cast<float>(parsed);
    // This also catches "inf" and "nan" accepted by from_chars, and values such as 1e39 that fit a
    // double but overflow to infinity as a float.
    if (!std::isfinite(parsed) || !std::isfinite(narrowed))
        return false;
    *value = narrowed;
    return true;
}

int truncToInt(float value)
{
    if (std::isnan(value))
        return 0;
    // INT_MAX has no exact float form, so the comparison is made at 2^31, the first float past the
    // int range.
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string trimBlanks(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

void forEachSheetLine(const std::string& text,
                      const std::function<void(int lineNumber, const std::string& line)>& each)
{
    // Counts every line, blank ones included, so that the numbers match the file's lines.
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string raw = text.substr(start, end - start);
        // A text ending in '\n' yields no extra empty line, because the loop then stops.
        start = end + 1;
        ++lineNumber;

        std::string line;
        // Spaces are removed throughout the line, not only at its ends. Tabs stay, which is why a
        // tab-only line is caught by trimBlanks below.
        base::RemoveChar(raw, ' ', line);
        // A carriage return left by CR LF line ends belongs to no field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!trimBlanks(line).empty())
            each(lineNumber, line);
    }
}

namespace
{
void sayProblem(const std::wstring& text, base::SaidOnce<>* said)
{
    // The filter matches the whole formatted line, file name included, so the same problem in two
    // files is said twice.
    if (said && !said->First(text))
        return;
    base::LogMessage(*base::MainLog::Instance(), L"%s") % text;
}
} // namespace

void logDataProblem(const std::wstring& file, const std::wstring& what, base::SaidOnce<>* said)
{
    sayProblem(base::Format(L"Data file '%s': %s.\n") % file % what, said);
}

void logDataProblemAt(const std::wstring& file, int line, const std::wstring& what, base::SaidOnce<>* said)
{
    sayProblem(base::Format(L"Data file '%s': line %d: %s.\n") % file % line % what, said);
}

std::string readGameTextFile(const std::wstring& path, bool required, std::size_t maxBytes,
                             const wchar_t* kind, base::SaidOnce<>* said, bool* tooLarge)
{
    bool refused = false;
    std::string text = base::ReadTextFileAtMost(path, static_cast<unsigned>(maxBytes), &refused);
    if (tooLarge)
        *tooLarge = refused;
    // A refused file is always logged. A missing one is logged only when required; a file that
    // exists but is empty is not logged here.
    if (refused)
        logDataProblem(path, filelimits::LargerThan(maxBytes, kind) + L"; it is not read", said);
    else if (text.empty() && required && !file::FileManager::Instance()->Exists(path))
        logDataProblem(path, L"missing", said);
    return text;
}

void TDFileFaults::add(int line, const std::wstring& text, const std::wstring& key)
{
    // An empty key makes the text its own key.
    const std::wstring& known = key.empty() ? text : key;
    // Only the first add of a key is stored, with its line; repeats are only counted in mMet.
    if (mMet.First(known))
        mFirstMet.push_back({known, text, line});
}

void TDFileFaults::say(const std::wstring& file, base::SaidOnce<>* said)
{
    for (const Fault& fault : mFirstMet)
    {
        // Example: a key added 3 times is said once with "(and on 2 more lines)".
        const int more = mMet.Times(fault.key) - 1;
        const std::wstring text = more == 0 ? fault.text
                                            : fault.text + L" (and on " + std::to_wstring(more) +
                                                  (more == 1 ? L" more line)" : L" more lines)");
        if (fault.line > 0)
            logDataProblemAt(file, fault.line, text, said);
        else
            logDataProblem(file, text, said);
    }
    // Both are cleared, so the next file read through this tally starts from nothing.
    mFirstMet.clear();
    mMet.Clear();
}
