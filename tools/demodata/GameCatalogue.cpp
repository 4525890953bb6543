/*
 * Static tables of the game's unit kinds, unit tiers, tower families, ammunition, spells, shop
 * upgrades, episodes and per-level unlock lines, handed out by accessors as const references that
 * live for the whole program. Units, towers and ammo are found by id through linear scans that
 * return pointers into those same tables. TiersOf builds, on first use, two tier records per unit
 * indexed by the unit's position in kUnits, so it takes only elements of Units(). HasFlag tests
 * one whole word in the space-separated flag strings that units, towers and spells carry, and
 * UnlockText turns an unlock id into a message by trying towers, then spell prototypes, then
 * units.
 */
#include "tools/demodata/GameCatalogue.h"

#include <cstring>

namespace demodata::game
{
namespace
{

// Unit kinds. Speeds are map units per second, health hit points, strength the lives an escaping unit takes,
// cost its kill reward. Ids 0, 11 and 39 are the ones the game spawns itself (summoned, carried, raised);
// 3, 30, 31, 38 and 10, 32, 33 are fliers the game gives a wyvern or dragon shadow.
const std::vector<UnitKind> kUnits = {
    {0, "imp", "Imp", "t1units", Body::Humanoid, Gear::Horns, 0xC0392B, 0x6E2C00, 0.75f, 20, 62, 1, 2, 0, 0,
     ""},
    {1, "goblin", "Goblin", "t1units", Body::Humanoid, Gear::Club, 0x6AB04C, 0x7F5539, 0.9f, 32, 42, 1, 4, 0,
     0, ""},
    {2, "wolf", "Grey wolf", "t1units", Body::Beast, Gear::None, 0x8D99AE, 0x2B2D42, 1.0f, 26, 72, 1, 4, 0, 0,
     ""},
    {3, "drake", "Cave drake", "t1units", Body::Flier, Gear::None, 0x8E44AD, 0xF5B041, 0.8f, 24, 56, 1, 5,
     0, 0,       "air",        0,         0,           0,          1},
    {4, "orc", "Orc brute", "t2units", Body::Humanoid, Gear::Shield, 0x4D7C0F, 0x7B3F00, 1.25f, 80, 34, 2, 8,
     0, 0, "pierce"},
    {5, "shaman", "Goblin shaman", "t2units", Body::Humanoid, Gear::Staff, 0x58A55C, 0x6C3483, 0.95f, 60, 36,
     1, 9, 0, 7, "summon", 0, 0, 1100},
    {6, "cleric", "Cleric", "t2units", Body::Humanoid, Gear::Hood, 0xF4F1DE, 0xE9C46A, 1.0f, 55, 38, 1, 8,
     150, 3, "healer"},
    {7, "ghost", "Ghost", "t2units", Body::Ghost, Gear::None, 0xDDE6ED, 0x5DADE2, 1.0f, 34, 46, 1, 7, 0, 3,
     "invisible"},
    {8, "troll", "Troll", "t3units", Body::Golem, Gear::Club, 0x5E8C31, 0x3B5323, 1.35f, 140, 30, 2, 12, 0,
     4.0f, "regen"},
    {9, "drummer", "War drummer", "t2units", Body::Humanoid, Gear::Drum, 0xB9770E, 0x922B21, 1.0f, 55, 40, 1,
     7, 150, 4, "haste_buff"},
    {10,
     "dragon",
     "Red dragon",
     "t3units",
     Body::Dragon,
     Gear::None,
     0xC0392B,
     0xF39C12,
     1.5f,
     120,
     32,
     4,
     25,
     0,
     0,
     "air",
     0,
     0,
     0,
     2},
    {11, "larva", "Beetle larva", "t1units", Body::Beetle, Gear::None, 0xD4AC0D, 0x7D6608, 0.6f, 16, 56, 1, 1,
     0, 0, ""},
    {12, "carrier", "Brood carrier", "t3units", Body::Beetle, Gear::Sacks, 0x9A7D0A, 0x4A235A, 1.35f, 140, 30,
     2, 12, 0, 0, "carrier"},
    {13, "icegolem", "Ice golem", "t3units", Body::Golem, Gear::None, 0xAED6F1, 0x2E86C1, 1.3f, 130, 30, 2,
     12, 0, 0, "ice"},
    {14, "stonegolem", "Stone golem", "t3units", Body::Golem, Gear::None, 0x99A3A4, 0x515A5A, 1.3f, 160, 28,
     2, 14, 0, 0, "stone"},
    {15, "firesprite", "Fire sprite", "t2units", Body::Flame, Gear::None, 0xF39C12, 0xE74C3C, 1.0f, 50, 44, 1,
     9, 0, 0, "fire_dmg_only"},
    {16, "bombbeetle", "Bomb beetle", "t2units", Body::Beetle, Gear::Fuse, 0x34495E, 0xE67E22, 0.95f, 45, 50,
     1, 6, 0, 0, "aoe", 40, 70},
    {17, "necro", "Necromancer", "t2units", Body::Humanoid, Gear::Hood, 0x1C2833, 0x58D68D, 1.0f, 70, 34, 2,
     12, 170, 0, "raiseDead"},
    {18, "wraith", "Mist wraith", "t2units", Body::Ghost, Gear::Hood, 0x5B2C6F, 0xA569BD, 1.05f, 60, 42, 1, 9,
     150, 2.5f, "invisibleArea"},
    {19, "saboteur", "Saboteur", "t1units", Body::Humanoid, Gear::Bag, 0x566573, 0xF4D03F, 0.9f, 45, 52, 1, 8,
     180, 0, "blocktower"},
    {20, "hexer", "Hexer", "t2units", Body::Humanoid, Gear::Hat, 0x7D3C98, 0x17202A, 0.95f, 55, 38, 1, 9, 170,
     0, "debufftower"},
    {21, "toad", "Swamp toad", "t1units", Body::Toad, Gear::None, 0x7DCEA0, 0x1E8449, 1.0f, 70, 36, 1, 6, 0,
     0, "poisonImmun"},
    {22, "warlord", "Orc warlord", "t3units", Body::Humanoid, Gear::Crown, 0x3D6B1F, 0xB03A2E, 1.45f, 210, 28,
     4, 25, 0, 0, "commander"},
    {23, "harpy", "Harpy", "t2units", Body::Flier, Gear::Hood, 0xD35400, 0xFAD7A0, 0.9f, 38, 60, 1, 8, 0, 0,
     "air straight"},
    {30, "wyvern", "Wyvern", "t3units", Body::Flier, Gear::Horns, 0x196F3D, 0xF7DC6F, 1.2f, 75,
     44, 2,        12,       0,         0,           "air",       0,        0,        0,    1},
    {31, "seawyvern", "Sea wyvern", "t3units", Body::Flier, Gear::Horns, 0x1F618D, 0x76D7C4, 1.25f, 90,
     46, 2,           14,           0,         0,           "air",       0,        0,        0,     1},
    {32,
     "youngdragon",
     "Young dragon",
     "t3units",
     Body::Dragon,
     Gear::None,
     0xCA6F1E,
     0xF8C471,
     1.25f,
     95,
     38,
     3,
     18,
     0,
     0,
     "air",
     0,
     0,
     0,
     2},
    {33,
     "blackdragon",
     "Black dragon",
     "t3units",
     Body::Dragon,
     Gear::Horns,
     0x212F3C,
     0xE74C3C,
     1.7f,
     220,
     30,
     5,
     30,
     0,
     0,
     "air",
     0,
     0,
     0,
     2},
    {36, "doomknight", "Doom knight", "t3units", Body::Humanoid, Gear::Shield, 0x2C3E50, 0xC0392B, 1.4f, 380,
     26, 5, 30, 0, 0, "stone"},
    {37, "lich", "Lich", "t3units", Body::Skeleton, Gear::Crown, 0xD5DBDB, 0x8E44AD, 1.15f, 200, 30, 4, 28,
     170, 4, "raiseDead healer"},
    {38,
     "bonewyvern",
     "Bone wyvern",
     "t3units",
     Body::Flier,
     Gear::None,
     0xE5E8E8,
     0x6C3483,
     1.3f,
     150,
     40,
     3,
     22,
     0,
     0,
     "air",
     0,
     0,
     0,
     1},
    {39, "skeleton", "Skeleton", "t1units", Body::Skeleton, Gear::None, 0xECF0F1, 0x7F8C8D, 0.9f, 30, 40, 1,
     2, 0, 0, ""},
};

// Tier 1 is tinted gold, tier 2 red; both hit harder and pay more.
UnitTier Tier(int base, int level)
{
    // Any level other than 1 yields tier 2. The tier id is the base id plus 100 or 200, so goblin
    // (id 1) gets tiers 101 and 201; unit ids stay below 40, so the three id ranges never overlap.
    return level == 1 ? UnitTier{base + 100, 1, 1.6f, 1.6f, "40ffc830"}
                      : UnitTier{base + 200, 2, 2.1f, 2.4f, "50e03020"};
}

// Towers: four families, each a base tower (type 1, built from the build menu), two upgrade levels and two
// branches. Upgrade levels draw one and two star marks. Ranges are diameters.
const std::vector<TowerKind> kTowers = {
    // Dart towers: quick homing darts that also reach fliers.
    {10000,
     -1,
     0,
     0,
     Family::Dart,
     0,
     "dart_1",
     "Dart tower",
     7,
     0.7f,
     260,
     450,
     70,
     12,
     1001,
     "aimed air",
     1,
     0.15f,
     35,
     0,
     0,
     0,
     "air/aim",
     "Quick darts that also hit fliers."},
    {10001,
     10000,
     1,
     0,
     Family::Dart,
     1,
     "dart_2",
     "Dart tower II",
     11,
     0.65f,
     280,
     480,
     80,
     12,
     1001,
     "aimed air",
     0,
     0,
     0,
     0,
     0,
     1,
     "air/aim/star1",
     "Sharper darts."},
    {10002,
     10000,
     2,
     1,
     Family::Dart,
     2,
     "dart_3",
     "Dart tower III",
     16,
     0.6f,
     300,
     520,
     110,
     14,
     1001,
     "aimed air pierce",
     0,
     0,
     0,
     0,
     0,
     2,
     "air/aim/star2",
     "The best darts money buys."},
    {10100,
     10000,
     3,
     2,
     Family::Dart,
     3,
     "dart_venom",
     "Venom spire",
     14,
     0.7f,
     300,
     480,
     150,
     12,
     1002,
     "aimed air dot",
     0,
     0,
     0,
     0,
     0,
     0,
     "dot/air/aim",
     "Poisoned darts keep hurting their target after the hit."},
    {10200,
     10000,
     4,
     2,
     Family::Dart,
     4,
     "dart_beacon",
     "War beacon",
     -1,
     1,
     260,
     25,
     160,
     8,
     0,
     "boostTower",
     0,
     0,
     0,
     0,
     0,
     0,
     "boost",
     "Raises the damage and range of the towers around it."},
    // Cannons: turning turrets with splash, ground only.
    {20000,
     -1,
     0,
     0,
     Family::Cannon,
     0,
     "cannon_1",
     "Cannon",
     16,
     1.5f,
     230,
     380,
     90,
     16,
     1003,
     "rotating splash",
     1,
     0.15f,
     45,
     0,
     0,
     0,
     "splash",
     "A turning cannon whose balls hurt a whole group."},
    {20001,
     20000,
     1,
     0,
     Family::Cannon,
     1,
     "cannon_2",
     "Cannon II",
     24,
     1.4f,
     240,
     400,
     100,
     16,
     1003,
     "rotating splash",
     0,
     0,
     0,
     0,
     0,
     1,
     "splash/star1",
     "Heavier balls."},
    {20002,
     20000,
     2,
     1,
     Family::Cannon,
     2,
     "cannon_3",
     "Cannon III",
     34,
     1.3f,
     250,
     420,
     130,
     16,
     1003,
     "rotating splash aoe",
     0,
     0,
     0,
     0,
     0,
     2,
     "splash/star2",
     "The heaviest balls."},
    {20100,
     20000,
     3,
     2,
     Family::Cannon,
     3,
     "cannon_frost",
     "Frost cannon",
     30,
     1.3f,
     260,
     420,
     170,
     16,
     1005,
     "rotating splash stun",
     0,
     0,
     0,
     0,
     0,
     0,
     "stun/splash",
     "Frost balls slow whatever they hit."},
    {20200,
     20000,
     4,
     2,
     Family::Cannon,
     4,
     "cannon_anchor",
     "Anchor cannon",
     40,
     1.6f,
     260,
     400,
     170,
     16,
     1006,
     "rotating hold",
     0,
     0,
     0,
     0,
     0,
     0,
     "splash",
     "Chain shot that holds a unit in place."},
    // Artillery: fire shells, the only shots that hurt fire-only units.
    {30000,
     -1,
     0,
     0,
     Family::Artillery,
     0,
     "mortar_1",
     "Fire mortar",
     20,
     2.2f,
     300,
     320,
     100,
     10,
     2001,
     "splash",
     0,
     0,
     0,
     0,
     0,
     0,
     "splash",
     "Burning shells: the only thing fire sprites fear."},
    {30001,
     30000,
     1,
     0,
     Family::Artillery,
     1,
     "mortar_2",
     "Fire mortar II",
     30,
     2.1f,
     310,
     330,
     110,
     10,
     2001,
     "splash",
     0,
     0,
     0,
     0,
     0,
     1,
     "splash/star1",
     "Hotter shells."},
    {30002,
     30000,
     2,
     1,
     Family::Artillery,
     2,
     "mortar_3",
     "Fire mortar III",
     44,
     2.0f,
     320,
     340,
     150,
     10,
     2001,
     "splash",
     0,
     0,
     0,
     0,
     0,
     2,
     "splash/star2",
     "The hottest shells."},
    {30100,
     30000,
     3,
     2,
     Family::Artillery,
     3,
     "mortar_inferno",
     "Inferno mortar",
     50,
     2.2f,
     320,
     320,
     190,
     10,
     2002,
     "splash firesplash",
     0,
     0,
     0,
     0,
     0,
     0,
     "fsplash/splash",
     "Leaves the ground burning."},
    {30200,
     30000,
     4,
     2,
     Family::Artillery,
     4,
     "mortar_siege",
     "Siege mortar",
     70,
     3.0f,
     340,
     200,
     210,
     10,
     2003,
     "splash aimed",
     0,
     0,
     0,
     0,
     0,
     0,
     "splash/aim",
     "Lobs huge shells in a high arc."},
    // Support: crystal bolts that reveal the invisible; the branches hold units in a beam or pay gold.
    {40000,
     -1,
     0,
     0,
     Family::Support,
     0,
     "crystal_1",
     "Crystal tower",
     9,
     1.0f,
     250,
     400,
     80,
     8,
     1004,
     "aimed air showInvisible",
     0,
     0,
     0,
     0,
     0,
     0,
     "air/aim",
     "Magic bolts that reveal invisible units."},
    {40001,
     40000,
     1,
     0,
     Family::Support,
     1,
     "crystal_2",
     "Crystal tower II",
     14,
     0.95f,
     270,
     420,
     90,
     8,
     1004,
     "aimed air showInvisible",
     0,
     0,
     0,
     0,
     0,
     1,
     "air/aim/star1",
     "Brighter bolts."},
    {40002,
     40000,
     2,
     1,
     Family::Support,
     2,
     "crystal_3",
     "Crystal tower III",
     20,
     0.9f,
     290,
     440,
     120,
     8,
     1004,
     "aimed air showInvisible",
     0,
     0,
     0,
     0,
     0,
     2,
     "air/aim/star2",
     "The brightest bolts."},
    {40100,
     40000,
     3,
     2,
     Family::Support,
     3,
     "portal",
     "Portal tower",
     150,
     5,
     260,
     -1,
     180,
     8,
     1007,
     "teleportEnemy air",
     0,
     0,
     0,
     0,
     0,
     0,
     "tele/air",
     "A beam holds a unit and sends it back to the start."},
    {40200,
     40000,
     4,
     2,
     Family::Support,
     4,
     "treasury",
     "Treasury",
     -1,
     8,
     260,
     0,
     150,
     8,
     0,
     "",
     0,
     0,
     0,
     15,
     25,
     0,
     "gold",
     "Pays gold every few seconds and a quarter more for kills nearby."},
};

// Bullets, the summoning record of the shaman, and the spell records (3000-3004). Fire ammunition 2001-2003
// is what hurts fire-only units; 2003 flies a high arc and draws the sheet "tower3_1b".
const std::vector<AmmoKind> kAmmo = {
    {1001, "dart", "Dart", 40, 12, 0, 0, "data/ammo/dart.png", "", "fire_dart", "", "hit_dart", 0xD4AC0D},
    {1002, "venom", "Venom dart", 40, 12, 0, 0, "data/ammo/venom.png", "", "fire_dart", "trail_venom",
     "hit_venom", 0x58D68D},
    {1003, "cannonball", "Cannonball", 100, 12, 0, 0, "data/ammo/cannonball.png", "", "fire_cannon", "",
     "hit_cannon", 0x424949},
    {1004, "bolt", "Crystal bolt", 40, 12, 0, 0, "data/ammo/bolt.png", "", "", "trail_magic", "hit_magic",
     0x5DADE2},
    {1005, "frost", "Frost ball", 90, 12, 0, 0, "data/ammo/frost.png", "", "fire_cannon", "trail_frost",
     "hit_frost", 0xAED6F1},
    {1006, "chain", "Chain shot", 60, 12, 0, 0, "data/ammo/chain.png", "", "fire_cannon", "", "hit_chain",
     0x7B7D7D},
    {1007, "spark", "Portal spark", 30, 12, 0, 0, "data/ammo/spark.png", "", "", "", "hit_portal", 0xBB8FCE},
    {1100, "summon", "Summoning circle", 0, 12, 0.8f, 2.6f, "data/ammo/spark.png", "", "portal_1", "", "",
     0xA569BD},
    {2001, "fireshell", "Fire shell", 110, 12, 0, 0, "data/ammo/fireshell.png", "", "fire_mortar",
     "trail_fire", "hit_fire", 0xE67E22},
    {2002, "inferno", "Inferno shell", 90, 12, 0, 0, "data/ammo/inferno.png", "", "fire_mortar", "trail_fire",
     "hit_inferno", 0xE74C3C},
    {2003, "siegeshell", "Siege shell", 140, 12, 0, 0, "", "tower3_1b", "fire_mortar", "trail_fire",
     "hit_siege", 0xF39C12},
};

// Spells: the spell id names the button and the sound, the prototype id its values; spell 4 is cast at once
// and needs a tower on the map.
const std::vector<SpellKind> kSpells = {
    {0, 3000, "meteor", "Meteor", 40, 2, 160, 30, "splash firesplash", "spell_meteor", 0xE67E22,
     "Drops a burning rock on a crowd."},
    {1, 3001, "frost", "Frost nova", 12, 4, 180, 30, "splash stun", "spell_frost", 0x85C1E9,
     "Freezes everything in a circle."},
    {2, 3002, "poison", "Poison cloud", 8, 6, 170, 30, "dot", "spell_poison", 0x58D68D,
     "A cloud that eats away at those who walk in."},
    {3, 3003, "roots", "Entangling roots", 5, 4, 150, 35, "hold", "spell_roots", 0x7D6608,
     "Roots hold every unit in place."},
    {4, 3004, "warcry", "War cry", 50, 8, 200, 45, "boostTower", "spell_warcry", 0xF4D03F,
     "Every tower hits harder and farther for a while."},
};

// Lists the five tower ids of one family: the base tower, its two upgrade levels and its two
// branches. Example: 10000 gives {10000, 10001, 10002, 10100, 10200}, exactly the dart entries of
// kTowers.
std::vector<int> FamilyIds(int base)
{
    return {base, base + 1, base + 2, base + 100, base + 200};
}

// The upgrade shop: section 0 holds seven upgrades, section 1 four, section 2 three.
const std::vector<UpgradeKind>& BuildUpgrades()
{
    // Built on the first call as a function-local static, and later calls return the same vector.
    // Target lists hold tower ids, spell prototype ids 3000-3004 or the single value -1. Each
    // level pairs a number with stat changes, and the text formats take one %d, with "%%" for a
    // percent sign.
    static const std::vector<UpgradeKind> upgrades = {
        {1,
         0,
         "walls",
         "Thick walls",
         0,
         0,
         {-1},
         {{5, {{"maxHP", 2}}}, {10, {{"maxHP", 4}}}, {20, {{"maxHP", 6}}}},
         "+%d lives a level"},
        {2,
         0,
         "bounty",
         "Bounty hunters",
         0,
         1,
         {-1},
         {{5, {{"enemyCost", 10}}}, {10, {{"enemyCost", 20}}}, {20, {{"enemyCost", 30}}}},
         "Kills pay +%d%%"},
        {3,
         0,
         "chest",
         "War chest",
         0,
         2,
         {-1},
         {{5, {{"startBudget", 10}}}, {10, {{"startBudget", 20}}}, {20, {{"startBudget", 30}}}},
         "Start gold +%d%%"},
        {4,
         1,
         "darts",
         "Barbed darts",
         0,
         0,
         FamilyIds(10000),
         {{4, {{"strength", 10}}}, {8, {{"strength", 20}}}, {14, {{"strength", 30}}}},
         "Damage +%d%%"},
        {5,
         1,
         "powder",
         "Cannon powder",
         0,
         1,
         FamilyIds(20000),
         {{4, {{"strength", 10}}}, {8, {{"strength", 20}}}, {14, {{"strength", 30}}}},
         "Damage +%d%%"},
        {6,
         1,
         "coals",
         "Mortar coals",
         0,
         2,
         FamilyIds(30000),
         {{4, {{"strength", 10}}}, {8, {{"strength", 20}}}, {14, {{"strength", 30}}}},
         "Damage +%d%%"},
        {7,
         1,
         "focus",
         "Crystal focus",
         0,
         3,
         FamilyIds(40000),
         {{4, {{"radius", 10}}}, {8, {{"radius", 20}}}},
         "Range +%d%%"},
        {8,
         1,
         "bows",
         "Fletched darts",
         0,
         2,
         FamilyIds(10000),
         {{6, {{"radius", 10}}}, {12, {{"radius", 15}}}},
         "Range +%d%%"},
        {9,
         1,
         "loaders",
         "Cannon loaders",
         0,
         3,
         FamilyIds(20000),
         {{6, {{"cooldown", 10}}}, {12, {{"cooldown", 20}}}},
         "Reload -%d%%"},
        {10,
         1,
         "sights",
         "Mortar sights",
         0,
         4,
         FamilyIds(30000),
         {{6, {{"radius", 10}}}, {12, {{"radius", 20}}}},
         "Range +%d%%"},
        {11,
         0,
         "veins",
         "Rich veins",
         1,
         2,
         {40200},
         {{8, {{"goldIncome", 20}}}, {16, {{"goldIncome", 40}}}},
         "Treasury +%d%%"},
        {12,
         2,
         "lore",
         "Spell lore",
         0,
         1,
         {3000, 3001, 3002, 3003, 3004},
         {{6, {{"cooldown", 15}}}, {12, {{"cooldown", 30}}}},
         "Cooldown -%d%%"},
        {13,
         2,
         "embers",
         "Meteor fire",
         0,
         0,
         {3000},
         {{5, {{"strength", 25}}}, {10, {{"strength", 50}}}},
         "Damage +%d%%"},
        {14,
         0,
         "masons",
         "Master masons",
         0,
         1,
         {10000, 20000, 30000, 40000},
         {{8, {{"cost", -5}}}, {16, {{"cost", -10}}}},
         "Tower cost -%d%%"},
    };
    return upgrades;
}

// The first number of each episode equals its count of kUnlocks lines: 5 for episode 0, and 4 each
// for episodes 1 and 2.
const std::vector<EpisodeInfo> kEpisodes = {
    {5, 2, 0, "Green Vale"},
    {4, 2, 8, "Frostpeak"},
    {4, 2, 18, "Ember Woods"},
};

// Each line lists what becomes new at that level; a level sees everything of its line and the lines before.
// Every level has a line, because a level without one has nothing unlocked. A unit id on a line is the
// warning of the level where that enemy first comes, told after the level's new towers: what it is and which
// tower answers it (fliers, the invisible, fire sprites, ice golems).
const std::vector<UnlockLine> kUnlocks = {
    // The tutorial of 1-1 has the dart tower earn its first star, so that upgrade is there from the start.
    {0, 0, {10000, 10001, 3000}},
    {0, 1, {20000, 3}},
    {0, 2, {30000, 20001, 10002, 3001}},
    {0, 3, {40000, 30001, 20002, 40001, 3002, 7}},
    {0, 4, {10100, 10200, 30002, 40002, 3003, 15}},
    {1, 0, {20100, 20200, 3004, 13}},
    {1, 1, {30100, 30200}},
    {1, 2, {40100, 40200}},
    {1, 3, {}},
    {2, 0, {}},
    {2, 1, {}},
    {2, 2, {}},
    {2, 3, {-1}},
};

// Ids 36, 37 and 38 are the doom knight, lich and bone wyvern entries of kUnits.
const std::vector<int> kHardcoreNew = {36, 37, 38};

// 29 names; each occurs as a word in the flag strings of the unit, tower or spell tables above.
const std::vector<std::string> kFlagColumns = {
    "haste_buff",    "fire_dmg_only", "debufftower", "poisonImmun", "regen",        "raiseDead",
    "invisible",     "invisibleArea", "blocktower",  "healer",      "commander",    "summon",
    "carrier",       "straight",      "ice",         "stone",       "pierce",       "splash",
    "firesplash",    "dot",           "aoe",         "hold",        "stun",         "boostTower",
    "showInvisible", "air",           "aimed",       "rotating",    "teleportEnemy"};

} // namespace

// These accessors return namespace-scope tables, so the references and any pointers into them
// never dangle.
const std::vector<UnitKind>& Units()
{
    return kUnits;
}

// The index is the pointer distance from the start of kUnits, so `unit` has to be an element of
// Units() itself; a copied UnitKind gives a meaningless index. Example: the goblin is element 1,
// so the result is {Tier(1, 1), Tier(1, 2)}.
const std::vector<UnitTier>& TiersOf(const UnitKind& unit)
{
    static std::vector<std::vector<UnitTier>> cache;
    // kUnits is never empty, so the cache is filled exactly once, in kUnits order, and stays
    // aligned with it.
    if (cache.empty())
        for (const UnitKind& u : kUnits)
            cache.push_back({Tier(u.id, 1), Tier(u.id, 2)});
    return cache[static_cast<std::size_t>(&unit - kUnits.data())];
}

const std::vector<TowerKind>& Towers()
{
    return kTowers;
}
const std::vector<AmmoKind>& Ammo()
{
    return kAmmo;
}
const std::vector<SpellKind>& Spells()
{
    return kSpells;
}
const std::vector<UpgradeKind>& Upgrades()
{
    return BuildUpgrades();
}
const std::vector<EpisodeInfo>& Episodes()
{
    return kEpisodes;
}
const std::vector<UnlockLine>& Unlocks()
{
    return kUnlocks;
}
const std::vector<int>& HardcoreNewIds()
{
    return kHardcoreNew;
}
// The index just after the last listed episode: 3 for the three entries in kEpisodes.
int ComingSoonEpisode()
{
    return static_cast<int>(kEpisodes.size());
}
const char* ComingSoonName()
{
    return "Sunken Coast";
}
const std::vector<std::string>& FlagColumns()
{
    return kFlagColumns;
}

// The first entry with a matching id wins, and an id with no entry yields nullptr. FindTower and
// FindAmmo below scan their tables the same way.
const UnitKind* FindUnit(int id)
{
    for (const UnitKind& u : kUnits)
        if (u.id == id)
            return &u;
    return nullptr;
}

const TowerKind* FindTower(int id)
{
    for (const TowerKind& t : kTowers)
        if (t.id == id)
            return &t;
    return nullptr;
}

const AmmoKind* FindAmmo(int id)
{
    for (const AmmoKind& a : kAmmo)
        if (a.id == id)
            return &a;
    return nullptr;
}

// flags and flag must both be non-null, NUL-terminated strings. Matches whole words only: in
// "aimed air pierce", "air" is found at the second word after "aimed" fails on length, while "ai"
// matches nothing. An empty flags string gives false.
bool HasFlag(const char* flags, const char* flag)
{
    std::size_t n = std::strlen(flag);
    for (const char* p = flags; *p;)
    {
        // Skipping runs of spaces lets doubled or leading spaces separate words without creating
        // spurious ones.
        while (*p == ' ')
            ++p;
        const char* end = p;
        while (*end && *end != ' ')
            ++end;
        // Comparing the length first keeps a prefix such as "invisible" from matching
        // "invisibleArea".
        if (static_cast<std::size_t>(end - p) == n && std::strncmp(p, flag, n) == 0)
            return true;
        // Resuming at the word's end lets the loop condition stop on the terminator or skip the
        // next run of spaces.
        p = end;
    }
    return false;
}

std::string UnitSheetPath(const UnitKind& u)
{
    // Example: the imp's folder "t1units" gives "td/units/t1units".
    return std::string("td/units/") + u.folder;
}

std::string TowerFolder(Family f)
{
    switch (f)
    {
    case Family::Dart:
        return "dart";
    case Family::Cannon:
        return "cannon";
    case Family::Artillery:
        return "artillery";
    case Family::Support:
        return "support";
    }
    // Reached only for a value outside the four named families, since the switch has no default.
    return "";
}

// Tower ids start at 10000, spell prototype ids are 3000-3004 and unit ids stay below 40, so the
// three lookups never compete for the same id. For example, 3000 finds no tower, matches the
// meteor spell and gives "New spell: " plus its name and blurb. An id matching nothing, such as
// the -1 in kUnlocks, gives "Something new.".
std::string UnlockText(int id)
{
    // A negative parent marks a base tower, which is announced as a new tower; any other parent
    // makes it an upgrade.
    if (const TowerKind* t = FindTower(id))
        return std::string(t->parent < 0 ? "New tower: " : "New upgrade: ") + t->name + ". " + t->blurb;
    for (const SpellKind& s : kSpells)
        if (s.protoId == id)
            return std::string("New spell: ") + s.name + ". " + s.blurb;
    // Unit messages use only the unit's name with a fixed warning, without any blurb.
    if (const UnitKind* u = FindUnit(id))
        return std::string("New enemy: ") + u->name + ". Beware!";
    return "Something new.";
}

} // namespace demodata::game
