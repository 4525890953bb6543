#pragma once

#include <cstddef>

// The largest (and smallest) values the game accepts from its data: the sizes of its files and of a level,
// and every price, reward and count read from the sheets, the levels, their build spots, the upgrades and the
// unlocks. Each is many times what the game is balanced for, and small enough that sums over a level cannot
// overflow. A value outside is damaged data: its reader says so and uses the nearest value within. One
// table, so that the readers and the screens that show the values agree.
namespace tdlimits
{
// A level file, and the most route points, links, build spots, waves, wave entries and lanes it may have.
inline constexpr std::size_t kLevelBytes = 16u << 20;
inline constexpr int kRoutePoints = 256;
inline constexpr int kRouteLinks = 512;
inline constexpr int kSpots = 256;
inline constexpr int kWaves = 256;
inline constexpr int kWaveEntries = 4096;
inline constexpr int kLanes = 64;
// Seconds after a wave's start by which its last unit comes, the highest tier an entry may ask for and the
// largest time scale of a wave.
inline constexpr int kLatestSpawn = 3600;
inline constexpr int kTier = 16;
inline constexpr float kWaveScale = 10.0f;

// The episodes of the episode sheet (ids below it) and the levels of one episode.
inline constexpr int kEpisodes = 1000;
inline constexpr int kEpisodeLevels = 1000;

// Money: a price (a tower, a tier update, a build spot), a reward (a kill, a wiped wave) or an income. None
// is ever negative: a negative price pays the player.
inline constexpr int kMoney = 1000000;
// Gems: the most a player holds (the purse never counts past it and the profile never stores more), and so
// the most anything can cost in gems (a build spot, an upgrade step).
inline constexpr int kGems = 9999999;
// Counts of a tower: its tier updates and its star marks.
inline constexpr int kTierUpdates = 100;
inline constexpr int kStars = 100;

// A build spot's multipliers of the range and the income of the tower on it, and the strength it adds to
// the tower's shots. None is below 0: a negative income would take the player's money at every payment.
inline constexpr double kSpotMultiplier = 100.0;
inline constexpr double kSpotStrength = 1.0e6;

// A bought upgrade step's bonuses to a tower, in percent of its value: none takes away more than all of it
// (a price below 0 would pay the player, a range or a strength below 0 means nothing) nor adds more than ten
// times it. The cooldown bonus is time taken off the shot period: all of it at most, and ten times it added
// at most (a step that slows the tower).
inline constexpr double kBonusLeast = -100.0;
inline constexpr double kBonusMost = 1000.0;
inline constexpr double kCooldownBonusLeast = -1000.0;
inline constexpr double kCooldownBonusMost = 100.0;
// A global step's extra lives (whole lives, not a percentage); its kill-reward and budget bonuses are tower
// bonuses' percentages.
inline constexpr double kExtraLives = 1000.0;

// The most bytes each of the game's other files may have, judged by the size its folder or pack gives
// before a byte is read; a larger file is refused as a damaged one of its kind is, with a line that says so.
// The engine's kinds (fonts, pictures, sounds, ...) are in filelimits (Core/File/FileLimits.h). Each is a
// whole number of MB, as the refusing lines say it.
// A sheet (towers, units, ammo, setup, spells, sounds, unlocks): 50,000 rows of 300 bytes; the game's have
// a few hundred.
inline constexpr std::size_t kSheetBytes = 16u << 20;
// The strings sheet: every text of the game in one language, a few thousand texts of up to a few KB.
inline constexpr std::size_t kStringsBytes = 16u << 20;
// upgrades.xml and tutorial.xml: tens of upgrades of a few steps, and tens of tutorial steps, a few KB each.
inline constexpr std::size_t kUpgradesBytes = 4u << 20;
inline constexpr std::size_t kTutorialBytes = 4u << 20;
// The list of splash logos (logo/logo.ini): a line naming a few pictures.
inline constexpr std::size_t kLogoListBytes = 1u << 20;
// A level's route cache holds at most a record for each route link, each with a value and a lane for each of
// the level's lanes, each lane of at most kRouteCacheLaneSamples samples: the game cuts a lane into 20
// pieces, 21 samples, so a cache cut three times finer still fits. Its format (TDPathCache.h): a 4-byte
// count, then a record of 12 bytes, 8 a value, 8 a lane and 20 a sample, 40.5 MB at most.
inline constexpr std::size_t kRouteCacheLaneSamples = 64;
inline constexpr std::size_t kRouteCacheBytes = 48u << 20;
static_assert(kRouteCacheBytes >=
              4 + std::size_t{kRouteLinks} * (12 + kLanes * 8 + kLanes * (8 + kRouteCacheLaneSamples * 20)));
} // namespace tdlimits
