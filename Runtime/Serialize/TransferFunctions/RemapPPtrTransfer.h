#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/GenerateIDFunctor.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

#include <cstdint>
#include <vector>

// The transfer kind that visits only the object references of an object. Each reference's
// instance ID goes to the functor together with the OR of the meta flags of its field and of
// every field around it; when made to write back, the functor's answer replaces the reference.
// Elements of maps and sets are visited as copies, so their references never change. Values
// that cannot hold a reference are skipped without a visit.
class RemapPPtrTransfer : public TransferBase<RemapPPtrTransfer>
{
public:
    RemapPPtrTransfer(int options, bool writeBack);

    // Not owned; set before the walk.
    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return true; }
    // Whether references take the functor's answers (the references are "read" from it).
    bool IsReadingPPtr() const { return m_WriteBack; }

    void PushMetaFlag(TransferMetaFlags flags);
    void PopMetaFlag();
    TransferMetaFlags GetCurrentMetaFlags() const { return m_CurrentFlags; }
    // The functor's answer for a reference met at the current flags.
    int32_t GetNewInstanceIDforOldInstanceID(int32_t oldInstanceID)
    {
        return m_Functor->GenerateInstanceID(oldInstanceID, m_CurrentFlags);
    }

    template <class T>
    void Transfer(T& data, const char*, TransferMetaFlags flags = kNoTransferFlags)
    {
        if constexpr (kCanHoldPPtr<T>)
        {
            if (flags != kNoTransferFlags)
                PushMetaFlag(flags);
            SerializeTraits<T>::Transfer(data, *this);
            if (flags != kNoTransferFlags)
                PopMetaFlag();
        }
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char*,
                                TransferMetaFlags flags = kNoTransferFlags)
    {
        Transfer(data, name, flags);
    }
    template <class T>
    void TransferBasicData(T&)
    {
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags = kNoTransferFlags)
    {
        for (typename Container::value_type& element : data)
            Transfer(element, "data");
    }
    template <class Container>
    void TransferSTLStyleMap(Container& data, TransferMetaFlags = kNoTransferFlags)
    {
        for (const typename Container::value_type& element : data)
        {
            typename MutableElement<Container>::type copy = element;
            Transfer(copy, "data");
        }
    }

    void Align() {}
    void SetVersion(int) {}
    void TransferTypeless(unsigned*, const char*, TransferMetaFlags = kNoTransferFlags) {}
    void TransferTypelessData(unsigned, void*, int = 0) {}

private:
    GenerateIDFunctor* m_Functor;
    std::vector<TransferMetaFlags, stl_allocator<TransferMetaFlags, kMemIOTemp>> m_FlagStack;
    TransferMetaFlags m_CurrentFlags;
    bool m_WriteBack;
};
