#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"

#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

// Test classes of this program, under class IDs that no class of the player uses.

// A named asset whose fields hold object references of every kind, with the flags a class would
// give them.
class ReferenceHolder : public NamedObject
{
    REGISTER_DERIVED_CLASS(ReferenceHolder, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    // A reference inside a record that is itself transferred with flags.
    struct Slot
    {
        PPtr<Object> target;
        float weight = 0;
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(target, "target", kMetaStrongReference);
            transfer.Transfer(weight, "weight");
        }
        static const char* GetTypeString() { return "Slot"; }
    };

    ReferenceHolder(MemLabelId label, ObjectCreationMode mode);
    ~ReferenceHolder() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override { awakeModes.push_back(mode); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(strong, "strong", kMetaStrongReference);
        transfer.Transfer(weak, "weak");
        transfer.Transfer(list, "list", kMetaStrongReference);
        transfer.Transfer(table, "table", kMetaStrongReference);
        transfer.Transfer(immediate, "immediate");
        transfer.Transfer(slot, "slot", kMetaHidden);
        transfer.Transfer(number, "number");
        transfer.Transfer(flag, "flag");
        transfer.Align();
    }

    PPtr<Object> strong;
    PPtr<Object> weak;
    std::vector<PPtr<Object>> list;
    std::map<int, PPtr<Object>> table;
    ImmediatePtr<Object> immediate;
    Slot slot;
    int number = 0;
    bool flag = false;
    std::vector<AwakeFromLoadMode> awakeModes;
};

// A component with one strong and one ordinary reference.
class ReferencingComponent : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(ReferencingComponent, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    ReferencingComponent(MemLabelId label, ObjectCreationMode mode);
    ~ReferencingComponent() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(strong, "strong", kMetaStrongReference);
        transfer.Transfer(weak, "weak");
    }

    PPtr<Object> strong;
    PPtr<Object> weak;
};

// Made with Produce on the main thread, as code makes objects.
template <class T>
T* NewObject()
{
    return static_cast<T*>(
        Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateOnMainThread));
}

// Tests on live objects: the object model is started once, and every object a test made with
// Make is destroyed after it (unless the test destroyed it already).
class ObjectModelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void TearDown() override
    {
        for (int instanceID : m_Made)
            if (Object* object = Object::IDToPointer(instanceID))
                DestroySingleObject(object);
    }

    template <class T>
    T* Make()
    {
        T* object = NewObject<T>();
        m_Made.push_back(object->GetInstanceID());
        return object;
    }

private:
    std::vector<int> m_Made;
};
