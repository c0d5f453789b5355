#pragma once

#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUIText.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Support/Runtime/BuiltinShadersForTests.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include <memory>
#include <string>
#include <vector>

// The render loop tests' 64 x 64 device and camera with a GUI layer, and a built-in GUI texture
// shader that draws its texels unchanged, so that probes read them back exactly. The element
// set is emptied of earlier tests' elements before each test.
class GUITestBase : public RenderLoopTestBase
{
protected:
    void SetUp() override;
    void TearDown() override;

    GUILayer& Layer() { return *m_Layer; }
    Camera& LayerCamera() { return *m_Camera; }
    // An active game object with a transform at the position and scale and a GUI texture of the
    // texture (none for null) and pixel inset.
    GUITexture& MakeGUITexture(const std::string& name, Texture2D* texture, const Rectf& inset,
                               const Vector3f& position = Vector3f(0.0F, 0.0F, 0.0F),
                               const Vector3f& scale = Vector3f(0.0F, 0.0F, 1.0F));
    GUIText& MakeGUIText(const std::string& name, const std::string& text,
                         const Vector3f& position);
    // A texture of one colour, or of a colour per texel row by row from the bottom.
    Texture2D& MakeTexture(int width, int height, const std::vector<ColorRGBA32>& texels);
    // A fresh black frame, then the layer's draw.
    void DrawFrame();
    ColorRGBA32 Pixel(int x, int y) const { return headless.ReadPixel(x, y); }

private:
    std::unique_ptr<BuiltinShadersForTests> m_Shaders;
    GUILayer* m_Layer = nullptr;
    Camera* m_Camera = nullptr;
};
