/*
 * Collects one program's parameters and their byte total, then builds the name look-ups on
 * request. Adding a vector or an ordinary matrix marks the list changed, and the look-ups lack
 * that entry until MakeReady runs again.
 */
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <algorithm>

namespace
{
const int kVectorValueBytes = 16;
const int kMatrixValueBytes = 64;
const int kTextureValueBytes = 80;

template <class Entry>
void SortByName(std::vector<Entry>& entries)
{
    // Stable, so entries with equal names keep the order they were added in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.name < b.name; });
}
} // namespace

GpuProgramParameters::GpuProgramParameters()
    : m_ValuesSize(0)
    , m_Status(kStatusNew)
{
}

void GpuProgramParameters::AddVectorParam(int index, int dimension, const char* name)
{
    m_ValueParams.push_back(ValueParameter{ShadeForm::FastPropertyName(name), index, 1, 1,
                                           static_cast<uint8_t>(dimension)});
    // Each vector counts 16 bytes whatever its dimension; one vector, one matrix and one texture
    // make 16 + 64 + 80 = 160.
    m_ValuesSize += kVectorValueBytes;
    m_Status = kStatusChanged;
}

void GpuProgramParameters::AddMatrixParam(int index, const char* name, int rows, int columns)
{
    if (m_BuiltinParams.CheckMatrixParam(name, index, rows, columns))
        return;
    m_ValueParams.push_back(ValueParameter{ShadeForm::FastPropertyName(name), index, 1,
                                           static_cast<uint8_t>(rows),
                                           static_cast<uint8_t>(columns)});
    m_ValuesSize += kMatrixValueBytes;
    m_Status = kStatusChanged;
}

void GpuProgramParameters::AddTextureParam(int index, const char* name, TextureDimension dimension)
{
    m_TextureParams.push_back(
        TextureParameter{ShadeForm::FastPropertyName(name), index, dimension});
    // The status stays as it is because no look-up covers textures.
    m_ValuesSize += kTextureValueBytes;
}

void GpuProgramParameters::MakeReady()
{
    if (m_Status == kStatusChanged)
    {
        // Must come before the loop: the look-ups store positions in this list, which a later sort
        // would make wrong.
        SortByName(m_ValueParams);
        m_VectorLookup.clear();
        m_MatrixLookup.clear();
        for (size_t i = 0; i < m_ValueParams.size(); ++i)
        {
            const ValueParameter& param = m_ValueParams[i];
            // The row count alone decides, so a matrix added with one row lands among the vectors.
            std::vector<NameToValueIndex>& lookup =
                param.rows == 1 ? m_VectorLookup : m_MatrixLookup;
            lookup.push_back(NameToValueIndex{param.name, static_cast<int>(i)});
        }
        SortByName(m_VectorLookup);
        SortByName(m_MatrixLookup);
    }
    m_Status = kStatusReady;
}
