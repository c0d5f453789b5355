/*
 * Treats a volume as a Texture2D whose images are its depth slices. InitTexture checks the three
 * sides and leaves storage to the base class; UploadTexture then passes the whole block to the
 * device in one call.
 */
#include "Runtime/Graphics/Texture3D.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/BitUtility.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(Texture3D)
IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

bool Texture3D::InitTexture(int width, int height, int format, int flags, int depth)
{
    if (!::IsPowerOfTwo(static_cast<uint32_t>(width)) ||
        !::IsPowerOfTwo(static_cast<uint32_t>(height)) ||
        !::IsPowerOfTwo(static_cast<uint32_t>(depth)))
    {
        ErrorStringObjectID("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    // The depth travels as the image count, which CountMipmaps and UploadTexture read back as
    // m_ImageCount.
    return Texture2D::InitTexture(width, height, format, flags, depth);
}

int Texture3D::CountMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount3D(GetGLWidth(), GetGLHeight(), m_ImageCount) : 1;
}

void Texture3D::UploadTexture(bool dontUseSubImage)
{
    static_cast<void>(dontUseSubImage);
    // Without a device the texture keeps its previous uploaded state.
    if (GetGfxDevicePtr() == nullptr)
        return;
    GetGfxDevice().UploadTexture3D(m_TexID, m_TexData, GetGLWidth(), GetGLHeight(), m_ImageCount,
                                   m_TextureFormat, CountMipmaps(), m_LightmapFormat);
    ApplySettings();
    m_TextureUploaded = true;
}
