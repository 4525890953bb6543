/*
 * Loads particle effect files into named emitter prototypes and the atlas textures they draw from.
 * Load finds the file as named or with ".ptc" added, reads it whole under a size bound and passes
 * the bytes to LoadFromMemory. LoadFromMemory walks every folder through the recursive LoadFolder,
 * then loads each static atlas as a texture. The system owns every prototype in mEmitters and
 * every image in mAtlases, and GetEmitter hands out clones. Atlases from successive files are
 * appended, so each file's emitters index their own range.
 */
#include "Core/Particles/ParticleSystem.h"

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileLimits.h"
#include "Core/File/FileManager.h"
#include "Core/File/ReadFile.h"
#include "Core/Particles/Lib/ParticleLib.h"
#include "Core/Particles/ParticleEmitter.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"

#include <memory>
#include <vector>

namespace render
{
ParticleSystem::ParticleSystem()
{
    RegisterParticleRenderPass();
}

// Frees every prototype and atlas image the system owns.
ParticleSystem::~ParticleSystem()
{
    for (auto& [name, emitter] : mEmitters)
        delete emitter;
    mEmitters.clear();
    ReleaseAtlasTextures();
}

void ParticleSystem::Load(const std::string& file, Render* render)
{
    static const wchar_t* const kExtensions[] = {L"", L".ptc"};
    std::unique_ptr<file::FileInfo> info(
        file::FileManager::Instance()->FindFile(base::ToWide(mFolder + file, 1), kExtensions, 2));
    if (!info)
        return;
    const std::wstring path = info->path;
    std::unique_ptr<base::Stream> stream(info->OpenStream());
    // Only the stream is needed after this point; the path was copied out first for the log lines.
    info.reset();
    // A damaged file is reported as a damaged image or font is; the effects it held stay missing.
    auto damaged = [&path](const wchar_t* why)
    { base::LogMessage(*base::MainLog::Instance(), L"Particle file '%s' cannot be loaded: %s.\n") % path % why; };
    if (!stream)
    {
        damaged(L"it cannot be opened");
        return;
    }
    std::string bytes;
    bool tooLarge = false;
    if (!file::ReadWholeStream(*stream, bytes, filelimits::kParticleFileBytes, &tooLarge))
    {
        damaged(tooLarge
                    ? (L"it is " + filelimits::LargerThan(filelimits::kParticleFileBytes, L"a particle file"))
                          .c_str()
                    : L"it cannot be read whole");
        return;
    }
    // A file that opens but lost some emitters still keeps the rest; the number skipped is logged
    // once for the file.
    if (!LoadFromMemory(bytes.data(), bytes.size(), render))
        damaged(L"damaged or truncated");
    else if (mSkippedEmitters > 0)
        base::LogMessage(*base::MainLog::Instance(), L"Particle file '%s' is damaged: %d emitters skipped.\n") %
            path % mSkippedEmitters;
}

bool ParticleSystem::LoadFromMemory(const void* data, std::size_t size, Render* render)
{
    // Reset per file, so Load reports only this file's losses.
    mSkippedEmitters = 0;
    std::unique_ptr<ptl::File> file = ptl::File::OpenInMemory(data, size);
    if (!file)
        return false;
    // This file's atlas indices count from here, so a second file's emitters never draw with the first one's
    // atlases.
    const int atlasBase = int(mAtlases.size());
    // Emitters only record atlasBase here; the atlases they index are appended just below, at
    // atlasBase + i.
    LoadFolder(*file, std::string(), atlasBase);
    for (int i = 0; i < file->GetStaticAtlasCount(); ++i)
    {
        ptl::AtlasRecord atlas;
        Image* image = nullptr;
        // An atlas that cannot be read, or any atlas when there is no render, still takes its slot
        // as null. This keeps later indices aligned with the file's numbering.
        if (file->GetStaticAtlas(i, atlas) && render)
        {
            // Atlas names are UTF-8 bytes in the file.
            if (render->LoadTexture(base::ToWide(mFolder + atlas.file, 1), nullptr, &image, nullptr) != VN_OK)
            {
                // A failed load may still have produced an image object, which is freed.
                delete image;
                image = nullptr;
            }
        }
        mAtlases.push_back(image);
    }
    return true;
}

void ParticleSystem::LoadFolder(ptl::File& file, const std::string& folder, int atlasBase)
{
    if (!file.SetCurrentFolder(folder))
        return;
    // Names are gathered first: walking a sub-folder moves the file's cursor.
    std::vector<std::pair<std::string, bool>> entries;
    ptl::FindData data;
    for (const char* name = file.FindFirst(data, ptl::kFindAll); name; name = file.FindNext(data))
        entries.emplace_back(name, data.folder);
    for (const auto& [name, isFolder] : entries)
    {
        if (isFolder)
        {
            // The sub-folder is entered by its name relative to the current folder, and the
            // recursive call leaves it again through "..".
            LoadFolder(file, name, atlasBase);
            continue;
        }
        std::unique_ptr<ptl::Emitter> emitter = file.LoadEmitter(name);
        if (!emitter)
        {
            ++mSkippedEmitters;
            continue;
        }
        // A mode of 0 keeps the emitter's own setting; any other value sets it, passing true only
        // for 1.
        if (mInterpolationMode != 0)
            emitter->SetInterpolationMode(mInterpolationMode == 1);
        emitter->SetLoopMode(mLoopMode);
        // The prototype takes over the decoded emitter.
        auto* prototype = new ParticleEmitter(std::move(emitter), atlasBase, this);
        // A later emitter of the same name replaces the earlier one, which is freed.
        ParticleEmitter*& slot = mEmitters[name];
        delete slot;
        slot = prototype;
    }
    file.SetCurrentFolder("..");
}

ParticleEmitter* ParticleSystem::GetEmitter(const std::string& name) const
{
    auto it = mEmitters.find(name);
    // Always a clone, never the stored prototype; an unknown name gives null.
    return it == mEmitters.end() ? nullptr : it->second->Clone();
}

void ParticleSystem::ReleaseAtlasTextures()
{
    for (Image* image : mAtlases)
        delete image;
    mAtlases.clear();
}

Image* ParticleSystem::GetAtlas(int index) const
{
    if (index < 0 || std::size_t(index) >= mAtlases.size())
        return nullptr;
    return mAtlases[std::size_t(index)];
}

// Takes ownership of image and frees any image already at index. Missing slots are filled with
// null: index 5 on a list of 2 fills slots 2 to 4 with null.
void ParticleSystem::SetAtlas(int index, Image* image)
{
    if (index < 0)
        return;
    if (std::size_t(index) >= mAtlases.size())
        mAtlases.resize(std::size_t(index) + 1, nullptr);
    delete mAtlases[std::size_t(index)];
    mAtlases[std::size_t(index)] = image;
}
} // namespace render
