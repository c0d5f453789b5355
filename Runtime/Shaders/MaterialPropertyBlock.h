#pragma once

#include "External/shadeform/Library/fastpropertyname.h"

#include <cstdint>
#include <vector>

struct ColorRGBAf;
struct Matrix4x4f;

// Per-draw property overrides built by renderers and scripts: named values of floats, vectors
// and matrices, in the order added, all values back to back in one float array. Entries are
// never merged; a name added twice is there twice.
class MaterialPropertyBlock
{
public:
    struct Property
    {
        ShadeForm::FastPropertyName name;
        // 1 for floats and vectors, 4 for matrices.
        uint8_t rows;
        // 1 for floats, 4 for vectors and matrices.
        uint8_t cols;
        uint32_t arraySize;
        // Of the first float in the value array.
        uint32_t offset;
    };

    // Copies rows x cols x arraySize floats.
    void AddProperty(ShadeForm::FastPropertyName name, const float* data, int rows, int cols,
                     int arraySize);
    void AddPropertyFloat(ShadeForm::FastPropertyName name, float value);
    void AddPropertyVector(ShadeForm::FastPropertyName name, const ColorRGBAf& vector);
    // The 16 floats in the matrix's storage order.
    void AddPropertyMatrix(ShadeForm::FastPropertyName name, const Matrix4x4f& matrix);
    // Empties both arrays and keeps their storage.
    void Clear();

    const std::vector<Property>& GetProperties() const { return m_Properties; }
    const float* GetValues(const Property& property) const
    {
        return m_Values.data() + property.offset;
    }
    bool IsEmpty() const { return m_Properties.empty(); }

private:
    std::vector<Property> m_Properties;
    std::vector<float> m_Values;
};
