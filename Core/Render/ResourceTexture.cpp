#include "Core/Render/ResourceTexture.h"

#include "Core/Base/Log.h"
#include "Core/Base/Paths.h"
#include "Core/Base/Stream.h"
#include "Core/Base/StreamCreator.h"
#include "Core/File/Extensions.h"
#include "Core/File/FileLimits.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/ImageLoader.h"
#include "Core/Render/ImageRefusals.h"
#include "Core/Render/Render.h"
#include "Core/Render/Texture.h"
#include "Core/Resource/ResourceManager.h"

#include <memory>

namespace resource
{
namespace
{
// The largest texture the renderer takes, with its mip levels and headers, fits a picture file's bound.
static_assert(filelimits::kPictureBytes >= render::Render::kMaxTextureBytes / 3 * 4 + (1u << 20));

// Whoever links textures can open image containers: the file layer learns how to make them before main runs.
// (The maker is a plain pointer the file layer holds constant-initialised, so the order of static set-up is
// moot.)
[[maybe_unused]] const bool gImageContainersRegistered = []
{
    file::RegisterImageContainers();
    return true;
}();

// What a picture is remembered by while no file is found for it: its name without an image extension, as
// "x.png" and "x" are one picture missing.
std::wstring MissingKey(const std::wstring& name)
{
    const std::wstring extension = base::GetExtension(name);
    for (unsigned i = 0; i < file::kImageExtensionCount; ++i)
        if (*file::kImageExtensions[i] && extension == file::kImageExtensions[i])
            return name.substr(0, name.size() - extension.size());
    return name;
}
} // namespace

ResourceTexture::~ResourceTexture()
{
    // A texture destroyed while loaded (manager teardown) still gives its device texture back.
    delete mTexture;
    mTexture = nullptr;
}

VNResultEnum ResourceTexture::Release()
{
    return ResourceManager::Instance()->Release<ResourceTexture>(this);
}

VNResultEnum ResourceTexture::SetRender(render::Render* render)
{
    mRender = render;
    return VN_OK;
}

VNResultEnum ResourceTexture::SetSource(file::ImageContainer* container, const std::wstring& imageName)
{
    mSource = container;
    mSourceName = imageName;
    return VN_OK;
}

render::Texture* ResourceTexture::GetDeviceTexture() const
{
    const ResourceTexture* t = this;
    // A chain is at most a few links; the bound guards against a cycle made by a damaged folder.
    for (int i = 0; i < 16 && t->mAtlas.Get(); ++i)
        t = t->mAtlas.Get();
    return t->mTexture;
}

const wchar_t* const* ResourceTexture::GetExtensions()
{
    return file::kImageExtensions;
}

unsigned ResourceTexture::GetExtensionCount()
{
    return file::kImageExtensionCount;
}

VNResultEnum ResourceTexture::DoLoad()
{
    mRefusal.clear();
    mRefusalSaid = false;
    mRefusalKey = MissingKey(GetName());
    const VNResultEnum result = LoadImage();
    if (result == VN_OK && mRender)
    {
        // Mended since (or found after all): a new fault will be said.
        mRender->GetImageRefusals().Forget(mRefusalKey);
        mRender->GetImageRefusals().Forget(MissingKey(GetName()));
    }
    // A refused image is said with one line naming it and why, once: its later loads, and the images cut
    // from it, are refused without a word. The caller goes on without the texture.
    if (result == VN_OK || mRefusalSaid)
        return result;
    if (mRefusal.empty())
        base::LogMessage(*base::MainLog::Instance(), L"Image '%s' cannot be loaded.\n") % GetName();
    else
        base::LogMessage(*base::MainLog::Instance(), L"Image '%s' cannot be loaded: %s.\n") % GetName() %
            mRefusal;
    return result;
}

VNResultEnum ResourceTexture::Refuse(base::Stream* found, std::wstring why)
{
    return Refuse(render::ImageRefusals::Of(found), std::move(why));
}

VNResultEnum ResourceTexture::Refuse(const render::ImageFound& found, std::wstring why)
{
    mRefusalSaid = !mRender->GetImageRefusals().Refuse(mRefusalKey, found);
    mRefusal = std::move(why);
    return VN_FAIL;
}

render::Texture::DecodeFailed ResourceTexture::RefusedByDecode(const file::FileInfo& found,
                                                               base::Stream* stream) const
{
    // The bytes are read again only if the decode fails: a container's creator opens them later, even once
    // the container is gone; without one they are taken now.
    std::shared_ptr<base::StreamCreator> bytes(found.container->OpenStreamCreator(found.path));
    const render::ImageRefusals::Found atLoad =
        bytes ? render::ImageRefusals::Found() : render::ImageRefusals::Of(stream);
    return [key = mRefusalKey, name = GetName(), bytes, atLoad](render::Texture& texture)
    {
        render::ImageRefusals::Found found = atLoad;
        if (bytes)
        {
            base::Stream* opened = nullptr;
            const std::unique_ptr<base::Stream> reopened(bytes->Create(&opened) == VN_OK ? opened : nullptr);
            found = render::ImageRefusals::Of(reopened.get());
        }
        // Refused as at a load: said once, and the picture's later loads are refused without a word.
        render::Render* render = texture.GetRender();
        if (!render || render->GetImageRefusals().Refuse(key, found))
            base::LogMessage(*base::MainLog::Instance(), L"Image '%s' cannot be loaded: %s.\n") % name %
                L"its pixels cannot be decoded";
    };
}

VNResultEnum ResourceTexture::LoadImage()
{
    if (!mRender)
        return VN_FAIL;
    std::unique_ptr<file::FileInfo> found;
    bool fromContainer = false;
    unsigned index = 0;
    if (mSource)
    {
        std::unique_ptr<file::ImageFileInfo> image(
            mSource->FindImage(mSourceName, GetExtensions(), GetExtensionCount(), &index));
        if (!image)
            return Refuse(nullptr, L"its folder has no such image");
        static_cast<base::ImageInfo&>(*this) = static_cast<const base::ImageInfo&>(*image);
        if (mInAtlas)
        {
            // An atlas naming itself would never finish loading.
            if (mAtlasPath == GetName())
                return Refuse(nullptr, L"it names itself as its atlas");
            mAtlas = ResourceManager::Instance()->Get<ResourceTexture>(mAtlasPath);
            if (!mAtlas.Get())
                return VN_FAIL;
            mAtlas->SetRender(mRender);
            if (mAtlas->IsLoaded())
                return VN_OK;
            // The atlas says why it is refused (or has said it): a line for each image cut from it would
            // only repeat it.
            const VNResultEnum r = mAtlas->Load();
            mRefusalSaid = r != VN_OK;
            return r;
        }
        fromContainer = true;
        found = std::move(image);
    }
    else
    {
        found.reset(
            file::FileManager::Instance()->FindFile(GetName(), GetExtensions(), GetExtensionCount(), &index));
        if (!found)
            return Refuse(nullptr, L"no such file");
    }
    mRefusalKey = (found->container ? found->container->GetPath() : std::wstring()) + found->path;
    std::unique_ptr<base::Stream> stream(found->OpenStream());
    if (!stream)
        return Refuse(nullptr, L"the file cannot be opened");
    // A file is judged by the size its folder or pack gives (a document's layer is pixels already in memory),
    // and remembered by that size alone: taking its bytes for the refusals' memory would read what the bound
    // is there to spare.
    if (const unsigned size = stream->Size(); !mRaw && size > filelimits::kPictureBytes)
        return Refuse(render::ImageFound{true, size, 0},
                      L"the file is " + filelimits::LargerThan(filelimits::kPictureBytes, L"a picture"));
    // Refused before with the same bytes: refused again, without trying them (or saying it) again.
    render::ImageRefusals& refusals = mRender->GetImageRefusals();
    if (const render::ImageRefusals::Found* before = refusals.Find(mRefusalKey))
    {
        if (*before == render::ImageRefusals::Of(stream.get()))
        {
            mRefusalSaid = true;
            return VN_FAIL;
        }
        refusals.Forget(mRefusalKey);
    }
    const std::wstring extension = index < GetExtensionCount() && GetExtensions()[index][0]
                                       ? GetExtensions()[index]
                                       : base::GetExtension(GetName());
    // An image larger than the renderer takes is refused by its header, before its pixels cost anything.
    render::ImageHeader header;
    if (render::ImageLoader::ReadHeader(stream.get(), extension.c_str(), fromContainer ? this : nullptr,
                                        &header) &&
        !mRender->FitsTexture(header.width, header.height, header.compression))
        return Refuse(stream.get(),
                      std::to_wstring(header.width) + L" x " + std::to_wstring(header.height) +
                          L" pixels is beyond the renderer's limit of " +
                          std::to_wstring(mRender->GetMaxTextureSide()) + L" pixels a side and " +
                          std::to_wstring(render::Render::kMaxTextureBytes >> 20) + L" MB a texture");
    std::unique_ptr<render::ImageData> data(render::ImageLoader::Instance()->Load(
        stream.get(), extension.c_str(), fromContainer ? this : nullptr));
    if (!data)
        return Refuse(stream.get(), L"the file is damaged or holds no picture the engine reads");
    if (!fromContainer)
    {
        mRect[2] = static_cast<float>(data->GetWidth());
        mRect[3] = static_cast<float>(data->GetHeight());
    }
    render::Texture* texture = nullptr;
    if (const VNResultEnum r = mRender->CreateTexture(&texture); r != VN_OK)
        return r;
    if (!texture)
        return VN_FAIL;
    // Decoders that allow it finish on the texture fill queue, so a start need not wait for every picture.
    const VNResultEnum r =
        mRender->FillsTexturesLater() && data->CanCopyOffThread()
            ? texture->CreateFromImageLater(std::move(data), GetName(), RefusedByDecode(*found, stream.get()))
            : texture->CreateFromImage(data.get());
    if (r != VN_OK)
    {
        delete texture;
        // The decoder has read the stream: the bytes are taken again from its start.
        return Refuse(stream.get(), L"its pixels cannot be decoded");
    }
    delete mTexture;
    mTexture = texture;
    return VN_OK;
}

VNResultEnum ResourceTexture::DoUnload()
{
    delete mTexture;
    mTexture = nullptr;
    return VN_OK;
}

} // namespace resource
