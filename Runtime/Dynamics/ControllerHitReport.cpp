/*
 * Collects the shapes touched during a kit move in one shared list: OnShapeHit filters and
 * converts each hit, and TakeHits hands over the batch and leaves the list empty for the next
 * move.
 */
#include "Runtime/Dynamics/ControllerHitReport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/KitConversions.h"

ControllerHitReport& GetControllerHitReport()
{
    static ControllerHitReport report;
    return report;
}

void ControllerHitReport::OnShapeHit(const physicskit::ControllerShapeHit& hit)
{
    CharacterController* controller =
        static_cast<CharacterController*>(hit.controller->GetUserData());
    Collider* collider = static_cast<Collider*>(hit.shape->GetUserData());
    if (controller == nullptr || collider == nullptr)
        return;
    Vektu::GameObject* gameObject = controller->GetGameObject();
    if (gameObject == nullptr || !gameObject->WillHandleMessage(kControllerColliderHit))
        return;
    // The kit gives the position in doubles; it is narrowed to the engine's floats.
    const physicskit::Vec3d& point = hit.worldPosition;
    m_Hits.push_back(RecordedControllerColliderHit{
        collider,
        Vector3f(static_cast<float>(point.x), static_cast<float>(point.y),
                 static_cast<float>(point.z)),
        FromKit(hit.worldNormal), FromKit(hit.direction), hit.length});
}

void ControllerHitReport::TakeHits(std::vector<RecordedControllerColliderHit>* hits)
{
    // Clearing comes first because the swap would otherwise put the caller's old records back into
    // m_Hits as new hits.
    hits->clear();
    hits->swap(m_Hits);
}
