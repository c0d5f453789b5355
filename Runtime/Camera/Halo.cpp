/*
 * Keeps one entry in the halo manager in step with a component. AddToManager takes a handle,
 * SendValues writes the transform's position, the colour, the size and the layer mask under it,
 * and RemoveFromManager deletes the entry. Transform messages and later edits also go through
 * SendValues, but only while m_Handle is nonzero, so the handle decides whether there is anything
 * to update.
 */
#include "Runtime/Camera/Halo.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Graphics/Transform.h"

IMPLEMENT_CLASS_HAS_INIT(Halo)
IMPLEMENT_OBJECT_SERIALIZE(Halo)
IMPLEMENT_CLASS(HaloLayer)
IMPLEMENT_OBJECT_SERIALIZE(HaloLayer)

namespace
{
const int kNoHalo = 0;
const ColorRGBA32 kDefaultHaloColor(128, 128, 128, 255);
const float kDefaultSize = 5.0F;
} // namespace

Halo::Halo(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Color(kDefaultHaloColor)
    , m_Size(kDefaultSize)
    , m_Handle(kNoHalo)
{
}

Halo::~Halo() = default;

void Halo::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(ClassID(Halo), kTransformChanged,
                                              &Halo::OnTransformChanged, ClassID(int));
}

void Halo::OnTransformChanged(void* receiver, int, MessageData&)
{
    Halo& halo = *static_cast<Halo*>(static_cast<Object*>(receiver));
    if (halo.m_Handle != kNoHalo)
        halo.SendValues();
}

void Halo::Reset()
{
    Super::Reset();
    m_Color = kDefaultHaloColor;
    m_Size = kDefaultSize;
}

void Halo::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_Handle != kNoHalo && (mode & kDidLoadFromDisk) == 0)
        SendValues();
}

void Halo::AddToManager()
{
    HaloManager* halos = GetHaloManagerPtr();
    if (halos == nullptr)
        return;
    // Stored before SendValues, which finds the entry by this handle; until then the entry has the
    // manager's defaults, size 1 at the origin.
    m_Handle = halos->AddHalo();
    SendValues();
}

void Halo::RemoveFromManager()
{
    if (m_Handle == kNoHalo)
        return;
    if (HaloManager* halos = GetHaloManagerPtr())
        halos->DeleteHalo(m_Handle);
    // Cleared even when the manager is already gone, so that later transform messages send
    // nothing.
    m_Handle = kNoHalo;
}

void Halo::SendValues()
{
    HaloManager* halos = GetHaloManagerPtr();
    const Vektu::GameObject* gameObject = GetGameObject();
    if (halos == nullptr || gameObject == nullptr)
        return;
    const Transform* transform = gameObject->QueryComponentT<Transform>();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    // The layer goes out as a mask, layer 5 as 32, because the manager tests it against the
    // camera's culling mask.
    halos->UpdateHalo(m_Handle, position, m_Color, m_Size, 1U << gameObject->GetLayer());
}

HaloLayer::HaloLayer(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

HaloLayer::~HaloLayer() = default;
