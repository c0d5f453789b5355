#pragma once

#include "External/shadeform/Library/fastpropertyname.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/VektuPropertySheet.h"

#include <string>

struct ColorRGBAf;
struct Matrix4x4f;
struct Vector2f;
class Texture;
namespace ShadeForm
{
class ChannelAssigns;
class PropertySheet;
} // namespace ShadeForm

namespace Vektu
{
// How a surface is drawn: a shader and the values of its properties. The values are kept twice:
// the saved sheet (what the asset stores, colours in gamma space) and a runtime sheet the passes
// read (colours in the active space), built lazily from the shader's defaults overlaid with the
// saved values and dropped when the material is loaded or its shader changes. Setters write both
// (the saved side only for a property already saved); getters read the runtime sheet. Main thread
// only.
class Material : public NamedObject
{
    REGISTER_DERIVED_CLASS(Material, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    // Bit 31 of the render queue: set explicitly, no longer following the shader.
    static const int kExplicitRenderQueueBit = static_cast<int>(0x80000000u);

    Material(MemLabelId label, ObjectCreationMode mode);
    ~Material() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Every property of the shader (or of the default shader) saved at its default.
    void Reset() override;
    int GetRuntimeMemorySize() const override;

    // --- properties --------------------------------------------------------------------------
    bool HasProperty(ShadeForm::FastPropertyName name);
    float GetFloat(ShadeForm::FastPropertyName name);
    void SetFloat(ShadeForm::FastPropertyName name, float value);
    // In gamma space.
    ColorRGBAf GetColor(ShadeForm::FastPropertyName name);
    void SetColor(ShadeForm::FastPropertyName name, const ColorRGBAf& color);
    // Component 0 r, 1 g, 2 b, 3 a.
    void SetColorIndexed(ShadeForm::FastPropertyName name, int component, float value);
    const Matrix4x4f& GetMatrix(ShadeForm::FastPropertyName name);
    // Run time only: matrices are never saved.
    void SetMatrix(ShadeForm::FastPropertyName name, const Matrix4x4f& matrix);
    // The texture of the saved slot, null when the slot is not saved or has none.
    Texture* GetTexture(ShadeForm::FastPropertyName name);
    void SetTexture(ShadeForm::FastPropertyName name, Texture* texture);
    Vector2f GetTextureScale(ShadeForm::FastPropertyName name);
    void SetTextureScale(ShadeForm::FastPropertyName name, const Vector2f& scale);
    Vector2f GetTextureOffset(ShadeForm::FastPropertyName name);
    void SetTextureOffset(ShadeForm::FastPropertyName name, const Vector2f& offset);
    Vector2f GetTexturePivot(ShadeForm::FastPropertyName name);
    void SetTextureRotation(ShadeForm::FastPropertyName name, float degrees);
    // Index 0 and 1 the scale's x and y, any higher index the offset's component index - 2.
    void SetTextureScaleAndOffsetIndexed(ShadeForm::FastPropertyName name, int index, float value);

    // --- shader, passes and queue ------------------------------------------------------------
    // The shader, or the default shader when the reference does not resolve; never null.
    Shader* GetShader() const;
    PPtr<Shader> GetShaderPPtr() const { return m_Shader; }
    void SetShader(Shader* shader);
    // The usable passes of sub-shader 0.
    int GetPassCount() const;
    // Applies the pass with this material's runtime sheet. Neither index is checked.
    const ShadeForm::ChannelAssigns* SetPass(int passNo, int subShaderIndex = 0, bool = true);
    // Another shader's pass drawn with this material's values.
    const ShadeForm::ChannelAssigns* SetPassWithShader(int passNo, Shader* shader,
                                                       int subShaderIndex);
    int GetRenderQueue();
    // The script's renderQueue: an explicit queue.
    void SetCustomRenderQueue(int queue) { m_RenderQueue = queue | kExplicitRenderQueueBit; }
    // Takes the shader's queue unless the queue was set explicitly.
    void FollowShaderRenderQueue(int queue);
    std::string GetTag(const std::string& tag, bool currentSubShaderOnly,
                       const std::string& defaultValue) const;
    Shader* GetDependency(const std::string& name) const;

    // --- life cycle --------------------------------------------------------------------------
    void BuildProperties();
    void ClearProperties();
    void InvalidateDisplayLists() { m_PropertiesChanged = false; }
    // A texture or a property of the runtime sheet changed.
    void SetPropertiesChanged() { m_PropertiesChanged = true; }
    bool GetPropertiesChanged() const { return m_PropertiesChanged; }
    void CopyPropertiesFromMaterial(Material& other);
    // Every float and colour of start's runtime sheet blended towards end's value of the name,
    // start x (1 - t) + end x t; matrices and textures stay. t is used as given.
    void LerpProperties(Material& start, Material& end, float t);
    // Null until first used.
    const ShadeForm::PropertySheet* GetProperties() const { return m_Properties; }
    // The runtime sheet, built on first use, for callers that bind values without the setters.
    ShadeForm::PropertySheet& GetWritableProperties() { return EnsureBuilt(); }
    const VektuPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    VektuPropertySheet& GetWritableSavedProperties() { return m_SavedProperties; }
    int GetOwner() const { return m_Owner; }

    static Material* GetDefault();
    static Material* CreateMaterial(Shader& shader, int hideFlags);
    static Material* CreateMaterial(const Material& other, int hideFlags);
    static Material* CreateMaterial(const char* shaderText, int hideFlags);
    // The owner's private copy of the material (of "Default-Diffuse.mat" for null); null when
    // there is no material to copy.
    static Material* GetInstantiatedMaterial(Material* material, Object& owner,
                                             bool allowInEditMode);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(3);
        transfer.Transfer(m_Shader, "m_Shader");
        transfer.Transfer(m_SavedProperties, "m_SavedProperties");
    }

private:
    static Shader* OrDefaultShader(Shader* shader);
    const ShadeForm::ChannelAssigns* SetOwnShaderPass(Shader& shader, int passNo,
                                                      int subShaderIndex);
    ShadeForm::PropertySheet& EnsureBuilt();
    void ReleaseProperties();
    void TakeSheetCopy(const ShadeForm::PropertySheet& sheet);
    VektuTexEnv* FindSavedSlot(ShadeForm::FastPropertyName name);

    PPtr<Shader> m_Shader;
    ShadeForm::PropertySheet* m_Properties;
    bool m_PropertiesChanged;
    int m_RenderQueue;
    int m_Owner;
    VektuPropertySheet m_SavedProperties;
    Shader::MaterialUserNode m_ShaderUserNode;
};
} // namespace Vektu
