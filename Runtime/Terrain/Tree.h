#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"

// The component of a tree placed as an ordinary game object (class 193): just before its game
// object's renderer draws, it hands the renderer the wind at the renderer's bounds, so that the
// tree shaders bend it as they bend the terrain's trees. It stores only the component's fields.
class Tree : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(Tree, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    Tree(MemLabelId label, ObjectCreationMode mode);
    ~Tree() override;
    // Registers the will-render-object handler.
    static void InitializeClass();
    static void CleanupClass() {}

    // The will-render-object bit.
    int CalculateSupportedMessages() override;
    // Clears the renderer's property block and sets "_Wind" in it; nothing without a renderer.
    void OnWillRenderObject();

    // Tree creation data means nothing at run time: always null, and a set is ignored.
    PPtr<Object> GetTreeData() const { return PPtr<Object>(); }
    void SetTreeData(PPtr<Object>) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
