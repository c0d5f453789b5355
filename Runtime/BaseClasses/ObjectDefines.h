#pragma once

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassIDs.h"

// Declares what every engine class needs to take part in the class registry: its class ID (the
// enumerator ClassID_<TYPE>), its base class as Super, its static registration function and its
// factory. Placed at the top of the class body; leaves the access at public.
#define REGISTER_DERIVED_CLASS(TYPE, BASE)                                                         \
public:                                                                                            \
    typedef BASE Super;                                                                            \
    static constexpr int GetClassIDStatic()                                                        \
    {                                                                                              \
        return ClassID(TYPE);                                                                      \
    }                                                                                              \
    static const char* GetClassStringStatic()                                                      \
    {                                                                                              \
        return #TYPE;                                                                              \
    }                                                                                              \
    /* The type name of the class in type trees. */                                                \
    static const char* GetTypeString()                                                             \
    {                                                                                              \
        return #TYPE;                                                                              \
    }                                                                                              \
    int GetClassID() const override                                                                \
    {                                                                                              \
        return ClassID(TYPE);                                                                      \
    }                                                                                              \
    static void RegisterClass();                                                                   \
    static Object* PRODUCE(MemLabelId label, ObjectCreationMode mode);

// Declares the four transfer redirections of a class that stores fields through its Transfer
// template; IMPLEMENT_OBJECT_SERIALIZE (ObjectSerialize.h) defines them.
#define DECLARE_OBJECT_SERIALIZE()                                                                 \
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override;                   \
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override;                    \
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override;                            \
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override;

// The definitions that go with REGISTER_DERIVED_CLASS, in the class's source file and namespace.
// RegisterClass registers the base first when it has no record yet, so every class finds its
// ancestors registered. RegisterClass_<TYPE> enters the class's callbacks for RegisterAllClasses
// and returns the class ID.
#define VEKTU_IMPLEMENT_CLASS_REGISTRATION(TYPE, IS_ABSTRACT, INITIALIZE, CLEANUP)                 \
    void TYPE::RegisterClass()                                                                     \
    {                                                                                              \
        if (Object::ClassIDToRTTI(Super::GetClassIDStatic()) == nullptr)                           \
            Super::RegisterClass();                                                                \
        Object::RegisterClass(ClassID(TYPE), Super::GetClassIDStatic(), #TYPE,                     \
                              static_cast<int>(sizeof(TYPE)), &TYPE::PRODUCE, IS_ABSTRACT);        \
    }                                                                                              \
    int RegisterClass_##TYPE()                                                                     \
    {                                                                                              \
        RegisterInitializeClassCallback(ClassID(TYPE), &TYPE::RegisterClass, INITIALIZE, CLEANUP); \
        return ClassID(TYPE);                                                                      \
    }

#define VEKTU_IMPLEMENT_CONCRETE_PRODUCE(TYPE)                                                     \
    Object* TYPE::PRODUCE(MemLabelId label, ObjectCreationMode mode)                               \
    {                                                                                              \
        return VEKTU_NEW(TYPE, label)(label, mode);                                                \
    }

#define VEKTU_IMPLEMENT_ABSTRACT_PRODUCE(TYPE)                                                     \
    Object* TYPE::PRODUCE(MemLabelId, ObjectCreationMode)                                          \
    {                                                                                              \
        return nullptr;                                                                            \
    }

#define IMPLEMENT_CLASS(TYPE)                                                                      \
    VEKTU_IMPLEMENT_CONCRETE_PRODUCE(TYPE)                                                         \
    VEKTU_IMPLEMENT_CLASS_REGISTRATION(TYPE, false, nullptr, nullptr)

// For classes with per-class static InitializeClass and CleanupClass functions.
#define IMPLEMENT_CLASS_HAS_INIT(TYPE)                                                             \
    VEKTU_IMPLEMENT_CONCRETE_PRODUCE(TYPE)                                                         \
    VEKTU_IMPLEMENT_CLASS_REGISTRATION(TYPE, false, &TYPE::InitializeClass, &TYPE::CleanupClass)

#define IMPLEMENT_ABSTRACT_CLASS(TYPE)                                                             \
    VEKTU_IMPLEMENT_ABSTRACT_PRODUCE(TYPE)                                                         \
    VEKTU_IMPLEMENT_CLASS_REGISTRATION(TYPE, true, nullptr, nullptr)

#define IMPLEMENT_ABSTRACT_CLASS_HAS_INIT(TYPE)                                                    \
    VEKTU_IMPLEMENT_ABSTRACT_PRODUCE(TYPE)                                                         \
    VEKTU_IMPLEMENT_CLASS_REGISTRATION(TYPE, true, &TYPE::InitializeClass, &TYPE::CleanupClass)
