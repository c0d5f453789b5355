/*
 * Builds the type tree by keeping one active node: BeginTransfer adds a child and descends into
 * it, EndTransfer climbs back and adds the child's size and alignment mark to the parent. The
 * calls must therefore pair up exactly, and a node's size is final only once it is closed.
 */
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"

ProxyTransfer::ProxyTransfer(TypeTree& root, int options, void* object, int objectSize)
    : TransferBase(options)
    , m_Root(root)
    , m_Active(nullptr)
    , m_Object(static_cast<char*>(object))
    , m_ObjectSize(objectSize)
    , m_NextIndex(0)
{
}

void ProxyTransfer::BeginTransfer(const char* name, const char* typeName, char* data,
                                  TransferMetaFlags flags)
{
    TypeTree* node;
    if (m_Active != nullptr)
    {
        node = &m_Active->AddChild();
        node->m_MetaFlags = flags | (m_Active->m_MetaFlags & ~kMetaChildAligns);
    }
    else
    {
        node = &m_Root;
        node->m_MetaFlags = flags;
    }
    node->m_TypeName = typeName;
    node->m_FieldName = name;
    // Starts at zero so that children can add to it; basic data sets it outright.
    node->m_ByteSize = 0;
    node->m_Index = m_NextIndex++;
    m_Active = node;
    // Skips values outside the object, such as the default element made to describe a container.
    if (m_Object != nullptr && data != nullptr && data >= m_Object &&
        data < m_Object + m_ObjectSize)
        node->m_ByteOffset = static_cast<int32_t>(data - m_Object);
    node->m_DirectAddress = data;
}

void ProxyTransfer::EndTransfer()
{
    TypeTree* child = m_Active;
    m_Active = child->m_Parent;
    if (m_Active == nullptr)
        return;
    // Once -1, a size stays -1 up to the root: children of 4 and 1 bytes make 5, and a container
    // after them makes it -1.
    if (m_Active->m_ByteSize == -1 || child->m_ByteSize == -1)
        m_Active->m_ByteSize = -1;
    else
        m_Active->m_ByteSize += child->m_ByteSize;
    if ((child->m_MetaFlags & kMetaChildAligns) != 0)
        m_Active->m_MetaFlags |= kMetaChildAligns;
}

void ProxyTransfer::BeginArrayTransfer(const char* name, const char* typeName, int32_t& size,
                                       TransferMetaFlags flags)
{
    BeginTransfer(name, typeName, nullptr, flags);
    m_Active->m_IsArray = 1;
    TransferWithTypeString(size, "size", "SInt32");
}

void ProxyTransfer::EndArrayTransfer()
{
    // Overwrites the sum of the size field and one sample element.
    m_Active->m_ByteSize = -1;
    EndTransfer();
}

void ProxyTransfer::Align()
{
    if (m_Active->m_Children.empty())
        return;
    m_Active->m_Children.back().m_MetaFlags |= kMetaAlignAfter;
    m_Active->m_MetaFlags |= kMetaChildAligns;
}

void ProxyTransfer::TransferTypeless(unsigned*, const char* name, TransferMetaFlags flags)
{
    int32_t size = 0;
    BeginArrayTransfer(name, "TypelessData", size, kNoTransferFlags);
    unsigned char element = 0;
    Transfer(element, "data", flags);
    EndArrayTransfer();
    // Runs after the array is closed, so the mark lands on the array node and not on its element.
    Align();
}
