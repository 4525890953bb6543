#pragma once

// Every "profiles.xml" the game writes while a catcher lives, read as it is renamed into place: what a game
// killed at that moment would leave on disk.
#include <filesystem>
#include <string>
#include <vector>

namespace tdtest
{
class ProfileWrites
{
public:
    // Catches the writes into that user folder; one catcher at a time.
    explicit ProfileWrites(std::filesystem::path userFolder);
    ~ProfileWrites();
    ProfileWrites(const ProfileWrites&) = delete;
    ProfileWrites& operator=(const ProfileWrites&) = delete;

    // The files caught, oldest first.
    const std::vector<std::string>& files() const { return mFiles; }

private:
    static bool onStep(const char* step);

    std::filesystem::path mFolder;
    std::vector<std::string> mFiles;
};

// The text of the attribute of the first element of that name under the profile of that name (the current
// one when the name is empty); "" when there is none. With an id, of the first such element with that "id".
std::string profileAttribute(const std::string& file, const std::string& profile, const char* element,
                             const char* attribute, int id = -1);
} // namespace tdtest
