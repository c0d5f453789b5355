/*
 * Computes the wind that acts on a bounding box as a Vector4f, with the push in xyz and the
 * turbulence in w. Zones link themselves into the manager's list through a node they hold, and the
 * manager sums the force of each linked zone at one shared time. A zone derives a pulse from time
 * and the box's position, then a direction from its mode, and scales both push and turbulence by
 * the pulse. Nothing is cached between calls, so changed settings show in the next query.
 */
#include "Runtime/Terrain/Wind.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Math/Vector3f.h"

#include <cmath>

IMPLEMENT_CLASS(WindZone)
IMPLEMENT_OBJECT_SERIALIZE(WindZone)

namespace
{
const int32_t kDefaultMode = WindZone::kDirectional;
const float kDefaultRadius = 20.0F;
const float kDefaultWindMain = 1.0F;
const float kDefaultWindTurbulence = 1.0F;
const float kDefaultWindPulseMagnitude = 0.5F;
const float kDefaultWindPulseFrequency = 0.01F;

const Vector4f kNoWind(0.0F, 0.0F, 0.0F, 0.0F);

// One NaN or infinite component rejects the whole force, since adding it would spoil the sum over
// the other zones too.
bool IsFinite(const Vector4f& force)
{
    return std::isfinite(force.x) && std::isfinite(force.y) && std::isfinite(force.z) &&
           std::isfinite(force.w);
}
} // namespace

std::unique_ptr<WindManager> WindManager::s_windManager;

WindZone::WindZone(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Node(this)
    , m_Mode(kDefaultMode)
    , m_Radius(kDefaultRadius)
    , m_WindMain(kDefaultWindMain)
    , m_WindTurbulence(kDefaultWindTurbulence)
    , m_WindPulseMagnitude(kDefaultWindPulseMagnitude)
    , m_WindPulseFrequency(kDefaultWindPulseFrequency)
{
}

WindZone::~WindZone()
{
    // The list links to the node inside this object, so it must be unlinked before the memory
    // goes.
    m_Node.RemoveFromList();
}

void WindZone::Reset()
{
    Super::Reset();
    m_Mode = kDefaultMode;
    m_Radius = kDefaultRadius;
    m_WindMain = kDefaultWindMain;
    m_WindTurbulence = kDefaultWindTurbulence;
    m_WindPulseMagnitude = kDefaultWindPulseMagnitude;
    m_WindPulseFrequency = kDefaultWindPulseFrequency;
}

void WindZone::AddToManager()
{
    WindManager::GetInstance().GetList().push_back(m_Node);
}

void WindZone::RemoveFromManager()
{
    m_Node.RemoveFromList();
}

Vector4f WindZone::ComputeWindForce(const AABB& bounds, float time) const
{
    const Vector3f centre = bounds.GetCenter();
    // The box's position shifts the phase, so trees do not sway in step: 10 units along x puts
    // them 1 radian apart.
    const float phase = time * kPI * m_WindPulseFrequency + centre.x * 0.1F + centre.z * 0.1F;
    // Three cosines of different speeds hide the repetition. Their sum lies within -3 to 3, so a
    // magnitude of 0.5 keeps the pulse between about 0.5 and 1.5.
    float pulse = 1.0F + (std::cos(phase) + std::cos(phase * 0.375F) + std::cos(phase * 0.05F)) *
                             0.333F * m_WindPulseMagnitude;
    // A zone not on a game object stands at the origin, facing +z.
    const Transform* transform =
        GetGameObject() != nullptr ? GetGameObject()->QueryComponentT<Transform>() : nullptr;
    Vector3f direction;
    if (m_Mode == kDirectional)
        direction = transform != nullptr ? transform->TransformDirection(Vector3f(0.0F, 0.0F, 1.0F))
                                         : Vector3f(0.0F, 0.0F, 1.0F);
    else
    {
        const Vector3f position =
            transform != nullptr ? transform->GetPosition() : Vector3f(0.0F, 0.0F, 0.0F);
        const float radiusSqr = m_Radius * m_Radius;
        // A zone of no size (or of a size that is not a number) reaches nothing.
        if (!(radiusSqr > 0.0F) || !std::isfinite(radiusSqr))
            return kNoWind;
        // Fades with the squared distance to the box, not to its centre: radius 20 at distance 10
        // gives 1 - 100 / 400 = 0.75.
        const float falloff = 1.0F - CalculateSqrDistance(position, bounds) / radiusSqr;
        if (!(falloff > 0.0F))
            return kNoWind;
        // Aims above the middle of the box: centre height 4 with extent 4 gives 6.
        const Vector3f target(centre.x, centre.y + bounds.GetExtent().y * 0.5F, centre.z);
        direction = target - position;
        pulse *= falloff;
    }
    // A zone placed on the point it blows towards has no direction: it pushes nowhere.
    direction = NormalizeSafe(direction);
    const Vector3f push = direction * (m_WindMain * pulse);
    // Turbulence takes no part of the direction, so it remains even where the push is zero.
    const Vector4f force(push.x, push.y, push.z, m_WindTurbulence * pulse);
    return IsFinite(force) ? force : kNoWind;
}

WindManager& WindManager::GetInstance()
{
    if (s_windManager == nullptr)
        s_windManager = std::make_unique<WindManager>();
    return *s_windManager;
}

Vector4f WindManager::ComputeWindForce(const AABB& bounds)
{
    TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the pulse stands still and varies only with position.
    const float now = time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0F;
    Vector4f sum = kNoWind;
    for (ListNode<WindZone>& node : m_WindZones)
    {
        const Vector4f force = node.GetData()->ComputeWindForce(bounds, now);
        // Opposing pushes cancel out, while turbulence of the same sign adds up.
        sum = Vector4f(sum.x + force.x, sum.y + force.y, sum.z + force.z, sum.w + force.w);
    }
    return sum;
}
