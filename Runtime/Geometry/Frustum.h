#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

// The eight corners of the frustum of a clip-to-world matrix: the near face (-1, -1, -1),
// (1, -1, -1), (1, 1, -1), (-1, 1, -1), then the far face in the same order at z = 1.
void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f out[8]);
