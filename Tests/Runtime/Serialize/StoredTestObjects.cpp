/*
 * Implements the stored test classes and the event log through which tests see in which order
 * objects were awoken. The awake methods first append to the log and then run the hook, if one is
 * set. Log and hooks are global to the program, so what one test leaves in them is seen by the
 * next until it is cleared.
 */
#include "Tests/Runtime/Serialize/StoredTestObjects.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include <mutex>

namespace
{
std::mutex gEventsMutex;
std::vector<std::string> gEvents;
} // namespace

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// recording.
std::vector<std::string> StoredTestEvents()
{
    std::lock_guard<std::mutex> lock(gEventsMutex);
    return gEvents;
}

void RecordStoredTestEvent(const std::string& event)
{
    std::lock_guard<std::mutex> lock(gEventsMutex);
    gEvents.push_back(event);
}

void ClearStoredTestEvents()
{
    std::lock_guard<std::mutex> lock(gEventsMutex);
    gEvents.clear();
}

// Shared by all instances, and empty until a test sets them.
std::function<void(StoredTestObject&, AwakeFromLoadMode)> StoredTestObject::awakeHook;
std::function<void(StoredTestObject&)> StoredTestObject::threadedAwakeHook;

IMPLEMENT_CLASS(StoredTestObject)
IMPLEMENT_OBJECT_SERIALIZE(StoredTestObject)
IMPLEMENT_CLASS(ImagedTestObject)
IMPLEMENT_OBJECT_SERIALIZE(ImagedTestObject)
IMPLEMENT_CLASS(StoredTestComponent)
IMPLEMENT_OBJECT_SERIALIZE(StoredTestComponent)

namespace
{
// Entered before main, so that the object model's start-up registers them with the player's.
const int kStoredTestObjectsRegisteredTestClasses[] = {RegisterClass_StoredTestObject(),
                                                       RegisterClass_ImagedTestObject(),
                                                       RegisterClass_StoredTestComponent()};
} // namespace

StoredTestObject::StoredTestObject(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

StoredTestObject::~StoredTestObject() = default;

void StoredTestObject::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The log's lock is released before the hook runs, so a hook may itself record or read events.
    // An object "a" awoken with mode 3 logs "a:Awake3".
    RecordStoredTestEvent(std::string(GetName()) + ":Awake" + std::to_string(mode));
    if (awakeHook)
        awakeHook(*this, mode);
}

// Runs on the calling thread, and so does its hook; the base class is not called here.
void StoredTestObject::AwakeFromLoadThreaded()
{
    RecordStoredTestEvent(std::string(GetName()) + ":AwakeThreaded");
    if (threadedAwakeHook)
        threadedAwakeHook(*this);
}

ImagedTestObject::ImagedTestObject(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

ImagedTestObject::~ImagedTestObject() = default;

// The body is visible in this file only, so the instantiations must come from here. The image has
// to be activated before the array's transfer, which is what draws on it.
template <class TransferFunction>
void ImagedTestObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsReading())
        transfer.GetCachedReader().SetActiveResourceImage(kDefaultResourceImage);
    transfer.Transfer(imageBytes, "m_ImageBytes");
}

StoredTestComponent::StoredTestComponent(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
{
}

StoredTestComponent::~StoredTestComponent() = default;

void StoredTestComponent::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The number takes the place of a name: value 7 with mode 3 logs "component7:Awake3".
    RecordStoredTestEvent("component" + std::to_string(value) + ":Awake" + std::to_string(mode));
}

ClassImpostor::ClassImpostor(int classID)
    : StoredTestObject(kMemBaseObject, kCreateOnMainThread)
    , m_ClassID(classID)
{
}

// The constructor alone assigns no instance ID; that happens here. The caller gets a raw pointer,
// and nothing here destroys the object.
ClassImpostor* ClassImpostor::Make(int classID, const char* name)
{
    ClassImpostor* impostor = VEKTU_NEW(ClassImpostor, kMemBaseObject)(classID);
    impostor->SetName(name);
    Object::AllocateAndAssignInstanceID(impostor);
    return impostor;
}
