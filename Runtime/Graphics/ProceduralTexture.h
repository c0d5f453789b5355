#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture.h"

#include <cstdint>
#include <vector>

class ProceduralMaterial;

// The description of a generated or baked image.
struct TextureParameters
{
    int width = 0;
    int height = 0;
    int mipLevels = 0;
    int textureFormat;

    TextureParameters();
    static const char* GetTypeString() { return "TextureParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

// One output texture of a procedural material. Without a generator it shows the image baked
// with it: at load the baked levels are uploaded once and the bytes dropped, so getting them
// back (Reload) reads the object from its file again. Its generated image never exists here:
// after the first load the data width is 0. A record whose baked bytes are fewer than its baked
// parameters describe, or whose parameters describe no image, is read without a baked image.
// Pixels cannot be read back. Main thread only.
class ProceduralTexture : public Texture
{
    REGISTER_DERIVED_CLASS(ProceduralTexture, Texture)
    DECLARE_OBJECT_SERIALIZE()

public:
    ProceduralTexture(MemLabelId label, ObjectCreationMode mode);
    ~ProceduralTexture() override;

    // Resolves the material, then uploads the baked image when there is one.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    TextureDimension GetDimension() const override { return kTexDimension2D; }
    bool ExtractImage(ImageReference*, int) const override { return false; }
    int GetDataWidth() const override { return m_TextureParameters.width; }
    int GetDataHeight() const override { return m_TextureParameters.height; }
    bool HasMipMap() const override { return m_TextureParameters.mipLevels != 1; }
    // Uploads the baked image again, reading the object from its file when the bytes are gone.
    void Reload() override;

    // Uploads the baked levels, applies the sampling settings and empties the bytes.
    void UploadBakedTexture();
    // Marks the generated image missing.
    void Invalidate();

    PPtr<ProceduralMaterial> GetSubstanceMaterial() const { return m_SubstanceMaterial; }
    uint64_t GetSubstanceTextureUID() const { return m_SubstanceTextureUID; }
    int GetFormat() const { return Format; }
    bool IsUploaded() const { return m_Uploaded; }
    const TextureParameters& GetTextureParameters() const { return m_TextureParameters; }
    const TextureParameters& GetBakedParameters() const { return m_BakedParameters; }
    const std::vector<uint8_t>& GetBakedData() const { return m_BakedData; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    static const int kOutputFormatCount = 2;

    // Drops a baked image whose parameters do not describe an image its bytes hold.
    void RefuseInconsistentBakedImage();

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    uint64_t m_SubstanceTextureUID;
    int Type;
    int AlphaSource;
    bool m_Uploaded;
    int Format;
    TextureParameters m_TextureParameters;
    std::vector<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
};

template <class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
    transfer.Transfer(Type, "Type");
    transfer.Transfer(AlphaSource, "AlphaSource");
    transfer.Transfer(Format, "Format");
    if (Format < 0 || Format >= kOutputFormatCount)
        Format = 0;
    transfer.Transfer(m_TextureParameters, "m_TextureParameters");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    if constexpr (TransferFunction::IsReading())
    {
        RefuseInconsistentBakedImage();
        if (!m_Uploaded)
            Invalidate();
    }
}
