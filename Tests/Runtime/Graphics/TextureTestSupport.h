#pragma once

#include "Runtime/Graphics/Texture.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

// A texture of this test program, under a class ID no class of the player uses: a 2D (or other
// dimension) texture of a given size whose mip flag the test sets and that counts its reloads.

class TestTexture : public Texture
{
    REGISTER_DERIVED_CLASS(TestTexture, Texture)

public:
    TestTexture(MemLabelId label, ObjectCreationMode mode);

    TextureDimension GetDimension() const override { return dimension; }
    bool ExtractImage(ImageReference*, int) const override { return false; }
    int GetDataWidth() const override { return width; }
    int GetDataHeight() const override { return height; }
    bool HasMipMap() const override { return mipMap; }
    void Reload() override { ++reloads; }

    // A video-like texture covering part of its device texture.
    void CoverPart(float x, float y)
    {
        SetUVScale(x, y);
        SetTexelSize(1.0F / static_cast<float>(width), 1.0F / static_cast<float>(height));
        NotifyUVScaleChanged();
    }

    // A new texture, made as code makes objects.
    static TestTexture& Make(int width = 4, int height = 4);

    TextureDimension dimension = kTexDimension2D;
    int width = 4;
    int height = 4;
    bool mipMap = false;
    int reloads = 0;
};
