#pragma once

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

// Conversions between the rotation forms: quaternions, rotation matrices, Euler angles, from-to
// and look rotations. Euler angles (x, y, z) rotate about z first, then x, then y (the matrix
// Ry·Rx·Rz); angles are radians.

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m);
// The same upper-left 3x3; the fourth row and column are (0, 0, 0, 1).
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m);
// Rotation matrix to unit quaternion.
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q);

// Euler angles of a rotation matrix, each brought into [-1e-4, 2pi - 1e-4). At the gimbal poles
// (|m(1,2)| >= 0.999) z is 0, y carries the whole turn and the result is false.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler);
// Each angle below -1e-4 gains a full turn; each above 2pi - 1e-4 loses one.
Vector3f MakePositive(const Vector3f& euler);
Vector3f QuaternionToEuler(const Quaternionf& q);
// Not normalised.
Quaternionf EulerToQuaternion(const Vector3f& euler);

// Shortest rotation turning the unit vector from onto the unit vector to.
Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to);
// As above for vectors of any length; the identity when either is shorter than epsilon.
Quaternionf FromToQuaternionSafe(const Vector3f& from, const Vector3f& to);

// The rotation whose z axis is view and whose y axis lies in the plane of view and up. False,
// with *m untouched, when view or up × view is shorter than epsilon.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* m);
// As LookRotationToMatrix; *q is untouched on failure.
bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf* q);
