/*
 * Checks file::Archiver, which serves the entries of a pack file under a path prefix. The fixture
 * writes four files under src, builds data.dat from them with BuildPack, and opens an Archiver on
 * it with the prefix "td/". The tests cover exact lookups, entry streams, name-ordered listings
 * and FindFile with extension lists. They also cover the reason text GetProblem gives for
 * unreadable packs, and the refusal of an oversized index before its entries are read. ReadAll
 * takes ownership of each stream it is given.
 */
#include "Core/File/Archiver.h"

#include "Core/Base/Stream.h"
#include "Core/Base/StreamCreator.h"
#include "Core/File/FileLimits.h"
#include "Core/File/PackBuilder.h"
#include "FileTestUtil.h"
#include "Support/BytesRead.h"

#include <memory>

namespace
{
using namespace filetest;
using testsupport::BytesRead;

class ArchiverTest : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        WriteBytes("src/a.png", "abc");
        WriteBytes("src/ui/b.png", "defgh");
        // An empty file, so that a zero-length entry must still read back as an empty string.
        WriteBytes("src/ui/deep/c.png", "");
        // "ui.x" sorts between "a.png" and "ui/b.png", because '.' comes before '/', which the
        // listing order below relies on.
        WriteBytes("src/ui.x", "dot");
        ASSERT_EQ(file::BuildPack(L"src", L"data.dat"), VN_OK);
        archive = std::make_unique<file::Archiver>(L"td/", L"data.dat", file::FileManager::Instance());
    }

    static std::string ReadAll(base::Stream* raw)
    {
        std::unique_ptr<base::Stream> stream(raw);
        if (!stream)
            return "<null>";
        // Sized by Size, then cut to the count Read actually returned, so a short read shows as a
        // shorter string.
        std::string text(stream->Size(), '\0');
        text.resize(stream->Read(text.data(), static_cast<unsigned>(text.size())));
        return text;
    }

    std::unique_ptr<file::Archiver> archive;
};

TEST_F(ArchiverTest, LookupsAreExactAndCaseSensitive)
{
    EXPECT_TRUE(archive->Exists(L"ui/b.png"));
    EXPECT_FALSE(archive->Exists(L"UI/b.png"));
    EXPECT_TRUE(archive->IsDirectory(L"ui"));
    EXPECT_FALSE(archive->IsDirectory(L"ui/"));
    EXPECT_FALSE(archive->IsDirectory(L"a.png"));
    // The pack index holds file names only; "ui" is known as a folder but is not a name that
    // exists.
    EXPECT_FALSE(archive->Exists(L"ui")) << "folders are not index names";
    EXPECT_EQ(archive->GetPath(), L"td/");
}

TEST_F(ArchiverTest, StreamsReadExactlyTheirEntry)
{
    EXPECT_EQ(ReadAll(archive->OpenStream(L"a.png")), "abc");
    EXPECT_EQ(ReadAll(archive->OpenStream(L"ui/b.png")), "defgh");
    EXPECT_EQ(ReadAll(archive->OpenStream(L"ui/deep/c.png")), "");
    EXPECT_EQ(archive->OpenStream(L"nothing"), nullptr);
    EXPECT_EQ(archive->OpenStreamCreator(L"nothing"), nullptr);

    // A creator makes a new stream on each Create call through its out parameter; ReadAll then
    // owns that stream.
    std::unique_ptr<base::StreamCreator> creator(archive->OpenStreamCreator(L"ui.x"));
    ASSERT_TRUE(creator);
    base::Stream* made = nullptr;
    ASSERT_EQ(creator->Create(&made), VN_OK);
    EXPECT_EQ(ReadAll(made), "dot");
}

TEST_F(ArchiverTest, ListingsFollowNameOrder)
{
    std::vector<std::wstring> top, all, dirs, under;
    archive->ListFiles(L"", false, &top, true);
    EXPECT_EQ(top, (std::vector<std::wstring>{L"a.png", L"ui.x"}));
    archive->ListFiles(L"", true, &all, true);
    // Recursion appends the entries under sub-folders, and the order is by full name, not by
    // depth.
    EXPECT_EQ(all, (std::vector<std::wstring>{L"a.png", L"ui.x", L"ui/b.png", L"ui/deep/c.png"}));
    archive->ListDirs(L"", &dirs, true);
    EXPECT_EQ(dirs, std::vector<std::wstring>{L"ui"});
    // With the last argument false, the names under "ui" come back with the folder in front.
    archive->ListFiles(L"ui", false, &under, false);
    EXPECT_EQ(under, std::vector<std::wstring>{L"ui/b.png"});
}

TEST_F(ArchiverTest, FileInfoFromThePackPointsAtTheArchive)
{
    // Without an extension list, "ui/b" must match an entry name exactly, and no entry has that
    // name.
    std::unique_ptr<file::FileInfo> info(archive->FindFile(L"ui/b", nullptr, 0, nullptr));
    EXPECT_FALSE(info);
    const wchar_t* const extensions[] = {L".dds", L".png"};
    // Starts at 9 so the test can see that FindFile writes the position of the matching extension:
    // 1, for ".png".
    unsigned index = 9;
    info.reset(archive->FindFile(L"ui/b", extensions, 2, &index));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->container, archive.get());
    EXPECT_EQ(info->packed, 1);
    EXPECT_EQ(info->path, L"ui/b.png");
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(ReadAll(info->OpenStream()), "defgh");
}
// What the game reads to refuse a data root: a pack that cannot be read says why, a whole one says nothing.
TEST_F(ArchiverTest, ADamagedPackSaysWhyAndAWholeOneNothing)
{
    EXPECT_EQ(archive->GetProblem(), L"");
    const std::string whole = ReadBytes("data.dat");
    struct Case
    {
        const char* what;
        std::string bytes;
        std::wstring problem;
    };
    std::string pastEnd = whole;
    // The high byte of the first entry's offset (a.png: its name length, 10 bytes of name, 4 of size).
    pastEnd[14 + 4 + 10 + 4 + 3] = '\x7F';
    const Case cases[] = {
        {"cut short in its data", whole.substr(0, whole.size() - 2),
         L"entry data lies beyond the end of the file"},
        {"an entry that points past its end", pastEnd, L"entry data lies beyond the end of the file"},
        {"cut short in its index", whole.substr(0, 20), L"entry count larger than the file can hold"},
        {"empty", "", L"not a pack (bad magic)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteBytes("damaged.dat", c.bytes);
        file::Archiver damaged(L"td/", L"damaged.dat", file::FileManager::Instance());
        EXPECT_EQ(damaged.GetProblem(), c.problem);
        // A pack with any problem serves none of its entries, even those whose bytes are still
        // intact.
        EXPECT_FALSE(damaged.Exists(L"a.png"));
    }
    file::Archiver unopenable(L"td/", L"gone.dat", file::FileManager::Instance());
    EXPECT_EQ(unopenable.GetProblem(), L"it cannot be opened");
}

// A pack may be gigabytes, but its index is read into memory: an index larger than its bound (by its counts,
// read before its entries) is refused before the entries are read, and the pack serves nothing.
TEST_F(ArchiverTest, AnIndexOverItsBoundIsRefusedBeforeItsEntriesAreRead)
{
    // A negative result means the read counter is unavailable, so the byte check below could not
    // be made.
    ASSERT_GE(BytesRead(), 0) << "no /proc/self/io";
    // Encodes a 32-bit value little-endian, low byte first.
    const auto u32 = [](std::uint32_t v)
    {
        std::string bytes;
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>(v >> (8 * i)));
        return bytes;
    };
    const std::string header = u32(6) + "vnpack";
    struct Case
    {
        const char* what;
        std::string head; // the rest of the file reads as zeros: empty names of empty entries
        std::uintmax_t size;
    };
    const Case cases[] = {
        // 68 MB of the smallest entries, each valid on its own.
        {"four million entries", header + u32(4000000), 80ull << 20},
        {"a name of 40 million characters", header + u32(1) + u32(40000000), 96ull << 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteBytes("large.dat", c.head);
        // resize_file pads the file with zero bytes up to the stated size, so the counts describe
        // an index of that size.
        fs::resize_file("large.dat", c.size);
        const long long before = BytesRead();
        file::Archiver large(L"td/", L"large.dat", file::FileManager::Instance());
        // The bytes read while opening must stay under the index bound, which shows that the
        // counts alone caused the refusal.
        EXPECT_LT(BytesRead() - before, static_cast<long long>(filelimits::kPackIndexBytes))
            << "the index was read";
        EXPECT_EQ(large.GetProblem(), L"its index is larger than the 64 MB a pack's index may have");
        EXPECT_TRUE(large.GetIndex().empty());
    }
}
} // namespace
