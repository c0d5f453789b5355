#pragma once

// Seam of the shader language's runtime state. It lands with the graphics device and the shader
// language; until then there is no state to set up, free or tell about released textures.
namespace ShadeForm
{
// Once: the global property sheet, the global maximum shader level of detail and the default
// texture environments; later calls do nothing.
void InitShadeForm();

class Pass
{
public:
    // Every pooled temporary render texture is gone: passes drop their references to them.
    static void DidClearAllTempRenderTextures();
};
} // namespace ShadeForm

// Frees the shaders' shared state at shut-down.
void CleanupShaders();
