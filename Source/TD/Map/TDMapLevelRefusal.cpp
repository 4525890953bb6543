// A level that cannot be played is not played: what makes a parsed level playable, and what the player is
// shown instead when it is not; the same for a campaign whose episode sheet opens no episode.
#include "Source/TD/Map/TDMap.h"

#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Base/TextFormat.h"
#include "Core/Sound/SoundSystem.h"
#include "Source/TD/Data/LocalStrings.h"
#include "Source/TD/Data/SoundTags.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/Units/TDWaveCallMarkers.h"
#include "Source/TD/Units/TDWaves.h"

namespace
{
// As the waves place an entry's unit: the unit id has a prototype, with a branch for a tier above 1.
bool canBuild(const TDProtoTable* table, const TDWaveEntry& entry)
{
    const TDUnitProto* base = table ? table->find(entry.mUnitId) : nullptr;
    return base && (entry.mUpgrade - 1 == 0 || !base->branches.empty());
}
} // namespace

std::wstring TDMap::checkLevelPlayable()
{
    if (!mLevelRead)
        return mLevelFault.empty() ? std::wstring(L"its file cannot be read") : mLevelFault;
    const TDPoint* goal = getGoalPoint();
    if (!goal)
    {
        // Without any point the parse has said so.
        if (!mRoutes.getPoints().empty())
            logDataProblemAt(mLevelFile, mRoutes.getPointsLine(),
                             L"no route point is the goal; units have no route");
        return L"no route point is the goal";
    }

    bool anyEntry = false;
    bool anyRoute = false;
    const TDPoint* firstSpawn = getFirstSpawnPoint();
    const TDPoint* cutOff = nullptr;
    const TDWaveEntry* unknownUnit = nullptr;
    for (const TDWaveProto* wave : mWaves->getWaves())
    {
        const TDPoint* spawn = wave->mSpawnId == -1 ? nullptr : findPoint(wave->mSpawnId);
        if (!spawn)
            spawn = firstSpawn;
        anyEntry = anyEntry || !wave->mEntries.empty();
        if (!spawn || wave->mEntries.empty())
            continue;
        // Asked quietly: a level with no route at all is refused below in one line, and a cut-off spawn of a
        // level that plays is said when its routes are prepared.
        const bool walkable = mRoutes.isReachable(spawn, goal);
        if (!walkable)
            cutOff = cutOff ? cutOff : spawn;
        for (const TDWaveEntry* entry : wave->mEntries)
        {
            const TDUnitProto* proto = mProtoTable ? mProtoTable->find(entry->mUnitId) : nullptr;
            // A straight flier needs no road, only a spawn point that is not the goal.
            const bool reaches = walkable || (proto && proto->straight && spawn != goal);
            anyRoute = anyRoute || reaches;
            if (!reaches)
                continue;
            if (canBuild(mProtoTable.get(), *entry))
                return std::wstring();
            unknownUnit = unknownUnit ? unknownUnit : entry;
        }
    }

    // An entry no unit prototype answers is said once here, before any wave runs (the waves skip it).
    const bool unitsSheetEmpty = mProtoTable && mProtoTable->unitCount() == 0;
    if (unknownUnit && !mWaves->mSkipLogged && !unitsSheetEmpty)
    {
        logDataProblemAt(mLevelFile, unknownUnit->mLine,
                         L"wave entry of unit " + std::to_wstring(unknownUnit->mUnitId) + L" tier " +
                             std::to_wstring(unknownUnit->mUpgrade) +
                             L" names no unit prototype; skipped, and every entry like it");
        mWaves->mSkipLogged = true;
    }
    if (!anyEntry)
    {
        logDataProblemAt(mLevelFile, mWavesLine, L"no wave brings a unit");
        return L"no wave brings a unit";
    }
    if (!firstSpawn && !anyRoute && !cutOff)
        return L"no route point is a spawn point"; // the waves have said so
    if (!anyRoute)
    {
        // A link naming a missing point has been said; otherwise the points are simply not joined.
        if (mRoutes.getBrokenLinkCount() == 0 && !mRoutes.getLinks().empty())
            logDataProblemAt(mLevelFile, cutOff->line,
                             base::Format(L"no route leads from spawn point %d to the goal, point %d") %
                                 cutOff->id % goal->id);
        return base::Format(L"no route leads from spawn point %d to the goal") % (cutOff ? cutOff->id : 0);
    }
    if (unitsSheetEmpty)
        return L"the units sheet has no units";
    return L"no wave entry names a unit the units sheet has";
}

void TDMap::refuseLevel(const std::wstring& why)
{
    base::LogMessage(*base::MainLog::Instance(),
                     L"Level '%s' cannot be played: %s; the player is back at the level select.\n") %
        mLevelFile % why;
    // Nothing of it may run: no wave clock, no unit, no result window (a level without waves would be won
    // at once, and a win is stored and paid).
    clearLevelContainers();
    mSpeed = 0.0f;
    updateSpeedButtons();
    // The menu's music, unless it still plays (a level chosen on the level select never started its own).
    if (SoundSystem::Instance()->GetCurrentTrack() != base::ToNarrow(w7::kMenuMusic, base::kEncodingUtf8))
        w7::PlayMusic(w7::kMenuMusic);

    const LocalStrings& strings = *LocalStrings::Instance();
    const std::wstring episode = strings.getOr(
        (mMode == kModeHardcore ? L"episodeHardcore" : L"episode") + std::to_wstring(mEpisode), L"");
    const std::wstring level = (episode.empty() ? std::wstring() : episode + L" ") +
                               std::to_wstring(mEpisode + 1) + L" - " + std::to_wstring(mLevel + 1);
    std::wstring message = strings.getOr(L"level_unplayable", L"%s cannot be played: its data is damaged.");
    if (const std::size_t at = message.find(L"%s"); at != std::wstring::npos)
        message.replace(at, 2, level);
    else
        message = level + L": " + message;
    mHud->openLevelSelect();
    mHud->showModalMessage(strings.getOr(L"level_unplayable_title", L"Damaged"), message, kStateLevelSelect);
}

bool TDMap::refuseCampaign()
{
    const int episodes = getEpisodeCount();
    for (int e = 0; e < episodes; ++e)
        if (isEpisodeUnlocked(e))
            return false;
    // Stars are only won in open episodes: with none open now, none ever opens. Said once; told every time.
    logDataProblem(L"td/setup_sheet.csv",
                   L"no episode opens to the player (of the " + std::to_wstring(episodes) +
                       L" it lists, none has levels and asks for no more stars than the player's " +
                       std::to_wstring(mProfile ? mProfile->getStars(-1) : 0) + L"); nothing can be played",
                   &mSaidDataProblems);
    const LocalStrings& strings = *LocalStrings::Instance();
    mHud->openMainMenu();
    mHud->showModalMessage(strings.getOr(L"level_unplayable_title", L"Damaged"),
                           strings.getOr(L"episodes_unplayable",
                                         L"No episode can be played: the game's data is "
                                         L"damaged."),
                           kStateMainMenu);
    return true;
}
