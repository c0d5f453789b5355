#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"

#include <cstdint>
#include <list>
#include <string>

// The stored layout of one object: one node per transferred field, in transfer order, with the
// field's name, type name, stored byte size (-1 when it varies), number, version, meta flags and
// where it lies in memory. A plain record: the type-tree transfer fills it, readers walk it.
//
// m_DirectAddress is the address the field had while the tree was built. It is only safe to
// follow for nodes with a byte offset (relative to a live object) or when the caller knows the
// memory outlives the tree (script fields); container elements and reference identifiers are
// described from temporaries, whose addresses are dead once the tree is built.
class TypeTree
{
public:
    typedef std::list<TypeTree, stl_allocator<TypeTree, kMemTypeTree>> TypeTreeList;

    TypeTree() = default;
    // A deep copy whose parent links stay inside the copy; the copy's root keeps the source
    // root's parent.
    TypeTree(const TypeTree& other);
    // Replaces the children (with copies), names, sizes, number, array flag, version and meta
    // flags; keeps this node's parent, byte offset and address.
    TypeTree& operator=(const TypeTree& other);

    // A new child at the end, linked to this node.
    TypeTree& AddChild();

    TypeTreeList m_Children;
    TypeTree* m_Parent = nullptr;
    std::string m_TypeName;
    std::string m_FieldName;
    int32_t m_ByteSize = -1;
    int32_t m_Index = -1;
    int32_t m_IsArray = 0;
    int32_t m_Version = 1;
    TransferMetaFlags m_MetaFlags = kNoTransferFlags;
    int32_t m_ByteOffset = -1;
    void* m_DirectAddress = nullptr;

private:
    void CopyChildrenFrom(const TypeTree& other);
};

// Takes the bytes from cursor up to the first NUL byte or up to end, whichever comes first,
// and moves cursor past the NUL, never beyond end.
bool ReadString(std::string& out, const unsigned char*& cursor, const unsigned char* end);
