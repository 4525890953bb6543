/*
 * Reads one tutorial step from its XML element: two event names, a condition on episode, level or
 * shop, a picture folder with its text places, and two command lists. The tutorial hands every
 * event to onEvent. That first rereads the state from the profile, then moves a waiting step to
 * shown on its activate event, running its commands before showing it, and a shown step to
 * completed on its complete event, running its completion commands before hiding it.
 */
#include "Source/TD/Tutorial/TDTutorialStep.h"

#include "Core/Base/TextEncoding.h"
#include "Source/TD/Data/LocalStrings.h"
#include "Source/TD/Data/TDXmlNumbers.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Tutorial/TDTutorial.h"

#include <tinyxml2.h>

namespace
{
std::wstring wideAttribute(const tinyxml2::XMLElement& element, const char* name)
{
    // A missing attribute gives an empty string.
    const char* text = element.Attribute(name);
    return text ? base::ToWide(text, base::kEncodingUtf8) : std::wstring();
}

int intAttribute(const tinyxml2::XMLElement* element, const char* name, const std::wstring& what,
                 TDXmlNumbers& numbers)
{
    // A missing element gives 0. Otherwise the number is read through numbers, with "what" naming
    // it in any report.
    return element ? numbers.whole(*element, name, TDNumberName(what), kAnyWholeNumber) : 0;
}

// The `cmd` children of a command list, in order; a `cmd` without a name does nothing, so it is left out.
std::vector<TDTutorialCmd> readCmds(const tinyxml2::XMLElement* list, TDXmlNumbers& numbers)
{
    std::vector<TDTutorialCmd> commands;
    if (!list)
        return commands;
    for (const tinyxml2::XMLElement* cmd = list->FirstChildElement("cmd"); cmd;
         cmd = cmd->NextSiblingElement("cmd"))
    {
        // A cmd without "param" is dropped.
        if (!cmd->Attribute("param"))
            continue;
        commands.push_back(
            {wideAttribute(*cmd, "param"), intAttribute(cmd, "value", L"tutorial command value", numbers)});
    }
    return commands;
}
} // namespace

bool TDTutorialStep::load(const tinyxml2::XMLElement& element, TDXmlNumbers& numbers, std::wstring* why)
{
    // The id is read before the checks, so the caller's log can name a rejected step.
    mId = intAttribute(&element, "id", L"tutorial step id", numbers);
    mActivate = wideAttribute(element, "activate");
    mComplete = wideAttribute(element, "complete");
    const tinyxml2::XMLElement* condition = element.FirstChildElement("condition");
    const tinyxml2::XMLElement* show = element.FirstChildElement("show");
    const char* problem = nullptr;
    // Only the first missing part is reported, checked in this order: events, condition, folder.
    if (!element.Attribute("activate") || !element.Attribute("complete"))
        problem = "has no \"activate\" or no \"complete\" event";
    else if (!condition)
        problem = "has no condition";
    else if (!show || !show->Attribute("folder"))
        problem = "has no shown folder";
    if (problem)
    {
        if (why)
            *why = base::ToWide(problem, base::kEncodingUtf8);
        return false;
    }
    mLevel = intAttribute(condition, "level", L"tutorial step level", numbers);
    mEpisode = intAttribute(condition, "episode", L"tutorial step episode", numbers);
    mShop = intAttribute(condition, "shop", L"tutorial step shop", numbers);
    mFolder = wideAttribute(*show, "folder");
    // Each text maps a place name to its localized string. A repeated place keeps the last one.
    for (const tinyxml2::XMLElement* text = show->FirstChildElement("text"); text;
         text = text->NextSiblingElement("text"))
        mTexts[wideAttribute(*text, "place")] = LocalStrings::Instance()->get(wideAttribute(*text, "string"));
    // mCommands run when the step activates, mCompletion when it completes.
    mCommands = readCmds(element.FirstChildElement("cmds"), numbers);
    mCompletion = readCmds(element.FirstChildElement("onComplete"), numbers);
    return true;
}

bool TDTutorialStep::conditionHolds(int episode, int level, const std::wstring& levelFile) const
{
    // Any shop value other than −1 makes the condition hold on every level.
    if (mShop != -1)
        return true;
    if (episode != mEpisode || level != mLevel)
        return false;
    // The step is written for the campaign's map of that episode and number (played on easy, normal and
    // hard alike). The hardcore map of the same number is another map, with its spots and roads elsewhere:
    // the step's pictures would point at nothing there, and its pause would hold the level for nothing.
    return levelFile.empty() || levelFile == TDMap::levelFileName(kModeNormal, mEpisode, mLevel);
}

bool TDTutorialStep::onEvent(const std::wstring& event, TDTutorial& tutorial)
{
    // The profile is the authority: another step's completeStep or a re-arm may have moved this one.
    const TDMap* map = tutorial.getMap();
    if (map && map->mProfile)
        mState = map->mProfile->getTutorialStepState(mId);
    // With no map, episode and level are 0 and the level file is empty.
    const bool holds = conditionHolds(map ? map->mEpisode : 0, map ? map->mLevel : 0,
                                      map ? map->mLevelFile : std::wstring());
    if (mState == kTutorialWaiting && event == mActivate && holds)
    {
        // Commands run before show, so a pause or lock is in place when the pictures appear.
        runCommands(tutorial);
        tutorial.show(*this);
        return true;
    }
    if (mState == kTutorialShown && event == mComplete && holds)
    {
        runCompletion(tutorial);
        tutorial.hide();
        return true;
    }
    return false;
}

void TDTutorialStep::runCommands(TDTutorial& tutorial)
{
    // The state is marked shown before the commands run, so a completeStep command naming this
    // step's own id leaves it completed.
    mState = kTutorialShown;
    if (TDMap* map = tutorial.getMap(); map && map->mProfile)
        map->mProfile->setTutorialStepState(mId, kTutorialShown);
    for (const TDTutorialCmd& command : mCommands)
        tutorial.runCommand(command);
}

void TDTutorialStep::runCompletion(TDTutorial& tutorial)
{
    mState = kTutorialCompleted;
    if (TDMap* map = tutorial.getMap(); map && map->mProfile)
        map->mProfile->setTutorialStepState(mId, kTutorialCompleted);
    for (const TDTutorialCmd& command : mCompletion)
        tutorial.runCommand(command);
}

std::wstring TDTutorialStep::textFor(const std::wstring& imageName) const
{
    // Looks for the exact image name first, then the name with "folder/" removed: with folder
    // "step3", the image "step3/hint" finds the place "hint". When neither matches, the result is
    // empty.
    if (const auto found = mTexts.find(imageName); found != mTexts.end())
        return found->second;
    const std::wstring prefix = mFolder + L"/";
    if (imageName.compare(0, prefix.size(), prefix) == 0)
        if (const auto found = mTexts.find(imageName.substr(prefix.size())); found != mTexts.end())
            return found->second;
    return std::wstring();
}
