#pragma once

#include "External/Walkmesh/NavMeshNode.h"

// A cost-ordered flood over polygons on a node pool and an open list: a node's total is the cost
// it was reached at and its position x, as a float, the index of the edge it was reached through.
class PolyQueue
{
public:
    PolyQueue(wmNodePool* pool, wmNodeQueue* open)
        : m_pool(pool)
        , m_open(open)
    {
    }

    // Opens or lowers the polygon's node; a closed node or one reached as cheaply stays.
    void UpdateCost(wmPolyRef ref, float cost, wmNode* parent, int edge);
    bool IsProcessed(wmPolyRef ref) const;

private:
    wmNodePool* m_pool;
    wmNodeQueue* m_open;
};
