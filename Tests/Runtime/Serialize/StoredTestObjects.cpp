#include "Tests/Runtime/Serialize/StoredTestObjects.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

std::vector<std::string>& StoredTestEvents()
{
    static std::vector<std::string> events;
    return events;
}

std::function<void(StoredTestObject&, AwakeFromLoadMode)> StoredTestObject::awakeHook;

IMPLEMENT_CLASS(StoredTestObject)
IMPLEMENT_OBJECT_SERIALIZE(StoredTestObject)
IMPLEMENT_CLASS(ImagedTestObject)
IMPLEMENT_OBJECT_SERIALIZE(ImagedTestObject)

namespace
{
// Entered before main, so that the object model's start-up registers them with the player's.
const int kRegisteredTestClasses[] = {RegisterClass_StoredTestObject(),
                                      RegisterClass_ImagedTestObject()};
} // namespace

StoredTestObject::StoredTestObject(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

StoredTestObject::~StoredTestObject() = default;

void StoredTestObject::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    StoredTestEvents().push_back(std::string(GetName()) + ":Awake" + std::to_string(mode));
    if (awakeHook)
        awakeHook(*this, mode);
}

void StoredTestObject::AwakeFromLoadThreaded()
{
    StoredTestEvents().push_back(std::string(GetName()) + ":AwakeThreaded");
}

ImagedTestObject::ImagedTestObject(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

ImagedTestObject::~ImagedTestObject() = default;

template <class TransferFunction>
void ImagedTestObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsReading())
        transfer.GetCachedReader().SetActiveResourceImage(kDefaultResourceImage);
    transfer.Transfer(imageBytes, "m_ImageBytes");
}

ClassImpostor::ClassImpostor(int classID)
    : StoredTestObject(kMemBaseObject, kCreateOnMainThread)
    , m_ClassID(classID)
{
}

ClassImpostor* ClassImpostor::Make(int classID, const char* name)
{
    ClassImpostor* impostor = VEKTU_NEW(ClassImpostor, kMemBaseObject)(classID);
    impostor->SetName(name);
    Object::AllocateAndAssignInstanceID(impostor);
    return impostor;
}
