/*
 * Supplies a component that records the int masks of transform-change messages, and an owner for a
 * test's game objects. InitializeClass ties the message to RecordMask, which appends to the
 * receiving listener.
 */
#include "Tests/Runtime/Graphics/TransformTestSupport.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Misc/GameObjectUtility.h"

IMPLEMENT_CLASS_HAS_INIT(TransformListener)

namespace
{
void RecordMask(void* receiver, int, MessageData& data)
{
    static_cast<TransformListener*>(static_cast<Object*>(receiver))
        ->masks.push_back(data.GetData<int>());
}

const int kRegisteredTestClass = RegisterClass_TransformListener();
} // namespace

TransformListener::TransformListener(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
{
}

TransformListener::~TransformListener() = default;

void TransformListener::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(ClassID(TransformListener), kTransformChanged,
                                              RecordMask, ClassID(int));
}

TransformSet::~TransformSet()
{
    // Destroying a parent takes its children along, so pointers kept for them would dangle by the
    // time the loop reaches them; IDs are looked up afresh.
    for (int instanceID : m_GameObjectIDs)
        DestroyObjectHighLevel(Object::IDToPointer(instanceID));
}

Transform& TransformSet::Make(const std::string& name, Transform* parent)
{
    Vektu::GameObject& gameObject = CreateGameObject(name, "Transform", nullptr);
    m_GameObjectIDs.push_back(gameObject.GetInstanceID());
    Transform& transform = gameObject.GetComponentT<Transform>();
    if (parent != nullptr)
        transform.SetParent(parent, 0);
    return transform;
}

TransformListener& TransformSet::Listen(Transform& transform)
{
    TransformListener* listener = static_cast<TransformListener*>(
        AddComponent(*transform.GetGameObject(), ClassID(TransformListener), nullptr, nullptr));
    // Whatever arrived while the component was being added is dropped, so a test starts with an
    // empty record.
    listener->masks.clear();
    return *listener;
}
