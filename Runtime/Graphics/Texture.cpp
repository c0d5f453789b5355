/*
 * Keeps a texture's sampling settings in step with the graphics device. Each setter stores its
 * value and, only if it changed, calls the virtual ApplySettings, which sends all the settings to
 * the device under the texture's ID and then tells the linked TexEnvs the mip bias. The anisotropy
 * mode and the master texture limit are shared by the whole process, and changing them walks the
 * existing textures.
 */
#include "Runtime/Graphics/Texture.h"

#include "External/shadeform/Library/texenv.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Math/ColorSpace.h"

#include <vector>

IMPLEMENT_ABSTRACT_CLASS(Texture)
IMPLEMENT_OBJECT_SERIALIZE(Texture)

namespace
{
int gAnisoSetting = 1;
int gTextureBaseLevel = 0;

enum AnisoMode
{
    kAnisoOff = 0,
    kAnisoForcedOn = 2,
};

// Stores a value that differs from the field's; answers whether it did.
template <class T>
bool Assign(T& field, T value)
{
    // The comparison is exact; a NaN mip bias never equals itself, so setting one counts as a
    // change every time.
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace

Texture::Texture(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_TexID(GfxDevice::CreateTextureID())
    , m_LightmapFormat(0)
    , m_ColorSpace(0)
    , m_UVScaleX(1.0F)
    , m_UVScaleY(1.0F)
    , m_TexelSizeX(1.0F)
    , m_TexelSizeY(1.0F)
{
}

Texture::~Texture()
{
    m_TexEnvUsers.clear();
    GfxDevice::FreeTextureID(m_TexID);
}

void Texture::Reset()
{
    Super::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

TextureColorSpace Texture::GetUploadColorSpace() const
{
    // The stored space counts only in linear rendering; otherwise 0 is used and the stored value
    // is kept for later.
    return GetActiveColorSpace() == kLinearColorSpace ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    // Without a device (a texture a script makes in a server) the settings wait for the upload.
    if (GetGfxDevicePtr() == nullptr)
        return;
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), GetUploadColorSpace());
    // Runs on every apply, whichever setting changed, so the TexEnvs may be told a bias they
    // already have.
    NotifyMipBiasChanged();
}

void Texture::SetFilterMode(int mode)
{
    if (Assign(m_TextureSettings.m_FilterMode, mode))
        ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (Assign(m_TextureSettings.m_Aniso, level))
        ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (Assign(m_TextureSettings.m_MipBias, bias))
        ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (Assign(m_TextureSettings.m_WrapMode, mode))
        ApplySettings();
}

void Texture::SetStoredColorSpace(TextureColorSpace space)
{
    if (Assign(m_ColorSpace, space))
        ApplySettings();
}

void Texture::NotifyMipBiasChanged()
{
    for (ListNode<ShadeForm::TexEnv>& user : m_TexEnvUsers)
        user.GetData()->TextureMipBiasChanged(m_TextureSettings.m_MipBias);
}

void Texture::NotifyUVScaleChanged()
{
    // Sends the scale as it stands, so the two fields must be set before this is called.
    for (ListNode<ShadeForm::TexEnv>& user : m_TexEnvUsers)
        user.GetData()->TextureUVScaleChanged(m_UVScaleX, m_UVScaleY);
}

void Texture::SetAnisoLimit(int mode)
{
    if (mode == gAnisoSetting)
        return;
    gAnisoSetting = mode;
    // Off passes 1 for both limits and forced on passes 9 and 16; any other mode, including the
    // initial 1, passes 1 and 16. The limits are set before the walk so that each texture is
    // applied again under the new ones.
    if (mode == kAnisoOff)
        TextureSettings::SetAnisoLimits(1, 1);
    else if (mode == kAnisoForcedOn)
        TextureSettings::SetAnisoLimits(9, 16);
    else
        TextureSettings::SetAnisoLimits(1, 16);
    std::vector<Object*> textures;
    Object::FindObjectsOfType(ClassID(Texture), &textures, false);
    // The walk holds plain pointers, so no ApplySettings override may destroy a texture during it.
    for (Object* texture : textures)
        static_cast<Texture*>(texture)->ApplySettings();
}

int Texture::GetAnisoLimit()
{
    return gAnisoSetting;
}

void Texture::SetMasterTextureLimit(int limit, bool reload)
{
    if (limit == gTextureBaseLevel)
        return;
    // Without reload only this value changes, and a later call with the same limit returns above
    // even if it asks for a reload.
    gTextureBaseLevel = limit;
    if (!reload)
        return;
    std::vector<int> instanceIDs;
    Object::FindAllDerivedObjects(ClassID(Texture), &instanceIDs, false);
    // By ID, so that a texture gone meanwhile is skipped.
    for (int instanceID : instanceIDs)
    {
        if (Texture* texture = static_cast<Texture*>(Object::IDToPointer(instanceID)))
            texture->Reload();
    }
    ProceduralMaterial::ReloadAll();
}

int Texture::GetMasterTextureLimit()
{
    return gTextureBaseLevel;
}
