#pragma once

#include "External/shadeform/Library/fastpropertyname.h"

struct ColorRGBAf;
struct Matrix4x4f;

namespace Vektu
{
// Seam of the material asset (class 21). It lands with the shader and material assets; until then
// no material exists, so no property sheet has an owning material to tell of changes.
class Material
{
public:
    // A texture or a property of the material's runtime sheet changed.
    void SetPropertiesChanged();
    // Write one property of the material's saved properties and runtime sheet.
    void SetFloat(ShadeForm::FastPropertyName name, float value);
    void SetColor(ShadeForm::FastPropertyName name, const ColorRGBAf& color);
    void SetMatrix(ShadeForm::FastPropertyName name, const Matrix4x4f& matrix);
};
} // namespace Vektu
