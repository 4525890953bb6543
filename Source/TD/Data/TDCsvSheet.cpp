#include "Source/TD/Data/TDCsvSheet.h"

#include "Core/Base/TextEncoding.h"
#include "Core/Base/TextFormat.h"
#include "Core/File/FileManager.h"
#include "Source/TD/Data/TDLimits.h"
#include "Source/TD/Data/TDUtil.h"

#include <algorithm>
#include <cmath>
#include <tinyxml2.h>
#include <vector>

namespace
{
std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t found = line.find(';', start);
        if (found == std::string::npos)
        {
            fields.push_back(trimBlanks(line.substr(start)));
            return fields;
        }
        fields.push_back(trimBlanks(line.substr(start, found - start)));
        start = found + 1;
    }
}

// One line's text ready for splitting: trimmed; a data row's decimal commas become points; then one
// trailing carriage return goes and the line is trimmed again.
std::string prepareLine(std::string line, bool row)
{
    line = trimBlanks(line);
    if (row)
        std::replace(line.begin(), line.end(), ',', '.');
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return trimBlanks(line);
}

bool hasColumn(const std::vector<std::string>& columns, const char* name)
{
    return std::find(columns.begin(), columns.end(), name) != columns.end();
}

// The columns of the prototype sheets that hold text; every other one is a number (flags are numbers or
// the words "true" and "false").
bool isTextColumn(const std::string& column)
{
    static const char* const kText[] = {"name",   "psd",    "img",   "special", "fillColor",
                                        "onFire", "onAmmo", "onHit", "addons"};
    return std::any_of(std::begin(kText), std::end(kText), [&](const char* text) { return column == text; });
}

bool isNumberField(const std::string& field)
{
    float value = 0.0f;
    return field.empty() || readLeadingFloat(field.c_str(), &value) || field == "true" || field == "false";
}

// The range of a number column the game can use; a value outside is clamped to it with a line. A column of
// a prototype kind that must be positive ("positive") takes fallback for a value that is not.
struct ColumnRange
{
    const char* column;
    float low;
    float high;
    bool positive = false;
    float fallback = 0.0f;
};

// Costs, rewards and incomes are never negative (a negative price pays the player), times lie within an
// hour, sizes within the map's reach; the largest values are far above any the game is balanced for.
constexpr float kMoney = static_cast<float>(tdlimits::kMoney);
constexpr ColumnRange kCommonRanges[] = {
    {"strength", 0.0f, 1.0e6f},
    {"cooldown", 0.0f, 3600.0f},
    {"health", 0.0f, 1.0e6f},
    {"speed", 0.0f, 1.0e5f},
    {"r", 0.0f, 1.0e4f},
    {"cost", 0.0f, kMoney},
    {"tierCost", 0.0f, kMoney},
    {"goldIncome", 0.0f, kMoney},
    {"explodeStr", 0.0f, 1.0e6f},
    {"explodeRadius", 0.0f, 1.0e4f},
    {"tierK", 0.0f, 100.0f},
    {"fps", 0.0f, 1000.0f},
    {"timeout", 0.0f, 3600.0f},
    {"tierUpdates", 0.0f, static_cast<float>(tdlimits::kTierUpdates)},
    {"stars", 0.0f, static_cast<float>(tdlimits::kStars)},
};
// A unit without health would die as it comes and pay its reward; one that does not walk would hold the
// level open for good (it walks at about the pace of the slower demo units instead).
constexpr ColumnRange kUnitRanges[] = {
    {"health", 1.0f, 1.0e6f, true, 1.0f},
    {"speed", 1.0f, 1.0e4f, true, 40.0f},
};
// A tower's strength -1 fires no shot (income and boost towers), and its speed -1 is the portal's.
constexpr ColumnRange kTowerRanges[] = {
    {"strength", -1.0f, 1.0e6f},
    {"speed", -1.0f, 1.0e5f},
};

const ColumnRange* rangeOf(const std::string& section, const std::string& column)
{
    const auto find = [&](const auto& table) -> const ColumnRange*
    {
        for (const ColumnRange& range : table)
            if (column == range.column)
                return &range;
        return nullptr;
    };
    // Only the game's prototype sheets have ranges.
    if (section != "units" && section != "towers" && section != "ammo")
        return nullptr;
    const ColumnRange* special = section == "units"    ? find(kUnitRanges)
                                 : section == "towers" ? find(kTowerRanges)
                                                       : nullptr;
    return special ? special : find(kCommonRanges);
}

// Whole numbers as a sheet writes them (1000000, not 1e+06), others as %g.
std::wstring number(float value)
{
    if (std::fabs(value) < 1.0e9f && value == std::trunc(value))
        return std::to_wstring(static_cast<long long>(value));
    return base::Format(L"%g") % value;
}

// The columns the prototypes read as whole numbers: their checks see the number the game will use, the
// leading integer ("5000e-2" is 5000 to the game, not 50).
bool isWholeColumn(const std::string& column)
{
    static const char* const kWhole[] = {"parent",  "type",  "id",         "ammoid", "tierUpdates", "require",
                                         "levelid", "level", "goldIncome", "stars",  "dropChance",  "air"};
    return std::any_of(std::begin(kWhole), std::end(kWhole),
                       [&](const char* whole) { return column == whole; });
}

const wchar_t* kindOf(const std::string& section)
{
    return section == "units" ? L"unit" : section == "towers" ? L"tower" : L"ammo";
}

// The field within its column's range, or the value the row is given instead with one fault naming it. An
// empty field counts as 0 (its default).
void checkRange(tinyxml2::XMLElement& row, const std::string& section, const std::string& column,
                const std::string& field, int line, TDFileFaults& faults)
{
    const ColumnRange* range = rangeOf(section, column);
    if (!range)
        return;
    float value = 0.0f;
    if (!field.empty() && !readLeadingFloat(field.c_str(), &value))
    {
        // Said as no number already; a column that must be positive takes its fallback, any other its
        // default, so the field goes: an integer column would still read the digits that lead a number too
        // large for a float ("-1e39" as -1), a value no check has seen.
        if (range->positive)
            row.SetAttribute(column.c_str(), range->fallback);
        else
            row.DeleteAttribute(column.c_str());
        return;
    }
    if (!field.empty() && isWholeColumn(column))
        value = static_cast<float>(leadingInt(field.c_str()));
    if (value >= range->low && value <= range->high)
        return;
    const std::wstring who =
        std::wstring(kindOf(section)) + L" " + std::to_wstring(leadingInt(row.Attribute("id")));
    const std::wstring what = base::ToWide(column, base::kEncodingUtf8);
    float used = value > range->high ? range->high : range->low;
    std::wstring why;
    if (range->positive && value <= 0.0f)
    {
        used = range->fallback;
        // The walking speed keeps the words it has always been said in.
        why = column == "speed" ? who + L" has no positive speed; it walks at " + number(used)
                                : who + L" has no positive " + what + L"; " + number(used) + L" is used";
    }
    else
        why = who + L": " + what + L" " + base::ToWide(field, base::kEncodingUtf8) + L" is " +
              (value > range->high ? L"above " : L"below ") +
              number(value > range->high ? range->high : range->low) + L"; " + number(used) + L" is used";
    faults.add(line, why, (value > range->high ? L"above: " : L"below: ") + what);
    row.SetAttribute(column.c_str(), used);
}

// A column the game cannot do without, when the header lacks it: said once for the sheet, and every row
// takes the column's fallback (a unit without health or speed would die as it comes or never arrive).
void fillMissingColumns(tinyxml2::XMLElement& section, const std::vector<std::string>& columns,
                        int headerLine, TDFileFaults& faults)
{
    if (std::string(section.Name()) != "units")
        return;
    for (const ColumnRange& range : kUnitRanges)
    {
        if (!range.positive || hasColumn(columns, range.column))
            continue;
        const std::wstring what = base::ToWide(range.column, base::kEncodingUtf8);
        faults.add(headerLine, L"the header line has no \"" + what + L"\" column; every unit " +
                                   (what == L"speed" ? L"walks at " + number(range.fallback)
                                                     : L"takes " + what + L" " + number(range.fallback)));
        for (tinyxml2::XMLElement* row = section.FirstChildElement(); row; row = row->NextSiblingElement())
        {
            row->SetAttribute(range.column, range.fallback);
            for (tinyxml2::XMLElement* branch = row->FirstChildElement(); branch;
                 branch = branch->NextSiblingElement())
                branch->SetAttribute(range.column, range.fallback);
        }
    }
}
} // namespace

tinyxml2::XMLElement* findElementById(int id, tinyxml2::XMLElement* section)
{
    if (!section)
        return nullptr;
    for (tinyxml2::XMLElement* e = section->FirstChildElement(); e; e = e->NextSiblingElement())
    {
        if (leadingInt(e->Attribute("id")) == id)
            return e;
    }
    return nullptr;
}

void parseCsvSheet(const std::string& text, tinyxml2::XMLElement* section, const std::wstring& name,
                   base::SaidOnce<>* said)
{
    if (!section)
        return;
    tinyxml2::XMLDocument* document = section->GetDocument();
    const std::string whole = trimBlanks(text);
    // Every fault is said once for the sheet, at its first line, however many rows share it.
    TDFileFaults faults;

    std::vector<std::string> columns;
    bool haveHeader = false;
    int headerLine = 0;
    int lineNumber = 0;
    int rows = 0;
    std::size_t start = 0;
    while (start <= whole.size())
    {
        std::size_t end = whole.find('\n', start);
        if (end == std::string::npos)
            end = whole.size();
        const std::string raw = whole.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // A line holding only a carriage return is as blank as an empty one, so that a sheet with CR LF line
        // ends reads like the same sheet with LF line ends.
        const std::string line = prepareLine(raw, haveHeader);
        if (line.empty())
            continue;

        if (!haveHeader)
        {
            columns = splitFields(line);
            haveHeader = true;
            headerLine = lineNumber;
            // A row's attributes are named by the text before a NUL byte while the checks see the whole
            // name, so "cost" followed by a NUL would hand the game a cost no check has seen: such a column
            // is no column the game knows, and its fields are not kept.
            for (std::size_t i = 0; i < columns.size(); ++i)
            {
                if (columns[i].find('\0') == std::string::npos)
                    continue;
                columns[i].clear();
                faults.add(lineNumber, L"column " + std::to_wstring(i + 1) +
                                           L" has a NUL byte in its name; its fields are not kept");
            }
            if (!hasColumn(columns, "id") || !hasColumn(columns, "psd"))
                faults.add(0, L"the header line lacks the \"id\" or the \"psd\" column");
            continue;
        }

        const std::vector<std::string> fields = splitFields(line);
        // The row's faults are said in the words of its line ("line 4 has ...").
        const std::wstring at = L"line " + std::to_wstring(lineNumber) + L" ";
        tinyxml2::XMLElement* row = document->NewElement("unit");
        ++rows;
        const std::size_t named = std::min(fields.size(), columns.size());
        for (std::size_t i = 0; i < named; ++i)
        {
            // A column without a name cannot be asked for; its field is not kept.
            if (columns[i].empty())
                continue;
            row->SetAttribute(columns[i].c_str(), fields[i].c_str());
            if (!isTextColumn(columns[i]) && !isNumberField(fields[i]))
            {
                const std::wstring column = base::ToWide(columns[i], base::kEncodingUtf8);
                faults.add(0,
                           at + L"has \"" + base::ToWide(fields[i], base::kEncodingUtf8) +
                               L"\" in the number column " + column + L"; its default is used",
                           L"no number: " + column);
            }
        }
        // Each value the game cannot use is said once; a column the row lacks takes its default with the
        // row's line about its missing fields (the defaults the game can use are given silently).
        for (std::size_t i = 0; i < columns.size(); ++i)
        {
            if (columns[i].empty() || isTextColumn(columns[i]))
                continue;
            if (i < fields.size())
                checkRange(*row, section->Name(), columns[i], fields[i], lineNumber, faults);
            else if (const ColumnRange* range = rangeOf(section->Name(), columns[i]);
                     range && range->positive)
                row->SetAttribute(columns[i].c_str(), range->fallback);
        }
        if (fields.size() < columns.size())
            faults.add(
                0, at + L"has fewer fields than the header has columns; the missing ones take their defaults",
                L"fewer fields");
        // Fields past the last column have no name: they are dropped, and said when they hold anything.
        if (std::any_of(fields.begin() + static_cast<std::ptrdiff_t>(named), fields.end(),
                        [](const std::string& field) { return !field.empty(); }))
            faults.add(0, at + L"has more fields than the header has columns; the extra ones are dropped",
                       L"more fields");

        int parent = -1;
        tinyxml2::XMLElement* holder = nullptr;
        if (readLeadingInt(row->Attribute("parent"), &parent) && parent != -1)
        {
            holder = findElementById(parent, section);
            // A parent further down, a branch, the row itself or a cycle: the row stands on its own.
            if (!holder)
                faults.add(0,
                           at + L"names the parent " + std::to_wstring(parent) +
                               L", which is no earlier top-level row; it stands on its own",
                           L"no parent");
        }
        (holder ? holder : section)->InsertEndChild(row);
    }
    if (!haveHeader)
        faults.add(0, L"empty; it gives no rows");
    else if (rows == 0)
        faults.add(0, L"holds a header but no rows");
    else
        fillMissingColumns(*section, columns, headerLine, faults);
    faults.say(name, said);
}

void readCsvSheet(const std::string& path, tinyxml2::XMLElement* section, base::SaidOnce<>* said)
{
    const std::wstring widePath = base::ToWide(path, base::kEncodingUtf8);
    bool tooLarge = false;
    const std::string text =
        readGameTextFile(widePath, true, tdlimits::kSheetBytes, L"a sheet", said, &tooLarge);
    // A missing sheet, or one too large, has had its line already.
    if (tooLarge || (text.empty() && !file::FileManager::Instance()->Exists(widePath)))
        return;
    parseCsvSheet(text, section, widePath, said);
}
