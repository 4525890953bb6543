/*
 * The splash sequence shown at start. The constructor reads logo/logo.ini, loads one texture per
 * listed name, wraps each in a TDSplashLogo and starts the menu music. update advances the current
 * logo and moves to the next when its phase reaches 3. After the last logo the window goes
 * inactive. A click skips to the next logo, and closing opens the main menu.
 */
#include "Source/TD/HUD/Menus/TDSplashScreens.h"

#include "Core/Base/Containers.h"
#include "Core/Base/TextEncoding.h"
#include "Framework/GameApplication.h"
#include "Source/TD/Data/SoundTags.h"
#include "Source/TD/Data/TDLimits.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/Game.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/HUD/Menus/TDSplashLogo.h"
#include "Source/TD/Map/TDMap.h"

namespace
{
std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(" \t");
    // Example: "  ab \t" gives first 2 and last 3, so "ab"; all-blank text gives an empty string.
    return text.substr(first, last - first + 1);
}

// Split at the separator, empty fields kept, each trimmed.
std::vector<std::string> fields(const std::string& text, char separator)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t end = text.find(separator, start);
        // Example: "a,,b" split at ',' gives "a", "", "b". Text without the separator gives one
        // field, and empty text gives one empty field.
        out.push_back(trimmed(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos)
            return out;
        start = end + 1;
    }
}
} // namespace

std::vector<std::wstring> TDSplashScreens::parseList(const std::string& text)
{
    std::vector<std::wstring> names;
    // Each line reads as "<key>;<name>,<name>,…". Spaces are removed, the part after the first ';'
    // is split at ',', and a trailing '\r' from CRLF endings is dropped. A line with no ';' gives
    // one empty name.
    for (std::string line : fields(trimmed(text), '\n'))
    {
        if (line.empty())
            continue;
        std::erase(line, ' ');
        const std::vector<std::string> parts = fields(line, ';');
        const std::string list = parts.size() > 1 ? parts[1] : std::string();
        for (std::string item : fields(list, ','))
        {
            if (!item.empty() && item.back() == '\r')
                item.pop_back();
            names.push_back(base::ToWide(item, base::kEncodingUtf8));
        }
    }
    return names;
}

TDSplashScreens::TDSplashScreens()
{
    framework::GameApplication* app = framework::GetGameApplication();
    // Without the list (missing, or too large and said) no logo shows.
    for (const std::wstring& name :
         parseList(readGameTextFile(L"logo/logo.ini", false, tdlimits::kLogoListBytes, L"a logo list")))
    {
        // An empty name still adds a logo, with no image, so every list entry keeps its place.
        render::Image* image = app && !name.empty() ? app->LoadTexture(L"logo/" + name, nullptr) : nullptr;
        mLogos.push_back(new TDSplashLogo(image));
    }
    w7::PlayMusic(w7::kMenuMusic);
}

TDSplashScreens::~TDSplashScreens()
{
    base::DeleteAll(mLogos);
}

void TDSplashScreens::update(float dt)
{
    if (!mActive)
        return;
    if (mCurrent < static_cast<int32_t>(mLogos.size()))
    {
        TDSplashLogo* logo = mLogos[mCurrent];
        logo->update(dt);
        // When the logo's phase reaches 3, the next one becomes current. The window goes inactive
        // only once no logo is left.
        if (logo->mPhase == 3)
            ++mCurrent;
        if (mCurrent < static_cast<int32_t>(mLogos.size()))
            return;
    }
    mActive = 0;
}

void TDSplashScreens::draw(render::Graphics* graphics)
{
    // After the last logo, nothing is drawn.
    if (mCurrent < static_cast<int32_t>(mLogos.size()))
        mLogos[mCurrent]->draw(graphics);
}

void TDSplashScreens::onClose()
{
    if (TDMap* map = Game::GetMap())
        map->mHud->openMainMenu();
}

std::wstring TDSplashScreens::click(int, int)
{
    // Example: with two logos, the first click shows logo 1 and returns empty, and the second
    // reaches 2 and returns "done". With no logos, any click returns "done".
    if (mCurrent >= static_cast<int32_t>(mLogos.size()))
        return L"done";
    ++mCurrent;
    if (mCurrent == static_cast<int32_t>(mLogos.size()))
        return L"done";
    // A double-click skips one logo, not the next one too.
    showAnew();
    return std::wstring();
}
