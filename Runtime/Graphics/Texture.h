#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>

class ImageReference;
namespace ShadeForm
{
class TexEnv;
}

// How the device treats a 2D texture's upload (the usage mode); carried, not read, here.
typedef int32_t TextureUsageMode;

// The abstract base of every texture asset: its sampling settings, its device texture (named at
// construction, freed with the texture), its stored colour space, the UV scale and texel size
// shaders read, and the texture environments bound to it, which are told when the mip bias or
// the UV scale changes. Subclasses upload the pixels and store the fields in their own order.
// The two global knobs, the anisotropic filtering mode and the master texture limit, act on all
// loaded textures at once. Main thread only.
class Texture : public NamedObject
{
    REGISTER_DERIVED_CLASS(Texture, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    Texture(MemLabelId label, ObjectCreationMode mode);
    ~Texture() override;

    void Reset() override;
    void CheckConsistency() override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    virtual TextureDimension GetDimension() const = 0;
    // Copies image `imageIndex` into `destination`; false when it cannot.
    virtual bool ExtractImage(ImageReference* destination, int imageIndex) const = 0;
    virtual TextureID GetUnscaledTextureID() const { return m_TexID; }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    // The size of the device texture.
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const = 0;
    // Hands the sampling settings to the device (with the stored colour space when rendering in
    // linear space), then tells the bound environments the mip bias.
    virtual void ApplySettings();
    // Makes the device texture again (the master texture limit changed).
    virtual void Reload() = 0;

    TextureSettings& GetSettings() { return m_TextureSettings; }
    const TextureSettings& GetSettings() const { return m_TextureSettings; }
    // Each setter does nothing for the current value, and otherwise applies the settings.
    void SetFilterMode(int mode);
    void SetAnisoLevel(int level);
    void SetMipMapBias(float bias);
    void SetWrapMode(int mode);
    void SetStoredColorSpace(TextureColorSpace space);
    // Only stores.
    void SetStoredColorSpaceNoDirtyNoApply(TextureColorSpace space) { m_ColorSpace = space; }
    TextureColorSpace GetStoredColorSpace() const { return m_ColorSpace; }
    TextureUsageMode GetUsageMode() const { return m_LightmapFormat; }
    void SetUsageMode(TextureUsageMode mode) { m_LightmapFormat = mode; }

    TextureID GetTextureID() const { return m_TexID; }
    // The part of the device texture the image covers.
    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }
    // 1/width and 1/height of the device texture; a negative y marks a texture sampled upside
    // down.
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    // The texture environments bound to this texture; they link and unlink themselves.
    List<ListNode<ShadeForm::TexEnv>>& GetTexEnvUsers() { return m_TexEnvUsers; }
    void NotifyMipBiasChanged();
    void NotifyUVScaleChanged();

    // The global anisotropic filtering mode: 0 off, 1 per texture, 2 forced on. A new mode sets
    // the limits and re-applies every loaded texture.
    static void SetAnisoLimit(int mode);
    static int GetAnisoLimit();
    // The number of top mip levels every texture upload skips; with `reload`, a new limit makes
    // every loaded texture again at once.
    static void SetMasterTextureLimit(int limit, bool reload);
    static int GetMasterTextureLimit();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

protected:
    // The stored colour space when the player renders in linear space, else 0: what uploads and
    // sampler settings are given.
    TextureColorSpace GetUploadColorSpace() const;
    void SetUVScale(float x, float y)
    {
        m_UVScaleX = x;
        m_UVScaleY = y;
    }
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }

    TextureSettings m_TextureSettings;
    TextureID m_TexID;
    TextureUsageMode m_LightmapFormat;
    TextureColorSpace m_ColorSpace;

private:
    float m_UVScaleX;
    float m_UVScaleY;
    float m_TexelSizeX;
    float m_TexelSizeY;
    List<ListNode<ShadeForm::TexEnv>> m_TexEnvUsers;
};
