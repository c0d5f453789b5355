#pragma once

#include "External/shadeform/Library/intchannels.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/TextureUnitStateGLES.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <GLES/gl.h>
#include <algorithm>
#include <cstring>
#include <vector>

// A 64x64 pixel-space device with as many texture units as the driver has, GL textures uploaded
// by raw GL calls, and quads drawn through the device's vertex buffers with positions and normals
// (so that texture units generating coordinates get them through the vertex binding).
class FixedFunctionTest : public HeadlessGfxDeviceTest
{
protected:
    void SetUp() override
    {
        HeadlessGfxDeviceTest::SetUp();
        m_SavedUnits = gGraphicsCaps.maxTexUnits;
        GLint units = 1;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
        gGraphicsCaps.maxTexUnits = std::min<int>(units, kMaxSupportedTextureUnitsGLES);
        device().InvalidateState();
        headless.SetUpPixelSpace();
    }

    void TearDown() override
    {
        for (GLESVBO* vbo : m_Buffers)
            device().DeleteVBO(vbo);
        for (GLuint texture : m_Textures)
            glDeleteTextures(1, &texture);
        gGraphicsCaps.maxTexUnits = m_SavedUnits;
        device().InvalidateState();
    }

    // A GL texture of width x height RGBA texels (rows from the bottom), sampled nearest, with
    // repeat wrapping; the device's unit cache is told nothing.
    GLuint UploadTexture(int width, int height, const std::vector<ColorRGBA32>& texels)
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        m_Textures.push_back(name);
        // What the raw calls changed is unknown to the device now.
        device().InvalidateState();
        headless.SetUpPixelSpace();
        return name;
    }

    GLuint UploadColor(ColorRGBA32 color) { return UploadTexture(1, 1, {color}); }

    // Red, green, blue and white quadrants: texel (0, 0) red, (1, 0) green, (0, 1) blue.
    GLuint UploadQuadrants()
    {
        return UploadTexture(2, 2,
                             {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255),
                              ColorRGBA32(0, 0, 255, 255), ColorRGBA32(255, 255, 255, 255)});
    }

    // A rectangle at depth z with one normal, drawn through a vertex buffer with positions and
    // normals.
    void DrawQuad(float x0, float y0, float x1, float y1, const Vector3f& normal, float z = 0.0F)
    {
        const Vector3f positions[4] = {Vector3f(x0, y0, z), Vector3f(x0, y1, z),
                                       Vector3f(x1, y0, z), Vector3f(x1, y1, z)};
        const Vector3f normals[4] = {normal, normal, normal, normal};
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        VertexBufferData data;
        std::memset(&data, 0, sizeof(data));
        data.channel[kShaderChannelVertex] = const_cast<Vector3f*>(positions);
        data.channel[kShaderChannelNormal] = const_cast<Vector3f*>(normals);
        data.vertexCount = 4;
        m_Buffers.push_back(static_cast<GLESVBO*>(device().CreateVBO()));
        GLESVBO& vbo = *m_Buffers.back();
        vbo.SetVertexOptimizeHint(VBO::kHintStatic);
        vbo.UpdateVertexData(data);
        vbo.UpdateIndexData(IndexBufferData{const_cast<uint16_t*>(indices), 2, 6});
        ShadeForm::ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelNormal, kVertexCompNormal);
        vbo.Draw(channels, 0, 6, kPrimitiveTriangles, 2, 0, 4, 0, 0);
    }

    // A rectangle drawn in immediate mode with texture coordinates (0, 0) to (1, 1) on every unit
    // and the current colour.
    void DrawImmediateQuad(float x0, float y0, float x1, float y1, float z = 0.0F)
    {
        device().ImmediateBegin(kPrimitiveQuads);
        device().ImmediateTexCoordAll(0, 0, 0);
        device().ImmediateVertex(x0, y0, z);
        device().ImmediateTexCoordAll(0, 1, 0);
        device().ImmediateVertex(x0, y1, z);
        device().ImmediateTexCoordAll(1, 1, 0);
        device().ImmediateVertex(x1, y1, z);
        device().ImmediateTexCoordAll(1, 0, 0);
        device().ImmediateVertex(x1, y0, z);
        device().ImmediateEnd();
    }

    ColorRGBA32 Pixel(int x, int y) const { return headless.ReadPixel(x, y); }

private:
    std::vector<GLESVBO*> m_Buffers;
    std::vector<GLuint> m_Textures;
    int m_SavedUnits = 1;
};
