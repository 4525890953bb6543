// The localised strings sheet: key;text per line ("\n" in a text is a line break). The screens' texts come
// first, then the fixed keys of the level, then the texts made from the game catalogue (episode names, unlock
// texts, upgrade names and steps). Each key is written once: the first table that names it wins, so a
// screen's text, sized for its place, stands.
#include <cstdio>
#include <set>
#include <string>

#include "tools/demodata/Content.h"
#include "tools/demodata/GameCatalogue.h"
#include "tools/demodata/ScreenStrings.h"
#include "tools/demodata/Tutorial.h"

namespace demodata
{
namespace
{

struct Entry
{
    const char* key;
    const char* text;
};

const Entry kStrings[] = {
    {"game_caption", "Corvantis"},
    {"options_OptionsTitle", "Options"},
    {"options_OptionsSounds", "Sound and music"},
    {"options_OptionsGameType", "Game"},
    {"options_OptionsWindowType", "Display"},
    {"options_OptionsOk", "OK"},
    // The level's own texts: wave calls, the difficulty name of hardcore, upgrade notices, dialogs the map
    // opens. (Results, modal messages and the unlock message are the screens' texts.)
    {"game_incoming", "Incoming!"},
    {"game_nextwave", "Next wave in "},
    {"diff_hardcore", "Hardcore"},
    {"towerUpgradeInfoRange", "Range +%d%%\\n"},
    {"towerUpgradeInfoDamage", "Damage +%d%%\\n"},
    {"towerUpgradeInfoRof", "Rate of fire +%d%%\\n"},
    {"towerUpgradeInfoIncome", "Income +%d%%\\n"},
    {"buyHealthDialogText", "The lives could not be bought: %s"},
    // The warnings of the levels where an enemy that needs a particular tower first comes.
    {"unlock_3", "New enemy: Cave drake. It flies over cannons and mortars: only dart and crystal towers reach "
                 "it."},
    {"unlock_7", "New enemy: Ghost. It fades from sight; a crystal tower nearby reveals it for the others."},
    {"unlock_15", "New enemy: Fire sprite. Darts, cannon balls and bolts pass through it: only the fire "
                  "mortar's shells burn it."},
    {"unlock_13", "New enemy: Ice golem. Poison and shots that hold a unit do not touch it: hit it with "
                  "darts, cannons and mortars."},
    // A level whose data leaves nothing to play ("%s": the episode's name and the level's numbers).
    {"level_unplayable_title", "Damaged"},
    {"level_unplayable", "%s cannot be played: its data is damaged."},
    // An episode sheet that opens no episode.
    {"episodes_unplayable", "No episode can be played: the game's data is damaged."},
};

} // namespace

void WriteStrings(Output& out)
{
    using namespace game;
    std::string sheet;
    std::set<std::string> written;
    auto add = [&](const std::string& key, const std::string& text)
    {
        // The sheet trims each line's ends; a trailing space survives only before a carriage return.
        if (written.insert(key).second)
            sheet += key + ";" + text + (!text.empty() && text.back() == ' ' ? "\r\n" : "\n");
    };
    for (const StringEntry& e : ScreenStrings())
        add(e.key, e.text);
    for (const Entry& e : kStrings)
        add(e.key, e.text);
    for (const StringEntry& e : TutorialStrings())
        add(e.key, e.text);
    for (std::size_t i = 0; i < Episodes().size(); ++i)
    {
        add("episode" + std::to_string(i), Episodes()[i].name);
        add("episodeHardcore" + std::to_string(i), std::string(Episodes()[i].name) + " (hardcore)");
    }
    add("episode" + std::to_string(ComingSoonEpisode()), ComingSoonName());
    add("episodeHardcore" + std::to_string(ComingSoonEpisode()), std::string(ComingSoonName()) + " (hardcore)");
    // What the unlock message says about every id that becomes new somewhere.
    std::set<int> ids(HardcoreNewIds().begin(), HardcoreNewIds().end());
    for (const UnlockLine& line : Unlocks())
        for (int id : line.ids)
            if (id >= 0)
                ids.insert(id);
    for (int id : ids)
        add("unlock_" + std::to_string(id), UnlockText(id));
    // The upgrade shop's plates: name, one line per step and the text of a finished upgrade.
    char buf[256];
    for (const UpgradeKind& u : Upgrades())
    {
        const std::string key = "upgrade_" + std::to_string(u.id);
        add(key + "_name", u.name);
        for (std::size_t s = 0; s < u.steps.size(); ++s)
        {
            float value = u.steps[s].bonuses.empty() ? 0 : u.steps[s].bonuses[0].second;
            // The step's number first: a plate offers the next step, and the stars show the ones bought.
            const int written = std::snprintf(buf, sizeof buf, "Step %d: ", static_cast<int>(s) + 1);
            std::snprintf(buf + written, sizeof buf - static_cast<std::size_t>(written), u.what,
                          static_cast<int>(value < 0 ? -value : value));
            add(key + "_step" + std::to_string(s), buf);
        }
        add(key + "_complete", "Fully upgraded");
    }
    out.WriteText("td/strings_en.csv", sheet);
}

} // namespace demodata
