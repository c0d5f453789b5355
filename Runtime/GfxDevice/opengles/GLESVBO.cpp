/*
 * Stores a mesh's vertices in one interleaved client copy and draws them with 16-bit indices from
 * client memory. Updating or unmapping refreshes the GL buffer from that copy, and Recreate
 * refills a new buffer from it. The stored channel pointers are real addresses for dynamic buffers
 * and offsets into the GL buffer for the others, so both draw calls first check that the buffer is
 * not lost. They then share one path, which reuses a recorded vertex array object where it can and
 * otherwise sets up the inputs itself.
 */
#include "Runtime/GfxDevice/opengles/GLESVBO.h"

#include "External/shadeform/Library/intchannels.h"
#include "Platform/System/Clock.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/VertexInputGLES.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <cstring>

namespace
{
const int kClientCopyAlignment = 32;

// Checked before the call so that draws without objects skip it.
bool VertexArrayObjectsServe(unsigned int vertexBuffer)
{
    return gGraphicsCaps.hasVertexArrayObject && vertexBuffer != 0;
}
} // namespace

GLESVBO::GLESVBO()
    : m_VertexBuffer(0)
    , m_BufferSize(0)
    , m_ClientCopy(nullptr)
{
    std::memset(&m_Vertices, 0, sizeof(m_Vertices));
    std::memset(&m_Indices, 0, sizeof(m_Indices));
}

GLESVBO::~GLESVBO()
{
    Cleanup();
}

void GLESVBO::UpdateVertexData(const VertexBufferData& data)
{
    VertexBufferData copy = data;
    // Clears the pointer in a local copy of the description, leaving the caller's untouched. It
    // must precede the size calculation, so that no room is counted for tangents.
    copy.channel[kShaderChannelTangent] = nullptr;
    const size_t size = CalculateVertexBufferSize(copy);
    // An update of the same size writes over the existing copy without allocating.
    if (size != m_BufferSize)
    {
        VEKTU_FREE(kMemGeometry, m_ClientCopy);
        m_ClientCopy = VEKTU_MALLOC_ALIGNED(kMemGeometry, size, kClientCopyAlignment);
        // Without memory for the copy the buffer holds no vertices rather than writing nowhere.
        m_BufferSize = m_ClientCopy != nullptr ? size : 0;
    }
    if (m_ClientCopy == nullptr)
        copy.vertexCount = 0;

    m_VertexStride = CopyVertexDataIntoStridedBuffer(copy, m_ClientCopy);
    // With a null base the channel pointers become plain offsets, which GL reads relative to the
    // bound buffer. A dynamic mesh has no GL buffer and needs addresses in the client copy.
    SetupStridedBuffer(copy, m_Hint == kHintDynamic ? m_ClientCopy : nullptr, m_VertexStride,
                       m_Vertices);
    if (m_VertexBuffer == 0 && m_Hint != kHintDynamic)
        glGenBuffers(1, &m_VertexBuffer);
    if (m_VertexBuffer != 0)
        UploadClientCopy();
    // The objects recorded the previous stride and offsets, which the new data may not share.
    DeleteVertexArrayObjects();
}

void GLESVBO::UpdateIndexData(const IndexBufferData& data)
{
    // Copies the description, not the indices: the memory it points to must stay valid for as long
    // as Draw may be called.
    m_Indices = data;
}

void GLESVBO::Draw(const ShadeForm::ChannelAssigns& channels, uint32_t firstIndexByte,
                   uint32_t indexCount, uint32_t topology, uint32_t primitiveCount, uint32_t,
                   uint32_t vertexCount, uint32_t missingChannels, int)
{
    if (m_Indices.indices == nullptr || IsVertexBufferLost())
        return;
    // The offset is in bytes, not indices: starting at 16-bit index 30 takes a firstIndexByte of
    // 60.
    const uint8_t* indices = static_cast<const uint8_t*>(m_Indices.indices) + firstIndexByte;
    DrawIndexed(channels, indices, indexCount, topology, primitiveCount, vertexCount,
                missingChannels);
}

void GLESVBO::DrawCustomIndexed(const ShadeForm::ChannelAssigns& channels, const void* indices,
                                uint32_t indexCount, uint32_t topology, uint32_t primitiveCount,
                                uint32_t, uint32_t, uint32_t vertexCount, uint32_t missingChannels,
                                int)
{
    if (IsVertexBufferLost())
        return;
    DrawIndexed(channels, indices, indexCount, topology, primitiveCount, vertexCount,
                missingChannels);
}

void GLESVBO::DrawIndexed(const ShadeForm::ChannelAssigns& channels, const void* indices,
                          uint32_t indexCount, uint32_t topology, uint32_t primitiveCount,
                          uint32_t vertexCount, uint32_t missingChannels)
{
    // The cache describes the default object's enabled arrays. Recording resets it and fills it
    // for the new object, so the old value is put back once the default object is bound again.
    const uint32_t savedTargets = GetVertexInputCacheGLES();
    bool recordInto = false;
    const bool usesVertexArrayObject =
        VertexArrayObjectsServe(m_VertexBuffer) && BindVertexArrayObject(channels, &recordInto);
    if (!usesVertexArrayObject || recordInto)
    {
        // GL ties each array pointer to the buffer bound when the pointer is set, so the bind must
        // come first. For a dynamic mesh the name is 0, which makes GL read the pointers as client
        // addresses.
        glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
        SetupVertexInput(channels, m_Vertices.channel, m_VertexStride, missingChannels);
    }
    GfxDevice& device = GetRealGfxDevice();
    device.BeforeDrawCall(false);

    // Any topology other than a triangle list is drawn as a strip.
    const bool strip = topology != kPrimitiveTriangles;
    const uint64_t start = platform::GetAbsoluteTicks();
    glDrawElements(strip ? GL_TRIANGLE_STRIP : GL_TRIANGLES, static_cast<GLsizei>(indexCount),
                   GL_UNSIGNED_SHORT, indices);
    // Measures the time spent inside the call, not the time the GPU takes to draw.
    const uint64_t ticks = platform::GetAbsoluteTicks() - start;
    device.GetFrameStats().AddDrawCall(static_cast<int>(primitiveCount),
                                       static_cast<int>(vertexCount), ticks,
                                       GetPrimitiveCount(static_cast<int>(indexCount), strip));

    if (usesVertexArrayObject)
    {
        glBindVertexArrayOES(0);
        SetVertexInputCacheGLES(savedTargets);
    }
}

bool GLESVBO::BindVertexArrayObject(const ShadeForm::ChannelAssigns& channels, bool* recordInto)
{
    const DeviceStateGLES& state = GetRealGfxDevice().GetGLESState();
    // Coordinates generated from positions or normals are bound per draw, outside any object.
    const bool eligible =
        channels.IsDirectlyWired() && state.texgenPositionMask == 0 && state.texgenNormalMask == 0;
    if (eligible)
    {
        const auto found = m_VAOs.find(channels.GetSourceMap());
        if (found != m_VAOs.end())
        {
            glBindVertexArrayOES(found->second);
            return true;
        }
    }
    // Both failure returns below need the default object bound, since the caller then sets up the
    // inputs there.
    glBindVertexArrayOES(0);
    if (!eligible)
        return false;
    GLuint vertexArray = 0;
    glGenVertexArraysOES(1, &vertexArray);
    if (vertexArray == 0)
        return false;
    m_VAOs[channels.GetSourceMap()] = vertexArray;
    // A new object has every array disabled: the set-up below records them all into it.
    SetVertexInputCacheGLES(0);
    // From here until the caller binds 0 again, input set-up is stored in this object. Later draws
    // with the same source map find it above and skip the set-up.
    glBindVertexArrayOES(vertexArray);
    *recordInto = true;
    return true;
}

void GLESVBO::Recreate()
{
    if (m_Hint != kHintDynamic)
    {
        // The old name is dropped without a delete, which suits a buffer that went away with its
        // context; a live one would leak. The vertices come from the client copy.
        m_VertexBuffer = 0;
        glGenBuffers(1, &m_VertexBuffer);
        if (m_VertexBuffer != 0)
            UploadClientCopy();
    }
    DeleteVertexArrayObjects();
}

bool GLESVBO::MapVertexBuffer(VertexBufferData& out)
{
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    // Edits always go to the client copy: a lost buffer's stored pointers are offsets into a GL
    // buffer that does not exist.
    SetupStridedBuffer(m_Vertices, m_ClientCopy, m_VertexStride, out);
    m_IsMapped = true;
    return true;
}

void GLESVBO::UnmapVertexBuffer()
{
    m_IsMapped = false;
    // The buffer's name and layout stay the same, so recorded vertex array objects remain usable.
    // A dynamic mesh has nothing to upload because draws read the client copy directly.
    if (m_VertexBuffer != 0)
        UploadClientCopy();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool GLESVBO::IsVertexBufferLost() const
{
    // Without a GL buffer the stored offsets would be taken for addresses, so such a mesh must not
    // be drawn. Dynamic meshes never count as lost.
    return m_VertexBuffer == 0 && m_Hint != kHintDynamic;
}

void GLESVBO::Cleanup()
{
    if (m_VertexBuffer != 0)
        glDeleteBuffers(1, &m_VertexBuffer);
    m_VertexBuffer = 0;
    VEKTU_FREE(kMemGeometry, m_ClientCopy);
    m_ClientCopy = nullptr;
    // A size of zero makes the next UpdateVertexData allocate a new copy, so the object can be
    // filled again after this.
    m_BufferSize = 0;
    DeleteVertexArrayObjects();
}

void GLESVBO::UploadClientCopy()
{
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_BufferSize), m_ClientCopy,
                 GL_STATIC_DRAW);
    // Left bound, the buffer would turn client addresses set later into offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    GetRealGfxDevice().GetFrameStats().AddUploadVBO(static_cast<int>(m_BufferSize));
}

void GLESVBO::DeleteVertexArrayObjects()
{
    // Without the extension its functions must not be called, and the map is empty because no
    // objects were made.
    if (!gGraphicsCaps.hasVertexArrayObject)
        return;
    glBindVertexArrayOES(0);
    for (const auto& entry : m_VAOs)
        glDeleteVertexArraysOES(1, &entry.second);
    m_VAOs.clear();
}
