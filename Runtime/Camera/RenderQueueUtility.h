#pragma once

#include "Runtime/Math/Matrix4x4f.h"

// The render-queue services that render loops and renderers share.

// Loads an object's world matrix into the device with the normal fix-up and winding its
// transform type (TransformType bits) needs.
void GLSetupMatrix(const Matrix4x4f& matrix, int transformType);
