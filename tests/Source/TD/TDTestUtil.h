#pragma once
// Shared by the game world tests: a fresh data root with a user-data folder of its own, small writers, the
// level position the rules ask, and a capture of the log.

#include "Core/File/FileTestUtil.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Source/TD/Data/TDLevelCursor.h"
#include "Support/DemoTreeCache.h"
#include "Support/LogCapture.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include <unistd.h>

namespace tdtest
{
namespace fs = std::filesystem;

// A copy of the build's demo data tree (made once per build by the generator exe in cache, see
// Support/DemoTreeCache.h) in a new temporary folder named after pattern (ending in XXXXXX): the folder, or an
// empty path (nothing left behind) when the tree or the folder could not be made. A copy, so that what a test
// writes never reaches the other programs' tree; copying takes a fraction of a second where generating takes
// many under the sanitizers.
inline fs::path copyDemoData(const char* exe, const char* cache, const char* pattern)
{
    const fs::path tree = testsupport::CachedDemoTree(cache, exe);
    if (tree.empty())
        return {};
    std::string folder = (fs::temp_directory_path() / pattern).string();
    if (mkdtemp(folder.data()) == nullptr)
        return {};
    std::error_code error;
    fs::copy(tree, folder, fs::copy_options::recursive, error);
    if (error)
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        return {};
    }
    return folder;
}

// Where the player stands, set by the test.
struct Cursor : TDLevelCursor
{
    int mode = kModeNormal;
    int episode = 0;
    int level = 0;

    int getGameMode() const override { return mode; }
    int getEpisodeIndex() const override { return episode; }
    int getLevelIndex() const override { return level; }
};

using basetest::LogCapture;

// A fresh data root (the current directory) with a user-data folder below it; "profiles.xml" starts
// missing and nothing is saved at exit.
class GameDataTest : public filetest::DataRootTest
{
protected:
    void SetUp() override
    {
        filetest::DataRootTest::SetUp();
        mUser = mRoot / "user";
        fs::create_directories(mUser);
        file::UserDataFileContainer::Instance()->SetPath(mUser.wstring());
        file::Profiles::mCorrupt = false;
        file::Profiles::mNoSaveAtExit = true;
        LogCapture::Reset();
    }

    void Write(const std::string& path, const std::string& text) { filetest::WriteBytes(mRoot / path, text); }
    std::string Read(const std::string& path) { return filetest::ReadBytes(mRoot / path); }
    std::string ReadProfiles() { return filetest::ReadBytes(mUser / "profiles.xml"); }

    fs::path mUser;
};
} // namespace tdtest
