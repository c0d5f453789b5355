#pragma once

#include "External/shadeform/Library/texenv.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

// The current value of every built-in shader parameter, held by the device: the vectors (light
// positions start at (1, 0, 0, 0), everything else at zero), the matrices (zero) and the texture
// environments of the generated textures. Camera, lights, fog and time write them; the property
// look-ups read them by the index an interned built-in name carries. Main thread only.
class BuiltinShaderParamValues
{
public:
    BuiltinShaderParamValues();
    BuiltinShaderParamValues(const BuiltinShaderParamValues&) = delete;
    BuiltinShaderParamValues& operator=(const BuiltinShaderParamValues&) = delete;

    const Vector4f& GetVectorParam(BuiltinShaderVectorParam param) const
    {
        return m_Vectors[param];
    }
    Vector4f& GetWritableVectorParam(BuiltinShaderVectorParam param) { return m_Vectors[param]; }
    void SetVectorParam(BuiltinShaderVectorParam param, const Vector4f& value)
    {
        m_Vectors[param] = value;
    }

    const Matrix4x4f& GetMatrixParam(BuiltinShaderMatrixParam param) const
    {
        return m_Matrices[param];
    }
    void SetMatrixParam(BuiltinShaderMatrixParam param, const Matrix4x4f& value)
    {
        m_Matrices[param] = value;
    }

    ShadeForm::TexEnv& GetTexEnvParam(BuiltinShaderTexEnvParam param) { return m_TexEnvs[param]; }
    const ShadeForm::TexEnv& GetTexEnvParam(BuiltinShaderTexEnvParam param) const
    {
        return m_TexEnvs[param];
    }

private:
    Vector4f m_Vectors[kShaderVecCount];
    Matrix4x4f m_Matrices[kShaderMatCount];
    ShadeForm::TexEnv m_TexEnvs[kShaderTexEnvCount];
};

// Where a GPU program expects one internal matrix: its program index (-1 when it has none) and
// its size.
struct BuiltinShaderParamIndex
{
    int gpuIndex;
    uint16_t rows;
    uint16_t columns;
};

// One entry per internal matrix, each starting unused (-1, 0, 0).
class BuiltinShaderParamIndices
{
public:
    BuiltinShaderParamIndices();

    // When the name is an internal matrix, records where the program expects it and answers
    // true; otherwise false.
    bool CheckMatrixParam(const char* name, int gpuIndex, int rows, int columns);
    const BuiltinShaderParamIndex& GetMatrixIndex(BuiltinShaderInternalMatrixParam param) const
    {
        return m_Matrices[param];
    }

private:
    BuiltinShaderParamIndex m_Matrices[kShaderInternalMatCount];
};
