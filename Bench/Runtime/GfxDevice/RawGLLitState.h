#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <GLES/gl.h>

// The GL state of the raw sides of the lit frame benchmarks, as the device's vertex-lit pass of
// one texture leaves it: depth test and write, back faces culled (clockwise front faces),
// lighting on with every light off, unit 0 alone modulating its texture, no specular or emission,
// client arrays of positions, normals and unit 0's coordinates, nothing bound. The device forgets
// its own state before and after.
inline void BeginRawLitState(int width, int height, const Matrix4x4f& projection)
{
    static const float kNoColor[4] = {0.0F, 0.0F, 0.0F, 1.0F};
    GetGfxDevice().InvalidateState();
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.GetPtr());
    glMatrixMode(GL_MODELVIEW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_LIGHTING);
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    for (GLint unit = units - 1; unit >= 0; --unit)
    {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kNoColor);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, kNoColor);
    for (int l = 0; l < 8; ++l)
        glDisable(GL_LIGHT0 + l);
}

inline void EndRawLitState()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    GetGfxDevice().InvalidateState();
}
