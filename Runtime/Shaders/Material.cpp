#include "Runtime/Shaders/Material.h"

// Left empty until the material asset lands.

namespace Vektu
{
void Material::SetPropertiesChanged() {}

void Material::SetFloat(ShadeForm::FastPropertyName, float) {}

void Material::SetColor(ShadeForm::FastPropertyName, const ColorRGBAf&) {}

void Material::SetMatrix(ShadeForm::FastPropertyName, const Matrix4x4f&) {}
} // namespace Vektu
