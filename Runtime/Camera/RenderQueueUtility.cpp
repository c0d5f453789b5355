/*
 * Holds small helpers that load object matrices into the device and decide whether a material's
 * pass may draw at the current quality level. The pass check compares the options a pass asks for
 * with those the quality settings turn on.
 */
#include "Runtime/Camera/RenderQueueUtility.h"

#include "External/shadeform/Library/intshader.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Material.h"

void GLSetupMatrix(const Matrix4x4f& matrix, int transformType)
{
    GetGfxDevice().SetWorldMatrixAndType(matrix.GetPtr(),
                                         static_cast<TransformType>(transformType));
}

void GLSetupMatrixFromTransform(Transform& transform)
{
    Matrix4x4f matrix;
    const TransformType type = transform.CalculateTransformMatrix(matrix);
    GLSetupMatrix(matrix, type);
}

uint32_t GetCurrentRenderOptions()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // An empty list of quality levels is caught here because GetCurrent needs a level to return.
    if (quality == nullptr || quality->GetQualitySettings().empty())
        return 0;
    return quality->GetCurrent().softVegetation ? ShadeForm::Pass::kSoftVegetationOption : 0;
}

bool HasRequiredRenderOptions(uint32_t renderOptions, uint32_t passOptions)
{
    // The light mode bits are masked out first. A pass that needs soft vegetation fails when
    // renderOptions is 0, while one that requires nothing always succeeds.
    const uint32_t required = passOptions & ~static_cast<uint32_t>(ShadeForm::Pass::kLightModeMask);
    return (required & renderOptions) == required;
}

bool CheckShouldRenderPass(int passIndex, Vektu::Material& material)
{
    const ShadeForm::IntShader* shader = material.GetShader()->GetShadeFormShader();
    if (shader == nullptr || shader->GetSubShaderCount() == 0)
        return false;
    // Only the first sub-shader is consulted, and passIndex counts its valid passes.
    const ShadeForm::SubShader& sub = shader->GetSubShader(0);
    if (passIndex < 0 || passIndex >= sub.GetValidPassCount())
        return false;
    return HasRequiredRenderOptions(GetCurrentRenderOptions(),
                                    static_cast<uint32_t>(sub.GetPass(passIndex)->GetOptions()));
}
