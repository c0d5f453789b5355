/*
 * Spreads long path searches over many updates. A request is copied into a free slot and answered
 * with a handle; update works on the slots from the head, and the caller polls the status until
 * the search has ended, then collects the path once. All slots share one navigation query, so a
 * search that has started must end before the next slot gets its turn. Nothing is accepted until
 * init has created that query.
 */
#include "External/Walkmesh/PathQueue.h"

#include "External/Walkmesh/NavMeshAlloc.h"
#include "External/Walkmesh/NavMeshMath.h"

#include <cstring>

namespace
{
// A finished request not read for more updates than this is dropped.
const int kMaxKeepAlive = 2;
} // namespace

wmPathQueue::wmPathQueue()
    : m_nextHandle(1)
    , m_maxPathSize(0)
    , m_queueHead(0)
    , m_navquery(nullptr)
{
    for (PathQuery& query : m_queue)
    {
        query.ref = kPathQueueInvalid;
        query.path = nullptr;
        query.npath = 0;
        query.status = 0;
        query.keepAlive = 0;
    }
}

wmPathQueue::~wmPathQueue()
{
    purge();
}

void wmPathQueue::purge()
{
    // Pointers are cleared after freeing because init calls this first and the destructor calls it
    // again. m_nextHandle is left alone, so a handle from before the purge matches no new request
    // until the counter wraps.
    wmFreeNavMeshQuery(m_navquery);
    m_navquery = nullptr;
    for (PathQuery& query : m_queue)
    {
        wmFree(query.path);
        query.path = nullptr;
        query.ref = kPathQueueInvalid;
        query.status = 0;
    }
    m_maxPathSize = 0;
}

bool wmPathQueue::init(int maxPathSize, int maxSearchNodeCount, const wmNavMesh* mesh)
{
    purge();
    if (maxPathSize <= 0)
        return false;
    m_navquery = wmAllocNavMeshQuery();
    if (m_navquery == nullptr || wmStatusFailed(m_navquery->init(mesh, maxSearchNodeCount)))
        return false;
    for (PathQuery& query : m_queue)
    {
        query.path = static_cast<wmPolyRef*>(
            wmAlloc(sizeof(wmPolyRef) * size_t(maxPathSize), kWmAllocPermanent));
        if (query.path == nullptr)
            return false;
    }
    m_maxPathSize = maxPathSize;
    m_queueHead = 0;
    return true;
}

wmPathQueueRef wmPathQueue::request(wmPolyRef startRef, wmPolyRef endRef, const float* startPos,
                                    const float* endPos, const wmQueryFilter* filter)
{
    if (m_navquery == nullptr || filter == nullptr)
        return kPathQueueInvalid;
    for (PathQuery& query : m_queue)
    {
        if (query.ref != kPathQueueInvalid)
            continue;
        query.ref = m_nextHandle++;
        // Zero marks a free slot, so the counter skips it: after handle 4294967295 the increment
        // wraps to 0 and the next request takes 1.
        if (m_nextHandle == kPathQueueInvalid)
            m_nextHandle = 1;
        wmVcopy(query.startPos, startPos);
        wmVcopy(query.endPos, endPos);
        query.startRef = startRef;
        query.endRef = endRef;
        query.npath = 0;
        query.status = 0;
        query.keepAlive = 0;
        query.filter = *filter;
        return query.ref;
    }
    return kPathQueueInvalid;
}

void wmPathQueue::advance(PathQuery& query, int* iterCount)
{
    // Status 0 means not started. The three steps are separate checks rather than alternatives, so
    // one call can start a short search, finish it and store its path; a failed start falls
    // through the other two and stays as the result.
    if (query.status == 0)
        query.status = m_navquery->initSlicedFindPath(query.startRef, query.endRef, query.startPos,
                                                      query.endPos, &query.filter);
    if (wmStatusInProgress(query.status))
    {
        int iters = 0;
        query.status = m_navquery->updateSlicedFindPath(*iterCount, &iters);
        *iterCount -= iters;
    }
    if (wmStatusSucceed(query.status))
        query.status = m_navquery->finalizeSlicedFindPath(query.path, &query.npath, m_maxPathSize);
}

void wmPathQueue::update(int maxIters)
{
    if (m_navquery == nullptr)
        return;
    int iterCount = maxIters;
    for (int i = 0; i < kMaxQueue; ++i)
    {
        PathQuery& query = m_queue[m_queueHead % kMaxQueue];
        if (query.ref == kPathQueueInvalid)
        {
            ++m_queueHead;
            continue;
        }
        if (wmStatusSucceed(query.status) || wmStatusFailed(query.status))
        {
            // The update that finishes a search does not count: the next two raise keepAlive to 1
            // and 2, and the third makes it 3 and drops the request.
            if (++query.keepAlive > kMaxKeepAlive)
            {
                query.ref = kPathQueueInvalid;
                query.status = 0;
            }
            ++m_queueHead;
            continue;
        }
        advance(query, &iterCount);
        // An exhausted budget keeps the head here, so this request goes on next time.
        if (iterCount < 1)
            break;
        ++m_queueHead;
    }
    m_queueHead %= kMaxQueue;
}

const wmPathQueue::PathQuery* wmPathQueue::findQuery(wmPathQueueRef ref) const
{
    if (ref == kPathQueueInvalid)
        return nullptr;
    for (const PathQuery& query : m_queue)
    {
        if (query.ref == ref)
            return &query;
    }
    return nullptr;
}

NavStatus wmPathQueue::getRequestStatus(wmPathQueueRef ref) const
{
    const PathQuery* query = findQuery(ref);
    return query != nullptr ? query->status : kStatusFailure;
}

NavStatus wmPathQueue::getPathResult(wmPathQueueRef ref, wmPolyRef* path, int* pathSize,
                                     int maxPath)
{
    PathQuery* query = const_cast<PathQuery*>(findQuery(ref));
    if (query == nullptr)
        return kStatusFailure;
    // The detail bits must be saved before the status is reset. Clearing ref makes the handle good
    // for one read, while the path buffer stays with the slot for its next request.
    const NavStatus details = query->status & kStatusDetailMask;
    query->ref = kPathQueueInvalid;
    query->status = 0;
    const int count = wmClamp(query->npath, 0, wmMax(maxPath, 0));
    if (count > 0)
        std::memcpy(path, query->path, sizeof(wmPolyRef) * size_t(count));
    *pathSize = count;
    return kStatusSuccess | details;
}
