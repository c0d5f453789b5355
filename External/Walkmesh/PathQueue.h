#pragma once

#include "External/Walkmesh/NavMeshQuery.h"

typedef unsigned int wmPathQueueRef;
static const wmPathQueueRef kPathQueueInvalid = 0;

// Long path searches run a slice at a time: eight request slots served round-robin under a
// shared iteration budget, on a query of the queue's own. A finished request waits three updates
// to be read. Each slot keeps its own copy of the request's filter, so the caller's filter may
// move or go while the search runs.
class wmPathQueue
{
public:
    static const int kMaxQueue = 8;

    wmPathQueue();
    ~wmPathQueue();
    wmPathQueue(const wmPathQueue&) = delete;
    wmPathQueue& operator=(const wmPathQueue&) = delete;

    bool init(int maxPathSize, int maxSearchNodeCount, const wmNavMesh* mesh);
    void purge();

    // The request's handle, kPathQueueInvalid when every slot is busy or the filter is null.
    wmPathQueueRef request(wmPolyRef startRef, wmPolyRef endRef, const float* startPos,
                           const float* endPos, const wmQueryFilter* filter);
    void update(int maxIters);
    NavStatus getRequestStatus(wmPathQueueRef ref) const;
    // Frees the slot and copies at most maxPath references.
    NavStatus getPathResult(wmPathQueueRef ref, wmPolyRef* path, int* pathSize, int maxPath);

    const wmNavMeshQuery* getNavQuery() const { return m_navquery; }

    // The handle the next request takes; plain so that its wrap-around can be shown.
    wmPathQueueRef m_nextHandle;

private:
    struct PathQuery
    {
        wmPathQueueRef ref;
        float startPos[3];
        float endPos[3];
        wmPolyRef startRef;
        wmPolyRef endRef;
        wmPolyRef* path;
        int npath;
        NavStatus status;
        int keepAlive;
        wmQueryFilter filter;
    };

    const PathQuery* findQuery(wmPathQueueRef ref) const;
    void advance(PathQuery& query, int* iterCount);

    PathQuery m_queue[kMaxQueue];
    int m_maxPathSize;
    int m_queueHead;
    wmNavMeshQuery* m_navquery;
};
