#pragma once

#include "Runtime/BaseClasses/PPtr.h"

#include <string>
#include <vector>

namespace Vektu
{
class Component;
}

// The registry of components marked for deletion by the consistency check (a component that is
// not a behaviour and has no game object), each with the reason. A mark lasts until its
// component is destroyed, which the registry learns through the destroyed-component
// notification. At most one mark per component. Created on first use, never destroyed; main
// thread only.
class CleanupManager
{
public:
    struct MarkedComponent
    {
        PPtr<Vektu::Component> component;
        std::string reason;
    };

    // Marks a component that resolves and is not marked yet, and observes its destruction.
    void MarkForDeletion(PPtr<Vektu::Component> component, const std::string& reason);
    const std::vector<MarkedComponent>& GetMarkedComponents() const { return m_MarkedComponents; }

    // The notification callback: forgets the mark of the destroyed component.
    static void DidDestroyObjectNotification(Object* destroyed, void* userData);

private:
    std::vector<MarkedComponent> m_MarkedComponents;
};

CleanupManager& GetCleanupManager();
