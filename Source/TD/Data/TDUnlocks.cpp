/*
 * Loads a sheet of unlock lines, each "episode;level;ids" with comma-separated prototype ids, and
 * answers which ids are open at a level. Ids are gathered in file order into one running list.
 * Each line records its own ids and the length of the running list after it, so the ids open at a
 * level form a prefix: everything named on its line and on every line above it. The current level
 * comes from the cursor and the latest reached level from the profile, and hardcore opens every
 * id. Faulty lines are reported together once the whole sheet has been read.
 */
#include "Source/TD/Data/TDUnlocks.h"

#include "Core/Base/StringTokenizer.h"
#include "Core/Base/StringUtils.h"
#include "Core/Base/TextEncoding.h"
#include "Source/TD/Data/TDLevelCursor.h"
#include "Source/TD/Data/TDLimits.h"
#include "Source/TD/Data/TDProfile.h"
#include "Source/TD/Data/TDUtil.h"

#include <charconv>

TDUnlocks::TDUnlocks(const TDLevelCursor& cursor, const std::wstring& path) : mCursor(cursor)
{
    parse(readGameTextFile(path, true, tdlimits::kSheetBytes, L"a sheet"), path);
}

void TDUnlocks::parse(const std::string& text, const std::wstring& path)
{
    // Starts from empty tables, so a second parse replaces the sheet rather than adding to it.
    mRunning.clear();
    mUnlockedCount.clear();
    mNew.clear();
    // A fault on many lines is one line for the sheet.
    TDFileFaults faults;
    forEachSheetLine(text,
                     [&](int lineNumber, const std::string& line)
                     {
                         base::StringTokenizer<std::string> fields(line, ';', false);
                         std::string episodeText, levelText, idText;
                         const bool hasEpisode = fields.Next(episodeText);
                         const bool hasLevel = fields.Next(levelText);
                         // A missing third field leaves idText empty. The line still records its
                         // level, with no ids of its own.
                         fields.Next(idText);
                         if (!hasEpisode || !hasLevel)
                         {
                             // Without its level the line's ids would land on whatever level came before; it
                             // is left out.
                             faults.add(0,
                                        L"line " + std::to_wstring(lineNumber) +
                                            L" names no episode and level; it is skipped",
                                        L"no episode");
                             return;
                         }
                         // Text in place of a number reads 0, as it always has; said, so that ids landing on
                         // the first level are explained.
                         const auto number = [&](const std::string& text, const wchar_t* what)
                         {
                             int value = 0;
                             if (!readLeadingInt(text.c_str(), &value))
                                 faults.add(0,
                                            L"line " + std::to_wstring(lineNumber) + L": " + what + L" \"" +
                                                base::ToWide(text, base::kEncodingUtf8) +
                                                L"\" is no number; 0 is used",
                                            std::wstring(what) + L" no number");
                             return value;
                         };
                         const int episode = number(episodeText, L"episode");
                         const int level = number(levelText, L"level");

                         std::vector<int> own;
                         base::StringTokenizer<std::string> ids(idText, ',', false);
                         std::string idToken;
                         while (ids.Next(idToken))
                         {
                             if (idToken.empty())
                                 continue;
                             // A whole integer: a prototype id, or -1 for everything. Anything else would
                             // unlock some other id (text reads as 0, the unit row of the first enemy).
                             int id = 0;
                             const char* first = idToken.c_str();
                             const char* last = first + idToken.size();
                             // std::from_chars accepts no leading blank or '+', so " 5" and "+5"
                             // are skipped as well; -1 is the only negative id kept.
                             const auto [end, error] = std::from_chars(first, last, id);
                             if (error != std::errc() || end != last || id < -1)
                             {
                                 faults.add(0,
                                            L"line " + std::to_wstring(lineNumber) + L" has the id \"" +
                                                base::ToWide(idToken, base::kEncodingUtf8) +
                                                L"\", which is no prototype id; it is skipped",
                                            L"no id");
                                 continue;
                             }
                             own.push_back(id);
                             mRunning.push_back(id);
                         }
                         // A later line for the same episode and level replaces these two entries.
                         // The ids of the earlier line stay in the running list, though, so they
                         // stay unlocked.
                         mNew[episode][level] = own;
                         // Example: the lines "0;0;1,2" and then "0;1;5" make the running list
                         // 1,2,5 with counts 2 and 3. Level 1 then unlocks 1, 2 and 5, and its new
                         // ids are just 5.
                         mUnlockedCount[episode][level] = mRunning.size();
                     });
    faults.say(path);
}

template <typename T>
const T* TDUnlocks::lookup(const Table<T>& table, int episode, int level)
{
    const auto e = table.find(episode);
    if (e == table.end())
        return nullptr;
    const auto l = e->second.find(level);
    return l == e->second.end() ? nullptr : &l->second;
}

std::span<const int> TDUnlocks::unlocked(int episode, int level) const
{
    const std::size_t* count = lookup(mUnlockedCount, episode, level);
    // A level without a line of its own gets an empty span, not the ids of the level before it.
    // The span points into mRunning and holds only while that list is unchanged.
    return std::span<const int>(mRunning.data(), count ? *count : 0);
}

bool TDUnlocks::holds(std::span<const int> ids, int id)
{
    for (int listed : ids)
    {
        // A -1 anywhere in the prefix opens every id.
        if (listed == id || listed == -1)
            return true;
    }
    return false;
}

std::vector<int> TDUnlocks::getUnlocked(int episode, int level) const
{
    const std::span<const int> ids = unlocked(episode, level);
    return std::vector<int>(ids.begin(), ids.end());
}

bool TDUnlocks::hasLine(int episode, int level) const
{
    // This is true even for a line that names no ids, which lets callers tell such a line from a
    // level the sheet leaves out.
    return lookup(mUnlockedCount, episode, level) != nullptr;
}

const std::vector<int>& TDUnlocks::getNew(int episode, int level) const
{
    // A static empty list, so the reference returned for a level without a line stays valid.
    static const std::vector<int> kNone;
    const std::vector<int>* ids = lookup(mNew, episode, level);
    return ids ? *ids : kNone;
}

bool TDUnlocks::isUnlocked(int id) const
{
    // In hardcore every id is open, whatever the sheet says.
    if (mCursor.getGameMode() == kModeHardcore)
        return true;
    return holds(unlocked(mCursor.getEpisodeIndex(), mCursor.getLevelIndex()), id);
}

bool TDUnlocks::isUnlockedByProgress(int id) const
{
    int episode = 0;
    int level = 0;
    // Without a profile the progress stays at episode 0, level 0, so only what the sheet opens
    // there counts.
    if (mProfile)
        mProfile->findLatestLevel(episode, level);
    return holds(unlocked(episode, level), id);
}

void TDUnlocks::getNewIds(std::vector<int>& out) const
{
    out.clear();
    const int episode = mCursor.getEpisodeIndex();
    const int level = mCursor.getLevelIndex();
    // Hardcore ignores the sheet: its first level lists a fixed set of ids, and every other level
    // lists none.
    if (mCursor.getGameMode() == kModeHardcore)
    {
        if (episode == 0 && level == 0)
            out = {36, 37, 38};
        return;
    }
    out = getNew(episode, level);
}
