#pragma once

#include "Runtime/BaseClasses/Component.h"

// A component that can be switched on and off. It is registered with its update managers
// exactly while it is enabled and its game object is active; a concrete behaviour decides which
// managers it joins (AddToManager) and leaves them again (RemoveFromManager). The enabled switch
// is stored; the registration is not. Main thread only.
class Behaviour : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(Behaviour, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    Behaviour(MemLabelId label, ObjectCreationMode mode);
    ~Behaviour() override;

    // Called by the behaviour managers' passes; nothing here.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    // Stores the switch when it changes and registers or unregisters to match.
    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    bool IsAddedToManager() const { return m_AddedToManager; }

    // The first registration after loading, cloning or adding.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;

    // Creates the four behaviour managers; CleanupClass destroys them.
    static void InitializeClass();
    static void CleanupClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Enabled, "m_Enabled", kMetaHidden | kMetaCheckBox);
        transfer.Align();
    }

protected:
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;
    // Registered when active and enabled, unregistered otherwise; the flag is written before
    // the manager call.
    void UpdateEnabledState(bool active);

private:
    bool m_Enabled;
    bool m_AddedToManager;
};
