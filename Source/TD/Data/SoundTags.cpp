/*
 * Reads a semicolon sheet of sound tags into owned entries, each holding a sound made by the sound
 * system, and plays a sound by its tag. Load drops the earlier entries and builds one entry per
 * line whose tag does not start with '#'. Play walks the entries in sheet order. An observer, when
 * set, hears of each tag asked for and each music change, and a profile, when set, supplies the
 * volumes; the music functions reach both through the SoundTags instance.
 */
#include "Source/TD/Data/SoundTags.h"

#include "Core/Base/StringTokenizer.h"
#include "Core/Base/StringUtils.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Sound/SoundSystem.h"
#include "Source/TD/Data/TDLimits.h"
#include "Source/TD/Data/TDProfile.h"
#include "Source/TD/Data/TDUtil.h"
#include "Core/File/FileManager.h"

namespace w7
{
SoundTags::~SoundTags()
{
    Clear();
}

std::vector<base::SingletoneBase*> SoundTags::GetDependencies()
{
    return {SoundSystem::Instance()};
}

void SoundTags::Clear()
{
    // Each entry owns its sound and is owned by the list, so both are deleted before the pointers
    // are dropped; the destructor relies on this.
    for (Entry* entry : mEntries)
    {
        delete entry->sound;
        delete entry;
    }
    mEntries.clear();
}

bool SoundTags::Load(const std::wstring& path)
{
    // Clearing first makes a reload replace the old tags and free their sounds instead of adding
    // to them.
    Clear();
    bool tooLarge = false;
    forEachSheetLine(readGameTextFile(path, true, tdlimits::kSheetBytes, L"a sheet", nullptr, &tooLarge),
                     [&](int lineNumber, const std::string& line)
                     {
                         base::StringTokenizer<std::string> fields(line, ';', false);
                         std::string tag, file, volume, group, unused;
                         fields.Next(tag);
                         fields.Next(file);
                         const bool hasVolume = fields.Next(volume);
                         const bool hasGroup = fields.Next(group);
                         fields.Next(unused);
                         // A tag starting with '#' marks a comment line, which adds no entry.
                         if (!tag.empty() && tag[0] == '#')
                             return;

                         auto* entry = new Entry;
                         entry->tag = base::ToWide(tag, base::kEncodingUtf8);
                         entry->file = base::ToWide(file, base::kEncodingUtf8);
                         if (hasVolume)
                             readLeadingFloat(volume.c_str(), &entry->volume);
                         if (hasGroup)
                             entry->group = leadingInt(group.c_str());
                         // An empty file field leaves the entry without a sound; Play passes over
                         // such an entry, so the tag answers as unknown.
                         if (!file.empty())
                         {
                             const std::string sound = "td/data/sound/" + file;
                             std::wstring fault;
                             entry->sound = SoundSystem::Instance()->CreateSound(sound, &fault);
                             // The tag would play nothing without a word.
                             if (!fault.empty())
                                 logDataProblemAt(path, lineNumber,
                                                  L"the sound '" + base::ToWide(sound, base::kEncodingUtf8) +
                                                      L"' of tag " + entry->tag + L" " + fault +
                                                      L"; the tag plays silent");
                         }
                         mEntries.push_back(entry);
                     });
    // Every effect of the game would be silent without a word; a missing sheet, or one too large, has had its
    // line already.
    if (mEntries.empty() && !tooLarge && file::FileManager::Instance()->Exists(path))
        logDataProblem(path, L"holds no sounds; the game is silent");
    // The result is true in every case; the problems go only to the log.
    return true;
}

bool SoundTags::Play(const std::wstring& tag)
{
    for (Entry* entry : mEntries)
    {
        // Only the first entry with the tag and a file plays; a later line with the same tag is
        // never reached.
        if (entry->tag != tag || entry->file.empty())
            continue;
        if (mObserver)
            mObserver->onSoundTag(tag, true);
        if (entry->sound)
        {
            // The profile's sound volume wins over the sound system's, and is set again before
            // each play, so a changed setting applies to the next sound.
            const float volume =
                mProfile ? mProfile->getSoundVolume() : SoundSystem::Instance()->GetSoundVolume();
            entry->sound->SetVolume(volume, 0.0f);
            entry->sound->Play();
        }
        return true;
    }
    if (mObserver)
        mObserver->onSoundTag(tag, false);
    return false;
}

void PlayMusic(const std::wstring& file)
{
    if (SoundObserver* observer = SoundTags::Instance()->GetObserver())
        observer->onMusic(file);
    SoundSystem* sound = SoundSystem::Instance();
    // The music becomes a playlist of this one file, named in UTF-8.
    sound->SetPlaylist({base::ToNarrow(file, base::kEncodingUtf8)});
    if (TDProfile* profile = SoundTags::Instance()->GetProfile())
        sound->SetMusicVolume(profile->getMusicVolume());
}

void StopMusic()
{
    if (SoundObserver* observer = SoundTags::Instance()->GetObserver())
        observer->onMusic(std::wstring());
    SoundSystem::Instance()->PlayMusic(std::string());
}

std::wstring LevelMusic(int episode)
{
    // Episodes 0 to 6 take tracks 1 to 7, any other the first: episode 2 gives
    // "td/data/music/ingame3.ogg", episode 9 gives "ingame1.ogg".
    const int track = episode >= 0 && episode <= 6 ? episode + 1 : 1;
    return L"td/data/music/ingame" + std::to_wstring(track) + L".ogg";
}
} // namespace w7
