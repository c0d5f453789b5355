#pragma once

#include "External/shadeform/Library/fastpropertyname.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <map>
#include <string>
#include <utility>

class Texture;
namespace ShadeForm
{
class PropertySheet;
}

// A property name is stored as its text and interned again when read (on any thread: interning
// takes the name table's lock).
template <>
struct SerializeTraits<ShadeForm::FastPropertyName>
{
    static const char* GetTypeString(const void*) { return "FastPropertyName"; }
    static constexpr bool kMightContainPPtr = false;

    template <class TransferFunction>
    static void Transfer(ShadeForm::FastPropertyName& data, TransferFunction& transfer)
    {
        std::string name;
        if constexpr (TransferFunction::IsWriting())
            name = data.GetName();
        transfer.Transfer(name, "name");
        if constexpr (TransferFunction::IsReading())
            data.Init(name.c_str());
    }
};

// A saved texture slot of a material. Pivot and rotation live only at run time.
struct VektuTexEnv
{
    Vector2f m_Scale = Vector2f(1.0F, 1.0F);
    Vector2f m_Offset = Vector2f(0.0F, 0.0F);
    Vector2f m_Pivot = Vector2f(0.0F, 0.0F);
    float m_Rotation = 0.0F;
    PPtr<Texture> m_Texture;

    static const char* GetTypeString() { return "VektuTexEnv"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Offset, "m_Offset");
    }
};

// The stored half of a material's properties: texture slots, floats and colours (gamma space) by
// property name, each name at most once per map. It is filled from a shader's defaults without
// disturbing saved values, and applied onto a runtime sheet for the names that sheet declares.
class VektuPropertySheet
{
public:
    typedef std::map<ShadeForm::FastPropertyName, VektuTexEnv> TexEnvMap;
    typedef std::map<ShadeForm::FastPropertyName, float> FloatMap;
    typedef std::map<ShadeForm::FastPropertyName, ColorRGBAf> ColorMap;

    // Adds the shader's declared properties missing here at the shader's defaults: floats,
    // vectors that are no texture's companion, and texture slots (without their default texture).
    void AddNewShadeformProps(const ShadeForm::PropertySheet& shaderDefaults);
    // Adds every entry of `other` whose name is missing here.
    void AddNewSerializedProps(const VektuPropertySheet& other);
    // Writes the saved value of every property `target` already holds; colour-marked vectors go
    // to the active colour space.
    void AssignDefinedPropertiesTo(ShadeForm::PropertySheet& target) const;

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;

    static const char* GetTypeString() { return "VektuPropertySheet"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        // The remapping transfer visits map elements as copies, which a remap would leave
        // unchanged: the texture slots are visited in place, the names holding no reference.
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            for (std::pair<const ShadeForm::FastPropertyName, VektuTexEnv>& slot : m_TexEnvs)
                transfer.Transfer(slot.second, "second");
            return;
        }
        transfer.Transfer(m_TexEnvs, "m_TexEnvs");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Colors, "m_Colors");
    }
};
