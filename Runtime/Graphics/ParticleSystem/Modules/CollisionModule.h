#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"

#include <cstddef>

class Transform;

// Bounces particles off up to six infinite planes, each through a scene transform's position and
// facing its up axis; a collision may cost lifetime, kill slow particles and record a collision
// sub-emitter emission. The planes are cached in the system's space once a frame on the main
// thread, so the update job reads no transform.
class CollisionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxNumPlanes = 6;
    enum
    {
        kTypePlanes = 0,
    };

    CollisionModule();

    void UpdateCachedPlanes(const ParticleSystemReadOnlyState& readOnlyState,
                            const ParticleSystemState& state);
    void ClearPlanes();
    // Collides [fromIndex, toIndex); killed particles shrink the store and toIndex.
    void Update(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t fromIndex, size_t& toIndex,
                float dt) const;

    void CheckConsistency() override;
    static const char* GetTypeString() { return "CollisionModule"; }
    const char* GetName() const override { return GetTypeString(); }

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    PPtr<Transform>& GetPlane(int i) { return m_Planes[i]; }
    void SetDampen(float dampen) { m_Dampen = dampen; }
    void SetBounce(float bounce) { m_Bounce = bounce; }
    void SetEnergyLoss(float loss) { m_EnergyLossOnCollision = loss; }
    void SetMinKillSpeed(float speed) { m_MinKillSpeed = speed; }
    float GetDampen() const { return m_Dampen; }
    float GetBounce() const { return m_Bounce; }
    float GetEnergyLoss() const { return m_EnergyLossOnCollision; }
    int GetNumCachedPlanes() const { return m_NumPlanes; }
    const Plane& GetCachedPlane(int i) const { return m_CachedPlanes[i]; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kPlaneNames[kMaxNumPlanes] = {"plane0", "plane1", "plane2",
                                                               "plane3", "plane4", "plane5"};
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Type, "type");
        for (int i = 0; i < kMaxNumPlanes; ++i)
            transfer.Transfer(m_Planes[i], kPlaneNames[i]);
        transfer.Transfer(m_Dampen, "dampen");
        transfer.Transfer(m_Bounce, "bounce");
        transfer.Transfer(m_EnergyLossOnCollision, "energyLossOnCollision");
        transfer.Transfer(m_MinKillSpeed, "minKillSpeed");
    }

private:
    int m_Type;
    PPtr<Transform> m_Planes[kMaxNumPlanes];
    float m_Dampen;
    float m_Bounce;
    float m_EnergyLossOnCollision;
    float m_MinKillSpeed;
    Plane m_CachedPlanes[kMaxNumPlanes];
    int m_NumPlanes;
};
