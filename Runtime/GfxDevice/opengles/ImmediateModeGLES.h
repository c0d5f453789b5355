#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/TextureUnitStateGLES.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// One gathered vertex, laid out as GL reads it: position, normal, colour bytes (red, green, blue,
// alpha) and the coordinates of every texture unit.
struct ImmediateVertexGLES
{
    Vector3f vertex;
    Vector3f normal;
    uint8_t color[4];
    Vector2f texCoords[kMaxSupportedTextureUnitsGLES];
};
static_assert(sizeof(ImmediateVertexGLES) == 92,
              "GL reads immediate vertices with a 92-byte stride");

// The vertices gathered between ImmediateBegin and ImmediateEnd. Every call sets the current
// vertex's attributes; a position appends a copy of the whole current vertex. Long primitives are
// drawn in pieces of at most 252 vertices.
class ImmediateModeGLES
{
public:
    static constexpr int kMaxPieceVertices = 252;
    static constexpr int kQuadCount = 256;

    ImmediateModeGLES();
    ~ImmediateModeGLES();
    ImmediateModeGLES(const ImmediateModeGLES&) = delete;
    ImmediateModeGLES& operator=(const ImmediateModeGLES&) = delete;

    void Begin(GfxPrimitiveType type);
    void AddVertex(float x, float y, float z);
    // Each component clamped to 0..1 and stored as a byte.
    void SetColor(float r, float g, float b, float a);
    void SetTexCoord(int unit, float x, float y);
    void SetTexCoordAll(float x, float y);

    // Whether the next vertex starts a new piece: the piece is full and ends on a whole primitive.
    bool IsPieceFull() const;
    // Empties the vertices for the next piece; a strip goes on from its last two vertices, so that
    // the triangles across the split are drawn too. The split falls on an even vertex, so the
    // strip's winding carries on unchanged.
    void StartNextPiece();
    void Clear() { m_Vertices.clear(); }

    // Points GL's client arrays at the gathered vertices (every array enabled, `textureUnits`
    // texture-coordinate arrays).
    void BindVertexArrays(int textureUnits) const;
    // Draws the gathered vertices as the primitive type; answers the primitive count, or -1 for a
    // type that draws nothing.
    int DrawPrimitives() const;

    GfxPrimitiveType GetType() const { return m_Type; }
    int GetVertexCount() const { return static_cast<int>(m_Vertices.size()); }
    const ImmediateVertexGLES& GetVertex(int index) const { return m_Vertices[index]; }
    const ImmediateVertexGLES& GetCurrentVertex() const { return m_Current; }

private:
    dynamic_array<ImmediateVertexGLES> m_Vertices;
    ImmediateVertexGLES m_Current;
    GfxPrimitiveType m_Type;
    uint16_t* m_QuadIndices;
};
