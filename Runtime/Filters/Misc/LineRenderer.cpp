/*
 * Keeps a list of points with widths and colours, and turns them into a ribbon on each draw.
 * Changes to the points or the space mark the bounds as changed, and UpdateTransformInfo later
 * works out both boxes from the points. Render brings the points into world space in a temporary
 * buffer and passes them to DrawLineStrip. Visibility follows the point count: it takes at least
 * two points to be shown.
 */
#include "Runtime/Filters/Misc/LineRenderer.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

// The class has an InitializeClass step, used to register the older field name.
IMPLEMENT_CLASS_HAS_INIT(LineRenderer)
IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)

namespace
{
const ColorRGBA32 kOpaqueWhite(255, 255, 255, 255);

// The box of the points; a zero box without any.
AABB BoundsOf(const std::vector<Vector3f>& points)
{
    if (points.empty())
        return AABB::zero;
    MinMaxAABB box;
    for (const Vector3f& point : points)
        box.Encapsulate(point);
    return AABB::FromMinMaxAABB(box);
}
} // namespace

LineRenderer::LineRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererLine, label, mode)
    , m_UseWorldSpace(true)
{
    // The point list starts empty, so there is nothing to show until Reset, loading or
    // SetVertexCount supplies two points.
    SetVisible(false);
}

LineRenderer::~LineRenderer() = default;

void LineRenderer::InitializeClass()
{
    // Lets data that stores the flag as m_WorldSpace load into m_UseWorldSpace.
    RegisterAllowNameConversion("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
}

void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    m_Parameters.startWidth = 1.0F;
    m_Parameters.endWidth = 1.0F;
    m_Parameters.m_StartColor = kOpaqueWhite;
    m_Parameters.m_EndColor = kOpaqueWhite;
    m_Positions.assign({Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 1.0F)});
    SetVisible(true);
}

void LineRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading fills the point list without going through SetVertexCount, so visibility has to be
    // worked out again from its size.
    SetVisible(m_Positions.size() > 1);
    if ((mode & kDidLoadFromDisk) == 0)
        BoundsChanged();
}

// --- points ----------------------------------------------------------------------------------

void LineRenderer::SetVertexCount(int count)
{
    if (count < 0)
    {
        ErrorStringObjectID("LineRenderer.SetVertexCount count must not be negative!",
                            GetInstanceID());
        return;
    }
    UpdateManagerState(true);
    // Shrinking drops points from the end: going from 5 to 3 keeps indices 0 to 2.
    m_Positions.resize(static_cast<size_t>(count));
    // A single point has no segment, so it hides the renderer just as an empty list does.
    SetVisible(count > 1);
    BoundsChanged();
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    UpdateManagerState(true);
    if (index < 0 || index >= GetVertexCount())
        ErrorStringObjectID("LineRenderer.SetPosition index out of bounds!", GetInstanceID());
    else
        m_Positions[static_cast<size_t>(index)] = position;
    BoundsChanged();
}

void LineRenderer::SetUseWorldSpace(bool useWorldSpace)
{
    m_UseWorldSpace = useWorldSpace;
    UpdateManagerState(true);
    // The same points now mean other places, so both boxes have to be computed again.
    BoundsChanged();
}

void LineRenderer::SetWidth(float startWidth, float endWidth)
{
    m_Parameters.startWidth = startWidth;
    m_Parameters.endWidth = endWidth;
    BoundsChanged();
}

void LineRenderer::SetColors(const ColorRGBAf& startColor, const ColorRGBAf& endColor)
{
    // Colours do not affect the bounds and are read afresh at the next Render, so no bounds change
    // is signalled.
    m_Parameters.m_StartColor.Set(startColor);
    m_Parameters.m_EndColor.Set(endColor);
}

// --- scene -----------------------------------------------------------------------------------

// The widths do not widen the bounds: the points alone make them.
void LineRenderer::UpdateTransformInfo()
{
    Transform& transform = GetTransform();
    TransformInfo& info = m_TransformInfo;
    // Matrix and bounds have separate dirty flags; the matrix is refreshed even when the early
    // return below leaves the boxes alone.
    if (m_TransformDirty)
    {
        info.invScale = 1.0F;
        info.transformType = transform.CalculateTransformMatrix(info.worldMatrix);
    }
    if (!m_BoundsDirty)
        return;
    const AABB bounds = BoundsOf(m_Positions);
    // The box of the raw points belongs to the space they are given in; the other box is derived
    // from it with the opposite matrix.
    if (m_UseWorldSpace)
    {
        info.worldAABB = bounds;
        TransformAABB(bounds, transform.GetWorldToLocalMatrix(), info.localAABB);
    }
    else
    {
        info.localAABB = bounds;
        TransformAABB(bounds, transform.GetLocalToWorldMatrix(), info.worldAABB);
    }
}

void LineRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    // Tested after the base class update, so the flag is read as that update leaves it.
    if (m_BoundsDirty)
        BoundsChanged();
}

// --- drawing ---------------------------------------------------------------------------------

void LineRenderer::Render(int, const ShadeForm::ChannelAssigns& channels)
{
    const int count = GetVertexCount();
    if (count < 2)
        return;
    // Must outlive the DrawLineStrip call, which reads the points while building.
    LinePointBuffer points(count);
    Vector3f* world = points.Get();
    if (m_UseWorldSpace)
        std::copy(m_Positions.begin(), m_Positions.end(), world);
    else
    {
        const Transform& transform = GetTransform();
        // The builder expects world-space points, so local ones are transformed one by one here.
        for (int i = 0; i < count; ++i)
            world[i] = transform.TransformPoint(m_Positions[static_cast<size_t>(i)]);
    }
    // The line's bounds come from its points, not from what the builder grows.
    MinMaxAABB scratch;
    // The builder needs a box to write to; this one is thrown away.
    m_Parameters.outAABB = &scratch;
    DrawLineStrip(m_Parameters, world, count, m_CustomProperties, channels);
    // Both pointers refer to memory valid only for this draw, a local box and a buffer chunk, so
    // neither is kept in the member.
    m_Parameters.outAABB = nullptr;
    m_Parameters.outVertices = nullptr;
}
