/*
 * The name-entry window for creating or renaming a profile. The constructor seeds the text from
 * the map's state and cuts it to kMaxLength; the seed is a default player name plus the profile
 * count, or the current name. Every change to mText is mirrored into the map's mTypedName. Typed
 * letters, digits and backspace edit the text. After each key, applyNameRule shows the confirm
 * button only for a non-empty name that no stored profile uses. A click on "ok" creates or renames
 * the profile and moves the HUD on according to the current screen; "cancel" closes a rename here.
 */
#include "Source/TD/HUD/Menus/HUDModalInput.h"

#include "Core/File/Profiles.h"
#include "Core/Render/Graphics.h"
#include "Source/TD/Data/LocalStrings.h"
#include "Source/TD/Game.h"
#include "Source/TD/HUD/Controls/HUDButton.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/HUD/TDScreenContext.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Sprites/TDFrameEntry.h"

#include <algorithm>

namespace
{
constexpr int kBackspace = 8;

// Only ASCII letters and digits pass, so names never hold spaces or punctuation.
bool isNameCharacter(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The map keeps its own copy of the text being typed; with no map the change lives only in mText.
void setEditText(const std::wstring& text)
{
    if (TDMap* map = Game::GetMap())
        map->mTypedName = text;
}
} // namespace

HUDModalInput::HUDModalInput() : HUDModalMessage(NoMessage{})
{
    TDMap* map = Game::GetMap();
    // -1 matches neither state, so without a map the text starts empty. Example: with three stored
    // profiles the text becomes the "default_player" string followed by "3".
    const int state = map != nullptr ? map->mState : -1;
    // Counted over every profile of the store, the first (unnamed) one a new file starts with included.
    if (state == kStateNewProfileName && map->mProfile)
        mText = LocalStrings::Instance()->get(L"default_player") +
                std::to_wstring(map->mProfile->getProfileCount());
    else if (state == kStateRenameProfile && map->mProfile)
        mText = map->mProfile->getCurrentName();
    // The starting text obeys the same rule as typed text.
    if (mText.size() > kMaxLength)
        mText.resize(kMaxLength);
    // The image named "input" is the box that draw writes the typed text into.
    for (TDFrameEntry* image : mImages)
        if (image->mName == L"input")
            mInputBox = image;
    setEditText(mText);
    setText(L"caption", LocalStrings::Instance()->get(L"profile_edit_caption"));
    // Run once here so the confirm button starts hidden when the seeded name is empty or already
    // taken.
    applyNameRule();
}

HUDModalInput::~HUDModalInput() = default;

bool HUDModalInput::isAcceptable() const
{
    if (mText.empty())
        return false;
    // The comparison is exact, so a name that differs from a stored one only in letter case counts
    // as new.
    const std::vector<std::wstring> names = file::Profiles::Instance()->GetNames();
    return std::find(names.begin(), names.end(), mText) == names.end();
}

void HUDModalInput::applyNameRule()
{
    if (HUDButtonOver* ok = child(1))
        ok->mVisible = isAcceptable() ? 1 : 0;
}

void HUDModalInput::mouseMove(int x, int y)
{
    moveChildButtons(x, y);
}

void HUDModalInput::onChar(int character)
{
    // Once the text is full, further characters are dropped without re-running the name rule.
    if (mText.size() >= kMaxLength)
        return;
    const CountedHandle<render::Font> font = boardFont(TDBoardFont::Main32_2);
    // A character is added only if the entry font can draw it and it is a letter or digit. A
    // rejected character leaves the text unchanged, but the rule is still re-applied.
    const bool drawable = font && font->HasGlyph(static_cast<uint32_t>(character));
    if (drawable && isNameCharacter(character))
    {
        mText.push_back(static_cast<wchar_t>(character));
        setEditText(mText);
    }
    applyNameRule();
}

void HUDModalInput::onKeyDown(int key)
{
    // Only backspace (code 8) edits the text. Backspace on empty text changes nothing but
    // re-applies the rule.
    if (key != kBackspace)
        return;
    if (!mText.empty())
    {
        mText.pop_back();
        setEditText(mText);
    }
    applyNameRule();
}

std::wstring HUDModalInput::click(int x, int y)
{
    // The base click names the control that was hit; names other than "ok" and "cancel" pass
    // through untouched.
    const std::wstring name = HUDModalMessage::click(x, y);
    TDMap* map = Game::GetMap();
    if (map == nullptr || (name != L"ok" && name != L"cancel"))
        return name;
    HUD& hud = *map->mHud;
    if (name == L"ok")
    {
        // Everything the window knows is taken before the HUD deletes it.
        const std::wstring typed = mText;
        // In any other state the window closes without touching the profile store.
        if (map->mState == kStateNewProfileName)
            map->mProfile->createProfile(typed);
        else if (map->mState == kStateRenameProfile)
            map->mProfile->renameProfile(typed);
        hud.closeTopWindow(); // deletes this window
        map->mTypedName.clear();
        // From the main menu or the shop, the screen beneath is also closed and replaced. After
        // the main menu it becomes episode selection. After the shop it becomes the shop again,
        // with the main menu as its return screen.
        if (map->mCurrentScreen == L"mmenu")
        {
            hud.closeTopWindow();
            hud.openEpisodeSelect();
        }
        else if (map->mCurrentScreen == L"shop")
        {
            hud.closeTopWindow();
            hud.openShop(0);
            shopReturnScreen() = L"mmenu";
        }
        else
        {
            // Anywhere else, the map goes back to the profiles list state.
            map->mState = kStateProfiles;
        }
        hud.refreshTopWindow();
        return name;
    }
    // "cancel": a rename closes itself; a new-profile entry is closed by the map after the click.
    if (map->mState == kStateRenameProfile)
    {
        hud.closeTopWindow(); // deletes this window
        // A rename started from the main menu or the shop returns to the main-menu state;
        // otherwise it returns to the profiles list.
        map->mState =
            map->mCurrentScreen == L"mmenu" || map->mCurrentScreen == L"shop" ? kStateMainMenu : kStateProfiles;
        map->mTypedName.clear();
    }
    return name;
}

void HUDModalInput::draw(render::Graphics* graphics)
{
    HUDModalMessage::draw(graphics);
    const CountedHandle<render::Font> font = boardFont(TDBoardFont::Main42_3);
    if (graphics == nullptr || mInputBox == nullptr || !font)
        return;
    graphics->mFont = font.Get();
    graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The draw runs when `text` goes, so the string it reads must outlive it.
    const std::wstring shown = mText + L"|";
    auto text = graphics->DrawText(shown);
    // The text starts 15 units in from the box's left edge at its vertical middle, and the
    // trailing "|" serves as a caret.
    text->mAlignH = 0;
    text->mAlignV = 2;
    text.Translate(mInputBox->mRect.x + 15.0f, mInputBox->mRect.y + mInputBox->mRect.height * 0.5f);
}
