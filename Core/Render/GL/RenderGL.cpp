/*
 * Runs the engine's renderer on an OpenGL 4.5 core context made through SDL.
 * InitRenderOnNativeWindow creates the context, then one vertex array object per vertex format and
 * one shared sampler, and InitDeviceState then clears, swaps and applies fixed state. The Do*
 * methods turn the base Render's commands into GL calls. They keep the current shader, format,
 * buffers, target and scissor rectangle in members, so a later change of format or target can
 * apply the others again. Device loss is emulated from the window's minimised flag: LostDevice and
 * ResetDevice notify every buffer, texture and shader. The destructor frees their GL objects
 * before it deletes the context.
 */
#include "Core/Render/GL/RenderGL.h"

#include "Core/App/Window.h"
#include "Core/Base/Log.h"
#include "Core/Base/Sanitizer.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Render/GL/BufferGL.h"
#include "Core/Render/GL/GLCheck.h"
#include "Core/Render/GL/ShaderImplGL.h"
#include "Core/Render/GL/TextureGL.h"
#include "Core/Render/Shaders/BuiltinShaders.h"
#include "Core/Render/VertexFormat.h"

#include <SDL.h>

#if CORV_ASAN
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#endif

namespace render
{
namespace
{

#if CORV_ASAN
// The GL driver keeps a few bytes per helper thread and is unloaded when the context goes; the
// leak checker then sees memory of an unknown module it cannot attribute. Pinning the driver keeps
// its allocations named, so scripts/lsan.supp can leave the driver's own memory out.
void PinGLDriverForLeakChecks()
{
    // Walks every loaded module. For each one whose name matches, dlopen with RTLD_NOLOAD only
    // takes another reference to the module that is already loaded, and RTLD_NODELETE keeps it
    // mapped after the context lets it go.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int
        {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Returning 0 keeps the walk going, so every matching module is pinned, not just the
            // first.
            return 0;
        },
        nullptr);
}
#else
void PinGLDriverForLeakChecks() {}
#endif

// Shorthand for log messages that take no arguments.
void LogLine(const wchar_t* text)
{
    base::LogMessage(*base::MainLog::Instance(), text);
}

// Attribute locations the translated vertex programs read (see VertexInputLocation).
GLuint AttributeLocation(const VertexElement& e, uint32_t texIndex)
{
    // Locations are: position 0, diffuse 1, specular 2, the n-th texture coordinate 3 + n, and
    // normal 11. Any other usage gets 15. A format with two texture coordinates puts them at 3 and
    // 4.
    switch (e.mUsage)
    {
    case UsagePositionXYZ:
    case UsagePositionXYZW:
        return 0;
    case UsageDiffuse:
        return 1;
    case UsageSpecular:
        return 2;
    case UsageTexCoord:
        // texIndex is counted by the caller, one step per texture coordinate already placed in the
        // format.
        return 3 + texIndex;
    case UsageNormal:
        return 11;
    }
    return 15;
}

// Unknown primitive types draw as triangle lists, the same default VertexCount uses.
GLenum PrimitiveMode(int32_t type)
{
    switch (type)
    {
    case PointList:
        return GL_POINTS;
    case LineList:
        return GL_LINES;
    case LineStrip:
        return GL_LINE_STRIP;
    case TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case TriangleFan:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

// Turns a primitive count into the vertex or index count a GL draw takes. For 4 primitives: a
// triangle list needs 12, a strip or fan 6, a line list 8, a line strip 5.
uint32_t VertexCount(int32_t type, uint32_t primitives)
{
    switch (type)
    {
    case PointList:
        return primitives;
    case LineList:
        return primitives * 2;
    case LineStrip:
        return primitives + 1;
    case TriangleStrip:
    case TriangleFan:
        return primitives + 2;
    default:
        return primitives * 3;
    }
}

} // namespace

RenderGL::RenderGL()
{
    // ApplyTargetState resets the scissor rectangle to the whole target on each target change, so
    // this back end sets the flag.
    mRerecordScissorOnTargetChange = true;
}

RenderGL::~RenderGL()
{
    // mContext is set only after a context was created. Without one there are no GL objects to
    // delete, so only the caches are released.
    if (mContext)
    {
        // GL deletes act on the current context, so it is made current before the caches, shaders
        // and resources go.
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(mNativeWindow), static_cast<SDL_GLContext>(mContext));
        ReleaseCachesAndShaders();
        // GL objects still owned elsewhere are freed while the context exists; their owners delete empty
        // shells.
        for (Buffer* b : mBuffers)
        {
            // A buffer is either a vertex or an index implementation, and dynamic_cast picks which
            // ReleaseGL to call.
            if (auto* v = dynamic_cast<VertexBufferImplGL*>(b))
                v->ReleaseGL();
            else if (auto* i = dynamic_cast<IndexBufferImplGL*>(b))
                i->ReleaseGL();
        }
        for (Texture* t : mTextures)
            static_cast<TextureGL*>(t)->ReleaseGL();
        for (ShaderImpl* s : mShaderImpls)
            static_cast<ShaderImplGL*>(s)->ReleaseGL();
        // The ring, vertex arrays and sampler belong to this object. They go after the resources
        // that used them and before the context itself.
        mBufferRing.Release();
        glDeleteVertexArrays(static_cast<GLsizei>(std::size(mVertexArrays)), mVertexArrays);
        glDeleteSamplers(1, &mSampler);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
    }
    else
        ReleaseCachesAndShaders();
}

namespace
{
// The version and renderer of the current context, as the player's driver names them.
std::wstring DescribeCurrentContext()
{
    // glGetString can return null; "?" then keeps the message readable.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return L"OpenGL " + base::ToWide(version ? version : "?", base::kEncodingUtf8) + L" on " +
           base::ToWide(renderer ? renderer : "?", base::kEncodingUtf8);
}

// Without a 4.5 core context: the newest context the system does give, for the player's message. The
// window's 4.5 core attributes are set back afterwards.
std::wstring ProbeOfferedContext(SDL_Window* window)
{
    struct Try
    {
        int major, minor, profile;
    };
    // Tried from newest to oldest, so the first context that can be made current names the best
    // the system gives. The last entry sets no profile bit and asks for a plain 2.1 context.
    const Try tries[] = {{4, 4, SDL_GL_CONTEXT_PROFILE_CORE}, {4, 3, SDL_GL_CONTEXT_PROFILE_CORE},
                         {4, 2, SDL_GL_CONTEXT_PROFILE_CORE}, {4, 1, SDL_GL_CONTEXT_PROFILE_CORE},
                         {4, 0, SDL_GL_CONTEXT_PROFILE_CORE}, {3, 3, SDL_GL_CONTEXT_PROFILE_CORE},
                         {3, 2, SDL_GL_CONTEXT_PROFILE_CORE}, {2, 1, 0}};
    std::wstring found;
    for (const Try& t : tries)
    {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, t.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, t.minor);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, t.profile);
        // Each probe context is made current only long enough to read its strings, then released
        // and deleted.
        SDL_GLContext probe = SDL_GL_CreateContext(window);
        if (probe == nullptr)
            continue;
        // A context that exists but cannot be made current leaves found empty, so the next entry
        // is tried.
        if (SDL_GL_MakeCurrent(window, probe) == 0)
            found = DescribeCurrentContext();
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(probe);
        if (!found.empty())
            break;
    }
    // SDL applies these attributes when a context is created. Without this restore, a later
    // creation would ask for whatever was tried last.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    return found.empty() ? std::wstring(L"no OpenGL context at all") : found;
}
} // namespace

// mWindow is kept for Render::InitRender, which InitRenderOnNativeWindow calls at its end; on a
// bare SDL window it stays null.
VNResultEnum RenderGL::InitRender(app::Window* window, const RenderInitParam& param)
{
    if (!window)
        return VN_FAIL;
    mWindow = window;
    return InitRenderOnNativeWindow(window->GetNativeHandle(), param);
}

VNResultEnum RenderGL::InitRenderOnNativeWindow(void* sdlWindow, const RenderInitParam& param)
{
    // A renderer that already has a context refuses a second initialisation and keeps the one it
    // has.
    if (!sdlWindow || mContext)
        return VN_FAIL;
    mNativeWindow = sdlWindow;
    mWidth = param.mWidth;
    mHeight = param.mHeight;
    mWindowed = param.mWindowed;

    // If creation fails, the probe finds what the system offers instead, and GetOfferedInstead
    // later reports it.
    SDL_GLContext context = SDL_GL_CreateContext(static_cast<SDL_Window*>(sdlWindow));
    if (!context)
    {
        base::LogMessage(*base::MainLog::Instance(), L"SDL_GL_CreateContext failed: %s\n") %
            base::ToWide(SDL_GetError(), base::kEncodingUtf8);
        mOfferedInstead = ProbeOfferedContext(static_cast<SDL_Window*>(sdlWindow));
        base::LogMessage(*base::MainLog::Instance(), L"OpenGL 4.5 is required; this system offers %s\n") %
            mOfferedInstead;
        return VN_FAIL;
    }
    mContext = context;
    // From here on, failures keep mContext, so the destructor still deletes the context.
    if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(sdlWindow), context) != 0)
        return VN_FAIL;
    // Swap interval 0 turns vsync off, so presenting does not wait for the display.
    SDL_GL_SetSwapInterval(0);
    // Called once the context is current, so the driver module is loaded by now. In builds without
    // the sanitizer this does nothing.
    PinGLDriverForLeakChecks();
    // libepoxy reports the version times ten: 4.5 is 45, 3.3 is 33. A context can come back older
    // than requested, so this is checked after creation.
    if (epoxy_gl_version() < 45)
    {
        mOfferedInstead = DescribeCurrentContext();
        base::LogMessage(*base::MainLog::Instance(), L"OpenGL 4.5 is required; this system offers %s\n") %
            mOfferedInstead;
        return VN_FAIL;
    }
    // One GL limit covers both sides, so the same value is logged as width and height. A
    // non-positive answer keeps the default kMaxTextureSide.
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    base::LogMessage(*base::MainLog::Instance(), L"Max texture Width: %d\n") % maxTexture;
    base::LogMessage(*base::MainLog::Instance(), L"Max texture Height: %d\n") % maxTexture;
    if (maxTexture > 0)
        mMaxTextureSide = static_cast<uint32_t>(maxTexture);
    // Missing DXT support is only logged; initialisation goes on.
    if (!epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc"))
        LogLine(L"GL_EXT_texture_compression_s3tc is missing: DXT textures will fail\n");
    // The scissor test is part of core GL, so it is always available on this back end.
    mScissorSupported = true;
    // Either the ARB or the EXT extension enables anisotropy for both minification and
    // magnification.
    mAnisotropicMin = mAnisotropicMag = epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") ||
                                        epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");

    // One vertex array per format; buffers are attached to binding 0 as they are set.
    const auto& formats = GetVertexFormats();
    // All eight arrays are created even when there are fewer formats. Format ids from eight upward
    // get none, and DoSetVertexFormat rejects them.
    glCreateVertexArrays(static_cast<GLsizei>(std::size(mVertexArrays)), mVertexArrays);
    for (size_t f = 0; f < formats.size() && f < std::size(mVertexArrays); ++f)
    {
        // Counts the texture coordinates already placed, so the first gets location 3 and the
        // second 4.
        uint32_t texIndex = 0;
        for (const VertexElement& e : formats[f].mElements)
        {
            const GLuint loc = AttributeLocation(e, texIndex);
            if (e.mUsage == UsageTexCoord)
                ++texIndex;
            glEnableVertexArrayAttrib(mVertexArrays[f], loc);
            if (e.mUsage == UsageDiffuse || e.mUsage == UsageSpecular)
                // 0xAARRGGBB in memory is B, G, R, A: read as BGRA and normalised.
                glVertexArrayAttribFormat(mVertexArrays[f], loc, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE,
                                          e.mOffset);
            else
                glVertexArrayAttribFormat(mVertexArrays[f], loc, static_cast<GLint>(e.mComponents), GL_FLOAT,
                                          GL_FALSE, e.mOffset);
            // Every attribute reads from binding 0, so one vertex buffer with one stride feeds the
            // whole format. DoSetVertexBuffer and DoSetVertexFormat attach that buffer.
            glVertexArrayAttribBinding(mVertexArrays[f], loc, 0);
        }
    }
    // One sampler is shared by all textures; SetFixedState sets its parameters and binds it.
    glCreateSamplers(1, &mSampler);

    // Device state is set up before Render::InitRender runs, and a failure there stops
    // initialisation.
    if (const VNResultEnum r = InitDeviceState(); r != VN_OK)
        return r;
    return Render::InitRender(mWindow, param);
}

VNResultEnum RenderGL::SetFixedState()
{
    // Linear sampling clamped at the edges on unit 0 (Direct3D's anisotropic filter at its default maximum of
    // 1 is linear filtering; textures have one level).
    glSamplerParameteri(mSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Bound to unit 0, the sampler's parameters override those of any texture bound there.
    glSamplerParameteri(mSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindSampler(0, mSampler);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // While blending, destination alpha becomes source alpha + destination alpha.
    glBlendEquation(GL_FUNC_ADD);
    // Blending, depth test, scissor and stencil start off. DoSetBlendMode, DoSetDepth and
    // DoSetScissorEnabled switch the first three on when asked.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // With LEQUAL, a fragment at the same depth as the stored one passes, so redrawn geometry is
    // not rejected.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    // A GL error from any call above, or one still pending from earlier, fails the initialisation.
    return glGetError() == GL_NO_ERROR ? VN_OK : VN_FAIL;
}

// Puts the context in a known state after creation or reset. The back buffer becomes the target
// and is cleared to opaque black and swapped once. Fixed state is applied, and every cached
// binding is forgotten so the next Do* call sets it again.
VNResultEnum RenderGL::InitDeviceState()
{
    LogLine(L"RenderGL::InitDeviceState()\n");
    // mTarget is cleared first so ApplyTargetState sizes the viewport and scissor from mWidth and
    // mHeight.
    mTarget = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ApplyTargetState();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    // glClear writes depth only while the depth mask is on.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The swap puts the cleared frame on screen.
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(mNativeWindow));
    if (const VNResultEnum r = SetFixedState(); r != VN_OK)
        return r;
    mShader = nullptr;
    // -1 means no format. Until DoSetVertexFormat runs, DoSetVertexBuffer and DoSetIndexBuffer
    // only record their buffer.
    mFormatId = -1;
    mVertexBuffer = nullptr;
    mIndexBuffer = nullptr;
    // Matches the null mShader set just before.
    glUseProgram(0);
    ResetState();
    mCurrentSource = nullptr;
    return VN_OK;
}

void RenderGL::ApplyTargetState()
{
    // A null target means the back buffer with the window size. mTargetHeight must be set before
    // ApplyScissorRect, which uses it to flip rows.
    const uint32_t w = mTarget ? mTarget->GetWidth() : mWidth;
    const uint32_t h = mTarget ? mTarget->GetHeight() : mHeight;
    mTargetHeight = h;
    glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    // Direct3D resets the scissor rectangle to the whole target with the target.
    mScissor[0] = mScissor[1] = 0;
    mScissor[2] = w;
    mScissor[3] = h;
    ApplyScissorRect();
    // Direct3D 9 has pixel centres at integer coordinates, GL at half-integers: shift by half a pixel.
    // Targets are drawn upside down in GL terms so that they are stored top-down; that mirrors the winding,
    // so culling of the on-screen counter-clockwise triangles needs the opposite front face there.
    const float sx = w ? 1.0f / static_cast<float>(w) : 0.0f;
    const float sy = h ? 1.0f / static_cast<float>(h) : 0.0f;
    mPixelAdjust[0] = sx;
    mPixelAdjust[1] = mTarget ? sy : -sy;
    mPixelAdjust[2] = mTarget ? -1.0f : 1.0f;
    glFrontFace(mTarget ? GL_CCW : GL_CW);
    // With no shader set yet, DoSetShader hands it the adjustment when one is chosen.
    if (mShader)
        mShader->ApplyPixelAdjust(mPixelAdjust);
}

void RenderGL::ApplyScissorRect()
{
    // mScissor holds x, y, width and height measured from the top-left corner. On a 600-high back
    // buffer the rectangle (10, 20, 100, 50) becomes GL y = 600 - 20 - 50 = 530.
    const auto x = static_cast<GLint>(mScissor[0]);
    const auto w = static_cast<GLsizei>(mScissor[2]);
    const auto h = static_cast<GLsizei>(mScissor[3]);
    // The back buffer's rows run bottom-up in GL; targets are stored top-down.
    const GLint y = mTarget ? static_cast<GLint>(mScissor[1])
                            : static_cast<GLint>(mTargetHeight) - static_cast<GLint>(mScissor[1]) - h;
    glScissor(x, y, w, h);
}

void RenderGL::LostDevice()
{
    LogLine(L"RenderGL::LostDevice()\n");
    mCommandBuffer.Seek(0, 0);
    // Each resource is told in turn. GL loses nothing itself, and ResetDevice notifies the same
    // resources again.
    for (Buffer* b : mBuffers)
        b->OnLostDevice();
    for (Texture* t : mTextures)
        t->OnLostDevice();
    for (ShaderImpl* s : mShaderImpls)
        s->OnLostDevice();
}

// Stops at the first resource that fails: later ones are not reset and InitDeviceState is skipped.
// DoCheckDevice then keeps mDeviceLost and tries again on a later check.
VNResultEnum RenderGL::ResetDevice()
{
    LogLine(L"RenderGL::ResetDevice()\n");
    // A GL context survives mode switches and focus loss: the reset only restores our own state.
    LogLine(L"\tGL_OK\n");
    for (Buffer* b : mBuffers)
        if (const VNResultEnum r = b->OnResetDevice(); r != VN_OK)
            return r;
    for (Texture* t : mTextures)
        if (const VNResultEnum r = t->OnResetDevice(); r != VN_OK)
            return r;
    for (ShaderImpl* s : mShaderImpls)
        if (const VNResultEnum r = s->OnResetDevice(); r != VN_OK)
            return r;
    // A failing re-initialisation is passed on: the device is not usable then.
    return InitDeviceState();
}

VNResultEnum RenderGL::PrepareSwitchScreenMode()
{
    // Only notifies the loss; SwitchScreenMode's ResetDevice brings everything back, so the two
    // must be called in this order.
    LostDevice();
    return VN_OK;
}

VNResultEnum RenderGL::SwitchScreenMode(const RenderInitParam& param)
{
    mWindowed = param.mWindowed;
    mWidth = param.mWidth;
    mHeight = param.mHeight;
    // The new size is stored before ResetDevice, whose ApplyTargetState sizes the viewport and
    // scissor from mWidth and mHeight.
    SetMapping(param);
    if (const VNResultEnum r = BuildProjection(param); r != VN_OK)
        return r;
    return ResetDevice();
}

bool RenderGL::DoCheckDevice()
{
    auto* window = static_cast<SDL_Window*>(mNativeWindow);
    // Returns true only when a frame may be drawn. Without a window, the flags read as zero and
    // the window counts as usable.
    const Uint32 flags = window ? SDL_GetWindowFlags(window) : 0;
    // A full-screen window that lost the focus is minimised by the window; where nobody minimises it (no
    // window manager) it stays on the screen and goes on drawing, so no one faces a frozen picture.
    const bool usable = (flags & SDL_WINDOW_MINIMIZED) == 0;
    if (!usable)
    {
        // A minimised windowed renderer only skips frames, and its resources are not notified.
        if (mWindowed)
            return false;
        if (!mDeviceLost)
        {
            LostDevice();
            mDeviceLost = true;
            return false;
        }
        // While full-screen and minimised, each check waits 100 ms, so the caller's loop does not
        // spin.
        SDL_Delay(100);
        return false;
    }
    if (mDeviceLost)
    {
        // The frame after a reset is skipped, as after a device reset.
        if (ResetDevice() == VN_OK)
            mDeviceLost = false;
        return false;
    }
    return true;
}

VNResultEnum RenderGL::DoClear(uint32_t flags, const Color* color, float depth, uint32_t stencil)
{
    GLbitfield mask = 0;
    if (flags & ClearColor)
    {
        // A null colour clears with a default-constructed Color.
        const Color c = color ? *color : Color();
        // Direct3D clears with the colour packed to bytes.
        glClearColor(
            static_cast<float>(Color::ToByte(c.r)) / 255.0f, static_cast<float>(Color::ToByte(c.g)) / 255.0f,
            static_cast<float>(Color::ToByte(c.b)) / 255.0f, static_cast<float>(Color::ToByte(c.a)) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & ClearDepth)
    {
        glClearDepth(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & ClearStencil)
    {
        glClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // A clear writes depth whatever the depth-write state is.
    GLboolean depthWrite = GL_TRUE;
    // The current mask is read back and restored, so the write setting from DoSetDepth survives
    // the clear.
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    glDepthMask(GL_TRUE);
    // With no flags the mask is 0 and nothing is cleared.
    glClear(mask);
    glDepthMask(depthWrite);
    return VN_OK;
}

VNResultEnum RenderGL::DoBeginScene()
{
    return VN_OK;
}
VNResultEnum RenderGL::DoEndScene()
{
    // Every draw of the frame is issued: the buffer region it wrote is reused only once they are done.
    mBufferRing.Close();
    return VN_OK;
}

VNResultEnum RenderGL::DoPresent()
{
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(mNativeWindow));
    // glGetError returns the oldest error recorded since it was last read, so a failure here may
    // come from any GL call of the frame.
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR)
        return VN_OK;
    LogLine(L"mDevice->Present failed\n");
    if (e == GL_OUT_OF_MEMORY)
        LogLine(L"\tE_OUTOFMEMORY\n");
    return VN_FAIL;
}

VNResultEnum RenderGL::DoSetRenderTarget(Texture* target)
{
    auto* t = static_cast<TextureGL*>(target);
    // A texture without a framebuffer cannot be a target; the call fails and the current target
    // stays as it was.
    if (t && !t->GetFramebuffer())
        return VN_FAIL;
    mTarget = t;
    // Framebuffer 0 is the window's back buffer, used when the target is null.
    glBindFramebuffer(GL_FRAMEBUFFER, t ? t->GetFramebuffer() : 0);
    ApplyTargetState();
    return VN_OK;
}

VNResultEnum RenderGL::DoSetShader(ShaderImpl* shader)
{
    mShader = static_cast<ShaderImplGL*>(shader);
    // Program 0 unbinds any program when the shader is null. A new shader gets the current pixel
    // adjustment at once.
    glUseProgram(mShader ? mShader->GetProgram() : 0);
    if (mShader)
        mShader->ApplyPixelAdjust(mPixelAdjust);
    return VN_OK;
}

VNResultEnum RenderGL::DoSetVertexFormat(uint32_t formatId)
{
    // Ids beyond the known formats, or beyond the eight vertex arrays, fail without changing any
    // state.
    if (formatId >= GetVertexFormats().size() || formatId >= std::size(mVertexArrays))
        return VN_FAIL;
    mFormatId = static_cast<int32_t>(formatId);
    const GLuint vao = mVertexArrays[formatId];
    glBindVertexArray(vao);
    // Buffers belong to the vertex array in GL: carry the current ones over.
    if (mVertexBuffer && mVertexBuffer->GetFormatId() == mFormatId)
        glVertexArrayVertexBuffer(vao, 0, mVertexBuffer->GetName(), 0,
                                  static_cast<GLsizei>(mVertexBuffer->GetStride()));
    // The index buffer is always attached, or detached with 0 when there is none.
    glVertexArrayElementBuffer(vao, mIndexBuffer ? mIndexBuffer->GetName() : 0);
    return VN_OK;
}

VNResultEnum RenderGL::DoSetVertexBuffer(VertexBufferImpl* buffer)
{
    mVertexBuffer = static_cast<VertexBufferImplGL*>(buffer);
    // The buffer's format is not compared with the current one here. A null buffer detaches
    // binding 0, with stride 16.
    if (mFormatId >= 0)
        glVertexArrayVertexBuffer(mVertexArrays[mFormatId], 0, mVertexBuffer ? mVertexBuffer->GetName() : 0,
                                  0, mVertexBuffer ? static_cast<GLsizei>(mVertexBuffer->GetStride()) : 16);
    return VN_OK;
}

VNResultEnum RenderGL::DoSetIndexBuffer(IndexBufferImpl* buffer)
{
    mIndexBuffer = static_cast<IndexBufferImplGL*>(buffer);
    if (mFormatId >= 0)
        glVertexArrayElementBuffer(mVertexArrays[mFormatId], mIndexBuffer ? mIndexBuffer->GetName() : 0);
    return VN_OK;
}

VNResultEnum RenderGL::DoSetBlendMode(int32_t mode)
{
    switch (mode)
    {
    case BlendNone:
        glDisable(GL_BLEND);
        break;
    case BlendAlpha:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
        break;
    case BlendAdditive:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
        break;
    default:
        break; // other modes set nothing
    }
    return VN_OK;
}

VNResultEnum RenderGL::DoSetScissorEnabled(bool on)
{
    // mScissorSupported is set during initialisation; while it is false, scissor calls do nothing.
    if (!mScissorSupported)
        return VN_OK;
    if (on)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
    return VN_OK;
}

VNResultEnum RenderGL::DoSetScissorRect(const uint32_t rect[4])
{
    if (!mScissorSupported)
        return VN_OK;
    // The rectangle is stored so ApplyTargetState and later calls work from the same values;
    // ApplyScissorRect converts it to GL rows.
    for (int i = 0; i < 4; ++i)
        mScissor[i] = rect[i];
    ApplyScissorRect();
    return VN_OK;
}

VNResultEnum RenderGL::DoSetDepth(bool test, bool write)
{
    // GL writes no depth while the test is off, so the write flag matters only with the test on.
    // The mask is left as it was otherwise.
    if (test)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(write ? GL_TRUE : GL_FALSE);
    }
    else
        glDisable(GL_DEPTH_TEST);
    return VN_OK;
}

VNResultEnum RenderGL::DoDrawPrimitive(int32_t type, uint32_t firstVertex, uint32_t count)
{
    if (mFormatId < 0 || !mVertexBuffer)
        return VN_FAIL;
    // The start is shifted by the region the vertex buffer's last lock wrote: region start 300 and
    // firstVertex 4 draw from vertex 304.
    glDrawArrays(PrimitiveMode(type), static_cast<GLint>(mVertexBuffer->GetRegionStart() + firstVertex),
                 static_cast<GLsizei>(VertexCount(type, count)));
    return VN_OK;
}

VNResultEnum RenderGL::DoDrawIndexedPrimitive(int32_t type, uint32_t, uint32_t firstIndex, uint32_t count,
                                              uint32_t minVertex, uint32_t vertexCount)
{
    if (mFormatId < 0 || !mVertexBuffer || !mIndexBuffer)
        return VN_FAIL;
    // The index buffer's own size picks the GL type: 4 bytes gives 32-bit indices, any other size
    // 16-bit.
    const uint32_t size = mIndexBuffer->GetIndexSize();
    // Range hint: minVertex 10 with vertexCount 20 covers vertices 10 to 29. A zero count gives
    // the single vertex minVertex.
    const GLuint last = vertexCount ? minVertex + vertexCount - 1 : minVertex;
    // Both buffers are read in the region their last lock wrote; indices stay relative to the vertex region.
    const uintptr_t indexOffset =
        (static_cast<uintptr_t>(mIndexBuffer->GetRegionStart()) + firstIndex) * static_cast<uintptr_t>(size);
    // The offset is in bytes into the bound index buffer: region start 100 plus firstIndex 6 with
    // 2-byte indices is byte 212. The base vertex adds the vertex region start to every index
    // read.
    glDrawRangeElementsBaseVertex(
        PrimitiveMode(type), minVertex, last, static_cast<GLsizei>(VertexCount(type, count)),
        size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(indexOffset),
        static_cast<GLint>(mVertexBuffer->GetRegionStart()));
    return VN_OK;
}

VNResultEnum RenderGL::CreateTexture(Texture** out)
{
    *out = new TextureGL(this);
    return VN_OK;
}

VNResultEnum RenderGL::CreateShader(const std::string& vertexSource, const std::string& pixelSource,
                                    ShaderImpl** out)
{
    // On failure the unfinished shader is deleted and *out is left as it was.
    auto* impl = new ShaderImplGL(this);
    if (const VNResultEnum r = impl->Create(vertexSource, pixelSource); r != VN_OK)
    {
        delete impl;
        return r;
    }
    *out = impl;
    return VN_OK;
}

VNResultEnum RenderGL::CreateShaderPair(const char* vertex, const char* pixel, ShaderImpl** out)
{
    // The C strings are turned into std::string arguments for CreateShader.
    return CreateShader(vertex, pixel, out);
}

VNResultEnum RenderGL::CreateGeomShader(ShaderImpl** out)
{
    // The built-in shaders take their vertex and pixel sources from BuiltinShaders.h, one pair
    // each.
    return CreateShaderPair(gVertexShaderGeomText, gPixelShaderGeomText, out);
}

VNResultEnum RenderGL::CreateTexturedMultShader(ShaderImpl** out)
{
    return CreateShaderPair(gVertexShaderTexturedMultText, gPixelShaderTexturedMultText, out);
}

VNResultEnum RenderGL::CreateTexturedTintShader(ShaderImpl** out)
{
    return CreateShaderPair(gVertexShaderTexturedTintText, gPixelShaderTexturedTintText, out);
}

VNResultEnum RenderGL::CreateVertexBuffer(const VertexFormat& format, uint32_t count, bool dynamic,
                                          VertexBufferImpl** out)
{
    // Every vertex and index buffer shares mBufferRing, which DoEndScene closes each frame. On
    // failure the buffer is deleted and *out is left as it was.
    auto* b = new VertexBufferImplGL(this, &mBufferRing);
    if (const VNResultEnum r = b->Create(format, count, dynamic); r != VN_OK)
    {
        delete b;
        return r;
    }
    *out = b;
    return VN_OK;
}

VNResultEnum RenderGL::CreateIndexBuffer(uint32_t indexSize, uint32_t count, bool dynamic,
                                         IndexBufferImpl** out)
{
    auto* b = new IndexBufferImplGL(this, &mBufferRing);
    if (const VNResultEnum r = b->Create(indexSize, count, dynamic); r != VN_OK)
    {
        delete b;
        return r;
    }
    *out = b;
    return VN_OK;
}

} // namespace render
