#pragma once

#include "External/shadeform/Library/pass.h"

// The engine side of the shader language's passes: the grab textures of the frame being rendered
// (Pass::ApplyPass of a grab pass, Pass::DidClearAllTempRenderTextures), and shut-down.
namespace ShadeForm
{
// Returns the frame's grab textures to the temporary pool and forgets them; after each camera's
// render loop.
void ClearGrabPassFrameState();
} // namespace ShadeForm

// Frees the shaders' shared state at shut-down: the shader language's global sheet, default
// texture environments, property names, tags and keywords.
void CleanupShaders();
