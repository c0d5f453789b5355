#pragma once

#include <cstddef>
#include <cstdint>

// Remembers which addresses are the data pointers of an allocator's live blocks, so that the
// allocator can answer for any pointer whether it made it. One bit stands for every 4-byte-aligned
// user-space address (bits 2-46 of a 64-bit address), in a radix tree of five levels:
//
//   root    bits 46-36  2048 children        level 1  bits 24-18  128 children
//   level 0 bits 35-25  2048 children        level 2  bits 17-13   32 children
//   leaf    bits 12-7 pick a 32-bit word of 64, bits 6-2 the bit in it (an 8 KiB range)
//
// A leaf counts its live blocks and a branch its children; nodes are created zeroed from the
// low-level heap on first use and released as soon as nothing lives beneath them. The leaf of the
// last address asked about is remembered, so that blocks close together skip the walk. Not
// thread-safe: the owner serialises every call, Contains included.
class PageBitTree
{
public:
    // The address bits the tree covers; a pointer above them is never held.
    static const int kAddressBits = 47;

    struct LeafNode
    {
        uint32_t words[64];
        uint32_t count;
    };
    template <class Child, int ChildCount>
    struct BranchNode
    {
        Child* children[ChildCount];
        uint32_t count;
    };
    typedef BranchNode<LeafNode, 32> Level2Node;
    typedef BranchNode<Level2Node, 128> Level1Node;
    typedef BranchNode<Level1Node, 2048> Level0Node;
    typedef BranchNode<Level0Node, 2048> RootNode;

    PageBitTree() = default;
    ~PageBitTree();
    PageBitTree(const PageBitTree&) = delete;
    PageBitTree& operator=(const PageBitTree&) = delete;

    // False when the pointer cannot be held (not 4-byte aligned, above the covered bits) or a
    // node could not be allocated; the tree is then as it was.
    bool Insert(const void* ptr);
    // False when the pointer was not held.
    bool Remove(const void* ptr);
    bool Contains(const void* ptr) const;

    // Bytes of all nodes now allocated.
    size_t GetNodeMemory() const { return m_NodeMemory; }

private:
    // The leaf of an address, or null when a node on its path is missing.
    LeafNode* FindLeaf(uintptr_t address) const;
    // Finds or creates every node on the path of an address; null when a node cannot be had.
    LeafNode* CreateLeaf(uintptr_t address);
    template <class Parent, class Node>
    bool EnsureChild(Parent* parent, Node*& slot);
    template <class Parent, class Node>
    void ReleaseChildIfEmpty(Parent* parent, Node*& slot);
    template <class Node>
    Node* CreateNode();
    template <class Node>
    void ReleaseNode(Node* node);
    template <class Node>
    void ReleaseSubtree(Node* node);
    void ReleaseSubtree(LeafNode* leaf);
    // Releases the empty nodes on the path of an address, from the bottom up.
    void PruneEmptyNodes(uintptr_t address);

    RootNode* m_Root = nullptr;
    size_t m_NodeMemory = 0;
    // The 8 KiB range (address >> 13) whose leaf is remembered; no range while null.
    mutable uintptr_t m_CachedRange = 0;
    mutable LeafNode* m_CachedLeaf = nullptr;
};
