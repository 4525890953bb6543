/*
 * Turns HLSL shader source into desktop GLSL 4.50 together with the names the renderer binds:
 * constant members, a uniform prefix and samplers. CompileHlsl is the entry point. It keeps one
 * result per stage and source text in a process-wide cache, uses a build-time baked translation
 * when the text matches one exactly, and otherwise calls TranslateHlsl. Compile strips effect-file
 * syntax, has glslang parse the HLSL and emit SPIR-V, and hands it to Translate. Translate uses
 * SPIRV-Cross to place inputs and outputs by semantic, rename the globals block and number the
 * samplers, then appends a pixel-adjust step to vertex shaders. Cached results are never removed,
 * so returned references stay valid until exit.
 */
#include "Core/Render/Shaders/HlslCompiler.h"

#include "Core/Render/Shaders/BakedHlsl.h"

#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

namespace render
{
namespace
{

// Each char is cast to unsigned char first, because toupper on a negative char value is undefined.
std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Splits "TEXCOORD12" into ("TEXCOORD", 12); no digits give index 0.
void SplitSemantic(const std::string& semantic, std::string& base, int& index)
{
    // Only the digits at the very end are taken as the index. "texcoord3" gives ("TEXCOORD", 3),
    // and "COLOR" gives ("COLOR", 0).
    const std::string s = Upper(semantic);
    size_t end = s.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(s[end - 1])))
        --end;
    base = s.substr(0, end);
    index = end < s.size() ? std::atoi(s.c_str() + end) : 0;
}

// Shader messages are UTF-8 text. They are widened for the log and written as one block.
void LogBlock(const std::string& text)
{
    base::LogMessage(*base::MainLog::Instance(), L"%s\n").SetStyle(base::BlockLogStyle()) %
        base::ToWide(text, base::kEncodingUtf8);
}

// The key is the stage together with the full source text. The map holds each result through a
// unique_ptr, so the references CompileHlsl hands out stay valid as entries are added.
struct Cache
{
    std::map<std::pair<int, std::string>, std::unique_ptr<CompiledShader>> entries;
    uint32_t compiles = 0;
};

Cache& GetCache()
{
    // A function-local static, built on first use and shared by every caller.
    static Cache cache;
    return cache;
}

// glslang needs its process state once; it stays until exit.
void EnsureGlslang()
{
    static const bool initialised = glslang::InitializeProcess();
    (void)initialised;
}

const char* Semantic(spvc_compiler comp, spvc_variable_id id)
{
    // The user-semantic decoration is there because Compile keeps the HLSL semantics in the
    // SPIR-V. A variable without one gets "", which both location tables map to -1.
    const char* s = spvc_compiler_get_decoration_string(comp, id, SpvDecorationUserSemantic);
    return s ? s : "";
}

bool Translate(const std::vector<unsigned>& spirv, ShaderStage stage, CompiledShader& out)
{
    spvc_context ctx = nullptr;
    if (spvc_context_create(&ctx) != SPVC_SUCCESS)
        return false;
    // Destroying the context frees the parsed IR, the compiler and the reflection lists made from
    // it. The guard does this on every return path.
    std::unique_ptr<spvc_context_s, void (*)(spvc_context)> guard(ctx, spvc_context_destroy);
    spvc_parsed_ir ir = nullptr;
    spvc_compiler comp = nullptr;
    if (spvc_context_parse_spirv(ctx, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(ctx, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &comp) !=
            SPVC_SUCCESS)
    {
        out.mMessages = spvc_context_get_last_error_string(ctx);
        return false;
    }
    spvc_resources res = nullptr;
    // This failure returns without a message, so the caller gets mOk false and an empty mMessages.
    if (spvc_compiler_create_shader_resources(comp, &res) != SPVC_SUCCESS)
        return false;

    const spvc_reflected_resource* list = nullptr;
    size_t count = 0;
    const bool vertex = stage == ShaderStage::Vertex;

    // Inputs: vertex attributes by semantic, or values from the vertex stage by semantic.
    spvc_resources_get_resource_list_for_type(res, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
    // Semantics that neither table knows get locations 32, 33 and so on, in reflection order. This
    // is above every table value (at most 19), so they never collide with a mapped one. One
    // counter is shared by the inputs and outputs of a stage.
    int32_t spare = 32;
    for (size_t i = 0; i < count; ++i)
    {
        const std::string sem = Semantic(comp, list[i].id);
        // Vertex inputs use the attribute table. Pixel inputs use the interstage table, the same
        // one vertex outputs use below, so a TEXCOORD1 output and a TEXCOORD1 input both land at
        // location 3 and link.
        int32_t loc = vertex ? VertexInputLocation(sem) : InterstageLocation(sem);
        if (loc < 0)
            loc = spare++;
        spvc_compiler_set_decoration(comp, list[i].id, SpvDecorationLocation, static_cast<unsigned>(loc));
    }
    spvc_resources_get_resource_list_for_type(res, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
    bool writesPosition = false;
    for (size_t i = 0; i < count; ++i)
    {
        // Upper is needed here because the comparisons below are direct string compares.
        // SplitSemantic uppercases only its own copy.
        const std::string sem = Upper(Semantic(comp, list[i].id));
        // Only these three spellings are treated as the clip position. POSITION1 goes through
        // InterstageLocation, gets -1 and takes a spare location.
        if (vertex && (sem == "POSITION" || sem == "POSITION0" || sem == "SV_POSITION"))
        {
            // DX9 rules keep POSITION as an ordinary output; it is the clip position.
            spvc_compiler_unset_decoration(comp, list[i].id, SpvDecorationLocation);
            spvc_compiler_set_decoration(comp, list[i].id, SpvDecorationBuiltIn, SpvBuiltInPosition);
            writesPosition = true;
            continue;
        }
        if (vertex)
        {
            int32_t loc = InterstageLocation(sem);
            if (loc < 0)
                loc = spare++;
            spvc_compiler_set_decoration(comp, list[i].id, SpvDecorationLocation, static_cast<unsigned>(loc));
        }
        else
        {
            // Pixel outputs: COLORn goes to draw buffer n.
            std::string base;
            int index = 0;
            // Any base name is accepted, so COLOR1 and SV_TARGET1 both go to location 1, and a
            // semantic with no digits goes to 0.
            SplitSemantic(sem, base, index);
            spvc_compiler_set_decoration(comp, list[i].id, SpvDecorationLocation,
                                         static_cast<unsigned>(index));
        }
    }

    // Loose globals land in one block; it becomes a plain uniform struct with a name of its own per stage.
    const char* instance = vertex ? "corv_vs" : "corv_ps";
    // The block and its instance get stage-specific names, so a vertex and a pixel shader linked
    // into one program do not declare the same uniform twice. Each member name goes into
    // mConstants, and that prefix plus the name addresses it in GLSL.
    spvc_resources_get_resource_list_for_type(res, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
    for (size_t i = 0; i < count; ++i)
    {
        spvc_compiler_set_name(comp, list[i].base_type_id, vertex ? "corv_VSGlobals" : "corv_PSGlobals");
        spvc_compiler_set_name(comp, list[i].id, instance);
        spvc_type type = spvc_compiler_get_type_handle(comp, list[i].base_type_id);
        const unsigned members = spvc_type_get_num_member_types(type);
        for (unsigned m = 0; m < members; ++m)
            out.mConstants.emplace_back(spvc_compiler_get_member_name(comp, list[i].base_type_id, m));
        out.mUniformPrefix = std::string(instance) + ".";
    }
    spvc_resources_get_resource_list_for_type(res, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &list, &count);
    for (size_t i = 0; i < count; ++i)
    {
        // Samplers are bound 0, 1, … in reflection order, so entry i of mSamplers is the one at
        // binding i.
        spvc_compiler_set_decoration(comp, list[i].id, SpvDecorationBinding, static_cast<unsigned>(i));
        out.mSamplers.emplace_back(list[i].name);
    }

    spvc_compiler_options options = nullptr;
    spvc_compiler_create_compiler_options(comp, &options);
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 450);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    // With this option the globals block becomes a uniform struct instance rather than a uniform
    // buffer, which is why its members are reached through the prefix.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_EMIT_UNIFORM_BUFFER_AS_PLAIN_UNIFORMS,
                                   SPVC_TRUE);
    spvc_compiler_install_compiler_options(comp, options);
    const char* glsl = nullptr;
    if (spvc_compiler_compile(comp, &glsl) != SPVC_SUCCESS || !glsl)
    {
        out.mMessages = spvc_context_get_last_error_string(ctx);
        return false;
    }
    // The GLSL text belongs to the context, which the guard frees on return, so it is copied here.
    out.mGlsl = glsl;

    if (vertex && writesPosition)
    {
        // Applied after everything the program computes: pixel-centre alignment and the y flip of target
        // passes.
        const size_t version = out.mGlsl.find('\n');
        out.mGlsl.insert(version + 1, "uniform vec4 corv_PixelAdjust;\n");
        const size_t close = out.mGlsl.rfind('}');
        out.mGlsl.insert(close, "    gl_Position.y *= corv_PixelAdjust.z;\n"
                                "    gl_Position.xy += corv_PixelAdjust.xy * gl_Position.w;\n");
    }
    return true;
}

void Compile(const std::string& source, ShaderStage stage, CompiledShader& out)
{
    EnsureGlslang();
    const EShLanguage language = stage == ShaderStage::Vertex ? EShLangVertex : EShLangFragment;
    // The source must define these fixed entry names. A missing entry point fails the parse or
    // link, and the info log becomes the message.
    const char* entry = stage == ShaderStage::Vertex ? "vertex_shader" : "pixel_shader";
    const std::string text = StripEffectSyntax(source);
    const char* strings[] = {text.c_str()};

    glslang::TShader shader(language);
    shader.setStrings(strings, 1);
    shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientOpenGL, 100);
    shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setEntryPoint(entry);
    shader.setSourceEntryPoint(entry);
    // Auto-mapping lets the parse and link go through without explicit locations and bindings.
    // Translate assigns the final ones.
    shader.setAutoMapLocations(true);
    shader.setAutoMapBindings(true);
    // Keeps the HLSL semantics in the SPIR-V, so the stages can be linked by them.
    shader.setEnvTargetHlslFunctionality1();
    // The DX9-compatible rules make POSITION an ordinary output, which is why Translate turns it
    // into the built-in position itself.
    const auto messages = static_cast<EShMessages>(EShMsgReadHlsl | EShMsgHlslDX9Compatible | EShMsgSpvRules);
    // On a parse or link failure only mMessages is set. mOk is not touched here, because only a
    // successful Translate sets it.
    if (!shader.parse(GetDefaultResources(), 100, false, messages))
    {
        out.mMessages = shader.getInfoLog();
        return;
    }
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(messages))
    {
        out.mMessages = program.getInfoLog();
        return;
    }
    std::vector<unsigned> spirv;
    glslang::GlslangToSpv(*program.getIntermediate(language), spirv);
    out.mOk = Translate(spirv, stage, out);
}

// Reads back the '\n'-ended lists written by the bake tool. "a\nb\n" gives {"a","b"}, a last piece
// without '\n' is still kept, and "" gives no entries.
std::vector<std::string> SplitLines(const char* text)
{
    std::vector<std::string> out;
    for (const char* p = text; *p != '\0';)
    {
        const char* end = std::strchr(p, '\n');
        if (end == nullptr)
            end = p + std::strlen(p);
        out.emplace_back(p, end);
        p = *end != '\0' ? end + 1 : end;
    }
    return out;
}

// A linear scan that compares the full text. Any difference in the source, even whitespace, misses
// the baked entry.
const BakedHlsl* FindBaked(const std::string& source, ShaderStage stage)
{
    for (size_t i = 0; i < gBakedHlslCount; ++i)
        if (gBakedHlsl[i].stage == static_cast<int>(stage) && source == gBakedHlsl[i].source)
            return &gBakedHlsl[i];
    return nullptr;
}

void FromBaked(const BakedHlsl& baked, CompiledShader& out)
{
    out.mOk = true;
    out.mGlsl = baked.glsl;
    out.mMessages = baked.messages;
    out.mConstants = SplitLines(baked.constants);
    out.mUniformPrefix = baked.uniformPrefix;
    out.mSamplers = SplitLines(baked.samplers);
}

} // namespace

// Removes two effect-file constructs from the text and leaves everything else as it is. For
// example, "sampler s = sampler_state { Filter = LINEAR; };" becomes "sampler s ;": the erase runs
// from the '=' through the matching '}'.
std::string StripEffectSyntax(const std::string& source)
{
    std::string s = source;
    // "= sampler_state { ... }" up to the matching brace.
    for (size_t at = s.find("sampler_state"); at != std::string::npos; at = s.find("sampler_state", at))
    {
        const size_t open = s.find('{', at);
        size_t eq = s.rfind('=', at);
        if (open == std::string::npos)
            break;
        int depth = 0;
        size_t close = open;
        // Counting depth finds the brace that matches the first one. If the braces never balance,
        // the loop breaks and the rest of the text is kept unstripped.
        for (; close < s.size(); ++close)
        {
            if (s[close] == '{')
                ++depth;
            else if (s[close] == '}' && --depth == 0)
                break;
        }
        if (close >= s.size())
            break;
        // Only an "=" right before the keyword belongs to it.
        if (eq != std::string::npos && s.find_first_not_of(" \t\r\n", eq + 1) != at)
            eq = std::string::npos;
        if (eq == std::string::npos)
            eq = at;
        s.erase(eq, close + 1 - eq);
        // The search resumes where the erased text began, so a following sampler_state is still
        // found.
        at = eq;
    }
    // Top-level "texture name;" (optionally "texture name : register(...);"), scanned by hand: a regular
    // expression over untrusted text can recurse deeply.
    auto isIdent = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size())
    {
        // Only a match at the start of a statement counts: at the very start, after whitespace,
        // ';' or '}'. The match is case-sensitive, and whitespace must follow it, so "Texture2D"
        // and "mytexture" are kept.
        const bool boundary = i == 0 || isSpace(s[i - 1]) || s[i - 1] == ';' || s[i - 1] == '}';
        // "texture t;" and "texture t : register(t0);" are dropped whole. "texture t = …" is kept,
        // and so is a ':' clause that reaches '{' or '}' before a ';'.
        if (boundary && s.compare(i, 7, "texture") == 0 && i + 7 < s.size() && isSpace(s[i + 7]))
        {
            size_t j = i + 7;
            while (j < s.size() && isSpace(s[j]))
                ++j;
            const size_t nameStart = j;
            while (j < s.size() && isIdent(s[j]))
                ++j;
            bool ok = j > nameStart;
            while (ok && j < s.size() && isSpace(s[j]))
                ++j;
            if (ok && j < s.size() && s[j] == ':')
                while (j < s.size() && s[j] != ';' && s[j] != '{' && s[j] != '}')
                    ++j;
            if (ok && j < s.size() && s[j] == ';')
            {
                i = j + 1;
                continue;
            }
        }
        out.push_back(s[i++]);
    }
    return out;
}

// Maps vertex attribute semantics to locations: POSITION0 to 0, COLOR0–1 to 1–2, TEXCOORD0–7 to
// 3–10, and NORMAL of any index to 11. Anything else gives -1, and the caller then assigns a spare
// location.
int32_t VertexInputLocation(const std::string& semantic)
{
    std::string base;
    int index = 0;
    SplitSemantic(semantic, base, index);
    if (base == "POSITION" || base == "SV_POSITION")
        return index == 0 ? 0 : -1;
    if (base == "COLOR")
        return index <= 1 ? 1 + index : -1;
    if (base == "TEXCOORD")
        return index < 8 ? 3 + index : -1;
    if (base == "NORMAL")
        return 11;
    return -1;
}

// Maps semantics passed between stages to locations: COLOR0–1 to 0–1, TEXCOORD0–15 to 2–17, NORMAL
// to 18 and FOG to 19. Anything else gives -1.
int32_t InterstageLocation(const std::string& semantic)
{
    std::string base;
    int index = 0;
    SplitSemantic(semantic, base, index);
    if (base == "COLOR")
        return index <= 1 ? index : -1;
    if (base == "TEXCOORD")
        return index < 16 ? 2 + index : -1;
    if (base == "NORMAL")
        return 18;
    if (base == "FOG")
        return 19;
    return -1;
}

CompiledShader TranslateHlsl(const std::string& source, ShaderStage stage)
{
    CompiledShader compiled;
    // An exception thrown during compilation becomes a failed result with its what() text as the
    // message, so callers always get a CompiledShader back.
    try
    {
        Compile(source, stage, compiled);
    }
    catch (const std::exception& e)
    {
        compiled.mOk = false;
        compiled.mMessages = e.what();
    }
    return compiled;
}

// A failed result is cached like a good one, so a bad shader is translated and logged once per
// source and stage, not on every request.
const CompiledShader& CompileHlsl(const std::string& source, ShaderStage stage)
{
    Cache& cache = GetCache();
    auto key = std::make_pair(static_cast<int>(stage), source);
    auto it = cache.entries.find(key);
    if (it != cache.entries.end())
        return *it->second;
    auto compiled = std::make_unique<CompiledShader>();
    // This counts every cache miss, whether it was served from the baked table or really
    // translated, and GetHlslCompileCount reports it.
    ++cache.compiles;
    if (const BakedHlsl* baked = FindBaked(source, stage))
        FromBaked(*baked, *compiled);
    else
        *compiled = TranslateHlsl(source, stage);
    // Warnings on a successful compile are logged too, along with any messages stored in a baked
    // entry.
    if (!compiled->mOk || !compiled->mMessages.empty())
        LogBlock(std::string(stage == ShaderStage::Vertex ? "vertex_shader" : "pixel_shader") + ": " +
                 compiled->mMessages);
    return *cache.entries.emplace(std::move(key), std::move(compiled)).first->second;
}

uint32_t GetHlslCompileCount()
{
    return GetCache().compiles;
}

} // namespace render
