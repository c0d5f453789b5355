/*
 * Feeds a ribbon from two parallel lists, points and their times, newest at the front. A transform
 * message only sets a flag; the per-frame update then drops old points from the back, records the
 * current position if the flag is set, and decides from the number of points left whether the
 * trail shows or its object is destroyed. Drawing works on a copy of the points and hands its box
 * back as the trail bounds, which later updates enlarge until another draw replaces them. Code
 * that changes one list must change the other in the same step.
 */
#include "Runtime/Filters/Misc/TrailRenderer.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>

IMPLEMENT_CLASS_HAS_INIT(TrailRenderer)
IMPLEMENT_OBJECT_SERIALIZE(TrailRenderer)

namespace
{
// Far enough in the past that the next run of delayed calls destroys the object.
const float kDestroyAtOnce = -100.0F;
} // namespace

TrailRenderer::TrailRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererTrail, label, mode)
    , m_WasMoved(true)
    , m_Time(5.0F)
    , m_MinVertexDistance(0.1F)
    , m_TrailBounds(AABB::zero)
    , m_AutodestructState(kAutodestructOff)
{
    // Hidden until UpdateContent finds more than two points.
    SetVisible(false);
}

TrailRenderer::~TrailRenderer() = default;

void TrailRenderer::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(ClassID(TrailRenderer), kTransformChanged,
                                              &TrailRenderer::OnTransformChangedMessage,
                                              ClassID(int));
}

void TrailRenderer::OnTransformChangedMessage(void* receiver, int, MessageData&)
{
    static_cast<TrailRenderer*>(static_cast<Object*>(receiver))->m_WasMoved = true;
}

void TrailRenderer::Reset()
{
    Super::Reset();
    m_WasMoved = true;
    m_LineParameters.startWidth = 1.0F;
    m_LineParameters.endWidth = 1.0F;
    m_Points.clear();
    m_TimeStamps.clear();
    m_Time = 5.0F;
    m_MinVertexDistance = 0.1F;
    for (int key = 0; key < 4; ++key)
        m_Colors[key] = ColorRGBA32(255, 255, 255, 255);
    m_Colors[4] = ColorRGBA32(255, 255, 255, 0);
    m_TrailBounds = AABB::zero;
    m_AutodestructState = kAutodestructOff;
}

// Transfer passes the current setting back in through here, so an armed state has to survive being
// switched on again.
void TrailRenderer::SetAutodestruct(bool autodestruct)
{
    if (!autodestruct)
        m_AutodestructState = kAutodestructOff;
    else if (m_AutodestructState == kAutodestructOff)
        m_AutodestructState = kAutodestructOn;
}

// --- the frame's update ----------------------------------------------------------------------

void TrailRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    const float now = static_cast<float>(GetTimeManager().GetCurTime());
    // Expiry comes first so that RecordPosition measures the distance from a point that is still
    // alive, or starts afresh on an empty list.
    ExpirePoints(now);
    if (m_WasMoved)
        RecordPosition(now);
    BoundsChanged();
    UpdateContent();
    UpdateManagerState(true);
    m_WasMoved = false;
}

void TrailRenderer::ExpirePoints(float now)
{
    // Times grow older towards the back, so the loop can stop at the first live point. With a
    // lifetime of 5, a point recorded at 2 goes once the time has passed 7.
    while (!m_TimeStamps.empty() && m_TimeStamps.back() + m_Time < now)
    {
        m_TimeStamps.pop_back();
        m_Points.pop_back();
    }
}

void TrailRenderer::RecordPosition(float now)
{
    const Vector3f position = GetTransform().GetPosition();
    // Squared lengths save the root: a minimum distance of 0.1 is compared as 0.01.
    if (m_Points.empty() ||
        SqrMagnitude(m_Points.front() - position) > m_MinVertexDistance * m_MinVertexDistance)
    {
        m_Points.push_front(position);
        m_TimeStamps.push_front(now);
    }
    // The box can only grow here; Render is what lets it shrink again after points have expired.
    MinMaxAABB box = MinMaxAABB::FromAABB(m_TrailBounds);
    box.Encapsulate(m_Points.front());
    m_TrailBounds = AABB::FromMinMaxAABB(box);
}

void TrailRenderer::UpdateContent()
{
    if (m_Points.size() > 2)
    {
        SetVisible(true);
        if (m_AutodestructState != kAutodestructOff)
            m_AutodestructState = kAutodestructArmed;
        return;
    }
    // Only an armed trail gets here with an effect, so a new object with one or two points is not
    // destroyed before its trail has formed.
    if (m_AutodestructState == kAutodestructArmed && IsWorldPlaying())
        DestroyObjectDelayed(GetGameObject(), kDestroyAtOnce);
    SetVisible(false);
}

// --- bounds and drawing ----------------------------------------------------------------------

void TrailRenderer::UpdateTransformInfo()
{
    // The points are in world space, so the world box is given and the local one is derived from
    // it, using position and rotation without scale.
    Transform& transform = GetTransform();
    TransformInfo& info = m_TransformInfo;
    info.invScale = 1.0F;
    info.transformType = transform.CalculateTransformMatrix(info.worldMatrix);
    info.worldAABB = m_TrailBounds;
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    InverseTransformAABB(m_TrailBounds, position, rotation, info.localAABB);
}

void TrailRenderer::Render(int, const ShadeForm::ChannelAssigns& channels)
{
    const int count = static_cast<int>(m_Points.size());
    if (count < 2)
        return;
    LinePointBuffer buffer(count);
    Vector3f* points = buffer.Get();
    std::copy(m_Points.begin(), m_Points.end(), points);
    // The ribbon always starts at the object, even between recorded points.
    points[0] = GetTransform().GetPosition();

    // The parameters outlive this call but the box does not, so the pointer to it is cleared below
    // before either way out.
    MinMaxAABB drawn;
    m_LineParameters.outAABB = &drawn;
    m_LineParameters.gradient = &m_Colors;
    const bool built = DrawLineStrip(m_LineParameters, points, count, m_CustomProperties, channels);
    m_LineParameters.outAABB = nullptr;
    m_LineParameters.outVertices = nullptr;
    if (!built)
        return;
    m_TrailBounds = AABB::FromMinMaxAABB(drawn);
    // Padded by the wider end: widths of 0.5 and 2 expand the box by 2.
    m_TrailBounds.Expand(std::max(m_LineParameters.startWidth, m_LineParameters.endWidth));
}
