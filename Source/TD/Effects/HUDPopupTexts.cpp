/*
 * Keeps a list of owned floating notices: add creates one at a point with its kind's icon, update
 * moves and ages every live notice and then deletes the dead, and draw paints each in turn. A
 * notice rises along its velocity, fades near the end of its life and, when bounds are given, is
 * shifted by its measured extent so it stays on screen. Text size is measured through the font and
 * cached until the text or font changes.
 */
#include "Source/TD/Effects/HUDPopupTexts.h"

#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Sprites/TDResources.h"

#include <algorithm>

void HUDPopupNotice::update(float dt)
{
    mElapsed += dt;
    mX += mVelocityX * kSpeed * dt;
    mY += mVelocityY * kSpeed * dt;
    // Worked example: with the default velocity (0, -1) the notice rises 15 units a second and
    // dies after 0.75 seconds, about 11 units above its start.
    mAlive = mElapsed < mLife;
}

namespace
{
// The shift that brings [low, high] within [min, max]; the low edge wins when it cannot fit.
float shiftInto(float low, float high, float min, float max)
{
    // Example: box [90, 130] in [0, 100] gives -30. Box [0, 150] first gives -50, but the low edge
    // would leave, so the shift becomes 0.
    float shift = 0.0f;
    if (high > max)
        shift = max - high;
    if (low + shift < min)
        shift = min - low;
    return shift;
}
} // namespace

void HUDPopupNotice::measureText(render::Font* font) const
{
    // The cache is keyed on both the font pointer and the text, so changing either forces a new
    // measurement.
    if (font == mMeasuredFont && mText == mMeasuredText)
        return;
    mMeasuredFont = font;
    mMeasuredText = mText;
    // Zeroed first, so a font that reports no size leaves 0 rather than the old text's size.
    mTextWidth = 0.0f;
    mTextHeight = 0.0f;
    auto param = font->CreateTextParam(&mText);
    param->mOutWidth = &mTextWidth;
    param->mOutHeight = &mTextHeight;
} // measured as the parameter ends

math::Rect HUDPopupNotice::extent(render::Font* font) const
{
    // Without an icon the box is the text's alone (the point itself shows nothing).
    float left = mIcon != nullptr ? mX : mX + kTextOffsetX;
    float right = left;
    float top = mY;
    float bottom = mY;
    if (mIcon != nullptr)
    {
        const float w = static_cast<float>(mIcon->GetWidth());
        const float h = static_cast<float>(mIcon->GetHeight());
        left = mX - w * 0.5f;
        right = mX + w * 0.5f;
        top = mY - h * 0.5f;
        bottom = mY + h * 0.5f;
    }
    if (!mText.empty() && font != nullptr)
    {
        measureText(font);
        const float scale = kTextScale * mScale;
        left = std::min(left, mX + kTextOffsetX);
        right = std::max(right, mX + kTextOffsetX + mTextWidth * scale);
        // The text is centred vertically on the point and starts kTextOffsetX to its right, scaled
        // by kTextScale times mScale.
        top = std::min(top, mY - mTextHeight * scale * 0.5f);
        bottom = std::max(bottom, mY + mTextHeight * scale * 0.5f);
    }
    return math::Rect(left, top, right - left, bottom - top);
}

void HUDPopupNotice::draw(render::Graphics* graphics, const math::Rect& bounds) const
{
    float x = mX;
    float y = mY;
    // A zero or negative width or height means no bounds, and the notice stays at its own point.
    if (bounds.width > 0.0f && bounds.height > 0.0f)
    {
        const math::Rect box = extent(graphics->mFont);
        x += shiftInto(box.x, box.x + box.width, bounds.x, bounds.x + bounds.width);
        y += shiftInto(box.y, box.y + box.height, bounds.y, bounds.y + bounds.height);
    }
    render::Transform2D at;
    at.Translate(x, y);
    // Example: at 0.6 s of a 0.75 s life the alpha is (0.75 - 0.6) * 4 = 0.6.
    if (mElapsed > mLife - kFadeTime)
        graphics->SetColor(1.0f, 1.0f, 1.0f, (mLife - mElapsed) * 4.0f);
    if (mIcon != nullptr)
    {
        auto icon = graphics->DrawImage(mIcon).Transform(at);
        icon->mAlignH = 2;
        icon->mAlignV = 2;
    }
    if (!mText.empty() && graphics->mFont != nullptr)
    {
        auto text = graphics->DrawText(mText).Scale(kTextScale * mScale);
        text.Translate(x + kTextOffsetX, y);
        text->mAlignH = 0;
        text->mAlignV = 2;
    }
    // Restores opaque white so a fading notice does not tint whatever is drawn next.
    graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

HUDPopupTexts::HUDPopupTexts()
{
    mIcons[kKindImmune] = TDResources::Instance()->findUiImage(L"ui/immune");
    mIcons[kKindMoney] = TDResources::Instance()->findUiImage(L"ui/money");
}

HUDPopupTexts::~HUDPopupTexts()
{
    clear();
}

HUDPopupNotice* HUDPopupTexts::add(float x, float y, int kind)
{
    auto* notice = new HUDPopupNotice;
    notice->mX = x;
    notice->mY = y;
    notice->mKind = kind;
    // Kinds outside 0 to 4, such as kKindText, get no icon.
    if (kind >= 0 && kind < static_cast<int>(mIcons.size()))
        notice->mIcon = mIcons[static_cast<std::size_t>(kind)];
    mNotices.push_back(notice);
    return notice;
}

void HUDPopupTexts::update(float dt)
{
    for (HUDPopupNotice* notice : mNotices)
        if (notice->mAlive)
            notice->update(dt);
    for (std::size_t i = 0; i < mNotices.size();)
    {
        if (mNotices[i]->mAlive)
        {
            ++i;
            continue;
        }
        delete mNotices[i];
        // The index is not advanced after an erase, because the next notice has moved into slot i.
        mNotices.erase(mNotices.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void HUDPopupTexts::draw(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    if (mFont != nullptr)
        graphics->mFont = mFont;
    for (const HUDPopupNotice* notice : mNotices)
        notice->draw(graphics, mBounds);
}

void HUDPopupTexts::clear()
{
    for (HUDPopupNotice* notice : mNotices)
        delete notice;
    mNotices.clear();
}
