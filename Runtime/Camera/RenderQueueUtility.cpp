#include "Runtime/Camera/RenderQueueUtility.h"

#include "Runtime/GfxDevice/GfxDevice.h"

void GLSetupMatrix(const Matrix4x4f& matrix, int transformType)
{
    GetGfxDevice().SetWorldMatrixAndType(matrix.GetPtr(),
                                         static_cast<TransformType>(transformType));
}
