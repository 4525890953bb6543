#include "Source/TD/Sprites/TDSpriteSheet.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Base/SaidOnce.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Image.h"
#include "Core/Render/ResourceTexture.h"
#include "Core/Render/Texture.h"
#include "Framework/GameApplication.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Sprites/TDLayoutHelpers.h"

#include <tinyxml2.h>

namespace
{

// Null when there is no game application, so entries built without one keep no texture.
render::Image* loadTexture(const std::wstring& name, file::ImageContainer* container)
{
    framework::GameApplication* application = framework::GetGameApplication();
    return application != nullptr ? application->LoadTexture(name, container) : nullptr;
}

// An absent attribute gives an empty string, so a path built from it is just "td/".
std::wstring attributeText(const tinyxml2::XMLElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value != nullptr ? base::ToWide(value, base::kEncodingUtf8) : std::wstring();
}

// The file whose pixels an image shows: its atlas, or the picture itself.
std::wstring pictureOf(const render::Image& image)
{
    // Empty when the image has no resource; for an atlas member the atlas file's name, so every
    // frame on one atlas is reported under that one file.
    const resource::ResourceTexture* texture = image.GetResource();
    if (texture == nullptr)
        return std::wstring();
    if (texture->mInAtlas && texture->GetAtlas())
        return texture->GetAtlas()->GetName();
    return texture->GetName();
}

// A picture of one pixel standing for a layer larger than that is a stand-in, not art: stretched over the
// layer it draws a box of one colour. True (and said once per picture, into said) when image is such a one.
bool isOnePixelStandIn(const render::Image& image, const base::ImageInfo* layer, const std::wstring& name,
                       base::SaidOnce<>& said)
{
    const render::Texture* pixels = image.GetTexture();
    if (pixels == nullptr || pixels->GetWidth() != 1 || pixels->GetHeight() != 1 || layer == nullptr ||
        (layer->mRect[2] <= 1.0f && layer->mRect[3] <= 1.0f))
        return false;
    const std::wstring picture = pictureOf(image);
    // said is keyed by the picture's file, so frames sharing an atlas log one line, yet each such
    // frame still returns true.
    if (said.First(picture))
        base::LogMessage(*base::MainLog::Instance(),
                         L"Data file '%s': the picture is 1 x 1 pixels, where its layer '%s' is %d x %d; the "
                         L"sprite frames on it draw nothing.\n") %
            picture % name % static_cast<int>(layer->mRect[2]) % static_cast<int>(layer->mRect[3]);
    return true;
}

const std::vector<TDFrameEntry*>& emptyGroup()
{
    // A function-local static, so the reference getGroup returns for an unknown group stays valid
    // for the whole program.
    static const std::vector<TDFrameEntry*> empty;
    return empty;
}

} // namespace

const std::vector<std::string>& TDSpriteSheet::groupNames()
{
    // Each name is both the key in mGroups and the folder listed in the container (under the
    // prefix, when there is one); loadGroups fills them in this order.
    static const std::vector<std::string> names = {
        "rotate", "f_00", "f_01",    "f_02", "f_03",       "f_04", "f_05",  "f_06",   "f_07", "f_08",
        "f_09",   "f_10", "f_11",    "f_12", "f_13",       "f_14", "f_15",  "blast",  "idle", "shot",
        "pivot",  "fire", "s_point", "",     "base_point", "walk", "death", "special"};
    return names;
}

TDSpriteSheet::TDSpriteSheet(const tinyxml2::XMLElement& element)
{
    // The raw attribute is tested rather than mPsdPath, which is always at least "td/".
    const std::wstring psd = attributeText(element, "psd");
    mPsdPath = L"td/" + psd;
    mImgPath = L"td/" + attributeText(element, "img");
    if (!psd.empty())
    {
        mFromDocument = true;
        openDocument(base::ToNarrow(mPsdPath, base::kEncodingUtf8));
    }
    // A picture that cannot be loaded is said by its own line, which names it and why: the sheet adds none.
    if (mImgPath != L"td/")
    {
        // A missing or empty "img" leaves mImgPath exactly "td/" and no sheet texture; this one is
        // loaded outside any container and deleted by the destructor.
        mTexture = loadTexture(mImgPath, nullptr);
        if (const render::Texture* pixels = mTexture ? mTexture->GetTexture() : nullptr;
            pixels && pixels->GetWidth() == 1 && pixels->GetHeight() == 1)
            // No layer tells its size, so it stays; but a sprite of one pixel is a stand-in, not art.
            base::LogMessage(
                *base::MainLog::Instance(),
                L"Data file '%s': the sprite sheet picture is 1 x 1 pixels; it shows as a dot.\n") %
                pictureOf(*mTexture);
    }
}

// The path is opened as given, without the "td/" prefix; mImgPath stays empty, so this sheet has
// no sheet texture.
TDSpriteSheet::TDSpriteSheet(const std::wstring& path) : mPsdPath(path)
{
    openDocument(base::ToNarrow(path, base::kEncodingUtf8));
}

// The container is read here but never stored in mContainer, so the destructor does not delete it.
TDSpriteSheet::TDSpriteSheet(file::ImageContainer& container, const std::wstring& group)
    : mPsdPath(L"td/" + group), mImgPath(L"td/" + group)
{
    loadGroups(container, group);
}

TDSpriteSheet::~TDSpriteSheet()
{
    // Entries and their textures are freed first, then the sheet texture, then the container
    // openDocument took.
    for (auto& [name, entries] : mGroups)
        deleteGroup(entries);
    mGroups.clear();
    delete mTexture;
    mTexture = nullptr;
    delete mContainer;
    mContainer = nullptr;
}

void TDSpriteSheet::openDocument(const std::string& path)
{
    // The container readers are registered before the file manager is asked to open the document.
    file::RegisterImageContainers();
    const std::wstring wide = base::ToWide(path, base::kEncodingUtf8);
    file::ImageContainer* container = file::FileManager::Instance()->OpenImageContainer(wide);
    // On failure any container already held is kept and the groups stay as they were.
    if (container == nullptr)
    {
        base::LogMessage(*base::MainLog::Instance(), L"Sprite sheet '%s' not found: it has no frames.\n") %
            wide;
        return;
    }
    // The previous container is deleted only once a new one has opened; its groups sit at the
    // container's top level (empty prefix).
    delete mContainer;
    mContainer = container;
    loadGroups(*mContainer, std::wstring());
}

void TDSpriteSheet::loadGroups(file::ImageContainer& container, const std::wstring& prefix)
{
    const std::string narrowPrefix = base::ToNarrow(prefix, base::kEncodingUtf8);
    base::SaidOnce<> standInsSaid;
    for (const std::string& group : groupNames())
    {
        // Example: prefix "towers" and group "idle" list the folder "towers/idle"; without a
        // prefix just "idle".
        const std::string folder = prefix.empty() ? group : narrowPrefix + "/" + group;
        std::vector<std::wstring> names;
        (void)container.ListImages(base::ToWide(folder, base::kEncodingUtf8), false, &names, false);
        std::vector<TDFrameEntry*> entries;
        entries.reserve(names.size());
        for (const std::wstring& name : names)
        {
            auto* entry = new TDFrameEntry;
            entry->mTexture = loadTexture(name, &container);
            // Without image info the entry keeps its default rectangle.
            const base::ImageInfo* info = container.FindImageInfo(name);
            if (info)
                entry->mRect = layoutRect(*info);
            // Drawn as a missing picture is: nothing.
            if (entry->mTexture && isOnePixelStandIn(*entry->mTexture, info, name, standInsSaid))
            {
                delete entry->mTexture;
                entry->mTexture = nullptr;
            }
            entry->mName = name;
            entries.push_back(entry);
        }
        // operator[] creates the slot on the first load; on a repeated load the old entries are
        // freed before the new ones replace them, so none leak.
        std::vector<TDFrameEntry*>& slot = mGroups[group];
        deleteGroup(slot);
        slot = std::move(entries);
    }
}

TDFrameEntry* TDSpriteSheet::findFrame(const std::wstring& group, const std::wstring& name) const
{
    // The wide group name is narrowed to the UTF-8 key; within the group a linear scan returns the
    // first entry with the name.
    auto it = mGroups.find(base::ToNarrow(group, base::kEncodingUtf8));
    if (it == mGroups.end())
        return nullptr;
    for (TDFrameEntry* entry : it->second)
        if (entry->mName == name)
            return entry;
    return nullptr;
}

const std::vector<TDFrameEntry*>& TDSpriteSheet::getGroup(const std::string& group) const
{
    auto it = mGroups.find(group);
    return it != mGroups.end() ? it->second : emptyGroup();
}

const std::vector<TDFrameEntry*>& TDSpriteSheet::getGroup(const std::wstring& group) const
{
    return getGroup(base::ToNarrow(group, base::kEncodingUtf8));
}

void TDSpriteSheet::deleteGroup(std::vector<TDFrameEntry*>& entries)
{
    // The sheet's entries share nothing: each texture was loaded for its entry alone.
    for (TDFrameEntry* entry : entries)
    {
        delete entry->mTexture;
        entry->mTexture = nullptr;
        delete entry;
    }
    // Emptied so the vector holds no pointers to freed entries when it is reused or cleared later.
    entries.clear();
}
