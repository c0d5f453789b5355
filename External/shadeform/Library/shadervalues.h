#pragma once

#include "External/shadeform/Library/fastpropertyname.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

#include <vector>

namespace ShadeForm
{
class PropertySheet;

// Appends the name unless it is unset, a built-in (the device's, never a sheet's) or already
// listed: the list of properties a pass reads from a sheet.
void AddSheetPropertyName(FastPropertyName name, std::vector<FastPropertyName>& names);

// Render-state values: each is a constant or a reference to a property, resolved at draw time
// against a material's sheet through the look-ups of shaderprops (a built-in name from the
// device, another from the sheet, then the global sheet, then the default). Plain values, copied
// freely; `var` -1 means the constant.

struct FloatVal
{
    FloatVal()
        : val(0.0F)
    {
    }
    explicit FloatVal(float value)
        : val(value)
    {
    }

    void SetVal(float value)
    {
        val = value;
        var = FastPropertyName();
    }
    // The constant is kept.
    void SetVar(FastPropertyName name) { var = name; }
    // Inline for the constant, which state set-up reads for every draw.
    float ToFloat(const PropertySheet* props) const
    {
        return var.IsValid() ? PropertyValue(props) : val;
    }
    float PropertyValue(const PropertySheet* props) const;
    void CollectPropertyNames(std::vector<FastPropertyName>& names) const
    {
        AddSheetPropertyName(var, names);
    }

    float val;
    FastPropertyName var;
};

// With `var` -1 each component resolves by itself (a constant or its own float property);
// otherwise the whole vector is the named vector property.
struct VectorVal
{
    // (0, 0, 0, 0), nothing referenced.
    VectorVal() = default;
    VectorVal(float x, float y, float z, float w) { Set(x, y, z, w); }

    void Set(const FloatVal& inX, const FloatVal& inY, const FloatVal& inZ, const FloatVal& inW);
    void Set(float inX, float inY, float inZ, float inW);
    void SetVar(FastPropertyName name) { var = name; }
    Vector4f Get(const PropertySheet* props) const
    {
        if (var.IsValid())
            return PropertyValue(props);
        return Vector4f(x.ToFloat(props), y.ToFloat(props), z.ToFloat(props), w.ToFloat(props));
    }
    Vector4f PropertyValue(const PropertySheet* props) const;
    // The whole vector's name, or the components' in x, y, z, w order.
    void CollectPropertyNames(std::vector<FastPropertyName>& names) const;

    FloatVal x;
    FloatVal y;
    FloatVal z;
    FloatVal w;
    FastPropertyName var;
};

struct MatrixVal
{
    MatrixVal()
        : val(Matrix4x4f::identity)
    {
    }

    void SetVal(const Matrix4x4f& matrix)
    {
        val = matrix;
        var = FastPropertyName();
    }
    void SetVar(FastPropertyName name) { var = name; }
    const Matrix4x4f& GetValue(const PropertySheet* props) const;
    void CollectPropertyNames(std::vector<FastPropertyName>& names) const
    {
        AddSheetPropertyName(var, names);
    }

    Matrix4x4f val;
    FastPropertyName var;
};
} // namespace ShadeForm
