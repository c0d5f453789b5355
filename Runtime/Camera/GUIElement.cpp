/*
 * Supplies what the GUI texts and textures share: registration with the GUI layers, a point test
 * against the screen rectangle a subclass computes, a null-tolerant transform lookup and the
 * pixel-space matrices for drawing. Enabling and disabling queue the element through GUILayer,
 * which later calls back to draw or hit-test it.
 */
#include "Runtime/Camera/GUIElement.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"

IMPLEMENT_ABSTRACT_CLASS(GUIElement)
IMPLEMENT_OBJECT_SERIALIZE(GUIElement)

GUIElement::GUIElement(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

GUIElement::~GUIElement() = default;

bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    // Asked for anew on each test, so a moved transform or changed text counts at once. For x 10
    // and width 20, 10 hits and 30 misses.
    const Rectf rect = GetScreenRect(cameraRect);
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y &&
           point.y < rect.y + rect.height;
}

Transform* GUIElement::QueryTransform() const
{
    const Vektu::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponentT<Transform>() : nullptr;
}

void GUIElement::LoadPixelMatrixOfCamera(const Rectf& cameraRect)
{
    Matrix4x4f projection;
    CalcPixelMatrix(Rectf(0.0F, 0.0F, cameraRect.width, cameraRect.height), projection);
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(projection, true);
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

void GUIElement::AddToManager()
{
    GUILayer::QueueElement(*this, true);
}

void GUIElement::RemoveFromManager()
{
    GUILayer::QueueElement(*this, false);
}
