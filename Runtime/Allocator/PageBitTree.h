#pragma once

#include <cstddef>
#include <cstdint>

// Remembers which addresses are the data pointers of an allocator's live blocks, so that the
// allocator can answer for any pointer whether it made it. One bit stands for every 4-byte-aligned
// user-space address (bits 2-46 of a 64-bit address), in a radix tree of six levels:
//
//   root     bits 46-39  256 children        level 2  bits 24-18  128 children
//   level 0  bits 38-32  128 children        level 3  bits 17-13   32 children
//   level 1  bits 31-25  128 children        leaf     bits 12-7 pick a 32-bit word of 64,
//                                                     bits 6-2 the bit in it (an 8 KiB range)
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
    // The children chosen by address bits [Shift, Shift + Bits).
    template <class Child, int Bits, int Shift>
    struct BranchNode
    {
        typedef Child ChildNode;
        static size_t Index(uintptr_t address) { return (address >> Shift) & ((1u << Bits) - 1); }

        Child* children[1 << Bits];
        uint32_t count;
    };
    typedef BranchNode<LeafNode, 5, 13> Level3Node;
    typedef BranchNode<Level3Node, 7, 18> Level2Node;
    typedef BranchNode<Level2Node, 7, 25> Level1Node;
    typedef BranchNode<Level1Node, 7, 32> Level0Node;
    typedef BranchNode<Level0Node, 8, 39> RootNode;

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
    // The remembered leaf when it covers the address.
    LeafNode* CachedLeaf(uintptr_t address) const;
    void Remember(uintptr_t address, LeafNode* leaf) const;

    template <class Node>
    static LeafNode* FindLeaf(const Node* node, uintptr_t address);
    // Finds or creates every node beneath node on the path of an address.
    template <class Node>
    LeafNode* CreateLeaf(Node* node, uintptr_t address);
    // Releases the empty nodes beneath node on the path of an address, from the bottom up.
    template <class Node>
    void PruneEmptyNodes(Node* node, uintptr_t address);
    void PruneEmptyNodes(uintptr_t address);

    template <class Node>
    Node* CreateNode();
    template <class Node>
    void ReleaseNode(Node* node);
    template <class Node>
    void ReleaseSubtree(Node* node);

    RootNode* m_Root = nullptr;
    size_t m_NodeMemory = 0;
    // The 8 KiB range (address >> 13) whose leaf is remembered; nothing is while the leaf is null.
    mutable uintptr_t m_CachedRange = 0;
    mutable LeafNode* m_CachedLeaf = nullptr;
};
