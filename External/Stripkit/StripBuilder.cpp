#include "External/Stripkit/StripBuilder.h"

#include "External/Stripkit/VektuAdjacency.h"
#include "External/Stripkit/VektuCustomArray.h"
#include "External/Stripkit/VektuRadixSorter.h"
#include "Runtime/Allocator/MemoryMacros.h"

#include <algorithm>
#include <cstring>
#include <utility>

using Vektu::AdjTriangle;

namespace
{
const size_t kFirstBlockSize = 4096;

// Room for the longest strip a trial can grow (every triangle, two leading vertices) and the
// vertex that turning it may add.
size_t StripCapacity(size_t triangleCount)
{
    return triangleCount + 5;
}

size_t WalkCapacity(size_t triangleCount)
{
    return triangleCount + 2;
}

template <class T>
T* AllocateArray(size_t count)
{
    return static_cast<T*>(VEKTU_MALLOC(kMemUtility, count * sizeof(T)));
}

CustomArray* NewCustomArray()
{
    return VEKTU_NEW(CustomArray, kMemUtility)(kFirstBlockSize);
}

void DeleteCustomArray(CustomArray*& array)
{
    VEKTU_DELETE(array, kMemUtility);
    array = nullptr;
}

// A strip whose start triangle stands at an even position has the wrong winding all along.
// Turn it: a short one by swapping its second and third vertex, a longer one by reversing it,
// with the first vertex doubled when the reversal leaves the start triangle at an odd position.
uint32_t TurnStrip(uint32_t* strip, uint32_t length, uint32_t forwardLength)
{
    if (length <= 4)
    {
        std::swap(strip[1], strip[2]);
        return length;
    }
    std::reverse(strip, strip + length);
    if (((length - forwardLength) & 1) == 0)
        return length;
    std::memmove(strip + 1, strip, length * sizeof(uint32_t));
    return length + 1;
}
} // namespace

StripBuilder::StripBuilder()
    : m_Adjacencies(nullptr)
    , m_Used(nullptr)
    , m_StripLengths(nullptr)
    , m_StripIndices(nullptr)
    , m_SingleStrip(nullptr)
    , m_StripCount(0)
    , m_SingleStripLength(0)
{
}

StripBuilder::~StripBuilder()
{
    FreeUsedRam();
}

void StripBuilder::FreeUsedRam()
{
    VEKTU_DELETE(m_Adjacencies, kMemUtility);
    m_Adjacencies = nullptr;
    VEKTU_FREE(kMemUtility, m_Used);
    m_Used = nullptr;
    DeleteCustomArray(m_StripLengths);
    DeleteCustomArray(m_StripIndices);
    DeleteCustomArray(m_SingleStrip);
    m_StripCount = 0;
    m_SingleStripLength = 0;
}

bool StripBuilder::Init(const STRIPBUILDERCREATE& create)
{
    FreeUsedRam();
    m_Adjacencies = VEKTU_NEW(Vektu::Adjacencies, kMemUtility);
    if (m_Adjacencies == nullptr)
        return false;
    if (!m_Adjacencies->Init(create.triangleCount, create.indices32, create.indices16))
    {
        FreeUsedRam();
        return false;
    }
    m_Used = AllocateArray<uint8_t>(create.triangleCount);
    if (m_Used == nullptr)
    {
        FreeUsedRam();
        return false;
    }
    return true;
}

bool StripBuilder::AllocateCache(BestStripCache& cache) const
{
    const size_t triangleCount = m_Adjacencies->GetTriangleCount();
    bool allocated = true;
    for (int trial = 0; trial < 3; ++trial)
    {
        cache.strips[trial] = AllocateArray<uint32_t>(StripCapacity(triangleCount));
        cache.triangles[trial] = AllocateArray<uint32_t>(WalkCapacity(triangleCount));
        allocated =
            allocated && cache.strips[trial] != nullptr && cache.triangles[trial] != nullptr;
    }
    cache.flags = AllocateArray<uint8_t>(triangleCount);
    return allocated && cache.flags != nullptr;
}

void StripBuilder::FreeCache(BestStripCache& cache) const
{
    for (int trial = 0; trial < 3; ++trial)
    {
        VEKTU_FREE(kMemUtility, cache.strips[trial]);
        VEKTU_FREE(kMemUtility, cache.triangles[trial]);
    }
    VEKTU_FREE(kMemUtility, cache.flags);
    cache = BestStripCache();
}

bool StripBuilder::Compute(STRIPBUILDERRESULT& result)
{
    if (m_Adjacencies == nullptr)
        return false;
    DeleteCustomArray(m_StripLengths);
    DeleteCustomArray(m_StripIndices);
    DeleteCustomArray(m_SingleStrip);
    m_StripCount = 0;
    const size_t triangleCount = m_Adjacencies->GetTriangleCount();
    const AdjTriangle* triangles = m_Adjacencies->GetTriangles();

    // Least connected triangles first: they would otherwise be left over as strips of one.
    uint32_t* connectivity = AllocateArray<uint32_t>(triangleCount);
    if (connectivity == nullptr)
        return false;
    for (size_t i = 0; i < triangleCount; ++i)
        connectivity[i] = triangles[i].GetConnectivity();
    RadixSorter sorter;
    const uint32_t* order = sorter.Sort(connectivity, triangleCount, true);
    VEKTU_FREE(kMemUtility, connectivity);

    BestStripCache cache;
    m_StripLengths = NewCustomArray();
    m_StripIndices = NewCustomArray();
    bool built = order != nullptr && AllocateCache(cache) && m_StripLengths != nullptr &&
                 m_StripIndices != nullptr;
    if (built)
    {
        std::memset(m_Used, 0, triangleCount);
        size_t covered = 0;
        size_t next = 0;
        while (covered < triangleCount)
        {
            while (next < triangleCount && m_Used[order[next]])
                ++next;
            if (next == triangleCount)
                break;
            covered += ComputeBestStrip(order[next], cache);
            ++m_StripCount;
        }
        built = !m_StripLengths->IsOutOfMemory() && !m_StripIndices->IsOutOfMemory();
    }
    FreeCache(cache);
    if (!built)
        return false;

    result.stripCount = m_StripCount;
    result.stripLengths = static_cast<const uint32_t*>(m_StripLengths->Collapse());
    result.stripIndices = static_cast<const uint32_t*>(m_StripIndices->Collapse());
    if (result.stripLengths == nullptr || result.stripIndices == nullptr)
        return false;
    return ConnectAllStrips(result);
}

// Grows three strips through the start triangle, one from each of its edges, keeps the longest
// (the earlier on a tie) and stores it. Answers the number of triangles it covers.
uint32_t StripBuilder::ComputeBestStrip(uint32_t start, BestStripCache& cache)
{
    const AdjTriangle& triangle = m_Adjacencies->GetTriangles()[start];
    const uint32_t a = triangle.vertices[0];
    const uint32_t b = triangle.vertices[1];
    const uint32_t c = triangle.vertices[2];
    const uint32_t firsts[3] = {a, c, b};
    const uint32_t seconds[3] = {b, a, c};

    int best = 0;
    uint32_t bestLength = 0;
    uint32_t bestForwardLength = 0;
    for (int trial = 0; trial < 3; ++trial)
    {
        uint32_t forwardLength = 0;
        const uint32_t length = RunTrial(start, firsts[trial], seconds[trial], cache.strips[trial],
                                         cache.triangles[trial], cache.flags, &forwardLength);
        if (length > bestLength)
        {
            best = trial;
            bestLength = length;
            bestForwardLength = forwardLength;
        }
    }

    const uint32_t covered = bestLength - 2;
    for (uint32_t i = 0; i < covered; ++i)
        m_Used[cache.triangles[best][i]] = 1;

    uint32_t* strip = cache.strips[best];
    uint32_t length = bestLength;
    if (bestForwardLength & 1)
        length = TurnStrip(strip, length, bestForwardLength);
    m_StripLengths->StoreU32(length);
    for (uint32_t i = 0; i < length; ++i)
        m_StripIndices->StoreU32(strip[i]);
    return covered;
}

// One trial: a walk forward from the first two vertices, then, with the strip reversed, a walk
// from the start triangle over its other side. Answers the strip's length and the forward part's.
uint32_t StripBuilder::RunTrial(uint32_t start, uint32_t first, uint32_t second, uint32_t* strip,
                                uint32_t* triangles, uint8_t* flags, uint32_t* forwardLength) const
{
    const size_t triangleCount = m_Adjacencies->GetTriangleCount();
    std::fill(strip, strip + StripCapacity(triangleCount), Vektu::kBorderLink);
    std::fill(triangles, triangles + WalkCapacity(triangleCount), Vektu::kBorderLink);
    std::memcpy(flags, m_Used, triangleCount);

    const uint32_t forward = TrackStrip(start, first, second, strip, triangles, flags, false);
    std::reverse(strip, strip + forward);
    std::reverse(triangles, triangles + forward - 2);
    const uint32_t backward = TrackStrip(start, strip[forward - 3], strip[forward - 2],
                                         strip + forward - 3, triangles + forward - 3, flags, true);
    *forwardLength = forward;
    return forward + backward - 3;
}

// Walks from triangle across the edges that keep the winding, writing the strip's vertices and
// the triangles taken; stops at a border, a taken triangle or a neighbour wound the other way.
// Answers the number of vertices written.
uint32_t StripBuilder::TrackStrip(uint32_t triangle, uint32_t oldest, uint32_t middle,
                                  uint32_t* strip, uint32_t* triangles, uint8_t* flags,
                                  bool parity) const
{
    const AdjTriangle* all = m_Adjacencies->GetTriangles();
    uint32_t length = 2;
    strip[0] = oldest;
    strip[1] = middle;
    for (;;)
    {
        const AdjTriangle& current = all[triangle];
        const uint32_t newest = current.GetOppositeVertex(oldest, middle);
        strip[length++] = newest;
        *triangles++ = triangle;
        flags[triangle] = 1;

        const uint8_t edge = current.FindEdge(middle, newest);
        if (edge == AdjTriangle::kNoEdge || current.links[edge] == Vektu::kBorderLink)
            break;
        parity = !parity;
        const uint32_t next = Vektu::GetLinkedTriangle(current.links[edge]);
        if (flags[next])
            break;
        const AdjTriangle& neighbour = all[next];
        const bool wound = parity ? neighbour.HasDirectedEdge(newest, middle)
                                  : neighbour.HasDirectedEdge(middle, newest);
        if (!wound)
            break;
        triangle = next;
        oldest = middle;
        middle = newest;
    }
    return length;
}

// Joins the strips into one: between two strips the last index of the one and the first of the
// next make degenerate triangles, and one more index keeps the next strip's parity.
bool StripBuilder::ConnectAllStrips(STRIPBUILDERRESULT& result)
{
    m_SingleStrip = NewCustomArray();
    if (m_SingleStrip == nullptr)
        return false;
    const uint32_t* strip = result.stripIndices;
    uint64_t joinedLength = 0;
    uint32_t previousLast = 0;
    for (uint32_t k = 0; k < result.stripCount; ++k)
    {
        const uint32_t length = result.stripLengths[k];
        const uint32_t* run = strip;
        uint32_t runLength = length;
        if (k > 0)
        {
            const bool odd = (joinedLength & 1) != 0;
            m_SingleStrip->StoreU32(previousLast);
            m_SingleStrip->StoreU32(run[0]);
            joinedLength += 2;
            if (odd && runLength >= 2 && run[0] == run[1])
            {
                ++run;
                --runLength;
            }
            else if (odd)
            {
                m_SingleStrip->StoreU32(run[0]);
                ++joinedLength;
            }
        }
        for (uint32_t i = 0; i < runLength; ++i)
            m_SingleStrip->StoreU32(run[i]);
        joinedLength += runLength;
        previousLast = strip[length - 1];
        strip += length;
    }
    if (joinedLength > UINT32_MAX || m_SingleStrip->IsOutOfMemory())
        return false;
    m_SingleStripLength = static_cast<uint32_t>(joinedLength);
    result.stripCount = 1;
    result.stripLengths = &m_SingleStripLength;
    result.stripIndices = static_cast<const uint32_t*>(m_SingleStrip->Collapse());
    return result.stripIndices != nullptr;
}
