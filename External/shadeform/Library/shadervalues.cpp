/*
 * Holds the parts of the render-state values that need the property look-ups, reached from the
 * header once a value refers to a property, and gathers the names those values read.
 */
#include "External/shadeform/Library/shadervalues.h"

#include "External/shadeform/Library/shaderprops.h"

#include <algorithm>

namespace ShadeForm
{
void AddSheetPropertyName(FastPropertyName name, std::vector<FastPropertyName>& names)
{
    if (!name.IsValid() || name.IsBuiltin())
        return;
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

float FloatVal::PropertyValue(const PropertySheet* props) const
{
    return shaderprops::GetFloat(props, var);
}

void VectorVal::Set(const FloatVal& inX, const FloatVal& inY, const FloatVal& inZ,
                    const FloatVal& inW)
{
    x = inX;
    y = inY;
    z = inZ;
    w = inW;
    // Get tests the vector's own name first, so a name left here would hide the four components
    // just set.
    var = FastPropertyName();
}

void VectorVal::Set(float inX, float inY, float inZ, float inW)
{
    Set(FloatVal(inX), FloatVal(inY), FloatVal(inZ), FloatVal(inW));
}

Vector4f VectorVal::PropertyValue(const PropertySheet* props) const
{
    return shaderprops::GetVector(props, var);
}

void VectorVal::CollectPropertyNames(std::vector<FastPropertyName>& names) const
{
    // A named vector never reads its components, so their names stay out of the list.
    if (var.IsValid())
    {
        AddSheetPropertyName(var, names);
        return;
    }
    for (const FloatVal* component : {&x, &y, &z, &w})
        component->CollectPropertyNames(names);
}

// The reference points into this object or to what the look-up returns, so copy the matrix before
// changing it.
const Matrix4x4f& MatrixVal::GetValue(const PropertySheet* props) const
{
    return var.IsValid() ? shaderprops::GetMatrix(props, var) : val;
}
} // namespace ShadeForm
