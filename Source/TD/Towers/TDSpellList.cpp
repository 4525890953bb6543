/*
 * Reads the spells sheet, a text of ";"-separated rows, into TDSpellProto rows the list owns, and
 * checks those rows against the prototype table. parse splits the text into lines, strips carriage
 * returns, skips blank lines, comment rows and rows without the needed fields, reads the prototype
 * and spell ids, and can load each row's two icons. Faults are collected per call in a
 * TDFileFaults and reported together at the end under the sheet's path; check makes a second such
 * pass once a table exists. findById answers with the first row for an id.
 */
#include "Source/TD/Towers/TDSpellList.h"

#include "Core/Base/Containers.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/Extensions.h"
#include "Core/File/FileManager.h"
#include "Core/Render/Image.h"
#include "Framework/GameApplication.h"
#include "Source/TD/Data/TDLimits.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDUtil.h"

#include <cstdlib>

namespace
{
// Example: "a ; b;;c;" gives "a", "b", "", "c" and a final "": every ";" ends a field, so the
// result always has at least one field and fields[0] can always be read.
std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t end = line.find(';', start);
        fields.push_back(
            trimBlanks(line.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return fields;
}

// The picture of a spell button; one the data lack is said by the sheet's line that names it (a damaged one
// by the picture's own line, which says why).
render::Image* loadIcon(const std::string& picture, const std::wstring& sheet, const TDSpellProto& row)
{
    framework::GameApplication* application = framework::GetGameApplication();
    // With no application or an empty field there is no picture and no log line.
    if (!application || picture.empty())
        return nullptr;
    const std::wstring name = base::ToWide(picture, base::kEncodingUtf8);
    // Checked with the image extensions first, so a missing picture is reported with the sheet and
    // the row's line.
    if (!file::FileManager::Instance()->Exists(name, file::kImageExtensions, file::kImageExtensionCount))
    {
        logDataProblemAt(sheet, row.mLine,
                         L"the picture '" + name + L"' of spell " + std::to_wstring(row.mSpellId) +
                             L" is missing; its button shows none");
        return nullptr;
    }
    return application->LoadTexture(name, nullptr);
}
} // namespace

// The row owns both pictures; deleting a null one does nothing.
TDSpellProto::~TDSpellProto()
{
    delete mIcon;
    delete mShade;
}

TDSpellList::TDSpellList(const std::wstring& path)
{
    // The text read is capped at the sheet size limit; icons are loaded.
    parse(readGameTextFile(path, true, tdlimits::kSheetBytes, L"a sheet"), true, path);
}

TDSpellList::~TDSpellList()
{
    // Deletes every row, and with it each row's pictures.
    base::DeleteAll(mSpells);
}

void TDSpellList::parse(const std::string& text, bool loadIcons, const std::wstring& path)
{
    // Rows are appended and mSpells is never cleared; the path is kept for the messages of check.
    mPath = path;
    // A fault on many rows is one line for the sheet.
    TDFileFaults faults;
    std::size_t start = 0;
    int lineNumber = 0;
    // Using <= means text without a final newline still yields its last line; text ending in "\n"
    // yields a final empty line, which is skipped as blank.
    while (start <= text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Every line is counted, blank and comment lines too, so mLine is the file's line number
        // from 1.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (trimBlanks(line).empty())
            continue;
        const std::vector<std::string> fields = splitFields(line);
        // Only a first field that is exactly "#" after trimming marks a comment: "# note;1;a;b;2"
        // is read as a row.
        if (fields[0] == "#")
            continue;
        // A row without its prototype or spell id is outside the format: it names no spell.
        if (fields.size() < 5 || fields[1].empty() || fields[4].empty())
            continue;
        auto* row = new TDSpellProto;
        row->mLine = lineNumber;
        // Text there would read as 0: a spell of no prototype, or a second spell 0 hiding behind the first.
        if (!readLeadingInt(fields[1].c_str(), &row->mProtoId) ||
            !readLeadingInt(fields[4].c_str(), &row->mSpellId))
        {
            faults.add(lineNumber,
                       L"the prototype \"" + base::ToWide(fields[1], base::kEncodingUtf8) +
                           L"\" or the spell id \"" + base::ToWide(fields[4], base::kEncodingUtf8) +
                           L"\" is no number; the row is skipped",
                       L"no number");
            delete row;
            continue;
        }
        row->mIconPath = fields[2];
        row->mShadePath = fields[3];
        if (loadIcons)
        {
            // Both pictures are looked up even when the first is missing; each missing one logs
            // its own line.
            row->mIcon = loadIcon(row->mIconPath, path, *row);
            row->mShade = loadIcon(row->mShadePath, path, *row);
        }
        mSpells.push_back(row);
    }
    faults.say(path);
}

void TDSpellList::check(const TDProtoTable* table) const
{
    TDFileFaults faults;
    for (const TDSpellProto* row : mSpells)
    {
        // An id outside 0 to 4 is reported alone, without a prototype check; with a null table
        // only this range is checked.
        if (row->mSpellId < 0 || row->mSpellId > 4)
            faults.add(row->mLine,
                       L"the spell id " + std::to_wstring(row->mSpellId) +
                           L" is none of the spells 0 to 4; the row is never used",
                       L"no spell");
        else if (table && !table->find(row->mProtoId))
            faults.add(row->mLine,
                       L"the prototype " + std::to_wstring(row->mProtoId) + L" of spell " +
                           std::to_wstring(row->mSpellId) +
                           L" is in no towers, units or ammo sheet; the spell cannot be cast",
                       L"no prototype");
    }
    faults.say(mPath);
}

TDSpellProto* TDSpellList::findById(int spellId) const
{
    // The first match in file order wins, so a later row with the same id is never returned.
    for (TDSpellProto* row : mSpells)
        if (row->mSpellId == spellId)
            return row;
    return nullptr;
}
