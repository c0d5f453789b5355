/*
 * Turns a list of points into a camera-facing triangle strip and draws it. DrawLineStrip reserves
 * a chunk of the dynamic buffer, stores its address and the camera matrix in the parameters, has
 * Build3DLine write the vertices there, then releases and draws the chunk. The caller must have
 * set the bounds output beforehand, because the builder writes through it without a test.
 * LinePointBuffer gives callers scratch room for the input points.
 */
#include "Runtime/Filters/Misc/LineBuilder.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Shaders/VBO.h"

namespace
{
ColorRGBA32 ColorAt(const LineParameters& params, float t)
{
    if (params.gradient != nullptr)
    {
        // The gradient takes a fixed-point position, so t = 1 becomes kFixedOne.
        const float position = t * static_cast<float>(GradientDeprecated<5>::kFixedOne);
        return params.gradient->GetFixed(static_cast<uint32_t>(position));
    }
    const ColorRGBAf start = params.m_StartColor;
    const ColorRGBAf end = params.m_EndColor;
    return ColorRGBA32(Lerp(start, end, t));
}
} // namespace

Vector2f Calculate2DLineExtrusion(const Vector3f& p, const Vector3f& delta, float halfWidth)
{
    // These are the x and y of the cross product of p and delta. For p = (0, 0, -5) and delta =
    // (-1, 0, 0) they are (0, 5), which a half width of 0.5 turns into the offset (0, 0.5).
    const Vector2f across(p.y * delta.z - p.z * delta.y, p.z * delta.x - p.x * delta.z);
    return NormalizeFast(across) * halfWidth;
}

void Build3DLine(LineParameters& params, const Vector3f* points, int count)
{
    // Two points are the least that give a direction; one point would also make the division by
    // lastIndex below a division by zero.
    if (count < 2)
        return;
    const Matrix4x4f& view = params.cameraTransform;
    const float lastIndex = static_cast<float>(count - 1);
    StripVertex* out = params.outVertices;
    Vector3f current = view.MultiplyPoint3(points[0]);
    // The last point keeps the direction of the last segment.
    Vector3f delta;
    for (int i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / lastIndex;
        Vector3f next = current;
        if (i + 1 < count)
        {
            next = view.MultiplyPoint3(points[i + 1]);
            delta = current - next;
        }
        // Half of the blended width goes to each side: with widths 1 and 3, the middle of three
        // points has t = 0.5, a width of 2 and a half width of 1.
        const float halfWidth = ((1.0F - t) * params.startWidth + t * params.endWidth) * 0.5F;
        const Vector2f extrusion = Calculate2DLineExtrusion(current, delta, halfWidth);
        const ColorRGBA32 color = ColorAt(params, t);
        out[0].vert = Vector3f(current.x - extrusion.x, current.y - extrusion.y, current.z);
        out[0].color = color;
        out[0].uv = Vector2f(t, 1.0F);
        out[1].vert = Vector3f(current.x + extrusion.x, current.y + extrusion.y, current.z);
        out[1].color = color;
        out[1].uv = Vector2f(t, 0.0F);
        out += 2;
        // The box grows by the input point, not by the camera-space vertices.
        params.outAABB->Encapsulate(points[i]);
        // Carries the transformed point over, so each point goes through the matrix once.
        current = next;
    }
}

bool DrawLineStrip(LineParameters& params, const Vector3f* points, int count,
                   const MaterialPropertyBlock* customProperties,
                   const ShadeForm::ChannelAssigns& channels)
{
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    if (count < 2 || camera == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& buffer = device.GetDynamicVBO();
    const uint32_t vertexCount = static_cast<uint32_t>(count) * 2U;
    void* vertices = nullptr;
    if (!buffer.GetChunk(kStripVertexChannels, vertexCount, 0, DynamicVBO::kDrawTriangleStrip,
                         &vertices, nullptr))
        return false;
    params.outVertices = static_cast<StripVertex*>(vertices);
    params.cameraTransform = camera->GetWorldToCameraMatrix();
    Build3DLine(params, points, count);
    buffer.ReleaseChunk(vertexCount, 0);

    const Matrix4x4f savedView = device.GetViewMatrix();
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    if (customProperties != nullptr)
        device.SetMaterialProperties(*customProperties);
    // A strip has two triangles fewer than vertices: 3 points give 6 vertices and 4 triangles.
    buffer.DrawChunk(channels, static_cast<int>(vertexCount) - 2);
    device.SetViewMatrix(savedView.GetPtr());
    return true;
}

LinePointBuffer::LinePointBuffer(int count)
    : m_Heap(nullptr)
    , m_Points(reinterpret_cast<Vector3f*>(m_Stack))
{
    // 165 points take 1980 bytes, and 1995 with the 15 extra, still below 2000; 166 points would
    // reach 2007 and go to the heap.
    if (count > kStackPoints)
    {
        m_Heap = static_cast<Vector3f*>(VEKTU_MALLOC_ALIGNED(
            kMemRendererTemp, static_cast<size_t>(count) * sizeof(Vector3f), 16));
        m_Points = m_Heap;
    }
}

LinePointBuffer::~LinePointBuffer()
{
    // The heap pointer stays null while the stack array is in use, so only allocated memory is
    // freed.
    if (m_Heap != nullptr)
        VEKTU_FREE(kMemRendererTemp, m_Heap);
}
