#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

::testing::AssertionResult VectorNear(const Vector3f& actual, const Vector3f& expected,
                                      float tolerance = 1e-5F);

// Game objects of a test in a scene of its own in the level's slot, destroyed at the end of the
// test, and the camera ribbons face: orthographic, 2 units of half height, on the render
// manager's square window and the manager's current camera.
class RibbonSceneTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // An active game object with that one component beside its transform.
    Vektu::GameObject& MakeGameObject(const std::string& name, const char* component);
    template <class T>
    T& MakeRenderer(const std::string& name)
    {
        return MakeGameObject(name, T::GetClassStringStatic()).template GetComponentT<T>();
    }
    // The camera at that position and rotation; made on first use.
    Camera& PlaceCamera(const Vector3f& position,
                        const Quaternionf& rotation = Quaternionf::identity);
    Camera& GetCamera();
    Vektu::Scene& GetTestScene() { return *m_Scene; }
    static Transform& TransformOf(Renderer& renderer)
    {
        return renderer.GetGameObject()->GetComponentT<Transform>();
    }
    // A cull that saw the renderer.
    void SeeInCull(Renderer& renderer);

    static constexpr float kWindowSize = 64.0F;

private:
    Vektu::Scene* m_Scene = nullptr;
    Camera* m_Camera = nullptr;
    std::vector<int> m_ObjectIDs;
};

// The same with a 64 x 64 headless device and a material that draws the ribbon's vertex colours
// over everything, without lighting, depth or culling. The
// camera, 16 pixels to the unit, looks along +z from z = -10 at the origin, which lands on pixel
// (32, 32).
class RibbonDrawTest : public RibbonSceneTest
{
protected:
    static constexpr int kSize = 64;
    static constexpr float kPixelsPerUnit = 16.0F;

    void SetUp() override;
    void TearDown() override;

    // Clears the surface to opaque black and the frame statistics, sets the camera's viewport,
    // projection and view on the device, applies the material's pass and draws the renderer as the
    // render loop would.
    void Draw(Renderer& renderer);
    ColorRGBA32 Pixel(int x, int y) const { return m_Headless.ReadPixel(x, y); }
    // The pixel on which a world point of the plane z = 0 lands.
    static int PixelX(float x) { return static_cast<int>(kSize / 2 + x * kPixelsPerUnit); }
    static int PixelY(float y) { return static_cast<int>(kSize / 2 + y * kPixelsPerUnit); }
    GfxDevice& device() { return m_Headless.GetDevice(); }
    // The level's scene as the camera's own render draws it: culled, cleared to opaque black
    // and drawn through the render loop, the renderers with the material in their one slot.
    void RenderCamera();
    Vektu::Material& GetMaterial() { return *m_Material; }

private:
    HeadlessGfxDevice m_Headless{kSize, kSize};
    Shader* m_Shader = nullptr;
    Vektu::Material* m_Material = nullptr;
    RenderSettings* m_RenderSettings = nullptr;
    LightmapSettings* m_LightmapSettings = nullptr;
};
