#pragma once

#include "External/shadeform/Library/SFParserData.h"
#include "External/shadeform/Library/shadervalues.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <vector>

class GpuProgramParameters;
class ShaderErrors;

// The conversion of parsed shader records into runtime shaders: the shader language's one entry
// for the shader asset. The CreateFromParsed* members of the runtime classes belong to it.
namespace ShadeForm
{
class IntShader;

// Parses shader text and converts it into a runtime shader with at least one sub-shader the
// device can run, or null: after a syntax error, after any error (not warning) of the parse, or
// when no sub-shader survives (with a warning unless the text said "Fallback Off"). Errors of GPU
// programs from an earlier parse stay in the list, everything else is replaced. The parsed
// records (null after a syntax error) go to `parsed`; the caller deletes them.
IntShader* ParseShader(const char* text, unsigned long length, ParserShader** parsed,
                       ShaderErrors& errors, GfxDeviceRenderer renderer);

// A parsed value as a render-state value: the constant, or the property it names.
FloatVal ConvertParserFloatVal(const ParserFloatValue& parsed);
VectorVal ConvertParserVecVal(const ParserVectorValue& parsed);
// The vector parameters, then the matrix parameters with four columns each; then ready.
void AddGpuProgramParameters(GpuProgramParameters& params,
                             const std::vector<ParserSubProgram::MatrixParameter>& matrices,
                             const std::vector<ParserSubProgram::VectorParameter>& vectors);
} // namespace ShadeForm
