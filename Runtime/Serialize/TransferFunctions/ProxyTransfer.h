#pragma once

#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstdint>

// The transfer kind that describes an object's stored layout: every field it is handed becomes a
// node of a type tree, numbered in depth-first order from the root, with its type name, stored
// byte size (-1 for anything that holds a container), meta flags (a node inherits its parent's,
// all but kMetaChildAligns) and its offset inside the object when it lies there. Containers are
// described by one element made from a default value.
class ProxyTransfer : public TransferBase<ProxyTransfer>
{
public:
    // The object's address and size decide which fields get a byte offset; the tree is filled
    // from its root.
    ProxyTransfer(TypeTree& root, int options, void* object, int objectSize);

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(&data), flags);
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName,
                                TransferMetaFlags flags = kNoTransferFlags)
    {
        BeginTransfer(name, typeName, reinterpret_cast<char*>(&data), flags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }
    template <class T>
    void TransferBasicData(T&)
    {
        m_Active->m_ByteSize = static_cast<int32_t>(sizeof(T));
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags flags = kNoTransferFlags);
    template <class Container>
    void TransferSTLStyleMap(Container& data, TransferMetaFlags flags = kNoTransferFlags);

    void BeginTransfer(const char* name, const char* typeName, char* data, TransferMetaFlags flags);
    void EndTransfer();
    // An "Array" node with its "size" child.
    void BeginArrayTransfer(const char* name, const char* typeName, int32_t& size,
                            TransferMetaFlags flags);
    void EndArrayTransfer();

    // Marks the field described last as followed by padding.
    void Align();
    void SetVersion(int version) { m_Active->m_Version = version; }
    void TransferTypeless(unsigned* byteSize, const char* name,
                          TransferMetaFlags flags = kNoTransferFlags);
    void TransferTypelessData(unsigned, void*, int = 0) {}

private:
    template <class Element>
    void DescribeElements(TransferMetaFlags flags);

    TypeTree& m_Root;
    TypeTree* m_Active;
    char* m_Object;
    int32_t m_ObjectSize;
    int32_t m_NextIndex;
};

template <class Element>
void ProxyTransfer::DescribeElements(TransferMetaFlags flags)
{
    int32_t size = 0;
    BeginArrayTransfer("Array", "Array", size, flags);
    Element element{};
    Transfer(element, "data");
    EndArrayTransfer();
}

template <class Container>
void ProxyTransfer::TransferSTLStyleArray(Container&, TransferMetaFlags flags)
{
    DescribeElements<typename Container::value_type>(flags);
}

template <class Container>
void ProxyTransfer::TransferSTLStyleMap(Container&, TransferMetaFlags flags)
{
    DescribeElements<typename MutableElement<Container>::type>(flags);
}
