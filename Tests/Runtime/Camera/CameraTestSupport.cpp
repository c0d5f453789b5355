/*
 * Backs the camera tests with a fixture that makes objects and a probe component that logs
 * pre-cull messages. InitializeClass hooks RecordPreCull to kPreCull; when the message arrives, it
 * appends a line to the list behind PreCulls() and then runs the probe's hook. SetUp clears that
 * shared list and the current camera, and TearDown destroys what the Make functions noted in
 * m_ObjectIDs before it checks that the render manager holds no camera.
 */
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <algorithm>

IMPLEMENT_CLASS_HAS_INIT(PreCullProbe)

namespace
{
void RecordPreCull(void* receiver, int, MessageData&)
{
    // The cast goes through Object first, because a void pointer must be turned back into the type
    // it was made from before a downcast.
    PreCullProbe& probe = *static_cast<PreCullProbe*>(static_cast<Object*>(receiver));
    Camera& camera = probe.GetGameObject()->GetComponentT<Camera>();
    std::string entry = camera.GetName();
    const Camera* current = GetRenderManager().GetCurrentCamera();
    if (current != &camera)
        entry += " (current " + CameraTestBase::NameOf(current) + ")";
    // Logged before the hook runs, so a render started by the hook adds its entries after this
    // one.
    PreCulls().push_back(entry);
    // The hook may destroy the probe, and with it the member.
    const std::function<void(Camera&)> run = probe.hook;
    if (run)
        run(camera);
}

const int kRegisteredTestClasses = RegisterClass_PreCullProbe();
} // namespace

::testing::AssertionResult VectorNear(const Vector3f& actual, const Vector3f& expected)
{
    // The floor of 1 keeps short vectors from needing near exact equality: length 0 allows 0.0001,
    // length 10 allows 0.001.
    if (Magnitude(actual - expected) <= kTolerance * std::max(1.0F, Magnitude(expected)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

PreCullProbe::PreCullProbe(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
{
}

PreCullProbe::~PreCullProbe() = default;

void PreCullProbe::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(ClassID(PreCullProbe), kPreCull, RecordPreCull, 0);
}

std::vector<std::string>& PreCulls()
{
    static std::vector<std::string> preCulls;
    return preCulls;
}

void CameraTestBase::SetUpTestSuite()
{
    InitializeObjectModelForTests();
}

void CameraTestBase::SetUp()
{
    ASSERT_TRUE(m_Device.IsOpen()) << "no headless GL device";
    Manager().SetWindowRect(Rectf(0.0F, 0.0F, kWindowWidth, kWindowHeight));
    Manager().SetCurrentCamera(nullptr);
    PreCulls().clear();
}

void CameraTestBase::TearDown()
{
    // IDs are kept instead of pointers because a test may destroy an object itself; its ID then
    // gives null and is skipped.
    for (int instanceID : m_ObjectIDs)
        if (Object* object = Object::IDToPointer(instanceID))
            DestroyObjectHighLevel(object);
    EXPECT_TRUE(Manager().GetOnscreenCameras().empty());
    EXPECT_TRUE(Manager().GetOffscreenCameras().empty());
    EXPECT_EQ(Manager().GetCurrentCamera(), nullptr);
}

Camera& CameraTestBase::MakeCamera(const std::string& name, float depth)
{
    Vektu::GameObject& gameObject = CreateGameObject(name, "Camera", nullptr);
    m_ObjectIDs.push_back(gameObject.GetInstanceID());
    Camera& camera = gameObject.GetComponentT<Camera>();
    camera.SetDepth(depth);
    return camera;
}

PreCullProbe& CameraTestBase::Probe(Camera& camera)
{
    PreCullProbe* probe = static_cast<PreCullProbe*>(
        Object::Produce(ClassID(PreCullProbe), 0, kMemBaseObject, kCreateOnMainThread));
    // The probe's ID is not noted in m_ObjectIDs; its lifetime is left to the game object it
    // joins.
    camera.GetGameObject()->AddComponent(probe);
    return *probe;
}

RenderTexture& CameraTestBase::MakeTexture(int width, int height)
{
    RenderTexture* texture = CreateObjectFromCode<RenderTexture>();
    texture->SetWidth(width);
    texture->SetHeight(height);
    m_ObjectIDs.push_back(texture->GetInstanceID());
    return *texture;
}

std::string CameraTestBase::NameOf(const Camera* camera)
{
    return camera != nullptr ? camera->GetName() : "none";
}

std::vector<std::string> CameraTestBase::Listed(const RenderManager::CameraContainer& cameras)
{
    std::vector<std::string> names;
    for (const PPtr<Camera>& entry : cameras)
    {
        const Camera* camera = entry;
        names.push_back(camera != nullptr ? camera->GetName() : "gone");
    }
    return names;
}
