#pragma once

#include "External/shadeform/Library/fastpropertyname.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <vector>

// The parameters one GPU program binds: its vector and matrix values (with a name look-up of
// each, sorted by name once the list is ready), its textures, where it expects the internal
// matrices, and the byte size of its values. Built while a sub-program is read, then made ready
// once; copied member by member.
class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        ShadeForm::FastPropertyName name;
        int index;
        int arraySize;
        // A vector has one row and its dimension as columns.
        uint8_t rows;
        uint8_t columns;
    };
    struct NameToValueIndex
    {
        ShadeForm::FastPropertyName name;
        // Position in the value parameters.
        int index;
    };
    struct TextureParameter
    {
        ShadeForm::FastPropertyName name;
        int index;
        TextureDimension dimension;
    };
    enum Status
    {
        kStatusNew = 0,
        kStatusChanged = 1,
        kStatusReady = 2,
    };

    GpuProgramParameters();

    void AddVectorParam(int index, int dimension, const char* name);
    // An internal matrix (such as "glstate_matrix_mvp") only records where the program expects it
    // and adds no value.
    void AddMatrixParam(int index, const char* name, int rows, int columns);
    void AddTextureParam(int index, const char* name, TextureDimension dimension);
    // After changes: the values sorted by name and both look-ups rebuilt; then ready.
    void MakeReady();

    const std::vector<ValueParameter>& GetValueParams() const { return m_ValueParams; }
    const std::vector<NameToValueIndex>& GetVectorLookup() const { return m_VectorLookup; }
    const std::vector<NameToValueIndex>& GetMatrixLookup() const { return m_MatrixLookup; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const BuiltinShaderParamIndices& GetBuiltinParams() const { return m_BuiltinParams; }
    int GetValuesSize() const { return m_ValuesSize; }
    Status GetStatus() const { return m_Status; }

private:
    std::vector<ValueParameter> m_ValueParams;
    std::vector<NameToValueIndex> m_VectorLookup;
    std::vector<NameToValueIndex> m_MatrixLookup;
    std::vector<TextureParameter> m_TextureParams;
    BuiltinShaderParamIndices m_BuiltinParams;
    int m_ValuesSize;
    Status m_Status;
};
