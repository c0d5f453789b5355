/*
 * Maps the corners of the -1 to 1 clip cube through clipToWorld; out[i] and out[i + 4] end the
 * same side edge.
 */
#include "Runtime/Geometry/Frustum.h"

void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f out[8])
{
    static const Vector3f kClipCorners[8] = {
        {-1.0F, -1.0F, -1.0F}, {1.0F, -1.0F, -1.0F}, {1.0F, 1.0F, -1.0F}, {-1.0F, 1.0F, -1.0F},
        {-1.0F, -1.0F, 1.0F},  {1.0F, -1.0F, 1.0F},  {1.0F, 1.0F, 1.0F},  {-1.0F, 1.0F, 1.0F},
    };
    for (int i = 0; i < 8; ++i)
        clipToWorld.PerspectiveMultiplyPoint3(kClipCorners[i], out[i]);
}
