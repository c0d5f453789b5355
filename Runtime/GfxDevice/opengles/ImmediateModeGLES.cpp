/*
 * Gathers vertices one at a time on the CPU and draws them through OpenGL ES 1.1 client arrays.
 * Begin picks the primitive type, the attribute setters change one current vertex, and AddVertex
 * appends a copy of it. A long primitive goes out in pieces: once IsPieceFull answers true, the
 * vertices are bound and drawn, and StartNextPiece prepares the list for the rest.
 * BindVertexArrays must come before DrawPrimitives, with no vertices added between them.
 */
#include "Runtime/GfxDevice/opengles/ImmediateModeGLES.h"

#include "Runtime/GfxDevice/opengles/QuadIndexListGLES.h"

#include <GLES/gl.h>
#include <algorithm>
#include <cstddef>

namespace
{
const GLsizei kStride = sizeof(ImmediateVertexGLES);

// Clamps first, so 1.5 gives 255; the fraction is then cut off, so 0.5 gives 127.
uint8_t ColorByte(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0F, 1.0F) * 255.0F);
}
} // namespace

ImmediateModeGLES::ImmediateModeGLES()
    : m_Vertices(kMemImmediateGeometry)
    , m_Current()
    , m_Type(kPrimitiveTriangles)
    , m_QuadIndices(CreateQuadIndexListGLES(kQuadCount, kMemImmediateGeometry))
{
}

ImmediateModeGLES::~ImmediateModeGLES()
{
    FreeQuadIndexListGLES(m_QuadIndices, kMemImmediateGeometry);
}

// The current vertex is not reset, so colour and coordinates set earlier carry over into the new
// primitive.
void ImmediateModeGLES::Begin(GfxPrimitiveType type)
{
    m_Type = type;
    m_Vertices.clear();
}

void ImmediateModeGLES::AddVertex(float x, float y, float z)
{
    m_Current.vertex = Vector3f(x, y, z);
    m_Vertices.push_back(m_Current);
}

void ImmediateModeGLES::SetColor(float r, float g, float b, float a)
{
    m_Current.color[0] = ColorByte(r);
    m_Current.color[1] = ColorByte(g);
    m_Current.color[2] = ColorByte(b);
    m_Current.color[3] = ColorByte(a);
}

void ImmediateModeGLES::SetTexCoord(int unit, float x, float y)
{
    m_Current.texCoords[unit] = Vector2f(x, y);
}

void ImmediateModeGLES::SetTexCoordAll(float x, float y)
{
    for (Vector2f& texCoord : m_Current.texCoords)
        texCoord = Vector2f(x, y);
}

bool ImmediateModeGLES::IsPieceFull() const
{
    const size_t count = m_Vertices.size();
    // Strips, quads and lines all use 4. As 252 divides by both 3 and 4, every type can split
    // exactly there.
    const size_t primitiveSize = m_Type == kPrimitiveTriangles ? 3 : 4;
    return count >= static_cast<size_t>(kMaxPieceVertices) && count % primitiveSize == 0;
}

void ImmediateModeGLES::StartNextPiece()
{
    if (m_Type != kPrimitiveTriangleStrip || m_Vertices.size() < 2)
    {
        m_Vertices.clear();
        return;
    }
    // Copied out before the clear, which would otherwise discard them.
    const ImmediateVertexGLES last[2] = {m_Vertices[m_Vertices.size() - 2], m_Vertices.back()};
    m_Vertices.clear();
    m_Vertices.push_back(last[0]);
    m_Vertices.push_back(last[1]);
}

void ImmediateModeGLES::BindVertexArrays(int textureUnits) const
{
    // These are addresses into the vector's own storage, so growing it can leave GL with stale
    // pointers.
    const char* base = reinterpret_cast<const char*>(m_Vertices.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, kStride, base + offsetof(ImmediateVertexGLES, vertex));
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, kStride, base + offsetof(ImmediateVertexGLES, normal));
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, kStride, base + offsetof(ImmediateVertexGLES, color));
    for (int unit = 0; unit < textureUnits; ++unit)
    {
        glClientActiveTexture(GL_TEXTURE0 + unit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, kStride,
                          base + offsetof(ImmediateVertexGLES, texCoords) +
                              sizeof(Vector2f) * unit);
    }
}

int ImmediateModeGLES::DrawPrimitives() const
{
    const GLsizei count = static_cast<GLsizei>(m_Vertices.size());
    switch (m_Type)
    {
    case kPrimitiveTriangles:
        glDrawArrays(GL_TRIANGLES, 0, count);
        return count / 3;
    case kPrimitiveTriangleStrip:
        glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
        return std::max(count - 2, 0);
    case kPrimitiveQuads:
        // Each four vertices take six indices: 8 vertices give 12 indices and 4 triangles.
        glDrawElements(GL_TRIANGLES, (count / 2) * 3, GL_UNSIGNED_SHORT, m_QuadIndices);
        return count / 2;
    case kPrimitiveLines:
        glDrawArrays(GL_LINES, 0, count);
        return count / 2;
    default:
        return -1;
    }
}
