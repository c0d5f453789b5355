/*
 * Flattens each override into one entry plus a run of floats appended to a shared array. The typed
 * methods only choose the shape and pass on to AddProperty.
 */
#include "Runtime/Shaders/MaterialPropertyBlock.h"

#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"

void MaterialPropertyBlock::AddProperty(ShadeForm::FastPropertyName name, const float* data,
                                        int rows, int cols, int arraySize)
{
    // The offset is read before the values go in: a float, a vector and a matrix added in turn get
    // offsets 0, 1 and 5, and leave 21 floats.
    const Property property = {name, static_cast<uint8_t>(rows), static_cast<uint8_t>(cols),
                               static_cast<uint32_t>(arraySize),
                               static_cast<uint32_t>(m_Values.size())};
    m_Properties.push_back(property);
    // data must not point into this block, as reserve may move the array.
    const size_t count = static_cast<size_t>(rows) * cols * arraySize;
    // Exactly as large as needed: blocks are small and often copied.
    m_Values.reserve(m_Values.size() + count);
    m_Values.insert(m_Values.end(), data, data + count);
}

void MaterialPropertyBlock::AddPropertyFloat(ShadeForm::FastPropertyName name, float value)
{
    AddProperty(name, &value, 1, 1, 1);
}

void MaterialPropertyBlock::AddPropertyVector(ShadeForm::FastPropertyName name,
                                              const ColorRGBAf& vector)
{
    AddProperty(name, vector.GetPtr(), 1, 4, 1);
}

void MaterialPropertyBlock::AddPropertyMatrix(ShadeForm::FastPropertyName name,
                                              const Matrix4x4f& matrix)
{
    AddProperty(name, matrix.GetPtr(), 4, 4, 1);
}

void MaterialPropertyBlock::Clear()
{
    m_Properties.clear();
    m_Values.clear();
}
