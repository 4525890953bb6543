#include "Core/File/Profiles.h"

#include "Core/Base/Log.h"
#include "Core/Base/Paths.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/AtomicFile.h"
#include "Core/File/FileLimits.h"
#include "Core/File/FileManager.h"
#include "Core/File/ReadFile.h"
#include "Core/File/UserDataFileContainer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tinyxml2.h>

namespace file
{
namespace
{
constexpr int kCannotWrite = tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED; // 4

std::string Utf8(const std::wstring& text)
{
    return base::ToNarrow(text, base::kEncodingUtf8);
}

std::wstring NameOf(const tinyxml2::XMLElement* element, const char* attribute)
{
    const char* value = element ? element->Attribute(attribute) : nullptr;
    return value ? base::ToWide(value, base::kEncodingUtf8) : std::wstring();
}

// The document's indented text, up to a bound: what would pass it is dropped unprinted, so that a document
// whose indentation multiplies its size (deeply nested elements) costs no more memory than the bound.
class BoundedPrinter final : public tinyxml2::XMLPrinter
{
public:
    explicit BoundedPrinter(std::size_t bound) : mBound(bound) {}

    bool TooLarge() const { return mTooLarge; }
    const std::string& Text() const { return mText; }

protected:
    void Print(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        va_list again;
        va_copy(again, args);
        const int length = std::vsnprintf(nullptr, 0, format, args);
        va_end(args);
        if (length > 0)
        {
            std::string text(static_cast<std::size_t>(length) + 1, '\0');
            std::vsnprintf(text.data(), text.size(), format, again);
            Write(text.data(), static_cast<std::size_t>(length));
        }
        va_end(again);
    }
    void Write(const char* data, std::size_t size) override
    {
        if (mTooLarge)
            return;
        if (size > mBound - mText.size())
        {
            mTooLarge = true;
            std::string().swap(mText);
            return;
        }
        mText.append(data, size);
    }
    void Putc(char ch) override { Write(&ch, 1); }

private:
    std::size_t mBound;
    std::string mText;
    bool mTooLarge = false;
};

// Parses the file's text; true when it holds a `Profiles` root (a document without one is as unusable as one
// that does not parse). Load reads the file with it, and Save writes no text it would refuse.
bool ParseProfiles(tinyxml2::XMLDocument& document, const std::string& text)
{
    document.Parse(text.data(), text.size());
    return !document.Error() && document.FirstChildElement("Profiles") != nullptr;
}

// Text beside the root, which nothing reads: the parser accepts some that it would refuse once printed back
// (text before a stray closing tag), so it is not kept.
void DropTextBesideTheRoot(tinyxml2::XMLDocument& document)
{
    for (tinyxml2::XMLNode* node = document.FirstChild(); node;)
    {
        tinyxml2::XMLNode* next = node->NextSibling();
        if (node->ToText())
            document.DeleteChild(node);
        node = next;
    }
}

void Log(const std::wstring& format, const std::wstring& a, const std::wstring& b = std::wstring())
{
    base::LogMessage message(*base::MainLog::Instance(), format);
    message % a;
    if (!b.empty())
        message % b;
}

// The file's bytes through the user-data container; false when it cannot be opened or read whole, or is
// larger than its bound (*tooLarge tells; then nothing of it was read).
bool ReadProfilesFile(std::string& text, bool* tooLarge)
{
    *tooLarge = false;
    std::unique_ptr<FileInfo> info(UserDataFileContainer::Instance()->FindFile(Profiles::kFileName));
    return info && ReadWholeFile(*info, text, filelimits::kProfilesBytes, tooLarge);
}
} // namespace

Profiles::~Profiles()
{
    if (mDocument && !mNoSaveAtExit)
        static_cast<void>(Save());
    delete mDocument;
}

std::vector<base::SingletoneBase*> Profiles::GetDependencies()
{
    // The last save at exit reads and writes through the user-data folder and the file manager, and may log.
    return {UserDataFileContainer::Instance(), FileManager::Instance(), base::MainLog::Instance()};
}

void Profiles::MakeFreshDocument()
{
    delete mDocument;
    mDocument = new tinyxml2::XMLDocument();
    mRoot = nullptr;
    mCurrent = nullptr;
}

void Profiles::RemoveStaleTempFiles()
{
    namespace fs = std::filesystem;
    const fs::path folder(base::ToNativePath(UserDataFileContainer::Instance()->GetPath()));
    const std::string prefix = base::ToNarrow(kFileName, base::kEncodingUtf8) + ".tmp-";
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    {
        const std::string name = entry.path().filename().string();
        // Exactly the names our atomic writer makes, nothing else a player may keep there.
        if (name.size() != prefix.size() + 8 || name.compare(0, prefix.size(), prefix) != 0 ||
            !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                         [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }))
            continue;
        std::error_code entryError;
        if (!entry.is_regular_file(entryError) || entry.is_symlink(entryError))
            continue;
        const auto written = fs::last_write_time(entry.path(), entryError);
        if (entryError || now - written < std::chrono::minutes(1))
            continue;
        if (fs::remove(entry.path(), entryError))
            Log(L"Removed '%s', left behind by a save that did not finish.\n",
                base::ToWide(entry.path().string(), base::kEncodingUtf8));
    }
}

void Profiles::Load()
{
    RemoveStaleTempFiles();
    MakeFreshDocument();
    UserDataFileContainer* folder = UserDataFileContainer::Instance();
    if (!folder->Exists(kFileName))
    {
        // A folder in the file's place makes every save of this session fail at its rename.
        const std::wstring path = folder->GetPath() + kFileName;
        if (FileManager::Instance()->IsDirectory(path))
            Log(L"The profiles file '%s' is a folder: progress of this session cannot be saved until it is "
                L"removed.\n",
                path);
        mRoot = mDocument->NewElement("Profiles");
        mDocument->InsertEndChild(mRoot);
        SelectProfile(kDefaultName);
        return;
    }

    std::string text;
    bool tooLarge = false;
    bool readable = ReadProfilesFile(text, &tooLarge);
    if (readable)
        readable = ParseProfiles(*mDocument, text);
    if (!readable)
    {
        mCorrupt = true;
        MakeFreshDocument();
        mRoot = mDocument->NewElement("Profiles");
        mDocument->InsertEndChild(mRoot);
        SelectProfile(kDefaultName);
        // The damaged file may still hold the player's progress: keep it before any save can replace it. One
        // too large is kept the same way, unread.
        mDamagedInPlace = true;
        mUnreadableWhy = tooLarge
                             ? L"is " + filelimits::LargerThan(filelimits::kProfilesBytes, L"a profiles file")
                             : L"cannot be read";
        KeepDamagedFile();
        return;
    }
    DropTextBesideTheRoot(*mDocument);
    mRoot = mDocument->FirstChildElement("Profiles");
    // A name given twice could never be chosen by name: the first stands, the later ones are passed over.
    std::set<std::wstring> seen;
    for (tinyxml2::XMLElement* p = mRoot->FirstChildElement("Profile"); p;
         p = p->NextSiblingElement("Profile"))
    {
        if (!seen.insert(NameOf(p, "name")).second)
            base::LogMessage(*base::MainLog::Instance(),
                             L"Profiles file '%s': line %d: the player name \"%s\" is given again; only the "
                             L"first is used.\n") %
                (folder->GetPath() + kFileName) % p->GetLineNum() % NameOf(p, "name");
    }
    SelectProfile(NameOf(mRoot, "currentProfile"));
}

bool Profiles::KeepDamagedFile()
{
    if (!mDamagedInPlace)
        return true;
    const std::wstring root = UserDataFileContainer::Instance()->GetPath();
    const std::wstring path = root + kFileName;
    FileManager* files = FileManager::Instance();
    if (!files->Exists(path))
    {
        mDamagedInPlace = false;
        return true;
    }
    // The first free name of "profiles.xml.bad", "profiles.xml.bad2", ...: an older kept file is never
    // replaced.
    for (int i = 1; i < 1000; ++i)
    {
        std::wstring kept = path + L".bad";
        if (i > 1)
            kept += std::to_wstring(i);
        if (files->Exists(kept) || files->IsDirectory(kept))
            continue;
        if (std::rename(base::ToNativePath(path).c_str(), base::ToNativePath(kept).c_str()) != 0)
            break;
        base::LogMessage(*base::MainLog::Instance(),
                         L"The profiles file '%s' %s; it was kept as '%s' and a fresh profile is used.\n") %
            path % mUnreadableWhy % kept;
        mDamagedInPlace = false;
        return true;
    }
    if (mSaidFailures.First(L"cannot be moved aside"))
        base::LogMessage(*base::MainLog::Instance(),
                         L"The profiles file '%s' %s and cannot be moved aside; it is not saved over.\n") %
            path % mUnreadableWhy;
    return false;
}

int Profiles::Save()
{
    if (!mDocument)
        return kCannotWrite;
    if (!KeepDamagedFile())
    {
        mSaveError = L"the damaged player file cannot be moved aside";
        return kCannotWrite;
    }
    BoundedPrinter printer(filelimits::kProfilesBytes); // indented output
    mDocument->Print(&printer);
    const std::wstring path = UserDataFileContainer::Instance()->GetPath() + kFileName;
    // A file the next start would refuse (past the bound, or text that does not read back) would be kept
    // aside by it, and the progress in it gone from the game: it is not written, and the file on disk stays
    // as it was.
    tinyxml2::XMLDocument check;
    if (printer.TooLarge() || !ParseProfiles(check, printer.Text()))
    {
        // The player reads this in the save-failure message: short, as the system's own reasons are.
        mSaveError = printer.TooLarge() ? L"the file would grow past " +
                                              std::to_wstring(filelimits::kProfilesBytes >> 20) + L" MB"
                                        : std::wstring(L"the file would not read back");
        if (mSaidFailures.First(mSaveError))
            Log(L"Saving the profiles to '%s' failed (%s); the previous file is unchanged.\n", path,
                mSaveError);
        return kCannotWrite;
    }
    errno = 0;
    const std::string& text = printer.Text();
    if (WriteFileAtomically(path, text.data(), static_cast<unsigned>(text.size())) != VN_OK)
    {
        const int cause = errno;
        mSaveError = base::ToWide(cause != 0 ? std::strerror(cause) : "the file could not be written",
                                  base::kEncodingUtf8);
        if (mSaidFailures.First(mSaveError))
            Log(L"Saving the profiles to '%s' failed (%s); the previous file is unchanged.\n", path,
                mSaveError);
        return kCannotWrite;
    }
    mSaveError.clear();
    // A failure after this one is news again.
    mSaidFailures.Clear();
    return 0;
}

tinyxml2::XMLElement* Profiles::FindProfile(const std::wstring& name) const
{
    if (!mRoot)
        return nullptr;
    for (tinyxml2::XMLElement* p = mRoot->FirstChildElement("Profile"); p;
         p = p->NextSiblingElement("Profile"))
    {
        if (NameOf(p, "name") == name)
            return p;
    }
    return nullptr;
}

std::vector<std::wstring> Profiles::GetNames() const
{
    std::vector<std::wstring> names;
    if (!mRoot)
        return names;
    std::set<std::wstring> seen;
    for (tinyxml2::XMLElement* p = mRoot->FirstChildElement("Profile"); p;
         p = p->NextSiblingElement("Profile"))
    {
        // A name given again is the first one's (FindProfile finds only that).
        std::wstring name = NameOf(p, "name");
        if (seen.insert(name).second)
            names.push_back(std::move(name));
    }
    return names;
}

std::wstring Profiles::GetCurrentName() const
{
    return mCurrent ? NameOf(mCurrent, "name") : std::wstring();
}

void Profiles::SelectProfile(const std::wstring& name)
{
    if (!mRoot)
        Load(); // Load always makes a root before it selects, so this cannot come back here
    if (!mRoot)
        return;
    mCurrent = FindProfile(name);
    if (!mCurrent)
    {
        mCurrent = mDocument->NewElement("Profile");
        mCurrent->SetAttribute("name", Utf8(name).c_str());
        mRoot->InsertEndChild(mCurrent);
    }
    const char* current = mCurrent->Attribute("name");
    mRoot->SetAttribute("currentProfile", current ? current : "");
}

void Profiles::RenameCurrent(const std::wstring& newName)
{
    if (!mCurrent || !mRoot)
        return;
    const std::string name = Utf8(newName);
    mCurrent->SetAttribute("name", name.c_str());
    mRoot->SetAttribute("currentProfile", name.c_str());
}

void Profiles::DeleteProfile(const std::wstring& name)
{
    tinyxml2::XMLElement* p = FindProfile(name);
    if (!p)
        return;
    const bool wasCurrent = p == mCurrent;
    mRoot->DeleteChild(p);
    if (!wasCurrent)
        return;
    mCurrent = nullptr;
    const std::vector<std::wstring> names = GetNames();
    SelectProfile(names.empty() ? std::wstring(kDefaultName) : names.front());
}
} // namespace file
