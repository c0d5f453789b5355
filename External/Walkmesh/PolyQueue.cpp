/*
 * Keeps the cheapest known way to each polygon: a node is opened when first reached, improved
 * while open and left alone once closed.
 */
#include "External/Walkmesh/PolyQueue.h"

void PolyQueue::UpdateCost(wmPolyRef ref, float cost, wmNode* parent, int edge)
{
    wmNode* node = m_pool->findNode(ref);
    if (node != nullptr)
    {
        if ((node->flags & kNodeClosed) != 0 || node->total <= cost)
            return;
        // The total is lowered before modify, which reorders the open list by it.
        node->total = cost;
        node->pidx = m_pool->getNodeIdx(parent);
        node->pos[0] = float(edge);
        m_open->modify(node);
        return;
    }
    node = m_pool->getNode(ref);
    // Without a node from the pool, the polygon is left out.
    if (node == nullptr)
        return;
    node->total = cost;
    node->pidx = m_pool->getNodeIdx(parent);
    node->pos[0] = float(edge);
    node->flags = kNodeOpen;
    m_open->push(node);
}

bool PolyQueue::IsProcessed(wmPolyRef ref) const
{
    const wmNode* node = m_pool->findNode(ref);
    return node != nullptr && (node->flags & kNodeClosed) != 0;
}
