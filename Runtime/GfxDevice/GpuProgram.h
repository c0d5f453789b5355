#pragma once

#include <string>

class ShaderErrors;
namespace ShadeForm
{
class SubProgram;
}

// A device program object made from a GPU program text. This fixed-function device makes none:
// every program kind is refused, so shaders fall back to their fixed-function passes.
class GpuProgram
{
public:
    virtual ~GpuProgram() = default;
    bool IsSupported() const { return false; }

protected:
    GpuProgram() = default;
};

// False for a text that starts with one of the GPU program kinds ("!!ARBvp1.0", "!!GLSL",
// "vs_2_0", ...), none of which this device runs; true for any other text.
bool CheckGpuProgramUsable(const char* text);
// Never makes a program. A known kind is refused quietly, a text that failed to compile when the
// shader was built ("!!error") with a console line; an empty or unknown text adds an error.
GpuProgram* CreateGpuProgram(ShadeForm::SubProgram* subProgram, const std::string& source,
                             ShaderErrors& errors);
