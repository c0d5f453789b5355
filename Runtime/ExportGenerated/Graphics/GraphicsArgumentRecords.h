/*
 * Lays out the structs through which managed drawing code passes many arguments as one pointer.
 * The bindings read the fields straight from the caller's memory, with no conversion, so order,
 * size and padding must agree with the managed structs byte for byte. The assertions stop the
 * build when a field moves; a change here needs the same change on the managed side.
 */
#pragma once

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <cstddef>

// The native twins of the argument records the managed Graphics class fills for its drawing
// calls, field for field in the managed order. References are MonoObject pointers, so sizes and
// offsets are those of 8-byte references; the managed side checks the same figures.

// VektuEngine.InternalDrawTextureArguments.
struct MonoInternalDrawTextureArguments
{
    Rectf screenRect;
    MonoObject* texture;
    Rectf sourceRect;
    // Four ints in the order left, right, top, bottom. As all have the same type, two swapped
    // names would shift no other field.
    int leftBorder;
    int rightBorder;
    int topBorder;
    int bottomBorder;
    // Four bytes at 56 to 59; the next four are padding, because the reference after them must
    // start at a multiple of 8, which is 64.
    ColorRGBA32 color;
    MonoObject* material;
};
static_assert(offsetof(MonoInternalDrawTextureArguments, screenRect) == 0);
static_assert(offsetof(MonoInternalDrawTextureArguments, texture) == 16);
static_assert(offsetof(MonoInternalDrawTextureArguments, sourceRect) == 24);
static_assert(offsetof(MonoInternalDrawTextureArguments, leftBorder) == 40);
static_assert(offsetof(MonoInternalDrawTextureArguments, rightBorder) == 44);
static_assert(offsetof(MonoInternalDrawTextureArguments, topBorder) == 48);
static_assert(offsetof(MonoInternalDrawTextureArguments, bottomBorder) == 52);
static_assert(offsetof(MonoInternalDrawTextureArguments, color) == 56);
static_assert(offsetof(MonoInternalDrawTextureArguments, material) == 64);
static_assert(sizeof(MonoInternalDrawTextureArguments) == 72);

// VektuEngine.Internal_DrawMeshTRArguments.
struct MonoInternal_DrawMeshTRArguments
{
    MonoObject* properties;
    MonoObject* material;
    MonoObject* mesh;
    MonoObject* camera;
    int layer;
    int submeshIndex;
    // Four floats fill 40 to 55, so the position starts at 56.
    Quaternionf rotation;
    Vector3f position;
};
static_assert(offsetof(MonoInternal_DrawMeshTRArguments, properties) == 0);
static_assert(offsetof(MonoInternal_DrawMeshTRArguments, material) == 8);
static_assert(offsetof(MonoInternal_DrawMeshTRArguments, mesh) == 16);
static_assert(offsetof(MonoInternal_DrawMeshTRArguments, camera) == 24);
static_assert(offsetof(MonoInternal_DrawMeshTRArguments, layer) == 32);
static_assert(offsetof(MonoInternal_DrawMeshTRArguments, submeshIndex) == 36);
static_assert(offsetof(MonoInternal_DrawMeshTRArguments, rotation) == 40);
static_assert(offsetof(MonoInternal_DrawMeshTRArguments, position) == 56);
// The position ends at 56 + 12 = 68, and the size is rounded up to 72 for the 8-byte alignment of
// the references.
static_assert(sizeof(MonoInternal_DrawMeshTRArguments) == 72);

// VektuEngine.Internal_DrawMeshMatrixArguments.
struct MonoInternal_DrawMeshMatrixArguments
{
    MonoObject* properties;
    MonoObject* material;
    MonoObject* mesh;
    MonoObject* camera;
    int layer;
    int submeshIndex;
    Matrix4x4f matrix;
};
// Four references of 8 bytes come before the layer, hence 32.
static_assert(offsetof(MonoInternal_DrawMeshMatrixArguments, layer) == 32);
static_assert(offsetof(MonoInternal_DrawMeshMatrixArguments, submeshIndex) == 36);
static_assert(offsetof(MonoInternal_DrawMeshMatrixArguments, matrix) == 40);
// Sixteen floats after offset 40: 40 + 64 = 104, with no padding at the end.
static_assert(sizeof(MonoInternal_DrawMeshMatrixArguments) == 104);
