/*
 * Turns the episode sheet into a map from episode id to its level counts and star requirement, and
 * answers the campaign's questions from that map. load reads the file within the sheet size limit
 * and hands the text to parse. parse checks each line in turn, skips the ones it cannot use,
 * raises a negative star requirement to 0 and reports its faults together after the last line.
 * Every lookup goes through find, so an id missing from the map reads as -1 or as locked.
 */
#include "Source/TD/Data/TDEpisodeTable.h"

#include "Core/Base/StringTokenizer.h"
#include "Core/Base/StringUtils.h"
#include "Core/Base/TextEncoding.h"
#include "Source/TD/Data/TDLimits.h"
#include "Source/TD/Data/TDUtil.h"

#include <vector>

void TDEpisodeTable::load(const std::wstring& path, base::SaidOnce<>* said)
{
    parse(readGameTextFile(path, true, tdlimits::kSheetBytes, L"a sheet", said), path, said);
}

void TDEpisodeTable::parse(const std::string& text, const std::wstring& path, base::SaidOnce<>* said)
{
    // A fault on many lines is one line for the sheet.
    TDFileFaults faults;
    // Each line is split on ';'. The fifth field is counted but never read, so only its presence
    // matters.
    forEachSheetLine(
        text,
        [&](int lineNumber, const std::string& line)
        {
            std::vector<std::string> fields;
            base::StringTokenizer<std::string> tokens(line, ';', false);
            std::string field;
            while (tokens.Next(field))
                fields.push_back(field);
            if (fields.size() != 5)
            {
                faults.add(
                    0, L"line " + std::to_wstring(lineNumber) + L" does not have five fields; it is skipped",
                    L"five fields");
                return;
            }
            // Text where a number belongs would read as 0: an episode of no levels, with no word.
            static const wchar_t* const kFields[] = {L"episode id", L"level count", L"hardcore level count",
                                                     L"stars required"};
            int values[4] = {};
            for (std::size_t i = 0; i < 4; ++i)
            {
                // Only the leading number of a field is taken. A field with none stops the whole
                // line before anything is stored.
                if (!readLeadingInt(fields[i].c_str(), &values[i]))
                {
                    faults.add(lineNumber,
                               std::wstring(kFields[i]) + L" \"" +
                                   base::ToWide(fields[i], base::kEncodingUtf8) +
                                   L"\" is no number; the line is skipped",
                               std::wstring(L"no number: ") + kFields[i]);
                    return;
                }
            }
            TDEpisodeInfo info;
            const int id = values[0];
            info.levelCount = values[1];
            info.hardcoreLevelCount = values[2];
            info.starsRequired = values[3];
            // Negative values are checked before the upper bounds, so a bad line raises exactly
            // one fault and lands in one report bucket.
            if (id < 0 || info.levelCount < 0 || info.hardcoreLevelCount < 0)
            {
                faults.add(0,
                           L"line " + std::to_wstring(lineNumber) +
                               L" gives a negative episode id or level count; it is skipped",
                           L"negative");
                return;
            }
            if (id >= kMaxEpisodes || info.levelCount > kMaxLevelCount ||
                info.hardcoreLevelCount > kMaxLevelCount)
            {
                faults.add(0,
                           L"line " + std::to_wstring(lineNumber) + L" gives an episode id of " +
                               std::to_wstring(kMaxEpisodes) + L" or more or a level count above " +
                               std::to_wstring(kMaxLevelCount) + L"; it is skipped",
                           L"too large");
                return;
            }
            // Fewer than no stars would open the episode to everyone; 0 is what that means.
            if (info.starsRequired < 0)
            {
                faults.add(lineNumber,
                           L"stars required " + std::to_wstring(info.starsRequired) +
                               L" is below 0; 0 is used",
                           L"negative stars");
                info.starsRequired = 0;
            }
            // A repeated id overwrites the earlier entry in place. If lines for episode 2 give 10
            // and then 12 levels, 12 is kept.
            mEpisodes[id] = info;
        });
    faults.say(path, said);
}

const TDEpisodeInfo* TDEpisodeTable::find(int episode) const
{
    const auto it = mEpisodes.find(episode);
    // The pointer stays valid while the table lives: entries are replaced in place and the shown
    // code never erases one.
    return it == mEpisodes.end() ? nullptr : &it->second;
}

int TDEpisodeTable::getLevelCount(int episode) const
{
    const TDEpisodeInfo* info = find(episode);
    return info ? info->levelCount : -1;
}

int TDEpisodeTable::getHardcoreLevelCount(int episode) const
{
    const TDEpisodeInfo* info = find(episode);
    return info ? info->hardcoreLevelCount : -1;
}

int TDEpisodeTable::getStarsRequired(int episode) const
{
    const TDEpisodeInfo* info = find(episode);
    return info ? info->starsRequired : -1;
}

int TDEpisodeTable::getTotalLevelCount(int* episodes) const
{
    int levels = 0;
    int walked = 0;
    // The walk stops at the first missing id. With episodes 0, 1 and 3, walked ends at 2 and
    // episode 3 adds nothing. An episode with no normal levels is walked, but its hardcore levels
    // are not counted. At most 1000 ids of 2000 levels each gives 2,000,000, which fits an int.
    for (const TDEpisodeInfo* info = find(0); info; info = find(++walked))
    {
        if (info->levelCount > 0)
            levels += info->levelCount + info->hardcoreLevelCount;
    }
    if (episodes)
        *episodes = walked;
    return levels;
}

bool TDEpisodeTable::isEpisodeUnlocked(int episode, int totalStars) const
{
    const TDEpisodeInfo* info = find(episode);
    // A starsRequired of 0 opens the episode for any star count, as long as it has normal levels.
    return info && info->levelCount > 0 && totalStars >= info->starsRequired;
}

bool TDEpisodeTable::isHardcoreUnlocked(int episode, int episodeStars) const
{
    const TDEpisodeInfo* info = find(episode);
    // The product is taken in long long. For example, 12 normal levels ask for 36 stars.
    return info && static_cast<long long>(episodeStars) >= 3LL * info->levelCount;
}
