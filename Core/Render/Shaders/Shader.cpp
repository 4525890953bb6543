/*
 * Wraps a device shader built from a pair of HLSL files named after the shader. DoLoad reads both
 * sources, has the Render create the ShaderImpl, then SetupVariables binds the named variables.
 * DoUnload deletes the impl and drops the variable handles, which point into it. ShaderTextured
 * adds a sampler variable on top of the projection one, and its setters do nothing while their
 * variable is unbound.
 */
#include "Core/Render/Shaders/Shader.h"

#include "Core/Base/Log.h"
#include "Core/File/FileLimits.h"
#include "Core/File/ReadFile.h"
#include "Core/Render/Image.h"
#include "Core/Render/Shaders/ShaderImpl.h"

namespace render
{

Shader::Shader() = default;

// A shader made from an existing impl counts as loaded at once and owns that impl, which the
// destructor deletes.
Shader::Shader(ShaderImpl* impl, Render* render) : mRender(render), mImpl(impl)
{
    mLoaded = true;
}

Shader::~Shader()
{
    delete mImpl;
}

VNResultEnum Shader::Release()
{
    return resource::ResourceManager::Instance()->Release<Shader>(this);
}

VNResultEnum Shader::SetRender(Render* render)
{
    if (!render)
        return VN_FAIL;
    mRender = render;
    return VN_OK;
}

VNResultEnum Shader::DoLoad()
{
    if (!mRender)
        return VN_FAIL;
    // Index 0 holds the pixel source and index 1 the vertex source, in the order of the suffixes
    // below.
    std::string sources[2];
    const wchar_t* const stages[2] = {L"PS.hlsl", L"VS.hlsl"};
    for (int i = 0; i < 2; ++i)
    {
        bool tooLarge = false;
        sources[i] = base::ReadTextFileAtMost(mName + stages[i], filelimits::kShaderSourceBytes, &tooLarge);
        if (tooLarge)
        {
            base::LogMessage(*base::MainLog::Instance(), L"Shader '%s' cannot be loaded: %s.\n") %
                (mName + stages[i]) %
                filelimits::LargerThan(filelimits::kShaderSourceBytes, L"a shader source");
            return VN_FAIL;
        }
    }
    const std::string& pixel = sources[0];
    const std::string& vertex = sources[1];
    ShaderImpl* impl = nullptr;
    if (const VNResultEnum r = mRender->CreateShader(vertex, pixel, &impl); r != VN_OK)
        return r;
    mImpl = impl;
    // Handles are looked up only after mImpl is set; a failed lookup unloads again, so no
    // half-bound shader is left.
    if (const VNResultEnum r = SetupVariables(); r != VN_OK)
    {
        DoUnload();
        return r;
    }
    return VN_OK;
}

VNResultEnum Shader::DoUnload()
{
    delete mImpl;
    mImpl = nullptr;
    mProjection = nullptr;
    return VN_OK;
}

VNResultEnum Shader::SetupVariables()
{
    if (!mImpl)
        return VN_FAIL;
    return mImpl->AddVariable(mProjectionName, &mProjection);
}

void Shader::SetProjection(const math::Matrix4* projection)
{
    if (mProjection)
        mProjection->Set(projection);
}

VNResultEnum ShaderTextured::Release()
{
    return resource::ResourceManager::Instance()->Release<ShaderTextured>(this);
}

VNResultEnum ShaderTextured::DoUnload()
{
    mSampler = nullptr;
    return Shader::DoUnload();
}

VNResultEnum ShaderTextured::SetupVariables()
{
    // Cleared first, so a failed base setup leaves no handle into an earlier impl.
    mSampler = nullptr;
    if (const VNResultEnum r = Shader::SetupVariables(); r != VN_OK)
        return r;
    return mImpl->AddVariable(mSamplerName, &mSampler);
}

void ShaderTextured::SetTexture(const Image* image)
{
    SetTexture(image ? image->GetTexture() : nullptr);
}

void ShaderTextured::SetTexture(Texture* texture)
{
    if (mSampler)
        mSampler->Set(texture);
}

} // namespace render
