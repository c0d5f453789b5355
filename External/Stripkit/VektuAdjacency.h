#pragma once

#include <cstddef>
#include <cstdint>

namespace Vektu
{
// A link that crosses no edge.
const uint32_t kBorderLink = 0xFFFFFFFF;
// Triangle indices fill the low 30 bits of a link; the top two hold the neighbour's edge number.
const size_t kMaxAdjacencyTriangles = size_t(1) << 30;

inline uint32_t GetLinkedTriangle(uint32_t link)
{
    return link & 0x3FFFFFFF;
}
inline uint32_t GetLinkedEdge(uint32_t link)
{
    return link >> 30;
}

// One triangle of the adjacency database: its vertices A, B, C and, for each edge, the link to
// the triangle across it. Edge 0 is (A, B), edge 1 (A, C), edge 2 (B, C); the triangle's own
// winding runs A→B, B→C, C→A.
struct AdjTriangle
{
    static const uint8_t kNoEdge = 0xFF;

    uint32_t vertices[3];
    uint32_t links[3];

    // The number of the edge joining a and b in either direction, or kNoEdge.
    uint8_t FindEdge(uint32_t a, uint32_t b) const;
    // The vertex across from the edge (a, b); kBorderLink when (a, b) is no edge here.
    uint32_t GetOppositeVertex(uint32_t a, uint32_t b) const;
    bool HasDirectedEdge(uint32_t from, uint32_t to) const;
    // How many edges have a neighbour.
    uint32_t GetConnectivity() const;
};

// Which triangles of a list share which edges, found by sorting the edges instead of searching.
// An edge shared by more than two triangles makes the database impossible to build.
class Adjacencies
{
public:
    Adjacencies();
    ~Adjacencies();
    Adjacencies(const Adjacencies&) = delete;
    Adjacencies& operator=(const Adjacencies&) = delete;

    // Builds the database from triangleCount triangles of 16-bit indices, or of 32-bit ones when
    // indices16 is null. False when there is nothing to build from, there are too many
    // triangles, an edge has more than two triangles, or memory runs out.
    bool Init(size_t triangleCount, const uint32_t* indices32, const uint16_t* indices16);

    size_t GetTriangleCount() const { return m_TriangleCount; }
    const AdjTriangle* GetTriangles() const { return m_Triangles; }

private:
    struct AdjEdge
    {
        uint32_t smaller;
        uint32_t larger;
        uint32_t triangle;
    };

    void Release();
    bool CreateDatabase();
    bool UpdateLink(uint32_t first, uint32_t second, uint32_t smaller, uint32_t larger);

    AdjTriangle* m_Triangles;
    size_t m_TriangleCount;
    AdjEdge* m_Edges; // three per triangle while building
};
} // namespace Vektu
