#include "Runtime/Shaders/ShadeFormRuntime.h"

// No shader language state exists before it lands.

namespace ShadeForm
{
void InitShadeForm() {}

void Pass::DidClearAllTempRenderTextures() {}
} // namespace ShadeForm

void CleanupShaders() {}
