#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

class Transform;
namespace Vektu
{
class Material;
}

// The render-queue services that render loops and renderers share.

// Loads an object's world matrix into the device with the normal fix-up and winding its
// transform type (TransformType bits) needs.
void GLSetupMatrix(const Matrix4x4f& matrix, int transformType);
// The transform's world matrix and type, as the transform computes them.
void GLSetupMatrixFromTransform(Transform& transform);

// The render options of the current quality level: bit 0 soft vegetation. 0 without quality
// settings.
uint32_t GetCurrentRenderOptions();
// Whether the render options hold every option of a pass's options (its light mode aside).
bool HasRequiredRenderOptions(uint32_t renderOptions, uint32_t passOptions);
// Whether every render option that pass of the material's shader requires is on.
bool CheckShouldRenderPass(int passIndex, Vektu::Material& material);
