/*
 * Drives a RecordingRender through whole frames and checks the lines its back end logs on
 * playback, plus the raw bytes of one command-buffer record. Each test records draws between
 * BeginFrame and EndFrame, then Play runs Playback and takes the log, so the expectations cover
 * what the state cache chose to record: merged draws, split draws, re-sent state and dropped
 * frames. The fixture sets up a 1366×768 screen and a shared GraphicsState using the textured
 * shader with alpha blending. QuadWriter turns that state plus rectangles into draws. Tests change
 * fields of that state between draws to cause splits and re-records.
 */
#include "Core/Render/Render.h"

#include "Core/Render/RecordingRender.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Render/Shaders/Shader.h"
#include "Core/Render/Shaders/ShaderImpl.h"
#include "Core/Render/Texture.h"
#include "RenderTestUtil.h"

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include <memory>

using namespace render;
using Lines = std::vector<std::string>;

namespace
{

class RenderCore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The 1366×768 size fixes the projection logged throughout: 2/1366 ≈ 0.00146413 and -2/768
        // ≈ -0.00260417.
        RenderInitParam param;
        param.mWidth = 1366;
        param.mHeight = 768;
        ASSERT_EQ(r.InitRender(nullptr, param), VN_OK);
        state.mShader = r.GetTexturedMultShader()->GetImpl();
        state.mBlendMode = BlendAlpha;
        // The shader's projection points at the renderer's own matrix, so each binding of this
        // shader logs that matrix as a constant.
        r.GetTexturedMultShader()->SetProjection(&r.GetProjection());
    }

    // Plays the frame back and returns what the back end was asked, from the first draw-related record on.
    Lines Play()
    {
        EXPECT_EQ(r.Playback(), VN_OK);
        return r.TakeLog();
    }

    // Draws one w×h rectangle at (x, y) with the fixture's current state, so whatever state a test
    // sets before the call decides what the draw records.
    VNResultEnum Quad(float x, float y, float w = 10, float h = 10)
    {
        const test::QuadWriter::Quad q{x, y, w, h};
        return writer.Draw(state, &q, 1);
    }

    // Declared before writer, which is built from it, so the renderer exists by the time writer is
    // initialised.
    RecordingRender r;
    GraphicsState state;
    test::QuadWriter writer{r};
};

} // namespace

TEST_F(RenderCore, EmptyFramePlaysBeginEndPresent)
{
    ASSERT_TRUE(r.CheckDevice());
    ASSERT_EQ(r.BeginFrame(), VN_OK);
    ASSERT_EQ(r.EndFrame(), VN_OK);
    ASSERT_EQ(r.Present(), VN_OK);
    EXPECT_EQ(Play(), (Lines{"BeginScene", "EndScene", "Present"}));
    // The next frame records over the same bytes.
    EXPECT_EQ(r.GetCommandBuffer().Position(), 0u);
}

TEST_F(RenderCore, ConsecutiveQuadsMergeIntoOneIndexedDraw)
{
    ASSERT_EQ(r.BeginFrame(), VN_OK);
    // The second quad keeps the same state, so its four vertices and six indices follow the first
    // quad's in the same buffers, and the two can merge.
    ASSERT_EQ(Quad(0, 0), VN_OK);
    ASSERT_EQ(Quad(20, 0), VN_OK);
    ASSERT_EQ(r.EndFrame(), VN_OK);
    const Lines log = Play();
    ASSERT_GE(log.size(), 2u);
    // State of the first draw, then one draw of 4 triangles over the union of both vertex ranges.
    EXPECT_EQ(log, (Lines{"BeginScene", "SetShader S1", "SetVertexFormat 0", "SetVertexBuffer V1",
                          "SetIndexBuffer I1", "SetBlendMode 1", "SetMatrix Proj 0.00146413 -0.00260417",
                          "SetTexture null", "DrawIndexedPrimitive 3 2 0 4 0 8", "EndScene"}));
}

TEST_F(RenderCore, AStateChangeBetweenDrawsSplitsThem)
{
    ASSERT_EQ(r.BeginFrame(), VN_OK);
    ASSERT_EQ(Quad(0, 0), VN_OK);
    // Only the blend mode changes, which is enough to end the batch. The second draw then starts
    // at index 6 and vertex 4, just past the first quad's six indices and four vertices, and
    // SetBlendMode 2 is logged between the two draws.
    state.mBlendMode = BlendAdditive;
    ASSERT_EQ(Quad(20, 0), VN_OK);
    ASSERT_EQ(r.EndFrame(), VN_OK);
    Lines log = Play();
    // Only the last four lines are compared; the records before the first draw are the same as in
    // the merged case.
    const Lines tail(log.end() - 4, log.end());
    EXPECT_EQ(tail, (Lines{"DrawIndexedPrimitive 3 2 0 2 0 4", "SetBlendMode 2",
                           "DrawIndexedPrimitive 3 2 6 2 4 4", "EndScene"}));
}

TEST_F(RenderCore, StripsAreNeverMergedListsAre)
{
    // A forced SetState with the geometry shader gives the bare DrawPrimitive calls below a bound
    // state.
    state.mShader = r.GetGeomShader()->GetImpl();
    r.SetState(&state, true);
    ASSERT_EQ(r.BeginFrame(), VN_OK);
    ASSERT_EQ(r.DrawPrimitive(TriangleStrip, 0, 2), VN_OK);
    // A two-triangle strip spans four vertices, so this strip starts right where the first one
    // ends and is still drawn on its own.
    ASSERT_EQ(r.DrawPrimitive(TriangleStrip, 4, 2), VN_OK);
    ASSERT_EQ(r.DrawPrimitive(LineList, 8, 1), VN_OK);
    ASSERT_EQ(r.DrawPrimitive(LineList, 10, 2), VN_OK); // continues 8 + 1 × 2
    ASSERT_EQ(r.DrawPrimitive(LineList, 20, 1), VN_OK); // a gap: a new draw
    ASSERT_EQ(r.EndFrame(), VN_OK);
    Lines draws;
    // Only the draw lines are kept; state records are not under test here.
    for (const std::string& l : Play())
        if (l.rfind("Draw", 0) == 0)
            draws.push_back(l);
    // The two contiguous line lists come out as one draw of 1 + 2 = 3 lines from vertex 8.
    EXPECT_EQ(draws, (Lines{"DrawPrimitive 4 0 2", "DrawPrimitive 4 4 2", "DrawPrimitive 1 8 3",
                            "DrawPrimitive 1 20 1"}));
}

// A vertex buffer deleted after a frame bound it (the buffers of a level's effects go with the level) is
// forgotten by the state cache: the next draw binds its own buffer with its format and never reads the gone
// one.
TEST_F(RenderCore, ABufferDeletedAfterItWasBoundIsNeverReadAgain)
{
    VertexBufferImpl* own = nullptr;
    ASSERT_EQ(r.CreateVertexBuffer(SVertex2D::Format(), 16, true, &own), VN_OK);
    state.mVertexBuffer = own;
    r.SetState(&state, true);
    ASSERT_EQ(r.BeginFrame(), VN_OK);
    ASSERT_EQ(r.DrawPrimitive(TriangleList, 0, 1), VN_OK);
    ASSERT_EQ(r.EndFrame(), VN_OK);
    const Lines first = Play();
    // Tells whether any log line starts with the given record name.
    const auto bound = [](const Lines& log, const std::string& what)
    { return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(what, 0) == 0; }); };
    ASSERT_TRUE(bound(first, "SetVertexBuffer"));
    // After this point nothing may read own; the second frame runs with that buffer gone and the
    // state pointing at none.
    delete own;
    state.mVertexBuffer = nullptr;

    ASSERT_EQ(r.BeginFrame(), VN_OK);
    ASSERT_EQ(Quad(0, 0), VN_OK);
    ASSERT_EQ(r.EndFrame(), VN_OK);
    const Lines next = Play();
    // Had the cache still counted the deleted buffer as bound, these records could have been
    // skipped as unchanged.
    EXPECT_TRUE(bound(next, "SetVertexFormat")) << "the format is told again";
    EXPECT_TRUE(bound(next, "SetVertexBuffer")) << "the quad's buffer is bound";
}

TEST_F(RenderCore, TargetChangeReRecordsScissorEvenWhenOffAndUnchanged)
{
    Image* target = nullptr;
    // The unique_ptr below owns the 64×32 target and frees it when the test ends.
    ASSERT_EQ(r.CreateRenderTarget(64, 32, &target, true), VN_OK);
    std::unique_ptr<Image> owner(target);
    ASSERT_EQ(r.BeginFrame(), VN_OK);
    ASSERT_EQ(Quad(0, 0), VN_OK);
    // Empties the log so the filter below sees only what this frame plays back.
    r.TakeLog();
    // A copy of the fixture state aimed at the target is swapped in for one draw and then swapped
    // out again, which leaves the fixture state as it was for the third draw.
    GraphicsState inTarget = state;
    inTarget.mRenderTarget = target->GetTexture();
    std::swap(state, inTarget);
    ASSERT_EQ(Quad(0, 0), VN_OK);
    std::swap(state, inTarget);
    ASSERT_EQ(Quad(0, 0), VN_OK);
    ASSERT_EQ(r.EndFrame(), VN_OK);
    Lines log = Play();
    Lines filtered;
    for (const std::string& l : log)
        if (l.rfind("SetRenderTarget", 0) == 0 || l.rfind("SetScissor", 0) == 0)
            filtered.push_back(l);
    // The first draw changes no target; each change after it re-records both scissor records.
    EXPECT_EQ(filtered, (Lines{"SetRenderTarget T1", "SetScissorEnabled 0", "SetScissorRect 0 0 0 0",
                               "SetRenderTarget null", "SetScissorEnabled 0", "SetScissorRect 0 0 0 0"}));
}

TEST_F(RenderCore, ScissorRectangleIsMappedToPixels)
{
    RenderInitParam param;
    param.mWidth = 800;
    param.mHeight = 600;
    param.mScaleX = 2.0f;
    param.mScaleY = 0.5f;
    param.mOffsetX = 10.0f;
    param.mOffsetY = -4.0f;
    ASSERT_EQ(r.SwitchScreenMode(param), VN_OK);
    state.mScaleX = 2.0f;
    state.mScaleY = 0.5f;
    state.mOffsetX = 10.0f;
    state.mOffsetY = -4.0f;
    state.mScissorOn = true;
    // The mapping adds the offset and then scales: (5+10)×2 = 30, (20−4)×0.5 = 8, 100.7×2 = 201.4
    // gives 201, and 50×0.5 = 25.
    state.mScissorRect = math::Rect(5, 20, 100.7f, 50);
    // Drops the lines logged by the screen-mode switch.
    r.TakeLog();
    ASSERT_EQ(r.BeginFrame(), VN_OK);
    ASSERT_EQ(Quad(0, 0), VN_OK);
    ASSERT_EQ(r.EndFrame(), VN_OK);
    Lines scissor;
    for (const std::string& l : Play())
        if (l.rfind("SetScissor", 0) == 0)
            scissor.push_back(l);
    EXPECT_EQ(scissor, (Lines{"SetScissorEnabled 1", "SetScissorRect 30 8 201 25"}));
}

TEST_F(RenderCore, FailedDeviceCheckDropsWhatWasRecorded)
{
    ASSERT_EQ(r.BeginFrame(), VN_OK);
    ASSERT_EQ(Quad(0, 0), VN_OK);
    // Something has been recorded, so the rewind to zero below can be seen.
    ASSERT_GT(r.GetCommandBuffer().Position(), 0u);
    // Marking the recording device unusable makes CheckDevice fail and discard the frame recorded
    // so far.
    r.mDeviceUsable = false;
    EXPECT_FALSE(r.CheckDevice());
    EXPECT_EQ(r.GetCommandBuffer().Position(), 0u);
    // EndFrame records into the emptied buffer, which is why the log below opens with an EndScene
    // that has no BeginScene.
    ASSERT_EQ(r.EndFrame(), VN_OK);
    r.mDeviceUsable = true;
    ASSERT_TRUE(r.CheckDevice());
    ASSERT_EQ(r.BeginFrame(), VN_OK);
    ASSERT_EQ(r.EndFrame(), VN_OK);
    ASSERT_EQ(r.Present(), VN_OK);
    const Lines log = Play();
    // The dropped draw is gone with its state records, and the state it set is recorded again when needed.
    EXPECT_EQ(log, (Lines{"EndScene", "BeginScene", "EndScene", "Present"}));
    ASSERT_EQ(r.BeginFrame(), VN_OK);
    ASSERT_EQ(Quad(0, 0), VN_OK);
    ASSERT_EQ(r.EndFrame(), VN_OK);
    const Lines again = Play();
    // Shader and projection show up again although nothing changed them since the dropped frame;
    // the cache no longer counts them as sent.
    EXPECT_NE(std::find(again.begin(), again.end(), "SetShader S1"), again.end());
    EXPECT_NE(std::find(again.begin(), again.end(), "SetMatrix Proj 0.00146413 -0.00260417"), again.end());
}

TEST_F(RenderCore, FailingBackEndStopsPlaybackAndRewinds)
{
    ASSERT_EQ(r.BeginFrame(), VN_OK);
    ASSERT_EQ(Quad(0, 0), VN_OK);
    ASSERT_EQ(r.EndFrame(), VN_OK);
    ASSERT_EQ(r.Present(), VN_OK);
    // The recording back end fails on the first record with this name, and playback stops there.
    r.mFailOn = "SetBlendMode";
    EXPECT_EQ(r.Playback(), VN_FAIL);
    Lines log = r.TakeLog();
    // The failing record is the last one logged, so nothing after it reached the back end.
    EXPECT_EQ(log.back(), "SetBlendMode 1");
    EXPECT_EQ(r.GetCommandBuffer().Position(), 0u);
    // The next frame plays from the start, not the tail of the failed one.
    ASSERT_EQ(r.BeginFrame(), VN_OK);
    ASSERT_EQ(r.EndFrame(), VN_OK);
    EXPECT_EQ(Play(), (Lines{"BeginScene", "EndScene"}));
    // The device took an unknown part of the failed frame: every state is recorded again, unchanged or not.
    ASSERT_EQ(r.BeginFrame(), VN_OK);
    ASSERT_EQ(Quad(0, 0), VN_OK);
    ASSERT_EQ(r.EndFrame(), VN_OK);
    const Lines again = Play();
    // Each of these must appear in the frame after the failure, although none of them changed.
    for (const char* expected :
         {"SetRenderTarget null", "SetShader S1", "SetBlendMode 1", "SetScissorEnabled 0", "SetDepth 0 0",
          "SetMatrix Proj 0.00146413 -0.00260417"})
        EXPECT_NE(std::find(again.begin(), again.end(), expected), again.end()) << expected;
}

TEST_F(RenderCore, DepthRecordCarriesWriteOnlyWhileTesting)
{
    state.mShader = r.GetGeomShader()->GetImpl();
    CommandBuffer& b = r.GetCommandBuffer();
    state.mDepthTest = true;
    state.mDepthWrite = false;
    r.SetState(&state, true);
    // Remembers where the next draw's records begin, so the scan below looks at nothing older.
    const uint32_t start = b.Position();
    ASSERT_EQ(r.DrawPrimitive(TriangleList, 0, 1), VN_OK);
    // Find the CmdSetDepth record: opcode then two bytes (test 1, write 0).
    const uint8_t* data = b.GetData();
    bool found = false;
    // Every byte offset is tried, and memcpy reads the four-byte opcode without assuming its
    // alignment; a record needs six bytes, hence the bound.
    for (uint32_t p = start; p + 6 <= b.Position(); ++p)
    {
        uint32_t op;
        std::memcpy(&op, data + p, 4);
        if (op == CmdSetDepth && data[p + 4] == 1 && data[p + 5] == 0)
            found = true;
    }
    EXPECT_TRUE(found);
    state.mDepthTest = false;
    r.SetState(&state, true);
    ASSERT_EQ(r.DrawPrimitive(TriangleList, 0, 1), VN_OK);
    r.EndFrame();
    Lines depth;
    for (const std::string& l : Play())
        if (l.rfind("SetDepth", 0) == 0)
            depth.push_back(l);
    // Test on with write off logs 1 0; turning the test off logs 0 0.
    EXPECT_EQ(depth, (Lines{"SetDepth 1 0", "SetDepth 0 0"}));
}

TEST_F(RenderCore, SetStateComparesOnlyWhatMatters)
{
    // a is a default state except for the two fields set below, both of which the comparison must
    // ignore.
    GraphicsState a;
    a.mScissorRect = math::Rect(1, 2, 3, 4); // scissor off: the rectangle is not taken
    a.mDepthWrite = false;                   // depth test off: the write flag is not taken
    r.SetState(&a, false);
    EXPECT_EQ(r.GetRequestedState().mScissorRect, math::Rect());
    EXPECT_TRUE(r.GetRequestedState().mDepthWrite);

    // The same source is not read again unless forced.
    a.mBlendMode = BlendAdditive;
    r.SetState(&a, false);
    // The unforced call on the same object changes nothing, so the blend mode stays at what a held
    // when it was first taken.
    EXPECT_EQ(r.GetRequestedState().mBlendMode, BlendNone);
    r.SetState(&a, true);
    EXPECT_EQ(r.GetRequestedState().mBlendMode, BlendAdditive);

    // The mapping travels only with a target change.
    GraphicsState b = a;
    // A different object is read, but its target is the same as a's, so the new scale is not
    // taken.
    b.mScaleX = 3.0f;
    r.SetState(&b, false);
    EXPECT_EQ(r.GetRequestedState().mScaleX, 1.0f);
    Image* target = nullptr;
    ASSERT_EQ(r.CreateRenderTarget(8, 8, &target, false), VN_OK);
    std::unique_ptr<Image> owner(target);
    // Giving b a render target is a target change, and the scale comes along with it.
    b.mRenderTarget = target->GetTexture();
    r.SetState(&b, true);
    EXPECT_EQ(r.GetRequestedState().mScaleX, 3.0f);
}

TEST_F(RenderCore, ShaderConstantsAreResentOnlyWhenChangedOrRebound)
{
    Texture* t1 = nullptr;
    ASSERT_EQ(r.CreateTexture(&t1), VN_OK);
    std::unique_ptr<Texture> o1(t1);
    ShaderTextured* a = r.GetTexturedMultShader();
    ShaderTextured* b = r.GetTexturedTintShader();
    a->SetTexture(t1);
    // Shader b gets the same projection and texture as a, so the only reason either one's
    // constants are sent again is that the shader was bound again.
    b->SetProjection(&r.GetProjection());
    b->SetTexture(t1);
    auto constantsIn = [](const Lines& log)
    {
        Lines out;
        for (const std::string& l : log)
            if (l.rfind("SetMatrix", 0) == 0 || l.rfind("SetTexture", 0) == 0 || l.rfind("SetShader", 0) == 0)
                out.push_back(l);
        return out;
    };

    ASSERT_EQ(r.BeginFrame(), VN_OK);
    ASSERT_EQ(Quad(0, 0), VN_OK);
    ASSERT_EQ(Quad(50, 0), VN_OK); // same texture and projection: nothing resent
    // Binding S2 sends its projection and texture even though their values match S1's.
    state.mShader = b->GetImpl();
    ASSERT_EQ(Quad(100, 0), VN_OK);
    state.mShader = a->GetImpl();
    ASSERT_EQ(Quad(150, 0), VN_OK); // back to A: all of A's constants again
    ASSERT_EQ(r.EndFrame(), VN_OK);
    EXPECT_EQ(constantsIn(Play()),
              (Lines{"SetShader S1", "SetMatrix Proj 0.00146413 -0.00260417", "SetTexture T1", "SetShader S2",
                     "SetMatrix Proj 0.00146413 -0.00260417", "SetTexture T1", "SetShader S1",
                     "SetMatrix Proj 0.00146413 -0.00260417", "SetTexture T1"}));
}

TEST_F(RenderCore, UnknownConstantSetterDoesNothing)
{
    // The back end knows only the Proj constant, so color2 resolves to nothing and its setter is
    // logged as missing:color2.
    r.mShaderConstants = {{"Proj", 0}};
    ShaderImpl* impl = nullptr;
    ASSERT_EQ(r.CreateShader("", "", &impl), VN_OK);
    std::unique_ptr<ShaderImpl> owner(impl);
    ShaderScalarVariable<math::Point4, 1>* color2 = nullptr;
    // The setup succeeds even for a constant the program lacks (optimised away); setting it must not fail a
    // frame.
    ASSERT_EQ(impl->AddVariable("color2", ShaderImpl::kPixelTable, &color2), VN_OK);
    color2->Set(math::Point4(1, 0, 0, 1));
    state.mShader = impl;
    ASSERT_EQ(r.BeginFrame(), VN_OK);
    ASSERT_EQ(Quad(0, 0), VN_OK);
    ASSERT_EQ(r.EndFrame(), VN_OK);
    const Lines log = Play();
    EXPECT_NE(std::find(log.begin(), log.end(), "SetPoint4 missing:color2 1 0 0 1"), log.end());
    // The frame still ends with EndScene, so the unknown constant did not stop playback.
    EXPECT_EQ(log.back(), "EndScene");
}

TEST_F(RenderCore, CachesRestartEachFrameAndRefuseDoubleBegin)
{
    ASSERT_EQ(r.BeginFrame(), VN_OK);
    // BeginFrame of the renderer already began this cache, so beginning it a second time fails;
    // EndFrame below behaves the same way.
    EXPECT_EQ(r.GetVertexCache(0)->BeginFrame(), VN_FAIL);
    ASSERT_EQ(Quad(0, 0), VN_OK);
    ASSERT_EQ(r.EndFrame(), VN_OK);
    EXPECT_EQ(r.GetVertexCache(0)->EndFrame(), VN_FAIL);
    // Plays the first frame and discards its log so that only the second frame is checked.
    ASSERT_EQ(r.Playback(), VN_OK);
    r.TakeLog();
    ASSERT_EQ(r.BeginFrame(), VN_OK);
    ASSERT_EQ(Quad(0, 0), VN_OK); // first vertex 0 again: buffers count as empty in a new frame
    ASSERT_EQ(r.EndFrame(), VN_OK);
    const Lines log = Play();
    EXPECT_NE(std::find(log.begin(), log.end(), "DrawIndexedPrimitive 3 2 0 2 0 4"), log.end());
    EXPECT_EQ(r.GetVertexCache(2), nullptr); // SVertexRT has no cache
    EXPECT_NE(r.GetIndexCache32(), nullptr);
}
