#include "Runtime/Allocator/PageBitTree.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <new>

namespace
{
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
    return (address >> 13) & 31;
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

template <class Node>
bool PageBitTree::EnsureNode(Node*& slot)
{
    if (slot == nullptr)
        slot = CreateNode<Node>();
    return slot != nullptr;
}

template <class Node>
void PageBitTree::ReleaseIfEmpty(Node*& slot)
{
    if (slot != nullptr && slot->count == 0)
    {
        ReleaseNode(slot);
        slot = nullptr;
    }
}

bool PageBitTree::CreatePath(uintptr_t address, Path* path)
{
    if (!EnsureNode(m_Root) || !EnsureNode(m_Root->children[RootIndex(address)]))
        return false;
    path->level0 = m_Root->children[RootIndex(address)];
    if (!EnsureNode(path->level0->children[Level0Index(address)]))
        return false;
    path->level1 = path->level0->children[Level0Index(address)];
    if (!EnsureNode(path->level1->children[Level1Index(address)]))
        return false;
    path->level2 = path->level1->children[Level1Index(address)];
    if (!EnsureNode(path->level2->children[Level2Index(address)]))
        return false;
    path->leaf = path->level2->children[Level2Index(address)];
    return true;
}

bool PageBitTree::Insert(const void* ptr)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if (!IsRepresentable(address))
        return false;
    Path path;
    if (!CreatePath(address, &path))
    {
        PruneEmptyNodes(address);
        return false;
    }
    uint32_t& word = path.leaf->words[WordIndex(address)];
    const uint32_t mask = BitMask(address);
    if ((word & mask) != 0)
        return true;
    word |= mask;
    ++path.leaf->count;
    ++path.level2->count;
    ++path.level1->count;
    ++path.level0->count;
    ++m_Root->count;
    return true;
}

bool PageBitTree::FindPath(uintptr_t address, Path* path) const
{
    if (!IsRepresentable(address) || m_Root == nullptr)
        return false;
    path->level0 = m_Root->children[RootIndex(address)];
    if (path->level0 == nullptr)
        return false;
    path->level1 = path->level0->children[Level0Index(address)];
    if (path->level1 == nullptr)
        return false;
    path->level2 = path->level1->children[Level1Index(address)];
    if (path->level2 == nullptr)
        return false;
    path->leaf = path->level2->children[Level2Index(address)];
    return path->leaf != nullptr;
}

bool PageBitTree::Remove(const void* ptr)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    Path path;
    if (!FindPath(address, &path))
        return false;
    uint32_t& word = path.leaf->words[WordIndex(address)];
    const uint32_t mask = BitMask(address);
    if ((word & mask) == 0)
        return false;
    word &= ~mask;
    --path.leaf->count;
    --path.level2->count;
    --path.level1->count;
    --path.level0->count;
    --m_Root->count;
    // Every node above counts at least the blocks of the leaf: only an empty leaf can leave
    // empty nodes behind.
    if (path.leaf->count == 0)
        PruneEmptyNodes(address);
    return true;
}

bool PageBitTree::Contains(const void* ptr) const
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    Path path;
    return FindPath(address, &path) &&
           (path.leaf->words[WordIndex(address)] & BitMask(address)) != 0;
}

void PageBitTree::PruneEmptyNodes(uintptr_t address)
{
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
                ReleaseIfEmpty(level2->children[Level2Index(address)]);
            ReleaseIfEmpty(level2);
        }
        ReleaseIfEmpty(level1);
    }
    ReleaseIfEmpty(level0);
    ReleaseIfEmpty(m_Root);
}
