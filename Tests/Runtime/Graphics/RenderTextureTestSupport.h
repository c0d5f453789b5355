#pragma once

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Runtime/Graphics/TextureAssetTestSupport.h"

#include <array>

// Render textures made by a test on the 64 x 64 headless device, with the device's capability
// record and the render manager's window put back afterwards and the screen the target again.
class RenderTextureTest : public TextureAssetTest
{
protected:
    void SetUp() override
    {
        TextureAssetTest::SetUp();
        m_Caps = gGraphicsCaps;
        m_WindowRect = GetRenderManager().GetWindowRect();
        GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, kSize, kSize));
    }

    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        RenderTexture::SetEnabled(true);
        TextureAssetTest::TearDown();
        gGraphicsCaps = m_Caps;
        GetRenderManager().SetWindowRect(m_WindowRect);
    }

    // Awakened as code makes it, then given the size; not created.
    RenderTexture& MakeRenderTexture(int width = kSize, int height = kSize)
    {
        RenderTexture& texture = Track(CreateObjectFromCode<RenderTexture>());
        texture.SetWidth(width);
        texture.SetHeight(height);
        return texture;
    }

    std::array<int, 4> Viewport()
    {
        std::array<int, 4> viewport{};
        device().GetViewport(viewport.data());
        return viewport;
    }

    // An untextured quad in pixel space.
    void FillRect(float x0, float y0, float x1, float y1, const ColorRGBA32& color)
    {
        GfxDevice& gfx = device();
        gfx.SetTextureCombiners(nullptr, nullptr);
        gfx.ImmediateBegin(kPrimitiveQuads);
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (const auto& corner : corners)
        {
            gfx.ImmediateColor(color.r / 255.0F, color.g / 255.0F, color.b / 255.0F, 1.0F);
            gfx.ImmediateVertex(corner[0], corner[1], 0.0F);
        }
        gfx.ImmediateEnd();
    }

    int RenderTextureBytes() { return device().GetFrameStats().GetRenderTextureBytes(); }

private:
    GraphicsCaps m_Caps;
    Rectf m_WindowRect;
};
