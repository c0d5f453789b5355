#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <string>
#include <vector>

// A new object of a built class, made as the loader makes one.
template <class T>
T* NewObject()
{
    InitializeObjectModelForTests();
    return static_cast<T*>(
        Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateOnMainThread));
}

// The stored form of a string: its length, its bytes, then padding to 4.
inline ByteBuilder& AppendString(ByteBuilder& bytes, const std::string& text)
{
    bytes.Int32(static_cast<int32_t>(text.size())).Chars(text);
    return bytes.Zeros((4 - text.size() % 4) % 4);
}

// A node's children as "name type", with " align" for a field the stream pads after.
inline std::vector<std::string> FieldLines(const TypeTree& node)
{
    std::vector<std::string> lines;
    for (const TypeTree& child : node.m_Children)
        lines.push_back(child.m_FieldName + " " + child.m_TypeName +
                        ((child.m_MetaFlags & kMetaAlignAfter) != 0 ? " align" : ""));
    return lines;
}

inline const TypeTree* FindChild(const TypeTree& node, const std::string& name)
{
    for (const TypeTree& child : node.m_Children)
        if (child.m_FieldName == name)
            return &child;
    return nullptr;
}

// The meta flags a field was given, without the ones the type-tree transfer adds.
inline TransferMetaFlags GivenFlags(const TypeTree& node)
{
    return node.m_MetaFlags & ~(kMetaAlignAfter | kMetaChildAligns);
}
