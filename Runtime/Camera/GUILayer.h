#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector2f.h"

#include <set>
#include <utility>
#include <vector>

class Camera;
class GUIElement;

// The behaviour on a camera that draws the screen-space GUI texts and textures after the
// camera's scene (class 92) and finds the one under a screen point. The elements live in one
// process-wide set, ordered by instance ID; enabling and disabling an element only queues its
// addition or removal, which the next draw of any layer applies in arrival order. Main thread
// only.
class GUILayer : public Behaviour
{
    REGISTER_DERIVED_CLASS(GUILayer, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    GUILayer(MemLabelId label, ObjectCreationMode mode);
    ~GUILayer() override;

    // Make and drop the element set.
    static void InitializeClass();
    static void CleanupClass();

    // Draws, lowest local z first, the elements whose layer the camera's culling mask holds.
    void RenderGUILayer();
    // The element under the screen point with the greatest local z (the first in instance-ID
    // order on a tie), never one on layer 2; null outside the camera's viewport.
    GUIElement* HitTest(const Vector2f& screenPoint);

    // Queues an element's addition to or removal from the set.
    static void QueueElement(GUIElement& element, bool add);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}

private:
    // Instance IDs, in ascending order, and the pending (add, ID) operations.
    struct ElementSet
    {
        std::set<int> elements;
        std::vector<std::pair<bool, int>> pending;
        void ApplyDelayed();
    };
    static ElementSet* ms_GUIElements;

    Camera* GetLayerCamera() const;
};
