#include "Source/TD/GameWindow.h"

#include "Core/Particles/ParticleSystem.h"
#include "Core/Render/Graphics.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/File/FileManager.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameApplication.h"
#include "Source/TD/Data/TDEconomy.h"
#include "Source/TD/Data/TDProfile.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/HUD/HUD.h"
#include "Source/TD/HUD/HUDWindow.h"
#include "Source/TD/HUD/Menus/TamselDialog.h"
#include "Source/TD/Map/TDGameSheets.h"
#include "Source/TD/Map/TDMap.h"

#include <cstdint>
#include <vector>

namespace
{
// Engine key codes of the developer keys.
constexpr int kKeyReload = 'r';
constexpr int kKeyWin = 'w';
constexpr int kKeyLose = 'l';
constexpr int kKeyDebugFirst = '1';
constexpr int kKeyDebugSecond = '3';
constexpr int kKeySpells = '4';
constexpr int kKeyGems = 'c';
constexpr int kKeyMoney = 'm';
constexpr int kKeyLives = 'h';

// The board's font of the name, or empty with *unusable saying why when its descriptor is there but the font
// can draw no text (damaged, a page image missing, not one glyph). A font the data lack is left out like
// other missing data: its texts are blank.
CountedHandle<render::BMFont> loadFont(const std::wstring& path, std::wstring* unusable)
{
    CountedHandle<render::BMFont> font = resource::ResourceManager::Instance()->Get<render::BMFont>(path);
    if (!font)
        return font;
    font->mRender = framework::GetGameApplication() ? framework::GetGameApplication()->GetRender() : nullptr;
    if (!font->IsLoaded() && font->Load() != VN_OK)
    {
        if (file::FileManager::Instance()->Exists(path + L".fnt"))
            *unusable = font->mProblem;
        return CountedHandle<render::BMFont>();
    }
    if (!font->HasGlyphs())
    {
        *unusable = L"it holds no glyph, so every text drawn with it is blank";
        return CountedHandle<render::BMFont>();
    }
    return font;
}

int truncated(float value)
{
    return truncToInt(value);
}
} // namespace

GameWindow::GameWindow() = default;

GameWindow::~GameWindow()
{
    delete mOverlayDialog;
    mOverlayDialog = nullptr;
    delete mLevelBanner;
    mLevelBanner = nullptr;
    delete mMap;
    mMap = nullptr;
    if (TDScreenContext::current() == this)
        TDScreenContext::setCurrent(nullptr);
}

CountedHandle<render::Font> GameWindow::getFont(TDBoardFont font) const
{
    const CountedHandle<render::BMFont>* fonts[kBoardFontCount] = {
        &mFontMain32_1, &mFontMain32_2, &mFontMain42_1, &mFontMain42_2, &mFontMain80, &mFontMain42_3};
    const int index = static_cast<int>(font);
    if (index < 0 || index >= kBoardFontCount || !*fonts[index])
        return CountedHandle<render::Font>();
    return CountedHandle<render::Font>(*fonts[index]);
}

layer::Layer* GameWindow::getRootLayer() const
{
    return GetLayer();
}

VNResultEnum GameWindow::Init()
{
    TDScreenContext::setCurrent(this);
    SetHitRect(math::Rect(-10000.0f, -10000.0f, 20000.0f, 20000.0f));
    mCursorX = 0;
    mCursorY = 0;
    // Without a font that draws, no text shows and no player can be named: the board is not built.
    CountedHandle<render::BMFont>* fonts[kBoardFontCount] = {&mFontMain32_1, &mFontMain32_2, &mFontMain42_1,
                                                             &mFontMain42_2, &mFontMain80,   &mFontMain42_3};
    for (int i = 0; i < kBoardFontCount; ++i)
    {
        const std::wstring path = boardFontPath(static_cast<TDBoardFont>(i));
        *fonts[i] = loadFont(path, &mUnusableFontWhy);
        if (!mUnusableFontWhy.empty())
        {
            mUnusableFont = path + L".fnt";
            return VN_FAIL;
        }
    }
    render::ParticleSystem* particles = render::ParticleSystem::Instance();
    particles->mFolder = "td/fx/";
    particles->Load("fx2.ptc",
                    framework::GetGameApplication() ? framework::GetGameApplication()->GetRender() : nullptr);
    mMap = new TDMap;
    mMap->mEconomy->addGems(mMap->mProfile->getGems());
    mMap->mHud->openSplashScreens();
    return VN_OK;
}

namespace
{
// An overlay window lives while its active flag is set; one that cleared it goes at the next update.
void updateOverlay(HUDWindow*& window, float dt)
{
    if (!window)
        return;
    if (window->mActive)
    {
        window->update(dt);
        return;
    }
    delete window;
    window = nullptr;
}
} // namespace

TDScreen GameWindow::screenUnderPointer() const
{
    const int state = mMap ? mMap->mState : 0;
    // A dialog above the board takes every press: the frame manager's walk ends at the top modal frame.
    if (const widget::FrameManager* manager = GetManager())
    {
        const std::vector<widget::FrameEntry>& frames = manager->GetFrames();
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        {
            if (it->tier != widget::FrameTierModal)
                continue;
            TDScreen dialog;
            dialog.state = state;
            if (const auto* tamsel = dynamic_cast<const TamselDialog*>(it->frame))
            {
                dialog.serial = tamsel->serial();
                dialog.comingUp = !tamsel->isUp();
            }
            else
            {
                // Not one of the game's own: told apart by its address alone.
                dialog.serial = reinterpret_cast<uintptr_t>(it->frame);
            }
            return dialog;
        }
    }
    if (mOverlayDialog)
    {
        TDScreen dialog;
        dialog.serial = mOverlayDialog->serial();
        dialog.showing = mOverlayDialog->showing();
        dialog.state = state;
        dialog.comingUp = mOverlayDialog->comingUp();
        return dialog;
    }
    return mMap ? mMap->boardScreen() : TDScreen();
}

bool GameWindow::screenTakesPresses() const
{
    return !mMap || mMap->mPress.takesPresses(screenUnderPointer());
}

bool GameWindow::admitPress()
{
    return !mMap || mMap->mPress.press(screenUnderPointer());
}

bool GameWindow::admitRelease()
{
    if (!mMap)
        return true;
    if (mMap->mPress.release(screenUnderPointer()) != TDPointerPress::Release::Nothing)
        return true;
    mMap->onReleaseSpent();
    return false;
}

VNResultEnum GameWindow::Update(float dt)
{
    updateOverlay(mOverlayDialog, dt);
    updateOverlay(mLevelBanner, dt);
    if (!mMap)
        return VN_OK;
    mMap->update(dt);
    // The screen the frame leaves under the pointer: a new one takes no press for a moment, whatever brought
    // it (a window joining the HUD or closing over another, a dialog coming or going).
    mMap->mPress.advance(dt);
    mMap->mPress.observe(screenUnderPointer());
    return VN_OK;
}

VNResultEnum GameWindow::PreDraw(render::Graphics* graphics, layer::Layer*)
{
    (void)graphics->SetBlendMode(1);
    if (mMap)
        mMap->draw(graphics);
    return VN_OK;
}

VNResultEnum GameWindow::PostDraw(render::Graphics* graphics, layer::Layer*)
{
    // The banner names the level in play; it is not painted over the menus and select screens that replace
    // it.
    if (mLevelBanner && (!mMap || mMap->showsWorld()))
        mLevelBanner->draw(graphics);
    // The modal windows shade everything under them alike: the map's pass, the board's layers and the banner.
    if (mMap)
    {
        (void)graphics->SetBlendMode(1);
        mMap->mHud->drawWindows(graphics, 1);
    }
    if (mOverlayDialog)
        mOverlayDialog->draw(graphics);
    return VN_OK;
}

VNResultEnum GameWindow::OnKeyDown(int32_t key)
{
    // The overlay dialog takes the pointer instead of the map; the keys must not reach the level either.
    if (!mMap || mOverlayDialog)
        return VN_OK;
    mMap->mHud->onKeyDown(key);
    // A screen on the HUD's stack stands over the level: the developer keys wait until it has gone.
    if (!mMap->mDeveloperMode || mMap->mState != kStatePlaying || !mMap->mHud->getWindows().empty())
        return VN_OK;
    switch (key)
    {
    case kKeyReload:
        mMap->loadSheets();
        mMap->startLevel();
        break;
    case kKeyWin:
        mMap->levelWon();
        break;
    case kKeyLose:
        mMap->levelLost();
        break;
    case kKeyDebugFirst:
        mMap->mDebugDrawFirst = !mMap->mDebugDrawFirst;
        break;
    case kKeyDebugSecond:
        // The second drawing switch shows the developer's overlays of the world: modifier and tower ranges,
        // and each unit's health and frame.
        mMap->mDebugDrawSecond = !mMap->mDebugDrawSecond;
        mMap->mDebugUnitInfo = mMap->mDebugDrawSecond;
        break;
    case kKeySpells:
        mMap->mHud->resetSpells();
        break;
    case kKeyGems:
        mMap->mEconomy->addGems(100);
        break;
    case kKeyMoney:
        mMap->mEconomy->addMoney(1000);
        break;
    case kKeyLives:
        mMap->mLives = 100.0f;
        mMap->mMaxLives = 100.0f;
        mMap->mHud->updateLivesText();
        break;
    default:
        break;
    }
    return VN_OK;
}

VNResultEnum GameWindow::OnChar(wchar_t character)
{
    if (mMap && !mOverlayDialog)
        mMap->mHud->onChar(character);
    return VN_OK;
}

VNResultEnum GameWindow::OnWidgetMouseDown(const math::Point3& point, int32_t button)
{
    if (button != 1)
        return VN_OK;
    const int x = truncated(point.x);
    const int y = truncated(point.y);
    if (mOverlayDialog)
    {
        mOverlayDialog->mouseDown(x, y);
        mOverlayDialog->mouseMove(x, y);
    }
    else if (mMap)
    {
        mMap->onClick(x, y);
    }
    return VN_OK;
}

VNResultEnum GameWindow::OnWidgetMouseUp(const math::Point3& point, int32_t)
{
    const int x = truncated(point.x);
    const int y = truncated(point.y);
    if (mOverlayDialog)
    {
        if (!mMap || mMap->mPress.released() == TDPointerPress::Release::Screen)
            mOverlayDialog->mouseUp(x, y);
    }
    else if (mMap)
    {
        mMap->onMouseUp(x, y);
    }
    return VN_OK;
}

VNResultEnum GameWindow::OnWidgetMouseMove(const math::Point3& point)
{
    mCursorX = truncated(point.x);
    mCursorY = truncated(point.y);
    if (mOverlayDialog)
        mOverlayDialog->mouseMove(mCursorX, mCursorY);
    else if (mMap)
        mMap->onMouseMove(mCursorX, mCursorY);
    return VN_OK;
}

VNResultEnum GameWindow::OnWidgetMouseDrag(const math::Point3& point)
{
    const int x = truncated(point.x);
    const int y = truncated(point.y);
    if (mMap)
        mMap->onMouseMove(x, y);
    if (mOverlayDialog)
        mOverlayDialog->mouseMove(x, y);
    return VN_OK;
}

VNResultEnum GameWindow::OnWidgetMouseWheel(const math::Point3&, uint16_t wheel)
{
    if (mMap)
        mMap->onMouseWheel(static_cast<int16_t>(wheel));
    return VN_OK;
}
