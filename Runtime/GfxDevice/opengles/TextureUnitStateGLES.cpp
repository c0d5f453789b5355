/*
 * Resets one texture unit's cached values to markers and flags its identity matrix as not yet
 * applied, so the next sets reach GL.
 */
#include "Runtime/GfxDevice/opengles/TextureUnitStateGLES.h"

void TextureUnitStateGLES::Invalidate()
{
    texture = -1;
    colorCombiner = 0xFFFFFFFFu;
    alphaCombiner = 0xFFFFFFFFu;
    texGen = -1;
    matrix = Matrix4x4f::identity;
    bias = 1000000.0F;
    identityMatrix = true;
    identityMatrixApplied = false;
    textureEnabled = false;
    texGenNeedsPositions = false;
    texGenNeedsNormals = false;
}
