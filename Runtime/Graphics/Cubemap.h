#pragma once

#include "Runtime/Graphics/Texture2D.h"

// A cube texture: six square power-of-two faces (images 0 to 5: +x, -x, +y, -y, +z, -z), each
// with its mip chain, in one block. Uploaded whole, clamped, only where the device has cube
// textures (this one has none); the pixels always stay.
class Cubemap : public Texture2D
{
    REGISTER_DERIVED_CLASS(Cubemap, Texture2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    using Texture2D::Texture2D;

    TextureDimension GetDimension() const override { return kTexDimensionCube; }
    void UploadTexture(bool dontUseSubImage) override;
    // Six faces whatever `imageCount` says; sides that are not powers of two or not square are
    // refused with the reason logged.
    bool InitTexture(int width, int height, int format, int flags = kTextureInitNoMipMap,
                     int imageCount = 6) override;

    // The 2D texture's stored form under this class's name.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
