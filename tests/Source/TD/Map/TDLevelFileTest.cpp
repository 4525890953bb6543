// Level files through the level object on the demo data: the file names, the art path, a table of damaged
// files (each refused or repaired with one log line, the map left playable), the build spots with their
// frames and icons, and the next-wave markers.
#include "Core/Render/Image/GraphicsTestUtil.h"
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Harness/TDGameHarness.h"
#include "Source/TD/Map/TDLevelArt.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Routes/TDPoint.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Sprites/TDResources.h"
#include "Source/TD/TDTestUtil.h"
#include "Source/TD/Towers/TDBuildSpot.h"
#include "Support/BytesRead.h"
#include "Source/TD/Units/TDWaveCallMarkers.h"
#include "Source/TD/Units/TDWaves.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using tdtest::LogCapture;

// The file name puts the episode and level one higher than the zero-based arguments, padded to two
// digits: episode 0 and level 2 give level_01_03. Hard mode reads the normal folder here, and only
// hardcore gets its own folder.
TEST(TDLevelFile, FileNamesFollowModeEpisodeAndLevel)
{
    EXPECT_EQ(TDMap::levelFileName(kModeNormal, 0, 2), L"td/levels_normal/level_01_03.xml");
    EXPECT_EQ(TDMap::levelFileName(kModeHard, 0, 2), L"td/levels_normal/level_01_03.xml");
    EXPECT_EQ(TDMap::levelFileName(kModeHardcore, 0, 2), L"td/levels_hardcore/level_01_03.xml");
    EXPECT_EQ(TDMap::levelFileName(kModeEasy, 9, 11), L"td/levels_normal/level_10_12.xml");
    // The width is a minimum, not a limit.
    EXPECT_EQ(TDMap::levelFileName(kModeEasy, 99, 0), L"td/levels_normal/level_100_01.xml");
}

// Each raw path goes through both functions. levelArtDocument returns the document under
// td/data/maps, or an empty string with a reason in why. normaliseArtPath keeps the last two
// slash-separated parts, and a backslash does not count as a separator.
TEST(TDLevelFile, ArtPathGivesTheArtDocumentAndTheKeptName)
{
    struct Case
    {
        std::string li;
        std::string document; // empty: no art
        std::string kept;
    };
    // Cases with an empty document are refused. A whole ".." part or a backslash path refuses the
    // art. A name that only contains dots, such as "x..", is accepted.
    const Case cases[] = {
        {"/td/data/maps/forest/back.psd", "td/data/maps/forest/back.psd", "forest/back.psd"},
        {"td/data/maps/forest/back.psd", "td/data/maps/forest/back.psd", "forest/back.psd"},
        {"C:/work/art/td/data/maps/a/b.psd", "td/data/maps/a/b.psd", "a/b.psd"},
        // Below the data folder without naming it: not cut as if it did.
        {"./maps/forest/back.psd", "td/data/maps/forest/back.psd", "forest/back.psd"},
        {"maps/a/b.psd", "td/data/maps/a/b.psd", "a/b.psd"},
        {"/td/data/back.psd", "", "data/back.psd"}, // no folder part
        {"short", "", "short"},
        {"", "", ""},
        {"/td/data/../../etc/a.psd", "", "etc/a.psd"}, // would leave the data tree
        {"/td/data/maps/..\\..\\x/a.psd", "", "..\\..\\x/a.psd"},
        {"/td/data/maps/x../a.psd", "td/data/maps/x../a.psd", "x../a.psd"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.li);
        std::wstring why;
        EXPECT_EQ(levelArtDocument(c.li, &why), c.document);
        // A reason is written exactly when no document comes back, so an accepted path leaves why
        // empty.
        EXPECT_EQ(why.empty(), !c.document.empty());
        EXPECT_EQ(normaliseArtPath(c.li), c.kept);
    }
}

// A level file made of parts; each part replaces its element.
struct LevelText
{
    // The default art folder is e1_l1, which the sound-file case expects to find as the map's
    // mArtPath.
    std::string li = "<li>/td/data/maps/e1_l1/back.psd</li>";
    std::string budget = "<budget>120</budget>";
    // Point 1 is the spawn and point 2 the goal, and the one link joins them, so the default file
    // has a route that reaches the goal.
    std::string points = "<points><p id=\"1\" x=\"-20\" y=\"100\"><a name=\"spawn\" value=\"1\"/></p>"
                         "<p id=\"2\" x=\"500\" y=\"120\"><a name=\"goal\" value=\"1\"/></p></points>";
    std::string links = "<links><l sid=\"1\" eid=\"2\" anchor_x=\"250\" anchor_y=\"60\"/></links>";
    // The default spot costs nothing in gold or gems, which makes it an owned spot.
    std::string spots = spot("300", "300", "0", "0", "0", "");
    // A single wave with one entry of unit 1 from spawn 1 is enough for the default file to play.
    std::string waves = "<waves timeout=\"2\"><wave timeout=\"5\" spawn=\"1\"><e id=\"1\" x=\"0\" y=\"-65\"/>"
                        "</wave></waves>";

    // The arguments are pasted in without escaping, so words such as "nan" reach the parser as
    // written. The extra text goes inside the spot after the six attributes, and the tower_id
    // cases use it for that.
    static std::string spot(const std::string& x, const std::string& y, const std::string& gold,
                            const std::string& gems, const std::string& type, const std::string& extra)
    {
        return "<spots><spot x=\"" + x + "\" y=\"" + y + "\"><a name=\"cost_gold\" value=\"" + gold +
               "\"/><a name=\"cost_real\" value=\"" + gems + "\"/><a name=\"type\" value=\"" + type +
               "\"/><a name=\"radius_mult\" value=\"1\"/><a name=\"damage_mult\" value=\"1\"/>"
               "<a name=\"income_mult\" value=\"1\"/>" +
               extra + "</spot></spots>";
    }
    // The parts are joined in a fixed order inside map. A part cleared to an empty string drops
    // its element from the file.
    std::string text() const { return "<map>" + li + budget + points + links + spots + waves + "</map>"; }
};

// Episode 9, level 1 of the demo data: a file the tests write.
constexpr int kEpisode = 8;
// This name must match levelFileName(kModeNormal, kEpisode, 0). The expected log lines below also
// spell it out in full.
const char* const kLevelFile = "td/levels_normal/level_09_01.xml";

class LevelFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The ASSERT stops the test if the harness fails to start. mMap is borrowed from the
        // harness and is not deleted here.
        ASSERT_TRUE(mHarness.start());
        mMap = mHarness.map();
    }
    void TearDown() override
    {
        // The error_code overload keeps a file that was never written from throwing during
        // teardown.
        std::error_code ignored;
        fs::remove(tdtest::demoDataRoot() / kLevelFile, ignored);
    }

    // The demo's first level, then the file with the text (none: no file) in its place.
    void play(const std::string* text)
    {
        // Loading level 0 first gives the map earlier art and spots. The refused cases then check
        // what of them is left.
        mHarness.loadLevel(kModeNormal, 0, 0);
        const fs::path file = tdtest::demoDataRoot() / kLevelFile;
        std::error_code ignored;
        // The old file is removed first, so the no-text case really finds no file. The temporary
        // ofstream is closed at the end of its statement, before the load reads the file.
        fs::remove(file, ignored);
        if (text)
            std::ofstream(file, std::ios::binary) << *text;
        // The log is cleared after the first load, so every counted line comes from loading the
        // written file.
        LogCapture::Reset();
        mHarness.loadLevel(kModeNormal, kEpisode, 0);
    }
    // Every complaint about a data file begins with this prefix, as the size-limit line shows, so
    // this counts data problems of any kind.
    int dataProblems() const { return LogCapture::CountLines(L"Data file '"); }

    tdtest::GameHarness mHarness;
    TDMap* mMap = nullptr;
};

TEST_F(LevelFileTest, DamagedFilesAreRefusedOrRepairedWithALogLine)
{
    // The edit is applied to a default level, and the result is wrapped in optional so it fits
    // Case::text.
    auto edited = [](const std::function<void(LevelText&)>& edit)
    {
        LevelText level;
        edit(level);
        return std::optional<std::string>(level.text());
    };
    // The spot is placed at the given x with y 300, a gold cost of 5, the given type and any extra
    // attributes.
    auto withSpot = [&](const std::string& x, const std::string& type, const std::string& extra)
    { return edited([&](LevelText& l) { l.spots = LevelText::spot(x, "300", "5", "0", type, extra); }); };
    // This is the check for a refused load. The map keeps only level 0's plain frames, with no
    // spots, waves or money.
    auto onlyOldArt = [](TDMap& map)
    {
        // The level is empty; the previous art stays, without the previous level's spots.
        EXPECT_TRUE(map.mBuildSpots.empty());
        ASSERT_NE(map.mLevelArt, nullptr);
        EXPECT_TRUE(map.mLevelArt->mSpotFrames.empty());
        EXPECT_FALSE(map.mLevelArt->mFrames.empty());
        // The old frames have their links cleared, so none points at a build spot of the level
        // left behind.
        for (const TDFrameEntry* frame : map.mLevelArt->mFrames)
            EXPECT_EQ(frame->mLink, nullptr);
        EXPECT_EQ(map.mLevelArt->spotAt(560, 500), nullptr);
        EXPECT_TRUE(map.mWaves->getWaves().empty());
        EXPECT_EQ(map.mEconomy->mMoney, 0);
    };
    // When the art path is refused, the art holds a single frame, the spot's own, and it is still
    // found at the spot's position of 300, 300.
    auto noArt = [](TDMap& map)
    {
        // No art, but the spot is there and can be found.
        ASSERT_NE(map.mLevelArt, nullptr);
        EXPECT_EQ(map.mLevelArt->mFrames.size(), 1u);
        EXPECT_NE(map.mLevelArt->spotAt(300, 300), nullptr);
    };
    struct Case
    {
        const char* name;
        std::optional<std::string> text; // none: no file
        const wchar_t* logged;           // null: no data problem logged
        std::function<void(TDMap&)> check;
        // Nothing is left to play: the level is refused, the player back at the level select.
        bool refused = false;
    };
    // A logged text is a fragment that must occur on exactly one line. A null check means nothing
    // beyond the common checks is looked at.
    const Case cases[] = {
        {"a sound file", LevelText().text(), nullptr,
         [](TDMap& map)
         {
             EXPECT_EQ(map.mEconomy->mMoney, 120);
             EXPECT_EQ(map.mEconomy->mShownMoney, 120);
             EXPECT_EQ(map.mBuildSpots.size(), 1u);
             EXPECT_EQ(map.mWaves->getWaves().size(), 1u);
             EXPECT_EQ(map.mRoutes.getPoints().size(), 2u);
             EXPECT_EQ(map.mArtPath, "e1_l1/back.psd");
             EXPECT_GT(map.mLevelArt->mFrames.size(), 1u);
         }},
        {"no file", std::nullopt, L"': missing", onlyOldArt, true},
        {"an empty file", std::string(), L"empty; the level is empty", onlyOldArt, true},
        {"text that is not XML", std::string("<map><budget>1</budget><spots>"), L"not well-formed XML",
         onlyOldArt, true},
        {"another root element", "<level>" + LevelText().text() + "</level>", L"line 1: no root element map",
         onlyOldArt, true},
        {"no budget", edited([](LevelText& l) { l.budget.clear(); }), L"no budget",
         [](TDMap& map)
         {
             EXPECT_EQ(map.mEconomy->mMoney, 0);
             EXPECT_EQ(map.mBuildSpots.size(), 1u); // the rest of the level is read
         }},
        {"a budget without digits", edited([](LevelText& l) { l.budget = "<budget>lots</budget>"; }),
         L"is no number", [](TDMap& map) { EXPECT_EQ(map.mEconomy->mMoney, 0); }},
        {"a negative budget", edited([](LevelText& l) { l.budget = "<budget>-50</budget>"; }),
         L"negative budget", [](TDMap& map) { EXPECT_EQ(map.mEconomy->mMoney, 0); }},
        {"a budget followed by words", edited([](LevelText& l) { l.budget = "<budget>150 coins</budget>"; }),
         nullptr, [](TDMap& map) { EXPECT_EQ(map.mEconomy->mMoney, 150); }},
        {"no art path", edited([](LevelText& l) { l.li.clear(); }), L"the previous level's art is used",
         [](TDMap& map)
         {
             EXPECT_EQ(map.mArtPath, "e1_l1/back.psd");
             EXPECT_GT(map.mLevelArt->mFrames.size(), map.mLevelArt->mSpotFrames.size());
         }},
        {"an art path without a folder", edited([](LevelText& l) { l.li = "<li>/td/data/back.psd</li>"; }),
         L"names no art folder", noArt},
        {"an art path leaving the data tree",
         edited([](LevelText& l) { l.li = "<li>/td/data/../../../etc/a.psd</li>"; }),
         L"leaves the data folder", noArt},
        {"an art folder that does not exist",
         edited([](LevelText& l) { l.li = "<li>/td/data/maps/nowhere/a.psd</li>"; }),
         L"art folder of 'td/data/maps/nowhere/a.psd' not found", noArt},
        {"an unknown pre-built tower", withSpot("300", "0", "<a name=\"tower_id\" value=\"424242\"/>"),
         L"unknown tower 424242", [](TDMap& map) { EXPECT_TRUE(map.mPrebuiltTowers.empty()); }},
        {"a known pre-built tower", withSpot("300", "0", "<a name=\"tower_id\" value=\"10000\"/>"), nullptr,
         [](TDMap& map)
         {
             ASSERT_EQ(map.mPrebuiltTowers.size(), 1u);
             // The pre-built tower is tied to the first spot frame, and the level's money is left
             // untouched at the budget of 120.
             EXPECT_EQ(map.mPrebuiltTowers[0].first, map.mLevelArt->mSpotFrames.at(0));
             EXPECT_EQ(map.mPrebuiltTowers[0].second, 10000);
             EXPECT_EQ(map.mEconomy->mMoney, 120); // left to the towers: nothing paid, nothing given
         }},
        {"an unknown spot type", withSpot("300", "9", ""), L"unknown type 9",
         [](TDMap& map)
         {
             ASSERT_EQ(map.mLevelArt->mSpotFrames.size(), 1u);
             // A spot of unknown type gets the owned picture.
             EXPECT_EQ(map.mLevelArt->mSpotFrames[0]->mTexture,
                       map.mLevelArt->mSpotImages[TDLevelArt::kSpotOwned]);
         }},
        {"a spot position that is no number", withSpot("nan", "0", ""),
         L"build spot x \"nan\" is no number; 0 is used",
         [](TDMap& map) { EXPECT_EQ(map.mBuildSpots.at(0)->mX, 0.0f); }},
        {"no points and no links",
         edited(
             [](LevelText& l)
             {
                 // With no points the route table has no lanes, so nothing can reach a goal and
                 // the level is refused.
                 l.points.clear();
                 l.links.clear();
             }),
         L"no points",
         [](TDMap& map)
         {
             EXPECT_TRUE(map.mRoutes.getPoints().empty());
             EXPECT_EQ(map.mRoutes.getPathTable().laneCount(), 0u);
         },
         true},
        {"no waves", edited([](LevelText& l) { l.waves.clear(); }), L"line 1: no wave brings a unit", nullptr,
         true},
        {"waves without entries", edited([](LevelText& l) { l.waves = "<waves><wave/><wave/></waves>"; }),
         L"line 1: no wave brings a unit", nullptr, true},
        {"points that are not joined",
         edited([](LevelText& l) { l.links = "<links><l sid=\"2\" eid=\"2\"/></links>"; }),
         L"no route leads from spawn point 1 to the goal, point 2", nullptr, true},
        {"a spawn point that is the goal",
         edited(
             [](LevelText& l)
             {
                 // One point is both the spawn and the goal, and its only link loops back to
                 // itself. The level is still refused.
                 l.points = "<points><p id=\"1\" x=\"9\" y=\"9\"><a name=\"spawn\" value=\"1\"/>"
                            "<a name=\"goal\" value=\"1\"/></p></points>";
                 l.links = "<links><l sid=\"1\" eid=\"1\" anchor_x=\"50\"/></links>";
             }),
         L"no route leads from spawn point 1 to the goal, point 1", nullptr, true},
        {"a wave of a unit no sheet has and one of a known unit",
         edited(
             [](LevelText& l)
             {
                 // Unit 777 is in no sheet, but the wave of unit 1 still brings a unit to the
                 // goal, so the level plays and no data problem is logged.
                 l.waves = "<waves><wave spawn=\"1\"><e id=\"777\"/></wave><wave spawn=\"1\"><e id=\"1\"/>"
                           "</wave></waves>";
             }),
         nullptr, nullptr},
        {"a wave scale that is no number",
         edited([](LevelText& l) { l.waves = "<waves><wave scale=\"inf\"><e id=\"1\"/></wave></waves>"; }),
         L"wave scale \"inf\" is no number; 1 is used",
         [](TDMap& map) { EXPECT_EQ(map.mWaves->getWaves().at(0)->mScale, 1.0f); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The pointer refers into the const case table, which outlives the call.
        play(c.text ? &*c.text : nullptr);
        // A level with a wave that can bring a unit to the goal starts and plays; any other is refused.
        EXPECT_EQ(LogCapture::CountLines(L"Level 'td/levels_normal/level_09_01.xml' cannot be played"),
                  c.refused ? 1 : 0)
            << LogCapture::Text();
        if (c.refused)
        {
            // A refused level leaves a modal state that returns to level select, with speed 0 and
            // no waves loaded.
            EXPECT_EQ(mMap->mState, kStateModal);
            EXPECT_EQ(mMap->mRestoreState, kStateLevelSelect);
            EXPECT_FLOAT_EQ(mMap->mSpeed, 0.0f);
            EXPECT_TRUE(mMap->mWaves->getWaves().empty());
        }
        else
        {
            EXPECT_EQ(mMap->mState, kStatePlaying);
            EXPECT_FLOAT_EQ(mMap->mSpeed, 1.0f);
        }
        if (c.logged)
        {
            // The logged fault must occur once, and the log must name the file it came from.
            EXPECT_EQ(LogCapture::CountLines(c.logged), 1) << LogCapture::Text();
            EXPECT_NE(LogCapture::Text().find(L"level_09_01.xml"), std::wstring::npos) << LogCapture::Text();
        }
        else
        {
            // Without an expected fault, not one "Data file '" line may appear.
            EXPECT_EQ(dataProblems(), 0) << LogCapture::Text();
        }
        if (c.check)
            c.check(*mMap);
        mHarness.step(5);
        // Nothing of a refused level runs: no wave is won at once.
        EXPECT_EQ(mMap->mState, c.refused ? kStateModal : kStatePlaying);
    }
}

// A level whose goal no route reaches is refused: its file's fault is one line, and the refusal agrees with
// it (no word of units that would leave, as if the level were played).
TEST_F(LevelFileTest, AGoalNoRouteReachesIsOneLineBesideTheRefusal)
{
    struct Case
    {
        const char* name;
        std::string points;
        std::string links;
        const wchar_t* fault;
    };
    // The default spawn and goal points are reused, and only the links change.
    const std::string spawnAndGoal = LevelText().points;
    const Case cases[] = {
        {"points that are not joined", spawnAndGoal, "<links><l sid=\"2\" eid=\"2\"/></links>",
         L"no route leads from spawn point 1 to the goal, point 2"},
        {"a goal cut off from a road",
         "<points><p id=\"1\" x=\"-20\" y=\"100\"><a name=\"spawn\" value=\"1\"/></p>"
         "<p id=\"2\" x=\"300\" y=\"120\"/><p id=\"3\" x=\"600\" y=\"300\"/>"
         "<p id=\"4\" x=\"900\" y=\"500\"><a name=\"goal\" value=\"1\"/></p></points>",
         "<links><l sid=\"1\" eid=\"2\"/><l sid=\"2\" eid=\"3\"/></links>",
         L"no route leads from spawn point 1 to the goal, point 4"},
        {"a spawn point that is the goal",
         "<points><p id=\"1\" x=\"9\" y=\"9\"><a name=\"spawn\" value=\"1\"/><a name=\"goal\" "
         "value=\"1\"/></p></points>",
         "<links><l sid=\"1\" eid=\"1\" anchor_x=\"50\"/></links>",
         L"no route leads from spawn point 1 to the goal, point 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LevelText level;
        level.points = c.points;
        level.links = c.links;
        const std::string text = level.text();
        play(&text);
        EXPECT_EQ(mMap->mState, kStateModal);
        EXPECT_EQ(LogCapture::CountLines(c.fault), 1) << LogCapture::Text();
        // The fault and the refusal, nothing more about the level.
        EXPECT_EQ(LogCapture::CountLines(L"level_09_01.xml"), 2) << LogCapture::Text();
        // The refusal repeats the fault in a short form that ends at the semicolon.
        EXPECT_EQ(
            LogCapture::CountLines(L"Level 'td/levels_normal/level_09_01.xml' cannot be played: no route "
                                   L"leads from spawn point 1 to the goal;"),
            1)
            << LogCapture::Text();
        // A line about units leaving without reward would describe a level being played, so none
        // may appear.
        EXPECT_EQ(LogCapture::CountLines(L"leave without reward"), 0) << LogCapture::Text();
    }
}

// A level file larger than a level may be is refused by its size, before it is read: a damaged file of
// gigabytes costs the start nothing, and the line says what is wrong with it.
TEST_F(LevelFileTest, AFileOverTheSizeLimitIsRefusedBeforeItIsRead)
{
    // BytesRead returns a negative value when the process I/O counter cannot be read. The test
    // then stops rather than measuring nothing.
    ASSERT_GE(testsupport::BytesRead(), 0) << "no /proc/self/io";
    const long long limit = static_cast<long long>(TDMap::kMaxLevelBytes);
    // The sizes are one byte over the limit, four times the limit, and 5 << 30 bytes.
    for (const long long size : {limit + 1, 4 * limit, 5ll << 30})
    {
        SCOPED_TRACE(size);
        mHarness.loadLevel(kModeNormal, 0, 0);
        const fs::path file = tdtest::demoDataRoot() / kLevelFile;
        // Sparse: the file takes no room on the disk, but reads as its size.
        std::ofstream(file, std::ios::binary) << "<map>";
        ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(size)), 0);
        LogCapture::Reset();
        // The change in bytes read over the load shows whether the file's contents were read.
        const long long before = testsupport::BytesRead();
        mHarness.loadLevel(kModeNormal, kEpisode, 0);
        // The rest of a level start reads its sheets and pictures, far less than the limit.
        EXPECT_LT(testsupport::BytesRead() - before, limit) << "the file was read";
        // The message gives the limit as 16 MB and ends with a newline. The CountLines fragment
        // includes that newline.
        EXPECT_EQ(
            LogCapture::CountLines(L"Data file 'td/levels_normal/level_09_01.xml': larger than the 16 MB a "
                                   L"level file may have; the level cannot be played.\n"),
            1)
            << LogCapture::Text();
        // The size line is the only data problem logged, so nothing else about the file was
        // parsed.
        EXPECT_EQ(dataProblems(), 1) << LogCapture::Text();
        EXPECT_EQ(
            LogCapture::CountLines(L"Level 'td/levels_normal/level_09_01.xml' cannot be played: its file "
                                   L"is larger than 16 MB;"),
            1)
            << LogCapture::Text();
        EXPECT_EQ(mMap->mState, kStateModal);
        EXPECT_EQ(mMap->mRestoreState, kStateLevelSelect);
        // The file is removed inside the loop, so each size starts from a newly written file. This
        // overload throws if the file has gone.
        fs::remove(file);
    }
}

// parseLevelText is called directly, without a level load. The bonus applies to the starting
// money: 300 * 1.1 gives 330 for the money, the economy's budget and the shown money, while the
// map's mBudget keeps the file's 300. A bonus of -0.5 gives 150.
TEST_F(LevelFileTest, StartMoneyIsTheBudgetWithTheBoughtBonus)
{
    LevelText level;
    level.budget = "<budget>300</budget>";
    // The money is zeroed first, so the value checked comes only from the parse.
    mMap->mEconomy->mMoney = 0;
    mMap->mStartBudgetBonus = 0.1f;
    mMap->parseLevelText(L"bonus.xml", level.text());
    EXPECT_EQ(mMap->mEconomy->mMoney, 330);
    EXPECT_EQ(mMap->mEconomy->mBudget, 330);
    EXPECT_EQ(mMap->mEconomy->mShownMoney, 330);
    EXPECT_EQ(mMap->mBudget, 300);
    mMap->mEconomy->mMoney = 0;
    mMap->mStartBudgetBonus = -0.5f;
    mMap->parseLevelText(L"bonus.xml", level.text());
    EXPECT_EQ(mMap->mEconomy->mMoney, 150);
}

TEST_F(LevelFileTest, SpotsGetFramesPicturesAndBoostIcons)
{
    LevelText level;
    // The element before the first spot is skipped. After that, an element of any name, such as
    // "other", is read as a spot, so three spots are found.
    level.spots =
        "<spots><skipped x=\"1\" y=\"1\"/>"
        "<spot x=\"200\" y=\"300\"><a name=\"cost_gold\" value=\"2.9\"/><a name=\"type\" value=\"1\"/>"
        "<a name=\"radius_mult\" value=\"1.5\"/><a name=\"damage_mult\" value=\"2\"/>"
        "<a name=\"income_mult\" value=\"3\"/></spot>"
        "<other x=\"600\" y=\"400\"><a name=\"cost_real\" value=\"5\"/><a name=\"type\" value=\"2\"/>"
        "<a name=\"radius_mult\" value=\"1\"/><a name=\"damage_mult\" value=\"1\"/></other>"
        "<spot x=\"800\" y=\"500\"><a name=\"radius_mult\" value=\"1\"/><a name=\"damage_mult\" value=\"1\"/>"
        "<a name=\"income_mult\" value=\"1\"/></spot></spots>";
    const std::string text = level.text();
    play(&text);
    EXPECT_EQ(dataProblems(), 0) << LogCapture::Text();
    ASSERT_EQ(mMap->mBuildSpots.size(), 3u)
        << "elements before the first spot are skipped, every later one is a spot";
    const TDLevelArt& art = *mMap->mLevelArt;
    ASSERT_EQ(art.mSpotFrames.size(), 3u);

    TDBuildSpot& bought = *mMap->mBuildSpots[0];
    // The cost_gold value of 2.9 is cut to 2.
    EXPECT_EQ(bought.mCostGold, 2);
    EXPECT_FALSE(bought.mOwned);
    EXPECT_EQ(mMap->mBuildSpots[1]->mCostReal, 5);
    EXPECT_FALSE(mMap->mBuildSpots[1]->mOwned);
    EXPECT_TRUE(mMap->mBuildSpots[2]->mOwned) << "a spot that costs nothing is owned";

    const TDFrameEntry& frame = *art.mSpotFrames[0];
    // Spot frames are named "#" followed by the spot's index.
    EXPECT_EQ(frame.mName, L"#0");
    EXPECT_EQ(art.mSpotFrames[2]->mName, L"#2");
    EXPECT_EQ(frame.mLink, &bought);
    ASSERT_NE(frame.mTexture, nullptr);
    // The picture follows the spot's cost: gold, gems, or owned for a spot that costs nothing.
    EXPECT_EQ(frame.mTexture, art.mSpotImages[TDLevelArt::kSpotGold]);
    EXPECT_EQ(art.mSpotFrames[1]->mTexture, art.mSpotImages[TDLevelArt::kSpotGems]);
    EXPECT_EQ(art.mSpotFrames[2]->mTexture, art.mSpotImages[TDLevelArt::kSpotOwned]);
    const float width = static_cast<float>(frame.mTexture->GetWidth());
    // The frame's left edge is the spot's x minus half the picture width, cut toward zero. With a
    // width of 65, 200 - 32.5 = 167.5 gives 167.
    EXPECT_EQ(frame.mRect.x, static_cast<float>(static_cast<int>(200.0f - width * 0.5f)));
    EXPECT_EQ(frame.mRect.width, width);

    // Three icons 33 units apart, centred under the spot, 25 units below its centre; the second spot lacks
    // "income_mult", which reads 0 and so shows its icon.
    ASSERT_EQ(bought.mIcons.size(), 3u);
    // The icons sit at the centre minus 33, the centre, and the centre plus 33, each cut to a
    // whole number.
    const float centre = frame.mRect.x + frame.mRect.width * 0.5f;
    for (std::size_t k = 0; k < 3; ++k)
    {
        const TDFrameEntry& icon = *bought.mIcons[k];
        EXPECT_EQ(icon.mName, L"##");
        EXPECT_NE(icon.mTexture, nullptr) << k;
        EXPECT_EQ(icon.mRect.x,
                  static_cast<float>(static_cast<int>(centre - 33.0f + 33.0f * static_cast<float>(k))));
        EXPECT_EQ(icon.mRect.y, frame.mRect.y + frame.mRect.height * 0.5f + 25.0f);
        // The sort key lies 30 units below the icon's top.
        EXPECT_EQ(icon.mSortKey, icon.mRect.y + 30.0f);
    }
    // An icon appears for each multiplier other than 1. Spot 0 has 1.5, 2 and 3 and shows three
    // icons. Spot 1's missing income reads 0, which gives one icon, and spot 2 has all 1s and
    // shows none.
    EXPECT_EQ(mMap->mBuildSpots[1]->mIcons.size(), 1u);
    EXPECT_TRUE(mMap->mBuildSpots[2]->mIcons.empty());

    // Found within 40 units of a visible frame's centre, not when hidden (a tower stands there).
    const int cx = static_cast<int>(centre);
    const int cy = static_cast<int>(frame.mRect.y + frame.mRect.height * 0.5f);
    // The 40-unit reach includes its edge, so 40 finds the frame and 41 does not.
    EXPECT_EQ(art.spotAt(cx + 40, cy), &frame);
    EXPECT_EQ(art.spotAt(cx + 41, cy), nullptr);
    // A hidden frame is not found, even at its own centre.
    art.mSpotFrames[0]->mVisible = false;
    EXPECT_EQ(art.spotAt(cx, cy), nullptr);
    // A restart shows every spot again.
    mMap->startLevel();
    ASSERT_EQ(mMap->mLevelArt->mSpotFrames.size(), 3u);
    EXPECT_TRUE(mMap->mLevelArt->mSpotFrames[0]->mVisible);
}

TEST_F(LevelFileTest, ASpotTheProfileRecordsAsBoughtIsOwnedWithTheBoughtPicture)
{
    LevelText level;
    // A spot that costs 40 gold is not owned when the level loads.
    level.spots = LevelText::spot("300", "300", "40", "0", "1", "");
    const std::string text = level.text();
    play(&text);
    ASSERT_EQ(mMap->mBuildSpots.size(), 1u);
    EXPECT_FALSE(mMap->mBuildSpots[0]->mOwned);
    // The profile records the spot under its frame name "#0", episode and level. The restart reads
    // that record, so the spot becomes owned and shows the owned picture.
    mMap->mProfile->addOwnedSpot(L"#0", kEpisode, 0);
    mMap->startLevel();
    ASSERT_EQ(mMap->mBuildSpots.size(), 1u);
    EXPECT_TRUE(mMap->mBuildSpots[0]->mOwned);
    EXPECT_EQ(mMap->mLevelArt->mSpotFrames[0]->mTexture,
              mMap->mLevelArt->mSpotImages[TDLevelArt::kSpotOwned]);
}

TEST_F(LevelFileTest, WavesAreReadAsTheirPartDescribes)
{
    LevelText level;
    // The base timeout of 2.9 counts as 2 and is added to the wave's 5, giving 7. A scale of 0
    // reads as 1. The child named other becomes a second entry. The element with no entries is
    // dropped. An empty linked value reads 0, and a missing one reads -1.
    level.waves = "<waves timeout=\"2.9\">"
                  "<wave timeout=\"5\" spawn=\"-1\" wipeAward=\"30\" scale=\"0\"><e id=\"3\" upgrade=\"2\" "
                  "x=\"90\" y=\"-20\"/>"
                  "<other/></wave>"
                  "<empty timeout=\"1\"/>"
                  "<wave linked=\"\"><e id=\"4\"/></wave>"
                  "<wave linked=\"0\" scale=\"2\"><e id=\"5\"/></wave></waves>";
    const std::string text = level.text();
    play(&text);
    // The load line shows the wave's own timeout of 5, not the total of 7.
    EXPECT_EQ(LogCapture::CountLines(L"LOADED ENEMY WAVE=(timeout=5, spawner=-1)"), 1) << LogCapture::Text();
    const std::vector<TDWaveProto*>& waves = mMap->mWaves->getWaves();
    ASSERT_EQ(waves.size(), 3u) << "a wave without entries is dropped";
    EXPECT_EQ(waves[0]->mTimeout, 7) << "the base delay counts in whole seconds";
    EXPECT_EQ(waves[0]->mSpawnId, -1);
    EXPECT_EQ(waves[0]->mWipeAward, 30);
    EXPECT_EQ(waves[0]->mScale, 1.0f);
    EXPECT_EQ(waves[0]->mLinked, -1);
    ASSERT_EQ(waves[0]->mEntries.size(), 2u) << "every child of a wave is an entry";
    const TDWaveEntry& entry = *waves[0]->mEntries[0];
    EXPECT_EQ(entry.mUnitId, 3);
    EXPECT_EQ(entry.mUpgrade, 2);
    EXPECT_EQ(entry.mX, 90.0f);
    EXPECT_EQ(entry.mY, -20.0f);
    EXPECT_EQ(entry.mState, kEntryWaiting);
    EXPECT_EQ(entry.mWave, waves[0]);
    EXPECT_EQ(waves[0]->mEntries[1]->mUpgrade, 1)
        << "an entry without upgrade is the first tier, not the top";
    EXPECT_EQ(waves[1]->mLinked, 0) << "a linked value that is there but empty reads 0";
    EXPECT_EQ(waves[2]->mScale, 2.0f);
    // getWaveCount reads 1 right after the level starts, even though three waves were loaded.
    EXPECT_EQ(mMap->mWaves->getWaveCount(), 1);
    // The route preparation knows each wave's spawn and lane keys: the spawn -1 is the first spawn point.
    EXPECT_GT(mMap->mRoutes.getPathTable().laneCount(), 0u);

    // A restart drops the entries made while the level ran and sets the others waiting again.
    auto* made = new TDWaveEntry(waves[0]);
    made->mX = -1.0f;
    waves[0]->mEntries.push_back(made);
    // A loaded entry that has escaped is set back to waiting by the reset.
    waves[0]->mEntries[0]->setState(kEntryEscaped);
    mMap->mWaves->reset();
    EXPECT_EQ(waves[0]->mEntries.size(), 2u);
    EXPECT_EQ(waves[0]->mEntries[0]->mState, kEntryWaiting);
}

TEST_F(LevelFileTest, WaveCallMarkersStayInsideTheScreen)
{
    TDWaveCallMarkers markers;
    // The 60 by 40 picture gives each marker its size.
    render::test::TestImage image(60, 40);
    markers.mImage = &image;
    const TDPoint low(1, -20.0f, 700.0f);
    const TDPoint right(2, 2000.0f, 50.0f);
    const TDPoint inside(3, 300.0f, 300.0f);
    // A point outside the screen has its marker moved inside. The point at -20 gets an x of 0, and
    // the point at x 2000 is kept at 964.
    markers.add(&low);
    markers.add(&right);
    markers.add(&inside);
    // A null point adds no marker, so there are three.
    markers.add(nullptr);
    ASSERT_EQ(markers.getMarkers().size(), 3u);
    EXPECT_EQ(markers.getMarkers()[0]->mRect.x, 0.0f);
    EXPECT_EQ(markers.getMarkers()[0]->mRect.y, 628.0f);
    EXPECT_EQ(markers.getMarkers()[1]->mRect.x, 964.0f);
    EXPECT_EQ(markers.getMarkers()[1]->mRect.y, 100.0f);
    // Strictly inside.
    EXPECT_TRUE(markers.hitTest(301, 301));
    EXPECT_FALSE(markers.hitTest(300, 310));
    EXPECT_FALSE(markers.hitTest(360, 310));
    // clear removes every marker, so the earlier hit now misses.
    markers.clear();
    EXPECT_FALSE(markers.hitTest(301, 301));
}

} // namespace
