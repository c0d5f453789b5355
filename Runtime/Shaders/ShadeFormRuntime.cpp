#include "Runtime/Shaders/ShadeFormRuntime.h"

#include "External/shadeform/Library/shadeform.h"

namespace ShadeForm
{
void Pass::DidClearAllTempRenderTextures() {}
} // namespace ShadeForm

void CleanupShaders()
{
    ShadeForm::CleanupShadeForm();
}
