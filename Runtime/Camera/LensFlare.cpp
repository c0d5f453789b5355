/*
 * Connects two behaviours to the flare manager: one feeds it a flare, the other a camera that
 * draws flares. For LensFlare the handle is the registration state: AddToManager obtains a slot,
 * the setters and transform messages resend through UpdateFlare only while the handle is valid,
 * and RemoveFromManager gives the slot back. FlareLayer does the same with the instance ID of the
 * camera it registered.
 */
#include "Runtime/Camera/LensFlare.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Graphics/Transform.h"

IMPLEMENT_CLASS_HAS_INIT(LensFlare)
IMPLEMENT_OBJECT_SERIALIZE(LensFlare)
IMPLEMENT_CLASS(FlareLayer)
IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)

namespace
{
const int kNoFlare = -1;
// Colliders on layers 1 and 2 do not hide the flare.
const uint32_t kDefaultIgnoreLayers = 6;
const ColorRGBAf kDefaultColor(1.0F, 1.0F, 1.0F, 0.0F);
} // namespace

LensFlare::LensFlare(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Color(kDefaultColor)
    , m_Brightness(1.0F)
    , m_IgnoreLayers(kDefaultIgnoreLayers)
    , m_Handle(kNoFlare)
    , m_Directional(false)
{
}

LensFlare::~LensFlare() = default;

void LensFlare::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(ClassID(LensFlare), kTransformChanged,
                                              &LensFlare::OnTransformChanged, ClassID(int));
}

void LensFlare::OnTransformChanged(void* receiver, int, MessageData&)
{
    // A void pointer has to go back to the type it was passed as before it is narrowed, hence the
    // step through Object.
    LensFlare& flare = *static_cast<LensFlare*>(static_cast<Object*>(receiver));
    if (flare.m_Handle != kNoFlare)
        flare.UpdateFlare();
}

void LensFlare::Reset()
{
    // The handle is left alone, so a registered flare keeps its slot and the manager sees the
    // defaults at the next UpdateFlare.
    Super::Reset();
    m_Brightness = 1.0F;
    m_Color = kDefaultColor;
    m_Directional = false;
    m_IgnoreLayers.m_Bits = kDefaultIgnoreLayers;
}

void LensFlare::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading writes the fields without the setters, so a flare that already holds a slot has to
    // send them from here.
    if ((mode & kDidLoadFromDisk) == 0 && m_Handle != kNoFlare)
        UpdateFlare();
}

void LensFlare::SetFlare(Flare* flare)
{
    // Kept even while unregistered; AddToManager sends the stored values later. The other setters
    // work the same way.
    m_Flare = flare;
    if (m_Handle != kNoFlare)
        UpdateFlare();
}

void LensFlare::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    if (m_Handle != kNoFlare)
        UpdateFlare();
}

void LensFlare::SetBrightness(float brightness)
{
    m_Brightness = brightness;
    if (m_Handle != kNoFlare)
        UpdateFlare();
}

void LensFlare::AddToManager()
{
    // The handle must be stored before UpdateFlare, which addresses the slot by it. Call this only
    // while unregistered, or the previous handle is overwritten and its slot can no longer be
    // released.
    m_Handle = FlareManager::Get().AddFlare();
    UpdateFlare();
}

void LensFlare::RemoveFromManager()
{
    if (m_Handle == kNoFlare)
        return;
    FlareManager::Get().DeleteFlare(m_Handle);
    // Cleared so that later setters and transform messages do not write to a deleted slot, and a
    // second removal does nothing.
    m_Handle = kNoFlare;
}

void LensFlare::UpdateFlare()
{
    const Vektu::GameObject* gameObject = GetGameObject();
    const Transform* transform =
        gameObject != nullptr ? gameObject->QueryComponentT<Transform>() : nullptr;
    Vector3f position = Vector3f::zero;
    // For a directional flare the position argument carries the world direction of the local z
    // axis instead of a point. Without a transform it is zero.
    if (transform != nullptr)
        position = m_Directional ? transform->TransformDirection(Vector3f::zAxis)
                                 : transform->GetPosition();
    // One bit for the object's layer: layer 5 gives 32.
    const uint32_t layers = 1U << (gameObject != nullptr ? gameObject->GetLayer() : 0);
    FlareManager::Get().UpdateFlare(m_Handle, m_Flare, position, m_Directional, m_Brightness,
                                    m_Color, layers, m_IgnoreLayers.m_Bits);
}

FlareLayer::FlareLayer(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_CameraID(0)
{
}

FlareLayer::~FlareLayer() = default;

void FlareLayer::AddToManager()
{
    const Vektu::GameObject* gameObject = GetGameObject();
    const Camera* camera = gameObject != nullptr ? gameObject->QueryComponentT<Camera>() : nullptr;
    // The ID stays 0 here, so RemoveFromManager has nothing to undo.
    if (camera == nullptr)
        return;
    FlareManager::Get().AddCamera(*camera);
    // Removal goes by this ID, so the camera component need not be found again.
    m_CameraID = camera->GetInstanceID();
}

void FlareLayer::RemoveFromManager()
{
    if (m_CameraID == 0)
        return;
    FlareManager::Get().RemoveCamera(m_CameraID);
    m_CameraID = 0;
}
