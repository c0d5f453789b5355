/*
 * Adapts the 2D texture to cubes: creation checks the face shape and then has the base class
 * allocate six images, and upload passes the whole block to the device in one call.
 */
#include "Runtime/Graphics/Cubemap.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/BitUtility.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(Cubemap)
IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

namespace
{
const int kCubeFaceCount = 6;
}

bool Cubemap::InitTexture(int width, int height, int format, int flags, int)
{
    if (!::IsPowerOfTwo(static_cast<uint32_t>(width)) ||
        !::IsPowerOfTwo(static_cast<uint32_t>(height)))
    {
        ErrorStringObjectID("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObjectID("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    // The sides are equal by now, so width stands for both.
    return Texture2D::InitTexture(width, width, format, flags, kCubeFaceCount);
}

void Cubemap::UploadTexture(bool dontUseSubImage)
{
    // Leaving here does not set m_TextureUploaded, so the texture is not marked as uploaded on a
    // device without cube maps.
    if (GetGfxDevicePtr() == nullptr || !gGraphicsCaps.hasCubeMaps)
        return;
    if (GetGLWidth() != GetGLHeight() || m_ImageCount != kCubeFaceCount)
        ErrorStringObjectID("GetGLWidth() != GetGLHeight() || m_ImageCount != 6", GetInstanceID());
    // The device takes every upload of a cube as a new one.
    static_cast<void>(dontUseSubImage);
    GetGfxDevice().UploadTextureCube(m_TexID, m_TexData, m_CompleteImageSize, GetGLWidth(),
                                     m_TextureFormat, CountMipmaps(), m_LightmapFormat,
                                     GetUploadColorSpace());
    // The wrap mode is replaced before ApplySettings runs, so the clamp is part of what gets
    // applied, whatever mode was set before.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
    m_TextureUploaded = true;
}
