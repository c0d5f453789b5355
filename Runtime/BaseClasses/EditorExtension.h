#pragma once

#include "Runtime/BaseClasses/Object.h"

// The base of game objects, components and named assets. It stores nothing of its own; in the
// player nothing is a prefab parent.
class EditorExtension : public Object
{
    REGISTER_DERIVED_CLASS(EditorExtension, Object)
    DECLARE_OBJECT_SERIALIZE()

public:
    EditorExtension(MemLabelId label, ObjectCreationMode mode);
    ~EditorExtension() override;

    virtual bool IsPrefabParent() const { return false; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
