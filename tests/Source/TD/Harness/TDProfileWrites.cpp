/*
 * Captures each profiles file at the moment it is about to be renamed into place, through a
 * process-wide hook into atomic file writes, and parses such captures for tests. The constructor
 * registers the instance in a single global and installs the static hook; the destructor clears
 * both, so only one catcher can be live. profileAttribute parses one captured text and walks from
 * the root to the named profile, then searches depth-first for the element.
 */
#include "Source/TD/Harness/TDProfileWrites.h"

#include "Core/File/AtomicFile.h"
#include "Core/File/FileTestUtil.h"

#include <tinyxml2.h>

#include <gtest/gtest.h>

namespace tdtest
{
namespace
{
// The hook is a plain static function, so it reaches the live catcher only through this global.
ProfileWrites* gCatcher = nullptr;

// The first element of that name at any depth under the element, with that id when one is asked for.
const tinyxml2::XMLElement* findBelow(const tinyxml2::XMLElement* parent, const char* name, int id)
{
    // Pre-order depth-first search: each child is tested before its descendants, so a deep match
    // in an earlier child wins over a shallower one in a later sibling.
    for (const tinyxml2::XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement())
    {
        if (std::string(e->Name()) == name && (id < 0 || e->IntAttribute("id", -1) == id))
            return e;
        if (const tinyxml2::XMLElement* below = findBelow(e, name, id))
            return below;
    }
    return nullptr;
}
} // namespace

ProfileWrites::ProfileWrites(std::filesystem::path userFolder) : mFolder(std::move(userFolder))
{
    EXPECT_EQ(gCatcher, nullptr) << "one catcher at a time";
    gCatcher = this;
    file::SetAtomicFaultHook(&ProfileWrites::onStep);
}

ProfileWrites::~ProfileWrites()
{
    file::SetAtomicFaultHook(nullptr);
    gCatcher = nullptr;
}

bool ProfileWrites::onStep(const char* step)
{
    // Before the rename the new file is whole, under its temporary name beside the old one.
    if (gCatcher == nullptr || std::string(step) != "rename")
        return false;
    // Every temporary file beside profiles.xml is read whole and appended, so files() grows in
    // write order.
    for (const std::string& name : filetest::TempFilesBeside(gCatcher->mFolder / "profiles.xml"))
        gCatcher->mFiles.push_back(filetest::ReadBytes(gCatcher->mFolder / name));
    return false;
}

std::string profileAttribute(const std::string& file, const std::string& profile, const char* element,
                             const char* attribute, int id)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(file.c_str(), file.size()) != tinyxml2::XML_SUCCESS)
    {
        ADD_FAILURE() << "a profiles file that is no XML was written";
        return {};
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    const char* current = root ? root->Attribute("currentProfile") : nullptr;
    // With an empty name and no currentProfile, wanted stays empty and matches only a profile
    // whose name attribute is empty.
    const std::string wanted = profile.empty() && current ? current : profile;
    for (const tinyxml2::XMLElement* p = root ? root->FirstChildElement("Profile") : nullptr; p;
         p = p->NextSiblingElement("Profile"))
    {
        const char* name = p->Attribute("name");
        if (!name || wanted != name)
            continue;
        const tinyxml2::XMLElement* e = findBelow(p, element, id);
        const char* value = e ? e->Attribute(attribute) : nullptr;
        // The first profile with that name decides; a missing element or attribute gives ""
        // without looking at later profiles of the same name.
        return value ? value : "";
    }
    return {};
}
} // namespace tdtest
