#pragma once

#include <cstddef>

namespace render
{

// One shader stage translated when the engine was built: the engine's own shader sources need no compiler
// at start-up. Lists are the entries of CompiledShader's lists, each ended by '\n'.
struct BakedHlsl
{
    int stage; // ShaderStage
    const char* source;
    const char* glsl;
    const char* messages;
    const char* constants;
    const char* uniformPrefix;
    const char* samplers;
};

// Made by the build (hlslbake); the bake tool itself links an empty table.
extern const BakedHlsl gBakedHlsl[];
extern const size_t gBakedHlslCount;

} // namespace render
