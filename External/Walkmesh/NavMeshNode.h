#pragma once

#include "External/Walkmesh/NavMeshFormat.h"

// The search nodes of the path search and the polygon floods: a fixed pool of nodes found by
// polygon reference through a hash table, and a binary min-heap of open nodes by total cost.
// Nothing is allocated after construction.

enum wmNodeFlags
{
    kNodeOpen = 0x01,
    kNodeClosed = 0x02,
};

typedef unsigned short wmNodeIndex;
static const wmNodeIndex kNullNodeIndex = 0xffff;
static const int kNodeParentBits = 30;

struct wmNode
{
    float pos[3];                        // where the search entered the polygon
    float cost;                          // from the start
    float total;                         // cost + heuristic
    unsigned int pidx : kNodeParentBits; // index in the pool + 1, 0: none
    unsigned int flags : 2;
    wmPolyRef id;
};

unsigned int wmHashRef(wmPolyRef a);

class wmNodePool
{
public:
    // At most 65535 nodes; the hash size must be a power of two.
    wmNodePool(int maxNodes, int hashSize);
    ~wmNodePool();
    wmNodePool(const wmNodePool&) = delete;
    wmNodePool& operator=(const wmNodePool&) = delete;

    // False when an allocation failed; such a pool hands out no nodes.
    bool isValid() const { return m_nodes != nullptr; }
    void clear();
    // The node of ref, or a new one; null when every node is in use.
    wmNode* getNode(wmPolyRef ref);
    wmNode* findNode(wmPolyRef ref) const;

    unsigned int getNodeIdx(const wmNode* node) const
    {
        return node != nullptr ? unsigned(node - m_nodes) + 1 : 0;
    }
    wmNode* getNodeAtIdx(unsigned int idx) const { return idx != 0 ? &m_nodes[idx - 1] : nullptr; }
    int getMaxNodes() const { return m_maxNodes; }
    int getHashSize() const { return m_hashSize; }
    int getNodeCount() const { return m_nodeCount; }

private:
    unsigned int bucketOf(wmPolyRef ref) const { return wmHashRef(ref) & unsigned(m_hashSize - 1); }
    wmNode* findInBucket(unsigned int bucket, wmPolyRef ref) const
    {
        for (wmNodeIndex i = m_first[bucket]; i != kNullNodeIndex; i = m_next[i])
            if (m_nodes[i].id == ref)
                return &m_nodes[i];
        return nullptr;
    }

    wmNode* m_nodes;
    wmNodeIndex* m_first;
    wmNodeIndex* m_next;
    const int m_maxNodes;
    const int m_hashSize;
    int m_nodeCount;
};

class wmNodeQueue
{
public:
    explicit wmNodeQueue(int capacity);
    ~wmNodeQueue();
    wmNodeQueue(const wmNodeQueue&) = delete;
    wmNodeQueue& operator=(const wmNodeQueue&) = delete;

    bool isValid() const { return m_heap != nullptr; }
    void clear() { m_size = 0; }
    wmNode* top() const { return m_heap[0]; }
    wmNode* pop();
    void push(wmNode* node);
    // Sifts up a node whose total fell.
    void modify(wmNode* node);
    bool empty() const { return m_size == 0; }
    int getCapacity() const { return m_capacity; }

private:
    void bubbleUp(int i, wmNode* node);
    void trickleDown(int i, wmNode* node);

    wmNode** m_heap;
    const int m_capacity;
    int m_size;
};
