#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

// The most texture units the device drives.
const int kMaxSupportedTextureUnitsGLES = 8;

// The cached GL state of one texture unit; every value starts, and after each invalidation
// returns to, a marker no real value equals, so that the next set reaches GL.
struct TextureUnitStateGLES
{
    TextureUnitStateGLES() { Invalidate(); }
    void Invalidate();

    TextureID texture;
    uint32_t colorCombiner;
    uint32_t alphaCombiner;
    // A texture-coordinate generation mode, -1 while unknown.
    int texGen;
    Matrix4x4f matrix;
    float bias;
    bool identityMatrix;
    // GL already holds the identity matrix for this unit.
    bool identityMatrixApplied;
    bool textureEnabled;
    bool texGenNeedsPositions;
    bool texGenNeedsNormals;
};
