#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

class Transform;

// The common base of the screen-space GUI texts and textures (class 133, abstract): placed in
// viewport coordinates by its transform, drawn by the GUI layer of every camera that sees its
// layer. While enabled and active it is queued for the GUI layers' element set, which takes it in
// at the next draw. Main thread only.
class GUIElement : public Behaviour
{
    REGISTER_DERIVED_CLASS(GUIElement, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    GUIElement(MemLabelId label, ObjectCreationMode mode);
    ~GUIElement() override;

    // Draws the element for a camera whose pixel rectangle is given.
    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    // The element's rectangle in screen pixels, y upward.
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;

    // Whether the point lies in the screen rectangle: left and bottom edges inside, right and
    // top edges outside.
    bool HitTest(const Vector2f& point, const Rectf& cameraRect);
    // The game object's transform; null for an element out of a damaged file that has none.
    Transform* QueryTransform() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

protected:
    // The pixel matrix over (0, 0, camera width, camera height), identity view, no texel offset.
    static void LoadPixelMatrixOfCamera(const Rectf& cameraRect);
    void AddToManager() override;
    void RemoveFromManager() override;
};
