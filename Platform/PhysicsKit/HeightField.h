#pragma once

#include "Platform/PhysicsKit/KitMemory.h"

#include <cstdint>
#include <vector>

class btCollisionShape;

namespace physicskit
{
class MessageSink;
class Shape;

// A sample of a height field: a 16-bit height and two material bytes, the first holding the
// tessellation flag in its bit 7, the second the material of the cell's second triangle.
struct HeightFieldSample
{
    int16_t height;
    uint8_t materialIndex0;
    uint8_t materialIndex1;
};
static_assert(sizeof(HeightFieldSample) == 4);

constexpr uint8_t kHeightFieldTessellationFlag = 0x80;

// Rows run along x and columns along z; sample (row r, column c) is at r columns + c, each sample
// stride bytes after the previous one.
struct HeightFieldDescription
{
    uint32_t rows = 0;
    uint32_t columns = 0;
    const void* samples = nullptr;
    uint32_t sampleStride = sizeof(HeightFieldSample);
    // Kept for the caller.
    float convexEdgeThreshold = 0.0f;

    // At least 2 x 2 samples, samples given, a stride of at least one sample.
    bool IsValid() const;
};

// A grid of heights shared by the height-field shapes that use it. Each cell is split along its
// diagonal from (r, c) to (r + 1, c + 1); its triangle 2 (r (columns - 1) + c) holds the corner
// (r + 1, c), the next one the corner (r, c + 1). Reloading or updating a block changes the
// shapes that use it in place.
class HeightField : public KitAllocated
{
public:
    uint32_t GetRows() const { return m_Rows; }
    uint32_t GetColumns() const { return m_Columns; }
    HeightFieldSample GetSample(uint32_t row, uint32_t column) const;
    int GetReferenceCount() const { return static_cast<int>(m_Shapes.size()); }
    // The lowest and highest sample heights.
    int16_t GetLowest() const { return m_Lowest; }
    int16_t GetHighest() const { return m_Highest; }

    // False, with a report, for a description that is not valid; the field stays as it was.
    bool LoadFromDescription(const HeightFieldDescription& description);
    // Writes rows rowStart.. and columns columnStart.. from samples, each row rowStride bytes
    // after the previous one. False, with a report, for a block outside the field.
    bool UpdateBlock(uint32_t rowStart, uint32_t columnStart, uint32_t rowCount,
                     uint32_t columnCount, const void* samples, uint32_t rowStride);

    // For the kit's own parts: a geometry over the samples in the simulation's order, scaled,
    // with sample (0, 0) at height 0 on its origin.
    btCollisionShape* MakeGeometry(float heightScale, float rowScale, float columnScale) const;
    void AddShape(Shape& shape);
    void RemoveShape(Shape& shape);
    // The triangle a point of the field's own frame lies on.
    uint32_t FindTriangle(float row, float column) const;

private:
    friend class Sdk;

    explicit HeightField(MessageSink& messages);
    ~HeightField();
    HeightField(const HeightField&) = delete;
    HeightField& operator=(const HeightField&) = delete;
    void Store(uint32_t row, uint32_t column, const HeightFieldSample& sample);
    void FindRange();
    void RebuildShapes();

    MessageSink& m_Messages;
    uint32_t m_Rows = 0;
    uint32_t m_Columns = 0;
    // Heights column-major (the simulation's order: row fastest), beside the samples in ours.
    std::vector<int16_t, KitStlAllocator<int16_t>> m_Heights;
    std::vector<HeightFieldSample, KitStlAllocator<HeightFieldSample>> m_Samples;
    std::vector<Shape*, KitStlAllocator<Shape*>> m_Shapes;
    int16_t m_Lowest = 0;
    int16_t m_Highest = 0;
};
} // namespace physicskit
