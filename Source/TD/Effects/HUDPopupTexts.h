#pragma once

#include "Core/Base/MathTypes.h"

#include <array>
#include <string>
#include <vector>

namespace render
{
class Font;
class Graphics;
class Image;
} // namespace render

// One notice floating up from a point of the map.
struct HUDPopupNotice
{
    static constexpr float kLife = 0.75f;
    static constexpr float kFadeTime = 0.25f;
    // Units per second along the velocity.
    static constexpr float kSpeed = 15.0f;
    static constexpr float kTextScale = 0.75f;
    static constexpr float kTextOffsetX = 14.0f;

    // Rises; dies once its life has passed.
    void update(float dt);
    // The icon centred on the point, the text to its right, both fading over the last quarter second. With
    // bounds (a width above 0) the notice is moved in, at its scale, until the whole of it lies within them
    // (a notice larger than the bounds keeps its left and top edge in).
    void draw(render::Graphics* graphics, const math::Rect& bounds = math::Rect()) const;
    // The box the notice covers when drawn at its point (icon and text) in that font; the icon alone without
    // one.
    math::Rect extent(render::Font* font) const;

    bool mAlive = true;
    // Not owned.
    render::Image* mIcon = nullptr;
    std::wstring mText;
    float mX = 0.0f;
    float mY = 0.0f;
    int mKind = 0;
    float mLife = kLife;
    float mElapsed = 0.0f;
    float mVelocityX = 0.0f;
    float mVelocityY = -1.0f;
    // Grows the text about the notice's point (the tower upgrade figures are shown larger).
    float mScale = 1.0f;

private:
    // The text's size at scale 1, measured once for the text and font it was last drawn with.
    void measureText(render::Font* font) const;
    mutable render::Font* mMeasuredFont = nullptr;
    mutable std::wstring mMeasuredText;
    mutable float mTextWidth = 0.0f;
    mutable float mTextHeight = 0.0f;
};

// The map's rising notices: "+N" money (kind 4, money icon), hits on immune units (kind 2, immune icon) and
// tower upgrade figures (kind 5, text only).
class HUDPopupTexts
{
public:
    static constexpr int kKindImmune = 2;
    static constexpr int kKindMoney = 4;
    static constexpr int kKindText = 5;

    // Takes the icons "ui/immune" and "ui/money" from the preloaded sheet "td/ui"; a missing one stays empty.
    HUDPopupTexts();
    HUDPopupTexts(const HUDPopupTexts&) = delete;
    HUDPopupTexts& operator=(const HUDPopupTexts&) = delete;
    ~HUDPopupTexts();

    // A new notice at the point with the icon of its kind (kinds 0, 1, 2 and 4 have icon slots); the list
    // owns it, the caller sets its text.
    HUDPopupNotice* add(float x, float y, int kind);
    // Advances every notice, then deletes the dead ones. The map runs it on real time: a notice is read by
    // the player, so it rises and goes while the game is paused or a tutorial hint holds the level.
    void update(float dt);
    // Makes mFont the graphics' font (when set; it stays so afterwards), then draws every notice in order,
    // each kept within mBounds.
    void draw(render::Graphics* graphics);
    void clear();

    const std::vector<HUDPopupNotice*>& getNotices() const { return mNotices; }

    // Icon per kind 0 to 4 (kind 3 never has one); not owned.
    std::array<render::Image*, 5> mIcons{};
    // The board's "main_42_3" font; not owned.
    render::Font* mFont = nullptr;
    // The visible screen in the notices' coordinates, set by the map each frame; a width of 0 leaves the
    // notices where they are.
    math::Rect mBounds;

private:
    std::vector<HUDPopupNotice*> mNotices;
};
