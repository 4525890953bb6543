/*
 * Keeps each player's saved state in the shared profiles XML store: level results, gems, mode,
 * volumes, screen mode, tutorial progress, permanent upgrades and owned build spots. Each is
 * stored as attributes of child elements of the current Profile element. Reads are tolerant: a
 * missing element reads as 0, or, for some settings, as a default that the getter writes back.
 * Most setters end in save, which writes the whole store unless a Change is open; in that case one
 * save runs when the outermost Change closes. Upgrade levels are also cached per player and
 * cleared on every profile switch.
 */
#include "Source/TD/Data/TDProfile.h"

#include "Core/Base/TextEncoding.h"
#include "Core/Base/Log.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Source/TD/Data/TDEpisodeTable.h"
#include "Source/TD/Data/TDLevelCursor.h"
#include "Source/TD/Data/TDRules.h"
#include "Source/TD/Data/TDUpgradeList.h"
#include "Source/TD/Data/TDUtil.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <tinyxml2.h>

namespace
{
using tinyxml2::XMLElement;

// All players share this one store, and getElement loads it on first use.
file::Profiles* store()
{
    return file::Profiles::Instance();
}

// The first child element of that name; a missing one is inserted as the first child when create is set.
XMLElement* child(XMLElement* parent, const char* name, bool create)
{
    if (!parent)
        return nullptr;
    XMLElement* found = parent->FirstChildElement(name);
    if (!found && create)
    {
        found = parent->GetDocument()->NewElement(name);
        parent->InsertFirstChild(found);
    }
    return found;
}

// A null element reads as 0, so a level never played or an absent section needs no special case.
int intOf(const XMLElement* e, const char* name)
{
    return e ? leadingInt(e->Attribute(name)) : 0;
}

// A number counts as true when it is not 0. Other text is true only when it is exactly "true", the
// form tinyxml2 writes for a bool. For example, "2" is true, while "yes" and "TRUE" are false.
bool boolOf(const XMLElement* e, const char* name)
{
    const char* text = e ? e->Attribute(name) : nullptr;
    if (!text)
        return false;
    int number = 0;
    if (readLeadingInt(text, &number))
        return number != 0;
    return std::strcmp(text, "true") == 0;
}

// A null element leaves the value at 0.
float floatOf(const XMLElement* e, const char* name)
{
    float value = 0.0f;
    if (e)
        readLeadingFloat(e->Attribute(name), &value);
    return value;
}

// Stars are read through this everywhere, so a damaged count such as 7 or -1 reads as 3 or 0.
int clampStars(int stars)
{
    return std::clamp(stars, 0, 3);
}

// The first child of parent named name whose int attribute key equals value.
XMLElement* findChild(XMLElement* parent, const char* name, const char* key, int value)
{
    for (XMLElement* e = parent ? parent->FirstChildElement(name) : nullptr; e;
         e = e->NextSiblingElement(name))
    {
        if (intOf(e, key) == value)
            return e;
    }
    return nullptr;
}

// Sums are taken in long long and brought back here, so adding two large counts gives INT_MAX
// instead of wrapping.
int saturate(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::string utf8(const std::wstring& text)
{
    return base::ToNarrow(text, base::kEncodingUtf8);
}

// For example, episode 3 in hardcore gives "episode3h". Every other mode gives "episode3n", so the
// non-hardcore modes share one entry.
std::string visitedName(int episode, int mode)
{
    return "episode" + std::to_string(episode) + (mode == kModeHardcore ? "h" : "n");
}
} // namespace

// The order matters. refreshNames forces the store to load, clampStoredValues repairs every
// profile before anything reads it, and ensureSections then gives the current profile its levels
// and towers sections and its version mark.
TDProfile::TDProfile(const TDLevelCursor& cursor, const TDEpisodeTable& episodes)
    : mCursor(cursor), mEpisodes(episodes)
{
    refreshNames();
    clampStoredValues();
    ensureSections();
}

// Takes the first rows names. When the current player is listed further down, the last row shows
// that player instead, so the current one always appears. For example, names A, B, C, D with 2
// rows and D current give A, D. The check against mUserNames guarantees listed is not empty before
// back() is used.
std::vector<std::wstring> TDProfile::getListedNames(std::size_t rows) const
{
    std::vector<std::wstring> listed(mUserNames.begin(),
                                     mUserNames.begin() +
                                         static_cast<std::ptrdiff_t>(std::min(rows, mUserNames.size())));
    if (rows > 0 && !mCurrentName.empty() &&
        std::find(listed.begin(), listed.end(), mCurrentName) == listed.end() &&
        std::find(mUserNames.begin(), mUserNames.end(), mCurrentName) != mUserNames.end())
        listed.back() = mCurrentName;
    return listed;
}

void TDProfile::clampStoredValues()
{
    getElement(); // a store that was never read is read now
    XMLElement* root = store()->mRoot;
    if (!root)
        return;
    // The path only labels the report lines.
    const std::wstring file = file::UserDataFileContainer::Instance()->GetPath() + file::Profiles::kFileName;
    std::wstring player;
    // One line per value: where it stands, what it was, its range and what became of it.
    const auto report = [&](const XMLElement* e, const char* name, const char* text, const std::wstring& low,
                            const std::wstring& high, const std::wstring& outcome)
    {
        base::LogMessage(*base::MainLog::Instance(),
                         L"Profiles file '%s': line %d: player \"%s\": %s \"%s\" is out of range (%s to %s); "
                         L"%s.\n") %
            file % e->GetLineNum() % player %
            base::ToWide(std::string(e->Name()) + " " + name, base::kEncodingUtf8) %
            base::ToWide(text, base::kEncodingUtf8) % low % high % outcome;
    };
    // The stored int when it lies in [low, high]; nothing for text or a value past it (read wide, so a value
    // past the int range is seen as such and not as its saturation).
    const auto inRange = [](const char* text, long long low, long long high, long long* value)
    {
        char* end = nullptr;
        *value = std::strtoll(text, &end, 10);
        // end == text means no digits at all, so text such as "abc" counts as out of range and is
        // then written as 0 or the fallback.
        return end != text && *value >= low && *value <= high;
    };
    // A count or amount out of range becomes the nearest sound one (text the 0 it reads as); a choice, such
    // as the mode, becomes its default.
    const auto clampInt =
        [&](XMLElement* e, const char* name, int low, int high, const int* fallback = nullptr)
    {
        const char* text = e->Attribute(name);
        long long value = 0;
        // A missing attribute stays missing; its readers treat it as 0 or as their default.
        if (!text || inRange(text, low, high, &value))
            return;
        // For example, a gems amount of 12000000 becomes kMaxGems, and a mode of 9 becomes
        // kModeEasy through the fallback rather than the nearest bound.
        const int clamped = fallback ? *fallback : static_cast<int>(std::clamp<long long>(value, low, high));
        report(e, name, text, std::to_wstring(low), std::to_wstring(high),
               L"it is " + std::to_wstring(clamped) + L" now");
        e->SetAttribute(name, clamped);
    };
    const auto clampVolume = [&](XMLElement* e)
    {
        const char* text = e ? e->Attribute("v") : nullptr;
        float value = 0.0f;
        const bool number = text && readLeadingFloat(text, &value);
        // For example, "1.5" becomes 1, "-2" becomes 0, and text with no number becomes 0.
        if (!text || (number && value >= 0.0f && value <= 1.0f))
            return;
        const float clamped = number ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
        report(e, "v", text, L"0", L"1", clamped == 0.0f ? L"it is 0 now" : L"it is 1 now");
        e->SetAttribute("v", clamped);
    };
    // Every stored Profile is repaired, not only the current one. player is reset for each
    // profile, so report names the right one.
    for (XMLElement* profile = root->FirstChildElement("Profile"); profile;
         profile = profile->NextSiblingElement("Profile"))
    {
        const char* named = profile->Attribute("name");
        player = base::ToWide(named ? named : "", base::kEncodingUtf8);
        clampInt(profile, "lastEpisode", 0, TDEpisodeTable::kMaxEpisodes - 1);
        if (XMLElement* gems = profile->FirstChildElement("gems"))
            clampInt(gems, "amount", 0, kMaxGems);
        if (XMLElement* mode = profile->FirstChildElement("mode"))
        {
            const int easy = kModeEasy;
            clampInt(mode, "v", kModeEasy, kModeHardcore, &easy);
        }
        clampVolume(profile->FirstChildElement("music"));
        clampVolume(profile->FirstChildElement("sound"));
        XMLElement* levels = profile->FirstChildElement("levels");
        for (XMLElement* level = levels ? levels->FirstChildElement("level") : nullptr; level;)
        {
            // The next sibling is taken first because DeleteChild frees the current level.
            XMLElement* next = level->NextSiblingElement("level");
            // A level no campaign can have (its stars would open episodes) is dropped, with the first value
            // that places it outside.
            const struct
            {
                const char* name;
                int high;
            } places[] = {{"episode", TDEpisodeTable::kMaxEpisodes - 1},
                          {"n", TDEpisodeTable::kMaxLevelCount - 1},
                          {"mode", kModeHardcore}};
            bool dropped = false;
            for (const auto& place : places)
            {
                const char* text = level->Attribute(place.name);
                long long value = 0;
                // A missing attribute does not drop the level; it reads as 0 later.
                if (!text || inRange(text, 0, place.high, &value))
                    continue;
                report(level, place.name, text, L"0", std::to_wstring(place.high),
                       L"the level is dropped (stars: " + std::to_wstring(clampStars(intOf(level, "stars"))) +
                           L")");
                levels->DeleteChild(level);
                dropped = true;
                break;
            }
            if (!dropped)
            {
                // Stars and counts are clamped only on kept levels; a dropped level has no element
                // left to write to.
                clampInt(level, "stars", 0, 3);
                for (const char* count : {"kills", "combo", "healthBonus", "gems", "high"})
                    clampInt(level, count, 0, kMaxCount);
            }
            level = next;
        }
    }
}

XMLElement* TDProfile::getElement() const
{
    file::Profiles* profiles = store();
    // mCurrent may still be null after loading. Callers pass it through child or intOf, which
    // return null or 0 for it, or check it themselves.
    if (!profiles->mCurrent)
        profiles->Load();
    return profiles->mCurrent;
}

// Changes may nest. While any is open, save only marks that a save is due.
TDProfile::Change::Change(TDProfile& profile) : mProfile(profile)
{
    ++mProfile.mChangesOpen;
}

TDProfile::Change::~Change()
{
    // Only the outermost Change writes, and only when some save was asked for inside it.
    if (--mProfile.mChangesOpen > 0 || !mProfile.mSaveHeld)
        return;
    mProfile.mSaveHeld = false;
    mProfile.save();
}

void TDProfile::save()
{
    // A save inside an open Change is held for that Change's end.
    if (mChangesOpen > 0)
    {
        mSaveHeld = true;
        return;
    }
    file::Profiles* profiles = store();
    // Profiles::Save returns 0 on success. mToldSaveFailure becomes true only when onSaveFailed
    // returns true, so until a hook confirms, each failed save asks the hook again.
    if (profiles->Save() == 0 || mToldSaveFailure)
        return;
    // The game goes on; the player learns once that what follows is not kept.
    mToldSaveFailure = mHooks && mHooks->onSaveFailed(profiles->mSaveError);
}

// Counts every name in the store, including the first one that refreshNames leaves out of
// mUserNames.
int TDProfile::getProfileCount() const
{
    return static_cast<int>(store()->GetNames().size());
}

// Profiles.

void TDProfile::ensureSections()
{
    XMLElement* profile = getElement();
    if (!profile)
        return;
    // Both sections are inserted at the front only when missing. The version mark is rewritten on
    // each call.
    child(profile, "levels", true);
    child(profile, "towers", true);
    profile->SetAttribute("version", 4);
}

void TDProfile::refreshNames()
{
    getElement(); // a store that was never read is read now
    const std::vector<std::wstring> names = store()->GetNames();
    // The store's first name is never listed. With only that one name there is no current player,
    // so mCurrentName is empty.
    mUserNames.assign(names.size() > 1 ? names.begin() + 1 : names.end(), names.end());
    mCurrentName = names.size() == 1 ? std::wstring() : store()->GetCurrentName();
}

void TDProfile::selectProfile(const std::wstring& name)
{
    mCurrentName = name;
    store()->SelectProfile(name);
    save();
    // The cached upgrade levels belong to the previous player and must be read again.
    mUpgradeLevels.clear();
    if (mHooks)
    {
        mHooks->onProfileSelected(*this);
        // The new player's fullscreen wish is compared with the actual mode. When the profile has
        // no wish, getFullscreen stores the actual mode, which then matches, so the screen does
        // not switch.
        if (getFullscreen() != mHooks->isFullscreen())
            mHooks->switchScreenMode();
    }
    refreshNames();
}

void TDProfile::createProfile(const std::wstring& name)
{
    // A new profile wishes for the mode the game is in, written before it is selected: creating a player
    // never switches the screen, whatever the store held under that name.
    const bool fullscreen = mHooks && mHooks->isFullscreen();
    store()->SelectProfile(name);
    // Selecting first makes getElement return the new profile, so fs is written into it.
    // selectProfile then finds the screen already in the wished mode.
    if (XMLElement* fs = child(getElement(), "fs", true))
        fs->SetAttribute("v", fullscreen);
    selectProfile(name);
    ensureSections();
    save();
}

void TDProfile::renameProfile(const std::wstring& name)
{
    store()->RenameCurrent(name);
    // Selected again under the new name so that the store's current profile follows the rename.
    store()->SelectProfile(name);
    save();
    refreshNames();
}

void TDProfile::deleteCurrentProfile()
{
    // After the delete, fewer than two names means only the unlisted first name or none is left:
    // the store's current profile is selected and the player name cleared. Otherwise names[1], the
    // first listed name, becomes current.
    store()->DeleteProfile(mCurrentName);
    const std::vector<std::wstring> names = store()->GetNames();
    if (names.size() < 2)
    {
        selectProfile(store()->GetCurrentName());
        mCurrentName.clear();
    }
    else
    {
        selectProfile(names[1]);
    }
    refreshNames();
}

// Level results.

XMLElement* TDProfile::findLevelElement(int episode, int level, int mode) const
{
    // A linear scan over all records; the first one matching level, episode and mode wins.
    XMLElement* levels = child(getElement(), "levels", false);
    for (XMLElement* e = levels ? levels->FirstChildElement("level") : nullptr; e;
         e = e->NextSiblingElement("level"))
    {
        if (intOf(e, "n") == level && intOf(e, "episode") == episode && intOf(e, "mode") == mode)
            return e;
    }
    return nullptr;
}

XMLElement* TDProfile::getLevelElement(int episode, int level, int mode)
{
    if (XMLElement* found = findLevelElement(episode, level, mode))
        return found;
    XMLElement* levels = child(getElement(), "levels", true);
    if (!levels)
        return nullptr;
    // A new record carries only its place, so its values read as 0 until a result is saved.
    XMLElement* e = levels->GetDocument()->NewElement("level");
    e->SetAttribute("n", level);
    e->SetAttribute("episode", episode);
    e->SetAttribute("mode", mode);
    levels->InsertFirstChild(e);
    return e;
}

TDLevelResult TDProfile::getLevelResult(int episode, int level, int mode)
{
    // A level never played reads as zeros; only a stored result makes its record.
    const XMLElement* e = findLevelElement(episode, level, mode);
    TDLevelResult result;
    result.kills = intOf(e, "kills");
    result.combo = intOf(e, "combo");
    result.healthBonus = intOf(e, "healthBonus");
    result.stars = clampStars(intOf(e, "stars"));
    result.gems = intOf(e, "gems");
    result.high = intOf(e, "high");
    result.mode = intOf(e, "mode");
    return result;
}

void TDProfile::saveLevelResult(int episode, int level, int mode, const TDLevelResult& result)
{
    // The Change turns the saves inside addGems and setLastEpisode into a single write when it
    // goes out of scope.
    const Change change(*this);
    XMLElement* e = getLevelElement(episode, level, mode);
    if (!e)
        return;
    e->SetAttribute("combo", result.combo);
    e->SetAttribute("kills", result.kills);
    e->SetAttribute("healthBonus", result.healthBonus);
    e->SetAttribute("gems", result.gems);
    // high keeps the best kills plus health bonus ever scored, and stars the best rating; the
    // other values are those of the latest run. For example, with a stored high of 900 and 3
    // stars, a run of 700 kills, 100 bonus and 1 star leaves 900 and 3.
    const int total = saturate(static_cast<long long>(result.kills) + result.healthBonus);
    if (total > intOf(e, "high"))
        e->SetAttribute("high", total);
    const int stars = clampStars(result.stars);
    if (stars > clampStars(intOf(e, "stars")))
        e->SetAttribute("stars", stars);
    // The run's gems also go into the purse, clamped to kMaxGems.
    addGems(result.gems);
    setLastEpisode(episode);
}

bool TDProfile::wasLevelStarted(int episode, int level, int mode) const
{
    // Every mode in the range on the same side of hardcore counts. A start in one non-hardcore
    // mode marks the level started for the others, while hardcore stands alone.
    for (int other = kModeEasy; other <= kModeHardcore; ++other)
    {
        if ((other == kModeHardcore) != (mode == kModeHardcore))
            continue;
        // A record without "started" may come from a build that made one for every level it looked at; one
        // with a result ("kills" is always stored with it) was played.
        const XMLElement* e = findLevelElement(episode, level, other);
        if (e && (boolOf(e, "started") || e->Attribute("kills")))
            return true;
    }
    return false;
}

void TDProfile::setLevelStarted(int episode, int level, int mode)
{
    // Creates the record when missing, so a start is kept before any result exists.
    if (XMLElement* e = getLevelElement(episode, level, mode))
        e->SetAttribute("started", true);
    save();
}

int TDProfile::getProgress(int episode, int mode)
{
    const int count =
        mode == kModeHardcore ? mEpisodes.getHardcoreLevelCount(episode) : mEpisodes.getLevelCount(episode);
    // An episode not in the table (-1) or with no levels of that kind gives -1, which unlocks no
    // level.
    if (count <= 0)
        return -1;
    // Progress is the first level without stars. For example, with 5 levels and levels 0 to 2
    // starred it is 3; with all five starred it is 4, the last level, not 5.
    for (int level = 0; level < count; ++level)
    {
        if (clampStars(intOf(findLevelElement(episode, level, mode), "stars")) == 0)
            return level;
    }
    return count - 1;
}

bool TDProfile::isLevelUnlocked(int episode, int level, int mode)
{
    // A progress of -1 keeps every level locked.
    return level >= 0 && level <= getProgress(episode, mode);
}

int TDProfile::getStars(int episode)
{
    const XMLElement* levels = child(getElement(), "levels", false);
    long long sum = 0;
    for (const XMLElement* e = levels ? levels->FirstChildElement("level") : nullptr; e;
         e = e->NextSiblingElement("level"))
    {
        const int at = intOf(e, "episode");
        // An episode of -1 sums over all episodes.
        if (episode != -1 && at != episode)
            continue;
        // Only levels the campaign has count: a record of another data set, or a damaged one, opens nothing.
        const int mode = intOf(e, "mode");
        const int count =
            mode == kModeHardcore ? mEpisodes.getHardcoreLevelCount(at) : mEpisodes.getLevelCount(at);
        const int level = intOf(e, "n");
        // A record whose episode is not in the table gets a count of -1, so every level of it is
        // skipped.
        if (mode < kModeEasy || mode > kModeHardcore || level < 0 || level >= count)
            continue;
        sum += clampStars(intOf(e, "stars"));
    }
    return saturate(sum);
}

void TDProfile::findLatestLevel(int& episode, int& level)
{
    episode = 0;
    level = 0;
    const int totalStars = getStars(-1);
    // Walks ids from getEpisodeCount()-1 downward and settles on the first unlocked episode.
    // episode and level stay 0 when none is unlocked.
    for (int e = mEpisodes.getEpisodeCount() - 1; e >= 0 && episode <= e; --e)
    {
        if (!mEpisodes.isEpisodeUnlocked(e, totalStars))
            continue;
        episode = e;
        const int mode = mCursor.getGameMode();
        // Looks for the highest level above 0 with stars in the cursor's mode; level 0 is the
        // fallback.
        for (int l = mEpisodes.getLevelCount(e) - 1; l > 0; --l)
        {
            if (clampStars(intOf(findLevelElement(e, l, mode), "stars")) > 0)
            {
                level = l;
                break;
            }
        }
        return;
    }
}

int TDProfile::getLastEpisode()
{
    return intOf(getElement(), "lastEpisode");
}

void TDProfile::setLastEpisode(int episode)
{
    if (XMLElement* profile = getElement())
        profile->SetAttribute("lastEpisode", episode);
    save();
}

// Gems and mode.

int TDProfile::getGems()
{
    XMLElement* gems = child(getElement(), "gems", false);
    if (!gems)
    {
        // A player without a gems element is given mStartingGems once. The amount is written back,
        // so it is not given again.
        gems = child(getElement(), "gems", true);
        if (!gems)
            return 0;
        gems->SetAttribute("amount", mStartingGems);
        return mStartingGems;
    }
    // A negative stored amount reads as 0.
    return std::max(0, intOf(gems, "amount"));
}

void TDProfile::setGems(int amount)
{
    XMLElement* gems = child(getElement(), "gems", true);
    if (!gems)
        return;
    gems->SetAttribute("amount", std::clamp(amount, 0, kMaxGems));
    save();
}

void TDProfile::addGems(int amount)
{
    XMLElement* gems = child(getElement(), "gems", false);
    // The stored amount is read before the element is created, so a missing element counts as 0
    // here. For example, 9,999,990 plus 20 gives kMaxGems, 9,999,999, and a negative amount can
    // lower the purse to 0 but not below.
    const long long stored = gems ? std::max(0, intOf(gems, "amount")) : 0;
    gems = child(getElement(), "gems", true);
    if (!gems)
        return;
    gems->SetAttribute("amount", std::clamp(saturate(stored + amount), 0, kMaxGems));
    save();
}

int TDProfile::getMode()
{
    XMLElement* mode = child(getElement(), "mode", false);
    if (!mode)
    {
        mode = child(getElement(), "mode", true);
        if (mode)
            mode->SetAttribute("v", 0);
        // A missing element is written with 0, and 0 is returned. A stored value outside
        // [kModeEasy, kModeHardcore] reads as kModeEasy.
        return 0;
    }
    const int value = intOf(mode, "v");
    return value >= kModeEasy && value <= kModeHardcore ? value : kModeEasy;
}

void TDProfile::setMode(int value)
{
    // Called only to create the element. The value is then written unchecked, and getMode reads an
    // out-of-range one as kModeEasy.
    getMode();
    if (XMLElement* mode = child(getElement(), "mode", true))
        mode->SetAttribute("v", value);
    save();
}

// What the player has been shown.

int TDProfile::getEpisodeVisited(int episode, int mode)
{
    return intOf(child(getElement(), "episodeVisited", false), visitedName(episode, mode).c_str());
}

void TDProfile::setEpisodeVisited(int episode, int mode, int value)
{
    XMLElement* profile = getElement();
    if (!profile)
        return;
    XMLElement* visited = child(profile, "episodeVisited", false);
    if (!visited)
    {
        visited = profile->GetDocument()->NewElement("episodeVisited");
        // Appended at the end, unlike the sections that child inserts at the front.
        profile->InsertEndChild(visited);
    }
    visited->SetAttribute(visitedName(episode, mode).c_str(), value);
    save();
}

bool TDProfile::getEventFlag(int n)
{
    // Event flags share the episodeVisited element with the visited counts, as attributes named
    // "event" followed by the number.
    return boolOf(child(getElement(), "episodeVisited", false), ("event" + std::to_string(n)).c_str());
}

void TDProfile::setEventFlag(int n)
{
    if (XMLElement* visited = child(getElement(), "episodeVisited", true))
        visited->SetAttribute(("event" + std::to_string(n)).c_str(), true);
    save();
}

// Settings.

float TDProfile::getVolume(const char* name)
{
    XMLElement* element = child(getElement(), name, false);
    if (!element)
    {
        // A missing volume is stored and read as full volume, 1.
        if ((element = child(getElement(), name, true)))
            element->SetAttribute("v", 1.0f);
        return 1.0f;
    }
    return std::clamp(floatOf(element, "v"), 0.0f, 1.0f);
}

void TDProfile::setVolume(const char* name, float volume)
{
    // Stored unclamped; getVolume clamps it on reading, and the constructor repairs it at the next
    // construction.
    if (XMLElement* element = child(getElement(), name, true))
        element->SetAttribute("v", volume);
    save();
}

float TDProfile::getMusicVolume()
{
    return getVolume("music");
}

float TDProfile::getSoundVolume()
{
    return getVolume("sound");
}

void TDProfile::setMusicVolume(float volume)
{
    setVolume("music", volume);
}

void TDProfile::setSoundVolume(float volume)
{
    setVolume("sound", volume);
}

bool TDProfile::getFullscreen()
{
    XMLElement* fs = child(getElement(), "fs", false);
    if (!fs)
    {
        // Without a stored choice, the current screen mode is taken and kept; it is false when
        // there are no hooks.
        const bool current = mHooks && mHooks->isFullscreen();
        if ((fs = child(getElement(), "fs", true)))
            fs->SetAttribute("v", current);
        return current;
    }
    return boolOf(fs, "v");
}

void TDProfile::setFullscreen(bool fullscreen)
{
    if (XMLElement* fs = child(getElement(), "fs", true))
        fs->SetAttribute("v", fullscreen);
    save();
}

// Tutorial state.

XMLElement* TDProfile::getTutorialElement(bool markAvailable)
{
    if (XMLElement* tutorial = child(getElement(), "tutorial", false))
        return tutorial;
    // A bare element reads as the tutorial switched off. A level start re-arms the tutorial, which reads step
    // states, before the level reads its param, so in play the first element comes from a step and keeps
    // the tutorial on.
    XMLElement* tutorial = child(getElement(), "tutorial", true);
    if (tutorial && markAvailable)
        tutorial->SetAttribute("avail", true);
    return tutorial;
}

bool TDProfile::isTutorialAvailable()
{
    const XMLElement* tutorial = child(getElement(), "tutorial", false);
    // No element at all means the tutorial is available; an element without avail means it is not.
    return !tutorial || boolOf(tutorial, "avail");
}

void TDProfile::setTutorialAvailable(bool available)
{
    if (XMLElement* tutorial = child(getElement(), "tutorial", true))
        tutorial->SetAttribute("avail", available);
    save();
}

int TDProfile::getTutorialStepState(int id)
{
    // Creating the element here marks it available, so asking for a step state keeps the tutorial
    // on.
    XMLElement* tutorial = getTutorialElement(true);
    if (!tutorial)
        return 0;
    if (const XMLElement* step = findChild(tutorial, "step", "id", id))
        return intOf(step, "state");
    // An unknown step is recorded with state 0 and saved at once.
    XMLElement* step = tutorial->GetDocument()->NewElement("step");
    step->SetAttribute("id", id);
    step->SetAttribute("state", 0);
    tutorial->InsertFirstChild(step);
    save();
    return 0;
}

void TDProfile::setTutorialStepState(int id, int state)
{
    // Called first so that the step record exists before it is searched for.
    getTutorialStepState(id);
    if (XMLElement* step = findChild(getTutorialElement(true), "step", "id", id))
        step->SetAttribute("state", state);
    save();
}

int TDProfile::getTutorialParam(const std::wstring& name)
{
    // Unlike step states, this never marks a new element available.
    XMLElement* tutorial = getTutorialElement(false);
    if (!tutorial)
        return 0;
    // Names are compared in UTF-8, the form in which they are stored.
    const std::string key = utf8(name);
    for (const XMLElement* p = tutorial->FirstChildElement("param"); p; p = p->NextSiblingElement("param"))
    {
        const char* pname = p->Attribute("name");
        if (pname && key == pname)
            return intOf(p, "v");
    }
    XMLElement* param = tutorial->GetDocument()->NewElement("param");
    param->SetAttribute("name", key.c_str());
    param->SetAttribute("v", 0);
    tutorial->InsertFirstChild(param);
    save();
    return 0;
}

void TDProfile::setTutorialParam(const std::wstring& name, int value)
{
    // Called first to create the param with 0 when it is missing, so the loop below finds it.
    getTutorialParam(name);
    const std::string key = utf8(name);
    XMLElement* tutorial = getTutorialElement(false);
    for (XMLElement* p = tutorial ? tutorial->FirstChildElement("param") : nullptr; p;
         p = p->NextSiblingElement("param"))
    {
        const char* pname = p->Attribute("name");
        if (pname && key == pname)
        {
            p->SetAttribute("v", value);
            break;
        }
    }
    save();
}

// Permanent upgrades.

int TDProfile::getUpgradeLevel(int id)
{
    // Hardcore uses no permanent upgrades: every id reads -1 without touching the cache or the
    // store.
    if (mCursor.getGameMode() == kModeHardcore)
        return -1;
    const auto cached = mUpgradeLevels.find(id);
    if (cached != mUpgradeLevels.end())
        return cached->second;
    // The id is cached as -1 before the store is read.
    mUpgradeLevels[id] = -1;

    XMLElement* profile = getElement();
    XMLElement* upgrades = child(profile, "upgrades", false);
    if (upgrades)
    {
        const XMLElement* upgrade = findChild(upgrades, "upgrade", "id", id);
        // An upgrades section without a record for this id gives -2.
        if (!upgrade)
            return -2;
        const int level = intOf(upgrade, "level");
        mUpgradeLevels[id] = level;
        return level;
    }
    // A profile without an upgrades section gets one. When the upgrade list is set, it holds a
    // level -1 record for each known upgrade, and the asked id reads as -1.
    upgrades = child(profile, "upgrades", true);
    if (!upgrades)
        return -1;
    if (mUpgrades)
    {
        for (const TDUpgrade* known : mUpgrades->getUpgrades())
        {
            XMLElement* upgrade = upgrades->GetDocument()->NewElement("upgrade");
            upgrade->SetAttribute("id", known->id);
            upgrade->SetAttribute("level", -1);
            upgrades->InsertFirstChild(upgrade);
        }
    }
    save();
    return -1;
}

void TDProfile::setUpgradeLevel(int id, int level)
{
    // The cache is updated first, so getUpgradeLevel returns the new level even when there is no
    // profile element to write to.
    mUpgradeLevels[id] = level;
    XMLElement* upgrades = child(getElement(), "upgrades", true);
    if (!upgrades)
        return;
    XMLElement* upgrade = findChild(upgrades, "upgrade", "id", id);
    if (!upgrade)
    {
        upgrade = upgrades->GetDocument()->NewElement("upgrade");
        upgrade->SetAttribute("id", id);
        upgrades->InsertFirstChild(upgrade);
    }
    upgrade->SetAttribute("level", level);
    save();
}

// Build spots.

void TDProfile::addOwnedSpot(const std::wstring& name, int episode, int level)
{
    XMLElement* owned = child(getElement(), "owned", true);
    if (!owned)
        return;
    XMLElement* spot = owned->GetDocument()->NewElement("spot");
    spot->SetAttribute("name", utf8(name).c_str());
    spot->SetAttribute("episode", episode);
    spot->SetAttribute("level", level);
    // The current mode is stored with the spot so that isSpotOwned can tell hardcore purchases
    // apart.
    spot->SetAttribute("mode", mCursor.getGameMode());
    owned->InsertFirstChild(spot);
    save();
}

bool TDProfile::isSpotOwned(const std::wstring& name, int episode, int level)
{
    const XMLElement* owned = child(getElement(), "owned", false);
    const std::string key = utf8(name);
    const bool hardcore = mCursor.getGameMode() == kModeHardcore;
    // A spot counts as owned when its name, episode and level match and it was bought on the same
    // side of hardcore as the cursor's mode. A spot bought in any non-hardcore mode therefore
    // serves all of them.
    for (const XMLElement* spot = owned ? owned->FirstChildElement("spot") : nullptr; spot;
         spot = spot->NextSiblingElement("spot"))
    {
        const char* spotName = spot->Attribute("name");
        if (!spotName || key != spotName || intOf(spot, "episode") != episode ||
            intOf(spot, "level") != level)
            continue;
        if ((intOf(spot, "mode") == kModeHardcore) == hardcore)
            return true;
    }
    return false;
}
