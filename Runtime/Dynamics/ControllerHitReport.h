#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Math/Vector3f.h"

#include <vector>

class Collider;

// The report every kit controller is given: during a move it records each shape touched, for a
// controller whose game object has a script that handles "OnControllerColliderHit" (others record
// nothing). Meeting another controller records nothing. The records are shared by every
// controller: a move takes them out when its kit move returns.
class ControllerHitReport : public physicskit::ControllerReport
{
public:
    struct RecordedControllerColliderHit
    {
        Collider* collider;
        Vector3f point;
        Vector3f normal;
        Vector3f moveDirection;
        float moveLength;
    };

    void OnShapeHit(const physicskit::ControllerShapeHit& hit) override;
    void OnControllerHit(const physicskit::ControllersHit&) override {}

    // Swaps the records into hits (emptied first), leaving the report with hits' old memory.
    void TakeHits(std::vector<RecordedControllerColliderHit>* hits);
    bool Empty() const { return m_Hits.empty(); }

private:
    std::vector<RecordedControllerColliderHit> m_Hits;
};

ControllerHitReport& GetControllerHitReport();
