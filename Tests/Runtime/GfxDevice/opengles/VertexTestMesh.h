#pragma once

#include "External/shadeform/Library/intchannels.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Shaders/VBO.h"

#include <cstdint>
#include <cstring>
#include <vector>

// A rectangle of four vertices in one colour, in strip order (bottom left, top left, bottom right,
// top right), with every channel filled with values that differ per vertex, as separate arrays.
struct VertexTestMesh
{
    VertexTestMesh(float x0, float y0, float x1, float y1, ColorRGBA32 color)
    {
        const Vector3f corners[4] = {Vector3f(x0, y0, 0.0F), Vector3f(x0, y1, 0.0F),
                                     Vector3f(x1, y0, 0.0F), Vector3f(x1, y1, 0.0F)};
        for (int i = 0; i < 4; ++i)
        {
            const float f = static_cast<float>(i);
            positions.push_back(corners[i]);
            normals.push_back(Vector3f(0.0F, f, 1.0F));
            colors.push_back(color);
            uv0.push_back(Vector2f(f, 0.5F));
            uv1.push_back(Vector2f(0.25F, f));
            tangents.push_back(Vector4f(1.0F, 0.0F, f, -1.0F));
        }
    }

    // The channels of the mask, each in its own array.
    VertexBufferData Data(uint32_t channelMask)
    {
        VertexBufferData data;
        std::memset(&data, 0, sizeof(data));
        void* arrays[kShaderChannelCount] = {positions.data(), normals.data(), colors.data(),
                                             uv0.data(),       uv1.data(),     tangents.data()};
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            if (channelMask & (1u << channel))
                data.channel[channel] = arrays[channel];
        }
        data.vertexCount = static_cast<int>(positions.size());
        return data;
    }

    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector2f> uv0;
    std::vector<Vector2f> uv1;
    std::vector<Vector4f> tangents;
};

const uint16_t kRectangleTriangles[6] = {0, 1, 2, 2, 1, 3};
const uint16_t kRectangleStrip[4] = {0, 1, 2, 3};

// Positions and colours, each fed by its own channel.
inline ShadeForm::ChannelAssigns PositionsAndColors()
{
    ShadeForm::ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    return channels;
}
