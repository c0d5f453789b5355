#pragma once

#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <vector>

// Texture assets made by a test on a 64 x 64 headless device drawing in pixel space, destroyed
// after it, with the master texture limit back at 0.
class TextureAssetTest : public HeadlessPixelSpaceTest
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }

    void SetUp() override
    {
        HeadlessPixelSpaceTest::SetUp();
        ShadeForm::InitShadeForm();
    }

    void TearDown() override
    {
        DestroyObjects();
        Texture::SetMasterTextureLimit(0, false);
        ShadeForm::CleanupShadeForm();
    }

    // A texture made by code, initialised (unless the size is 0) but not uploaded.
    template <class T = Texture2D>
    T& Make(int width, int height, int format, int flags = kTextureInitNoMipMap, int images = 1)
    {
        T& texture = Track(CreateObjectFromCode<T>());
        if (width > 0)
            texture.InitTexture(width, height, format, flags, images);
        return texture;
    }

    template <class T>
    T& Track(T* object)
    {
        m_Objects.push_back(object->GetInstanceID());
        return *object;
    }

    // Draws the device texture over the whole surface (texture coordinates 0 to 1) and reads
    // the pixel at (x, y) from the bottom left.
    ColorRGBA32 DrawAndRead(TextureID texture, int x, int y)
    {
        GfxDevice& gfx = device();
        gfx.SetTexture(0, texture, kTexDimension2D);
        gfx.ImmediateBegin(kPrimitiveQuads);
        const float size = static_cast<float>(kSize);
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& corner : corners)
        {
            gfx.ImmediateColor(1.0F, 1.0F, 1.0F, 1.0F);
            gfx.ImmediateTexCoordAll(corner[0], corner[1], 0.0F);
            gfx.ImmediateVertex(corner[0] * size, corner[1] * size, 0.0F);
        }
        gfx.ImmediateEnd();
        return headless.ReadPixel(x, y);
    }

    // The objects the test made, newest first.
    void DestroyObjects()
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroySingleObject(object);
        m_Objects.clear();
    }

private:
    std::vector<int> m_Objects;
};
