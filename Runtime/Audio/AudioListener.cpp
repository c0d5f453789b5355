/*
 * Turns a game object's transform into the kit's listener attributes and its filters into the
 * master group's chain. AddToManager records the starting position, joins the manager's list and
 * chains the filters. From then on the manager calls Update and FixedUpdate, and the velocity mode
 * decides which of those calls go on to DoUpdate, which derives the velocity from the distance
 * moved since its previous run.
 */
#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Graphics/Transform.h"

IMPLEMENT_CLASS_HAS_INIT(AudioListener)
IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

namespace
{
const char* const kListenerLogFile = "Runtime/Audio/AudioListener";
const int kAutomaticUpdate = 0;
} // namespace

AudioListener::AudioListener(MemLabelId label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode)
    , m_Node(this)
    , m_LastPosition(0.0F, 0.0F, 0.0F)
    , m_VelocityUpdateMode(kAutomaticUpdate)
{
}

AudioListener::~AudioListener()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioListener(this);
    // Repeats the manager's removal so that the node is unlinked even when there is no manager.
    m_Node.RemoveFromList();
}

void AudioListener::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(ClassID(AudioListener), kDidAddComponent,
                                              &AudioListener::OnDidAddComponent,
                                              ClassID(Component));
}

void AudioListener::OnDidAddComponent(void* receiver, int, MessageData&)
{
    // The void pointer is read as an Object first and then narrowed, so that the compiler can
    // adjust the address if the two differ.
    static_cast<AudioListener*>(static_cast<Object*>(receiver))->ApplyFilters();
}

Transform* AudioListener::GetCurrentTransform() const
{
    const Vektu::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponentT<Transform>() : nullptr;
}

void AudioListener::AddToManager()
{
    // Without this the first velocity would be measured from an old position: enabled at x = 100
    // with a stored 0 and a step of 0.02 s, the listener would seem to move at 5000 units per
    // second.
    if (const Transform* transform = GetCurrentTransform())
        m_LastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioListener(this);
    ApplyFilters();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioListener(this);
}

void AudioListener::Update()
{
    if (IsVelocityUpdateStep(m_VelocityUpdateMode, false))
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    if (IsVelocityUpdateStep(m_VelocityUpdateMode, true))
        DoUpdate();
}

void AudioListener::DoUpdate()
{
    const Transform* transform = GetCurrentTransform();
    AudioManager* manager = GetAudioManagerPtr();
    // Leaves m_LastPosition alone, so the next complete update measures the whole distance moved
    // since.
    if (transform == nullptr || manager == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    // Distance over time: 0.5 units in a step of 0.02 s is 0.5 * 50 = 25 units per second.
    // m_LastPosition must still hold the previous position here.
    const Vector3f velocity = (position - m_LastPosition) * InverseDeltaTime();
    const Vector3f up = NormalizeSafe(transform->TransformDirection(Vector3f(0.0F, 1.0F, 0.0F)));
    const Vector3f forward =
        NormalizeSafe(transform->TransformDirection(Vector3f(0.0F, 0.0F, 1.0F)));
    manager->UpdateListener(position, velocity, up, forward);
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    // The group is null until the kit's start-up has fetched it and again after CloseKit;
    // ReloadKitSounds repeats this call for the listed listeners.
    if (manager == nullptr || manager->GetMasterGroup().isNull())
        return;
    std::vector<audiokit::DSP> units;
    GetFilterComponents(units, true);
    ChainUnits(units, manager->GetMasterGroup(), audiokit::DSP(), kListenerLogFile, false);
}

void AudioListener::Cleanup()
{
    const Vektu::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return;
    for (int index = 0; index < gameObject->GetComponentCount(); ++index)
    {
        Vektu::Component& component = gameObject->GetComponentAtIndex(index);
        CleanupFilterComponent(component);
    }
}

std::vector<AudioListener*> FindLoadedAudioListeners()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(ClassID(AudioListener), &objects, false);
    std::vector<AudioListener*> listeners;
    listeners.reserve(objects.size());
    // The downcast holds because the search asked for this class.
    for (Object* object : objects)
        listeners.push_back(static_cast<AudioListener*>(object));
    return listeners;
}
