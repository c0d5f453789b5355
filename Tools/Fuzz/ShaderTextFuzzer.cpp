#include "External/shadeform/Library/SFParserData.h"
#include "External/shadeform/Library/fastpropertyname.h"
#include "External/shadeform/Library/shadererrors.h"
#include "External/shadeform/Library/shaderparser.h"
#include "External/shadeform/Library/shadertags.h"

#include <cstdint>

// One input is the bytes of one shader text, as a shader asset or a downloaded bundle holds it.
// The pre-parse must lex and parse any bytes without reading past them, and either build the
// records or refuse the text, in bounded time and memory. The interned names and tags are
// dropped after each input, so that they do not pile up over the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShaderErrors errors;
    delete ShadeForm::PreParseShader(reinterpret_cast<const char*>(data), size,
                                     kGfxRendererOpenGLES, errors);
    ShadeForm::CleanupFastPropertyNames();
    ShadeForm::CleanupShaderTags();
    return 0;
}
