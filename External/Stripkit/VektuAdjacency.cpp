/*
 * Finds which triangles of an index list share an edge by sorting edges instead of comparing
 * triangles with each other. Init copies the indices and writes three edge records per triangle,
 * then CreateDatabase sorts the records so that equal edges lie side by side and hands each pair
 * to UpdateLink, which links the two triangles both ways. The edge records last only as long as
 * Init, while the triangles stay until the next Init or destruction. The queries on a triangle
 * read just its own vertices and links, so connectivity means something only after Init has
 * succeeded.
 */
#include "External/Stripkit/VektuAdjacency.h"

#include "External/Stripkit/VektuRadixSorter.h"
#include "Runtime/Allocator/MemoryMacros.h"

#include <algorithm>

namespace Vektu
{
// When a triangle repeats a vertex, more than one edge can match and the lowest number wins.
uint8_t AdjTriangle::FindEdge(uint32_t a, uint32_t b) const
{
    const uint32_t* v = vertices;
    if ((v[0] == a && v[1] == b) || (v[0] == b && v[1] == a))
        return 0;
    if ((v[0] == a && v[2] == b) || (v[0] == b && v[2] == a))
        return 1;
    if ((v[1] == a && v[2] == b) || (v[1] == b && v[2] == a))
        return 2;
    return kNoEdge;
}

uint32_t AdjTriangle::GetOppositeVertex(uint32_t a, uint32_t b) const
{
    // An edge number and the number of the corner across from it add up to 2: in (4, 7, 9) the
    // edge (9, 4) is edge 1, so the answer is corner 1, vertex 7.
    switch (FindEdge(a, b))
    {
    case 0:
        return vertices[2];
    case 1:
        return vertices[1];
    case 2:
        return vertices[0];
    default:
        return kBorderLink;
    }
}

bool AdjTriangle::HasDirectedEdge(uint32_t from, uint32_t to) const
{
    // The last test runs from C to A although edge 1 is stored as (A, C), because it follows the
    // winding: (4, 7, 9) has 9→4 but not 4→9.
    const uint32_t* v = vertices;
    return (v[0] == from && v[1] == to) || (v[1] == from && v[2] == to) ||
           (v[2] == from && v[0] == to);
}

uint32_t AdjTriangle::GetConnectivity() const
{
    return (links[0] != kBorderLink) + (links[1] != kBorderLink) + (links[2] != kBorderLink);
}

Adjacencies::Adjacencies()
    : m_Triangles(nullptr)
    , m_TriangleCount(0)
    , m_Edges(nullptr)
{
}

Adjacencies::~Adjacencies()
{
    Release();
}

void Adjacencies::Release()
{
    VEKTU_FREE(kMemUtility, m_Triangles);
    VEKTU_FREE(kMemUtility, m_Edges);
    // Cleared so that a later call, such as the destructor's after a failed Init, does not free
    // the same blocks again.
    m_Triangles = nullptr;
    m_Edges = nullptr;
    m_TriangleCount = 0;
}

bool Adjacencies::Init(size_t triangleCount, const uint32_t* indices32, const uint16_t* indices16)
{
    Release();
    if (triangleCount == 0 || triangleCount >= kMaxAdjacencyTriangles ||
        (indices32 == nullptr && indices16 == nullptr))
        return false;
    m_Triangles =
        static_cast<AdjTriangle*>(VEKTU_MALLOC(kMemUtility, triangleCount * sizeof(AdjTriangle)));
    m_Edges = static_cast<AdjEdge*>(VEKTU_MALLOC(kMemUtility, triangleCount * 3 * sizeof(AdjEdge)));
    if (m_Triangles == nullptr || m_Edges == nullptr)
    {
        Release();
        return false;
    }
    m_TriangleCount = triangleCount;
    for (size_t i = 0; i < triangleCount; ++i)
    {
        AdjTriangle& triangle = m_Triangles[i];
        for (int corner = 0; corner < 3; ++corner)
        {
            triangle.vertices[corner] =
                indices16 != nullptr ? indices16[i * 3 + corner] : indices32[i * 3 + corner];
            triangle.links[corner] = kBorderLink;
        }
        const uint32_t a = triangle.vertices[0];
        const uint32_t b = triangle.vertices[1];
        const uint32_t c = triangle.vertices[2];
        const uint32_t index = static_cast<uint32_t>(i);
        // The smaller vertex goes first so that neighbours running along an edge in opposite
        // directions still produce equal records.
        m_Edges[i * 3 + 0] = {std::min(a, b), std::max(a, b), index};
        m_Edges[i * 3 + 1] = {std::min(a, c), std::max(a, c), index};
        m_Edges[i * 3 + 2] = {std::min(b, c), std::max(b, c), index};
    }
    const bool built = CreateDatabase();
    VEKTU_FREE(kMemUtility, m_Edges);
    m_Edges = nullptr;
    if (!built)
        Release();
    return built;
}

bool Adjacencies::CreateDatabase()
{
    const size_t edgeCount = m_TriangleCount * 3;
    uint32_t* keys =
        static_cast<uint32_t*>(VEKTU_MALLOC(kMemUtility, edgeCount * sizeof(uint32_t)));
    if (keys == nullptr)
        return false;
    // Three chained sorts, each starting from the ranks of the one before: the edges end up
    // ordered by larger vertex, then smaller vertex, then triangle.
    RadixSorter sorter;
    const uint32_t* ranks = nullptr;
    // The least significant key is sorted first. Keys stay in record order on each pass, since the
    // ranks index the records and the records themselves never move.
    for (int key = 0; key < 3; ++key)
    {
        for (size_t i = 0; i < edgeCount; ++i)
        {
            const AdjEdge& edge = m_Edges[i];
            keys[i] = key == 0 ? edge.triangle : key == 1 ? edge.smaller : edge.larger;
        }
        ranks = sorter.Sort(keys, edgeCount, true);
        if (ranks == nullptr)
            break;
    }
    VEKTU_FREE(kMemUtility, keys);
    if (ranks == nullptr)
        return false;

    // Each run of equal edges is one group. A run of one is a border and keeps the kBorderLink set
    // by Init; a run of two is a shared edge.
    size_t groupStart = 0;
    while (groupStart < edgeCount)
    {
        const AdjEdge& first = m_Edges[ranks[groupStart]];
        size_t groupEnd = groupStart + 1;
        while (groupEnd < edgeCount && m_Edges[ranks[groupEnd]].smaller == first.smaller &&
               m_Edges[ranks[groupEnd]].larger == first.larger)
            ++groupEnd;
        const size_t shared = groupEnd - groupStart;
        if (shared > 2)
            return false;
        if (shared == 2 && !UpdateLink(first.triangle, m_Edges[ranks[groupStart + 1]].triangle,
                                       first.smaller, first.larger))
            return false;
        groupStart = groupEnd;
    }
    return true;
}

bool Adjacencies::UpdateLink(uint32_t first, uint32_t second, uint32_t smaller, uint32_t larger)
{
    AdjTriangle& a = m_Triangles[first];
    AdjTriangle& b = m_Triangles[second];
    const uint8_t edgeA = a.FindEdge(smaller, larger);
    const uint8_t edgeB = b.FindEdge(smaller, larger);
    if (edgeA == AdjTriangle::kNoEdge || edgeB == AdjTriangle::kNoEdge)
        return false;
    // Triangle 5 met at its edge 2 is stored as 0x80000005. Edge numbers stop at 2, so the top two
    // bits are never both set and no real link can equal kBorderLink.
    a.links[edgeA] = second | (uint32_t(edgeB) << 30);
    b.links[edgeB] = first | (uint32_t(edgeA) << 30);
    return true;
}
} // namespace Vektu
