#include "Tests/Runtime/Camera/SceneTestSupport.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

IMPLEMENT_CLASS(TestRenderer)

namespace
{
// The call is what matters, not the value: it registers the class during static initialisation,
// before any fixture asks for a "TestRenderer" by name.
const int kRegisteredTestRenderer = RegisterClass_TestRenderer();
}

// Created on first use and kept for the whole run, so every renderer in a test writes to the same
// list in call order.
std::vector<std::string>& RendererCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// The second vector is the reach to either side of the centre, so BoxAt(5, 1, 5) spans 4 to 6 on
// x.
AABB BoxAt(float x, float y, float z)
{
    return AABB(Vector3f(x, y, z), Vector3f(1.0F, 1.0F, 1.0F));
}

TestRenderer::TestRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererMesh, label, mode)
{
}

TestRenderer::~TestRenderer() = default;

// Hands over the box last given to Move and counts how often it was asked for.
void TestRenderer::UpdateTransformInfo()
{
    ++transformUpdates;
    m_TransformInfo.worldAABB = bounds;
}

void TestRenderer::RendererBecameVisible()
{
    // The base class runs first and the log entry is made before the hook, because the name could
    // not be read once the hook had destroyed the renderer.
    Renderer::RendererBecameVisible();
    RendererCalls().push_back(std::string(GetName()) + ":Visible");
    // The hook may destroy the renderer, and with it the member.
    const auto run = hook;
    if (run)
        run(*this, "Visible");
}

void TestRenderer::RendererBecameInvisible()
{
    Renderer::RendererBecameInvisible();
    RendererCalls().push_back(std::string(GetName()) + ":Invisible");
    // Copied before the call for the same reason as in RendererBecameVisible.
    const auto run = hook;
    if (run)
        run(*this, "Invisible");
}

// The new box is stored before anything is marked as out of date. The scene is told only if the
// renderer is in it, since otherwise there is no handle to pass.
void TestRenderer::Move(const AABB& newBounds)
{
    bounds = newBounds;
    SetBoundsDirty();
    if (IsInScene())
        GetScenePtr()->SetDirtyAABB(GetSceneHandle());
}

void SceneTestBase::SetUpTestSuite()
{
    InitializeObjectModelForTests();
}

void SceneTestBase::SetUp()
{
    RendererCalls().clear();
    m_Scene = static_cast<Vektu::Scene*>(
        Object::Produce(ClassID(Scene), 0, kMemBaseObject, kCreateOnMainThread));
    // Reset comes before the scene is installed, so nothing can reach it through the context in an
    // unfinished state.
    m_Scene->Reset();
    SetManagerPtrInContext(ManagerContext::kScene, m_Scene);
}

void SceneTestBase::TearDown()
{
    // Hooks capture the test body's locals, which are gone by now; the destruction below still
    // tells each renderer it became invisible.
    for (int instanceID : m_ObjectIDs)
        if (auto* gameObject =
                dynamic_pptr_cast<Vektu::GameObject>(Object::IDToPointer(instanceID)))
            if (TestRenderer* renderer = gameObject->QueryComponentT<TestRenderer>())
                renderer->hook = nullptr;
    // Objects are looked up by ID because a test may already have destroyed some; those give null
    // and are skipped. They go before the scene, so that renderers still in it can leave it.
    for (int instanceID : m_ObjectIDs)
        if (Object* object = Object::IDToPointer(instanceID))
            DestroyObjectHighLevel(object);
    DestroyScene();
}

// Does nothing when the scene is already gone, so a test may call it early and TearDown can call
// it again. The context entry is cleared too, or it would keep pointing at the destroyed scene.
void SceneTestBase::DestroyScene()
{
    if (m_Scene == nullptr)
        return;
    DestroySingleObject(m_Scene);
    m_Scene = nullptr;
    SetManagerPtrInContext(ManagerContext::kScene, nullptr);
}

Vektu::GameObject& SceneTestBase::MakeGameObject(const std::string& name, const char* component)
{
    // The null pointer ends the variable-length list of component names.
    Vektu::GameObject& gameObject = CreateGameObject(name, "Transform", component, nullptr);
    m_ObjectIDs.push_back(gameObject.GetInstanceID());
    return gameObject;
}

TestRenderer& SceneTestBase::MakeRenderer(const std::string& name, int layer)
{
    Vektu::GameObject& gameObject = MakeGameObject(name, "TestRenderer");
    // Set before the renderer can join, so MakeRendererInScene adds it with its final layer.
    gameObject.SetLayer(layer);
    return gameObject.GetComponentT<TestRenderer>();
}

// The scene hands out the handle but the renderer has to be told of it, because Move relies on the
// renderer knowing that it is in the scene.
Vektu::SceneHandle SceneTestBase::Join(TestRenderer& renderer)
{
    const Vektu::SceneHandle handle = GetScenePtr()->AddRenderer(renderer);
    renderer.NotifySceneHandleChange(handle);
    return handle;
}

TestRenderer& SceneTestBase::MakeRendererInScene(const std::string& name, int layer)
{
    TestRenderer& renderer = MakeRenderer(name, layer);
    Join(renderer);
    return renderer;
}

// Lists the nodes by handle and gives "null" for one without a renderer. The cast holds because
// transient draws, which are not Renderers, have no scene node.
std::vector<std::string> SceneTestBase::NodeNames()
{
    std::vector<std::string> names;
    for (int handle = 0; handle < m_Scene->GetRendererNodeCount(); ++handle)
    {
        const BaseRenderer* renderer = m_Scene->GetRendererNode(handle).renderer;
        names.push_back(renderer != nullptr ? static_cast<const Renderer*>(renderer)->GetName()
                                            : "null");
    }
    return names;
}

// The ID stays on the fixture's list, which does no harm because TearDown skips IDs that no longer
// lead to an object.
void SceneTestBase::Destroy(Object& object)
{
    DestroyObjectHighLevel(&object);
}
