/*
 * Drives one 3D reverb object of the kit from the component's position, two distances and a set of
 * room values. Init creates the object when the zone joins the manager, SetFMODValues sends
 * everything, Update sends just the position and distances, and Cleanup releases the object. The
 * room values come from the preset's table entry or, for a preset without one, from the zone's own
 * fields. m_Reverb3D is null until creation succeeds, and the sending methods then do nothing, so
 * the setters also work without a kit.
 */
#include "Runtime/Audio/AudioReverbZone.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/ReverbPresets.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AudioReverbZone)
IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)

namespace
{
const float kDefaultMinDistance = 10.0F;
const float kDefaultMaxDistance = 15.0F;
// The starting preset, and also the source of the replacement values in VerifyValues; it must be
// an entry of the preset table, since the result is dereferenced unchecked.
const int kGenericReverbPreset = 1;

float Held(float value, float minimum, float maximum, float fallback)
{
    return ClampedOrFallback(value, minimum, maximum, fallback);
}

// The integer twin of the float version. An integer cannot be NaN, so the fallback is ignored and
// exists only to give the calls in VerifyValues one shape.
int32_t Held(int32_t value, int32_t minimum, int32_t maximum, int32_t)
{
    return std::clamp(value, minimum, maximum);
}
} // namespace

AudioReverbZone::AudioReverbZone(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Node(this)
    , m_MinDistance(kDefaultMinDistance)
    , m_MaxDistance(kDefaultMaxDistance)
    , m_ReverbPreset(kGenericReverbPreset)
    , m_Room(0)
    , m_RoomHF(0)
    , m_DecayTime(0)
    , m_DecayHFRatio(0)
    , m_Reflections(0)
    , m_ReflectionsDelay(0)
    , m_Reverb(0)
    , m_ReverbDelay(0)
    , m_HFReference(0)
    , m_RoomRolloffFactor(0)
    , m_Diffusion(0)
    , m_Density(0)
    , m_LFReference(0)
    , m_RoomLF(0)
{
    // Replaces the zeros above with the generic environment. It reads m_ReverbPreset, so it has to
    // run after the initializers.
    ChangeProperties();
}

// The manager may already be gone, so the node is also unlinked directly; no list may keep
// pointing at a destroyed zone.
AudioReverbZone::~AudioReverbZone()
{
    Cleanup();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioReverbZone(this);
    m_Node.RemoveFromList();
}

void AudioReverbZone::Reset()
{
    Super::Reset();
    m_MinDistance = kDefaultMinDistance;
    m_MaxDistance = kDefaultMaxDistance;
    m_ReverbPreset = kGenericReverbPreset;
    ChangeProperties();
}

void AudioReverbZone::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Under a table preset the loaded room fields are replaced by the table's; without a table
    // entry they stay as loaded. The sending after it has an effect only when the zone already has
    // its kit object.
    ChangeProperties();
    SetFMODValues();
}

void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    VerifyValues();
}

audiokit::ReverbProperties AudioReverbZone::GetReverbProperty(int preset) const
{
    if (const audiokit::ReverbProperties* table = ::GetReverbPreset(preset))
        return *table;
    // Starting from a copy of entry 0 gives a defined value to any property that the zone's fields
    // do not set.
    audiokit::ReverbProperties own = *::GetReverbPreset(0);
    own.room = m_Room;
    own.roomHF = m_RoomHF;
    own.roomLF = m_RoomLF;
    own.decayTime = m_DecayTime;
    own.decayHFRatio = m_DecayHFRatio;
    own.reflections = m_Reflections;
    own.reflectionsDelay = m_ReflectionsDelay;
    own.reverb = m_Reverb;
    own.reverbDelay = m_ReverbDelay;
    own.hfReference = m_HFReference;
    own.lfReference = m_LFReference;
    own.diffusion = m_Diffusion;
    own.density = m_Density;
    return own;
}

// For a preset without a table entry this copies the fields onto themselves, so the room stays as
// it was, apart from the roll-off factor.
void AudioReverbZone::ChangeProperties()
{
    const audiokit::ReverbProperties properties = GetReverbProperty(m_ReverbPreset);
    m_Room = properties.room;
    m_RoomHF = properties.roomHF;
    m_RoomLF = properties.roomLF;
    m_DecayTime = properties.decayTime;
    m_DecayHFRatio = properties.decayHFRatio;
    m_Reflections = properties.reflections;
    m_ReflectionsDelay = properties.reflectionsDelay;
    m_Reverb = properties.reverb;
    m_ReverbDelay = properties.reverbDelay;
    m_HFReference = properties.hfReference;
    m_LFReference = properties.lfReference;
    m_Diffusion = properties.diffusion;
    m_Density = properties.density;
    // The roll-off factor is not taken from the properties, so each preset change puts it back to
    // 0.
    m_RoomRolloffFactor = 0.0F;
}

void AudioReverbZone::VerifyValues()
{
    // A field that is not a number takes the generic environment's value.
    const audiokit::ReverbProperties& generic = *::GetReverbPreset(kGenericReverbPreset);
    // The minimum comes first because it is the lower bound of the maximum. With 20 and 15 the
    // maximum becomes 20; a NaN maximum beside a minimum of 30 becomes 30, not the default 15.
    m_MinDistance =
        std::isfinite(m_MinDistance) ? std::max(m_MinDistance, 0.0F) : kDefaultMinDistance;
    m_MaxDistance = std::isfinite(m_MaxDistance) ? std::max(m_MaxDistance, m_MinDistance)
                                                 : std::max(kDefaultMaxDistance, m_MinDistance);
    m_Room = Held(m_Room, -10000, 0, generic.room);
    m_RoomHF = Held(m_RoomHF, -10000, 0, generic.roomHF);
    m_DecayTime = Held(m_DecayTime, 0.1F, 20.0F, generic.decayTime);
    m_DecayHFRatio = Held(m_DecayHFRatio, 0.1F, 2.0F, generic.decayHFRatio);
    m_Reflections = Held(m_Reflections, -10000, 1000, generic.reflections);
    m_ReflectionsDelay = Held(m_ReflectionsDelay, 0.0F, 0.3F, generic.reflectionsDelay);
    m_Reverb = Held(m_Reverb, -10000, 2000, generic.reverb);
    m_ReverbDelay = Held(m_ReverbDelay, 0.0F, 0.1F, generic.reverbDelay);
    // Some limits differ from those of AudioReverbFilter: this one starts at 1000 here and at 20
    // there, so the two classes cannot share one set of ranges.
    m_HFReference = Held(m_HFReference, 1000.0F, 20000.0F, generic.hfReference);
    m_RoomRolloffFactor = Held(m_RoomRolloffFactor, 0.0F, 10.0F, 0.0F);
    m_Diffusion = Held(m_Diffusion, 0.0F, 100.0F, generic.diffusion);
    m_Density = Held(m_Density, 0.0F, 100.0F, generic.density);
    m_LFReference = Held(m_LFReference, 20.0F, 1000.0F, generic.lfReference);
    m_RoomLF = Held(m_RoomLF, -10000, 0, generic.roomLF);
}

// Creates the kit object once; later calls only switch it on again. Without a manager or system
// the handle stays null, so the next AddToManager tries again.
void AudioReverbZone::Init()
{
    if (m_Reverb3D.isNull())
    {
        AudioManager* manager = GetAudioManagerPtr();
        if (manager == nullptr || manager->GetKitSystem().isNull())
            return;
        const audiokit::Result result = manager->GetKitSystem().createReverb(&m_Reverb3D);
        if (result != audiokit::kResultOK)
        {
            DebugStringToFile((audiokit::ErrorString)(result), 0, "Runtime/Audio/AudioReverbZone",
                              __LINE__, kError, GetInstanceID());
            // Clears whatever the failed creation may have left, because the other methods take a
            // handle that is not null as a live reverb.
            m_Reverb3D = {};
            return;
        }
    }
    // RemoveFromManager only switches the reverb off, so a zone that comes back has to be
    // activated here.
    m_Reverb3D.setActive(true);
    SetFMODValues();
}

void AudioReverbZone::SetFMODValues()
{
    if (m_Reverb3D.isNull())
        return;
    Update();
    // Under a table preset the kit gets the table's values and not the fields, so a room field set
    // by hand is heard only with a preset that has no entry.
    const audiokit::ReverbProperties properties = GetReverbProperty(m_ReverbPreset);
    m_Reverb3D.setProperties(&properties);
}

// Reads the position anew each time, so the reverb follows a moving object. Without a game object
// or transform it sits at the origin.
void AudioReverbZone::Update()
{
    if (m_Reverb3D.isNull())
        return;
    const Transform* transform =
        GetGameObject() != nullptr ? GetGameObject()->QueryComponentT<Transform>() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    const audiokit::Vector3 at = {position.x, position.y, position.z};
    m_Reverb3D.set3DAttributes(&at, m_MinDistance, m_MaxDistance);
}

void AudioReverbZone::Cleanup()
{
    if (m_Reverb3D.isNull())
        return;
    m_Reverb3D.release();
    // Clearing the handle makes a second call harmless and lets Init create a new reverb later.
    m_Reverb3D = {};
}

// The zone is listed even when Init could not create a reverb; its Update then does nothing.
void AudioReverbZone::AddToManager()
{
    Init();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioReverbZone(this);
}

// The kit object is kept, only inactive, so that Init can reuse it; releasing it is left to
// Cleanup.
void AudioReverbZone::RemoveFromManager()
{
    if (!m_Reverb3D.isNull())
        m_Reverb3D.setActive(false);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioReverbZone(this);
}

// A minimum above the maximum pulls the maximum up: 20 set on 10 and 15 gives 20 and 20.
void AudioReverbZone::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    VerifyValues();
    SetFMODValues();
}

// A maximum below the minimum is raised to it and never lowers the minimum: 5 set on 10 and 15
// gives 10 and 10.
void AudioReverbZone::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    VerifyValues();
    SetFMODValues();
}

void AudioReverbZone::SetReverbPreset(int preset)
{
    // Setting the current preset again leaves the fields alone, including any changed by hand
    // since.
    if (preset == m_ReverbPreset)
        return;
    m_ReverbPreset = preset;
    ChangeProperties();
}

// field refers to one of the zone's own members and is written before VerifyValues, which
// therefore clamps the new value: a decay time of 50 is kept as 20. Both parameters deduce T, so
// the value must have exactly the field's type.
template <class T>
void AudioReverbZone::SetRoomField(T& field, T value)
{
    field = value;
    VerifyValues();
    SetFMODValues();
}

void AudioReverbZone::SetRoom(int32_t value)
{
    SetRoomField(m_Room, value);
}

void AudioReverbZone::SetRoomHF(int32_t value)
{
    SetRoomField(m_RoomHF, value);
}

void AudioReverbZone::SetDecayTime(float value)
{
    SetRoomField(m_DecayTime, value);
}

void AudioReverbZone::SetDecayHFRatio(float value)
{
    SetRoomField(m_DecayHFRatio, value);
}

void AudioReverbZone::SetReflections(int32_t value)
{
    SetRoomField(m_Reflections, value);
}

void AudioReverbZone::SetReflectionsDelay(float value)
{
    SetRoomField(m_ReflectionsDelay, value);
}

void AudioReverbZone::SetReverb(int32_t value)
{
    SetRoomField(m_Reverb, value);
}

void AudioReverbZone::SetReverbDelay(float value)
{
    SetRoomField(m_ReverbDelay, value);
}

void AudioReverbZone::SetHFReference(float value)
{
    SetRoomField(m_HFReference, value);
}

void AudioReverbZone::SetRoomRolloffFactor(float value)
{
    SetRoomField(m_RoomRolloffFactor, value);
}

void AudioReverbZone::SetDiffusion(float value)
{
    SetRoomField(m_Diffusion, value);
}

void AudioReverbZone::SetDensity(float value)
{
    SetRoomField(m_Density, value);
}

void AudioReverbZone::SetLFReference(float value)
{
    SetRoomField(m_LFReference, value);
}

void AudioReverbZone::SetRoomLF(int32_t value)
{
    SetRoomField(m_RoomLF, value);
}

std::vector<AudioReverbZone*> FindLoadedAudioReverbZones()
{
    std::vector<Object*> objects;
    // The search is by this class, which is what makes the static_cast below valid. The result
    // holds plain pointers and does not keep the zones alive.
    Object::FindObjectsOfType(ClassID(AudioReverbZone), &objects, false);
    std::vector<AudioReverbZone*> zones;
    zones.reserve(objects.size());
    for (Object* object : objects)
        zones.push_back(static_cast<AudioReverbZone*>(object));
    return zones;
}
