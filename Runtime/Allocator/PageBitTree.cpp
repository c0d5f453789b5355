#include "Runtime/Allocator/PageBitTree.h"

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
const int kLeafRangeBits = 13;

size_t RootIndex(uintptr_t address)
{
    return (address >> 36) & 2047;
}
size_t Level0Index(uintptr_t address)
{
    return (address >> 25) & 2047;
}
size_t Level1Index(uintptr_t address)
{
    return (address >> 18) & 127;
}
size_t Level2Index(uintptr_t address)
{
    return (address >> kLeafRangeBits) & 31;
}
size_t WordIndex(uintptr_t address)
{
    return (address >> 7) & 63;
}
uint32_t BitMask(uintptr_t address)
{
    return 1u << ((address >> 2) & 31);
}

bool IsRepresentable(uintptr_t address)
{
    return (address & 3) == 0 && (address >> PageBitTree::kAddressBits) == 0;
}
} // namespace

PageBitTree::~PageBitTree()
{
    if (m_Root != nullptr)
        ReleaseSubtree(m_Root);
}

template <class Node>
Node* PageBitTree::CreateNode()
{
    void* memory = MemoryManager::LowLevelCAllocate(1, sizeof(Node));
    if (memory == nullptr)
        return nullptr;
    m_NodeMemory += sizeof(Node);
    return static_cast<Node*>(memory);
}

template <class Node>
void PageBitTree::ReleaseNode(Node* node)
{
    MemoryManager::LowLevelFree(node);
    m_NodeMemory -= sizeof(Node);
}

template <class Node>
void PageBitTree::ReleaseSubtree(Node* node)
{
    for (auto* child : node->children)
        if (child != nullptr)
            ReleaseSubtree(child);
    ReleaseNode(node);
}

void PageBitTree::ReleaseSubtree(LeafNode* leaf)
{
    ReleaseNode(leaf);
}

template <class Parent, class Node>
bool PageBitTree::EnsureChild(Parent* parent, Node*& slot)
{
    if (slot != nullptr)
        return true;
    slot = CreateNode<Node>();
    if (slot == nullptr)
        return false;
    ++parent->count;
    return true;
}

template <class Parent, class Node>
void PageBitTree::ReleaseChildIfEmpty(Parent* parent, Node*& slot)
{
    if (slot == nullptr || slot->count != 0)
        return;
    ReleaseNode(slot);
    slot = nullptr;
    --parent->count;
}

PageBitTree::LeafNode* PageBitTree::FindLeaf(uintptr_t address) const
{
    if (m_Root == nullptr)
        return nullptr;
    const Level0Node* level0 = m_Root->children[RootIndex(address)];
    if (level0 == nullptr)
        return nullptr;
    const Level1Node* level1 = level0->children[Level0Index(address)];
    if (level1 == nullptr)
        return nullptr;
    const Level2Node* level2 = level1->children[Level1Index(address)];
    if (level2 == nullptr)
        return nullptr;
    LeafNode* leaf = level2->children[Level2Index(address)];
    if (leaf != nullptr)
    {
        m_CachedRange = address >> kLeafRangeBits;
        m_CachedLeaf = leaf;
    }
    return leaf;
}

PageBitTree::LeafNode* PageBitTree::CreateLeaf(uintptr_t address)
{
    if (m_Root == nullptr && (m_Root = CreateNode<RootNode>()) == nullptr)
        return nullptr;
    Level0Node*& level0 = m_Root->children[RootIndex(address)];
    if (!EnsureChild(m_Root, level0))
        return nullptr;
    Level1Node*& level1 = level0->children[Level0Index(address)];
    if (!EnsureChild(level0, level1))
        return nullptr;
    Level2Node*& level2 = level1->children[Level1Index(address)];
    if (!EnsureChild(level1, level2))
        return nullptr;
    LeafNode*& leaf = level2->children[Level2Index(address)];
    if (!EnsureChild(level2, leaf))
        return nullptr;
    m_CachedRange = address >> kLeafRangeBits;
    m_CachedLeaf = leaf;
    return leaf;
}

bool PageBitTree::Insert(const void* ptr)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if (!IsRepresentable(address))
        return false;
    LeafNode* leaf = m_CachedLeaf != nullptr && (address >> kLeafRangeBits) == m_CachedRange
                         ? m_CachedLeaf
                         : CreateLeaf(address);
    if (leaf == nullptr)
    {
        PruneEmptyNodes(address);
        return false;
    }
    uint32_t& word = leaf->words[WordIndex(address)];
    const uint32_t mask = BitMask(address);
    if ((word & mask) == 0)
    {
        word |= mask;
        ++leaf->count;
    }
    return true;
}

bool PageBitTree::Remove(const void* ptr)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if (!Contains(ptr))
        return false;
    LeafNode* leaf = m_CachedLeaf; // Contains left the leaf of this address there
    leaf->words[WordIndex(address)] &= ~BitMask(address);
    if (--leaf->count == 0)
        PruneEmptyNodes(address);
    return true;
}

bool PageBitTree::Contains(const void* ptr) const
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if (!IsRepresentable(address))
        return false;
    const LeafNode* leaf = m_CachedLeaf != nullptr && (address >> kLeafRangeBits) == m_CachedRange
                               ? m_CachedLeaf
                               : FindLeaf(address);
    return leaf != nullptr && (leaf->words[WordIndex(address)] & BitMask(address)) != 0;
}

void PageBitTree::PruneEmptyNodes(uintptr_t address)
{
    m_CachedLeaf = nullptr;
    if (m_Root == nullptr)
        return;
    Level0Node*& level0 = m_Root->children[RootIndex(address)];
    if (level0 != nullptr)
    {
        Level1Node*& level1 = level0->children[Level0Index(address)];
        if (level1 != nullptr)
        {
            Level2Node*& level2 = level1->children[Level1Index(address)];
            if (level2 != nullptr)
                ReleaseChildIfEmpty(level2, level2->children[Level2Index(address)]);
            ReleaseChildIfEmpty(level1, level2);
        }
        ReleaseChildIfEmpty(level0, level1);
    }
    ReleaseChildIfEmpty(m_Root, level0);
    if (m_Root->count == 0)
    {
        ReleaseNode(m_Root);
        m_Root = nullptr;
    }
}
