/*
 * Gives the renderer tests a scene of their own and one shared event log. BoxRenderer appends a
 * string to that log from its draw, its update and its two visibility handlers, so a test can
 * compare the order of calls with the order it expects. The fixture empties the log and installs a
 * new scene before a test, and its helpers drive the update queue and the visibility calls by
 * hand.
 */
#include "Tests/Runtime/Filters/RendererTestSupport.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

IMPLEMENT_CLASS_HAS_INIT(BoxRenderer)

namespace
{
// The registration runs while this constant is initialized, and its value is not read.
// MakeRenderer depends on it, since it asks for the component by the name "BoxRenderer".
const int kRegisteredBoxRenderer = RegisterClass_BoxRenderer();

void Note(Object* receiver, const char* event)
{
    Events().push_back(std::string(static_cast<BoxRenderer*>(receiver)->GetName()) + ":" + event);
}
} // namespace

std::vector<std::string>& Events()
{
    // A function-local static is built on first use, so the log exists whatever the order in which
    // other statics are initialized.
    static std::vector<std::string> events;
    return events;
}

BoxRenderer::BoxRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererMesh, label, mode)
{
}

BoxRenderer::~BoxRenderer() = default;

void BoxRenderer::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(
        ClassID(BoxRenderer), kBecameVisible,
        [](void* receiver, int, MessageData&)
        { Note(static_cast<Object*>(receiver), "OnBecameVisible"); },
        0);
    Vektu::GameObject::RegisterMessageHandler(
        ClassID(BoxRenderer), kBecameInvisible,
        [](void* receiver, int, MessageData&)
        { Note(static_cast<Object*>(receiver), "OnBecameInvisible"); },
        0);
}

void BoxRenderer::Render(int subsetIndex, const ShadeForm::ChannelAssigns&)
{
    Events().push_back(std::string(GetName()) + ":Render " + std::to_string(subsetIndex));
}

void BoxRenderer::UpdateRenderer()
{
    Events().push_back(std::string(GetName()) + ":Update");
    if (onUpdate)
        onUpdate();
    Renderer::UpdateRenderer();
}

void RendererTestBase::SetUpTestSuite()
{
    InitializeObjectModelForTests();
    Renderer::InitStaticObjects();
}

void RendererTestBase::SetUp()
{
    Events().clear();
    m_Scene = static_cast<Vektu::Scene*>(
        Object::Produce(ClassID(Scene), 0, kMemBaseObject, kCreateOnMainThread));
    m_Scene->Reset();
    SetManagerPtrInContext(ManagerContext::kScene, m_Scene);
}

void RendererTestBase::TearDown()
{
    // IDs are kept instead of pointers because a test may already have destroyed a game object;
    // its ID then gives null and is skipped.
    for (int instanceID : m_ObjectIDs)
        if (Object* object = Object::IDToPointer(instanceID))
            DestroyObjectHighLevel(object);
    // The queue is run once more while m_Scene still exists, before the scene is destroyed and its
    // slot emptied.
    Renderer::UpdateAllRenderers();
    DestroySingleObject(m_Scene);
    SetManagerPtrInContext(ManagerContext::kScene, nullptr);
}

Vektu::GameObject& RendererTestBase::MakeGameObject(const std::string& name, const char* component)
{
    Vektu::GameObject& gameObject = CreateGameObject(name, "Transform", component, nullptr);
    m_ObjectIDs.push_back(gameObject.GetInstanceID());
    return gameObject;
}

BoxRenderer& RendererTestBase::MakeRenderer(const std::string& name)
{
    return MakeGameObject(name, "BoxRenderer").GetComponentT<BoxRenderer>();
}

BoxRenderer& RendererTestBase::MakeRendererInScene(const std::string& name)
{
    BoxRenderer& renderer = MakeRenderer(name);
    Renderer::UpdateAllRenderers();
    // The update has just logged "<name>:Update"; clearing it lets the test start from an empty
    // log.
    Events().clear();
    return renderer;
}

void RendererTestBase::SeeInCull(Renderer& renderer)
{
    // The renderer must already be in the scene, since its scene handle selects the node to mark.
    m_Scene->MarkVisibleThisFrame(renderer.GetSceneHandle());
    m_Scene->NotifyVisible();
}

void RendererTestBase::Destroy(Object& object)
{
    DestroyObjectHighLevel(&object);
}
