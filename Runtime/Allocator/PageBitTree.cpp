/*
 * Records live block addresses as bits in leaves reached through a radix tree, and answers whether
 * an address is held. Insert, Remove and Contains share one remembered leaf: a hit skips the walk
 * from the root, a miss refills it once a leaf is found. Templates recurse over the node types, so
 * the depth is fixed at compile time. Removing a leaf's last bit, or failing halfway through an
 * insert, prunes the path from the leaf upwards.
 */
#include "Runtime/Allocator/PageBitTree.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <type_traits>

namespace
{
// Must equal the Shift of Level3Node; otherwise the remembered leaf would answer for addresses
// outside its range.
const int kLeafRangeBits = 13;

// Address 0x1234 gives word 36 (0x1234 >> 7) and, in BitMask, bit 13 of that word.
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
    // The index functions drop the two low bits, so without this test 0x1236 would share the bit
    // of 0x1234.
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
    // No constructor runs: the zeroed memory itself supplies the null children and zero counts.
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
    if constexpr (!std::is_same_v<Node, LeafNode>)
        for (auto* child : node->children)
            if (child != nullptr)
                ReleaseSubtree(child);
    ReleaseNode(node);
}

PageBitTree::LeafNode* PageBitTree::CachedLeaf(uintptr_t address) const
{
    // The null test is needed because range 0 is also the initial value of m_CachedRange.
    if (m_CachedLeaf != nullptr && (address >> kLeafRangeBits) == m_CachedRange)
        return m_CachedLeaf;
    return nullptr;
}

void PageBitTree::Remember(uintptr_t address, LeafNode* leaf) const
{
    m_CachedRange = address >> kLeafRangeBits;
    m_CachedLeaf = leaf;
}

template <class Node>
PageBitTree::LeafNode* PageBitTree::FindLeaf(const Node* node, uintptr_t address)
{
    auto* child = node->children[Node::Index(address)];
    if constexpr (std::is_same_v<typename Node::ChildNode, LeafNode>)
        return child;
    else
        return child != nullptr ? FindLeaf(child, address) : nullptr;
}

template <class Node>
PageBitTree::LeafNode* PageBitTree::CreateLeaf(Node* node, uintptr_t address)
{
    typedef typename Node::ChildNode Child;
    Child*& slot = node->children[Node::Index(address)];
    if (slot == nullptr)
    {
        if ((slot = CreateNode<Child>()) == nullptr)
            return nullptr;
        ++node->count;
    }
    if constexpr (std::is_same_v<Child, LeafNode>)
        return slot;
    else
        return CreateLeaf(slot, address);
}

template <class Node>
void PageBitTree::PruneEmptyNodes(Node* node, uintptr_t address)
{
    typedef typename Node::ChildNode Child;
    Child*& slot = node->children[Node::Index(address)];
    if (slot == nullptr)
        return;
    // Deeper nodes go first, since releasing one lowers the count tested below.
    if constexpr (!std::is_same_v<Child, LeafNode>)
        PruneEmptyNodes(slot, address);
    if (slot->count != 0)
        return;
    ReleaseNode(slot);
    slot = nullptr;
    --node->count;
}

void PageBitTree::PruneEmptyNodes(uintptr_t address)
{
    // Forgotten before anything is released, as the remembered leaf may be the one freed.
    m_CachedLeaf = nullptr;
    if (m_Root == nullptr)
        return;
    PruneEmptyNodes(m_Root, address);
    if (m_Root->count == 0)
    {
        ReleaseNode(m_Root);
        m_Root = nullptr;
    }
}

bool PageBitTree::Insert(const void* ptr)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if (!IsRepresentable(address))
        return false;
    LeafNode* leaf = CachedLeaf(address);
    if (leaf == nullptr)
    {
        if (m_Root == nullptr)
            m_Root = CreateNode<RootNode>();
        leaf = m_Root != nullptr ? CreateLeaf(m_Root, address) : nullptr;
        if (leaf == nullptr)
        {
            // A failed walk can leave new branches with a count of 0; pruning releases those and
            // stops at nodes still in use.
            PruneEmptyNodes(address);
            return false;
        }
        Remember(address, leaf);
    }
    uint32_t& word = leaf->words[WordIndex(address)];
    const uint32_t mask = BitMask(address);
    // Inserting a held address again succeeds without counting it twice, so count stays equal to
    // the set bits.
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
    LeafNode* leaf = m_CachedLeaf; // Contains remembered the leaf of this address
    leaf->words[WordIndex(address)] &= ~BitMask(address);
    if (--leaf->count == 0)
        PruneEmptyNodes(address);
    return true;
}

bool PageBitTree::Contains(const void* ptr) const
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if (!IsRepresentable(address) || m_Root == nullptr)
        return false;
    LeafNode* leaf = CachedLeaf(address);
    if (leaf == nullptr)
    {
        leaf = FindLeaf(m_Root, address);
        if (leaf == nullptr)
            return false;
        // Only a found leaf is remembered; a failed walk keeps the previous one.
        Remember(address, leaf);
    }
    return (leaf->words[WordIndex(address)] & BitMask(address)) != 0;
}
