#pragma once

#include "External/shadeform/Library/fastpropertyname.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

namespace ShadeForm
{
class PropertySheet;
class TexEnv;

// Draw-time look-ups of property values by interned name, in one fixed chain: a built-in name
// straight from the device's value store; any other name from the sheet passed (a material's,
// may be null), else from the global sheet, else the default. The references returned stay
// valid while the sheet, the global sheet or the device keep the value.
namespace shaderprops
{
// Where a look-up found its value.
enum PropertyLocation
{
    kLocalProperty = 0,
    kGlobalProperty = 1,
    kBuiltinProperty = 2,
    kUninitialisedProperty = 3,
    kDefaultProperty = 4,
};

// A built-in name gives the first component of its built-in vector; found nowhere, 0.
const float& GetFloat(const PropertySheet* sheet, FastPropertyName name, PropertyLocation& where);
const float& GetFloat(const PropertySheet* sheet, FastPropertyName name);
// Found nowhere, (0, 0, 0, 0).
const Vector4f& GetVector(const PropertySheet* sheet, FastPropertyName name,
                          PropertyLocation& where);
const Vector4f& GetVector(const PropertySheet* sheet, FastPropertyName name);
// Found nowhere, the identity.
const Matrix4x4f& GetMatrix(const PropertySheet* sheet, FastPropertyName name,
                            PropertyLocation& where);
const Matrix4x4f& GetMatrix(const PropertySheet* sheet, FastPropertyName name);

// The texture environment of a texture property that has a texture of the dimension asked for
// (any dimension for kTexDimensionAny). A sheet's property without one follows its default-texture
// name (a built-in environment or the global sheet's property of that name) before the global
// sheet's property of the same name is tried; found nowhere, the library's empty environment for
// the dimension (null before the library's start-up).
TexEnv* GetTexEnv(const PropertySheet* sheet, FastPropertyName name, TextureDimension dimension,
                  PropertyLocation& where);
TexEnv* GetTexEnv(const PropertySheet* sheet, FastPropertyName name, TextureDimension dimension);

// The dimension and coordinate generation of the texture property of that name (the built-in
// environment, the sheet's property, else the global sheet's); -1 and -1 when none exists.
void GetTexEnvInfo(const PropertySheet* sheet, FastPropertyName name, TextureDimension& dimension,
                   TexGenMode& texGen);
} // namespace shaderprops
} // namespace ShadeForm
