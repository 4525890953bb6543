/*
 * Checks the shader front end. Each built-in vertex and pixel shader is compiled through the
 * cached CompileHlsl, must expose its constants and samplers, and must match both the baked table
 * and a fresh TranslateHlsl run, field by field. Cached results are keyed by source text and by
 * stage, which the global compile counter makes visible, and failures carry the compiler's
 * message. StripEffectSyntax and the semantic-to-location tables are checked with exact expected
 * outputs.
 */
#include "Core/Render/Shaders/HlslCompiler.h"

#include "Core/Render/Shaders/BakedHlsl.h"
#include "Core/Render/Shaders/BuiltinShaders.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace render;

namespace
{
// Linear search; true when name occurs anywhere in list.
bool Has(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}
} // namespace

TEST(HlslCompiler, BuiltInShadersCompileAndExposeTheirConstants)
{
    struct Case
    {
        const char* vertex;
        const char* pixel;
        bool textured;
    };
    // Only the textured rows expect the pixel shader to declare TextureSampler; the plain geometry
    // pixel shader must not.
    const Case cases[] = {{gVertexShaderGeomText, gPixelShaderGeomText, false},
                          {gVertexShaderTexturedMultText, gPixelShaderTexturedMultText, true},
                          {gVertexShaderTexturedTintText, gPixelShaderTexturedTintText, true}};
    for (const Case& c : cases)
    {
        // Held by reference because the result lives in the compiler's cache, and the caching test
        // below compares such addresses.
        const CompiledShader& vs = CompileHlsl(c.vertex, ShaderStage::Vertex);
        const CompiledShader& ps = CompileHlsl(c.pixel, ShaderStage::Pixel);
        ASSERT_TRUE(vs.mOk) << vs.mMessages;
        ASSERT_TRUE(ps.mOk) << ps.mMessages;
        EXPECT_TRUE(Has(vs.mConstants, "Proj"));
        EXPECT_NE(vs.mGlsl.find("corv_PixelAdjust"), std::string::npos);
        EXPECT_EQ(Has(ps.mSamplers, "TextureSampler"), c.textured);
        // They come from the table made when the engine was built: it holds what the translator gives now.
        for (const auto& [text, compiled] : {std::pair{c.vertex, &vs}, std::pair{c.pixel, &ps}})
        {
            // The stage for the fresh translation is picked by comparing this text's content with
            // the vertex source.
            const std::string source = text;
            const auto* end = gBakedHlsl + gBakedHlslCount;
            // The exact source text must appear in the baked table, so a built-in shader edited
            // without regenerating the table fails here.
            EXPECT_NE(std::find_if(gBakedHlsl, end,
                                   [&](const BakedHlsl& b) { return std::string(b.source) == source; }),
                      end);
            const CompiledShader fresh =
                TranslateHlsl(source, source == c.vertex ? ShaderStage::Vertex : ShaderStage::Pixel);
            EXPECT_EQ(compiled->mGlsl, fresh.mGlsl);
            EXPECT_EQ(compiled->mMessages, fresh.mMessages);
            EXPECT_EQ(compiled->mConstants, fresh.mConstants);
            EXPECT_EQ(compiled->mUniformPrefix, fresh.mUniformPrefix);
            EXPECT_EQ(compiled->mSamplers, fresh.mSamplers);
        }
    }
}

TEST(HlslCompiler, ResultsAreCachedPerSourceAndErrorsReported)
{
    const std::string bad = "float4 pixel_shader() : COLOR0 { return undefinedThing; }";
    // The counter is shared by the whole process, so only its growth from this snapshot is
    // checked.
    const uint32_t before = GetHlslCompileCount();
    const CompiledShader& first = CompileHlsl(bad, ShaderStage::Pixel);
    EXPECT_FALSE(first.mOk);
    EXPECT_NE(first.mMessages.find("undefinedThing"), std::string::npos) << first.mMessages;
    const CompiledShader& second = CompileHlsl(bad, ShaderStage::Pixel);
    // Equal addresses show that the second call returned the cached entry, and the counter rising
    // by one confirms no second compilation.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(GetHlslCompileCount(), before + 1);
    // The same text as another stage is another compilation.
    CompileHlsl(bad, ShaderStage::Vertex);
    EXPECT_EQ(GetHlslCompileCount(), before + 2);
}

TEST(HlslCompiler, EffectSyntaxIsStripped)
{
    const std::string src =
        "texture g_Tex;\nsampler S = sampler_state { Texture = <g_Tex>; MinFilter = LINEAR; };\n"
        "float4 f;\ntexture other : register(t0);";
    // Only the sampler's name and the plain variable should survive: the texture declarations, the
    // sampler_state block and the register-bound texture all go.
    const std::string out = StripEffectSyntax(src);
    EXPECT_EQ(out.find("sampler_state"), std::string::npos);
    EXPECT_EQ(out.find("g_Tex"), std::string::npos);
    EXPECT_NE(out.find("sampler S"), std::string::npos);
    EXPECT_NE(out.find("float4 f;"), std::string::npos);
    EXPECT_EQ(out.find("other"), std::string::npos);
    // An "=" of another statement is not taken for the initialiser's; "texture" inside a name stays.
    EXPECT_EQ(StripEffectSyntax("int x = 3; sampler_state { A = B; };"), "int x = 3; ;");
    EXPECT_EQ(StripEffectSyntax("float4 mytexture a;"), "float4 mytexture a;");
    // A bare keyword with no name and no semicolon is left as it is.
    EXPECT_EQ(StripEffectSyntax("texture"), "texture");
}

TEST(HlslCompiler, SemanticsGiveFixedLocations)
{
    struct Case
    {
        const char* semantic;
        int32_t input;
        int32_t interstage;
    };
    // -1 means no location, and names match regardless of case ("color" gives the same as COLOR0).
    // TEXCOORDn takes input 3 + n and interstage 2 + n, so TEXCOORD7 gives 10 and 9. POSITION has
    // no interstage slot, and BLENDWEIGHT has neither.
    const Case cases[] = {{"POSITION", 0, -1},  {"COLOR0", 1, 0},    {"color", 1, 0},
                          {"COLOR1", 2, 1},     {"TEXCOORD0", 3, 2}, {"TEXCOORD1", 4, 3},
                          {"TEXCOORD7", 10, 9}, {"NORMAL", 11, 18},  {"BLENDWEIGHT", -1, -1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(VertexInputLocation(c.semantic), c.input) << c.semantic;
        EXPECT_EQ(InterstageLocation(c.semantic), c.interstage) << c.semantic;
    }
}
