/*
 * A slider control drawn from two layout pictures. The bar is a SliderLayer clipped at the thumb,
 * and the thumb sits in a holder layer that an optional glint particle emitter follows. init loads
 * the pictures, places the layers and works out the track that the thumb's holder moves along.
 * GetCaptureInfo decides what a press does: a press on the bar starts a glide, and a press on the
 * thumb starts a direct drag. The drag and release handlers then move the thumb and report values,
 * while Update runs the glide, the press pulse and the glint. These methods share the dragging
 * flag and the glide fields, and each of them needs init to have run first.
 */
#include "Source/TD/HUD/Controls/TamselSlider.h"

#include "Source/TD/HUD/TDScreenContext.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/MathUtil.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Particles/ParticleEmitter.h"
#include "Core/Particles/ParticleSystem.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Framework/GameApplication.h"
#include "Source/TD/Data/TDUtil.h"
#include "Source/TD/HUD/Controls/SliderLayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

constexpr char kGlintEffect[] = "blik_1";

// The picture and its document rectangle through the application's renderer.
VNResultEnum loadPicture(file::ImageContainer* folder, const std::wstring& name, render::Image** image,
                         base::ImageInfo* info)
{
    // There is no renderer without the application, and then the picture cannot load.
    framework::GameApplication* application = framework::GetGameApplication();
    render::Render* renderer = application != nullptr ? application->GetRender() : nullptr;
    if (renderer == nullptr)
        return VN_FAIL;
    render::Image* loaded = nullptr;
    if (const VNResultEnum r = renderer->LoadTexture(name, folder, &loaded, info); r != VN_OK)
    {
        // An image handed back alongside a failure is deleted here, and *image is left untouched.
        delete loaded;
        return r;
    }
    if (loaded == nullptr)
        return VN_FAIL;
    *image = loaded;
    return VN_OK;
}

math::RectI truncated(const base::ImageInfo& info)
{
    // Each value is cast toward zero, so a rectangle edge at 12.7 becomes 12.
    return math::RectI(static_cast<int>(info.mRect[0]), static_cast<int>(info.mRect[1]),
                       static_cast<int>(info.mRect[2]), static_cast<int>(info.mRect[3]));
}

} // namespace

TamselSlider::TamselSlider()
    : gui::GameControl(mStateSlots, 2), widget::WidgetHitTestListener(static_cast<widget::Slider*>(this))
{
    // The control is its own slider and listener, so mSlider always points at this object.
    mSlider = this;
    mSlider->SetLayer(static_cast<layer::Layer*>(this), false, false);
    mSlider->SetListener(static_cast<widget::WidgetListener*>(this), true);
}

TamselSlider::~TamselSlider()
{
    if (mThumb != nullptr)
    {
        // The thumb is detached from its holder before it is deleted, so the holder keeps no child
        // that no longer exists.
        if (layer::Layer* parent = mThumb->GetParent())
            parent->RemoveChild(mThumb);
        delete mThumb;
        mThumb = nullptr;
    }
}

WidgetTypeId& TamselSlider::ClassTypeId()
{
    // Created on the first call as a child of the Slider type, then the same id is returned on
    // every later call.
    static WidgetTypeId id = WidgetTypeId::MakeChild(widget::Slider::ClassTypeId());
    return id;
}

VNResultEnum TamselSlider::init(file::ImageContainer* folder, const std::wstring& barImage,
                                const std::wstring& thumbImage)
{
    // The control's own layer carries the slider's hit-test listener: presses on the bar or the thumb below
    // it reach the slider with the hit layer as target.
    SetHitTestListener(static_cast<widget::WidgetHitTestListener*>(this));
    if (const VNResultEnum r = gui::GameControlHelper::Init(
            folder, mSlider, static_cast<widget::WidgetHitTestListener*>(this), nullptr, false);
        r != VN_OK)
        return r;

    render::Image* barPicture = nullptr;
    base::ImageInfo barInfo;
    if (const VNResultEnum r = loadPicture(folder, barImage, &barPicture, &barInfo); r != VN_OK)
        return r;
    mBar = new SliderLayer;
    mBar->SetImage(barPicture, true);
    mBar->SetPosition(math::Point3(barInfo.mRect[0], barInfo.mRect[1], 0.0f));
    mBar->mSourceRect[2] = static_cast<float>(barPicture->GetWidth());
    mBar->mSourceRect[3] = static_cast<float>(barPicture->GetHeight());
    mStateSlots[0] = mBar;
    mBounds = truncated(barInfo);
    mBoundsSet = true;

    render::Image* thumbPicture = nullptr;
    base::ImageInfo thumbInfo;
    if (const VNResultEnum r = loadPicture(folder, thumbImage, &thumbPicture, &thumbInfo); r != VN_OK)
        return r;
    const float w = thumbInfo.mRect[2];
    const float h = thumbInfo.mRect[3];
    // The thumb is offset inside its holder so that its top-left lands on its layout rectangle,
    // and the holder's origin lies 2 px left of the thumb's centre. For example, with w=40, h=30
    // and a rectangle at (100,10), the holder goes to (118,25) and the thumb to (-18,-15), so it
    // is drawn at (100,10).
    mThumb = new layer::ImageLayer(thumbPicture, true);
    mThumb->SetPosition(math::Point3(2.0f - w / 2.0f, -h / 2.0f, 0.0f));
    auto* thumbHolder = new layer::ImageLayer;
    thumbHolder->SetPosition(
        math::Point3(thumbInfo.mRect[0] + w / 2.0f - 2.0f, thumbInfo.mRect[1] + h / 2.0f, 0.0f));
    thumbHolder->AddChild(mThumb);
    mStateSlots[1] = thumbHolder;
    mBounds.Union(truncated(thumbInfo));

    if (const VNResultEnum r = CenterOnStateImages(); r != VN_OK)
        return r;

    // Integer halving, so a 41 px thumb gives 20. For example, with the bar at x=50, a 300 px bar
    // and a 40 px thumb, the track runs from 70 to 70+300-40-2 = 328.
    mHalfThumbWidth = static_cast<float>(thumbPicture->GetWidth() / 2);
    mTrackLeft = mBar->GetPosition().x + mHalfThumbWidth;
    mTrackRight = mTrackLeft + static_cast<float>(barPicture->GetWidth()) -
                  static_cast<float>(thumbPicture->GetWidth()) - 2.0f;

    mGlint = render::ParticleSystem::Instance()->GetEmitter(kGlintEffect);
    if (mGlint != nullptr)
    {
        mGlint->SetLoopMode(1);
        mGlintLayer = new layer::ParticlesLayer;
        mGlintLayer->SetEmitter(mGlint, true);
        if (const VNResultEnum r = AddLayer(mGlintLayer, gui::HitModeDisabled, nullptr); r != VN_OK)
            return r;
    }
    else
    {
        // Every opening of a dialog builds its sliders anew: said once while the board lives.
        logDataProblem(L"td/fx/fx2.ptc",
                       L"no effect '" + base::ToWide(kGlintEffect, 1) + L"'; the slider shows no glint",
                       boardSaid());
    }

    // Reapplies the current value so the thumb and the filled width match it from the start.
    return mSlider->SetValue(GetValue(), true);
}

float TamselSlider::clampToTrack(float x) const
{
    // The upper bound is raised to the left end when the bar is too short for the thumb, which
    // keeps std::clamp's low <= high rule. In that case every x lands on the left end.
    return std::clamp(x, mTrackLeft, std::max(mTrackLeft, mTrackRight));
}

float TamselSlider::valueAt(float x) const
{
    // Linear over the track: with a range of 0..100 and a track of 70..328, x=199 gives 0 +
    // 100*129/258 = 50. A track of zero or negative length always gives the minimum.
    const float length = mTrackRight - mTrackLeft;
    if (length <= 0.0f)
        return GetMinimum();
    return GetMinimum() + (GetMaximum() - GetMinimum()) * (x - mTrackLeft) / length;
}

void TamselSlider::moveThumb(float x)
{
    if (layer::ImageLayer* thumbHolder = holder())
        thumbHolder->SetX(x);
    if (mBar != nullptr)
        mBar->mSourceRect[2] = x - mBar->GetPosition().x;
    if (mGlint != nullptr)
        mGlint->SetPosition(math::Point2(x, 0.0f), 0);
}

VNResultEnum TamselSlider::UpdateView()
{
    const float range = GetMaximum() - GetMinimum();
    // An empty range puts the thumb at the left end.
    float fraction = range != 0.0f ? (GetValue() - GetMinimum()) / range : 0.0f;
    // A value set from code beyond the range keeps the thumb at the end of the track.
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    moveThumb(mTrackLeft + (mTrackRight - mTrackLeft) * fraction);
    return VN_OK;
}

VNResultEnum TamselSlider::GetCaptureInfo(const math::Point3& point, widget::CaptureInfo& out)
{
    float grab = point.x;
    layer::ImageLayer* thumbHolder = holder();
    // mTargetLayer is the layer the hit test found. A press on the bar glides the thumb to the
    // pointer, clamped to the track, taking a time proportional to the distance. The grab offset
    // of 0 makes later drags follow the pointer itself.
    if (mBar != nullptr && mTargetLayer == mBar && thumbHolder != nullptr)
    {
        mDragging = true;
        mGlideStartX = thumbHolder->GetPosition().x;
        mGlideTargetX = clampToTrack(point.x);
        mGlideDuration = std::fabs(mGlideTargetX - mGlideStartX) / kGlideSpeed;
        mGlideElapsed = 0.0f;
        grab = 0.0f;
    }
    else if (mThumb != nullptr && mTargetLayer == mThumb && thumbHolder != nullptr)
    {
        // A press on the thumb starts no glide, and the grab offset keeps the thumb where it is
        // relative to the pointer instead of jumping its centre onto it. A press on neither leaves
        // the dragging flag as it was.
        mDragging = true;
        mGlideDuration = 0.0f;
        mGlideElapsed = 0.0f;
        mGlideStartX = mGlideTargetX = thumbHolder->GetPosition().x;
        grab = point.x - thumbHolder->GetPosition().x;
    }
    out.Set(mSlider, static_cast<layer::Layer*>(this), math::Point3(grab, point.y, point.z), false);
    return VN_OK;
}

VNResultEnum TamselSlider::OnCapturedMouseDrag(widget::CaptureInfo* capture, const math::Point3& point)
{
    if (const VNResultEnum r = widget::WidgetListener::OnCapturedMouseDrag(capture, point); r != VN_OK)
        return r;
    if (!mDragging || capture == nullptr)
        return VN_OK;
    // The captured point holds the grab offset in x, so subtracting it gives the holder position
    // the pointer asks for.
    const float x = clampToTrack(point.x - capture->point.x);
    if (isGliding())
    {
        // While a glide runs, a drag only moves its target. The glide keeps its start and its
        // duration, and Update carries the thumb on.
        mGlideTargetX = x;
        return VN_OK;
    }
    moveThumb(x);
    return mSlider->SetDragValue(valueAt(x), false);
}

VNResultEnum TamselSlider::OnCapturedMouseUp(widget::CaptureInfo* capture, const math::Point3& point,
                                             int32_t button)
{
    // Read before the base ends the capture.
    const float grab = capture != nullptr ? capture->point.x : 0.0f;
    if (const VNResultEnum r = widget::WidgetListener::OnCapturedMouseUp(capture, point, button); r != VN_OK)
    {
        mDragging = false;
        return r;
    }
    // A release during a glide leaves the glide to finish. Because dragging is now cleared, Update
    // then commits the final value with SetValue instead of a drag value.
    const bool settle = mDragging && !isGliding();
    mDragging = false;
    if (!settle)
        return VN_OK;
    const float x = clampToTrack(point.x - grab);
    moveThumb(x);
    return mSlider->SetValue(valueAt(x), false);
}

VNResultEnum TamselSlider::Update(float dt)
{
    if (mGlint != nullptr)
        mGlint->Update(dt);
    // The glint state is changed only when the activity flips, not every frame.
    const bool active = mSlider->IsHovered() || mSlider->IsCaptured() || isGliding();
    if (active != mGlintActive)
    {
        mGlintActive = active;
        if (mGlint != nullptr)
            mGlint->SetState(active ? 1 : 2);
    }
    (void)math::Approach(&mPressPulse, 10.0f * dt, mDragging && !isGliding() ? 1.0f : 0.0f);
    if (layer::ImageLayer* thumbHolder = holder())
    {
        const float scale = 1.0f - 0.05f * mPressPulse;
        thumbHolder->SetScaleX(scale);
        thumbHolder->SetScaleY(scale);
    }
    if (!isGliding())
        return VN_OK;
    // Once Approach reports that the glide time is used up, the glide is cleared and the thumb
    // lands exactly on the target. The value is sent as a drag value while the pointer still holds
    // the thumb, and as the final value otherwise.
    if (math::Approach(&mGlideElapsed, dt, mGlideDuration))
    {
        mGlideElapsed = 0.0f;
        mGlideDuration = 0.0f;
        moveThumb(mGlideTargetX);
        const float value = valueAt(mGlideTargetX);
        return mDragging ? mSlider->SetDragValue(value, false) : mSlider->SetValue(value, false);
    }
    // Cosine easing: 0 at the start, 0.5 halfway and 1 at the end. For example, a glide from 70 to
    // 328 is at 199 halfway through.
    const float eased = 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * mGlideElapsed / mGlideDuration);
    const float x = mGlideStartX + (mGlideTargetX - mGlideStartX) * eased;
    moveThumb(x);
    return mSlider->SetDragValue(valueAt(x), false);
}
