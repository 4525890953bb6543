/*
 * Checks the route path cache. readPathCache is fed byte strings built by
 * routestest::writePathCache, some cut short and some patched in place, and TDRoutes::preparePaths
 * is run against cache files placed under the temporary data root. The fixture prepares the fork
 * level once without a cache to get reference lanes, then loads the same level into a second
 * TDRoutes whose links each read resolves against. sameAsComputed compares the two by link index,
 * since their link objects differ. Each refused cache must leave the table empty and give a
 * reason; through preparePaths it must be logged and replaced by computed lanes.
 */
#include "Core/File/PackBuilder.h"
#include "Source/TD/Data/TDLimits.h"
#include "Source/TD/Routes/TDPathCache.h"
#include "Source/TD/Routes/TDRoutes.h"

#include "Core/File/FileTestUtil.h"
#include "Source/TD/Routes/PathCacheWriter.h"
#include "Source/TD/Routes/RoutesTestUtil.h"
#include "Support/BytesRead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>

using routestest::LogCapture;

namespace
{
// Spawn -1 asks for keys 0 and -20 and spawn 6 for key 20; on the fork level this samples five
// links, three on spawn 1's route and two on spawn 6's, which SetUp asserts.
const std::vector<TDRouteWave> kWaves = {{-1, {0, -20}}, {6, {20}}};
// The same relative path in both forms: the routes and the file manager take the wide name, the
// file helpers and std::filesystem the narrow one.
const std::wstring kCacheName = L"td/levels_normal/level_01_02.cache";
const char* const kCachePath = "td/levels_normal/level_01_02.cache";

// A level in a temporary data root, with the lanes it computes when it has no cache.
class TDPathCacheTest : public filetest::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        LogCapture::start();
        // Reference lanes: the cache name names no file, so every lane is sampled.
        routestest::loadLevel(computed, routestest::kForkLevel);
        computed.preparePaths(L"no-such.cache", kWaves);
        ASSERT_EQ(computed.getPathTable().getRecords().size(), 5u);
        // Loading the same level again gives the same link order, which lets a cache written from
        // the reference resolve here; this level has no lanes until a test prepares it.
        routestest::loadLevel(level, routestest::kForkLevel);
        // Drops the load and preparation messages so each test sees only its own log lines.
        LogCapture::text().clear();
    }

    // The computed lanes as a cache file: links are written as indexes, the same in both levels.
    std::string goodCache() const
    {
        return routestest::writePathCache(computed.getPathTable(), computed.getLinks());
    }

    VNResultEnum read(const std::string& bytes, TDPathTable& table, std::wstring& error) const
    {
        // Link indexes in the bytes resolve against the second level's links, so a good read
        // yields records that point into level, not into computed.
        return readPathCache(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             level.getLinks(), table, error);
    }

    // Same links (by index) and the same lanes.
    bool sameAsComputed(const TDRoutes& routes) const
    {
        const auto& a = computed.getPathTable().getRecords();
        const auto& b = routes.getPathTable().getRecords();
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            // The two TDRoutes hold different link objects, so each record's link is turned into
            // its position in its own level's links, or -1 when absent.
            const auto indexOf = [](const TDRoutes& r, const TDLink* link)
            {
                for (std::size_t k = 0; k < r.getLinks().size(); ++k)
                {
                    if (r.getLinks()[k].get() == link)
                        return static_cast<int>(k);
                }
                return -1;
            };
            if (indexOf(computed, a[i]->link) != indexOf(routes, b[i]->link) ||
                a[i]->lanes.size() != b[i]->lanes.size())
                return false;
            // Every reference key must exist in the other record with equal samples; with the lane
            // counts already equal, this also rules out extra keys.
            for (const auto& [key, samples] : a[i]->lanes)
            {
                const auto other = b[i]->lanes.find(key);
                if (other == b[i]->lanes.end() || !routestest::sameSamples(samples, other->second))
                    return false;
            }
        }
        return true;
    }

    TDRoutes computed;
    TDRoutes level;
};

// Writes value little-endian over the four bytes from at, so 6 becomes 06 00 00 00; at + 4 must
// lie within bytes.
void patchU32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Copies the float's bit pattern unchanged, so NaN and infinity reach the bytes as they are.
void patchF32(std::string& bytes, std::size_t at, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    patchU32(bytes, at, bits);
}
} // namespace

TEST_F(TDPathCacheTest, CacheReadEqualsComputedLanes)
{
    filetest::WriteBytes(kCachePath, goodCache());
    // No waves, so any lane in the table can only have come from the cache.
    level.preparePaths(kCacheName, {});
    EXPECT_TRUE(sameAsComputed(level)) << "read from the cache although no wave announces a lane";
    EXPECT_TRUE(LogCapture::text().find(L"refused") == std::wstring::npos);
}

TEST_F(TDPathCacheTest, ValuesAndReservedWordsAreKept)
{
    TDPathTable table;
    auto first = std::make_unique<TDLinkLanes>();
    first->link = level.getLinks()[2].get();
    first->cachedValues = {{-3, 1.5f}, {8, -0.25f}};
    // Two samples, the fewest a lane may have; the reserved word is an arbitrary bit pattern that
    // must survive the round trip.
    TDLaneSamples lane(2);
    lane[0].reserved = 0xDEADBEEF;
    lane[1].x = 12.0f;
    first->lanes[4] = lane;
    table.appendRecord(std::move(first));
    // A second record of the same link is kept but never looked at.
    auto second = std::make_unique<TDLinkLanes>();
    second->link = level.getLinks()[2].get();
    second->lanes[9] = lane;
    table.appendRecord(std::move(second));

    TDPathTable read;
    std::wstring error;
    ASSERT_EQ(this->read(routestest::writePathCache(table, level.getLinks()), read, error), VN_OK) << error;
    ASSERT_EQ(read.getRecords().size(), 2u);
    const TDLinkLanes& r = *read.getRecords()[0];
    EXPECT_EQ(r.link, level.getLinks()[2].get());
    EXPECT_EQ(r.cachedValues, (std::map<int, float>{{-3, 1.5f}, {8, -0.25f}}));
    EXPECT_EQ(r.lanes.at(4)[0].reserved, 0xDEADBEEFu);
    EXPECT_EQ(r.lanes.at(4)[1].x, 12.0f);
    // Key 9 lives only in the second record, which lookups never reach.
    EXPECT_EQ(read.findLane(level.getLinks()[2].get(), 9), nullptr);

    // No records at all is a sound, empty cache.
    TDPathTable empty;
    // Four zero bytes are a record count of 0 with nothing after it.
    EXPECT_EQ(this->read(std::string(4, '\0'), empty, error), VN_OK);
    EXPECT_TRUE(empty.empty());
}

TEST_F(TDPathCacheTest, EveryTruncationIsRefused)
{
    const std::string bytes = goodCache();
    // Every proper prefix, from zero bytes up to one byte short, must fail without leaving partial
    // records behind.
    for (std::size_t size = 0; size < bytes.size(); ++size)
    {
        TDPathTable table;
        std::wstring error;
        ASSERT_EQ(read(bytes.substr(0, size), table, error), VN_FAIL) << size;
        ASSERT_TRUE(table.empty()) << size;
        ASSERT_FALSE(error.empty()) << size;
    }
}

TEST_F(TDPathCacheTest, DamagedFieldsAreRefused)
{
    const std::string good = goodCache();
    // Offsets in the first record: link index 4, pair count 8, lane count 12, its first lane's key 16 and
    // sample count 20, its first sample from 24 (reserved, normal x, normal y, x, y).
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::size_t at;
        bool isFloat;
        std::uint32_t u;
        float f;
        const wchar_t* error;
    };
    // A record count of 6 on a five-record file parses five records and runs off the end in the
    // sixth. 0xFFFFFFFF as a link index reads as the signed -1. Lane -20 comes first because lanes
    // are keyed in ascending order and the first link carries keys -20 and 0.
    const Case cases[] = {
        {"record count beyond the file", 0, false, 0x40000000u, 0, L"announces 1073741824 records"},
        {"one record too many", 0, false, 6, 0, L"record 5 is cut short"},
        {"link index negative", 4, false, 0xFFFFFFFFu, 0, L"record 0 names link -1; the level has 6 links"},
        {"link index past the links", 4, false, 6, 0, L"record 0 names link 6"},
        {"pair count beyond the file", 8, false, 0xFFFFFFF0u, 0, L"record 0 announces 4294967280 values"},
        {"lane count beyond the file", 12, false, 0x7FFFFFFFu, 0, L"record 0 announces 2147483647 lanes"},
        {"no samples", 20, false, 0, 0, L"record 0: lane -20 has 0 samples; a lane needs 2"},
        {"one sample", 20, false, 1, 0, L"lane -20 has 1 samples"},
        {"sample count beyond the file", 20, false, 100000, 0, L"lane -20 announces 100000 samples"},
        {"normal not a number", 28, true, 0, kNaN, L"record 0: lane -20 holds a sample out of range"},
        {"normal too long", 32, true, 0, 3.0f, L"holds a sample out of range"},
        {"position not a number", 36, true, 0, kNaN, L"holds a sample out of range"},
        {"position infinite", 40, true, 0, std::numeric_limits<float>::infinity(), L"out of range"},
        {"position far off the map", 36, true, 0, 3e7f, L"out of range"},
    };
    // Each case patches one field of a fresh copy of the good bytes, so every refusal comes from
    // that field alone.
    for (const Case& c : cases)
    {
        std::string bytes = good;
        if (c.isFloat)
            patchF32(bytes, c.at, c.f);
        else
            patchU32(bytes, c.at, c.u);
        TDPathTable table;
        std::wstring error;
        EXPECT_EQ(read(bytes, table, error), VN_FAIL) << c.name;
        EXPECT_TRUE(table.empty()) << c.name;
        EXPECT_NE(error.find(c.error), std::wstring::npos)
            << c.name << ": " << std::string(error.begin(), error.end());
    }

    // A cached value that is not a number, and bytes after the last record.
    TDPathTable withValue;
    auto record = std::make_unique<TDLinkLanes>();
    record->link = level.getLinks()[0].get();
    record->cachedValues[1] = kNaN;
    withValue.appendRecord(std::move(record));
    TDPathTable table;
    std::wstring error;
    // The writer stores the NaN as it is; only the reader refuses it.
    EXPECT_EQ(read(routestest::writePathCache(withValue, level.getLinks()), table, error), VN_FAIL);
    EXPECT_EQ(error, L"record 0 holds a value that is not a number");
    // One extra byte after five well-formed records.
    EXPECT_EQ(read(good + "x", table, error), VN_FAIL);
    EXPECT_EQ(error, L"1 bytes follow the last record");
    // table went through two failed reads and still holds nothing.
    EXPECT_TRUE(table.empty());
}

TEST_F(TDPathCacheTest, DamagedCacheFallsBackToComputing)
{
    std::string bytes = goodCache();
    // NaN in the x of record 0's first sample on lane -20.
    patchF32(bytes, 36, std::numeric_limits<float>::quiet_NaN());
    filetest::WriteBytes(kCachePath, bytes);
    level.preparePaths(kCacheName, kWaves);
    EXPECT_TRUE(sameAsComputed(level));
    EXPECT_TRUE(
        LogCapture::has(L"Route cache 'td/levels_normal/level_01_02.cache' refused: record 0: lane -20 "
                        L"holds a sample out of range; the lanes are computed"));

    // An empty file, and a folder in the file's place.
    for (bool folder : {false, true})
    {
        // Clears the previous round's file or folder so each round starts alike.
        std::filesystem::remove_all(kCachePath);
        if (folder)
            std::filesystem::create_directories(kCachePath);
        else
            filetest::WriteBytes(kCachePath, "");
        LogCapture::text().clear();
        TDRoutes again;
        routestest::loadLevel(again, routestest::kForkLevel);
        again.preparePaths(kCacheName, kWaves);
        EXPECT_TRUE(sameAsComputed(again)) << folder;
        // A zero-byte file cannot hold the four-byte record count and is reported as short; a
        // folder must not produce that message.
        EXPECT_EQ(LogCapture::has(L"shorter than its record count"), !folder) << folder;
    }
}

// A cache larger than a level at its limits can need is refused by its size before a byte is read (past 4 GB
// too, whose 32-bit size reads as the largest), as a damaged one is: said, and the lanes computed.
TEST_F(TDPathCacheTest, ACacheOverItsBoundIsRefusedUnreadAndComputed)
{
    // The counter comes from this process's /proc I/O figures; a negative value means they are
    // unavailable and the byte check below would prove nothing.
    ASSERT_GE(testsupport::BytesRead(), 0) << "no /proc/self/io";
    const std::uintmax_t bound = tdlimits::kRouteCacheBytes;
    // bound + 1 is the smallest size refused; 5 << 30 is 5368709120 bytes, more than 32 bits hold.
    for (const std::uintmax_t size : {bound + 1, std::uintmax_t{5} << 30})
    {
        SCOPED_TRACE(size);
        // A good cache, then zeros that take no room on the disk.
        filetest::WriteBytes(kCachePath, goodCache());
        // resize_file pads with zero bytes, so the file still starts with a valid cache and only
        // its size can cause the refusal.
        std::filesystem::resize_file(kCachePath, size);
        LogCapture::text().clear();
        TDRoutes again;
        routestest::loadLevel(again, routestest::kForkLevel);
        const long long before = testsupport::BytesRead();
        again.preparePaths(kCacheName, kWaves);
        // Reading the whole file would add at least bound bytes to the counter; staying below it
        // shows the size was checked first.
        EXPECT_LT(testsupport::BytesRead() - before, static_cast<long long>(bound)) << "the file was read";
        EXPECT_TRUE(sameAsComputed(again));
        EXPECT_EQ(tdtest::LogCapture::CountLines(
                      L"Route cache 'td/levels_normal/level_01_02.cache' refused: larger "
                      L"than the 48 MB a route cache may have; the lanes are computed"),
                  1)
            << std::string(LogCapture::text().begin(), LogCapture::text().end());
    }
}

TEST_F(TDPathCacheTest, MissingCacheIsComputedQuietly)
{
    level.preparePaths(kCacheName, kWaves);
    EXPECT_TRUE(sameAsComputed(level));
    EXPECT_FALSE(LogCapture::has(L"Route cache"));
    // loadPathCache alone reports the missing file as VN_FAIL, while preparePaths above logged
    // nothing about it.
    EXPECT_EQ(level.loadPathCache(kCacheName), VN_FAIL);
}

TEST_F(TDPathCacheTest, CacheInsideThePackIsNotRead)
{
    filetest::WriteBytes(kCachePath, goodCache());
    // Packs everything under td/ into data.dat, cache included, then removes the loose file so the
    // only copy is inside the pack.
    ASSERT_EQ(file::BuildPack(L"td/", L"data.dat"), VN_OK);
    std::filesystem::remove(kCachePath);
    // Mounting td/ on the pack makes the file manager resolve kCacheName inside data.dat.
    file::FileManager::Instance()->mMounts[L"td/"] = L"data.dat";
    std::unique_ptr<file::FileInfo> packed(file::FileManager::Instance()->FindFile(kCacheName));
    ASSERT_NE(packed, nullptr);
    ASSERT_EQ(packed->packed, 1) << "the file manager finds the cache in the pack";

    // The file manager finds the packed copy, yet the route cache loader does not take it.
    EXPECT_EQ(level.loadPathCache(kCacheName), VN_FAIL);
    level.preparePaths(kCacheName, {});
    EXPECT_TRUE(level.getPathTable().empty()) << "nothing read, and no wave to compute lanes for";
}
