#pragma once

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Result.h"
#include "Core/Render/Texture.h"
#include "Core/Resource/CountedHandle.h"
#include "Core/Resource/Resource.h"

#include <string>

namespace base
{
class Stream;
}
namespace file
{
class FileInfo;
class ImageContainer;
} // namespace file

namespace render
{
class Render;
struct ImageFound;
} // namespace render

namespace resource
{

// A named texture: an image file or an image of a layered container, decoded into a device texture with its
// hit mask. An atlas sub-image has no device texture of its own and draws from its atlas.
class ResourceTexture : public Resource, public base::ImageInfo
{
public:
    ResourceTexture() = default;
    ~ResourceTexture() override;

    VNResultEnum Release() override;
    VNResultEnum SetRender(render::Render* render);
    // Takes the image from a container instead of the file system.
    VNResultEnum SetSource(file::ImageContainer* container, const std::wstring& imageName);
    // The device texture of the root of the atlas chain.
    render::Texture* GetDeviceTexture() const;

    static const wchar_t* const* GetExtensions();
    static unsigned GetExtensionCount();

    const CountedHandle<ResourceTexture>& GetAtlas() const { return mAtlas; }
    render::Texture* GetTexture() const { return mTexture; }

protected:
    VNResultEnum DoLoad() override;
    VNResultEnum DoUnload() override;
    VNResultEnum LoadImage();
    // Refuses the load for why, with what was found (the stream's bytes; null: nothing); the renderer
    // remembers it, and a refusal it remembers finding the same is not said again.
    VNResultEnum Refuse(base::Stream* found, std::wstring why);
    VNResultEnum Refuse(const render::ImageFound& found, std::wstring why);
    // What the texture is told when its decode, left for later, fails: the picture is refused as at its
    // load (found, read from stream), and said once.
    render::Texture::DecodeFailed RefusedByDecode(const file::FileInfo& found, base::Stream* stream) const;

    CountedHandle<ResourceTexture> mAtlas;
    render::Render* mRender = nullptr;
    render::Texture* mTexture = nullptr;
    file::ImageContainer* mSource = nullptr;
    std::wstring mSourceName;
    // Why the last load was refused, when the log line should say more than that it was.
    std::wstring mRefusal;
    // The last refusal was said already: by an earlier load finding the same, or by the atlas.
    bool mRefusalSaid = false;
    // What the last load is remembered by when refused: the file it found (one picture may have several
    // names), or the name when it found none.
    std::wstring mRefusalKey;
};

} // namespace resource
