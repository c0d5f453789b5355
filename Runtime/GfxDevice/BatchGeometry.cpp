/*
 * Copies meshes into shared batch buffers so that several can be drawn together. TransformVertices
 * packs the vertices with the matrix applied, and TransformIndices shifts the matching indices
 * from firstVertex to base, the place of those vertices in the batch. AppendMeshIndices joins
 * indices without shifting them. Both index routines pad odd strips to an even length, so the two
 * joining indices put the next strip at an even position and its winding holds. The caller
 * provides the room, which for indices is GetMaxBatchedIndices.
 */
#include "Runtime/GfxDevice/BatchGeometry.h"

#include "Runtime/Filters/Mesh/TransformVertex.h"
#include "Runtime/Shaders/VBO.h"

#include <cstring>

namespace
{
const uint32_t kCacheLine = 32;

void PrefetchIndices(const uint16_t* source, uint32_t count)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(source);
    // One hint per step of kCacheLine bytes: 100 indices are 200 bytes and take 7 hints.
    for (uint32_t offset = 0; offset < count * sizeof(uint16_t); offset += kCacheLine)
        __builtin_prefetch(bytes + offset);
}

// Adds the offset to both halves of each pair; valid indices never carry or borrow across the
// halves. An odd last index is done alone.
void RebaseIndices(uint16_t* destination, const uint16_t* source, uint32_t count, int offset)
{
    const uint32_t magnitude = static_cast<uint32_t>(offset < 0 ? -offset : offset);
    // Offset 5 gives 0x00050005, which turns the pair 0x00040003 into 0x00090008. A negative
    // offset is subtracted by magnitude, because adding its two's complement would carry from the
    // low half into the high one.
    const uint32_t pairDelta = magnitude | (magnitude << 16);
    const uint32_t pairs = count / 2;
    for (uint32_t pair = 0; pair < pairs; ++pair)
    {
        uint32_t word;
        // Copied through memcpy because 16-bit indices need not lie on a 4-byte boundary.
        std::memcpy(&word, source + 2 * pair, sizeof(word));
        word = offset < 0 ? word - pairDelta : word + pairDelta;
        std::memcpy(destination + 2 * pair, &word, sizeof(word));
    }
    if (count % 2 != 0)
        destination[count - 1] = static_cast<uint16_t>(source[count - 1] + offset);
}
} // namespace

uint32_t AppendMeshIndices(uint16_t* buffer, uint32_t count, const uint16_t* source, uint32_t n,
                           bool strip)
{
    // Returns before source[0] is read and before a join is written for an empty mesh.
    if (n == 0)
        return count;
    if (strip && count != 0)
    {
        // Appending strip 3 4 5 to 0 1 2 2 writes 2 3, then 3 4 5, then the pad 5, which makes 10
        // indices in all.
        buffer[count] = buffer[count - 1];
        buffer[count + 1] = source[0];
        count += 2;
    }
    std::memcpy(buffer + count, source, n * sizeof(uint16_t));
    count += n;
    if (strip && n % 2 != 0)
    {
        buffer[count] = buffer[count - 1];
        ++count;
    }
    return count;
}

int TransformIndices(uint16_t* destination, const void* source, uint32_t firstIndexByte,
                     uint32_t count, uint32_t firstVertex, uint32_t base, bool strip)
{
    if (count == 0)
        return 0;
    const uint16_t* indices =
        reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(source) + firstIndexByte);
    PrefetchIndices(indices, count);
    // Signed, as base may be below firstVertex: with firstVertex 100 and base 40, index 103
    // becomes 43.
    const int offset = static_cast<int>(base) - static_cast<int>(firstVertex);
    uint16_t* out = destination;
    if (strip && base != 0)
    {
        // A non-zero base stands for earlier output, so an index must already lie just before
        // destination. That one is already rebased; the new strip's first index still needs the
        // offset.
        out[0] = out[-1];
        out[1] = static_cast<uint16_t>(indices[0] + offset);
        out += 2;
    }
    RebaseIndices(out, indices, count, offset);
    out += count;
    if (strip && count % 2 != 0)
    {
        out[0] = out[-1];
        ++out;
    }
    // Counts the joining and padding indices too, so the caller can advance by the result.
    return static_cast<int>(out - destination);
}

int GetTransformedVertexSize(const VertexBufferData& data)
{
    int size = kChannelVertexSize[kShaderChannelVertex];
    for (int channel = kShaderChannelVertex + 1; channel < kShaderChannelCount; ++channel)
        if (data.channel[channel] != nullptr)
            size += kChannelVertexSize[channel];
    return size;
}

int TransformVertices(uint8_t* destination, const Matrix4x4f& matrix, const VertexBufferData& data,
                      uint32_t firstVertex, uint32_t count)
{
    const uint8_t* source[kShaderChannelCount];
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const uint8_t* base = static_cast<const uint8_t*>(data.channel[channel]);
        const size_t step = data.stride != 0 ? data.stride : kChannelVertexSize[channel];
        // An absent channel stays null rather than becoming an offset from null, which keeps it
        // recognisable as absent further on.
        source[channel] = base != nullptr ? base + step * firstVertex : nullptr;
    }
    if (data.stride != 0)
    {
        TransformVerticesStridedARM(source[kShaderChannelVertex], source[kShaderChannelNormal],
                                    source[kShaderChannelColor], source[kShaderChannelTexCoord0],
                                    source[kShaderChannelTexCoord1], source[kShaderChannelTangent],
                                    destination, matrix, count, static_cast<uint32_t>(data.stride));
        return static_cast<int>(count);
    }
    // Separate arrays are the reference routine's case with each channel's own step.
    const int vertexSize = GetTransformedVertexSize(data);
    for (uint32_t vertex = 0; vertex < count; ++vertex)
    {
        const uint8_t* one[kShaderChannelCount];
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
            one[channel] = source[channel] != nullptr
                               ? source[channel] + size_t(vertex) * kChannelVertexSize[channel]
                               : nullptr;
        // The routine takes a single stride for all channels, but separate arrays advance by
        // different sizes, so each call handles one vertex with stride 0. The destination then
        // moves on by the size of the channels present.
        TransformVerticesStridedREF(one[kShaderChannelVertex], one[kShaderChannelNormal],
                                    one[kShaderChannelColor], one[kShaderChannelTexCoord0],
                                    one[kShaderChannelTexCoord1], one[kShaderChannelTangent],
                                    destination, matrix, 1, 0);
        destination += vertexSize;
    }
    return static_cast<int>(count);
}
