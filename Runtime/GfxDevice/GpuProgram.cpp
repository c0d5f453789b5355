/*
 * Sorts a program text into known kinds, failed builds and everything else, and answers each with
 * a null program. The check compares only the start of the text, and creation runs it first, so
 * the later branches see only texts that begin with no listed kind.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include "External/shadeform/Library/shadererrors.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

namespace
{
// Matching is by prefix, so the "3.0-" forms need entries of their own: "3.0-!!ARBvp1.0" does not
// begin with "!!ARBvp1.0".
const char* const kGpuProgramKinds[] = {
    "!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL",
    "!!GLES",     "!!ATIfs1.0",     "vs_1_1",     "vs_2_0",         "vs_3_0",
    "ps_2_0",     "ps_3_0",         "vs_dx11",    "ps_dx11",        "vs_360",
    "ps_360",     "sce_vp_rsx",     "sce_fp_rsx", "agal_vs",        "agal_ps"};
const char* const kRetiredKind = "!!ATIfs1.0";
const char* const kFailedProgramText = "!!error";
// How much of an unknown text its error quotes.
const size_t kQuotedLength = 10;
} // namespace

bool CheckGpuProgramUsable(const char* text)
{
    if (text == nullptr)
        return true;
    for (const char* kind : kGpuProgramKinds)
    {
        if (!BeginsWith(text, kind))
            continue;
        if (kind == kRetiredKind)
            printf_console("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
        return false;
    }
    return true;
}

GpuProgram* CreateGpuProgram(ShadeForm::SubProgram*, const std::string& source,
                             ShaderErrors& errors)
{
    if (!CheckGpuProgramUsable(source.c_str()))
        return nullptr;
    if (source == kFailedProgramText)
        printf_console("Shader had programs with errors, disabling subshader\n");
    else if (source.empty())
        errors.AddShaderError("Empty program string", -1, false, false);
    else
        errors.AddShaderError("Unrecognized program string: " + source.substr(0, kQuotedLength) +
                                  " ...",
                              -1, false, false);
    return nullptr;
}
