// Build step: translates the engine's own shader sources once, when the engine is built, and writes the
// results as a C++ table, so the renderer's start needs no shader compiler for them.
//   hlslbake OUTPUT.cpp
#include "Core/Render/Shaders/BakedHlsl.h"
#include "Core/Render/Shaders/BuiltinShaders.h"
#include "Core/Render/Shaders/HlslCompiler.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace render
{
// The tool translates with an empty table.
const BakedHlsl gBakedHlsl[1] = {};
// Zero-length arrays are not allowed in C++, so the table has one empty entry only to define the
// symbol, and the count of 0 keeps FindBaked from reading it. The tool therefore always runs the
// real translation.
const size_t gBakedHlslCount = 0;
} // namespace render

namespace
{
using render::ShaderStage;

// Builds a C++ string literal from text. Backslash and quote are escaped. Each newline closes the
// literal and opens a new one on the next line, which adjacent-literal joining puts back together:
// "a\nb" becomes "a\n" then "b". Control bytes and bytes from 0x7F up are written as three-digit
// octal escapes, so a tab becomes \011. An octal escape stops at three digits, so a digit after it
// stays a separate character.
std::string Literal(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        switch (c)
        {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n\"\n        \"";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            {
                char octal[8];
                std::snprintf(octal, sizeof(octal), "\\%03o", static_cast<unsigned char>(c));
                out += octal;
            }
            else
                out += c;
        }
    }
    return out + "\"";
}

// Puts '\n' after every entry, including the last, so {"x","y"} becomes "x\ny\n". This is the list
// form that SplitLines in the compiler reads back. An empty list gives "".
std::string Lines(const std::vector<std::string>& list)
{
    std::string joined;
    for (const std::string& s : list)
        joined += s + "\n";
    return Literal(joined);
}
} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means wrong usage. Exit code 1 means a shader did not compile or the output
    // could not be written.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: hlslbake OUTPUT.cpp\n");
        return 2;
    }
    // FindBaked matches by stage and exact source text. A built-in source edited after the bake is
    // therefore no longer found and is translated at start-up instead.
    const std::pair<const char*, ShaderStage> sources[] = {
        {render::gVertexShaderGeomText, ShaderStage::Vertex},
        {render::gPixelShaderGeomText, ShaderStage::Pixel},
        {render::gVertexShaderTexturedMultText, ShaderStage::Vertex},
        {render::gPixelShaderTexturedMultText, ShaderStage::Pixel},
        {render::gVertexShaderTexturedTintText, ShaderStage::Vertex},
        {render::gPixelShaderTexturedTintText, ShaderStage::Pixel},
    };
    std::ostringstream out;
    out << "// Made by hlslbake when the engine was built: the engine's own shader sources and their "
           "translations.\n"
           "#include \"Core/Render/Shaders/BakedHlsl.h\"\n\nnamespace render\n{\n\nconst BakedHlsl "
           "gBakedHlsl[] = {\n";
    for (const auto& [source, stage] : sources)
    {
        const render::CompiledShader compiled = render::TranslateHlsl(source, stage);
        // The tool stops before writing anything, so a failing shader never leaves a partial table
        // behind.
        if (!compiled.mOk)
        {
            std::fprintf(stderr, "hlslbake: a built-in shader does not compile:\n%s\n",
                         compiled.mMessages.c_str());
            return 1;
        }
        // The fields are written in BakedHlsl's declaration order, because aggregate
        // initialisation is positional.
        out << "    {" << static_cast<int>(stage) << ",\n        " << Literal(source) << ",\n        "
            << Literal(compiled.mGlsl) << ",\n        " << Literal(compiled.mMessages) << ",\n        "
            << Lines(compiled.mConstants) << ",\n        " << Literal(compiled.mUniformPrefix)
            << ",\n        " << Lines(compiled.mSamplers) << "},\n";
    }
    // The generated file works out its own count from the array size, so it always matches the
    // number of entries written.
    out << "};\n\nconst size_t gBakedHlslCount = sizeof(gBakedHlsl) / sizeof(gBakedHlsl[0]);\n\n} // "
           "namespace render\n";
    // The file is written only after every source has translated. Binary mode keeps the '\n' line
    // ends unchanged. The stream state checked at return catches a failed open or write.
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << out.str();
    return file ? 0 : 1;
}
