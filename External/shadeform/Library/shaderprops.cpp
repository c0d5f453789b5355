/*
 * Resolves property names to values at draw time. Floats, vectors and matrices share one path: the
 * public getter works out a built-in candidate, and Resolve picks between it, the two sheets and
 * the default. Texture environments take a longer path of their own, because an environment that
 * exists may still lack a texture of the wanted dimension, in which case the search goes on.
 * Results are references or pointers into the device's store, a sheet or static defaults, so
 * nothing is copied.
 */
#include "External/shadeform/Library/shaderprops.h"

#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace ShadeForm
{
namespace shaderprops
{
namespace
{
template <class Map>
const typename Map::mapped_type* FindIn(const Map& map, FastPropertyName name)
{
    auto found = map.find(name);
    // Points into the map itself, which lets the getters return references without copying the
    // value.
    return found != map.end() ? &found->second : nullptr;
}

// The sheet's value, else the global sheet's, with its location; null when neither has it.
template <class Map>
const typename Map::mapped_type* FindInSheets(const PropertySheet* sheet,
                                              const Map& (PropertySheet::*map)() const,
                                              FastPropertyName name, PropertyLocation& where)
{
    // Either sheet may be null and is then skipped. The sheet passed in is asked first, so its
    // value hides a global one of the same name.
    if (sheet != nullptr)
    {
        if (const auto* value = FindIn((sheet->*map)(), name))
        {
            where = kLocalProperty;
            return value;
        }
    }
    if (g_GlobalProperties != nullptr)
    {
        if (const auto* value = FindIn((g_GlobalProperties->*map)(), name))
        {
            where = kGlobalProperty;
            return value;
        }
    }
    where = kDefaultProperty;
    return nullptr;
}

BuiltinShaderParamValues& GetBuiltinValues()
{
    return GetGfxDevice().GetBuiltinParamValues();
}

// A name of that built-in kind whose index is inside its table; names of another built-in kind
// go through the sheets like ordinary ones.
bool IsBuiltinVectorName(FastPropertyName name)
{
    // The index check guards the cast in GetBuiltinVector: an index of kShaderVecCount or more is
    // not looked up in the device's store.
    return name.IsBuiltinVector() && name.BuiltinIndex() < kShaderVecCount;
}

bool IsBuiltinMatrixName(FastPropertyName name)
{
    return name.IsBuiltinMatrix() && name.BuiltinIndex() < kShaderMatCount;
}

bool IsBuiltinTexEnvName(FastPropertyName name)
{
    return name.IsBuiltinTexEnv() && name.BuiltinIndex() < kShaderTexEnvCount;
}

const Vector4f& GetBuiltinVector(FastPropertyName name)
{
    return GetBuiltinValues().GetVectorParam(
        static_cast<BuiltinShaderVectorParam>(name.BuiltinIndex()));
}

// The one chain of every value look-up: no name, the built-in value when there is one, the
// sheets, the default.
template <class Value>
const Value& Resolve(const PropertySheet* sheet, FastPropertyName name, PropertyLocation& where,
                     const std::map<FastPropertyName, Value>& (PropertySheet::*map)() const,
                     const Value* builtin, const Value& defaultValue)
{
    // An invalid name is told apart from a valid one found nowhere: both give the default, but the
    // location is kUninitialisedProperty here and kDefaultProperty after a failed search.
    if (!name.IsValid())
    {
        where = kUninitialisedProperty;
        return defaultValue;
    }
    if (builtin != nullptr)
    {
        where = kBuiltinProperty;
        return *builtin;
    }
    const Value* value = FindInSheets(sheet, map, name, where);
    // The default is returned by reference and so must outlive the call; the getters below pass
    // static members, never temporaries.
    return value != nullptr ? *value : defaultValue;
}

TexEnv& GetBuiltinTexEnv(FastPropertyName name)
{
    return GetBuiltinValues().GetTexEnvParam(
        static_cast<BuiltinShaderTexEnvParam>(name.BuiltinIndex()));
}

bool IsAccepted(const TexEnv* texEnv, TextureDimension dimension)
{
    // A texture ID of 0 counts as having no texture, even when the dimension matches or any
    // dimension will do.
    return texEnv != nullptr && texEnv->GetTextureID() != 0 &&
           (dimension == kTexDimensionAny || texEnv->GetTextureDimension() == dimension);
}

TexEnv* FindTexEnv(const PropertySheet* sheet, FastPropertyName name)
{
    return sheet != nullptr ? sheet->GetTexEnv(name) : nullptr;
}

// Where a sheet's texture property without a usable texture points: its default-texture name's
// built-in environment, or the global sheet's property of that name.
TexEnv* FollowDefaultTexture(const TexEnv& texEnv, PropertyLocation& where)
{
    // The location is set before it is known whether the target exists or has a usable texture, so
    // the caller has to overwrite it when it rejects the result.
    const FastPropertyName fallback = texEnv.GetDefaultTextureName();
    if (!fallback.IsValid())
        return nullptr;
    if (fallback.IsBuiltin())
    {
        where = kBuiltinProperty;
        // A built-in name of another kind, such as a vector, yields null here instead of being
        // looked up in the global sheet.
        return IsBuiltinTexEnvName(fallback) ? &GetBuiltinTexEnv(fallback) : nullptr;
    }
    where = kGlobalProperty;
    return FindTexEnv(g_GlobalProperties, fallback);
}
} // namespace

const float& GetFloat(const PropertySheet* sheet, FastPropertyName name, PropertyLocation& where)
{
    const Vector4f* builtin = IsBuiltinVectorName(name) ? &GetBuiltinVector(name) : nullptr;
    // Passes the address of x inside the stored vector, so a built-in (3, 5, 7, 1) reads as 3 and
    // the returned reference still points into the device's store.
    return Resolve(sheet, name, where, &PropertySheet::GetFloatsMap,
                   builtin != nullptr ? &builtin->x : nullptr, PropertySheet::defaultFloat);
}

const float& GetFloat(const PropertySheet* sheet, FastPropertyName name)
{
    PropertyLocation where;
    return GetFloat(sheet, name, where);
}

const Vector4f& GetVector(const PropertySheet* sheet, FastPropertyName name,
                          PropertyLocation& where)
{
    return Resolve(sheet, name, where, &PropertySheet::GetVectorMap,
                   IsBuiltinVectorName(name) ? &GetBuiltinVector(name) : nullptr,
                   PropertySheet::defaultColor);
}

const Vector4f& GetVector(const PropertySheet* sheet, FastPropertyName name)
{
    PropertyLocation where;
    return GetVector(sheet, name, where);
}

const Matrix4x4f& GetMatrix(const PropertySheet* sheet, FastPropertyName name,
                            PropertyLocation& where)
{
    const Matrix4x4f* builtin =
        IsBuiltinMatrixName(name) ? &GetBuiltinValues().GetMatrixParam(
                                        static_cast<BuiltinShaderMatrixParam>(name.BuiltinIndex()))
                                  : nullptr;
    // Matrices have their own built-in table; a built-in vector name passed here gets a null
    // candidate and goes through the sheets.
    return Resolve(sheet, name, where, &PropertySheet::GetMatrixMap, builtin, Matrix4x4f::identity);
}

const Matrix4x4f& GetMatrix(const PropertySheet* sheet, FastPropertyName name)
{
    PropertyLocation where;
    return GetMatrix(sheet, name, where);
}

TexEnv* GetTexEnv(const PropertySheet* sheet, FastPropertyName name, TextureDimension dimension,
                  PropertyLocation& where)
{
    if (IsBuiltinTexEnvName(name))
    {
        where = kBuiltinProperty;
        TexEnv& builtin = GetBuiltinTexEnv(name);
        // Unlike the value getters, a built-in name does not end the search here: if its
        // environment has no texture of the wanted dimension, the sheets are tried under the same
        // name.
        if (IsAccepted(&builtin, dimension))
            return &builtin;
    }
    if (TexEnv* local = FindTexEnv(sheet, name))
    {
        where = kLocalProperty;
        if (IsAccepted(local, dimension))
            return local;
        // Followed only when the sheet has the property but its texture is unusable. For example,
        // a 2D texture in the sheet when a cube map is asked for leads to the default-texture
        // name, and the location becomes that of the fallback.
        TexEnv* fallback = FollowDefaultTexture(*local, where);
        if (IsAccepted(fallback, dimension))
            return fallback;
    }
    // Reached with a location possibly left over from a rejected candidate; both exits below set
    // it again.
    TexEnv* global = FindTexEnv(g_GlobalProperties, name);
    if (IsAccepted(global, dimension))
    {
        where = kGlobalProperty;
        return global;
    }
    where = kDefaultProperty;
    // The range check keeps a dimension that is no valid index from reading outside the array;
    // such a request gives null, so callers must be ready for it.
    return dimension >= 0 && dimension < kTexDimensionCount ? g_DefaultTexEnvs[dimension] : nullptr;
}

TexEnv* GetTexEnv(const PropertySheet* sheet, FastPropertyName name, TextureDimension dimension)
{
    PropertyLocation where;
    return GetTexEnv(sheet, name, dimension, where);
}

void GetTexEnvInfo(const PropertySheet* sheet, FastPropertyName name, TextureDimension& dimension,
                   TexGenMode& texGen)
{
    const TexEnv* texEnv = nullptr;
    // Asks for existence only: no texture is required and no default-texture name is followed. A
    // sheet's property with an empty environment therefore still hides the global one, and the
    // answer can describe a different environment from the one GetTexEnv returns.
    if (IsBuiltinTexEnvName(name))
    {
        texEnv = &GetBuiltinTexEnv(name);
    }
    else
    {
        texEnv = FindTexEnv(sheet, name);
        if (texEnv == nullptr)
            texEnv = FindTexEnv(g_GlobalProperties, name);
    }
    if (texEnv == nullptr)
    {
        // Both outputs are written on every path, so callers can test for -1 without initialising
        // them.
        dimension = static_cast<TextureDimension>(-1);
        texGen = static_cast<TexGenMode>(-1);
        return;
    }
    dimension = texEnv->GetTextureDimension();
    texGen = texEnv->GetTexGen();
}
} // namespace shaderprops
} // namespace ShadeForm
