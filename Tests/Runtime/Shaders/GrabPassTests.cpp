/*
 * Checks when a shader's grab pass copies the screen into a texture and how long that texture is
 * held. A test paints the screen, applies pass 0 of a material, counts the glCopyTexSubImage2D
 * calls and looks the texture up among the global shader properties. ClearGrabPassFrameState plays
 * the end of a frame; whether it gave the texture back is seen by asking the temporary pool for a
 * buffer of the same description and comparing texture IDs.
 */
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/ShadeFormRuntime.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Support/Runtime/GLCallCounter.h"

#include <string>

namespace
{
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kBlack(0, 0, 0, 255);

// Grab passes applied while a real camera over the whole 64 x 64 window is the render manager's
// current camera, with a fresh temporary pool.
class GrabPassTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        // Taking the pool down and up again drops buffers pooled earlier, so the texture
        // identities compared below depend on this test alone.
        RenderBufferManager::CleanupRenderBufferManager();
        RenderBufferManager::InitRenderBufferManager();
        m_WindowRect = GetRenderManager().GetWindowRect();
        GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, kSize, kSize));
        m_CameraObject = &CreateGameObject("Grab camera", "Camera", nullptr);
        GetRenderManager().SetCurrentCamera(&m_CameraObject->GetComponentT<Camera>());
    }

    void TearDown() override
    {
        // The grabbed textures go back first, before the pool they belong to is cleaned up, and
        // the current camera is reset before its object is destroyed.
        ShadeForm::ClearGrabPassFrameState();
        GetRenderManager().SetCurrentCamera(nullptr);
        DestroyObjectHighLevel(m_CameraObject);
        GetRenderBufferManager().Cleanup();
        GetRenderManager().SetWindowRect(m_WindowRect);
        ShaderAssetTest::TearDown();
    }

    // A material whose shader grabs the screen (into the named texture, unless empty) in pass 0.
    Vektu::Material& GrabMaterial(const std::string& name, const std::string& grabName)
    {
        const std::string grab =
            grabName.empty() ? "GrabPass { }" : "GrabPass { \"" + grabName + "\" }";
        // The empty Pass after the grab gives the shader a second pass, so the grab itself is pass
        // 0.
        return MakeMaterial(
            MakeShader("Shader \"" + name + "\" { SubShader { " + grab + " Pass { } } }"));
    }

    // The screen with a red square in its lower left quarter.
    void PaintScreen()
    {
        const float red[4] = {1.0F, 0.0F, 0.0F, 1.0F};
        // The scissor limits the clear to the 32 x 32 corner. It is switched off again so that
        // later draws cover the window.
        device().SetScissorRect(0, 0, kSize / 2, kSize / 2);
        device().Clear(kGfxClearColor, red, 1.0F, 0);
        device().DisableScissor();
    }

    // Returns 0 when the property holds no texture, which the tests read as nothing grabbed.
    static TextureID GrabbedTextureID(const char* property)
    {
        ShadeForm::TexEnv* texEnv =
            ShadeForm::g_GlobalProperties->GetTexEnv(ShadeForm::FastPropertyName(property));
        return texEnv != nullptr ? texEnv->GetTextureID() : 0;
    }

private:
    Vektu::GameObject* m_CameraObject = nullptr;
    Rectf m_WindowRect;
};
} // namespace

TEST_F(GrabPassTest, ANamedGrabIsTakenOncePerCameraRender)
{
    Vektu::Material& first = GrabMaterial("Grab/First", "_Scene");
    Vektu::Material& second = GrabMaterial("Grab/Second", "_Scene");
    // The grab and the plain pass make two; with the grab left out, the counts below would prove
    // nothing.
    ASSERT_EQ(first.GetPassCount(), 2) << "grab passes are supported here";
    PaintScreen();
    GLCallCounter calls;
    EXPECT_EQ(first.SetPass(0), nullptr);
    EXPECT_EQ(second.SetPass(0), nullptr);
    EXPECT_EQ(first.SetPass(0), nullptr);
    // Three applications by two materials cost one copy, because they share the name _Scene within
    // one camera render.
    EXPECT_EQ(calls.Count("glCopyTexSubImage2D"), 1) << calls.Summary();

    const TextureID grabbed = GrabbedTextureID("_Scene");
    ASSERT_NE(grabbed, 0);
    // The point (10, 10) lies inside the red 32 x 32 corner and (50, 50) outside it.
    EXPECT_TRUE(PixelNear(DrawAndRead(grabbed, 10, 10), kRed, 2));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(50, 50), kBlack, 2));

    // The frame's end gives the texture back to the pool; the next render grabs again.
    RenderTexture* taken = GetRenderBufferManager().GetTempBuffer(
        kSize, kSize, kDepthFormat24, kRTFormatDefault, false, false, kRTReadWriteDefault);
    ASSERT_NE(taken, nullptr);
    EXPECT_NE(taken->GetTextureID(), grabbed) << "still the grab's";
    ShadeForm::ClearGrabPassFrameState();
    // The buffer in taken is still held, so getting the grab's texture here means that the frame's
    // end really released it.
    RenderTexture* returned = GetRenderBufferManager().GetTempBuffer(
        kSize, kSize, kDepthFormat24, kRTFormatDefault, false, false, kRTReadWriteDefault);
    ASSERT_NE(returned, nullptr);
    EXPECT_EQ(returned->GetTextureID(), grabbed);
    GetRenderBufferManager().ReleaseTempBuffer(returned);
    GetRenderBufferManager().ReleaseTempBuffer(taken);

    // With the frame state cleared, the name counts as not yet grabbed, and the same material
    // copies again.
    GLCallCounter next;
    first.SetPass(0);
    EXPECT_EQ(next.Count("glCopyTexSubImage2D"), 1) << next.Summary();
}

TEST_F(GrabPassTest, AnUnnamedGrabIsTakenEveryTimeIntoTheReleasedTexture)
{
    Vektu::Material& material = GrabMaterial("Grab/Unnamed", "");
    PaintScreen();
    GLCallCounter calls;
    material.SetPass(0);
    const TextureID firstGrab = GrabbedTextureID("_GrabTexture");
    // Without a name there is nothing to share, so the second application copies again, yet it
    // ends up in the same texture as the first.
    material.SetPass(0);
    EXPECT_EQ(calls.Count("glCopyTexSubImage2D"), 2) << calls.Summary();
    EXPECT_EQ(GrabbedTextureID("_GrabTexture"), firstGrab) << "the released one taken again";
    ASSERT_NE(firstGrab, 0);
    EXPECT_TRUE(PixelNear(DrawAndRead(firstGrab, 10, 10), kRed, 2));

    ShadeForm::ClearGrabPassFrameState();
    RenderTexture* returned = GetRenderBufferManager().GetTempBuffer(
        kSize, kSize, kDepthFormat24, kRTFormatDefault, false, false, kRTReadWriteDefault);
    ASSERT_NE(returned, nullptr);
    EXPECT_EQ(returned->GetTextureID(), firstGrab) << "given back at the frame's end";
    GetRenderBufferManager().ReleaseTempBuffer(returned);
}

TEST_F(GrabPassTest, WithoutACurrentCameraNothingIsGrabbed)
{
    // The texture name belongs to this test alone, so a global property left by another grab
    // cannot answer for it.
    Vektu::Material& material = GrabMaterial("Grab/NoCamera", "_Nothing");
    GetRenderManager().SetCurrentCamera(nullptr);
    GLCallCounter calls;
    material.SetPass(0);
    EXPECT_EQ(calls.Count("glCopyTexSubImage2D"), 0);
    EXPECT_EQ(GrabbedTextureID("_Nothing"), 0);
}
