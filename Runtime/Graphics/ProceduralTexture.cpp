/*
 * Shows the baked image of a generator's output texture. Reading an object checks the baked bytes
 * against their description, waking uploads them, and the bytes are then emptied. A baked width of
 * 0 means there is no image, while a non-zero width with no bytes means the image was uploaded and
 * has to be read again.
 */
#include "Runtime/Graphics/ProceduralTexture.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(ProceduralTexture)
IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)

TextureParameters::TextureParameters()
    : textureFormat(GetSubstanceTextureFormat(0))
{
}

ProceduralTexture::ProceduralTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
    , m_SubstanceTextureUID(0)
    , Type(0)
    , AlphaSource(0)
    , m_Uploaded(false)
    , Format(0)
{
}

ProceduralTexture::~ProceduralTexture()
{
    // The texture can outlive the device, so the pointer is tested.
    if (m_Uploaded)
        if (GfxDevice* device = GetGfxDevicePtr())
            device->DeleteTexture(m_TexID);
}

void ProceduralTexture::RefuseInconsistentBakedImage()
{
    const TextureParameters& baked = m_BakedParameters;
    if (baked.width == 0)
        return;
    // The tests short-circuit, so the mip count and the size below are worked out only from
    // positive sides and a valid format.
    const bool described = baked.width > 0 && baked.height > 0 &&
                           IsValidTextureFormat(baked.textureFormat) && baked.mipLevels >= 1 &&
                           baked.mipLevels <= CalculateMipMapCount3D(baked.width, baked.height, 1);
    // The offset just past the last level is the size of them all: 8x8 RGBA32 with 4 levels needs
    // (64 + 16 + 4 + 1) * 4 = 340 bytes. Surplus bytes are accepted.
    const size_t needed = described ? CalculateMipMapOffset(baked.width, baked.height,
                                                            baked.textureFormat, baked.mipLevels)
                                    : 0;
    if (described && needed != 0 && m_BakedData.size() >= needed)
        return;
    ErrorStringObjectID("Procedural texture's baked image does not match its baked parameters",
                        GetInstanceID());
    m_BakedData.clear();
    // Width 0 makes both AwakeFromLoad and Reload skip the upload.
    m_BakedParameters.width = 0;
}

void ProceduralTexture::Invalidate()
{
    m_TextureParameters.width = 0;
    m_TextureParameters.textureFormat = GetSubstanceTextureFormat(Format);
}

void ProceduralTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loads the material when it is not loaded yet.
    static_cast<void>(static_cast<ProceduralMaterial*>(m_SubstanceMaterial));
    if (!IsSubstanceSupported() && m_BakedParameters.width != 0)
        UploadBakedTexture();
}

void ProceduralTexture::UploadBakedTexture()
{
    GfxDevice& device = GetGfxDevice();
    // The same texture ID is used again, so the earlier image goes first.
    if (m_Uploaded)
        device.DeleteTexture(m_TexID);
    const TextureColorSpace colorSpace = GetUploadColorSpace();
    device.UploadTexture2D(
        m_TexID, GetDimension(), m_BakedData.data(), static_cast<int>(m_BakedData.size()),
        m_BakedParameters.width, m_BakedParameters.height, m_BakedParameters.textureFormat,
        m_BakedParameters.mipLevels, true, GetMasterTextureLimit(), m_LightmapFormat, colorSpace);
    m_Uploaded = true;
    m_TextureSettings.Apply(m_TexID, GetDimension(), m_BakedParameters.mipLevels != 1, colorSpace);
    // The baked width stays, which is how Reload knows there is an image to fetch.
    m_BakedData.clear();
}

void ProceduralTexture::Reload()
{
    if (IsSubstanceSupported() || m_BakedParameters.width == 0)
        return;
    if (m_BakedData.empty())
    {
        if (PersistentManager* manager = GetPersistentManager())
            manager->ReloadFromDisk(this);
    }
    else
        UploadBakedTexture();
}
