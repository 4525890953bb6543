// Every sheet and XML file of the generated demo data loads through the game's own readers without a single
// line in the log, and holds what the game looks up.
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileManager.h"
#include "Core/Sound/SoundSystem.h"
#include "Source/TD/Data/LocalStrings.h"
#include "Source/TD/Data/SoundTags.h"
#include "Source/TD/Data/TDEpisodeTable.h"
#include "Source/TD/Data/TDProtoTable.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Data/TDUnlocks.h"
#include "Source/TD/Data/TDUpgradeList.h"
#include "Source/TD/Map/TDGameSheets.h"
#include "Source/TD/TDTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

class DemoDataLoadTest : public ::testing::Test
{
protected:
    // The demo data is generated and copied once into a temporary directory that every test of the
    // suite shares; an empty path means the generator failed, and the suite stops there.
    static void SetUpTestSuite()
    {
        sRoot = tdtest::copyDemoData(CORV_DEMODATA_EXE, CORV_DEMODATA_CACHE, "td-demodata-XXXXXX");
        ASSERT_FALSE(sRoot.empty()) << "the demo-data generator failed";
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        // The error-code overload keeps a failed removal from throwing during teardown.
        fs::remove_all(sRoot, ignored);
    }

    void SetUp() override
    {
        mOld = fs::current_path();
        // Each test runs inside the copy, so relative paths such as td/upgrades.xml resolve into
        // it; mounts are cleared so no earlier mount redirects reads, and the capture is reset so
        // only this test's log lines count.
        fs::current_path(sRoot);
        file::FileManager::Instance()->mMounts.clear();
        tdtest::LogCapture::Reset();
    }
    // Restores the working directory so later suites start where they expect.
    void TearDown() override { fs::current_path(mOld); }

    static inline fs::path sRoot;
    fs::path mOld;
};

TEST_F(DemoDataLoadTest, SheetsAndXmlLoadWithoutALogLine)
{
    TDProtoTable table;
    TDEpisodeTable episodes;
    loadGameSheets(table, episodes, nullptr);
    for (int id : {0, 11, 39, 2001, 2002, 2003, 10000, 20000, 30000, 40000})
        EXPECT_NE(table.find(id), nullptr) << id;
    EXPECT_FALSE(table.find(10000)->branches.empty()) << "towers have their branches";
    EXPECT_GE(episodes.getEpisodeCount(), 3);
    // One id is skipped (its card is "coming soon"); every episode before it has levels of both kinds.
    int played = 0;
    // The walk stops at the first episode whose level count is -1; with three playable episodes,
    // played ends at 3, and the episode count must exceed that for the coming-soon card.
    while (episodes.getLevelCount(played) != -1)
    {
        EXPECT_GT(episodes.getLevelCount(played), 0) << played;
        EXPECT_GT(episodes.getHardcoreLevelCount(played), 0) << played;
        ++played;
    }
    EXPECT_GE(played, 3);
    EXPECT_LT(played, episodes.getEpisodeCount()) << "the episode select has a coming-soon card";

    tdtest::Cursor cursor;
    TDUnlocks unlocks(cursor);
    EXPECT_FALSE(unlocks.getUnlocked(0, 0).empty());

    TDUpgradeList upgrades(L"td/upgrades.xml");
    EXPECT_FALSE(upgrades.getUpgrades().empty());
    // A target of -1 passes without a lookup; any other id must name a loaded prototype.
    for (const TDUpgrade* upgrade : upgrades.getUpgrades())
        for (int target : upgrade->targetIds)
            EXPECT_TRUE(target == -1 || table.find(target) != nullptr)
                << upgrade->id << " targets " << target;

    LocalStrings strings;
    EXPECT_NE(strings.get(L"game_caption"), L"???");

    // No output device is chosen before loading tags; each tag must still resolve to a sound with
    // a nonzero channel.
    SoundSystem::SetOutputDevice(mixer::kDeviceNone);
    w7::SoundTags tags;
    tags.Load();
    EXPECT_FALSE(tags.GetEntries().empty());
    for (const w7::SoundTags::Entry* entry : tags.GetEntries())
        EXPECT_TRUE(entry->sound && entry->sound->GetChannel() != 0) << base::ToNarrow(entry->tag, 1);

    // Any line the readers above logged fails the test.
    EXPECT_EQ(tdtest::LogCapture::Text(), L"");
}
} // namespace
