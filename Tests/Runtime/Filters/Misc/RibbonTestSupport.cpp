/*
 * Builds and tears down the world in which ribbon renderers are tested: a fresh scene in the
 * manager context, game objects remembered by instance ID, and an orthographic camera made on
 * demand. The drawing fixture runs the scene set-up first and then adds a shader, a material, two
 * settings managers and the render buffers. A renderer can then be drawn directly with one
 * material pass, or through the camera's cull and render after an update of the renderers.
 * Tear-down takes the scene part first, so the game objects go before the material they may use.
 */
#include "Tests/Runtime/Filters/Misc/RibbonTestSupport.h"

#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <algorithm>
#include <cmath>

namespace
{
const char kVertexColorShader[] =
    "Shader \"Test/Ribbon\" { SubShader { Pass { Lighting Off Cull Off ZTest Always ZWrite Off "
    "BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color } } } }";
} // namespace

::testing::AssertionResult VectorNear(const Vector3f& actual, const Vector3f& expected,
                                      float tolerance)
{
    // The largest component difference decides, so the tolerance holds per axis and not for the
    // length of the delta.
    const Vector3f delta = actual - expected;
    if (std::max(std::abs(delta.x), std::max(std::abs(delta.y), std::abs(delta.z))) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// --- scene -----------------------------------------------------------------------------------

void RibbonSceneTest::SetUpTestSuite()
{
    InitializeObjectModelForTests();
    Renderer::InitStaticObjects();
}

void RibbonSceneTest::SetUp()
{
    m_Scene = static_cast<Vektu::Scene*>(
        Object::Produce(ClassID(Scene), 0, kMemBaseObject, kCreateOnMainThread));
    m_Scene->Reset();
    SetManagerPtrInContext(ManagerContext::kScene, m_Scene);
    GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, kWindowSize, kWindowSize));
}

void RibbonSceneTest::TearDown()
{
    // IDs are kept instead of pointers because a test may lose an object before this point, as
    // with a trail that destroys itself; the lookup then gives null and the entry is skipped.
    for (int instanceID : m_ObjectIDs)
        if (Object* object = Object::IDToPointer(instanceID))
            DestroyObjectHighLevel(object);
    m_ObjectIDs.clear();
    // The camera was one of the listed objects, so this pointer and the render manager's current
    // camera, reset below, must not outlive it.
    m_Camera = nullptr;
    Renderer::UpdateAllRenderers();
    GetRenderManager().SetCurrentCamera(nullptr);
    DestroySingleObject(m_Scene);
    SetManagerPtrInContext(ManagerContext::kScene, nullptr);
}

Vektu::GameObject& RibbonSceneTest::MakeGameObject(const std::string& name, const char* component)
{
    // The null pointer ends the variable list of component names.
    Vektu::GameObject& gameObject = CreateGameObject(name, "Transform", component, nullptr);
    m_ObjectIDs.push_back(gameObject.GetInstanceID());
    return gameObject;
}

Camera& RibbonSceneTest::GetCamera()
{
    if (m_Camera == nullptr)
    {
        m_Camera = &MakeGameObject("Camera", "Camera").GetComponentT<Camera>();
        m_Camera->SetOrthographic(true);
        // Half a height of 2 makes the view 4 units high; on the 64 pixel window that is 64 / 4 =
        // 16 pixels to the unit, the value of kPixelsPerUnit.
        m_Camera->SetOrthographicSize(2.0F);
        GetRenderManager().SetCurrentCamera(m_Camera);
    }
    return *m_Camera;
}

Camera& RibbonSceneTest::PlaceCamera(const Vector3f& position, const Quaternionf& rotation)
{
    Camera& camera = GetCamera();
    Transform& transform = camera.GetGameObject()->GetComponentT<Transform>();
    transform.SetPosition(position);
    transform.SetRotation(rotation);
    return camera;
}

void RibbonSceneTest::SeeInCull(Renderer& renderer)
{
    // Uses the renderer's scene handle, so the renderer must already have joined the scene through
    // an update.
    m_Scene->MarkVisibleThisFrame(renderer.GetSceneHandle());
    m_Scene->NotifyVisible();
}

// --- drawing ---------------------------------------------------------------------------------

void RibbonDrawTest::SetUp()
{
    RibbonSceneTest::SetUp();
    // A failure leaves SetUp at once, and googletest then skips the test body.
    ASSERT_TRUE(m_Headless.IsOpen()) << "no headless GL device";
    ShadeForm::InitShadeForm();
    m_Shader = CreateObjectFromCode<Shader>();
    m_Shader->SetScript(kVertexColorShader);
    m_Material = Vektu::Material::CreateMaterial(*m_Shader, 0);
    m_RenderSettings = static_cast<RenderSettings*>(CreateManager(ClassID(RenderSettings)));
    SetManagerPtrInContext(ManagerContext::kRenderSettings, m_RenderSettings);
    m_LightmapSettings = static_cast<LightmapSettings*>(CreateManager(ClassID(LightmapSettings)));
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, m_LightmapSettings);
    if (GetRenderBufferManagerPtr() == nullptr)
        RenderBufferManager::InitRenderBufferManager();
    Camera& camera = PlaceCamera(Vector3f(0.0F, 0.0F, -10.0F));
    camera.SetClearFlags(Camera::kSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.0F, 0.0F, 0.0F, 1.0F));
}

void RibbonDrawTest::TearDown()
{
    RibbonSceneTest::TearDown();
    DestroySingleObject(m_Material);
    DestroySingleObject(m_Shader);
    // The slot is emptied before its manager is destroyed, so the context does not point to a
    // destroyed object.
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
    DestroySingleObject(m_LightmapSettings);
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
    DestroySingleObject(m_RenderSettings);
    if (GetRenderBufferManagerPtr() != nullptr)
        GetRenderBufferManager().Cleanup();
    Shader::CleanupDefaultShader();
    ShadeForm::CleanupShadeForm();
}

// Draws the renderer as it stands, without an update, so a test can move the object after its last
// frame and see what the draw makes of it.
void RibbonDrawTest::Draw(Renderer& renderer)
{
    Camera& camera = GetCamera();
    GfxDevice& gfx = device();
    gfx.SetViewport(0, 0, kSize, kSize);
    const float black[4] = {0.0F, 0.0F, 0.0F, 1.0F};
    gfx.Clear(kGfxClearColor | kGfxClearDepth, black, 1.0F, 0);
    gfx.ResetFrameStats();
    gfx.SetProjectionMatrix(camera.GetProjectionMatrix(), false);
    gfx.SetViewMatrix(camera.GetWorldToCameraMatrix().GetPtr());
    const ShadeForm::ChannelAssigns* channels = m_Material->SetPass(0);
    // On failure this returns from Draw only; the calling test goes on.
    ASSERT_NE(channels, nullptr);
    renderer.Render(0, *channels);
}

void RibbonDrawTest::RenderCamera()
{
    // Has to come before the cull, because a renderer with new content joins the scene in an
    // update.
    Renderer::UpdateAllRenderers();
    Camera& camera = GetCamera();
    camera.Cull();
    camera.Render(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
}
