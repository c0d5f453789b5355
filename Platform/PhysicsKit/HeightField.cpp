/*
 * Keeps each sample in row-major order for lookups and its height again in column-major order for
 * the simulation, whose shapes read that array in place rather than copy it. Loads and block
 * updates write both through Store, find the height range again and then have the registered
 * shapes rebuild their geometry, in that order, because MakeGeometry uses the heights and the
 * range.
 */
#include "Platform/PhysicsKit/HeightField.h"

#include "Platform/PhysicsKit/KitMessages.h"
#include "Platform/PhysicsKit/Shape.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace physicskit
{
namespace
{
// The simulation's field centred on its bounds, shifted so that sample (0, 0) at height 0 lies
// on the geometry's origin. The wrapper owns the field.
class PlacedHeightField : public btCompoundShape
{
public:
    PlacedHeightField(btHeightfieldTerrainShape* field, const btVector3& shift)
        : btCompoundShape(false, 1)
        , m_Field(field)
    {
        addChildShape(btTransform(btQuaternion::getIdentity(), shift), field);
    }
    // A btCompoundShape does not delete its child shapes, so the wrapper has to.
    ~PlacedHeightField() override { delete m_Field; }

private:
    btHeightfieldTerrainShape* m_Field;
};

HeightFieldSample ReadSample(const void* samples, size_t offset)
{
    // A stride such as 5 bytes leaves samples unaligned, so the bytes are copied out instead of
    // being read through a cast pointer.
    HeightFieldSample sample;
    std::memcpy(&sample, static_cast<const uint8_t*>(samples) + offset, sizeof(sample));
    return sample;
}
} // namespace

bool HeightFieldDescription::IsValid() const
{
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the
    // limit.
    return rows >= 2 && columns >= 2 && samples != nullptr &&
           sampleStride >= sizeof(HeightFieldSample) && std::isfinite(convexEdgeThreshold) &&
           uint64_t(rows) * columns <= (uint64_t(1) << 28);
}

HeightField::HeightField(MessageSink& messages)
    : m_Messages(messages)
{
}

HeightField::~HeightField() = default;

HeightFieldSample HeightField::GetSample(uint32_t row, uint32_t column) const
{
    // A field not loaded yet has no rows, so it also answers with the zero sample.
    if (row >= m_Rows || column >= m_Columns)
        return HeightFieldSample{0, 0, 0};
    return m_Samples[size_t(row) * m_Columns + column];
}

void HeightField::Store(uint32_t row, uint32_t column, const HeightFieldSample& sample)
{
    // With 3 rows and 4 columns, row 1, column 2 is sample 1 * 4 + 2 = 6 but height 2 * 3 + 1 = 7.
    m_Samples[size_t(row) * m_Columns + column] = sample;
    m_Heights[size_t(column) * m_Rows + row] = sample.height;
}

void HeightField::FindRange()
{
    // The whole field is scanned even after a small update, since the block may have overwritten
    // the old extreme.
    const auto range = std::minmax_element(m_Heights.begin(), m_Heights.end());
    m_Lowest = *range.first;
    m_Highest = *range.second;
}

bool HeightField::LoadFromDescription(const HeightFieldDescription& description)
{
    if (!description.IsValid())
    {
        KIT_ERROR(&m_Messages, kErrorInvalidParameter,
                  "a height field needs at least 2 x 2 samples of at least 4 bytes each");
        return false;
    }
    m_Rows = description.rows;
    m_Columns = description.columns;
    const size_t count = size_t(m_Rows) * m_Columns;
    // This may move the heights to new memory, so geometries made earlier must not be used until
    // RebuildShapes has run.
    m_Samples.assign(count, HeightFieldSample{0, 0, 0});
    m_Heights.assign(count, 0);
    for (uint32_t row = 0; row < m_Rows; ++row)
        for (uint32_t column = 0; column < m_Columns; ++column)
            Store(row, column,
                  ReadSample(description.samples,
                             (size_t(row) * m_Columns + column) * description.sampleStride));
    FindRange();
    RebuildShapes();
    return true;
}

bool HeightField::UpdateBlock(uint32_t rowStart, uint32_t columnStart, uint32_t rowCount,
                              uint32_t columnCount, const void* samples, uint32_t rowStride)
{
    // Widened sums keep a start near the 32-bit limit from wrapping round to a small number that
    // looks inside.
    const bool inside =
        uint64_t(rowStart) + rowCount <= m_Rows && uint64_t(columnStart) + columnCount <= m_Columns;
    if (!inside || (rowCount * columnCount != 0 &&
                    (samples == nullptr || rowStride < columnCount * sizeof(HeightFieldSample))))
    {
        KIT_ERROR(&m_Messages, kErrorInvalidParameter,
                  "the block of %u x %u samples at (%u, %u) lies outside the %u x %u height field",
                  rowCount, columnCount, rowStart, columnStart, m_Rows, m_Columns);
        return false;
    }
    for (uint32_t row = 0; row < rowCount; ++row)
        for (uint32_t column = 0; column < columnCount; ++column)
            Store(
                rowStart + row, columnStart + column,
                ReadSample(samples, size_t(row) * rowStride + column * sizeof(HeightFieldSample)));
    FindRange();
    RebuildShapes();
    return true;
}

btCollisionShape* HeightField::MakeGeometry(float heightScale, float rowScale,
                                            float columnScale) const
{
    // Heights and range are passed unscaled, in sample units; the local scaling below applies all
    // three scales. The final true splits cells along the diagonal that FindTriangle assumes.
    btHeightfieldTerrainShape* field =
        new btHeightfieldTerrainShape(int(m_Rows), int(m_Columns), m_Heights.data(), 1.0f,
                                      btScalar(m_Lowest), btScalar(m_Highest), 1, PHY_SHORT, true);
    field->setLocalScaling(btVector3(rowScale, heightScale, columnScale));
    field->buildAccelerator();
    // Undoes the centring by half the extent: 5 rows at scale 2 shift by 0.5 * 4 * 2 = 4, and
    // heights from -100 to 300 at scale 0.01 by 1.
    const btVector3 shift(0.5f * float(m_Rows - 1) * rowScale,
                          0.5f * (float(m_Lowest) + float(m_Highest)) * heightScale,
                          0.5f * float(m_Columns - 1) * columnScale);
    return new PlacedHeightField(field, shift);
}

uint32_t HeightField::FindTriangle(float row, float column) const
{
    // Cells number one fewer than samples, so 5 rows have cells 0 to 3; a point on or past the
    // edge counts to the nearest cell.
    const float lastRow = float(m_Rows - 2);
    const float lastColumn = float(m_Columns - 2);
    const float r = std::clamp(std::floor(row), 0.0f, lastRow);
    const float c = std::clamp(std::floor(column), 0.0f, lastColumn);
    // Below the diagonal (more along the row than along the column) is the first triangle.
    const bool second = (column - c) > (row - r);
    // With 5 columns, row 1.25 and column 2.75 give cell 1 * 4 + 2 = 6 and its second triangle,
    // 13.
    const uint32_t cell = uint32_t(r) * (m_Columns - 1) + uint32_t(c);
    return 2 * cell + (second ? 1 : 0);
}

void HeightField::AddShape(Shape& shape)
{
    m_Shapes.push_back(&shape);
}

void HeightField::RemoveShape(Shape& shape)
{
    m_Shapes.erase(std::remove(m_Shapes.begin(), m_Shapes.end(), &shape), m_Shapes.end());
}

void HeightField::RebuildShapes()
{
    // Rebuilding must not add or remove shapes of this field, which would invalidate the loop.
    for (Shape* shape : m_Shapes)
        shape->RebuildGeometry();
}
} // namespace physicskit
