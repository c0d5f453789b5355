#pragma once

#include "External/shadeform/Library/SFParserData.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <string>

class ShaderErrors;

// The name written after "Shader" in the text parsed last: the shader asset reads it after a
// parse, and a nested parse saves and restores it. Main thread only.
extern std::string g_LastParsedShaderName;

namespace ShadeForm
{
// Parses shader text into its records, or null after a syntax error (reported to `errors`, with
// nothing of the shader kept). Semantic errors are recorded and the tree is still returned; the
// caller owns it. Each parse keeps its state to itself but for g_LastParsedShaderName, so parses
// run on the main thread.
ParserShader* PreParseShader(const char* text, unsigned long length, GfxDeviceRenderer renderer,
                             ShaderErrors& errors);
} // namespace ShadeForm
