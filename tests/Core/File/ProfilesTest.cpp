/*
 * Tests how the profiles store loads, edits and saves profiles.xml in the user data folder, and
 * the atomic writer its saves go through. Each test points UserDataFileContainer at a fresh user
 * folder and clears the two static flags, since they outlive any one store. The tests read and
 * change the store's tinyxml2 document, root and current profile element directly. A store also
 * saves when it is destroyed unless mNoSaveAtExit is set, so a test that must see the file as one
 * save left it sets the flag before the store goes and clears it after. Hooks set with
 * SetAtomicFaultHook make chosen steps of a write fail.
 */
#include "Core/File/Profiles.h"

#include "Core/Base/Log.h"
#include "Core/File/AtomicFile.h"
#include "Core/File/FileLimits.h"
#include "Core/File/UserDataFileContainer.h"
#include "FileTestUtil.h"
#include "Support/BytesRead.h"
#include "Support/LogCapture.h"

#include <tinyxml2.h>

#include <cerrno>
#include <memory>
#include <string>

namespace
{
using namespace filetest;

class ProfilesTest : public DataRootTest
{
protected:
    // The flags are static, so a value left by the previous test would change this test's load and
    // exit save.
    void SetUp() override
    {
        DataRootTest::SetUp();
        mUser = mRoot / "user";
        file::UserDataFileContainer::Instance()->SetPath(mUser.wstring());
        file::Profiles::mCorrupt = false;
        file::Profiles::mNoSaveAtExit = false;
    }

    // Returns a loaded store. The one test that builds a store without Load checks the load that
    // SelectProfile does on its own.
    std::unique_ptr<file::Profiles> LoadStore()
    {
        auto store = std::make_unique<file::Profiles>();
        store->Load();
        return store;
    }

    void WriteProfiles(const std::string& text) { WriteBytes(mUser / "profiles.xml", text); }
    std::string ReadProfiles() { return ReadBytes(mUser / "profiles.xml"); }

    // The user data folder under the test's root, where the store reads and writes profiles.xml.
    fs::path mUser;
};

using basetest::LogCapture;

// The name of the profile a store creates when it has none. The tests compare against it as it is
// given.
const std::wstring kDefault = L"Player01234567890123456789";
const char* kAnnaBen =
    "<Profiles currentProfile=\"Ben\"><Profile name=\"Anna\" gems=\"3\"/><Profile name=\"Ben\"/>"
    "</Profiles>";

TEST_F(ProfilesTest, MissingFileStartsWithTheDefaultProfile)
{
    auto store = LoadStore();
    EXPECT_EQ(store->GetNames(), std::vector<std::wstring>{kDefault});
    EXPECT_EQ(store->GetCurrentName(), kDefault);
    EXPECT_STREQ(store->mRoot->Attribute("currentProfile"), "Player01234567890123456789");
    EXPECT_FALSE(file::Profiles::mCorrupt);
    EXPECT_FALSE(fs::exists(mUser / "profiles.xml")) << "nothing is written before a save";
}

TEST_F(ProfilesTest, UnreadableFilesAreKeptAsideAndReplacedByTheDefault)
{
    const std::string cases[] = {
        "",                                          // zero bytes
        "\xEF\xBB\xBF",                              // only a byte-order mark
        "<Profiles currentProfile=\"Ann\"><Profile", // root cut off
        "<Other><Profile name=\"x\"/></Other>",      // parses, but no Profiles root
    };
    // Counts the damaged files so far. The first is kept as profiles.xml.bad and later ones as
    // .bad2, .bad3 and .bad4, so none overwrites another.
    int kept = 0;
    for (const std::string& text : cases)
    {
        SCOPED_TRACE(text);
        // Cleared each round so the flag shows this load, not the last one.
        file::Profiles::mCorrupt = false;
        WriteProfiles(text);
        auto store = LoadStore();
        EXPECT_TRUE(file::Profiles::mCorrupt);
        EXPECT_EQ(store->GetNames(), std::vector<std::wstring>{kDefault});
        EXPECT_EQ(store->GetCurrentName(), kDefault);
        ++kept;
        const fs::path aside =
            mUser / (kept == 1 ? "profiles.xml.bad" : "profiles.xml.bad" + std::to_string(kept));
        EXPECT_EQ(ReadBytes(aside), text) << "every damaged file is kept, none replaces an older one";
        EXPECT_EQ(store->Save(), 0);
        file::Profiles::mNoSaveAtExit = true; // no second save at destruction
        store.reset();
        // Cleared again so the next round's store saves normally.
        file::Profiles::mNoSaveAtExit = false;
        EXPECT_NE(ReadProfiles().find("Player01234567890123456789"), std::string::npos);
        // The save writes only profiles.xml and leaves the kept copy as it was.
        EXPECT_EQ(ReadBytes(aside), text);
    }
}

// A file larger than any players' progress is refused by its size, unread, as a damaged one is: it is kept
// aside whole under another name, never written over, and a fresh profile is used.
TEST_F(ProfilesTest, AFileOverItsBoundIsKeptAsideUnread)
{
    ASSERT_GE(testsupport::BytesRead(), 0) << "no /proc/self/io";
    // The profiles bound, which the log line below gives as 64 MB.
    const std::uintmax_t bound = filelimits::kProfilesBytes;
    int kept = 0;
    // One byte over the bound, and 5 GiB, past what a 32-bit size can hold.
    for (const std::uintmax_t size : {bound + 1, std::uintmax_t{5} << 30})
    {
        SCOPED_TRACE(size);
        file::Profiles::mCorrupt = false;
        WriteProfiles(kAnnaBen);
        fs::resize_file(mUser / "profiles.xml", size);
        LogCapture::Reset();
        const long long before = testsupport::BytesRead();
        auto store = LoadStore();
        // Reading fewer bytes than the bound shows the load went by the size alone.
        EXPECT_LT(testsupport::BytesRead() - before, static_cast<long long>(bound)) << "the file was read";
        EXPECT_TRUE(file::Profiles::mCorrupt);
        EXPECT_EQ(store->GetNames(), std::vector<std::wstring>{kDefault});
        ++kept;
        const std::string aside = kept == 1 ? "profiles.xml.bad" : "profiles.xml.bad" + std::to_string(kept);
        // The kept file has the full size, so it was kept whole and not cut.
        EXPECT_EQ(fs::file_size(mUser / aside), size) << "kept whole";
        EXPECT_EQ(
            LogCapture::CountLines(L"profiles.xml' is larger than the 64 MB a profiles file may have; it "
                                   L"was kept as '"),
            1)
            << std::string(LogCapture::Text().begin(), LogCapture::Text().end());
        EXPECT_EQ(store->Save(), 0);
        file::Profiles::mNoSaveAtExit = true; // no second save at destruction
        store.reset();
        file::Profiles::mNoSaveAtExit = false;
        EXPECT_NE(ReadProfiles().find("Player01234567890123456789"), std::string::npos);
        EXPECT_EQ(fs::file_size(mUser / aside), size);
    }
}

// Every file the store writes is one its next load reads: a save that would pass the bound is not written,
// the file on disk stays as it was, and the log says it once. A file read at the bound grows by its
// indentation when saved; a small one of deeply nested elements would grow past the bound.
TEST_F(ProfilesTest, ASaveLargerThanALoadReadsIsNotWritten)
{
    const std::size_t bound = filelimits::kProfilesBytes;
    const std::string head = "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\" gems=\"3\"/>";
    std::string padded = head + "<!--";
    // The comment is filled with x so that head, comment and closing tag come to exactly the bound
    // in bytes.
    padded +=
        std::string(bound - padded.size() - std::string("--></Profiles>").size(), 'x') + "--></Profiles>";
    // Elements 96 deep: indented, each opens and closes on a line of its own, up to 384 spaces in.
    std::string nested = head;
    std::string block;
    for (int depth = 0; depth < 96; ++depth)
        block += "<u>";
    for (int depth = 0; depth < 96; ++depth)
        block += "</u>";
    // Whole blocks are added so the nesting stays balanced. Each block is 96 × 3 + 96 × 4 = 672
    // bytes, so about 3,100 blocks make the 2 MiB. Each of a block's 192 lines is printed with up
    // to 384 spaces before it, so the saved text runs to tens of kilobytes per block, far past 64
    // MB.
    while (nested.size() < (2u << 20))
        nested += block;
    nested += "</Profiles>";
    // Holds references to padded and nested, which outlive the loop.
    struct Case
    {
        const char* name;
        const std::string& text;
    };
    const Case cases[] = {{"a file at the bound", padded}, {"2 MB of nested elements", nested}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteProfiles(c.text);
        file::Profiles::mCorrupt = false;
        auto store = LoadStore();
        // Both texts load as they are, so a file of exactly the bound is accepted.
        ASSERT_FALSE(file::Profiles::mCorrupt);
        ASSERT_EQ(store->GetCurrentName(), L"Ann");
        LogCapture::Reset();
        // Two failing saves, yet the log below must hold one line: the same failure is said once.
        EXPECT_NE(store->Save(), 0);
        EXPECT_NE(store->Save(), 0);
        EXPECT_EQ(store->mSaveError, L"the file would grow past 64 MB");
        EXPECT_EQ(LogCapture::CountLines(
                      L"Saving the profiles to '" + (mUser / "profiles.xml").wstring() +
                      L"' failed (the file would grow past 64 MB); the previous file is unchanged."),
                  1)
            << std::string(LogCapture::Text().begin(), LogCapture::Text().end());
        file::Profiles::mNoSaveAtExit = true;
        store.reset();
        file::Profiles::mNoSaveAtExit = false;
        // Compared with == inside EXPECT_TRUE so a mismatch does not print megabytes of text.
        EXPECT_TRUE(ReadProfiles() == c.text) << "the file on disk is kept as it was";
        // A refused save leaves no temporary file next to the target.
        EXPECT_TRUE(TempFilesBeside(mUser / "profiles.xml").empty());
        store = LoadStore();
        EXPECT_FALSE(file::Profiles::mCorrupt) << "read again";
        EXPECT_EQ(store->GetCurrentName(), L"Ann");
        // The reload does not treat the unchanged file as damaged, so nothing is moved aside.
        EXPECT_FALSE(fs::exists(mUser / "profiles.xml.bad"));
        file::Profiles::mNoSaveAtExit = true;
        store.reset();
        file::Profiles::mNoSaveAtExit = false;
    }
}

// Text beside the root, which a hand edit may leave: the parser reads some (before a stray closing tag) that
// it refuses once printed back alone. Nothing reads it, so the load drops it and the save is one the next
// load reads. A document that would still print as text the load refuses is not written.
TEST_F(ProfilesTest, TextBesideTheRootIsDroppedAndNoSaveIsOneTheNextLoadRefuses)
{
    WriteProfiles("<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\" gems=\"3\"/></Profiles>\n"
                  "le name\"7\"/></Profile>");
    auto store = LoadStore();
    ASSERT_FALSE(file::Profiles::mCorrupt);
    // This save must drop the trailing text, or the reload below would find the file damaged.
    ASSERT_EQ(store->Save(), 0);
    store = LoadStore();
    EXPECT_FALSE(file::Profiles::mCorrupt) << ReadProfiles();
    EXPECT_EQ(store->GetNames(), std::vector<std::wstring>{L"Ann"});
    EXPECT_STREQ(store->mCurrent->Attribute("gems"), "3");

    const std::string kept = ReadProfiles();
    // A text node beside the root gives a document whose printed form the load would refuse.
    store->mDocument->InsertEndChild(store->mDocument->NewText("junk"));
    LogCapture::Reset();
    EXPECT_NE(store->Save(), 0);
    EXPECT_EQ(store->mSaveError, L"the file would not read back");
    EXPECT_EQ(
        LogCapture::CountLines(L"failed (the file would not read back); the previous file is unchanged."), 1);
    // The refused save leaves the previous good file unchanged, byte for byte.
    EXPECT_EQ(ReadProfiles(), kept);
    file::Profiles::mNoSaveAtExit = true;
    store.reset();
    file::Profiles::mNoSaveAtExit = false;
}

TEST_F(ProfilesTest, SelectRenameAndDeleteFollowDocumentOrder)
{
    WriteProfiles(kAnnaBen);
    auto store = LoadStore();
    EXPECT_FALSE(file::Profiles::mCorrupt);
    EXPECT_EQ(store->GetCurrentName(), L"Ben");
    EXPECT_EQ(store->GetNames(), (std::vector<std::wstring>{L"Anna", L"Ben"}));

    // An unknown name is appended as a new profile and made current.
    store->SelectProfile(L"Cara");
    EXPECT_EQ(store->GetNames(), (std::vector<std::wstring>{L"Anna", L"Ben", L"Cara"}));
    EXPECT_STREQ(store->mRoot->Attribute("currentProfile"), "Cara");

    store->RenameCurrent(L"Cl\u00E9o");
    EXPECT_EQ(store->GetCurrentName(), L"Cl\u00E9o");
    // The attribute holds the name in UTF-8, where é is the bytes C3 A9.
    EXPECT_STREQ(store->mRoot->Attribute("currentProfile"), "Cl\xC3\xA9o");

    store->DeleteProfile(L"Anna"); // not current: nothing else changes
    EXPECT_EQ(store->GetCurrentName(), L"Cl\u00E9o");
    // Deleting the current profile makes Ben current, the only other profile left.
    store->DeleteProfile(L"Cl\u00E9o");
    EXPECT_EQ(store->GetCurrentName(), L"Ben");
    store->DeleteProfile(L"Ben");
    // Deleting the last profile brings back the default one.
    EXPECT_EQ(store->GetNames(), std::vector<std::wstring>{kDefault});
    EXPECT_EQ(store->GetCurrentName(), kDefault);
    store->DeleteProfile(L"nobody");
    EXPECT_EQ(store->GetCurrentName(), kDefault);
}

// A name given twice could be chosen only as its first profile: the later ones are passed over in the list,
// said once each with their line, and kept in the file as they are.
TEST_F(ProfilesTest, ANameGivenAgainIsListedOnceAndSaid)
{
    WriteProfiles(
        "<Profiles currentProfile=\"Ben\">\n<Profile name=\"Anna\" gems=\"3\"/>\n<Profile name=\"Ben\"/>\n"
        "<Profile name=\"Anna\" gems=\"9\"/>\n<Profile name=\"Anna\"/>\n</Profiles>");
    LogCapture::Reset();
    auto store = LoadStore();
    const std::string log(LogCapture::Text().begin(), LogCapture::Text().end());
    EXPECT_EQ(store->GetNames(), (std::vector<std::wstring>{L"Anna", L"Ben"}));
    EXPECT_NE(log.find("line 4: the player name \"Anna\" is given again; only the first is used."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("line 5: the player name \"Anna\" is given again"), std::string::npos) << log;
    store->SelectProfile(L"Anna");
    // Selecting the repeated name picks its first profile, the one with gems 3.
    EXPECT_STREQ(store->mCurrent->Attribute("gems"), "3");
    EXPECT_EQ(store->Save(), 0);
    EXPECT_NE(ReadProfiles().find("gems=\"9\""), std::string::npos) << "nothing is thrown away";
}

TEST_F(ProfilesTest, SelectingBeforeTheFirstLoadLoadsFirst)
{
    WriteProfiles(kAnnaBen);
    file::Profiles store;
    // Load has not been called. SelectProfile loads the file first, so Anna is found rather than
    // created beside a default profile.
    store.SelectProfile(L"Anna");
    EXPECT_EQ(store.GetNames(), (std::vector<std::wstring>{L"Anna", L"Ben"}));
    EXPECT_EQ(store.GetCurrentName(), L"Anna");
    // Set last so the store, which goes out of scope after this line, does not write the file.
    // SetUp clears the flag for the next test.
    file::Profiles::mNoSaveAtExit = true;
}

TEST_F(ProfilesTest, CurrentProfileNamingNobodyIsCreated)
{
    WriteProfiles("<Profiles currentProfile=\"Zed\"><Profile name=\"Anna\"/></Profiles>");
    auto store = LoadStore();
    // A currentProfile with no matching Profile element gets one appended after the others.
    EXPECT_EQ(store->GetNames(), (std::vector<std::wstring>{L"Anna", L"Zed"}));
    EXPECT_EQ(store->GetCurrentName(), L"Zed");
}

TEST_F(ProfilesTest, SavedDataRoundTrips)
{
    {
        auto store = LoadStore();
        store->SelectProfile(L"\u00C5sa");
        // IntAttribute with -1 below tells a stored 0 apart from a missing attribute.
        store->mCurrent->SetAttribute("fs", 0);
        store->mCurrent->InsertNewChildElement("Episode")->SetAttribute("stars", 7);
        ASSERT_EQ(store->Save(), 0);
        // Set inside the scope so the store's destruction does not save again after the explicit
        // save.
        file::Profiles::mNoSaveAtExit = true;
    }
    file::Profiles::mNoSaveAtExit = false;
    auto store = LoadStore();
    EXPECT_FALSE(file::Profiles::mCorrupt);
    // The default profile made at the first load stays ahead of the new one.
    EXPECT_EQ(store->GetNames(), (std::vector<std::wstring>{kDefault, L"\u00C5sa"}));
    ASSERT_EQ(store->GetCurrentName(), L"\u00C5sa");
    EXPECT_EQ(store->mCurrent->IntAttribute("fs", -1), 0);
    ASSERT_NE(store->mCurrent->FirstChildElement("Episode"), nullptr);
    EXPECT_EQ(store->mCurrent->FirstChildElement("Episode")->IntAttribute("stars"), 7);
}

TEST_F(ProfilesTest, StoreOfASecondInstanceLeavesTheFileAlone)
{
    WriteProfiles(kAnnaBen);
    {
        auto store = LoadStore();
        store->SelectProfile(L"Other");
        // With the flag set, dropping the store writes nothing, and the file stays exactly as
        // written.
        file::Profiles::mNoSaveAtExit = true;
    }
    EXPECT_EQ(ReadProfiles(), kAnnaBen);
    {
        file::Profiles::mNoSaveAtExit = false;
        auto store = LoadStore();
        // Without the flag, destroying the store saves the change.
        store->SelectProfile(L"Other");
    }
    EXPECT_NE(ReadProfiles().find("currentProfile=\"Other\""), std::string::npos) << "a normal exit saves";
}

// FailNth fails the call whose 0-based number is gFailAt and ignores the step name. With gFailAt
// at -1 it never fails, and gStep just counts the hooked steps.
int gFailAt = -1;
int gStep = 0;
bool FailNth(const char*)
{
    return gStep++ == gFailAt;
}

TEST_F(ProfilesTest, SaveFailingAtAnyStepLeavesTheOldFileWhole)
{
    WriteProfiles(kAnnaBen);
    auto store = LoadStore();
    store->SelectProfile(L"Newcomer");

    file::SetAtomicFaultHook(FailNth);
    gFailAt = -1;
    gStep = 0;
    const fs::path probe = mUser / "probe";
    // A one-byte probe written through the same writer counts how many hooked steps one write
    // takes, at least 5.
    ASSERT_EQ(file::WriteFileAtomically(probe.wstring(), "x", 1), VN_OK);
    const int steps = gStep;
    ASSERT_GE(steps, 5);
    // Fails each step in turn. Whichever step fails, the save reports failure, the old file is
    // untouched and no temporary file is left.
    for (gFailAt = 0; gFailAt < steps; ++gFailAt)
    {
        SCOPED_TRACE(gFailAt);
        gStep = 0;
        EXPECT_NE(store->Save(), 0);
        EXPECT_EQ(ReadProfiles(), kAnnaBen);
        EXPECT_TRUE(TempFilesBeside(mUser / "profiles.xml").empty());
    }
    file::SetAtomicFaultHook(nullptr);
    // With the hook removed the same store saves, and the result parses with Newcomer current.
    ASSERT_EQ(store->Save(), 0);
    tinyxml2::XMLDocument saved;
    ASSERT_EQ(saved.Parse(ReadProfiles().c_str()), tinyxml2::XML_SUCCESS);
    EXPECT_STREQ(saved.FirstChildElement("Profiles")->Attribute("currentProfile"), "Newcomer");
}

// A full disk: every write stops part way with ENOSPC.
bool DiskFull(const char* step)
{
    // Only the write step fails. errno is set so the error text is the system's text for ENOSPC,
    // which the expected line spells out.
    if (std::string(step) != "write")
        return false;
    errno = ENOSPC;
    return true;
}

// The game saves at every change: on a full disk each save fails the same way. The log says it once, until
// a save works again; a failure after that is news and said again.
TEST_F(ProfilesTest, ASaveFailingTheSameWayIsSaidOnceUntilASaveWorks)
{
    WriteProfiles(kAnnaBen);
    auto store = LoadStore();
    LogCapture::Reset();
    const std::wstring line = L"Saving the profiles to '" + (mUser / "profiles.xml").wstring() +
                              L"' failed (No space left on device); the previous file is unchanged.\n";
    file::SetAtomicFaultHook(DiskFull);
    for (int attempt = 0; attempt < 12; ++attempt)
        EXPECT_NE(store->Save(), 0);
    // Twelve failed saves leave a single line in the log.
    EXPECT_EQ(LogCapture::CountLines(L"Saving the profiles"), 1)
        << std::string(LogCapture::Text().begin(), LogCapture::Text().end());
    EXPECT_EQ(LogCapture::CountLines(line), 1);
    EXPECT_EQ(store->mSaveError, L"No space left on device") << "the player's message box still learns why";

    file::SetAtomicFaultHook(nullptr);
    // A save that works ends the run of the same failure. The three failures after it are logged
    // once more, so the line appears twice in all.
    ASSERT_EQ(store->Save(), 0);
    file::SetAtomicFaultHook(DiskFull);
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_NE(store->Save(), 0);
    file::SetAtomicFaultHook(nullptr);
    EXPECT_EQ(LogCapture::CountLines(line), 2);
    file::Profiles::mNoSaveAtExit = true;
}

// A damaged file that cannot be moved aside is never saved over; every save says why only once.
TEST_F(ProfilesTest, ADamagedFileThatCannotBeMovedAsideIsSaidOnce)
{
    // The root is left unclosed, so the load finds the file damaged and tries to move it aside.
    WriteProfiles("<Profiles");
    // Every name it could be kept under is taken.
    WriteBytes(mUser / "profiles.xml.bad", "older");
    // Starts at 2 because the first kept name has no number, as in the damaged-file tests above.
    for (int i = 2; i < 1000; ++i)
        WriteBytes(mUser / ("profiles.xml.bad" + std::to_string(i)), "older");
    LogCapture::Reset();
    auto store = LoadStore();
    for (int attempt = 0; attempt < 5; ++attempt)
        EXPECT_NE(store->Save(), 0);
    EXPECT_EQ(LogCapture::CountLines(L"cannot be read and cannot be moved aside"), 1)
        << std::string(LogCapture::Text().begin(), LogCapture::Text().end());
    // The damaged file is never saved over.
    EXPECT_EQ(ReadProfiles(), "<Profiles");
    file::Profiles::mNoSaveAtExit = true;
}

TEST_F(ProfilesTest, SaveIntoAMissingFolderFailsWithoutChangingTheDocument)
{
    file::UserDataFileContainer::Instance()->SetPath((mRoot / "user").wstring());
    auto store = LoadStore();
    // The folder is removed after the load, so the save has nowhere to write.
    fs::remove_all(mUser);
    // The test expects failure code 4, and the store in memory keeps its current profile.
    EXPECT_EQ(store->Save(), 4);
    EXPECT_EQ(store->GetCurrentName(), kDefault);
    file::Profiles::mNoSaveAtExit = true;
}
TEST_F(ProfilesTest, SaveNeverWritesThroughALinkPlantedBesideTheFile)
{
    WriteProfiles(kAnnaBen);
    const fs::path victim = mRoot / "victim";
    WriteBytes(victim, "precious");
    // The names an older save used and any name a neighbour could guess.
    for (const char* name : {"profiles.xml.tmp", "profiles.xml.tmp-0", "profiles.xml.tmp-00000000"})
        fs::create_symlink(victim, mUser / name);
    auto store = LoadStore();
    store->SelectProfile(L"Newcomer");
    // The save still succeeds while links hold its old and guessable temporary names.
    ASSERT_EQ(store->Save(), 0);
    EXPECT_EQ(ReadBytes(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(mUser / "profiles.xml.tmp"));
    // The target ends up a regular file, not a link, and the victim is unchanged, so the new
    // content did not pass through any planted link.
    EXPECT_FALSE(fs::is_symlink(mUser / "profiles.xml"));
    EXPECT_NE(ReadProfiles().find("Newcomer"), std::string::npos);
    EXPECT_EQ(TempFilesBeside(mUser / "profiles.xml").size(), 3u) << "only the planted links remain";
}

TEST_F(ProfilesTest, TemporaryFilesAreFreshRegularFilesAndGoWithTheirWriter)
{
    fs::create_directories(mUser);
    const fs::path target = mUser / "profiles.xml";
    {
        // Two writers on one target must get different temporary files.
        file::AtomicFileWriter first;
        file::AtomicFileWriter second;
        ASSERT_EQ(first.Open(target.wstring()), VN_OK);
        ASSERT_EQ(second.Open(target.wstring()), VN_OK);
        const fs::path a = first.GetTempPath();
        const fs::path b = second.GetTempPath();
        EXPECT_NE(a, b);
        EXPECT_EQ(a.parent_path(), mUser) << "beside the target, so the rename stays on one file system";
        for (const fs::path& p : {a, b})
        {
            // symlink_status does not follow links, so a link left at a temporary name would fail
            // this check.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p))) << p;
            EXPECT_EQ(fs::file_size(p), 0u) << p;
        }
        // Data is written but never committed, and leaving the scope destroys both writers.
        ASSERT_EQ(first.Write("abc", 3), VN_OK);
    }
    EXPECT_TRUE(TempFilesBeside(target).empty()) << "writers dropped before their commit leave nothing";
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(ProfilesTest, AFolderInTheFilesPlaceIsReportedAtLoad)
{
    // A folder stands where the file should be.
    fs::create_directories(mUser / "profiles.xml");
    LogCapture::Reset();
    auto store = LoadStore();
    EXPECT_EQ(store->GetCurrentName(), kDefault);
    EXPECT_NE(LogCapture::Text().find(L"is a folder: progress of this session cannot be saved"),
              std::wstring::npos)
        << std::string(LogCapture::Text().begin(), LogCapture::Text().end());
    // The save fails and leaves the folder in place, with no temporary files beside it.
    EXPECT_NE(store->Save(), 0);
    EXPECT_TRUE(fs::is_directory(mUser / "profiles.xml"));
    EXPECT_TRUE(TempFilesBeside(mUser / "profiles.xml").empty());
    file::Profiles::mNoSaveAtExit = true;
}
} // namespace
