#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <memory>

// A zone of wind for trees (class 182): directional zones blow along their game object's forward
// direction everywhere, spherical ones outward from their position, fading to nothing at their
// radius. The strength pulses over time and over the ground. While enabled and active the zone is
// listed by the wind manager. Stored values are used as they are; whatever they give, a zone
// answers a finite force.
class WindZone : public Behaviour
{
    REGISTER_DERIVED_CLASS(WindZone, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum Mode
    {
        kDirectional = 0,
        kSpherical = 1,
    };

    WindZone(MemLabelId label, ObjectCreationMode mode);
    ~WindZone() override;
    void Reset() override;

    // Direction times strength in x, y and z, turbulence in w, for the box at the time.
    Vector4f ComputeWindForce(const AABB& bounds, float time) const;

    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    float GetWindMain() const { return m_WindMain; }
    void SetWindMain(float value) { m_WindMain = value; }
    float GetWindTurbulence() const { return m_WindTurbulence; }
    void SetWindTurbulence(float value) { m_WindTurbulence = value; }
    float GetWindPulseMagnitude() const { return m_WindPulseMagnitude; }
    void SetWindPulseMagnitude(float value) { m_WindPulseMagnitude = value; }
    float GetWindPulseFrequency() const { return m_WindPulseFrequency; }
    void SetWindPulseFrequency(float value) { m_WindPulseFrequency = value; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_WindMain, "m_WindMain");
        transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
        transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
        transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
    }

    // In the wind manager's list of active zones.
    ListNode<WindZone> m_Node;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    int32_t m_Mode;
    float m_Radius;
    float m_WindMain;
    float m_WindTurbulence;
    float m_WindPulseMagnitude;
    float m_WindPulseFrequency;
};

// The active wind zones, in the order they became active, and their summed wind. One instance,
// made on first use. Main thread only.
class WindManager
{
public:
    typedef List<ListNode<WindZone>> WindZoneList;

    static WindManager& GetInstance();

    WindZoneList& GetList() { return m_WindZones; }
    // The sum of every listed zone's force at the time since the level was loaded; (0, 0, 0, 0)
    // without zones.
    Vector4f ComputeWindForce(const AABB& bounds);

private:
    static std::unique_ptr<WindManager> s_windManager;

    WindZoneList m_WindZones;
};
