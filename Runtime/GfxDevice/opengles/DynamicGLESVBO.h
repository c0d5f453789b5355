#pragma once

#include "Runtime/Shaders/VBO.h"

#include <cstddef>
#include <cstdint>

// The dynamic buffer on OpenGL ES: chunks live in client memory that is reused frame after frame
// and only grows; quads are drawn through one list of 16380 quads built on first use.
class DynamicGLESVBO : public DynamicVBO
{
public:
    static constexpr int kQuadCount = 16380;
    static constexpr size_t kInitialVertexBytes = 32768;
    static constexpr size_t kInitialIndexBytes = 8096;

    DynamicGLESVBO();
    ~DynamicGLESVBO() override;

    // False, keeping the memory it had, when the vertex or the index memory cannot grow.
    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, RenderMode mode,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const ShadeForm::ChannelAssigns& channels, int primitiveCount) override;

    size_t GetVertexCapacity() const { return m_VertexCapacity; }
    size_t GetIndexCapacity() const { return m_IndexCapacity; }

private:
    void DrawByMode();

    void* m_ChannelData[kShaderChannelCount];
    uint16_t* m_QuadIndices;
    void* m_VertexMemory;
    size_t m_VertexCapacity;
    void* m_IndexMemory;
    size_t m_IndexCapacity;
    RenderMode m_LastRenderMode;
};
