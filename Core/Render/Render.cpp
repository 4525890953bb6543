/*
 * Records drawing as a stream of opcodes and arguments in mCommandBuffer, and Playback later reads
 * them back into the device's Do* calls. Three copies of GraphicsState track the state: mRequested
 * is what callers last asked for, mApplied is what has been recorded, and mPlayedState is what the
 * device holds after the last playback. SetState only updates mRequested and sets mDirty. A draw
 * then commits the differences through CommitState. Consecutive list draws that continue each
 * other are merged into one pending draw, which FlushDraw writes out. When a playback fails or the
 * device is lost, DropRecorded rewinds the buffer and rolls mApplied back to mPlayedState.
 */
#include "Core/Render/Render.h"

#include "Core/Render/Buffer.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/ImageRefusals.h"
#include "Core/Render/Shaders/Shader.h"
#include "Core/Render/Shaders/ShaderImpl.h"
#include "Core/Render/Texture.h"
#include "Core/Render/TextureFills.h"
#include "Core/Render/VertexFormat.h"

#include <algorithm>

namespace render
{
namespace
{

// Gives the stride used to test whether a new list draw continues the pending one. For example, a
// pending TriangleList from vertex 0 with 2 primitives covers 6 vertices, so only a draw starting
// at vertex 6 can merge. Zero blocks merging.
uint32_t VerticesPerPrimitive(int32_t type)
{
    switch (type)
    {
    case TriangleList:
        return 3;
    case LineList:
        return 2;
    case PointList:
        return 1;
    default:
        return 0; // strips and fans never merge
    }
}

} // namespace

// InitRender indexes these creators by the same position as GetVertexFormats, so their order
// follows the format ids. The statics are built on the first call and shared afterwards.
const std::vector<const BufferDoubleCacheCreator*>& GetCacheCreators()
{
    static const BufferDoubleCacheCreatorConcrete<SVertex2D> c2d;
    static const BufferDoubleCacheCreatorConcrete<SVertexGeom> cGeom;
    static const BufferDoubleCacheCreatorConcrete<SVertexRT> cRT;
    static const std::vector<const BufferDoubleCacheCreator*> creators{&c2d, &cGeom, &cRT};
    return creators;
}

Render::Render() : mImageRefusals(std::make_unique<ImageRefusals>()) {}

Render::~Render()
{
    // Objects that outlive the Render must not unregister from freed memory.
    for (Buffer* b : mBuffers)
        b->DetachRender();
    for (Texture* t : mTextures)
        t->DetachRender();
    for (ShaderImpl* s : mShaderImpls)
        s->DetachRender();
}

// Steps run in order and return at the first failure. Objects already made stay in their members,
// where ReleaseCachesAndShaders deletes them.
VNResultEnum Render::InitRender(app::Window*, const RenderInitParam& param)
{
    ShaderImpl* impl = nullptr;
    // impl is reused as the out parameter for each of the three shaders.
    if (const VNResultEnum r = CreateGeomShader(&impl); r != VN_OK)
        return r;
    mGeomShader = new Shader(impl, this);
    (void)mGeomShader->SetupVariables();
    if (const VNResultEnum r = CreateTexturedMultShader(&impl); r != VN_OK)
        return r;
    mTexturedMultShader = new ShaderTextured(impl, this);
    (void)mTexturedMultShader->SetupVariables();
    if (const VNResultEnum r = CreateTexturedTintShader(&impl); r != VN_OK)
        return r;
    mTexturedTintShader = new ShaderTextured(impl, this);
    (void)mTexturedTintShader->SetupVariables();

    const auto& formats = GetVertexFormats();
    const auto& creators = GetCacheCreators();
    // Holds one slot per vertex format. A format with neither cache size nor growth keeps a null
    // slot, and GetVertexCache returns null for it.
    mVertexCaches.assign(formats.size(), nullptr);
    for (size_t i = 0; i < formats.size(); ++i)
    {
        if (formats[i].mCacheSize == 0 && formats[i].mCacheGrow == 0)
            continue;
        if (const VNResultEnum r =
                creators[i]->Create(this, formats[i].mCacheSize, formats[i].mCacheGrow, &mVertexCaches[i]);
            r != VN_OK)
            return r;
    }
    if (const VNResultEnum r = CreateIndexCache(10240, 1024, &mIndexCache16, false); r != VN_OK)
        return r;
    // The 32-bit index cache exists only when the device supports 32-bit indices; otherwise
    // mIndexCache32 stays null, and every use of it checks for that.
    if (mIndex32Supported)
        if (const VNResultEnum r = CreateIndexCache(61440, 10240, &mIndexCache32, true); r != VN_OK)
            return r;

    if (const VNResultEnum r = BuildProjection(param); r != VN_OK)
        return r;
    // SetMapping must come before ResetState, which copies mScaleX, mScaleY, mOffsetX and mOffsetY
    // into the default state.
    SetMapping(param);
    ResetState();
    return VN_OK;
}

VNResultEnum Render::BuildProjection(const RenderInitParam& param)
{
    if (param.mOrthoFromSize)
        return SetOrthoProjection(static_cast<float>(param.mWidth), static_cast<float>(param.mHeight), 0.0f,
                                  &mProjection);
    mProjection = param.mProjection;
    return VN_OK;
}

void Render::SetMapping(const RenderInitParam& param)
{
    mScaleX = param.mScaleX;
    mScaleY = param.mScaleY;
    mOffsetX = param.mOffsetX;
    mOffsetY = param.mOffsetY;
}

// Maps x from 0..width to -1..1 and y from 0..height to 1..-1, so the origin is at the top left.
// With width 800, x=800 gives 2*800/800-1 = 1. Depth passes through unchanged, and the third
// argument is unused. A zero side is refused before the divisions.
VNResultEnum Render::SetOrthoProjection(float width, float height, float, math::Matrix4* out)
{
    if (!out || width == 0.0f || height == 0.0f)
        return VN_FAIL;
    out->SetIdentity();
    out->m[0] = 2.0f / width;
    out->m[5] = -2.0f / height;
    out->m[10] = 1.0f;
    out->m[12] = -1.0f;
    out->m[13] = 1.0f;
    out->m[14] = 0.0f;
    return VN_OK;
}

VNResultEnum Render::OnStateReset()
{
    return VN_OK;
}

// Uses mRequested's mapping: the offset is added to the position before scaling, and the size is
// only scaled. For example, {10,20,100,50} with offset (5,0) and scale 2 becomes {30,40,200,100}.
// Fractions are truncated, and the call always returns VN_OK.
VNResultEnum Render::ToPixelRect(const float rect[4], uint32_t out[4])
{
    const GraphicsState& s = mRequested;
    const float v[4] = {(rect[0] + s.mOffsetX) * s.mScaleX, (rect[1] + s.mOffsetY) * s.mScaleY,
                        rect[2] * s.mScaleX, rect[3] * s.mScaleY};
    // Negative values (a rectangle partly left of or above the target) become 0 rather than wrapping.
    for (int i = 0; i < 4; ++i)
        out[i] = v[i] > 0.0f ? static_cast<uint32_t>(v[i]) : 0u;
    return VN_OK;
}

// When the device check fails, nothing recorded for the old device is played.
bool Render::CheckDevice()
{
    if (DoCheckDevice())
        return true;
    DropRecorded();
    return false;
}

// Besides rewinding the buffer and forgetting the pending draw, this rolls mApplied back to the
// device's played state, because the dropped commands never reached the device. Clearing
// mCurrentSource and setting mDirty makes the next SetState and draw record state afresh. Each
// shader implementation also marks all its variables changed.
void Render::DropRecorded()
{
    mCommandBuffer.Seek(0, 0);
    mPendingIndexed = false;
    mPendingType = PrimitiveNone;
    mPendingStart = mPendingCount = mPendingMinVertex = mPendingVertexCount = 0;
    mApplied = mPlayedState;
    mRecordedTarget = mPlayedTarget;
    mCurrentSource = nullptr;
    mDirty = true;
    for (ShaderImpl* s : mShaderImpls)
        s->MarkAllChanged();
}

// mFrameOpen is set first so that a Playback during the frame does not refit the caches. The
// begin-scene opcode is recorded before any cache starts its frame, and the call stops at the
// first cache that fails.
VNResultEnum Render::BeginFrame()
{
    mFrameOpen = true;
    if (mCommandBuffer.WriteU32(CmdBeginScene) != VN_OK)
        return VN_FAIL;
    for (BufferDoubleCacheBase* c : mVertexCaches)
        if (c)
            if (const VNResultEnum r = c->BeginFrame(); r != VN_OK)
                return r;
    if (mIndexCache16)
        if (const VNResultEnum r = mIndexCache16->BeginFrame(); r != VN_OK)
            return r;
    if (mIndexCache32)
        if (const VNResultEnum r = mIndexCache32->BeginFrame(); r != VN_OK)
            return r;
    return VN_OK;
}

// Every cache gets EndFrame even after one fails, and only the first failure is kept. The pending
// merged draw is flushed before the end-scene opcode so that it lands inside the scene.
VNResultEnum Render::EndFrame()
{
    mFrameOpen = false;
    VNResultEnum result = VN_OK;
    for (BufferDoubleCacheBase* c : mVertexCaches)
        if (c && c->EndFrame() != VN_OK && result == VN_OK)
            result = VN_FAIL;
    if (mIndexCache16 && mIndexCache16->EndFrame() != VN_OK && result == VN_OK)
        result = VN_FAIL;
    if (mIndexCache32 && mIndexCache32->EndFrame() != VN_OK && result == VN_OK)
        result = VN_FAIL;
    if (result != VN_OK)
        return result;
    if (const VNResultEnum r = FlushDraw(); r != VN_OK)
        return r;
    return mCommandBuffer.WriteU32(CmdEndScene);
}

VNResultEnum Render::Present()
{
    return mCommandBuffer.WriteU32(CmdPresent);
}

// The target is recorded only when mRequested's target differs from the last recorded one, unless
// force is set. A null target is recorded as a reset. mDirty is set so that the next draw goes
// through CommitState.
VNResultEnum Render::RecordRenderTarget(bool force)
{
    if (mRequested.mRenderTarget == mRecordedTarget && !force)
        return VN_OK;
    VNResultEnum r;
    if (mRequested.mRenderTarget)
    {
        r = mCommandBuffer.WriteU32(CmdSetRenderTarget);
        if (r == VN_OK)
            r = mCommandBuffer.WritePointer(mRequested.mRenderTarget);
    }
    else
        r = mCommandBuffer.WriteU32(CmdResetRenderTarget);
    if (r != VN_OK)
        return r;
    mRecordedTarget = mRequested.mRenderTarget;
    mDirty = true;
    return VN_OK;
}

// The pending draw is flushed first so it stays ordered before the clear. The target is recorded
// so the clear hits the requested target even though the rest of the state is not committed. A
// null color clears with a default Color.
VNResultEnum Render::Clear(uint32_t flags, const Color* color, float depth, uint32_t stencil)
{
    if (const VNResultEnum r = FlushDraw(); r != VN_OK)
        return r;
    if (const VNResultEnum r = RecordRenderTarget(); r != VN_OK)
        return r;
    const Color c = color ? *color : Color();
    CommandBuffer& b = mCommandBuffer;
    if (b.WriteU32(CmdClear) != VN_OK || b.WriteU32(flags) != VN_OK || b.WriteExact(&c, sizeof c) != VN_OK ||
        b.WriteF32(depth) != VN_OK || b.WriteU32(stencil) != VN_OK)
        return VN_FAIL;
    return VN_OK;
}

// A call merges only when the pending draw is non-indexed, of the same list type, continues
// exactly after it, and no state change is waiting. For example, a pending TriangleList at 0 with
// count 2 plus a call at vertex 6 with count 3 becomes count 5. Otherwise the old draw is flushed,
// state is committed, and this call becomes the pending draw.
VNResultEnum Render::DrawPrimitive(int32_t type, uint32_t firstVertex, uint32_t count)
{
    const bool dirty = mDirty || (mRequested.mShader && mRequested.mShader->IsDirty());
    const uint32_t v = VerticesPerPrimitive(type);
    if (!mPendingIndexed && mPendingType == type && mPendingCount != 0 && v != 0 &&
        firstVertex == mPendingStart + mPendingCount * v && !dirty)
    {
        mPendingCount += count;
        return VN_OK;
    }
    if (const VNResultEnum r = FlushDraw(); r != VN_OK)
        return r;
    if (dirty)
        if (const VNResultEnum r = CommitState(); r != VN_OK)
            return r;
    mPendingIndexed = false;
    mPendingType = type;
    mPendingStart = firstVertex;
    mPendingCount = count;
    mPendingMinVertex = 0;
    mPendingVertexCount = 0;
    return VN_OK;
}

// A merge uses the same rule on indices and widens the vertex range to cover both draws. For
// example, pending min 0 with count 4 plus new min 4 with count 4 gives min 0 with count
// max(8,4)-0 = 8.
VNResultEnum Render::DrawIndexedPrimitive(int32_t type, uint32_t firstIndex, uint32_t count,
                                          uint32_t minVertex, uint32_t vertexCount)
{
    const bool dirty = mDirty || (mRequested.mShader && mRequested.mShader->IsDirty());
    const uint32_t v = VerticesPerPrimitive(type);
    if (mPendingIndexed && mPendingType == type && mPendingCount != 0 && v != 0 &&
        firstIndex == mPendingStart + mPendingCount * v && !dirty)
    {
        mPendingCount += count;
        const uint32_t newMin = std::min(mPendingMinVertex, minVertex);
        const uint32_t end = std::max(minVertex + vertexCount, mPendingMinVertex + mPendingVertexCount);
        mPendingMinVertex = newMin;
        mPendingVertexCount = end - newMin;
        return VN_OK;
    }
    if (const VNResultEnum r = FlushDraw(); r != VN_OK)
        return r;
    if (dirty)
        if (const VNResultEnum r = CommitState(); r != VN_OK)
            return r;
    mPendingIndexed = true;
    mPendingType = type;
    mPendingStart = firstIndex;
    mPendingCount = count;
    mPendingMinVertex = minVertex;
    mPendingVertexCount = vertexCount;
    return VN_OK;
}

// Uses mApplied's index buffer for the index size, falling back to 2 when there is none.
// CommitState has already recorded that buffer before this draw became pending. If a write fails,
// the pending draw is kept.
VNResultEnum Render::FlushDraw()
{
    if (mPendingCount == 0)
        return VN_OK;
    CommandBuffer& b = mCommandBuffer;
    const auto type = static_cast<uint32_t>(mPendingType);
    if (mPendingIndexed)
    {
        const uint32_t indexSize = mApplied.mIndexBuffer ? mApplied.mIndexBuffer->GetIndexSize() : 2;
        if (b.WriteU32(CmdDrawIndexedPrimitive) != VN_OK || b.WriteU32(type) != VN_OK ||
            b.WriteU32(indexSize) != VN_OK || b.WriteU32(mPendingStart) != VN_OK ||
            b.WriteU32(mPendingCount) != VN_OK || b.WriteU32(mPendingMinVertex) != VN_OK ||
            b.WriteU32(mPendingVertexCount) != VN_OK)
            return VN_FAIL;
    }
    else if (b.WriteU32(CmdDrawPrimitive) != VN_OK || b.WriteU32(type) != VN_OK ||
             b.WriteU32(mPendingStart) != VN_OK || b.WriteU32(mPendingCount) != VN_OK)
        return VN_FAIL;
    mPendingIndexed = false;
    mPendingType = PrimitiveNone;
    mPendingStart = mPendingCount = mPendingMinVertex = mPendingVertexCount = 0;
    return VN_OK;
}

// The recorded state is compared only while mDirty is set, and each differing field is recorded
// and copied into mApplied. mRecordAll, which a failed playback sets, forces every field once,
// starting with the target. Shader variables are checked on every commit.
VNResultEnum Render::CommitState()
{
    CommandBuffer& b = mCommandBuffer;
    GraphicsState& a = mApplied;
    const GraphicsState& q = mRequested;
    if (mDirty)
    {
        const bool all = mRecordAll;
        mRecordAll = false;
        if (const VNResultEnum r = RecordRenderTarget(all); r != VN_OK)
            return r;
        const bool targetChanged = all || q.mRenderTarget != a.mRenderTarget;
        a.mRenderTarget = q.mRenderTarget;
        a.mScaleX = q.mScaleX;
        a.mScaleY = q.mScaleY;
        a.mOffsetX = q.mOffsetX;
        a.mOffsetY = q.mOffsetY;
        // When the target changes and mRerecordScissorOnTargetChange is set, the scissor enable
        // and rectangle are recorded again even if they are equal.
        const bool forceScissor = targetChanged && mRerecordScissorOnTargetChange;

        if (all || q.mShader != a.mShader)
        {
            if (b.WriteU32(CmdSetShader) != VN_OK || b.WritePointer(q.mShader) != VN_OK)
                return VN_FAIL;
            // OnUnbind and OnBind run at record time, not when the command is played.
            if (a.mShader)
                a.mShader->OnUnbind();
            if (q.mShader)
                q.mShader->OnBind();
            a.mShader = q.mShader;
        }
        if (all || q.mVertexBuffer != a.mVertexBuffer)
        {
            // The vertex format is recorded only for a non-null buffer whose format id differs
            // from the applied buffer's, or when there is no applied buffer or all state is
            // forced.
            if (q.mVertexBuffer &&
                (all || !a.mVertexBuffer || a.mVertexBuffer->GetFormatId() != q.mVertexBuffer->GetFormatId()))
                if (b.WriteU32(CmdSetVertexFormat) != VN_OK ||
                    b.WriteU32(static_cast<uint32_t>(q.mVertexBuffer->GetFormatId())) != VN_OK)
                    return VN_FAIL;
            if (b.WriteU32(CmdSetVertexBuffer) != VN_OK || b.WritePointer(q.mVertexBuffer) != VN_OK)
                return VN_FAIL;
            a.mVertexBuffer = q.mVertexBuffer;
        }
        if (all || q.mIndexBuffer != a.mIndexBuffer)
        {
            if (b.WriteU32(CmdSetIndexBuffer) != VN_OK || b.WritePointer(q.mIndexBuffer) != VN_OK)
                return VN_FAIL;
            a.mIndexBuffer = q.mIndexBuffer;
        }
        if (all || q.mBlendMode != a.mBlendMode)
        {
            if (b.WriteU32(CmdSetBlendMode) != VN_OK ||
                b.WriteU32(static_cast<uint32_t>(q.mBlendMode)) != VN_OK)
                return VN_FAIL;
            a.mBlendMode = q.mBlendMode;
        }
        if (all || q.mScissorOn != a.mScissorOn || forceScissor)
        {
            if (b.WriteU32(CmdSetScissorEnabled) != VN_OK || b.WriteU8(q.mScissorOn ? 1 : 0) != VN_OK)
                return VN_FAIL;
            a.mScissorOn = q.mScissorOn;
        }
        // While scissor is off, a changed rectangle is not recorded, and SetState does not copy it
        // either. ToPixelRect reads mRequested, whose mapping was just copied into mApplied.
        if ((q.mScissorOn && !(q.mScissorRect == a.mScissorRect)) || forceScissor || all)
        {
            const float rect[4] = {q.mScissorRect.x, q.mScissorRect.y, q.mScissorRect.width,
                                   q.mScissorRect.height};
            uint32_t pixels[4];
            ToPixelRect(rect, pixels);
            if (b.WriteU32(CmdSetScissorRect) != VN_OK || b.WriteExact(pixels, sizeof pixels) != VN_OK)
                return VN_FAIL;
            a.mScissorRect = q.mScissorRect;
        }
        // The write flag matters only with the test on. Its byte is recorded only then, and
        // PlayRecord reads it only then.
        if (all || q.mDepthTest != a.mDepthTest || (q.mDepthTest && q.mDepthWrite != a.mDepthWrite))
        {
            if (b.WriteU32(CmdSetDepth) != VN_OK || b.WriteU8(q.mDepthTest ? 1 : 0) != VN_OK)
                return VN_FAIL;
            if (q.mDepthTest && b.WriteU8(q.mDepthWrite ? 1 : 0) != VN_OK)
                return VN_FAIL;
            a.mDepthTest = q.mDepthTest;
            a.mDepthWrite = q.mDepthWrite;
        }
        mDirty = false;
    }
    // Recorded even when no other state changed, so variable updates between draws of the same
    // state still reach the device.
    if (q.mShader && q.mShader->IsDirty())
    {
        if (b.WriteU32(CmdShaderVariables) != VN_OK || b.WritePointer(q.mShader) != VN_OK)
            return VN_FAIL;
        if (const VNResultEnum r = q.mShader->RecordVariables(b); r != VN_OK)
            return r;
    }
    return VN_OK;
}

// A repeat of the same state pointer is skipped unless force is set. A caller that edits a state
// object in place must therefore pass force. The copy lambda sets mDirty only on a real
// difference.
void Render::SetState(const GraphicsState* state, bool force)
{
    if (!state || (state == mCurrentSource && !force))
        return;
    mCurrentSource = state;
    GraphicsState& q = mRequested;
    auto copy = [this](auto& dst, const auto& src)
    {
        if (!(dst == src))
        {
            dst = src;
            mDirty = true;
        }
    };
    // The target's scale and offset travel with it and change only when the target itself changes.
    if (q.mRenderTarget != state->mRenderTarget)
    {
        q.mRenderTarget = state->mRenderTarget;
        q.mScaleX = state->mScaleX;
        q.mScaleY = state->mScaleY;
        q.mOffsetX = state->mOffsetX;
        q.mOffsetY = state->mOffsetY;
        mDirty = true;
    }
    copy(q.mShader, state->mShader);
    copy(q.mVertexBuffer, state->mVertexBuffer);
    copy(q.mIndexBuffer, state->mIndexBuffer);
    copy(q.mBlendMode, state->mBlendMode);
    copy(q.mScissorOn, state->mScissorOn);
    // The rectangle and depth-write flag are copied only while their enable is on, which matches
    // how CommitState compares them.
    if (q.mScissorOn)
        copy(q.mScissorRect, state->mScissorRect);
    copy(q.mDepthTest, state->mDepthTest);
    if (q.mDepthTest)
        copy(q.mDepthWrite, state->mDepthWrite);
}

// Takes only the target and its mapping from state and leaves the rest of mRequested unchanged.
void Render::SetRenderTargetState(const GraphicsState* state)
{
    if (!state || mRequested.mRenderTarget == state->mRenderTarget)
        return;
    mRequested.mRenderTarget = state->mRenderTarget;
    mRequested.mScaleX = state->mScaleX;
    mRequested.mScaleY = state->mScaleY;
    mRequested.mOffsetX = state->mOffsetX;
    mRequested.mOffsetY = state->mOffsetY;
    mDirty = true;
}

// All three copies get the same default state with the render's mapping, so no field looks
// changed.
void Render::ResetState()
{
    GraphicsState d;
    d.mScaleX = mScaleX;
    d.mScaleY = mScaleY;
    d.mOffsetX = mOffsetX;
    d.mOffsetY = mOffsetY;
    mApplied = d;
    mRequested = d;
    mPlayedState = d;
}

// Also forgets the last state source and both targets, and sets mDirty, before calling
// OnStateReset, which here returns VN_OK.
void Render::ResetStateCache()
{
    ResetState();
    mCurrentSource = nullptr;
    mRecordedTarget = nullptr;
    mPlayedTarget = nullptr;
    mDirty = true;
    OnStateReset();
}

// The end marker is appended, then the buffer is rewound and read opcode by opcode. If the marker
// cannot be written, the buffer is rewound without playing anything. After a successful playback
// the buffer is empty again, and the applied state and target become the played ones.
VNResultEnum Render::Playback()
{
    CommandBuffer& b = mCommandBuffer;
    if (b.WriteU32(CmdEnd) != VN_OK)
    {
        b.Seek(0, 0);
        return VN_FAIL;
    }
    b.Seek(0, 0);
    for (;;)
    {
        uint32_t opcode = 0;
        bool end = false;
        VNResultEnum r = b.ReadU32(opcode);
        if (r == VN_OK)
            r = PlayRecord(opcode, end);
        if (r == VN_OK && end)
        {
            b.Seek(0, 0);
            mPlayedState = mApplied;
            mPlayedTarget = mRecordedTarget;
            // Caches are resized only between frames, when no recorded command refers to their
            // buffers.
            if (!mFrameOpen)
                FitCachesToLastFrame();
            return VN_OK;
        }
        if (r != VN_OK)
        {
            // A failed frame is dropped whole: the next one records from the start, and since the device took
            // an unknown part of this one, every state is recorded again.
            DropRecorded();
            mRecordAll = true;
            return r;
        }
    }
}

// A side must be non-zero and within both the device's limit and kMaxTextureSide. The top level's
// byte size must also be within kMaxTextureBytes.
bool Render::FitsTexture(uint32_t width, uint32_t height, int32_t compression) const
{
    const uint32_t side = std::min(GetMaxTextureSide(), kMaxTextureSide);
    if (width == 0 || height == 0 || width > side || height > side)
        return false;
    return TextureLevelSize(width, height, compression) <= kMaxTextureBytes;
}

// Each case must read its arguments in exactly the order and widths that the recording side wrote
// them, or every later opcode is misread.
VNResultEnum Render::PlayRecord(uint32_t opcode, bool& end)
{
    CommandBuffer& b = mCommandBuffer;
    switch (opcode)
    {
    case CmdClear:
    {
        uint32_t flags = 0, stencil = 0;
        Color c;
        float depth = 0.0f;
        if (b.ReadU32(flags) != VN_OK || b.ReadExact(&c, sizeof c) != VN_OK || b.ReadF32(depth) != VN_OK ||
            b.ReadU32(stencil) != VN_OK)
            return VN_FAIL;
        return DoClear(flags, &c, depth, stencil);
    }
    case CmdBeginScene:
        return DoBeginScene();
    case CmdEndScene:
        return DoEndScene();
    case CmdPresent:
    {
        const VNResultEnum r = DoPresent();
        // Textures filled later are told of the present only after DoPresent, and DoPresent's
        // result is returned either way.
        if (FillsTexturesLater())
            TextureFills::Instance().OnPresented();
        return r;
    }
    case CmdSetRenderTarget:
    {
        Texture* t = nullptr;
        if (b.ReadPointer(t) != VN_OK)
            return VN_FAIL;
        return DoSetRenderTarget(t);
    }
    case CmdResetRenderTarget:
        return DoSetRenderTarget(nullptr);
    case CmdSetShader:
    {
        ShaderImpl* s = nullptr;
        if (b.ReadPointer(s) != VN_OK)
            return VN_FAIL;
        return DoSetShader(s);
    }
    case CmdShaderVariables:
    {
        ShaderImpl* s = nullptr;
        // Unlike the other pointer commands, a null shader here fails the playback.
        if (b.ReadPointer(s) != VN_OK || !s)
            return VN_FAIL;
        return s->PlayVariables(b);
    }
    case CmdSetVertexFormat:
    {
        uint32_t id = 0;
        if (b.ReadU32(id) != VN_OK)
            return VN_FAIL;
        return DoSetVertexFormat(id);
    }
    case CmdSetVertexBuffer:
    {
        VertexBufferImpl* v = nullptr;
        if (b.ReadPointer(v) != VN_OK)
            return VN_FAIL;
        return DoSetVertexBuffer(v);
    }
    case CmdSetIndexBuffer:
    {
        IndexBufferImpl* i = nullptr;
        if (b.ReadPointer(i) != VN_OK)
            return VN_FAIL;
        return DoSetIndexBuffer(i);
    }
    case CmdSetBlendMode:
    {
        uint32_t mode = 0;
        if (b.ReadU32(mode) != VN_OK)
            return VN_FAIL;
        return DoSetBlendMode(static_cast<int32_t>(mode));
    }
    case CmdSetScissorEnabled:
    {
        uint8_t on = 0;
        if (b.ReadU8(on) != VN_OK)
            return VN_FAIL;
        return DoSetScissorEnabled(on != 0);
    }
    case CmdSetScissorRect:
    {
        uint32_t rect[4];
        if (b.ReadExact(rect, sizeof rect) != VN_OK)
            return VN_FAIL;
        return DoSetScissorRect(rect);
    }
    case CmdSetDepth:
    {
        uint8_t test = 0, write = 0;
        if (b.ReadU8(test) != VN_OK)
            return VN_FAIL;
        if (test && b.ReadU8(write) != VN_OK)
            return VN_FAIL;
        return DoSetDepth(test != 0, write != 0);
    }
    case CmdDrawPrimitive:
    {
        uint32_t type = 0, first = 0, count = 0;
        if (b.ReadU32(type) != VN_OK || b.ReadU32(first) != VN_OK || b.ReadU32(count) != VN_OK)
            return VN_FAIL;
        return DoDrawPrimitive(static_cast<int32_t>(type), first, count);
    }
    case CmdDrawIndexedPrimitive:
    {
        // The six values are type, index size, start, count, min vertex and vertex count, as
        // FlushDraw writes them.
        uint32_t a[6];
        if (b.ReadExact(a, sizeof a) != VN_OK)
            return VN_FAIL;
        return DoDrawIndexedPrimitive(static_cast<int32_t>(a[0]), a[1], a[2], a[3], a[4], a[5]);
    }
    case CmdEnd:
        end = true;
        return VN_OK;
    default:
        // Nothing is consumed for an unknown opcode, so the next read starts right after it.
        return VN_OK; // unknown opcodes carry no arguments
    }
}

// On Init failure the cache is deleted and *out is left untouched.
VNResultEnum Render::CreateIndexCache(uint32_t size, uint32_t grow, BufferDoubleCacheBase** out, bool wide)
{
    VNResultEnum r;
    if (wide)
    {
        auto* cache = new IndexCache32(this);
        r = cache->Init(size, grow);
        if (r == VN_OK)
            *out = cache;
        else
            delete cache;
    }
    else
    {
        auto* cache = new IndexCache16(this);
        r = cache->Init(size, grow);
        if (r == VN_OK)
            *out = cache;
        else
            delete cache;
    }
    return r;
}

void Render::FitCachesToLastFrame()
{
    // Nothing recorded is left to point at the buffers that go. A buffer that cannot be made is made again
    // by the frame that needs it, so failures are not passed on.
    for (BufferDoubleCacheBase* c : mVertexCaches)
        if (c)
            (void)c->FitToLastFrame();
    if (mIndexCache16)
        (void)mIndexCache16->FitToLastFrame();
    if (mIndexCache32)
        (void)mIndexCache32->FitToLastFrame();
}

// Each pointer is nulled after deletion, so a second call does nothing. Each shader's DoUnload
// result is ignored.
void Render::ReleaseCachesAndShaders()
{
    for (BufferDoubleCacheBase* c : mVertexCaches)
        delete c;
    mVertexCaches.clear();
    delete mIndexCache16;
    mIndexCache16 = nullptr;
    delete mIndexCache32;
    mIndexCache32 = nullptr;
    auto unload = [](auto*& shader)
    {
        if (shader)
        {
            (void)shader->DoUnload();
            delete shader;
            shader = nullptr;
        }
    };
    unload(mGeomShader);
    unload(mTexturedMultShader);
    unload(mTexturedTintShader);
}

void Render::UnregisterBuffer(Buffer* b)
{
    Unregister(mBuffers, b);
    // The buffer is cleared from all three states so that no later comparison or FlushDraw's
    // index-size lookup reaches it.
    for (GraphicsState* state : {&mApplied, &mRequested, &mPlayedState})
    {
        if (static_cast<const Buffer*>(state->mVertexBuffer) == b)
            state->mVertexBuffer = nullptr;
        if (static_cast<const Buffer*>(state->mIndexBuffer) == b)
            state->mIndexBuffer = nullptr;
    }
    OnResourceGone(b);
}

void Render::UnregisterTexture(Texture* t)
{
    Unregister(mTextures, t);
    // Every shader implementation marks its variables changed before OnResourceGone.
    for (ShaderImpl* s : mShaderImpls)
        s->MarkAllChanged();
    OnResourceGone(t);
}

// Returns null for a negative or out-of-range id, and for a format whose slot holds no cache.
BufferDoubleCacheBase* Render::GetVertexCache(int32_t formatId) const
{
    if (formatId < 0 || static_cast<size_t>(formatId) >= mVertexCaches.size())
        return nullptr;
    return mVertexCaches[static_cast<size_t>(formatId)];
}

} // namespace render
