/*
 * Builds a small level for render loop tests and records what gets drawn in it. SetUp fills the
 * manager slots and makes the camera; the Make helpers add shaders, materials, lights, meshes and
 * renderers to it. Most of these are engine objects whose instance IDs go through Keep into one
 * list, which TearDown walks backwards; recording renderers live in a vector of their own. A test
 * then draws in one of three ways, from the bare loop over hand-made nodes to a full cull and
 * render, and reads the result from the shared draw log or from pixels.
 */
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <GLES/gl.h>

namespace
{
// The name of a colour whose channels are each 0 or 1.
std::string ColorName(const float c[4])
{
    static const char* const kNames[8] = {"black", "red",     "green", "yellow",
                                          "blue",  "magenta", "cyan",  "white"};
    // Red, green and blue give bits 0, 1 and 2 of the index: (1, 1, 0) gives 1 | 2 = 3, "yellow".
    // Alpha is not looked at.
    const int index = (c[0] > 0.5F ? 1 : 0) | (c[1] > 0.5F ? 2 : 0) | (c[2] > 0.5F ? 4 : 0);
    return kNames[index];
}
} // namespace

std::vector<std::string>& Draws()
{
    // One log for the whole process, shared by renderers and renderables so that their relative
    // order shows; SetUp empties it for each test.
    static std::vector<std::string> draws;
    return draws;
}

ColorRGBA32 ReadRenderTexturePixel(RenderTexture* texture, int x, int y)
{
    // glReadPixels reads from the framebuffer bound at the time, so the texture has to be made
    // active first and the earlier target put back afterwards.
    RenderTexture* previous = RenderTexture::GetActive();
    RenderTexture::SetActive(texture, kCubeFaceUnknown, kRTActivateKeepViewport);
    ColorRGBA32 pixel;
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    RenderTexture::SetActive(previous, kCubeFaceUnknown, kRTActivateKeepViewport);
    return pixel;
}

RecordingRenderer::RecordingRenderer(const std::string& rendererName, const Vector3f& center,
                                     const Vector3f& extent)
    : BaseRenderer(kRendererUnknown)
    , name(rendererName)
{
    // With an identity matrix the world and local boxes are the same, so the centre is given
    // directly in world space.
    m_TransformInfo.worldMatrix = Matrix4x4f::identity;
    m_TransformInfo.worldAABB = AABB(center, extent);
    m_TransformInfo.localAABB = AABB(center, extent);
    m_TransformInfo.transformType = kTransformNoScale;
}

void RecordingRenderer::Render(int subsetIndex, const ShadeForm::ChannelAssigns&)
{
    // Subset 0 is noted by the bare name; subset 2 of "box" becomes "box/2".
    std::string draw = subsetIndex == 0 ? name : name + "/" + std::to_string(subsetIndex);
    if (noteColor)
    {
        float color[4];
        // The colour is read back from GL at the moment of the draw, so it shows the state the
        // pass has left current, not a property of the material.
        glGetFloatv(GL_CURRENT_COLOR, color);
        draw += " " + ColorName(color);
    }
    // Noted before the quad and the callback, so a callback finds this draw already in the log and
    // anything it draws itself comes after it.
    Draws().push_back(draw);
    if (quad)
    {
        const AABB& box = m_TransformInfo.worldAABB;
        const Vector3f c = box.GetCenter();
        const Vector3f e = box.GetExtent();
        // The face nearest a camera that looks along +z: a box at z = 0 with the default extent of
        // 0.5 has it at -0.5, which is 4.5 units in front of the test camera at z = -5. The
        // corners below run clockwise as seen from that camera.
        const float z = c.z - e.z;
        GfxDevice& device = GetGfxDevice();
        device.ImmediateBegin(kPrimitiveQuads);
        device.ImmediateVertex(c.x - e.x, c.y - e.y, z);
        device.ImmediateVertex(c.x - e.x, c.y + e.y, z);
        device.ImmediateVertex(c.x + e.x, c.y + e.y, z);
        device.ImmediateVertex(c.x + e.x, c.y - e.y, z);
        device.ImmediateEnd();
    }
    if (onRender)
        onRender();
}

void RecordingRenderer::SetLightmap(int index, const Vector4f& st)
{
    SetLightmapIndexIntNoDirty(index);
    m_LightmapST = st;
}

VisibleNode RecordingRenderer::Node()
{
    VisibleNode node;
    node.transformInfo = m_TransformInfo;
    // The node points back at this renderer, so it must not be used once the renderer has been
    // dropped from its list.
    node.renderer = this;
    return node;
}

void RecordingRenderable::RenderRenderable()
{
    Draws().push_back("renderable " + name);
}

void RenderLoopTestBase::SetUpTestSuite()
{
    InitializeObjectModelForTests();
}

void RenderLoopTestBase::SetUp()
{
    // The base class brings up the device first; the shader language, managers and camera below
    // are set up on top of it.
    HeadlessGfxDeviceTest::SetUp();
    ShadeForm::InitShadeForm();
    // The keyword set is global, so it is reset here and again in TearDown to keep keywords turned
    // on by one test out of the next.
    g_ShaderKeywords = ShaderKeywordSet();
    Draws().clear();
    m_Settings = static_cast<RenderSettings*>(CreateManager(ClassID(RenderSettings)));
    SetManagerPtrInContext(ManagerContext::kRenderSettings, m_Settings);
    m_Lightmaps = static_cast<LightmapSettings*>(CreateManager(ClassID(LightmapSettings)));
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, m_Lightmaps);
    m_Scene = static_cast<Vektu::Scene*>(CreateManager(ClassID(Scene)));
    SetManagerPtrInContext(ManagerContext::kScene, m_Scene);
    GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, kSize, kSize));
    GetRenderManager().SetCurrentCamera(nullptr);
    // One may still be there from an earlier test, so it is made just when the slot is empty.
    if (GetRenderBufferManagerPtr() == nullptr)
        RenderBufferManager::InitRenderBufferManager();
    // Comes after the managers are in their slots. MakeCamera also keeps the camera's game object,
    // so it is destroyed with the other objects in TearDown.
    m_Camera = &MakeCamera("Camera");
}

void RenderLoopTestBase::TearDown()
{
    // Recording renderers are not in the ID list below, so they have to be released separately.
    renderers.clear();
    // Newest first, so a material goes before the shader it was made from. Each ID is looked up
    // again because an object may already be gone, destroyed by the test itself or along with
    // another; the lookup then gives null and it is skipped.
    for (auto it = m_ObjectIDs.rbegin(); it != m_ObjectIDs.rend(); ++it)
        if (Object* object = Object::IDToPointer(*it))
            DestroyObjectHighLevel(object);
    m_ObjectIDs.clear();
    // Run after the objects are gone but while the scene is still in its slot; keep this place in
    // the order.
    Renderer::UpdateAllRenderers();
    SetManagerPtrInContext(ManagerContext::kScene, nullptr);
    DestroySingleObject(m_Scene);
    DestroySingleObject(m_Lightmaps);
    DestroySingleObject(m_Settings);
    GetRenderManager().SetCurrentCamera(nullptr);
    GetRenderBufferManager().Cleanup();
    Shader::CleanupDefaultShader();
    ShadeForm::CleanupShadeForm();
    g_ShaderKeywords = ShaderKeywordSet();
}

void RenderLoopTestBase::Keep(Object& object)
{
    // The ID is stored rather than the pointer, so a test may destroy a kept object early without
    // leaving a dangling entry for TearDown.
    m_ObjectIDs.push_back(object.GetInstanceID());
}

Shader& RenderLoopTestBase::MakeShader(const std::string& text)
{
    Shader* shader = CreateObjectFromCode<Shader>();
    Keep(*shader);
    shader->SetScript(text);
    return *shader;
}

Vektu::Material& RenderLoopTestBase::MakeMaterial(Shader& shader)
{
    Vektu::Material* material = Vektu::Material::CreateMaterial(shader, 0);
    Keep(*material);
    return *material;
}

RenderTexture& RenderLoopTestBase::MakeRenderTexture(int width, int height)
{
    RenderTexture* texture = CreateObjectFromCode<RenderTexture>();
    Keep(*texture);
    texture->SetWidth(width);
    texture->SetHeight(height);
    return *texture;
}

Vektu::Material& RenderLoopTestBase::MakeColorMaterial(const std::string& color,
                                                       const std::string& queue,
                                                       const std::string& state)
{
    // The colour is pasted between parentheses, so it must be a list of components: "1,0,0" with
    // queue "Geometry" and state "ZWrite Off" gives a shader "Test/1,0,0Geometry" whose pass reads
    // "Lighting Off Color (1,0,0) ZWrite Off".
    return MakeMaterial(MakeShader("Shader \"Test/" + color + queue +
                                   "\" { SubShader { Tags { "
                                   "\"Queue\" = \"" +
                                   queue + "\" } Pass { Lighting Off Color (" + color + ") " +
                                   state + " } } }"));
}

RecordingRenderer& RenderLoopTestBase::MakeRenderer(const std::string& name, const Vector3f& center,
                                                    Vektu::Material* material)
{
    // Held by unique_ptr so that the returned reference stays valid when the vector grows. A null
    // material leaves the renderer with no slots, and GetMaterialCount then returns 0.
    renderers.push_back(std::make_unique<RecordingRenderer>(name, center));
    if (material != nullptr)
        renderers.back()->materials.push_back(PPtr<Vektu::Material>(material));
    return *renderers.back();
}

Light& CreateLightObject(const std::string& name, int type, const Vector3f& position,
                         const Quaternionf& rotation)
{
    // The component names end with a null pointer. The object is not kept for clean-up here: a
    // caller outside the fixture has to destroy it, while MakeLight registers it.
    Vektu::GameObject& gameObject = CreateGameObject(name, "Light", nullptr);
    Transform& transform = gameObject.GetComponentT<Transform>();
    transform.SetPosition(position);
    transform.SetRotation(rotation);
    Light& light = gameObject.GetComponentT<Light>();
    light.SetType(type);
    return light;
}

Light& RenderLoopTestBase::MakeLight(const std::string& name, int type, const Vector3f& position,
                                     const Quaternionf& rotation)
{
    Light& light = CreateLightObject(name, type, position, rotation);
    // The game object is kept rather than the light, since the light is a component and goes with
    // its owner.
    Keep(*light.GetGameObject());
    return light;
}

Camera& RenderLoopTestBase::MakeCamera(const std::string& name)
{
    Vektu::GameObject& gameObject = CreateGameObject(name, "Camera", nullptr);
    Keep(gameObject);
    // With the near and far distances set below, world z from -4.7 to 95 lies between the clip
    // planes.
    gameObject.GetComponentT<Transform>().SetPosition(Vector3f(0.0F, 0.0F, -5.0F));
    Camera& result = gameObject.GetComponentT<Camera>();
    result.SetClearFlags(Camera::kSolidColor);
    result.SetBackgroundColor(ColorRGBAf(0.0F, 0.0F, 0.0F, 1.0F));
    result.SetNear(0.3F);
    result.SetFar(100.0F);
    return result;
}

Mesh& RenderLoopTestBase::MakeMesh()
{
    // Not through the mesh test helpers: they register a test class under an ID that other
    // programs of these helpers use for their own.
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    Keep(*mesh);
    return *mesh;
}

MeshRenderer& RenderLoopTestBase::MakeMeshRenderer(const std::string& name, Mesh& mesh,
                                                   Vektu::Material& material,
                                                   const Vector3f& position,
                                                   const Quaternionf& rotation)
{
    Vektu::GameObject& gameObject = CreateGameObject(name, "MeshFilter", "MeshRenderer", nullptr);
    Keep(gameObject);
    Transform& transform = gameObject.GetComponentT<Transform>();
    transform.SetPosition(position);
    transform.SetRotation(rotation);
    gameObject.GetComponentT<MeshFilter>().SetSharedMesh(&mesh);
    MeshRenderer& renderer = gameObject.GetComponentT<MeshRenderer>();
    // The slot has to exist before material 0 can be put in it.
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(&material, 0);
    return renderer;
}

std::vector<VisibleNode> RenderLoopTestBase::Nodes()
{
    // Built afresh on each call, so changes made to a renderer since the last draw are picked up.
    std::vector<VisibleNode> nodes;
    for (const std::unique_ptr<RecordingRenderer>& renderer : renderers)
        nodes.push_back(renderer->Node());
    return nodes;
}

void RenderLoopTestBase::DrawLoop(RenderingPath path, bool skipRenderables)
{
    GetRenderManager().SetCurrentCamera(m_Camera);
    // The loop is called directly here and not through Camera::Render, so the camera has to be set
    // up by hand first.
    m_Camera->Setup(Camera::kRenderFlagSetRenderTarget);
    std::vector<VisibleNode> nodes = Nodes();
    DoRenderLoop(m_Camera->GetRenderLoop(), path, nodes, skipRenderables);
}

void RenderLoopTestBase::RenderLevel()
{
    // Renderers are brought up to date before the cull, so objects moved or made since the last
    // frame are culled by their present state. The visible nodes come from the cull here, not from
    // Nodes().
    Renderer::UpdateAllRenderers();
    m_Camera->Cull();
    m_Camera->Render(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
}

void RenderLoopTestBase::RenderCamera(int flags)
{
    // Hand-made nodes take the place of a cull's result; whatever the camera's list held before is
    // overwritten.
    m_Camera->GetVisibleNodes() = Nodes();
    m_Camera->Render(flags, nullptr, std::string());
}
