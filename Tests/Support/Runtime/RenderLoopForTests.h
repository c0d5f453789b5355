#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vektu
{
class Scene;
}

// What the test drawables and renderables drew, in order: "<name>" for a renderer's draw (with
// "/<subset>" for a sub-mesh other than 0, and " <colour>" when it notes its colour),
// "renderable <name>" for a camera renderable.
std::vector<std::string>& Draws();

// Pixel colours the camera tests compare with.
namespace test_colors
{
inline const ColorRGBA32 kBlack(0, 0, 0, 255);
inline const ColorRGBA32 kRed(255, 0, 0, 255);
inline const ColorRGBA32 kGreen(0, 255, 0, 255);
inline const ColorRGBA32 kBlue(0, 0, 255, 255);
inline const ColorRGBA32 kYellow(255, 255, 0, 255);
inline const ColorRGBA32 kMagenta(255, 0, 255, 255);
inline const ColorRGBA32 kCyan(0, 255, 255, 255);
inline const ColorRGBA32 kWhite(255, 255, 255, 255);
} // namespace test_colors

// One pixel of a render texture (null: the screen), x from the left and y from the bottom; the
// render target active before stays active.
ColorRGBA32 ReadRenderTexturePixel(RenderTexture* texture, int x, int y);

// A game object with a transform and a light of that type, placed and turned.
Light& CreateLightObject(const std::string& name, int type, const Vector3f& position,
                         const Quaternionf& rotation);

// A drawable of the render loop tests, not a component: material slots, a box in the world, a
// layer and lightmap settings of its own. Each draw is noted in Draws(); with `quad` set it also
// draws the box's face towards -z in immediate mode with the pass set up by the loop. Its type
// is not the mesh renderer's, so the batch renderer draws it at once.
class RecordingRenderer : public BaseRenderer
{
public:
    RecordingRenderer(const std::string& name, const Vector3f& center,
                      const Vector3f& extent = Vector3f(0.5F, 0.5F, 0.5F));

    void Render(int subsetIndex, const ShadeForm::ChannelAssigns& channels) override;
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return layer; }
    float GetSortingFudge() const override { return sortingFudge; }
    int GetMaterialCount() const override { return static_cast<int>(materials.size()); }
    PPtr<Vektu::Material> GetMaterial(int index) const override { return materials[index]; }
    int GetSubsetIndex(int index) const override
    {
        return subsets.empty() ? index : subsets[index];
    }
    int GetStaticBatchIndex() const override { return staticBatchIndex; }

    void SetLightmap(int index, const Vector4f& st);
    // The visible node the culler would make of it.
    VisibleNode Node();

    std::string name;
    std::vector<PPtr<Vektu::Material>> materials;
    std::vector<int> subsets;
    int layer = 0;
    float sortingFudge = 0.0F;
    int staticBatchIndex = 0;
    bool quad = false;
    // Notes the current colour's name ("red", "green", "blue", "white", ...) after the name.
    bool noteColor = false;
    // Run at each draw, after it is noted.
    std::function<void()> onRender;
};

// A camera renderable that notes its draws.
class RecordingRenderable : public Renderable
{
public:
    explicit RecordingRenderable(const std::string& renderableName)
        : name(renderableName)
    {
    }
    void RenderRenderable() override;
    std::string name;
};

// A 64 x 64 headless device with the shader language, a level's scene, render and lightmap
// settings in their slots, a render manager window of the surface's size, and a camera at (0, 0,
// -5) looking along +z with a 60 degree view from 0.3 to 100 that clears to opaque black. What a
// test makes through the helpers goes when it ends.
class RenderLoopTestBase : public HeadlessGfxDeviceTest
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    Shader& MakeShader(const std::string& text);
    Vektu::Material& MakeMaterial(Shader& shader);
    // A material of a shader with one unlit pass of that colour in the queue.
    Vektu::Material& MakeColorMaterial(const std::string& color, const std::string& queue,
                                       const std::string& state = "");
    RecordingRenderer& MakeRenderer(const std::string& name, const Vector3f& center,
                                    Vektu::Material* material);
    Light& MakeLight(const std::string& name, int type, const Vector3f& position,
                     const Quaternionf& rotation);
    Camera& MakeCamera(const std::string& name);
    // A render texture of that size, not created yet.
    RenderTexture& MakeRenderTexture(int width, int height);
    // A run-time mesh kept until the test ends.
    Mesh& MakeMesh();
    // An active game object placed and turned, with a mesh filter of the mesh and a mesh renderer
    // of the material.
    MeshRenderer& MakeMeshRenderer(const std::string& name, Mesh& mesh, Vektu::Material& material,
                                   const Vector3f& position,
                                   const Quaternionf& rotation = Quaternionf::identity);
    // Destroyed with the test.
    void Keep(Object& object);

    // The visible nodes of the test renderers in the order made.
    std::vector<VisibleNode> Nodes();
    // The camera set up on the surface, then its render loop over the nodes.
    void DrawLoop(RenderingPath path = kRenderPathVertex, bool skipRenderables = false);
    // The camera's whole render over the nodes: cleared, drawn, its layers after the scene.
    void RenderCamera(int flags = Camera::kRenderFlagSetRenderTarget);
    // A frame of the level's renderers as the player draws it: renderers brought up to date, the
    // camera's cull and render.
    void RenderLevel();

    Camera& camera() { return *m_Camera; }
    RenderSettings& settings() { return *m_Settings; }
    LightmapSettings& lightmaps() { return *m_Lightmaps; }

    std::vector<std::unique_ptr<RecordingRenderer>> renderers;

private:
    Vektu::Scene* m_Scene = nullptr;
    RenderSettings* m_Settings = nullptr;
    LightmapSettings* m_Lightmaps = nullptr;
    Camera* m_Camera = nullptr;
    std::vector<int> m_ObjectIDs;
};
