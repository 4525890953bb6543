/*
 * Finds a sound's file by its plain name or with .ogg or .wav added, reads it whole within the
 * sound size limit, and hands the bytes to the sound system's mixer as a sample. Each failure
 * leaves a reason in mLoadFault.
 */
#include "Core/Sound/ResourceSound.h"

#include "Core/Base/Stream.h"
#include "Core/File/FileLimits.h"
#include "Core/File/FileManager.h"
#include "Core/File/ReadFile.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/SoundSystem.h"

#include <memory>

namespace resource
{
ResourceSound::~ResourceSound() = default;

VNResultEnum ResourceSound::Release()
{
    return ResourceManager::Instance()->Release(this);
}

VNResultEnum ResourceSound::DoLoad()
{
    // Tried in this order; the count 3 passed below must match this array's length.
    static const wchar_t* const kExtensions[] = {L"", L".ogg", L".wav"};
    // Cleared first, so a load that works leaves an empty reason.
    mLoadFault.clear();
    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance()->FindFile(mName, kExtensions, 3));
    if (!info)
    {
        mLoadFault = L"missing (no such file, with .ogg or with .wav)";
        return VN_FAIL;
    }
    std::unique_ptr<base::Stream> stream(info->OpenStream());
    if (!stream)
    {
        mLoadFault = L"cannot be opened";
        return VN_FAIL;
    }
    std::string bytes;
    bool tooLarge = false;
    if (!file::ReadWholeStream(*stream, bytes, filelimits::kSoundBytes, &tooLarge))
    {
        mLoadFault = tooLarge ? L"is " + filelimits::LargerThan(filelimits::kSoundBytes, L"a sound")
                              : std::wstring(L"cannot be read to its end");
        return VN_FAIL;
    }
    // The mixer copies or decodes the bytes, so the local string may go when this returns; 65535
    // caps the channels this sample may give out.
    mSample = SoundSystem::Instance()->GetMixer().SampleLoad(mixer::kSampleFromMemory, bytes.data(), 0,
                                                             static_cast<unsigned>(bytes.size()), 65535, 0);
    // An undecodable file is a failed load: the resource stays unloaded rather than holding a dead sample.
    if (mSample == 0)
    {
        mLoadFault = L"is no Ogg Vorbis or WAV sound the mixer can decode";
        return VN_FAIL;
    }
    return VN_OK;
}

VNResultEnum ResourceSound::DoUnload()
{
    // Without a sound system its mixer, and every sample in it, is already gone.
    if (mSample != 0 && base::Singletone<SoundSystem>::Exists())
        SoundSystem::Instance()->GetMixer().SampleFree(mSample);
    // Cleared even without a mixer, so GetSample reports the sound as unloaded.
    mSample = 0;
    return VN_OK;
}
} // namespace resource
