/*
 * Makes image containers and answers image queries for a folder described by a "layers.xml" file.
 * RegisterImageContainers installs MakeImageContainer, which builds a PsdFolder or a PsdFile by
 * kind. A PsdFolder with a parent reads its description through that parent when it is
 * constructed. Parse then fills mImages, which maps each name to an owned ImageInfo, and mList,
 * which points into mImages in file order. Name lookups and listings answer from these two.
 * Streams, existence checks and the packed flag come from the parent, with the folder's path put
 * before the name.
 */
#include "Core/File/ImageFolder.h"

#include "Core/Base/Log.h"
#include "Core/Base/Paths.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/Extensions.h"
#include "Core/File/FileContainer.h"
#include "Core/File/FileLimits.h"
#include "Core/File/FileManager.h"
#include "Core/File/PsdFile.h"
#include "Core/File/ReadFile.h"

#include <tinyxml2.h>

#include <cwctype>
#include <memory>

namespace file
{
namespace
{

// Any kind other than 0 or 1 yields nullptr, so the caller must check the result.
ImageContainer* MakeImageContainer(int kind, const std::wstring& path, FileContainer* parent)
{
    if (kind == 0)
        return new PsdFolder(path, parent);
    if (kind == 1)
        return new PsdFile(path, parent);
    return nullptr;
}

std::wstring Lower(const std::wstring& text)
{
    std::wstring out = text;
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

bool StartsWith(const std::wstring& text, const std::wstring& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

void RegisterImageContainers()
{
    SetImageContainerMaker(&MakeImageContainer);
}

// When no FileManager singleton exists, layers keep their sizes as written, at scale 1.
float FileImageScale()
{
    return base::Singletone<FileManager>::Exists() ? FileManager::Instance()->mImageScale : 1.0f;
}

// The application fixes its image scale at 1 when it is made and never changes it. Asking the application
// object would tie every user of image containers (tools, tests) to the executable that defines the
// application.
float ApplicationImageScale()
{
    return 1.0f;
}

// Builds the path recursively, with each level adding its own mPath and a slash. For example, "ui"
// under a parent whose path is "data/" gives "data/ui/".
std::wstring ImageContainer::GetPath()
{
    return (mParent ? mParent->GetPath() : std::wstring()) + mPath + L"/";
}

std::wstring ImagePrefix(const std::wstring& prefix)
{
    return Lower(base::NormalizeDirPath(prefix));
}

PsdFolder::PsdFolder(const std::wstring& path, FileContainer* parent) : ImageContainer(path, parent)
{
    if (!mParent)
        return;
    const std::wstring description = mPath + L"/layers.xml";
    std::unique_ptr<FileInfo> found(mParent->FindFile(description));
    if (!found)
        return;
    std::string text;
    bool tooLarge = false;
    if (!ReadWholeFile(*found, text, filelimits::kImageFolderDescriptionBytes, &tooLarge))
    {
        // A damaged description leaves the folder without images, which their loads say. One too large is
        // refused unread, and its line says why the folder is empty.
        if (tooLarge)
            base::LogMessage(*base::MainLog::Instance(),
                             L"Image folder description '%s' refused: %s; the folder has no images.\n") %
                description %
                filelimits::LargerThan(filelimits::kImageFolderDescriptionBytes, L"a folder description");
        return;
    }
    Parse(text.c_str(), text.size());
}

void PsdFolder::Parse(const char* text, size_t length)
{
    tinyxml2::XMLDocument doc;
    // A description that does not parse, or that has no Layers root, leaves the folder without
    // images rather than failing construction.
    if (doc.Parse(text, length) != tinyxml2::XML_SUCCESS)
        return;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("Layers");
    if (!root)
        return;
    const float fileScale = FileImageScale();
    const float appScale = ApplicationImageScale();
    for (const tinyxml2::XMLElement* layer = root->FirstChildElement("Layer"); layer;
         layer = layer->NextSiblingElement("Layer"))
    {
        const char* nameText = layer->Attribute("name");
        if (!nameText)
            break;
        const std::wstring name = base::ToWide(nameText, base::kEncodingUtf8);
        int rect[4] = {0, 0, 0, 0};
        const char* keys[4] = {"x", "y", "width", "height"};
        for (int i = 0; i < 4; ++i)
        {
            // QueryIntAttribute leaves the value untouched when the attribute is missing or is not
            // an integer, so such a side stays 0. Scaling truncates toward zero: a width of 101 at
            // scale 0.5 becomes 50.
            layer->QueryIntAttribute(keys[i], &rect[i]);
            rect[i] = static_cast<int>(static_cast<float>(rect[i]) * fileScale);
        }
        // Without the attributes a layer is opaque and indexed by its place in the file.
        int opacity = 255;
        // The default index counts the entries already in mList; for example, the third layer gets
        // 2 when the two before it were added.
        int index = static_cast<int>(mList.size());
        layer->QueryIntAttribute("opacity", &opacity);
        layer->QueryIntAttribute("ind", &index);

        // A repeated name keeps the first layer's ImageInfo, with its rectangle, opacity and
        // index. The later layer's atlas attributes still go to that info, and its pointer is
        // appended to mList again.
        auto inserted = mImages.try_emplace(name, nullptr);
        if (inserted.second)
            inserted.first->second = std::make_unique<base::ImageInfo>(
                name, rect[0], rect[1], rect[2], rect[3], opacity, index, true, false, appScale);
        base::ImageInfo* info = inserted.first->second.get();
        if (const char* atlas = layer->Attribute("atlas"))
        {
            double tu1 = 0.0, tv1 = 0.0, tu2 = 1.0, tv2 = 1.0;
            layer->QueryDoubleAttribute("tu1", &tu1);
            layer->QueryDoubleAttribute("tv1", &tv1);
            layer->QueryDoubleAttribute("tu2", &tu2);
            layer->QueryDoubleAttribute("tv2", &tv2);
            info->mInAtlas = true;
            // The atlas path is relative to this folder: "sheet.png" in a folder whose path is
            // "data/ui/" gives "data/ui/sheet.png".
            info->mAtlasPath = GetPath() + base::ToWide(atlas, base::kEncodingUtf8);
            // v counts from the bottom of the atlas in the file, from the top in the texture.
            info->mAtlasRect[0] = static_cast<float>(tu1);
            // Stored as left, top, width and height: tv1 0.2 and tv2 0.5 give a top of 0.5 and a
            // height of 0.3.
            info->mAtlasRect[1] = static_cast<float>(1.0 - tv2);
            info->mAtlasRect[2] = static_cast<float>(tu2 - tu1);
            info->mAtlasRect[3] = static_cast<float>(tv2 - tv1);
        }
        mList.push_back(info);
    }
}

base::Stream* PsdFolder::OpenStream(const std::wstring& name)
{
    return mParent ? mParent->OpenStream(mPath + L"/" + name) : nullptr;
}

base::StreamCreator* PsdFolder::OpenStreamCreator(const std::wstring& name)
{
    return mParent ? mParent->OpenStreamCreator(mPath + L"/" + name) : nullptr;
}

// Looks the name up exactly as given. An image outside an atlas must exist through the parent with
// one of the given extensions; that extension is appended to the path and its position is written
// to foundIndex. Atlas images, or calls without extensions, skip that check. The result is made
// with new and handed to the caller.
ImageFileInfo* PsdFolder::FindImage(const std::wstring& name, const wchar_t* const* extensions,
                                    unsigned count, unsigned* foundIndex)
{
    auto it = mImages.find(name);
    if (it == mImages.end())
        return nullptr;
    const base::ImageInfo& info = *it->second;
    const std::uint8_t packed = mParent ? mParent->mPacked : 0;
    std::wstring path = name;
    if (!info.mInAtlas && extensions && count > 0)
    {
        unsigned index = 0;
        if (!mParent || !mParent->Exists(mPath + L"/" + name, extensions, count, &index))
            return nullptr;
        if (foundIndex)
            *foundIndex = index;
        path += extensions[index];
    }
    return new ImageFileInfo(base::GetFileName(name), path, this, packed, info);
}

const base::ImageInfo* PsdFolder::FindImageInfo(const std::wstring& name) const
{
    auto it = mImages.find(name);
    return it == mImages.end() ? nullptr : it->second.get();
}

const base::ImageInfo* PsdFolder::GetImageInfo(unsigned index) const
{
    return index < mList.size() ? mList[index] : nullptr;
}

// With a null out, nothing is listed and VN_OK is still returned. Names follow mList order, so a
// repeated layer is listed again. Without allLevels, with p "ui/", the name "ui/a" is listed but
// "ui/b/c" is not. strip drops the prefix from each listed name.
VNResultEnum PsdFolder::ListImages(const std::wstring& prefix, bool allLevels, std::vector<std::wstring>* out,
                                   bool strip)
{
    if (!out)
        return VN_OK;
    const std::wstring p = ImagePrefix(prefix);
    for (const base::ImageInfo* info : mList)
    {
        const std::wstring& name = info->mName;
        if (!StartsWith(name, p))
            continue;
        if (!allLevels && name.find(L'/', p.size()) != std::wstring::npos)
            continue;
        out->push_back(strip ? name.substr(p.size()) : name);
    }
    return VN_OK;
}

// Lists the first segment after the prefix of each name that goes deeper. With p "ui/", the names
// "ui/btn/ok" and "ui/btn/no" give "btn", and "ui/x" gives nothing. The last argument is ignored.
VNResultEnum PsdFolder::ListGroups(const std::wstring& prefix, std::vector<std::wstring>* out, bool)
{
    if (!out)
        return VN_OK;
    const std::wstring p = ImagePrefix(prefix);
    std::wstring last;
    bool any = false;
    for (const auto& entry : mImages)
    {
        const std::wstring& name = entry.first;
        if (!StartsWith(name, p))
            continue;
        const size_t slash = name.find(L'/', p.size());
        if (slash == std::wstring::npos)
            continue;
        std::wstring segment = name.substr(p.size(), slash - p.size());
        // Only a segment equal to the one just pushed is skipped, so a repeat disappears only when
        // names sharing that segment come next to each other in mImages' iteration order.
        if (any && segment == last)
            continue;
        out->push_back(segment);
        last = std::move(segment);
        any = true;
    }
    return VN_OK;
}

bool PsdFolder::HasImage(const std::wstring& name) const
{
    // The query is lowercased before the lookup, while FindImage and FindImageInfo look names up
    // as given.
    return mImages.count(Lower(name)) != 0;
}

bool PsdFolder::FileExists(const std::wstring& name)
{
    return mParent && mParent->Exists(mPath + L"/" + name, kImageExtensions, kImageExtensionCount);
}

bool PsdFolder::HasGroup(const std::wstring& name) const
{
    const std::wstring p = ImagePrefix(name);
    for (const auto& entry : mImages)
        if (StartsWith(entry.first, p) && entry.first.find(L'/', p.size()) != std::wstring::npos)
            return true;
    return false;
}

} // namespace file
