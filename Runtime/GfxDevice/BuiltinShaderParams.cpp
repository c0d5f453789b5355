/*
 * Sets the starting values of the built-in parameters and records, by internal matrix name, where
 * a GPU program expects each matrix.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    const BuiltinShaderVectorParam lightPositions[] = {
        kShaderVecVektuLightPosition0, kShaderVecVektuLightPosition1, kShaderVecVektuLightPosition2,
        kShaderVecVektuLightPosition3};
    for (BuiltinShaderVectorParam position : lightPositions)
        m_Vectors[position] = Vector4f(1.0F, 0.0F, 0.0F, 0.0F);
}

BuiltinShaderParamIndices::BuiltinShaderParamIndices()
{
    // With -1 everywhere, a matrix the program does not use differs from one at program index 0.
    for (BuiltinShaderParamIndex& entry : m_Matrices)
        entry = BuiltinShaderParamIndex{-1, 0, 0};
}

bool BuiltinShaderParamIndices::CheckMatrixParam(const char* name, int gpuIndex, int rows,
                                                 int columns)
{
    int index = 0;
    if (!IsMatrixInternalParam(name, &index))
        return false;
    // A repeated name overwrites the earlier record. Rows and columns are narrowed to 16 bits.
    m_Matrices[index] = BuiltinShaderParamIndex{gpuIndex, static_cast<uint16_t>(rows),
                                                static_cast<uint16_t>(columns)};
    return true;
}
