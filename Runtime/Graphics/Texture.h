#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Utilities/LinkedList.h"

namespace ShadeForm
{
class TexEnv;
}

// The abstract base of every texture asset. It lands with the graphics device; until then no
// texture can be made, and the members below, which the quality settings, the screenshot capture
// and the texture environments reach, do nothing or hold their initial values.
class Texture : public NamedObject
{
    REGISTER_DERIVED_CLASS(Texture, NamedObject)

public:
    using NamedObject::NamedObject;

    virtual TextureDimension GetDimension() const = 0;
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    // The size of the device texture.
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }

    bool HasMipMap() const;
    TextureSettings& GetSettings() { return m_TextureSettings; }
    // Hands the sampling settings to the device.
    void ApplySettings();

    TextureID GetTextureID() const { return m_TexID; }
    // The part of the device texture the image covers.
    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }
    // 1/width and 1/height of the device texture.
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    // The texture environments bound to this texture, told of UV scale and mip bias changes.
    List<ListNode<ShadeForm::TexEnv>>& GetTexEnvUsers() { return m_TexEnvUsers; }

    // The global anisotropic filtering mode: 0 off, 1 per texture, 2 forced on.
    static void SetAnisoLimit(int mode);
    // The number of top mip levels every texture upload skips.
    static void SetMasterTextureLimit(int limit, bool reload);

private:
    TextureSettings m_TextureSettings;
    TextureID m_TexID = 0;
    float m_UVScaleX = 1.0F;
    float m_UVScaleY = 1.0F;
    float m_TexelSizeX = 1.0F;
    float m_TexelSizeY = 1.0F;
    List<ListNode<ShadeForm::TexEnv>> m_TexEnvUsers;
};
