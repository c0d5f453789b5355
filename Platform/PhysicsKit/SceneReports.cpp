// The scene's contact, trigger and joint-break reports, run when a step that advanced time is
// handed over.
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/SimulationWorld.h"

namespace physicskit
{
void Scene::RunReports()
{
    if (m_TriggerReport != nullptr)
        m_Triggers.Update(*this, m_World->world, *m_TriggerReport);
    if (m_ContactReport != nullptr)
        m_Contacts.Update(*this, m_World->dispatcher, *m_ContactReport);
    ReportJointBreaks();
}
} // namespace physicskit
