#pragma once

#include <cstddef>
#include <cstdint>

class CustomArray;
namespace Vektu
{
class Adjacencies;
}

// What to strip: triangleCount triangles of 16-bit indices, or of 32-bit ones when indices16 is
// null.
struct STRIPBUILDERCREATE
{
    size_t triangleCount = 0;
    const uint32_t* indices32 = nullptr;
    const uint16_t* indices16 = nullptr;
};

// The strips built: their lengths and all their indices back to back. After a successful
// Compute every triangle lies in one joined strip.
struct STRIPBUILDERRESULT
{
    uint32_t stripCount = 0;
    const uint32_t* stripLengths = nullptr;
    const uint32_t* stripIndices = nullptr;
};

// Buffers of the three trials that grow a strip from one start triangle, reused for every strip
// of a run: per trial the strip's vertices and the triangles it walked, and one set of flags
// that marks the triangles a trial has taken.
struct BestStripCache
{
    uint32_t* strips[3] = {};
    uint32_t* triangles[3] = {};
    uint8_t* flags = nullptr;
};

// Turns a triangle list into one triangle strip that keeps every triangle's winding. Strips are
// grown greedily from the least connected triangles, each the longest of three trials, and then
// joined into one with degenerate triangles. The result stays owned by the builder until the
// next Init or its destruction.
class StripBuilder
{
public:
    StripBuilder();
    ~StripBuilder();
    StripBuilder(const StripBuilder&) = delete;
    StripBuilder& operator=(const StripBuilder&) = delete;

    // Frees an earlier run and builds the adjacency database; false when it cannot be built
    // (no triangles, an edge shared by more than two triangles, out of memory).
    bool Init(const STRIPBUILDERCREATE& create);
    // Builds the strips and joins them; false when Init did not succeed or memory runs out.
    bool Compute(STRIPBUILDERRESULT& result);
    void FreeUsedRam();

private:
    bool AllocateCache(BestStripCache& cache) const;
    void FreeCache(BestStripCache& cache) const;
    uint32_t ComputeBestStrip(uint32_t start, BestStripCache& cache);
    uint32_t RunTrial(uint32_t start, uint32_t first, uint32_t second, uint32_t* strip,
                      uint32_t* triangles, uint8_t* flags, uint32_t* forwardLength) const;
    uint32_t TrackStrip(uint32_t triangle, uint32_t oldest, uint32_t middle, uint32_t* strip,
                        uint32_t* triangles, uint8_t* flags, bool parity) const;
    bool ConnectAllStrips(STRIPBUILDERRESULT& result);

    Vektu::Adjacencies* m_Adjacencies;
    uint8_t* m_Used;
    CustomArray* m_StripLengths;
    CustomArray* m_StripIndices;
    CustomArray* m_SingleStrip;
    uint32_t m_StripCount;
    uint32_t m_SingleStripLength;
};
