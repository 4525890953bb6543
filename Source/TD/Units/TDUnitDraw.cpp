// How a unit shows: the frame of its animation queued into the map's depth-sorted lists (with its shadow),
// the rectangle a press picks it by, its health bar and the developer's unit info.
#include "Source/TD/Units/TDUnit.h"

#include "Core/Base/MathUtil.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Game.h"
#include "Source/TD/HUD/Play/TDContextIcons.h"
#include "Source/TD/HUD/TDScreenContext.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Sprites/TDSpriteSheet.h"
#include "Source/TD/Units/TMobShader.h"

#include <algorithm>
#include <cmath>

namespace
{
// Indexes into the map's frame lists. Ground units use one list, air units (or units on an upper
// link) another, and air shadows a third.
enum FrameList
{
    kGround = 1,
    kAir = 3,
    kAirShadow = 4
};

// The animation group the state shows; null for a state that shows nothing.
const char* groupFor(int state, bool frozen)
{
    // A frozen (ice or stone) unit in the beam keeps its walk frames; others flicker in death
    // frames. A gone unit shows nothing.
    if (state == kUnitDying || (state == kUnitCaught && !frozen))
        return "death";
    if (state == kUnitWalking || state == kUnitCaught)
        return "walk";
    if (state == kUnitSpecial)
        return "special";
    return nullptr;
}

render::ShaderTextured* mobShader()
{
    Game* game = Game::Get();
    return game ? game->GetMobShader() : nullptr;
}
} // namespace

// Here, with the drawing, so that the record readers (and their fuzz targets) need no sprite sheets.
const std::vector<TDFrameEntry*>& TDUnitProto::frames(const char* group) const
{
    // A static empty group, so the returned reference stays valid for a prototype without a sheet.
    static const std::vector<TDFrameEntry*> kNone;
    return sheet ? sheet->getGroup(std::string(group)) : kNone;
}

const TDFrameEntry* TDUnit::anchorFrame() const
{
    // Offsets of every frame are measured from the first frame of the group named by the empty
    // string.
    const TDUnitProto* proto = getProto();
    if (!proto)
        return nullptr;
    const std::vector<TDFrameEntry*>& root = proto->frames("");
    return root.empty() ? nullptr : root.front();
}

float TDUnit::getRootFrameTop() const
{
    const TDFrameEntry* anchor = anchorFrame();
    // For example, anchor y 10, frame y 40 and no fall give -30. Without a chosen frame or anchor
    // the result is 0.
    if (!mCurrentFrame || !anchor)
        return 0.0f;
    // From the target point up to the top of the frame as drawn.
    return anchor->mRect.y - mCurrentFrame->mRect.y - mFallDrop;
}

math::Rect TDUnit::getFrameRect() const
{
    // Same placement as draw: the centre is offset from the anchor, mirrored when facing left, and
    // lowered by the fall drop; the fall turn is ignored. For example, frame x 20 with width 40
    // and anchor x 0 give offset 40, so facing left at target x 100 the centre x is 60.
    const TDFrameEntry* f = mCurrentFrame;
    if (!f)
        return math::Rect();
    const TDFrameEntry* a = anchorFrame();
    const float ax = a ? a->mRect.x : 0.0f;
    const float ay = a ? a->mRect.y : 0.0f;
    const float dx = f->mRect.x + f->mRect.width * 0.5f - ax;
    const float cy = mTargetY + mFallDrop + f->mRect.y + f->mRect.height * 0.5f - ay;
    const float cx = mFacingLeft ? mTargetX - dx : mTargetX + dx;
    return math::Rect(cx, cy, f->mRect.width, f->mRect.height);
}

bool TDUnit::hitTest(int x, int y) const
{
    // A unit never chosen a frame cannot be pressed.
    if (!mCurrentFrame)
        return false;
    const math::Rect r = getFrameRect();
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    return px >= r.x - r.width * 0.5f && px <= r.x + r.width * 0.5f && py >= r.y - r.height * 0.5f &&
           py <= r.y + r.height * 0.5f;
}

const TDFrameEntry* TDUnit::pickFrame(const TDUnitProto& proto) const
{
    const bool frozen = proto.ice || proto.stone;
    const char* group = groupFor(mState, frozen);
    if (!group)
        return nullptr;
    const std::vector<TDFrameEntry*>& frames = proto.frames(group);
    if (frames.empty())
        return nullptr;
    std::size_t index = 0;
    if (mState == kUnitCaught && !frozen)
    {
        // A caught unit flickers between two of its death frames (chosen by its update).
        index = static_cast<std::size_t>(mCaughtFrame);
    }
    else
    {
        // Time × fps, truncated, gives the frame. For example, 0.3 seconds at 20 fps is index 6.
        // The cap of 1e6 keeps the conversion to size_t in range.
        const float at = mAnimTime * proto.fps;
        index = at > 0.0f ? static_cast<std::size_t>(std::min(at, 1.0e6f)) : 0;
    }
    // Clamped to the last frame, so a caught unit's index 2 also works for a death group with
    // fewer frames.
    return frames[std::min(index, frames.size() - 1)];
}

void TDUnit::drawStandIn(render::Graphics* graphics) const
{
    // Draws only when the state's group exists but has no frames; otherwise draw queues a frame.
    if (!graphics || !mEntry || !mMap || mState == kUnitGone)
        return;
    const TDUnitProto* proto = getProto();
    if (!proto || !proto->sheet || !proto->sheet->mTexture)
        return;
    const char* group = groupFor(mState, proto->ice || proto->stone);
    if (!group || !proto->frames(group).empty())
        return;
    // A sheet without the state's frames still shows the unit: its own picture at half size.
    graphics->SetColor(1.0f, 1.0f, 1.0f, mOpacity * mFade);
    graphics->DrawImage(proto->sheet->mTexture).Scale(0.5f).Translate(mTargetX, mTargetY);
}

void TDUnit::chooseFrame()
{
    // When no frame is picked, the previous frame stays, so hit tests keep the last rectangle.
    const TDUnitProto* proto = mEntry && mMap && mState != kUnitGone ? getProto() : nullptr;
    if (const TDFrameEntry* frame = proto ? pickFrame(*proto) : nullptr)
        mCurrentFrame = frame;
}

void TDUnit::draw()
{
    if (!mEntry || !mMap || mState == kUnitGone)
        return;
    const TDUnitProto* proto = getProto();
    if (!proto)
        return;
    const TDFrameEntry* frame = pickFrame(*proto);
    if (!frame)
        return;
    mCurrentFrame = frame;
    const TDFrameEntry* anchor = anchorFrame();
    const float ax = anchor ? anchor->mRect.x : 0.0f;
    const float ay = anchor ? anchor->mRect.y : 0.0f;
    const float alpha = mOpacity * mFade;

    // A fresh entry for every draw, copying the frame's texture and tinted with the prototype's
    // fill colour through the mob shader.
    auto* entry = new TDFrameEntry;
    entry->mTexture = frame->mTexture;
    entry->mShader = mobShader();
    entry->mShaderColor = render::Color(proto->fillColor);
    entry->mColor = render::Color(1.0f, 1.0f, 1.0f, alpha);
    entry->mMirrored = mFacingLeft;
    // Entries are sorted by the target point's y.
    entry->mSortKey = mTargetY;
    // The image is drawn centred on its transform's origin: offset its centre from the anchor point, turn it
    // about that point while it falls, then carry it to the target point.
    const float dx = frame->mRect.x + frame->mRect.width * 0.5f - ax;
    const float dy = frame->mRect.y + frame->mRect.height * 0.5f - ay;
    // The order matters: offset from the anchor first, then turn about the anchor point, then move
    // to the target point. The turn is mirrored along with the image when facing left.
    entry->mTransform.Translate(mFacingLeft ? -dx : dx, dy);
    if (mFallAngle != 0.0f)
        entry->mTransform.RotateDegrees(mFacingLeft ? -mFallAngle : mFallAngle);
    entry->mTransform.Translate(mTargetX, mTargetY + mFallDrop);
    const bool air = proto->air;
    // A unit on an upper link goes into the air list even if it walks.
    mMap->mFrameLists[(air || mUpper != 0.0f) ? kAir : kGround].push_back(entry);

    if (air && mShadow)
    {
        auto* shadow = new TDFrameEntry;
        shadow->mTexture = mShadow;
        shadow->mColor = entry->mColor;
        shadow->mMirrored = mFacingLeft;
        shadow->mSortKey = mTargetY;
        // The shadow sits 5 units right and 15 down from the target point, with the unit's alpha.
        shadow->mTransform.Translate(mTargetX + 5.0f, mTargetY + 15.0f);
        mMap->mFrameLists[kAirShadow].push_back(shadow);
    }
}

void TDUnit::drawOverlay(render::Graphics* graphics)
{
    if (!graphics || !mMap)
        return;
    if (mMap->mDebugUnitInfo)
        drawUnitInfo(graphics);
    drawHealthBar(graphics);
}

void TDUnit::drawUnitInfo(render::Graphics* graphics) const
{
    if (!mEntry || mState == kUnitGone)
        return;
    // Map to screen coordinates: screen = scale × map + offset.
    const float s = mMap->mViewScale;
    const float ox = mMap->mViewOffsetX;
    const float oy = mMap->mViewOffsetY;
    graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (const CountedHandle<render::Font> font = boardFont(TDBoardFont::Main32_2))
    {
        // The board font is used only for this text; the previous font is restored after.
        render::Font* savedFont = graphics->mFont;
        graphics->mFont = font.Get();
        const std::wstring text = std::to_wstring(static_cast<int>(mHealth)) + L"/" +
                                  std::to_wstring(static_cast<int>(getMaxHealth()));
        graphics->DrawText(text).Scale(0.5f * s).Translate(s * mTargetX + ox, s * mTargetY + oy);
        graphics->mFont = savedFont;
    }
    if (!mCurrentFrame)
        return;
    // The top and left edges: enough to see where a press picks the unit.
    const math::Rect r = getFrameRect();
    const math::Point2 topLeft(s * (r.x - r.width * 0.5f) + ox, s * (r.y - r.height * 0.5f) + oy);
    graphics->DrawLine(topLeft, math::Point2(topLeft.x + s * r.width, topLeft.y));
    graphics->DrawLine(topLeft, math::Point2(topLeft.x, topLeft.y + s * r.height));
}

bool TDUnit::healthBarShows() const
{
    // Hidden while dying or once its time has run out. It also stays hidden at exactly full or
    // exactly 0 health.
    if (mState == kUnitDying || mState == kUnitGone || !(mHealthBarTime > 0.0f))
        return false;
    const float maxHealth = getMaxHealth();
    return mHealth != maxHealth && mHealth != 0.0f && maxHealth > 0.0f;
}

void TDUnit::settleShownHealth()
{
    // Only a unit whose bar shows gets clamped, so health below 0 on a unit with a hidden bar is
    // left as it is.
    if (healthBarShows() && mHealth < 0.0f)
        mHealth = 0.0f;
}

void TDUnit::drawHealthBar(render::Graphics* graphics)
{
    if (!healthBarShows())
        return;
    const float maxHealth = getMaxHealth();
    // Looked up when the map loaded its interface pieces.
    render::Image* bar = mMap->mContextIcons ? mMap->mContextIcons->bar : nullptr;
    if (!bar)
        return;
    // Fades out over the last half second. For example, 0.25 seconds left gives alpha 0.5.
    const float alpha = mHealthBarTime < 0.5f ? 2.0f * mHealthBarTime : 1.0f;
    const float s = mMap->mViewScale;
    const float h = 0.75f * mSpriteHeight;
    const float width = static_cast<float>(bar->GetWidth());
    // Centred horizontally on the target point, three quarters of the sprite height above it,
    // scaled like the map.
    const float x = s * mTargetX + mMap->mViewOffsetX - std::floor(width * 0.5f);
    const float y = s * mTargetY + mMap->mViewOffsetY - s * h;
    graphics->SetColor(1.0f, 0.0f, 0.0f, alpha);
    graphics->DrawImage(bar).Translate(x, y);
    graphics->SetColor(0.0f, 1.0f, 0.0f, alpha);
    // Green over red, with the green scaled by the health share clamped to 0..1. For example, 30
    // of 120 fills a quarter of the bar.
    graphics->DrawImage(bar).Scale(std::clamp(mHealth / maxHealth, 0.0f, 1.0f), 1.0f).Translate(x, y);
    graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}
