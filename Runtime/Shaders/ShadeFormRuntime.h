#pragma once

// Seam of the runtime shaders' state. It lands with the runtime shaders; until then there are no
// passes to tell about released textures.
namespace ShadeForm
{
class Pass
{
public:
    // Every pooled temporary render texture is gone: passes drop their references to them.
    static void DidClearAllTempRenderTextures();
};
} // namespace ShadeForm

// Frees the shaders' shared state at shut-down: the shader language's global sheet, default
// texture environments, property names, tags and keywords.
void CleanupShaders();
