// Damaged copies of the demo data: each damage gives exactly one log line naming the file and what is wrong,
// and the first level still plays to its end (won or lost), however long the damaged data would have it; or,
// when the damage leaves nothing to play, the level is refused: the player is told and is back at the level
// select, and nothing is stored or paid. A damage that shows elsewhere (the episodes on offer, a text) is
// checked where the player meets it.
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileLimits.h"
#include "Core/Render/Image/ImageTestUtil.h"
#include "Core/Widget/FrameManager.h"
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/LocalStrings.h"
#include "Source/TD/Data/TDLimits.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Data/TDUpgradeList.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/HUD/Menus/HUDMainMenu.h"
#include "Source/TD/HUD/Menus/HUDModalMessage.h"
#include "Source/TD/Game.h"
#include "Source/TD/HUD/Controls/TamselButton.h"
#include "Source/TD/HUD/Menus/OptionsDialog.h"
#include "Source/TD/HUD/Play/TDContextMenu.h"
#include "Source/TD/HUD/Play/TDContextMenuItem.h"
#include "Source/TD/HUD/Select/HUDLevelSelect.h"
#include "Source/TD/Harness/TDGameHarness.h"
#include "Source/TD/Map/TDLevelArt.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Data/TDProfile.h"
#include "Source/TD/Towers/TDBuildSpot.h"
#include "Source/TD/Towers/TDTower.h"
#include "Source/TD/TDTestUtil.h"
#include "Source/TD/Tutorial/TDTutorial.h"
#include "Source/TD/Units/TDWaves.h"
#include "Support/BytesRead.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using tdtest::GameHarness;
using tdtest::LogCapture;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The text with its first `from` replaced; a test failure when the demo data no longer holds it.
std::string replaced(const std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at == std::string::npos)
    {
        ADD_FAILURE() << "the demo data lacks " << from;
        return text;
    }
    return text.substr(0, at) + to + text.substr(at + from.size());
}

// The file's header line alone.
std::string headerOnly(const std::string& text)
{
    return text.substr(0, text.find('\n') + 1);
}

struct Damage
{
    const char* name;
    const char* file;
    // The damaged text from the sound one; none removes the file.
    std::function<std::optional<std::string>(const std::string&)> edit;
    const wchar_t* logged;
    // Read only when the game starts (else at every level start).
    bool atStart = false;
    // Nothing is left to play: the level is refused instead of played.
    bool refused = false;
    // The data file the line names when it is not the damaged one (a sound is named by its sheet).
    const char* named = nullptr;
    // What the game made of the damaged value, checked once the game has started.
    std::function<void(TDMap&)> check = nullptr;
    // A picture: its one line is the picture's own ("Image '<file>' cannot be loaded: <why>"), over the game
    // start and two more level starts, and no data file is named.
    bool picture = false;
    // What the player meets where the damage shows, checked after the start in place of playing the level.
    std::function<void(GameHarness&)> meets = nullptr;
};

auto edit(const std::string& from, const std::string& to)
{
    return [from, to](const std::string& text)
    { return std::optional<std::string>(replaced(text, from, to)); };
}

// The bytes of another file of the demo data.
auto copyOf(const char* file)
{
    return [file](const std::string&)
    { return std::optional<std::string>(readFile(tdtest::demoDataRoot() / file)); };
}

auto becomes(const std::string& whole)
{
    return [whole](const std::string&) { return std::optional<std::string>(whole); };
}

// The PNG with its first image data chunk's compressed pixels (past the stream's header) overwritten, and the
// chunk's checksum made right again: every chunk whole, the pixels no deflate data.
std::optional<std::string> pixelsDamaged(std::string png)
{
    for (size_t at = 8; at + 12 <= png.size();)
    {
        const auto byte = [&png](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(png[i])); };
        const uint32_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        if (png.compare(at + 4, 4, "IDAT") == 0)
        {
            for (size_t i = at + 8 + 2; i < at + 8 + length; ++i)
                png[i] = static_cast<char>(0xFF);
            const auto crc = static_cast<uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), static_cast<uInt>(length + 4)));
            for (int i = 0; i < 4; ++i)
                png[at + 8 + length + static_cast<size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i));
            return png;
        }
        at += 12 + static_cast<size_t>(length);
    }
    ADD_FAILURE() << "no image data chunk";
    return png;
}

// The text as an editor saves it as "Unicode": UTF-16, little-endian, with its byte-order mark.
std::optional<std::string> inUtf16(const std::string& text)
{
    std::string bytes = "\xFF\xFE";
    for (const wchar_t c : base::ToWide(text, base::kEncodingUtf8))
    {
        const auto unit = [&bytes](uint32_t u)
        {
            bytes += static_cast<char>(u & 0xFF);
            bytes += static_cast<char>(u >> 8);
        };
        const auto code = static_cast<uint32_t>(c);
        if (code > 0xFFFF)
        {
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        else
            unit(code);
    }
    return bytes;
}

// Every match of the pattern replaced.
auto everywhere(const std::string& pattern, const std::string& to)
{
    return [pattern, to](const std::string& text)
    { return std::optional<std::string>(std::regex_replace(text, std::regex(pattern), to)); };
}

// Plays the level at a high speed until it is won or lost; false when it is still running after an hour.
bool playsToItsEnd(GameHarness& harness)
{
    TDMap& map = *harness.map();
    TDTutorial::Instance()->skip();
    for (int frame = 0; frame < 60 * 60 * 60 / 8 && map.mState == kStatePlaying; ++frame)
    {
        map.mSpeed = 8.0f;
        harness.step();
    }
    return map.mState == kStateWon || map.mState == kStateLost;
}

const char* const kLevel = "td/levels_normal/level_01_01.xml";
const char* const kUnits = "td/units_sheet.csv";
const char* const kTowers = "td/towers_sheet.csv";
const char* const kUnlocks = "td/unlocks.csv";
const char* const kSpells = "td/spells_sheet.csv";
// The picture of a spell's button, named by the spells sheet.
const char* const kSpellIcon = "td/data/spells/poison.png";
// A picture of the demo data, to stand where another kind of file belongs.
const char* const kPicture = "td/options/main_options/options_title.png";

// The goblin (unit 1, speed 42) walks in every wave of level 1-1.
const std::string kGoblin = "1;Goblin;-1;0;0;0;goblin;;1;0;32;42;";
const std::string kDart = "10000;Dart tower;-1;1;0;0;dart_1;;7;";
// The dart tower up to its price (strength 7, cooldown 0.7, health 0, speed 450, r 260, cost 70).
const std::string kDartPrice = "10000;Dart tower;-1;1;0;0;dart_1;;7;0.7;0;450;260;70;";
const std::string kDartAmmo = "1001;Dart;-1;0;0;0;;data/ammo/dart.png;0;";
const char* const kAmmo = "td/ammo_sheet.csv";
// The picture every frame of the first dart tower is cut from (ten frames).
const char* const kDartAtlas = "td/towers/dart/dart_1_atlas.png";

// A PNG of one opaque green pixel.
const std::string kOnePixelPng("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06"
                               "\x00\x00\x00\x1F\x15\xC4\x89\x00\x00\x00\x0DIDAT\x78\x9C\x63\xF8\xCF\xF0\xFF"
                               "\x3F\x00\x06\xFE\x02\xFE\x0C\x75\x89\xDE\x00\x00\x00\x00IEND\xAE\x42\x60\x82",
                               70);

// The texts of the top screen, one a line.
std::wstring shownTexts(const TDMap& map)
{
    std::wstring shown;
    if (const HUDWindow* top = map.mHud->topWindow())
        for (const auto& [name, text] : top->mTexts)
            shown += text + L"\n";
    return shown;
}

// Play on the main menu: with no episode open the player is told that the data are damaged, and OK leaves the
// main menu up; asked again, the player is told again (the log says it once). The first time a new player
// gives a name first, as Play asks of one.
void playFindsNoEpisode(GameHarness& harness)
{
    TDMap& map = *harness.map();
    map.mHud->openMainMenu();
    harness.step(2);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE(attempt);
        ASSERT_EQ(map.mState, kStateMainMenu);
        const math::Point2 play = harness.buttonCentre(L"play");
        ASSERT_GE(play.x, 0.0f);
        harness.click(play.x, play.y);
        harness.step(2);
        if (map.mState == kStateNewProfileName)
        {
            harness.type(L"Ann");
            harness.step();
            const math::Point2 named = harness.buttonCentre(L"ok");
            ASSERT_GE(named.x, 0.0f);
            harness.click(named.x, named.y);
            harness.step(2);
        }
        EXPECT_EQ(map.mState, kStateModal);
        ASSERT_NE(dynamic_cast<const HUDModalMessage*>(map.mHud->topWindow()), nullptr);
        const std::wstring shown = shownTexts(map);
        EXPECT_NE(shown.find(L"No episode can be played: the game's data is damaged."), std::wstring::npos)
            << base::ToNarrow(shown, base::kEncodingUtf8);
        const math::Point2 ok = harness.buttonCentre(L"ok");
        ASSERT_GE(ok.x, 0.0f);
        harness.click(ok.x, ok.y);
        harness.step(2);
        EXPECT_EQ(map.mState, kStateMainMenu);
        EXPECT_NE(dynamic_cast<const HUDMainMenu*>(map.mHud->topWindow()), nullptr);
    }
}

// Buying every spot of the level pays the player nothing, and no spot has a price below 0.
void noSpotPays(TDMap& map)
{
    ASSERT_NE(map.mLevelArt, nullptr);
    const int money = map.mEconomy->mMoney;
    const int gems = map.mEconomy->mGems;
    for (TDFrameEntry* frame : map.mLevelArt->mSpotFrames)
    {
        ASSERT_NE(frame->mLink, nullptr);
        EXPECT_GE(frame->mLink->mCostGold, 0);
        EXPECT_GE(frame->mLink->mCostReal, 0);
        (void)map.buySpot(frame);
    }
    EXPECT_LE(map.mEconomy->mMoney, money);
    EXPECT_LE(map.mEconomy->mGems, gems);
}

// The gem price of the first step of "Thick walls" (upgrade 1), as the shop asks it.
auto firstWallsStepCosts(int gems)
{
    return [gems](TDMap& map)
    {
        const TDUpgrade* walls = findById(map.mUpgrades->getUpgrades(), 1);
        ASSERT_NE(walls, nullptr);
        ASSERT_NE(walls->getStep(0), nullptr);
        EXPECT_EQ(walls->getStep(0)->costGems, gems);
    };
}

// Clicks the point and waits for the ring it opens; null when none opens.
TDContextMenu* ringAt(GameHarness& harness, float x, float y)
{
    TDMap& map = *harness.map();
    harness.click(x, y);
    for (int frame = 0; frame < 60 && map.mContextMenu && map.mContextMenu->mState != kMenuOpen; ++frame)
        harness.step();
    return map.mContextMenu && map.mContextMenu->mState == kMenuOpen ? map.mContextMenu : nullptr;
}

// Clicks the ring's item with that key (the dart tower 10000, selling 0).
void choose(GameHarness& harness, TDContextMenu& menu, int key)
{
    for (const TDContextMenuItem* item : menu.mItems)
        if (item->mKey == key)
        {
            float x = 0.0f;
            float y = 0.0f;
            menu.iconPoint(*item, x, y);
            harness.click(x, y);
            return;
        }
    ADD_FAILURE() << "the ring offers no item " << key;
}

// A player who bought the first step of "Masons" (upgrade 14, a cost bonus for the dart tower: 70 on the
// sheet, sold for half) starts level 1-1 and, three times over, builds the dart tower on a free spot with the
// ring and sells it with the ring. The ring shows the price the purse takes, the sale gives back half the
// sheet price but never more than that price, and no round raises the money.
void buildingAndSellingTheDart(GameHarness& harness, float price, int refund)
{
    TDMap& map = *harness.map();
    map.mProfile->setUpgradeLevel(14, 0);
    harness.loadLevel(kModeNormal, 0, 0);
    TDTutorial::Instance()->skip();
    ASSERT_NE(map.mLevelArt, nullptr);
    TDFrameEntry* spot = nullptr;
    for (TDFrameEntry* frame : map.mLevelArt->mSpotFrames)
        if (!spot && frame->mVisible && frame->mLink && frame->mLink->mOwned)
            spot = frame;
    ASSERT_NE(spot, nullptr);
    const int start = map.mEconomy->mMoney;
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        const int money = map.mEconomy->mMoney;
        TDContextMenu* ring = ringAt(harness, spot->mRect.x + spot->mRect.width * 0.5f,
                                     spot->mRect.y + spot->mRect.height * 0.5f);
        ASSERT_NE(ring, nullptr);
        for (const TDContextMenuItem* item : ring->mItems)
            if (item->mKey == 10000)
                EXPECT_FLOAT_EQ(ring->shownPrice(*item), price);
        choose(harness, *ring, 10000);
        ASSERT_EQ(map.mTowers.size(), 1u);
        TDTower* tower = map.mTowers.front();
        EXPECT_EQ(tower->mSpotFrame, spot);
        EXPECT_EQ(map.mEconomy->mMoney, money - static_cast<int>(price));
        harness.step(30);
        ring = ringAt(harness, tower->mX, tower->mY);
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->mTower, tower);
        choose(harness, *ring, 0);
        EXPECT_TRUE(map.mTowers.empty());
        EXPECT_EQ(map.mEconomy->mMoney, money - static_cast<int>(price) + refund);
        EXPECT_LE(map.mEconomy->mMoney, start) << "a build and a sale paid the player";
        harness.step(30);
    }
}

// All of the price taken off: built for nothing, sold for nothing.
void buildingAndSellingTheDartPaysNothing(GameHarness& harness)
{
    buildingAndSellingTheDart(harness, 0.0f, 0);
}

// The texts that show the damaged line read it with a replacement character where its byte was.
void winTextShowsAReplacementCharacter(TDMap&)
{
    EXPECT_EQ(LocalStrings::Instance()->get(L"game_win"), L"Victory\uFFFD!");
}

const std::vector<Damage>& damages()
{
    static const std::vector<Damage> table = {
        {"an entry time of 1e30", kLevel, edit("x=\"225\"", "x=\"1e30\""), L"x \"1e30\" is no time"},
        {"an entry time that is nan", kLevel, edit("x=\"225\"", "x=\"nan\""), L"x \"nan\" is no number"},
        {"an entry time that is text", kLevel, edit("x=\"225\"", "x=\"x\""), L"x \"x\" is no number"},
        {"a wave timeout of a year", kLevel, edit("timeout=\"12\"", "timeout=\"31536000\""),
         L"wave timeout 31536000 is not within an hour"},
        {"a negative wave scale", kLevel,
         edit("wipeAward=\"10\" scale=\"1\"", "wipeAward=\"10\" scale=\"-3\""),
         L"wave scale -3 is out of range"},
        {"a tier that is text", kLevel, edit("upgrade=\"1\" x=\"225\"", "upgrade=\"abc\" x=\"225\""),
         L"tier \"abc\" is no number; its first tier is used"},
        {"a negative tier", kLevel, edit("upgrade=\"1\" x=\"225\"", "upgrade=\"-5\" x=\"225\""),
         L"has the tier \"-5\""},
        {"a tier of 1000", kLevel, edit("upgrade=\"1\" x=\"225\"", "upgrade=\"1000\" x=\"225\""),
         L"has the tier 1000"},
        {"an unknown spawn id", kLevel, edit("timeout=\"12\" spawn=\"1\"", "timeout=\"12\" spawn=\"7\""),
         L"names the spawn point 7"},
        {"a link to a wave that does not exist", kLevel,
         edit("wipeAward=\"12\" scale=\"1\" linked=\"-1\"", "wipeAward=\"12\" scale=\"1\" linked=\"9\""),
         L"is linked to wave index 9"},
        // The sheets are read when the game starts and again at every level start: each fault is said once.
        {"a unit speed that is nan", kUnits, edit(kGoblin, "1;Goblin;-1;0;0;0;goblin;;1;0;32;nan;"),
         L"\"nan\" in the number column speed", true, false, nullptr,
         [](TDMap& map) { EXPECT_EQ(map.mProtoTable->find(1)->speed, 40.0f); }},
        {"a unit speed of 0", kUnits, edit(kGoblin, "1;Goblin;-1;0;0;0;goblin;;1;0;32;0;"),
         L"line 5: unit 1 has no positive speed; it walks at 40", true, false, nullptr,
         [](TDMap& map) { EXPECT_EQ(map.mProtoTable->find(1)->speed, 40.0f); }},
        {"a unit health of 0", kUnits, edit(kGoblin, "1;Goblin;-1;0;0;0;goblin;;1;0;0;42;"),
         L"line 5: unit 1 has no positive health; 1 is used", true, false, nullptr,
         [](TDMap& map) { EXPECT_EQ(map.mProtoTable->find(1)->health, 1.0f); }},
        {"a unit health of 1e30", kUnits, edit(kGoblin, "1;Goblin;-1;0;0;0;goblin;;1;0;1e30;42;"),
         L"line 5: unit 1: health 1e30 is above 1000000; 1000000 is used", true, false, nullptr,
         [](TDMap& map) { EXPECT_EQ(map.mProtoTable->find(1)->health, 1.0e6f); }},
        {"a negative unit reward", kUnits,
         edit(kGoblin + "0;4;", "1;Goblin;-1;0;0;0;goblin;;1;0;32;42;0;-4;"),
         L"line 5: unit 1: cost -4 is below 0; 0 is used", true, false, nullptr,
         [](TDMap& map) { EXPECT_EQ(map.mProtoTable->find(1)->cost, 0.0f); }},
        // Without the column every unit stood still and the level never ended.
        {"a units sheet without its speed column", kUnits, edit(";speed;", ";pace;"),
         L"line 1: the header line has no \"speed\" column; every unit walks at 40", true, false, nullptr,
         [](TDMap& map) { EXPECT_EQ(map.mProtoTable->find(1)->speed, 40.0f); }},
        {"an empty units sheet", kUnits, becomes(""), L"empty; it gives no rows", true, true},
        {"an empty towers sheet", kTowers, becomes(""), L"empty; it gives no rows", true},
        {"a towers sheet with only its header", kTowers, headerOnly, L"holds a header but no rows", true},
        {"a short towers row", kTowers,
         edit(kDart, "10000;Dart tower;-1;1;0;0;dart_1\n"
                     "10999;Dart tower;-1;1;0;0;dart_1;;7;"),
         L"has fewer fields than the header", true},
        {"towers that are each other's parent", kTowers,
         edit(kDart, "10000;Dart tower;10001;1;0;0;dart_1;;7;"),
         L"names the parent 10001, which is no earlier top-level row", true},
        {"text in a tower's number column", kTowers, edit(kDart, "10000;Dart tower;-1;1;0;0;dart_1;;abc;"),
         L"\"abc\" in the number column strength", true},
        // Building the tower would pay the player.
        {"a tower cost of -100", kTowers,
         edit(kDartPrice, "10000;Dart tower;-1;1;0;0;dart_1;;7;0.7;0;450;260;-100;"),
         L"line 2: tower 10000: cost -100 is below 0; 0 is used", true, false, nullptr,
         [](TDMap& map) { EXPECT_EQ(map.mProtoTable->find(10000)->cost, 0.0f); }},
        {"a tower strength below -1", kTowers, edit(kDart, "10000;Dart tower;-1;1;0;0;dart_1;;-7;"),
         L"line 2: tower 10000: strength -7 is below -1; -1 is used", true},
        {"a negative ammo strength", kAmmo, edit(kDartAmmo, "1001;Dart;-1;0;0;0;;data/ammo/dart.png;-5;"),
         L"line 2: ammo 1001: strength -5 is below 0; 0 is used", true, false, nullptr,
         [](TDMap& map) { EXPECT_EQ(map.mProtoTable->find(1001)->strength, 0.0f); }},
        {"a tower cooldown of a day", kTowers,
         edit(kDartPrice, "10000;Dart tower;-1;1;0;0;dart_1;;7;86400;0;450;260;70;"),
         L"line 2: tower 10000: cooldown 86400 is above 3600; 3600 is used", true},
        {"an unlock id that is text", kUnlocks, edit("0;0;10000,10001,3000", "0;0;10000,abc,10001,3000"),
         L"has the id \"abc\"", true},
        {"a negative unlock id", kUnlocks, edit("0;0;10000,10001,3000", "0;0;10000,-5,10001,3000"),
         L"has the id \"-5\"", true},
        {"an unlock id past the int range", kUnlocks,
         edit("0;0;10000,10001,3000", "0;0;10000,99999999999,10001,3000"), L"has the id \"99999999999\"",
         true},
        {"a first level that unlocks no tower", kUnlocks, edit("0;0;10000,10001,3000", "0;0;3000"),
         L"episode 0 level 0 unlocks no tower"},
        {"no tutorial script", "td/tutorial.xml",
         [](const std::string&) { return std::optional<std::string>(); }, L"': missing", true},
        {"an empty tutorial script", "td/tutorial.xml", becomes(""), L"empty; the tutorial has no steps",
         true},
        {"an empty upgrades file", "td/upgrades.xml", becomes(""), L"empty; no upgrades are offered", true},
        // Bought, the step paid the player 100 gems.
        {"an upgrade step priced -100 gems", "td/upgrades.xml", edit("cost_r=\"5\"", "cost_r=\"-100\""),
         L"line 7: upgrade 1: cost_r -100 is below 0; 0 is used", true, false, nullptr,
         firstWallsStepCosts(0)},
        {"an upgrade step priced 2^31 gems", "td/upgrades.xml", edit("cost_r=\"5\"", "cost_r=\"2147483648\""),
         L"line 7: upgrade 1: cost_r 2147483648 is above 9999999; 9999999 is used", true, false, nullptr,
         firstWallsStepCosts(9999999)},
        // Text where a price belongs reads 0, as it always has: the step is free, and that is said.
        {"an upgrade step priced lots", "td/upgrades.xml", edit("cost_r=\"5\"", "cost_r=\"lots\""),
         L"line 7: upgrade 1: cost_r \"lots\" is no number; 0 is used", true, false, nullptr,
         firstWallsStepCosts(0)},
        // Bought, the step priced the dart tower at -70, and building it paid the player 70; bounded to
        // -100 %, the tower costs nothing, and its sale gives nothing back (it gave 35).
        {"an upgrade step taking 200 percent off a tower's price", "td/upgrades.xml",
         edit("<a name=\"cost\" value=\"-5\"/>", "<a name=\"cost\" value=\"-200\"/>"),
         L"line 117: upgrade 14, step 1: cost -200 is below -100; -100 is used", true, false, nullptr,
         nullptr, false, buildingAndSellingTheDartPaysNothing},
        // Bought, the price was a float far past the int range, converted to one.
        {"an upgrade step taking 1e30 percent off a tower's price", "td/upgrades.xml",
         edit("<a name=\"cost\" value=\"-5\"/>", "<a name=\"cost\" value=\"-1e30\"/>"),
         L"line 117: upgrade 14, step 1: cost -1e30 is below -100; -100 is used", true, false, nullptr,
         nullptr, false, buildingAndSellingTheDartPaysNothing},
        {"an empty sounds sheet", "td/sounds_sheet.csv", becomes(""), L"holds no sounds", true},
        {"a sounds sheet of comments only", "td/sounds_sheet.csv", headerOnly, L"holds no sounds", true},
        {"a level without a spawn point", kLevel, edit("<a name=\"spawn\" value=\"1\"/>", ""),
         L"no route point is a spawn point"},
        {"a link without length", kLevel,
         [](const std::string& text)
         {
             // Point 3 and the link's anchor moved onto point 2.
             const std::string moved =
                 replaced(text, "<p id=\"3\" x=\"520\" y=\"410\">", "<p id=\"3\" x=\"250\" y=\"230\">");
             return std::optional<std::string>(replaced(moved, "anchor_x=\"357.3\" anchor_y=\"361.6\"",
                                                        "anchor_x=\"250\" anchor_y=\"230\""));
         },
         L"line 14: route link 2-3 has no length"},
        {"a text line in the episode sheet", "td/setup_sheet.csv",
         edit("0;5;2;0;1", "Episode;Levels;Hardcore;Stars;Music"),
         L"line 1: episode id \"Episode\" is no number", true},
        {"a negative star requirement", "td/setup_sheet.csv", edit("1;4;2;8;2", "1;4;2;-8;2"),
         L"line 2: stars required -8 is below 0; 0 is used", true},
        {"an empty strings sheet", "td/strings_en.csv", becomes(""), L"holds no text; every text reads ???",
         true},
        {"a missing sound file", "td/data/sound/click.wav",
         [](const std::string&) { return std::optional<std::string>(); },
         L"line 2: the sound 'td/data/sound/click.wav' of tag simple missing", true, false,
         "td/sounds_sheet.csv"},
        {"a picture saved as an ogg sound", "td/data/sound/build.ogg", copyOf(kPicture),
         L"line 5: the sound 'td/data/sound/build.ogg' of tag buildTower is no Ogg Vorbis or WAV sound", true,
         false, "td/sounds_sheet.csv"},
        {"a picture saved as a wav sound", "td/data/sound/sell.wav", copyOf(kPicture),
         L"line 6: the sound 'td/data/sound/sell.wav' of tag sellTower is no Ogg Vorbis or WAV sound", true,
         false, "td/sounds_sheet.csv"},
        {"a spell of an unknown prototype", kSpells, edit("meteor;3000;", "meteor;3999;"),
         L"line 2: the prototype 3999 of spell 0 is in no towers, units or ammo sheet", true},
        {"a spell id that names no spell", kSpells, edit("warcry_shade.png;4", "warcry_shade.png;9"),
         L"line 6: the spell id 9 is none of the spells 0 to 4", true},
        // Its button shows no picture; the sheet that names it is named.
        {"a spell's missing picture", kSpellIcon,
         [](const std::string&) { return std::optional<std::string>(); },
         L"line 4: the picture 'td/data/spells/poison.png' of spell 2 is missing; its button shows none",
         true, false, kSpells},
        {"a spell id that is text", kSpells, edit("warcry_shade.png;4", "warcry_shade.png;four"),
         L"line 6: the prototype \"3004\" or the spell id \"four\" is no number", true},
        {"an empty level file", kLevel, becomes(""), L"empty; the level is empty", false, true},
        {"a level file that is not XML", kLevel, becomes("level 1-1: a road, five spots, waves\n"),
         L"line 1: not well-formed XML", false, true},
        {"half a level file", kLevel,
         [](const std::string& text) { return std::optional<std::string>(text.substr(0, text.size() / 2)); },
         L": not well-formed XML", false, true},
        {"a level file with another root", kLevel,
         [](const std::string& text) {
             return std::optional<std::string>(
                 replaced(replaced(text, "<map>", "<level>"), "</map>", "</level>"));
         },
         L"line 2: no root element map", false, true},
        {"a level without a goal", kLevel, edit("<a name=\"goal\" value=\"1\"/>", ""),
         L"line 5: no route point is the goal", false, true},
        {"a level without links", kLevel, everywhere("<l sid=[^>]*/>", ""),
         L"line 12: links holds no route link", false, true},
        {"a link to an unknown point", kLevel, edit("<l sid=\"3\" eid=\"4\"", "<l sid=\"3\" eid=\"40\""),
         L"line 15: route link 3-40 names a point the level lacks", false, true},
        {"only unknown unit ids", kLevel, everywhere("<e id=\"[0-9]+\"", "<e id=\"777\""),
         L": wave entry of unit 777 tier", false, true},
        {"a budget past the int range", kLevel, edit("<budget>200</budget>", "<budget>99999999999</budget>"),
         L"is past the largest amount"},
        {"a budget past the money limit", kLevel, edit("<budget>200</budget>", "<budget>2000000</budget>"),
         L"budget \"2000000\" is past the largest amount; the level starts without money"},
        // Wiping the wave out took the player's money.
        {"a negative wave wipe award", kLevel, edit("wipeAward=\"10\"", "wipeAward=\"-1000\""),
         L"line 26: wave wipeAward -1000 is below 0; 0 is used", false, false, nullptr,
         [](TDMap& map) { EXPECT_EQ(map.mWaves->getWaves().at(0)->mWipeAward, 0); }},
        // A level larger than a level may be is refused when it is read, at once (path finding over 100,000
        // points kept the player on the loading screen for good).
        {"a route of 100,000 points", kLevel,
         [](const std::string& text)
         {
             std::string points = "<points>";
             for (int i = 0; i < 100000; ++i)
                 points += "\n    <p id=\"" + std::to_string(1000 + i) + "\" x=\"" +
                           std::to_string(i % 1000) + "\" y=\"" + std::to_string(i / 1000) + "\"></p>";
             return std::optional<std::string>(replaced(text, "<points>", points));
         },
         // The 257th point is on the 257th line after <points> (line 5).
         L"line 262: more than 256 route points, the most a level may have; the level cannot be played",
         false, true},
        {"a wave entry on each of 100 lanes", kLevel,
         [](const std::string& text)
         {
             std::string entries = "linked=\"-1\">";
             for (int i = 0; i < 100; ++i)
                 entries +=
                     "\n      <e id=\"1\" upgrade=\"1\" x=\"0\" y=\"" + std::to_string(-100 - 4 * i) + "\"/>";
             return std::optional<std::string>(replaced(text, "linked=\"-1\">", entries));
         },
         // The 65th lane's entry, on line 26 + 65 (the demo's own entries all walk lanes among the first).
         L"line 91: more than 64 lanes (different entry y values), the most a level may have; the level "
         L"cannot "
         L"be played",
         false, true},
        // The point's own line names the coordinate; the route through it is then found, and nothing else is
        // blamed.
        {"a route point at 1e30", kLevel, edit("<p id=\"3\" x=\"520\"", "<p id=\"3\" x=\"1e30\""),
         L"line 8: route point 3: x 1e30 lies far off the map; read as 0"},
        {"a link anchor far off the map", kLevel, edit("anchor_x=\"357.3\"", "anchor_x=\"-90000\""),
         L"line 14: route link 2-3: anchor_x -90000 lies far off the map; read as 0"},
        {"a negative wave delay", kLevel, edit("timeout=\"12\"", "timeout=\"-12\""),
         L"line 26: wave timeout -12 is negative; the wave starts at once"},
        {"a negative base delay", kLevel, edit("<waves timeout=\"2\">", "<waves timeout=\"-2\">"),
         L"line 25: waves timeout -2 is negative; the waves come without it"},
        // Whole seconds written as numbers, not read as their first digits: the wave starts at once (after
        // the base delay of 2), and the line says why.
        {"a wave timeout of 1e30", kLevel, edit("timeout=\"12\"", "timeout=\"1e30\""),
         L"line 26: wave timeout 1e30 is not within an hour; the wave starts at once", false, false, nullptr,
         [](TDMap& map) { EXPECT_EQ(map.mWaves->getWaves().at(0)->mTimeout, 2); }},
        {"a wave timeout that is nan", kLevel, edit("timeout=\"12\"", "timeout=\"nan\""),
         L"line 26: wave timeout \"nan\" is no number; the wave starts at once", false, false, nullptr,
         [](TDMap& map) { EXPECT_EQ(map.mWaves->getWaves().at(0)->mTimeout, 2); }},
        {"a base delay of 1e30", kLevel, edit("<waves timeout=\"2\">", "<waves timeout=\"1e30\">"),
         L"line 25: waves timeout 1e30 is not within an hour; the waves come without it", false, false,
         nullptr, [](TDMap& map) { EXPECT_EQ(map.mWaves->getWaves().at(0)->mTimeout, 12); }},
        {"a negative entry time", kLevel, edit("x=\"225\"", "x=\"-225\""),
         L"line 28: wave entry time x \"-225\" is before its wave's start; the unit comes at the wave's "
         L"start"},
        // One damage copied into every wave is one line, at the first wave.
        {"every wave's scale negative", kLevel, everywhere("scale=\"1\"", "scale=\"-3\""),
         L"line 26: wave scale -3 is out of range; 1 is used (and on "},
        // Bought, the spot paid the player 2^31 in money.
        {"a spot priced -2147483648", kLevel,
         edit("<a name=\"cost_gold\" value=\"40\"/>", "<a name=\"cost_gold\" value=\"-2147483648\"/>"),
         L"build spot at (780, 545): cost_gold -2147483648 is below 0; 0 is used", false, false, nullptr,
         noSpotPays},
        // Text where a price belongs reads 0, as it always has: the spot is owned from the start, said.
        {"a spot priced forty", kLevel,
         edit("<a name=\"cost_gold\" value=\"40\"/>", "<a name=\"cost_gold\" value=\"forty\"/>"),
         L"line 23: build spot at (780, 545): cost_gold \"forty\" is no number; 0 is used", false, false,
         nullptr, noSpotPays},
        {"a spot far off the map", kLevel,
         edit("<spot x=\"560\" y=\"500\">", "<spot x=\"-99999\" y=\"500\">"), L"lies far off the map"},
        // A picture the renderer cannot hold, and one cut short: said once for the picture, not once for each
        // frame cut from it nor again at a later level start.
        {.name = "a dart atlas of 20000 x 1 pixels",
         .file = kDartAtlas,
         .edit =
             [](const std::string&)
         {
             const std::vector<uint8_t> png = render::test::MakeBlankPNG(20000, 1);
             return std::optional<std::string>(std::string(png.begin(), png.end()));
         },
         .logged =
             L"cannot be loaded: 20000 x 1 pixels is beyond the renderer's limit of 16384 pixels a side",
         .atStart = true,
         .picture = true},
        // Cut where its pixels begin (the image library leaks its rows when they end inside them).
        {.name = "a dart atlas cut short",
         .file = kDartAtlas,
         .edit = [](const std::string& text)
         { return std::optional<std::string>(text.substr(0, text.find("IDAT") - 4)); },
         .logged = L"cannot be loaded: the file is damaged",
         .atStart = true,
         .picture = true},
        // Whole and passing its checksums, so found out only when its pixels are decoded.
        {.name = "a dart atlas whose pixels are damaged",
         .file = kDartAtlas,
         .edit = pixelsDamaged,
         .logged = L"cannot be loaded: its pixels cannot be decoded",
         .atStart = true,
         .picture = true},
        // Level 1-1's ground is loaded again at each start of the level.
        {.name = "a level ground cut short",
         .file = "td/data/maps/e1_l1/ground.jpg",
         .edit = [](const std::string& text)
         { return std::optional<std::string>(text.substr(0, text.size() / 2)); },
         .logged = L"cannot be loaded: the file is damaged",
         .atStart = true,
         .named = "td/data/maps/e1_l1/ground",
         .picture = true},
        {"an episode sheet that opens no episode", "td/setup_sheet.csv", edit("0;5;2;0;1", "0;5;2;3;1"),
         L"': no episode opens to the player (of the 4 it lists, none has levels and asks for no more stars "
         L"than "
         L"the player's 0); nothing can be played.\n",
         true, false, nullptr, nullptr, false, playFindsNoEpisode},
        {"a font whose glyphs lie off its page", "td/data/fonts/main_32_1.fnt",
         everywhere(" x=\"[0-9]+\"", " x=\"9000\""), L"glyph rectangles reaching outside their page: ", true},
        {"a key given twice in the strings sheet", "td/strings_en.csv",
         edit("game_lose;Defeat\n", "game_lose;Defeat\ngame_win;Won\n"),
         L"line 5: the key 'game_win' is given again (first on line 3)", true},
        // Saved as "Unicode" by an editor: its NUL bytes would end it after its first letter.
        {"a strings sheet in UTF-16", "td/strings_en.csv", inUtf16,
         L"': written in UTF-16 (little-endian), not in UTF-8; every text reads ???", true},
        {"invalid UTF-8 in the strings sheet", "td/strings_en.csv",
         edit("game_win;Victory!", "game_win;Victory\xE9!"), L"line 3: invalid UTF-8 (1 line)", true, false,
         nullptr, winTextShowsAReplacementCharacter},
        {"a unit's sprite picture of 1 x 1", "td/units/t1units/goblin_atlas.png", becomes(kOnePixelPng),
         L"': the picture is 1 x 1 pixels, where its layer 'goblin/", true},
    };
    return table;
}

// The refused level 1-1 as the player meets it: a message naming it over the level select, which its OK
// leaves at the level select; the log says once why; nothing runs, nothing is stored or paid.
void expectRefused(GameHarness& harness, const std::string& profilesBefore, int gemsBefore)
{
    TDMap& map = *harness.map();
    EXPECT_EQ(map.mState, kStateModal);
    EXPECT_EQ(LogCapture::CountLines(L"Level 'td/levels_normal/level_01_01.xml' cannot be played: "), 1)
        << LogCapture::Text();
    harness.step();
    const auto* message = dynamic_cast<const HUDModalMessage*>(map.mHud->topWindow());
    ASSERT_NE(message, nullptr);
    std::wstring shown;
    for (const auto& [name, text] : message->mTexts)
        shown += text + L"\n";
    EXPECT_NE(shown.find(L"1 - 1"), std::wstring::npos) << base::ToNarrow(shown, base::kEncodingUtf8);
    EXPECT_EQ(shown.find(L"???"), std::wstring::npos) << base::ToNarrow(shown, base::kEncodingUtf8);
    const math::Point2 ok = harness.buttonCentre(L"ok");
    ASSERT_GE(ok.x, 0.0f);
    harness.click(ok.x, ok.y);
    harness.step(2);
    EXPECT_EQ(map.mState, kStateLevelSelect);
    EXPECT_NE(dynamic_cast<const HUDLevelSelect*>(map.mHud->topWindow()), nullptr);
    // A minute later: no wave ran, no result came.
    harness.step(60 * 60);
    EXPECT_EQ(map.mState, kStateLevelSelect);
    EXPECT_EQ(map.mEconomy->mGems, gemsBefore);
    EXPECT_EQ(readFile(harness.userFolder() / "profiles.xml"), profilesBefore);
}

// One case a damage, so that the long plays run side by side.
class TDDamagedData : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(TDDamagedData, EachDamageIsOneLogLineAndTheLevelEndsOrIsRefused)
{
    const fs::path& root = tdtest::demoDataRoot();
    ASSERT_FALSE(root.empty());
    {
        const Damage& damage = damages()[GetParam()];
        SCOPED_TRACE(damage.name);
        const fs::path path = root / damage.file;
        const std::string sound = readFile(path);
        const std::optional<std::string> damaged = damage.edit(sound);
        std::error_code ignored;
        if (damaged)
            writeFile(path, *damaged);
        else
            fs::remove(path, ignored);
        {
            GameHarness harness;
            LogCapture::Reset();
            ASSERT_TRUE(harness.start());
            const std::string profiles = readFile(harness.userFolder() / "profiles.xml");
            const int gems = harness.map()->mEconomy->mGems;
            if (!damage.atStart)
            {
                LogCapture::Reset();
                harness.loadLevel(kModeNormal, 0, 0);
            }
            if (damage.picture)
            {
                harness.loadLevel(kModeNormal, 0, 1);
                harness.step(10);
                harness.loadLevel(kModeNormal, 0, 0);
                harness.step(10);
            }
            if (damage.check)
                damage.check(*harness.map());
            if (damage.meets)
                damage.meets(harness);
            const std::wstring log = LogCapture::Text();
            const wchar_t* const naming = damage.picture ? L"Image '" : L"Data file '";
            EXPECT_EQ(LogCapture::CountLines(naming), 1) << log;
            EXPECT_EQ(LogCapture::CountLines(damage.logged), 1) << log;
            const std::wstring file =
                base::ToWide(damage.named ? damage.named : damage.file, base::kEncodingUtf8);
            EXPECT_NE(log.find(naming + file + L"'"), std::wstring::npos) << log;
            if (damage.picture)
                EXPECT_EQ(LogCapture::CountLines(L"Data file '") + LogCapture::CountLines(L"Sprite sheet"), 0)
                    << log;
            if (damage.refused)
                expectRefused(harness, profiles, gems);
            else if (!damage.meets)
                EXPECT_TRUE(playsToItsEnd(harness)) << "state " << harness.map()->mState;
        }
        // The game never writes into damaged data (a strings sheet read empty gets no missing keys).
        EXPECT_EQ(fs::exists(path), damaged.has_value());
        if (damaged)
            EXPECT_EQ(readFile(path), *damaged);
        writeFile(path, sound);
    }
}

std::string caseName(const ::testing::TestParamInfo<std::size_t>& info)
{
    std::string name;
    bool upper = true;
    for (const char c : std::string(damages()[info.param].name))
    {
        if (!std::isalnum(static_cast<unsigned char>(c)))
        {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Each, TDDamagedData, ::testing::Range<std::size_t>(0, damages().size()), caseName);

// Discounts within the upgrades' bounds, said nowhere: a sale gives back half the sheet price (35 for the
// dart tower) but never more than the tower cost, so that no round of building and selling pays the player.
TEST(TDDiscountedTowers, ABuildAndItsSaleNeverRaiseTheMoney)
{
    struct Case
    {
        const char* cost;
        float price;
        int refund;
    };
    const Case cases[] = {
        {"-40", 42.0f, 35}, // half the sheet price is less than the price paid: the sale gives it
        {"-60", 28.0f, 28}, // it is more: the sale gives back the price paid
        {"-100", 0.0f, 0},
    };
    const fs::path path = tdtest::demoDataRoot() / "td/upgrades.xml";
    const std::string sound = readFile(path);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cost);
        writeFile(path, replaced(sound, "<a name=\"cost\" value=\"-5\"/>",
                                 std::string("<a name=\"cost\" value=\"") + c.cost + "\"/>"));
        GameHarness harness;
        ASSERT_TRUE(harness.start());
        buildingAndSellingTheDart(harness, c.price, c.refund);
    }
    writeFile(path, sound);
}
} // namespace

namespace
{
// A font that is there but draws nothing would leave every text blank and the new player's name dialog
// without its OK, so that nobody could play: the game refuses to start as it refuses a pack it cannot read.
// The player is told which file and why (the message box the executable shows), the log says it once, and
// no screen is built.
TEST(TDDamagedFonts, AFontThatCannotDrawRefusesTheStart)
{
    const fs::path& root = tdtest::demoDataRoot();
    ASSERT_FALSE(root.empty());
    ASSERT_GE(testsupport::BytesRead(), 0) << "no /proc/self/io";
    struct Case
    {
        const char* name;
        const char* file; // damaged (or removed) under the data root
        std::function<std::optional<std::string>(const std::string&)> edit;
        const char* font; // the descriptor refused
        const wchar_t* why;
        // Not 0: the file is made this large (sparse) in place of the edit, and must be refused unread.
        std::uintmax_t size = 0;
    };
    const std::uintmax_t bound = filelimits::kFontDescriptorBytes;
    const Case cases[] = {
        {"a font without glyphs", "td/data/fonts/main_32_1.fnt",
         [](const std::string& text)
         {
             return std::optional<std::string>(
                 std::regex_replace(text, std::regex("<(char|kerning) [^>]*/>"), std::string()));
         },
         "td/data/fonts/main_32_1.fnt", L"it holds no glyph, so every text drawn with it is blank"},
        {"a font whose page image is missing", "td/data/fonts/main_42_3_0.png",
         [](const std::string&) { return std::optional<std::string>(); }, "td/data/fonts/main_42_3.fnt",
         L"its page image 'td/data/fonts/main_42_3_0.png' is missing"},
        {"a font descriptor cut short", "td/data/fonts/main_80.fnt",
         [](const std::string& text) { return std::optional<std::string>(text.substr(0, text.size() / 2)); },
         "td/data/fonts/main_80.fnt", L"its descriptor is damaged"},
        // Read whole before its size was looked at, it held the start for half a minute and as much memory,
        // or failed the allocation and took the game down; past 4 GB its size was cut to 32 bits.
        {"a font descriptor a byte over its bound", "td/data/fonts/main_32_1.fnt", nullptr,
         "td/data/fonts/main_32_1.fnt", L"its descriptor is larger than the 16 MB a font descriptor may have",
         bound + 1},
        {"a font descriptor of 5 GB", "td/data/fonts/main_32_1.fnt", nullptr, "td/data/fonts/main_32_1.fnt",
         L"its descriptor is larger than the 16 MB a font descriptor may have", 5ull << 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path path = root / c.file;
        const std::string sound = readFile(path);
        ASSERT_FALSE(sound.empty());
        const std::optional<std::string> damaged = c.size ? std::nullopt : c.edit(sound);
        if (c.size)
            fs::resize_file(path, c.size);
        else if (damaged)
            writeFile(path, *damaged);
        else
            fs::remove(path);
        {
            GameHarness harness;
            LogCapture::Reset();
            const long long before = testsupport::BytesRead();
            EXPECT_FALSE(harness.start());
            // The rest of the start reads the demo data, which is far smaller than the bound.
            if (c.size)
                EXPECT_LT(testsupport::BytesRead() - before, static_cast<long long>(bound))
                    << "the file was read";
            const std::wstring font = base::ToWide(c.font, base::kEncodingUtf8);
            const std::wstring told = harness.refusal();
            EXPECT_EQ(told.rfind(L"Game data damaged\n", 0), 0u) << base::ToNarrow(told, base::kEncodingUtf8);
            for (const std::wstring& part : {font, std::wstring(c.why), std::wstring(L"--data_path")})
                EXPECT_NE(told.find(part), std::wstring::npos) << base::ToNarrow(told, base::kEncodingUtf8);
            const std::wstring log = LogCapture::Text();
            EXPECT_EQ(LogCapture::CountLines(L"Damaged game data in the data folder '"), 1) << log;
            EXPECT_EQ(LogCapture::CountLines(L"': '" + font + L"' cannot be read (" + c.why + L")\n"), 1)
                << log;
            // Nothing was built on it: no screen, no level.
            EXPECT_EQ(harness.map(), nullptr);
        }
        writeFile(path, sound);
    }
}
} // namespace

namespace
{
// The Options dialog is built anew at every opening: what it lacks of the data (an effect its sliders play,
// the show and hide effects game.xml gives it) is said at the first opening only, not at every one.
TEST(TDDamagedEffects, OptionsOpenedFiveTimesSaysWhatItLacksOnce)
{
    const fs::path& root = tdtest::demoDataRoot();
    ASSERT_FALSE(root.empty());
    struct Case
    {
        const char* name;
        const char* file;
        std::function<std::optional<std::string>(const std::string&)> edit;
        const wchar_t* logged;
    };
    const Case cases[] = {
        // Cut short, the file holds none of the effects, the sliders' glint among them.
        {"a particle file cut short", "td/fx/fx2.ptc",
         [](const std::string& text) { return std::optional<std::string>(text.substr(0, text.size() / 2)); },
         L"Data file 'td/fx/fx2.ptc': no effect 'blik_1'; the slider shows no glint.\n"},
        {"a game.xml naming effects it lacks", "data/game.xml",
         edit("effects=\"fade\"", "effects=\"sparkle\""), L"Dialog 'Options' shows without its effects"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path path = root / c.file;
        const std::string sound = readFile(path);
        ASSERT_FALSE(sound.empty());
        writeFile(path, *c.edit(sound));
        {
            GameHarness harness;
            LogCapture::Reset();
            ASSERT_TRUE(harness.start(GameHarness::Opening::Splash));
            TDMap& map = *harness.map();
            for (int frame = 0; frame < 400 && !dynamic_cast<const HUDMainMenu*>(map.mHud->topWindow());
                 ++frame)
                harness.step();
            ASSERT_NE(dynamic_cast<const HUDMainMenu*>(map.mHud->topWindow()), nullptr);
            // The Options dialog among the frames, once its show effect has ended when shown is set.
            const auto options = [&](bool shown) -> OptionsDialog*
            {
                for (const widget::FrameEntry& entry : harness.game()->GetFrameManager()->GetFrames())
                    if (auto* dialog = dynamic_cast<OptionsDialog*>(entry.frame);
                        dialog && !(shown && dialog->IsDisabled()))
                        return dialog;
                return nullptr;
            };
            for (int opening = 1; opening <= 5; ++opening)
            {
                SCOPED_TRACE(opening);
                const math::Point2 button = harness.buttonCentre(L"options");
                ASSERT_GE(button.x, 0.0f);
                harness.click(button.x, button.y);
                for (int frame = 0; frame < 300 && !options(true); ++frame)
                    harness.step();
                OptionsDialog* open = options(true);
                ASSERT_NE(open, nullptr) << "the dialog did not open";
                EXPECT_EQ(LogCapture::CountLines(c.logged), 1) << LogCapture::Text();
                // Closed as its OK button closes it.
                (void)open->OnButtonClick(open->mOkButton);
                for (int frame = 0; frame < 300 && options(false); ++frame)
                    harness.step();
                ASSERT_EQ(options(false), nullptr) << "the dialog did not close";
            }
        }
        writeFile(path, sound);
    }
}

// A kind of file the game reads, made larger than its bound.
struct Oversized
{
    const char* file;
    std::uintmax_t bound;
    const wchar_t* line; // the one line naming the file, after its name
};

const std::vector<Oversized>& oversized()
{
    const auto sheet = [](const char* file)
    {
        return Oversized{file, tdlimits::kSheetBytes,
                         L"': larger than the 16 MB a sheet may have; it is not read.\n"};
    };
    static const std::vector<Oversized> table = {
        sheet("td/towers_sheet.csv"),
        sheet("td/units_sheet.csv"),
        sheet("td/ammo_sheet.csv"),
        sheet("td/setup_sheet.csv"),
        sheet("td/spells_sheet.csv"),
        sheet("td/sounds_sheet.csv"),
        sheet("td/unlocks.csv"),
        {"td/strings_en.csv", tdlimits::kStringsBytes,
         L"': larger than the 16 MB a strings sheet may have; it is not read.\n"},
        {"td/upgrades.xml", tdlimits::kUpgradesBytes,
         L"': larger than the 4 MB an upgrades file may have; it is not read.\n"},
        {"td/tutorial.xml", tdlimits::kTutorialBytes,
         L"': larger than the 4 MB a tutorial script may have; it is not read.\n"},
        {"logo/logo.ini", tdlimits::kLogoListBytes,
         L"': larger than the 1 MB a logo list may have; it is not read.\n"},
        {"data/game.xml", filelimits::kGameConfigBytes,
         L"\" is larger than the 1 MB a game description may have: the defaults are used"},
        {"td/Shaders/MobShader/DX/PS.hlsl", filelimits::kShaderSourceBytes,
         L"' cannot be loaded: larger than the 1 MB a shader source may have.\n"},
        // Named by the sheet's line for its tag.
        {"td/data/sound/click.wav", filelimits::kSoundBytes,
         L"' of tag simple is larger than the 64 MB a sound may have; the tag plays silent.\n"},
        {"td/towers/dart/dart_1_atlas.png", filelimits::kPictureBytes,
         L"' cannot be loaded: the file is larger than the 384 MB a picture may have.\n"},
        {"td/fx/fx2.ptc", filelimits::kParticleFileBytes,
         L"' cannot be loaded: it is larger than the 16 MB a particle file may have.\n"},
        // The images of the folder then say they are not in it, each with its own name.
        {"td/towers/cannon/layers.xml", filelimits::kImageFolderDescriptionBytes,
         L"' refused: larger than the 16 MB a folder description may have; the folder has no images.\n"},
    };
    return table;
}

std::string oversizedName(const ::testing::TestParamInfo<std::size_t>& info)
{
    std::string name;
    for (const char c : std::string(oversized()[info.param].file))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// One case a kind, each in a process of its own as the suite runs, so that what is read once a process (the
// strings sheet) is read afresh.
class TDOversizedData : public ::testing::TestWithParam<std::size_t>
{
};

// Refused by its size before a byte of it is read, with one line that names it and says so, as a damaged file
// of its kind is refused; nothing is written into it. The start and the first level read the rest of the demo
// data, far less than the 64 MB the file is made larger than its bound, so a file read whole (or a good part
// of it) shows in the bytes read.
TEST_P(TDOversizedData, IsRefusedUnreadWithItsLine)
{
    const fs::path& root = tdtest::demoDataRoot();
    ASSERT_FALSE(root.empty());
    ASSERT_GE(testsupport::BytesRead(), 0) << "no /proc/self/io";
    const Oversized& c = oversized()[GetParam()];
    const std::uintmax_t over = 64ull << 20;
    const fs::path path = root / c.file;
    const std::string sound = readFile(path);
    ASSERT_FALSE(sound.empty());
    // Sparse: its first bytes are the sound file's, the rest takes no room on the disk.
    fs::resize_file(path, c.bound + over);
    {
        GameHarness harness;
        LogCapture::Reset();
        const long long before = testsupport::BytesRead();
        EXPECT_TRUE(harness.start());
        harness.step(10);
        EXPECT_LT(testsupport::BytesRead() - before, static_cast<long long>(over)) << "the file was read";
        const std::wstring file = base::ToWide(c.file, base::kEncodingUtf8);
        const std::wstring log = LogCapture::Text();
        EXPECT_EQ(LogCapture::CountLines(file + c.line), 1) << log;
        EXPECT_EQ(LogCapture::CountLines(file), 1) << "named once\n" << log;
    }
    EXPECT_EQ(fs::file_size(path), c.bound + over);
    writeFile(path, sound);
}

INSTANTIATE_TEST_SUITE_P(Each, TDOversizedData, ::testing::Range<std::size_t>(0, oversized().size()),
                         oversizedName);
} // namespace
