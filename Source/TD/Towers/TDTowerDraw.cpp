// A tower on the screen: the frame of its state and direction placed on its base point, its star marks and
// the marker of a boost.
#include "Source/TD/Towers/TDTower.h"

#include "Core/Base/Transform3D.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Source/TD/Data/TDUnitProto.h"
#include "Source/TD/Game.h"
#include "Source/TD/HUD/Play/TDContextIcons.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/Sprites/TDFrameEntry.h"
#include "Source/TD/Sprites/TDSpriteSheet.h"
#include "Source/TD/Units/TDUnit.h"

#include <cmath>

namespace
{
// Index of the map's frame list that collectDrawEntry fills with tower frames.
constexpr int kGroundList = 1;
// Upper bound on the star loop. Since stars is checked to be 1 to 3, this bound is never the one
// that stops the loop.
constexpr std::size_t kMaxStarMarks = 12;

// The frame a tower shows: by state and, for rotating towers, by direction sector.
const TDFrameEntry* chooseFrame(const TDTower& tower, const TDUnitProto& p, bool overlay, int& sector)
{
    const TDSpriteSheet* sheet = p.sheet;
    if (!sheet)
        return nullptr;
    // Frame number from the animation clock: 0.5 s at 12 fps gives f = 6. A negative time gives a
    // negative f, which each branch below handles.
    const int f = static_cast<int>(std::floor(tower.mAnimationTime * p.fps));
    if (p.rotating)
    {
        // Rotating sheets keep their frames in the unnamed group, four per direction sector.
        // Sector 3 starts at index 12, and a firing tower with f = 2 shows index 14. An index past
        // the end falls back to the last frame.
        const int k = TDTower::directionSector(tower.mCurrentDirection);
        sector = k;
        const auto& root = sheet->getGroup(std::string());
        if (root.empty())
            return nullptr;
        std::size_t index = static_cast<std::size_t>(4 * k);
        if (tower.mState == kTowerFiring && f > 0)
            index += static_cast<std::size_t>(f);
        return index < root.size() ? root[index] : root.back();
    }
    // The blast frames serve a firing tower and, in the ground pass only, a tower waiting for its
    // shell. In the overlay pass a waiting tower falls through to the idle frames.
    if (tower.mState == kTowerFiring || (tower.mState == kTowerWaitingForShell && !overlay))
    {
        const auto& blast = sheet->getGroup(std::string("blast"));
        if (blast.empty())
            return nullptr;
        // A waiting tower runs one frame behind. The clamp keeps the index in range: with 5 blast
        // frames, f = 7 shows frame 4 and f = -1 shows frame 0.
        int index = tower.mState == kTowerFiring ? f : f - 1;
        index = std::clamp(index, 0, static_cast<int>(blast.size()) - 1);
        return blast[static_cast<std::size_t>(index)];
    }
    const auto& idle = sheet->getGroup(std::string("idle"));
    if (idle.empty())
        return nullptr;
    // An idle frame number outside the group shows the first idle frame.
    return f >= 0 && static_cast<std::size_t>(f) < idle.size() ? idle[static_cast<std::size_t>(f)] : idle.front();
}

// Where the centre of a frame goes so that the sheet's "base_point" stands on the base point (without one,
// the drawing's bottom centre does).
math::Point2 frameCentre(const TDTower& tower, const TDUnitProto& p, const TDFrameEntry& frame)
{
    float w = 0.0f;
    float h = 0.0f;
    computeSheetExtent(p.sheet, w, h);
    const auto& bases = p.sheet->getGroup(std::string("base_point"));
    // Offset of the frame's centre from the sheet's centre. For a 100×80 sheet and a 40×40 frame
    // at (10, 0), cx = 10 + 20 − 50 = −20 and cy = 0 + 20 − 40 = −20.
    const float cx = frame.mRect.x + frame.mRect.width * 0.5f - w * 0.5f;
    const float cy = frame.mRect.y + frame.mRect.height * 0.5f - h * 0.5f;
    if (bases.empty())
        return math::Point2(cx + tower.mBaseX, cy + tower.mBaseY - h * 0.5f);
    const math::Rect& base = bases.front()->mRect;
    // Frame centre in sheet coordinates minus the base rectangle's corner. With base_point at (50,
    // 70) and the numbers above, this gives (−20 + 50 − 50 + 200, −20 + 40 − 70 + 300) = (180,
    // 250).
    return math::Point2(cx + w * 0.5f - base.x + tower.mBaseX, cy + h * 0.5f - base.y + tower.mBaseY);
}
} // namespace

// 32 sectors of 11.25°, counted in reverse. Direction 0 gives s = 0, k = 31. Direction 20 gives s
// = 1, k = 30. Direction 359 gives s = 31, k = 0. Direction −5 gives s = −1, so k = 32, which
// becomes 0. Direction 360 gives k = −1, which becomes 31.
int TDTower::directionSector(float direction)
{
    const int s = static_cast<int>(std::floor(direction / 11.25f));
    int k = 31 - s;
    if (k > 31)
        k = -s - 1;
    if (k < 0)
        k = 31;
    return k;
}

void TDTower::collectDrawEntry()
{
    const TDUnitProto* p = getProto(-1);
    TDMap* m = map();
    if (!p || !m)
        return;
    // chooseFrame writes the sector into this local copy, so mFrameSector itself is left
    // unchanged.
    int sector = mFrameSector;
    const TDFrameEntry* frame = chooseFrame(*this, *p, false, sector);
    if (frame && frame->mTexture)
    {
        // The entry borrows the sheet frame's texture. mOwnsTexture = false marks that the entry
        // does not own it.
        auto* entry = new TDFrameEntry;
        entry->mTexture = frame->mTexture;
        entry->mOwnsTexture = false;
        const math::Point2 c = frameCentre(*this, *p, *frame);
        entry->mTransform.Translate(c.x, c.y);
        entry->mColor = render::Color(1.0f, 1.0f, 1.0f, mAlpha);
        entry->mSortKey = mBaseY;
        m->mFrameLists[kGroundList].push_back(entry);
    }
}

// Draws with overlay = true, so a tower waiting for its shell shows idle here. Map coordinates go
// to the screen as c × scale + offset: c.x = 180, scale 2 and offset 10 give 370.
void TDTower::drawOverlay(render::Graphics* graphics)
{
    const TDUnitProto* p = getProto(-1);
    TDMap* m = map();
    if (!p || !m || !graphics)
        return;
    int sector = mFrameSector;
    const TDFrameEntry* frame = chooseFrame(*this, *p, true, sector);
    if (!frame || !frame->mTexture)
        return;
    const math::Point2 c = frameCentre(*this, *p, *frame);
    graphics->SetColor(1.0f, 1.0f, 1.0f, mAlpha);
    auto image = graphics->DrawImage(frame->mTexture);
    image->mAlignH = 2;
    image->mAlignV = 2;
    image.Scale(m->mViewScale)
        .Translate(c.x * m->mViewScale + m->mViewOffsetX, c.y * m->mViewScale + m->mViewOffsetY);
    // Back to opaque white, so later drawing is not tinted with this tower's alpha.
    graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void TDTower::drawExtras(render::Graphics* graphics)
{
    const TDUnitProto* p = getProto(-1);
    TDMap* m = map();
    if (!p || !m || !graphics)
        return;
    const float scale = m->mViewScale;
    // Uses the same map-to-screen transform as drawOverlay. Only the boost marker is centred on
    // its point.
    auto place = [&](render::Image* image, float x, float y, bool centred)
    {
        auto drawn = graphics->DrawImage(image);
        if (centred)
        {
            drawn->mAlignH = 2;
            drawn->mAlignV = 2;
        }
        drawn.Scale(scale).Translate(x * scale + m->mViewOffsetX, y * scale + m->mViewOffsetY);
    };
    // The marks were looked up when the map loaded its interface pieces. A star mark hangs from its top-left
    // corner beside the aim point; the boost marker is centred above it.
    const TDContextIcons* icons = m->mContextIcons.get();
    // The star count chooses which mark to draw, from starMarks[stars − 1]. A count outside 1 to 3
    // draws no stars.
    if (icons && p->stars > 0 && p->stars <= 3)
        if (render::Image* mark = icons->starMarks[p->stars - 1])
            for (std::size_t i = 0; i < std::min<std::size_t>(static_cast<std::size_t>(p->stars), kMaxStarMarks); ++i)
                place(mark, mX + 15.0f, mY, false);
    if (icons && mBoosted)
        if (render::Image* marker = icons->boostMarker)
            place(marker, mX, mY - 50.0f, true);
    // Debug line from the tower to its target, both converted to screen coordinates.
    if (m->mDebugDrawFirst)
        if (const TDUnit* target = mTarget.get())
            graphics->DrawLine(math::Point2(mX * scale + m->mViewOffsetX, mY * scale + m->mViewOffsetY),
                               math::Point2(target->mX * scale + m->mViewOffsetX,
                                            target->mY * scale + m->mViewOffsetY));
}
