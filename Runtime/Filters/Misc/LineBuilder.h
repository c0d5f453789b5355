#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstddef>
#include <cstdint>

class MaterialPropertyBlock;
namespace ShadeForm
{
class ChannelAssigns;
}

// One vertex of a camera-facing ribbon, laid out as the dynamic buffer lays out position, colour
// and first texture coordinate (channel mask kStripVertexChannels).
struct StripVertex
{
    Vector3f vert;
    ColorRGBA32 color;
    Vector2f uv;
};

static_assert(sizeof(StripVertex) == 24, "a strip vertex is one dynamic-buffer vertex");
static_assert(offsetof(StripVertex, color) == 12 && offsetof(StripVertex, uv) == 16);

// Position, colour and first texture coordinate.
const uint32_t kStripVertexChannels = 13;

// The settings of a ribbon and the builder's work record: widths and colours at both ends (the
// stored part), and, set just before each build, where the vertices go, the box the input points
// grow, the camera's world-to-camera matrix and an optional colour gradient that replaces the
// blend of the two colours.
struct LineParameters
{
    StripVertex* outVertices = nullptr;
    MinMaxAABB* outAABB = nullptr;
    const GradientDeprecated<5>* gradient = nullptr;
    ColorRGBA32 m_StartColor;
    ColorRGBA32 m_EndColor;
    Matrix4x4f cameraTransform = Matrix4x4f::identity;
    float startWidth = 1.0F;
    float endWidth = 1.0F;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startWidth, "startWidth");
        transfer.Transfer(endWidth, "endWidth");
        transfer.Transfer(m_StartColor, "m_StartColor");
        transfer.Transfer(m_EndColor, "m_EndColor");
    }
    static const char* GetTypeString() { return "LineParameters"; }
};

// Builds the ribbon through `count` (at least 2) world-space points into 2 * count vertices of a
// triangle strip in camera space: at each point a pair of vertices across the line and across
// the viewing ray, the width and colour running from the first point (t = 0) to the last
// (t = 1), texture u = t and v 1 then 0. The bounds output grows by every point.
void Build3DLine(LineParameters& params, const Vector3f* points, int count);

// The half-width offset, in the view plane, perpendicular both to the line's direction `delta`
// and to the viewing ray through the camera-space point `p`; zero where the line runs along the
// ray.
Vector2f Calculate2DLineExtrusion(const Vector3f& p, const Vector3f& delta, float halfWidth);

// Builds the ribbon through the world-space points as the render manager's current camera sees
// it, straight into a chunk of the device's dynamic buffer, and draws it as one triangle strip
// with the identity view (the vertices are in camera space), putting the device's view matrix
// back afterwards. The parameters' vertex output and view matrix are set here; their bounds
// output and gradient are the caller's. False, with nothing drawn or built, when there is no
// current camera or the chunk is refused.
bool DrawLineStrip(LineParameters& params, const Vector3f* points, int count,
                   const MaterialPropertyBlock* customProperties,
                   const ShadeForm::ChannelAssigns& channels);

// The world-space points of one ribbon draw: on the stack while they are few (count * 12 + 15
// below 2000 bytes), else from the renderer's temporary memory.
class LinePointBuffer
{
public:
    enum
    {
        kStackPoints = 165
    };

    explicit LinePointBuffer(int count);
    ~LinePointBuffer();
    LinePointBuffer(const LinePointBuffer&) = delete;
    LinePointBuffer& operator=(const LinePointBuffer&) = delete;

    Vector3f* Get() { return m_Points; }

private:
    Vector3f* m_Heap;
    Vector3f* m_Points;
    // Left uninitialised: the caller writes every point it reads.
    alignas(Vector3f) unsigned char m_Stack[kStackPoints * sizeof(Vector3f)];
};
