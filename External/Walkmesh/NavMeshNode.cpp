#include "External/Walkmesh/NavMeshNode.h"

#include "External/Walkmesh/NavMeshAlloc.h"

#include <cstring>

unsigned int wmHashRef(wmPolyRef a)
{
    a += ~(a << 15);
    a ^= (a >> 10);
    a += (a << 3);
    a ^= (a >> 6);
    a += ~(a << 11);
    a ^= (a >> 16);
    return a;
}

wmNodePool::wmNodePool(int maxNodes, int hashSize)
    : m_nodes(nullptr)
    , m_first(nullptr)
    , m_next(nullptr)
    , m_maxNodes(maxNodes)
    , m_hashSize(hashSize)
    , m_nodeCount(0)
{
    m_nodes = static_cast<wmNode*>(wmAlloc(sizeof(wmNode) * size_t(m_maxNodes), kWmAllocPermanent));
    m_next = static_cast<wmNodeIndex*>(
        wmAlloc(sizeof(wmNodeIndex) * size_t(m_maxNodes), kWmAllocPermanent));
    m_first = static_cast<wmNodeIndex*>(
        wmAlloc(sizeof(wmNodeIndex) * size_t(m_hashSize), kWmAllocPermanent));
    if (m_nodes == nullptr || m_next == nullptr || m_first == nullptr)
    {
        wmFree(m_nodes);
        wmFree(m_next);
        wmFree(m_first);
        m_nodes = nullptr;
        m_next = m_first = nullptr;
        return;
    }
    std::memset(m_first, 0xff, sizeof(wmNodeIndex) * size_t(m_hashSize));
    std::memset(m_next, 0xff, sizeof(wmNodeIndex) * size_t(m_maxNodes));
}

wmNodePool::~wmNodePool()
{
    wmFree(m_nodes);
    wmFree(m_next);
    wmFree(m_first);
}

void wmNodePool::clear()
{
    if (m_first != nullptr)
        std::memset(m_first, 0xff, sizeof(wmNodeIndex) * size_t(m_hashSize));
    m_nodeCount = 0;
}

wmNode* wmNodePool::findNode(wmPolyRef ref) const
{
    if (m_first == nullptr)
        return nullptr;
    return findInBucket(bucketOf(ref), ref);
}

wmNode* wmNodePool::getNode(wmPolyRef ref)
{
    if (m_nodes == nullptr)
        return nullptr;
    // One hash for the search and the insertion.
    const unsigned int bucket = bucketOf(ref);
    if (wmNode* node = findInBucket(bucket, ref))
        return node;
    if (m_nodeCount >= m_maxNodes)
        return nullptr;
    const wmNodeIndex i = static_cast<wmNodeIndex>(m_nodeCount++);
    wmNode* node = &m_nodes[i];
    node->pidx = 0;
    node->cost = 0;
    node->total = 0;
    node->id = ref;
    node->flags = 0;
    m_next[i] = m_first[bucket];
    m_first[bucket] = i;
    return node;
}

wmNodeQueue::wmNodeQueue(int capacity)
    : m_heap(nullptr)
    , m_capacity(capacity)
    , m_size(0)
{
    m_heap =
        static_cast<wmNode**>(wmAlloc(sizeof(wmNode*) * size_t(m_capacity + 1), kWmAllocPermanent));
}

wmNodeQueue::~wmNodeQueue()
{
    wmFree(m_heap);
}

wmNode* wmNodeQueue::pop()
{
    wmNode* result = m_heap[0];
    m_size--;
    trickleDown(0, m_heap[m_size]);
    return result;
}

void wmNodeQueue::push(wmNode* node)
{
    // The pool holds at most the capacity in nodes, each pushed while not open.
    if (m_size >= m_capacity)
        return;
    m_size++;
    bubbleUp(m_size - 1, node);
}

void wmNodeQueue::modify(wmNode* node)
{
    for (int i = 0; i < m_size; ++i)
    {
        if (m_heap[i] == node)
        {
            bubbleUp(i, node);
            return;
        }
    }
}

void wmNodeQueue::bubbleUp(int i, wmNode* node)
{
    int parent = (i - 1) / 2;
    while (i > 0 && m_heap[parent]->total > node->total)
    {
        m_heap[i] = m_heap[parent];
        i = parent;
        parent = (i - 1) / 2;
    }
    m_heap[i] = node;
}

void wmNodeQueue::trickleDown(int i, wmNode* node)
{
    int child = (i * 2) + 1;
    while (child < m_size)
    {
        if (child + 1 < m_size && m_heap[child]->total > m_heap[child + 1]->total)
            child++;
        m_heap[i] = m_heap[child];
        i = child;
        child = (i * 2) + 1;
    }
    bubbleUp(i, node);
}
