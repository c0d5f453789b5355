#pragma once

#include "Runtime/Shaders/VBO.h"

#include <cstdint>
#include <map>

// A mesh's vertex buffer on OpenGL ES: the vertices interleaved (tangents dropped: fixed-function
// rendering never reads them) in a client copy kept for the buffer's whole life, uploaded into a
// GL buffer unless the hint is dynamic. Where the device has vertex array objects, each source
// channel mask drawn through a directly wired pass gets its own, made on its first draw and
// deleted whenever the vertices change.
class GLESVBO : public VBO
{
public:
    GLESVBO();
    ~GLESVBO() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    // Draws nothing without index data, or while the buffer is lost.
    void Draw(const ShadeForm::ChannelAssigns& channels, uint32_t firstIndexByte,
              uint32_t indexCount, uint32_t topology, uint32_t primitiveCount, uint32_t firstVertex,
              uint32_t vertexCount, uint32_t missingChannels, int channelMask) override;
    // Draws nothing while the buffer is lost.
    void DrawCustomIndexed(const ShadeForm::ChannelAssigns& channels, const void* indices,
                           uint32_t indexCount, uint32_t topology, uint32_t primitiveCount,
                           uint32_t firstVertex, uint32_t endVertex, uint32_t vertexCount,
                           uint32_t missingChannels, int channelMask) override;
    void Recreate() override;
    using VBO::MapVertexBuffer;
    // Hands out the client copy; the whole copy is uploaded again on unmap.
    bool MapVertexBuffer(VertexBufferData& out) override;
    void UnmapVertexBuffer() override;
    bool IsVertexBufferLost() const override;
    int GetRuntimeMemorySize() const override { return static_cast<int>(m_BufferSize); }

    // Deletes the GL buffer and the client copy.
    void Cleanup();

    unsigned int GetGLBuffer() const { return m_VertexBuffer; }
    int GetVertexArrayObjectCount() const { return static_cast<int>(m_VAOs.size()); }
    const VertexBufferData& GetStoredVertexData() const { return m_Vertices; }
    const void* GetClientCopy() const { return m_ClientCopy; }

private:
    void UploadClientCopy();
    void DeleteVertexArrayObjects();
    void DrawIndexed(const ShadeForm::ChannelAssigns& channels, const void* indices,
                     uint32_t indexCount, uint32_t topology, uint32_t primitiveCount,
                     uint32_t vertexCount, uint32_t missingChannels);
    // Binds the vertex array object for the channels when one serves them; false when the
    // vertex inputs must be set up in the default one. Only with objects and a GL buffer.
    bool BindVertexArrayObject(const ShadeForm::ChannelAssigns& channels, bool* recordInto);

    VertexBufferData m_Vertices;
    IndexBufferData m_Indices;
    unsigned int m_VertexBuffer;
    size_t m_BufferSize;
    void* m_ClientCopy;
    std::map<uint32_t, unsigned int> m_VAOs;
};
