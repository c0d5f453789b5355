/*
 * Keeps a material's runtime sheet in step with its saved one and hands it to the shader for each
 * pass. Property access and pass calls go through EnsureBuilt, which calls BuildProperties on
 * first need: the shader supplies its defaults, the saved values go over them and the material
 * joins its shader's list of users. Setters write the saved side first, then the runtime side, and
 * raise the changed flag, which SetOwnShaderPass lowers. ClearProperties drops the runtime sheet,
 * and with it whatever was never saved, such as a matrix.
 */
#include "Runtime/Shaders/Material.h"

#include "External/shadeform/Library/intshader.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadertags.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Vektu
{
IMPLEMENT_CLASS(Material)
IMPLEMENT_OBJECT_SERIALIZE(Material)

namespace
{
Material* gDefaultMaterial = nullptr;

const int kDefaultMaterialHideFlags = 13;

ColorRGBAf ToColor(const Vector4f& v)
{
    return ColorRGBAf(v.x, v.y, v.z, v.w);
}

Vector4f ToVector(const ColorRGBAf& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}
} // namespace

Material::Material(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Properties(nullptr)
    , m_PropertiesChanged(false)
    , m_RenderQueue(ShadeForm::IntShader::kDefaultRenderQueue)
    , m_Owner(0)
    , m_ShaderUserNode(this)
{
}

Material::~Material()
{
    ReleaseProperties();
    InvalidateDisplayLists();
    // The node has to leave the shader's list, which would otherwise still lead to this material.
    m_ShaderUserNode.RemoveFromList();
    if (gDefaultMaterial == this)
        gDefaultMaterial = nullptr;
}

void Material::ReleaseProperties()
{
    if (m_Properties == nullptr)
        return;
    m_Properties->Release();
    m_Properties = nullptr;
}

void Material::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The load may have changed the saved values, so a sheet built from older ones is dropped; the
    // next EnsureBuilt makes a new one.
    ClearProperties();
}

void Material::Reset()
{
    Super::Reset();
    ClearProperties();
    // Starts from an empty saved sheet and takes in the shader's defaults before the build. A
    // shader without a parsed form or default properties leaves the saved sheet empty.
    m_SavedProperties = VektuPropertySheet();
    if (const ShadeForm::IntShader* shader = GetShader()->GetShadeFormShader())
    {
        if (const ShadeForm::PropertySheet* defaults = shader->GetDefaultProperties())
            m_SavedProperties.AddNewShadeformProps(*defaults);
    }
    BuildProperties();
}

int Material::GetRuntimeMemorySize() const
{
    int size = static_cast<int>(sizeof(Material));
    if (m_Properties != nullptr)
        size += m_Properties->GetMemoryUsage();
    return size;
}

// --- properties ----------------------------------------------------------------------------

ShadeForm::PropertySheet& Material::EnsureBuilt()
{
    // Later calls return the same sheet until it is released, so a reference obtained here must
    // not be kept across ClearProperties, BuildProperties or a change of shader.
    if (m_Properties == nullptr)
        BuildProperties();
    return *m_Properties;
}

VektuTexEnv* Material::FindSavedSlot(ShadeForm::FastPropertyName name)
{
    VektuPropertySheet::TexEnvMap::iterator found = m_SavedProperties.m_TexEnvs.find(name);
    return found != m_SavedProperties.m_TexEnvs.end() ? &found->second : nullptr;
}

bool Material::HasProperty(ShadeForm::FastPropertyName name)
{
    return EnsureBuilt().HasProperty(name);
}

float Material::GetFloat(ShadeForm::FastPropertyName name)
{
    return EnsureBuilt().GetFloat(name);
}

void Material::SetFloat(ShadeForm::FastPropertyName name, float value)
{
    // The saved value is written before EnsureBuilt, so a sheet built by this very call already
    // takes it in. A name that is not saved changes only in the runtime sheet and is lost at the
    // next rebuild.
    VektuPropertySheet::FloatMap::iterator saved = m_SavedProperties.m_Floats.find(name);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    ShadeForm::PropertySheet& sheet = EnsureBuilt();
    SetPropertiesChanged();
    sheet.SetFloat(name, value);
}

ColorRGBAf Material::GetColor(ShadeForm::FastPropertyName name)
{
    ShadeForm::PropertySheet& sheet = EnsureBuilt();
    const ColorRGBAf value = ToColor(sheet.GetVector(name));
    // A name tagged as a colour is held in the active space and turned back to gamma; an untagged
    // vector was stored as given and comes back unchanged.
    return sheet.GetColorTag(name) ? ActiveToGammaColorSpace(value) : value;
}

void Material::SetColor(ShadeForm::FastPropertyName name, const ColorRGBAf& color)
{
    VektuPropertySheet::ColorMap::iterator saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    ShadeForm::PropertySheet& sheet = EnsureBuilt();
    SetPropertiesChanged();
    // Only a tagged name is converted. The saved copy above stays in gamma space, so it means the
    // same whichever colour space is active.
    sheet.SetVector(name,
                    ToVector(sheet.GetColorTag(name) ? GammaToActiveColorSpace(color) : color));
}

void Material::SetColorIndexed(ShadeForm::FastPropertyName name, int component, float value)
{
    VektuPropertySheet::ColorMap::iterator saved = m_SavedProperties.m_Colors.find(name);
    // The saved side takes the component as given, in gamma space. An index outside 0 to 3 is
    // skipped, as it would write past the colour's four floats.
    if (saved != m_SavedProperties.m_Colors.end() && component >= 0 && component < 4)
        saved->second.GetPtr()[component] = value;
    ShadeForm::PropertySheet& sheet = EnsureBuilt();
    SetPropertiesChanged();
    // Alpha is never converted: component 3 set to 0.5 stays 0.5, while components 0 to 2 of a
    // tagged colour are turned linear for the runtime sheet when linear space is active.
    if (sheet.GetColorTag(name) && GetActiveColorSpace() == kLinearColorSpace && component >= 0 &&
        component < 3)
        value = GammaToLinearSpace(value);
    sheet.SetVectorIndexed(name, component, value);
}

const Matrix4x4f& Material::GetMatrix(ShadeForm::FastPropertyName name)
{
    const Matrix4x4f* matrix = EnsureBuilt().GetMatrix(name);
    return matrix != nullptr ? *matrix : Matrix4x4f::identity;
}

void Material::SetMatrix(ShadeForm::FastPropertyName name, const Matrix4x4f& matrix)
{
    ShadeForm::PropertySheet& sheet = EnsureBuilt();
    SetPropertiesChanged();
    sheet.SetMatrix(name, matrix);
}

Texture* Material::GetTexture(ShadeForm::FastPropertyName name)
{
    EnsureBuilt();
    // Read from the saved slot, not the runtime sheet, so a texture given to SetTexture for a name
    // without a saved slot is not seen here.
    const VektuTexEnv* slot = FindSavedSlot(name);
    return slot != nullptr ? static_cast<Texture*>(slot->m_Texture) : nullptr;
}

void Material::SetTexture(ShadeForm::FastPropertyName name, Texture* texture)
{
    if (VektuTexEnv* slot = FindSavedSlot(name))
        slot->m_Texture = PPtr<Texture>(texture);
    ShadeForm::PropertySheet& sheet = EnsureBuilt();
    SetPropertiesChanged();
    sheet.SetTexture(name, texture);
}

Vector2f Material::GetTextureScale(ShadeForm::FastPropertyName name)
{
    const ShadeForm::TexEnv* texEnv = EnsureBuilt().GetTexEnv(name);
    return texEnv != nullptr ? Vector2f(texEnv->GetTilingX(), texEnv->GetTilingY())
                             : Vector2f(1.0F, 1.0F);
}

void Material::SetTextureScale(ShadeForm::FastPropertyName name, const Vector2f& scale)
{
    if (VektuTexEnv* slot = FindSavedSlot(name))
        slot->m_Scale = scale;
    ShadeForm::PropertySheet& sheet = EnsureBuilt();
    SetPropertiesChanged();
    sheet.SetTextureScale(name, scale.x, scale.y);
}

Vector2f Material::GetTextureOffset(ShadeForm::FastPropertyName name)
{
    const ShadeForm::TexEnv* texEnv = EnsureBuilt().GetTexEnv(name);
    return texEnv != nullptr ? Vector2f(texEnv->GetOffsetX(), texEnv->GetOffsetY())
                             : Vector2f(0.0F, 0.0F);
}

void Material::SetTextureOffset(ShadeForm::FastPropertyName name, const Vector2f& offset)
{
    if (VektuTexEnv* slot = FindSavedSlot(name))
        slot->m_Offset = offset;
    ShadeForm::PropertySheet& sheet = EnsureBuilt();
    SetPropertiesChanged();
    sheet.SetTextureOffset(name, offset.x, offset.y);
}

Vector2f Material::GetTexturePivot(ShadeForm::FastPropertyName name)
{
    const ShadeForm::TexEnv* texEnv = EnsureBuilt().GetTexEnv(name);
    return texEnv != nullptr ? Vector2f(texEnv->GetPivotX(), texEnv->GetPivotY())
                             : Vector2f(0.0F, 0.0F);
}

void Material::SetTextureRotation(ShadeForm::FastPropertyName name, float degrees)
{
    if (VektuTexEnv* slot = FindSavedSlot(name))
        slot->m_Rotation = degrees;
    ShadeForm::PropertySheet& sheet = EnsureBuilt();
    SetPropertiesChanged();
    sheet.SetTextureRotation(name, degrees);
}

void Material::SetTextureScaleAndOffsetIndexed(ShadeForm::FastPropertyName name, int index,
                                               float value)
{
    if (VektuTexEnv* slot = FindSavedSlot(name))
    {
        // Indices 0 and 1 select the scale's x and y, 2 and 3 the offset's: index 3 writes offset
        // component 3 - 2 = 1, its y. Any other index leaves the saved slot alone.
        if (index == 0 || index == 1)
            slot->m_Scale.GetPtr()[index] = value;
        else if (index == 2 || index == 3)
            slot->m_Offset.GetPtr()[index - 2] = value;
    }
    ShadeForm::PropertySheet& sheet = EnsureBuilt();
    SetPropertiesChanged();
    sheet.SetTextureScaleAndOffsetIndexed(name, index, value);
}

// --- shader, passes and queue --------------------------------------------------------------

Shader* Material::GetShader() const
{
    return OrDefaultShader(m_Shader);
}

Shader* Material::OrDefaultShader(Shader* shader)
{
    return shader != nullptr ? shader : Shader::GetDefault();
}

void Material::SetShader(Shader* shader)
{
    // Leaves the old shader's list first; BuildProperties registers the node with the new shader.
    m_ShaderUserNode.RemoveFromList();
    if (shader == nullptr)
    {
        m_Shader = PPtr<Shader>();
        FollowShaderRenderQueue(Shader::GetDefault()->GetRenderQueue());
        return;
    }
    m_Shader = PPtr<Shader>(shader);
    if (const ShadeForm::IntShader* parsed = shader->GetShadeFormShader())
    {
        // Setters save only names already present, so the new shader's defaults are merged into
        // the saved sheet before the build.
        if (const ShadeForm::PropertySheet* defaults = parsed->GetDefaultProperties())
            m_SavedProperties.AddNewShadeformProps(*defaults);
    }
    BuildProperties();
    InvalidateDisplayLists();
}

int Material::GetPassCount() const
{
    const ShadeForm::IntShader* shader = GetShader()->GetShadeFormShader();
    // Without a parsed shader or a sub-shader there are no passes; the check keeps GetSubShader(0)
    // within range.
    if (shader == nullptr || shader->GetSubShaderCount() == 0)
        return 0;
    return shader->GetSubShader(0).GetValidPassCount();
}

const ShadeForm::ChannelAssigns* Material::SetPass(int passNo, int subShaderIndex, bool)
{
    return SetOwnShaderPass(*GetShader(), passNo, subShaderIndex);
}

const ShadeForm::ChannelAssigns* Material::SetOwnShaderPass(Shader& shader, int passNo,
                                                            int subShaderIndex)
{
    if (m_PropertiesChanged)
        InvalidateDisplayLists();
    ShadeForm::PropertySheet& sheet = EnsureBuilt();
    return shader.SetPass(subShaderIndex, passNo, &sheet);
}

const ShadeForm::ChannelAssigns* Material::SetPassWithShader(int passNo, Shader* shader,
                                                             int subShaderIndex)
{
    // The loop calls this for every run of equal state, mostly with the material's own shader,
    // which its instance ID tells without resolving the reference.
    if (shader != nullptr && !m_Shader.IsNull() &&
        shader->GetInstanceID() == m_Shader.GetInstanceID())
        return SetOwnShaderPass(*shader, passNo, subShaderIndex);
    // The IDs differ or one side is null, so the reference is resolved now. Null matching a
    // reference that resolves to nothing means the default shader. Another shader is applied
    // directly with this material's sheet and leaves the changed flag as it is.
    Shader* own = m_Shader;
    if (shader == own)
        return SetOwnShaderPass(*OrDefaultShader(own), passNo, subShaderIndex);
    ShadeForm::PropertySheet& sheet = EnsureBuilt();
    return shader->SetPass(subShaderIndex, passNo, &sheet);
}

int Material::GetRenderQueue()
{
    // Building comes first because BuildProperties takes over the shader's queue. Bit 31 is masked
    // off: SetCustomRenderQueue(3000) stores 3000 with that bit set, and 3000 comes back.
    EnsureBuilt();
    return m_RenderQueue & ~kExplicitRenderQueueBit;
}

void Material::FollowShaderRenderQueue(int queue)
{
    if ((m_RenderQueue & kExplicitRenderQueueBit) == 0)
        m_RenderQueue = queue;
}

std::string Material::GetTag(const std::string& tag, bool currentSubShaderOnly,
                             const std::string& defaultValue) const
{
    // Uses the material's own reference rather than GetShader, so an unresolved shader gives the
    // default value, not a tag of the default shader.
    Shader* shader = m_Shader;
    if (shader == nullptr || shader->GetShadeFormShader() == nullptr)
        return defaultValue;
    const int value =
        shader->GetShadeFormShader()->GetTag(ShadeForm::GetShaderTagID(tag), currentSubShaderOnly);
    return value >= 0 ? ShadeForm::GetShaderTagName(value) : defaultValue;
}

Shader* Material::GetDependency(const std::string& name) const
{
    Shader* shader = m_Shader;
    if (shader == nullptr || shader->GetShadeFormShader() == nullptr)
        return nullptr;
    const std::string* dependency = shader->GetShadeFormShader()->GetDependency(name);
    ScriptMapper* mapper = GetScriptMapperPtr();
    if (dependency == nullptr || mapper == nullptr)
        return nullptr;
    return mapper->FindShader(*dependency);
}

// --- life cycle ----------------------------------------------------------------------------

void Material::BuildProperties()
{
    // The order matters: the old sheet is released before its pointer is overwritten, and the
    // saved values are assigned after the shader's defaults so that they win.
    ReleaseProperties();
    Shader* shader = GetShader();
    FollowShaderRenderQueue(shader->GetRenderQueue());
    m_Properties = shader->MakeProperties();
    m_Properties->SetOwnerMaterial(this);
    m_SavedProperties.AssignDefinedPropertiesTo(*m_Properties);
    // Only the material's own shader lists it as a user. When the reference does not resolve, the
    // default shader supplies the sheet but is not told of the material.
    if (Shader* own = m_Shader)
        own->AddMaterialUser(m_ShaderUserNode);
}

void Material::ClearProperties()
{
    ReleaseProperties();
    SetPropertiesChanged();
    m_ShaderUserNode.RemoveFromList();
}

void Material::TakeSheetCopy(const ShadeForm::PropertySheet& sheet)
{
    ReleaseProperties();
    m_Properties = new ShadeForm::PropertySheet(sheet);
    m_Properties->SetOwnerMaterial(this);
}

void Material::CopyPropertiesFromMaterial(Material& other)
{
    // Saved and runtime values are both copied, so matrices come along too. The shader reference
    // stays this material's own and still decides the queue unless that was set explicitly.
    m_SavedProperties = other.m_SavedProperties;
    TakeSheetCopy(other.EnsureBuilt());
    SetPropertiesChanged();
    FollowShaderRenderQueue(GetShader()->GetRenderQueue());
}

void Material::LerpProperties(Material& start, Material& end, float t)
{
    // All three sheets are built before the blend begins. The saved sheet is not written, so the
    // blended values are gone after the next rebuild.
    const ShadeForm::PropertySheet& from = start.EnsureBuilt();
    const ShadeForm::PropertySheet& to = end.EnsureBuilt();
    ShadeForm::PropertySheet& sheet = EnsureBuilt();
    SetPropertiesChanged();
    sheet.LerpProperties(from, to, t);
}

Material* Material::GetDefault()
{
    if (gDefaultMaterial == nullptr)
    {
        gDefaultMaterial = CreateObjectFromCode<Material>();
        gDefaultMaterial->SetHideFlags(kDefaultMaterialHideFlags);
    }
    return gDefaultMaterial;
}

Material* Material::CreateMaterial(Shader& shader, int hideFlags)
{
    Material* material = CreateObjectFromCode<Material>();
    material->SetHideFlags(hideFlags);
    material->SetName(shader.GetName());
    material->m_Shader = PPtr<Shader>(&shader);
    if (const ShadeForm::IntShader* parsed = shader.GetShadeFormShader())
    {
        if (const ShadeForm::PropertySheet* defaults = parsed->GetDefaultProperties())
            material->m_SavedProperties.AddNewShadeformProps(*defaults);
    }
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterial(const Material& other, int hideFlags)
{
    Material* material = CreateObjectFromCode<Material>();
    material->SetHideFlags(hideFlags);
    material->SetName(other.GetName());
    material->m_Shader = other.m_Shader;
    // Only the shader, the name and the saved values are carried over; runtime-only values and an
    // explicit queue of the source are not.
    material->m_SavedProperties.AddNewSerializedProps(other.m_SavedProperties);
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterial(const char* shaderText, int hideFlags)
{
    Shader* shader = static_cast<Shader*>(
        Object::Produce(ClassID(Shader), 0, kMemBaseObject, kCreateOnMainThread));
    shader->Reset();
    shader->SetHideFlags(hideFlags);
    // The text is set between the reset and the awake call, so it is in place when the shader
    // awakes.
    shader->SetScript(shaderText != nullptr ? shaderText : "");
    shader->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return CreateMaterial(*shader, hideFlags);
}

Material* Material::GetInstantiatedMaterial(Material* material, Object& owner, bool allowInEditMode)
{
    if (material == nullptr)
        material = GetBuiltinResource<Material>("Default-Diffuse.mat");
    if (material == nullptr)
        return nullptr;
    // A material already made for this owner is returned as it is, so repeated calls do not copy
    // again. One made for another owner is copied anew.
    if (material->m_Owner == owner.GetInstanceID())
        return material;
    if (!allowInEditMode && !IsWorldPlaying())
        ErrorStringObjectID("Instantiating material due to calling renderer.material during edit "
                            "mode. This will leak materials into the scene. You most likely want "
                            "to use renderer.sharedMaterial instead.",
                            owner.GetInstanceID());
    // A procedural material is cloned as its own class; the class ID test is what permits the
    // cast.
    Material* copy = material->GetClassID() == ClassID(ProceduralMaterial)
                         ? static_cast<ProceduralMaterial*>(material)->Clone()
                         : CreateObjectFromCode<Material>();
    copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_Owner = owner.GetInstanceID();
    // Copying a built sheet keeps runtime-only values such as matrices, which the saved sheet
    // lacks.
    if (material->m_Properties != nullptr)
        copy->TakeSheetCopy(*material->m_Properties);
    // Copied together with bit 31, so an explicit queue stays explicit in the copy.
    copy->m_RenderQueue = material->m_RenderQueue;
    copy->m_SavedProperties = material->m_SavedProperties;
    // EnsureBuilt does not call BuildProperties once a sheet has been copied, so the shader is
    // told of its new user here.
    if (Shader* shader = copy->m_Shader)
        shader->AddMaterialUser(copy->m_ShaderUserNode);
    return copy;
}
} // namespace Vektu
