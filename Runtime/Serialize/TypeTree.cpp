/*
 * Copies and grows type tree nodes, which own their children and point back at their parent. Each
 * step that adds a child therefore sets its parent to the node now holding it. ReadString works
 * apart from the tree, stepping a cursor through zero-terminated strings.
 */
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>

TypeTree::TypeTree(const TypeTree& other)
    : m_Parent(other.m_Parent)
    , m_TypeName(other.m_TypeName)
    , m_FieldName(other.m_FieldName)
    , m_ByteSize(other.m_ByteSize)
    , m_Index(other.m_Index)
    , m_IsArray(other.m_IsArray)
    , m_Version(other.m_Version)
    , m_MetaFlags(other.m_MetaFlags)
    , m_ByteOffset(other.m_ByteOffset)
    , m_DirectAddress(other.m_DirectAddress)
{
    CopyChildrenFrom(other);
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this == &other)
        return *this;
    // Parent, byte offset and direct address keep their values, unlike in the copy constructor, so
    // the node stays attached where it was.
    m_TypeName = other.m_TypeName;
    m_FieldName = other.m_FieldName;
    m_ByteSize = other.m_ByteSize;
    m_Index = other.m_Index;
    m_IsArray = other.m_IsArray;
    m_Version = other.m_Version;
    m_MetaFlags = other.m_MetaFlags;
    m_Children.clear();
    CopyChildrenFrom(other);
    return *this;
}

void TypeTree::CopyChildrenFrom(const TypeTree& other)
{
    for (const TypeTree& child : other.m_Children)
    {
        m_Children.push_back(child);
        // The copied child still names the source node as its parent until this line.
        m_Children.back().m_Parent = this;
    }
}

TypeTree& TypeTree::AddChild()
{
    m_Children.emplace_back();
    m_Children.back().m_Parent = this;
    return m_Children.back();
}

bool ReadString(std::string& out, const unsigned char*& cursor, const unsigned char* end)
{
    if (cursor >= end)
    {
        out.clear();
        cursor = end;
        return true;
    }
    // With the bytes a, b, 0, c, the first call gives ab and leaves the cursor on c; the second
    // finds no terminator and takes c up to the end.
    const unsigned char* terminator =
        static_cast<const unsigned char*>(memchr(cursor, 0, static_cast<size_t>(end - cursor)));
    const unsigned char* stop = terminator != nullptr ? terminator : end;
    out.assign(reinterpret_cast<const char*>(cursor), static_cast<size_t>(stop - cursor));
    cursor = terminator != nullptr ? terminator + 1 : end;
    return true;
}
