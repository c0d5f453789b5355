#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <functional>
#include <string>
#include <vector>

// Stored classes of this test program, under class IDs that neither the player nor the other
// test classes of this program use.

// What the stored objects of the test program were told, in order: "<name>:Awake<mode>" and
// "<name>:AwakeThreaded". Guarded: the loading thread records too.
std::vector<std::string> StoredTestEvents();
void RecordStoredTestEvent(const std::string& event);
void ClearStoredTestEvents();

// An asset with a name, a number, a list of numbers and a reference. It records its awake calls
// in the shared log and may run a hook from inside AwakeFromLoad.
class StoredTestObject : public NamedObject
{
    REGISTER_DERIVED_CLASS(StoredTestObject, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    StoredTestObject(MemLabelId label, ObjectCreationMode mode);
    ~StoredTestObject() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if constexpr (TransferFunction::IsReading())
            loadTransferFlags = transfer.GetFlags();
        transfer.Transfer(value, "m_Value");
        transfer.Transfer(numbers, "m_Numbers");
        transfer.Transfer(reference, "m_Reference");
    }

    int value = 0;
    std::vector<int> numbers;
    PPtr<Object> reference;
    // The options of the last read transfer.
    int loadTransferFlags = 0;

    static std::function<void(StoredTestObject&, AwakeFromLoadMode)> awakeHook;
    static std::function<void(StoredTestObject&)> threadedAwakeHook;
};

// Reads one array of bytes from the file's "res" resource image.
class ImagedTestObject : public NamedObject
{
    REGISTER_DERIVED_CLASS(ImagedTestObject, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    ImagedTestObject(MemLabelId label, ObjectCreationMode mode);
    ~ImagedTestObject() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    dynamic_array<unsigned char> imageBytes;
};

// A component with a number, stored without its game object, that records its awake calls in
// the shared log as "component<number>:Awake<mode>".
class StoredTestComponent : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(StoredTestComponent, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    StoredTestComponent(MemLabelId label, ObjectCreationMode mode);
    ~StoredTestComponent() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(value, "m_Value");
    }

    int value = 0;
};

// A stored test object that answers another class ID, so that objects can stand for classes
// whose code is not in the player (script components, rigid bodies, terrain data). It is not
// registered: it is made directly and entered in the instance-ID table under a run-time ID.
class ClassImpostor : public StoredTestObject
{
public:
    explicit ClassImpostor(int classID);
    int GetClassID() const override { return m_ClassID; }

    // Made, named and registered.
    static ClassImpostor* Make(int classID, const char* name);

private:
    int m_ClassID;
};

// Made with Produce on the main thread, with a run-time ID.
template <class T>
T* NewStoredTestObject()
{
    return static_cast<T*>(
        Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateOnMainThread));
}
