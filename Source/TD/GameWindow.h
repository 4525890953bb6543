#pragma once

#include "Core/Render/BMFont.h"
#include "Core/Resource/CountedHandle.h"
#include "Core/Widget/Frame.h"
#include "Source/TD/HUD/TDPointerPress.h"
#include "Source/TD/HUD/TDScreenContext.h"

class HUDWindow;
class TDMap;

// The game board: the one screen of the game. It owns the level object TDMap and the game's six fonts, hands
// the map the frame's update and draw and the pointer and keys, and shows two windows over everything (a
// confirmation dialog and the level-start banner). While it lives it is what the screens ask for the fonts,
// the pointer and the root layer they hang their own layers on.
class GameWindow : public widget::BaseBoard, public TDScreenContext
{
public:
    GameWindow();
    // Deletes the overlay windows and the map, then releases the fonts.
    ~GameWindow() override;

    // Takes every pointer event no frame above takes; loads the fonts and the particle file; builds the map,
    // credits its purse with the player's gems and opens the first screen. Fails, building nothing, when a
    // font is there but cannot draw (mUnusableFont).
    VNResultEnum Init() override;
    VNResultEnum Update(float dt) override;
    VNResultEnum PreDraw(render::Graphics* graphics, layer::Layer* layer) override;
    VNResultEnum PostDraw(render::Graphics* graphics, layer::Layer* layer) override;
    // Keys go to the HUD, then, with the map's developer flag set and a level being played, the developer
    // keys.
    VNResultEnum OnKeyDown(int32_t key) override;
    VNResultEnum OnChar(wchar_t character) override;

    // The map receives logical points truncated toward zero; a press and its release reach the overlay
    // dialog instead while it is there.
    VNResultEnum OnWidgetMouseDown(const math::Point3& point, int32_t button) override;
    VNResultEnum OnWidgetMouseUp(const math::Point3& point, int32_t button) override;
    VNResultEnum OnWidgetMouseMove(const math::Point3& point) override;
    VNResultEnum OnWidgetMouseDrag(const math::Point3& point) override;
    VNResultEnum OnWidgetMouseWheel(const math::Point3& point, uint16_t wheel) override;

    TDMap* getMap() const { return mMap; }

    // The screens' view of the board.
    CountedHandle<render::Font> getFont(TDBoardFont font) const override;
    int getPointerX() const override { return mCursorX; }
    int getPointerY() const override { return mCursorY; }
    layer::Layer* getRootLayer() const override;
    base::SaidOnce<>* getSaid() override { return &mScreensSaid; }

    // Owned.
    TDMap* mMap = nullptr;
    // "td/data/fonts/<name>"; empty when the font could not be loaded.
    CountedHandle<render::BMFont> mFontMain32_1;
    CountedHandle<render::BMFont> mFontMain32_2;
    CountedHandle<render::BMFont> mFontMain42_1;
    CountedHandle<render::BMFont> mFontMain42_2;
    CountedHandle<render::BMFont> mFontMain80;
    CountedHandle<render::BMFont> mFontMain42_3;
    // Shown over everything and given the pointer while set (profile deletion or reset, tutorial cancel);
    // owned.
    HUDWindow* mOverlayDialog = nullptr;
    // The level-start banner; owned.
    HUDWindow* mLevelBanner = nullptr;
    // The last pointer position seen by the move handler.
    int mCursorX = 0;
    int mCursorY = 0;
    // The descriptor of a font that is there but can draw no text, and why; empty when every font draws.
    std::wstring mUnusableFont;
    std::wstring mUnusableFontWhy;
    // What the screens said of data they lack, for the board's life.
    base::SaidOnce<> mScreensSaid;

    // The pointer's gate (the map's TDPointerPress), which the game's application asks about every press
    // and release before any frame hears of it. The screen now under the pointer: the top dialog above the
    // board, else the overlay dialog, else the map's top window or the HUD.
    TDScreen screenUnderPointer() const;
    // Whether a press now would reach that screen.
    bool screenTakesPresses() const;
    // A press: whether it goes on to the frames (a spent one does not).
    bool admitPress();
    // A release: whether it goes on to the frames; the map's screen drops the hover a spent one left.
    bool admitRelease();
};
