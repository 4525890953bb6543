// Sound files through the mixer: the format sniffing, the Vorbis page walk and the WAV chunk walk of a load,
// then a play (which decodes a sample that waited for it) and a little mixing.
#include "Core/Sound/Mixer/Mixer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static mixer::Mixer* mix = []
    {
        auto* m = new mixer::Mixer;
        m->Init(mixer::kDeviceNone, mixer::kOutputRate, 0);
        return m;
    }();
    if (size == 0 || size > 0xFFFFFFFFu)
        return 0;
    const mixer::Handle sample =
        mix->SampleLoad(mixer::kSampleFromMemory, data, 0, static_cast<std::uint32_t>(size), 4, 0);
    if (sample == 0)
        return 0;
    const mixer::Handle channel = mix->SampleGetChannel(sample, true);
    if (channel != 0 && mix->ChannelPlay(channel, true))
    {
        std::vector<float> out(2 * 1024);
        for (int i = 0; i < 4 && mix->ChannelIsActive(channel) != 0; ++i)
            mix->Mix(out.data(), 1024);
    }
    mix->SampleFree(sample);
    return 0;
}
