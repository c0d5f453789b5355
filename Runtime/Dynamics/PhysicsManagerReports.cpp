// The physics manager's side of the kit's reports: installing them in the active scene, and
// turning what they recorded during a fixed step into the trigger, collision and joint-break
// messages.
#include "Runtime/BaseClasses/ImmediateDestructionRefused.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/CollisionReports.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
// The status is compared whole, not tested bit by bit as for contacts, so a record yields a single
// message. Whatever is neither enter nor leave counts as a stay.
const MessageIdentifier& TriggerMessageFor(int status)
{
    if (status == physicskit::kShapeTriggerOnEnter)
        return kEnterTrigger;
    if (status == physicskit::kShapeTriggerOnLeave)
        return kExitTrigger;
    return kStayTrigger;
}

// A side is addressed through its body when it has one.
void SendToSide(Rigidbody* body, Collider* collider, const MessageIdentifier& message,
                Collision& collision)
{
    // The collider hears the message itself only when the side has no body. A side with neither is
    // passed over in silence.
    if (body != nullptr)
        body->SendMessage(message, &collision, ClassID(Collision));
    else if (collider != nullptr)
        collider->SendMessage(message, &collision, ClassID(Collision));
}
} // namespace

void PhysicsManager::CleanupReports()
{
    physicskit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    // Each report is taken out of the scene before it is deleted, so the scene never points at
    // freed memory. Records already queued in the manager stay there.
    physicskit::TriggerReport* triggers = scene->GetTriggerReport();
    scene->SetTriggerReport(nullptr);
    delete triggers;
    physicskit::ContactReport* contacts = scene->GetContactReport();
    scene->SetContactReport(nullptr);
    delete contacts;
    physicskit::JointBreakReport* breaks = scene->GetJointBreakReport();
    scene->SetJointBreakReport(nullptr);
    delete breaks;
}

void PhysicsManager::CreateReports()
{
    // Clearing first makes a repeated call harmless: the earlier reports are deleted rather than
    // leaked. The new ones get pointers to this manager's queues, so they must be gone before the
    // manager is.
    CleanupReports();
    physicskit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    scene->SetTriggerReport(new TriggerMessage(&m_RecordedTriggers));
    scene->SetContactReport(new ContactMessage(&m_RecordedContacts));
    scene->SetJointBreakReport(new BrokenJointMessage(&m_RecordedJointBreaks));
}

bool PhysicsManager::OwnsReports() const
{
    const physicskit::Scene* scene = GetDynamicsScene();
    // Only the trigger report is examined, which stands for all three because CreateReports
    // installs them together. The cast yields null for a report of another type, and the address
    // comparison tells this manager's queue from that of another one.
    const TriggerMessage* triggers =
        scene != nullptr ? dynamic_cast<const TriggerMessage*>(scene->GetTriggerReport()) : nullptr;
    return triggers != nullptr && triggers->GetRecords() == &m_RecordedTriggers;
}

void PhysicsManager::ProcessRecordedReports()
{
    ImmediateDestructionRefused refused;
    ProcessRecordedTriggers();
    ProcessRecordedContacts();
    ProcessRecordedJointBreaks();
}

void PhysicsManager::ProcessRecordedTriggers()
{
    std::vector<RecordedTrigger> triggers;
    // Handlers may cause new records while the loop runs. Taking the queue into a local vector
    // sends those to the member, where they wait for the next dispatch instead of invalidating
    // this iteration.
    triggers.swap(m_RecordedTriggers);
    for (const RecordedTrigger& record : triggers)
    {
        // Each side's message carries the other collider, so a record lacking either is dropped
        // whole.
        if (record.triggerCollider == nullptr || record.otherCollider == nullptr)
            continue;
        const MessageIdentifier& message = TriggerMessageFor(record.status);
        // The trigger's own collider is always addressed directly, even when it has a body; only
        // the other side goes through its body.
        record.triggerCollider->SendMessage(message, record.otherCollider, ClassID(Collider));
        if (Rigidbody* body = record.otherCollider->GetRigidbody())
            body->SendMessage(message, record.triggerCollider, ClassID(Collider));
        else
            record.otherCollider->SendMessage(message, record.triggerCollider, ClassID(Collider));
    }
    // Clearing keeps the capacity. The swap back is skipped when handlers have queued new records,
    // since it would move them into the local vector and lose them on return.
    triggers.clear();
    // The emptied queue keeps its memory for the next step.
    if (m_RecordedTriggers.empty())
        m_RecordedTriggers.swap(triggers);
}

void PhysicsManager::ProcessRecordedContacts()
{
    // This table and kBits run in parallel: index i pairs a message with its bit, so both must be
    // reordered or extended together, along with the loop's bound of 3.
    static const MessageIdentifier* const kMessages[] = {&kEnterContact, &kExitContact,
                                                         &kStayContact};
    static const int kBits[] = {physicskit::kPairNotifyOnStartTouch,
                                physicskit::kPairNotifyOnEndTouch, physicskit::kPairNotifyOnTouch};
    std::vector<Collision> contacts;
    contacts.swap(m_RecordedContacts);
    for (Collision& collision : contacts)
        for (int i = 0; i < 3; ++i)
        {
            // The status is a set of bits, so one record can send several messages. With both the
            // start and the touch bit set, both sides get enter first and then both get stay.
            if ((collision.status & kBits[i]) == 0)
                continue;
            // Both sides receive a pointer to the same Collision, so the flag has to be set anew
            // before each send. The object dies with the local vector, so the pointer is good only
            // during the call.
            collision.reversed = false;
            SendToSide(collision.rigidbodyA, collision.colliderA, *kMessages[i], collision);
            collision.reversed = true;
            SendToSide(collision.rigidbodyB, collision.colliderB, *kMessages[i], collision);
        }
    contacts.clear();
    if (m_RecordedContacts.empty())
        m_RecordedContacts.swap(contacts);
}

// Each broken joint that still exists hears of its break while it is active, then goes; its
// destruction is let through the refusal the dispatch runs under.
void PhysicsManager::ProcessRecordedJointBreaks()
{
    std::vector<RecordedJointBreak> breaks;
    breaks.swap(m_RecordedJointBreaks);
    for (const RecordedJointBreak& record : breaks)
    {
        Vektu::Joint* joint = record.joint;
        if (joint != nullptr && joint->IsActive())
            joint->SendMessage(kJointBreak, record.impulse, ClassID(float));
        // The handler may have destroyed the joint, so it is read from the record again rather
        // than reusing the earlier pointer. An inactive joint heard nothing but is still destroyed
        // below.
        joint = record.joint;
        if (joint == nullptr || joint->GetGameObject() == nullptr)
            continue;
        // The refusal is lifted for this one call and restored at once, because the next record's
        // handler must run under it again. The method leaves the refusal switched on, so it
        // belongs inside the guard in ProcessRecordedReports.
        SetDisableImmediateDestruction(false);
        DestroyObjectHighLevel(joint);
        SetDisableImmediateDestruction(true);
    }
    breaks.clear();
    if (m_RecordedJointBreaks.empty())
        m_RecordedJointBreaks.swap(breaks);
}
