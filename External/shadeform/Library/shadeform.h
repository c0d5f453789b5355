#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The shader language's process-wide state and its start-up and shut-down.
namespace ShadeForm
{
class PropertySheet;
class TexEnv;

// The highest sub-shader level of detail that may run; the largest int until the shader asset's
// global setting lowers it.
extern int g_GlobalMaximumShaderLOD;
// The global property sheet (global shader properties and render textures); made by
// InitShadeForm.
extern PropertySheet* g_GlobalProperties;
// One empty environment per texture dimension: what a texture look-up that finds nothing gives.
extern TexEnv* g_DefaultTexEnvs[kTexDimensionCount];
// The fog mode of render states whose own mode is -1; written by the scene's render settings.
extern FogMode g_GlobalFogMode;

// Sets up the global sheet, the default environments and the global LOD; later calls do nothing
// until CleanupShadeForm.
void InitShadeForm();
// Releases the global sheet and the default environments, frees the property names, the tags and
// the shader keywords.
void CleanupShadeForm();
} // namespace ShadeForm
