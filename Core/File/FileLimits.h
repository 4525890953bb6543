#pragma once

#include <cstddef>
#include <string>

// The most bytes each kind of file the engine reads may have. A reader learns a file's size from its folder
// or its pack before it reads a byte, and refuses a larger one as it refuses a damaged one, with a line that
// says so: a damaged file of gigabytes is otherwise read for half a minute into as much memory, or fails the
// allocation and takes the game down. Each bound is many times what its content needs, so that no real data
// is refused. One table, for the engine; the game's own kinds are in tdlimits (Source/TD/Data/TDLimits.h).
// Every bound is a whole number of MB, as the refusing lines say it.
namespace filelimits
{
// A bitmap font descriptor: a line of about 120 bytes for each of the 65,536 characters of the basic plane
// and as many kerning pairs of about 60 bytes, 12 MB.
inline constexpr unsigned kFontDescriptorBytes = 16u << 20;
// A picture file (DDS, PNG, JPEG, BMP, GIF, TGA): the renderer's largest texture, 256 MB of pixels at its
// top level (render::Render::kMaxTextureBytes), with its mip levels (a third more) and headers, stored
// uncompressed.
inline constexpr unsigned kPictureBytes = 384u << 20;
// A layered art document (PSD): eight layers of 4096 x 4096 pixels stored uncompressed; the game's documents
// are screen-sized, with sprite-sized layers.
inline constexpr unsigned kImageDocumentBytes = 512u << 20;
// The description of a folder of images (layers.xml): 100,000 layers at about 160 bytes a line; a sprite
// folder of a few thousand frames has well under 1 MB.
inline constexpr unsigned kImageFolderDescriptionBytes = 16u << 20;
// A sound read whole (an effect; music is streamed in blocks): six minutes of uncompressed CD-quality WAV.
inline constexpr unsigned kSoundBytes = 64u << 20;
// A particle file: hundreds of emitters with their keyed curves are a few hundred KB.
inline constexpr unsigned kParticleFileBytes = 16u << 20;
// An animation: 450,000 keys of 36 bytes; a dialog's effect has a few hundred.
inline constexpr unsigned kAnimationBytes = 16u << 20;
// A mesh library: a million vertices of 20 bytes and three times as many indices of 4 are 32 MB; a dialog's
// effect has a few quads.
inline constexpr unsigned kMeshLibraryBytes = 64u << 20;
// A shader's source, one stage: the engine's are under 1 KB.
inline constexpr unsigned kShaderSourceBytes = 1u << 20;
// A pack's index: 250,000 files named by paths of 120 characters (UTF-16), at 17 bytes more an entry; the
// game ships a few thousand.
inline constexpr unsigned kPackIndexBytes = 64u << 20;
// The players' profiles (profiles.xml): a profile holds a few hundred bytes for each level played, so a
// handful of players through every level of every mode take a few MB.
inline constexpr unsigned kProfilesBytes = 64u << 20;
// The game's description of its dialog effects (data/game.xml): a few KB.
inline constexpr unsigned kGameConfigBytes = 1u << 20;

// How a refusing line says a bound: "larger than the 16 MB a font descriptor may have".
inline std::wstring LargerThan(std::size_t bound, const wchar_t* kind)
{
    return L"larger than the " + std::to_wstring(bound >> 20) + L" MB " + kind + L" may have";
}
} // namespace filelimits
