#pragma once

#include "Runtime/Graphics/Texture2D.h"

// A volume texture: `GetImageCount` power-of-two slices (the depth), each with its own 2D mip
// chain. Uploaded whole without a capability test; this device refuses volume textures, with
// its own message, and the texture still counts as uploaded.
class Texture3D : public Texture2D
{
    REGISTER_DERIVED_CLASS(Texture3D, Texture2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    using Texture2D::Texture2D;

    TextureDimension GetDimension() const override { return kTexDimension3D; }
    void UploadTexture(bool dontUseSubImage) override;
    // Width, height and depth must be powers of two (0 counts as one).
    bool InitTexture(int width, int height, int format, int flags = kTextureInitNoMipMap,
                     int depth = 1) override;
    // The depth counts too: 4 x 4 x 16 with mips has 5 levels.
    int CountMipmaps() const override;

    // The 2D texture's stored form under this class's name.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
