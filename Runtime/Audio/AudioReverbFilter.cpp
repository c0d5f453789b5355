/*
 * Holds the settings of a room reverb and sends them to the kit's DSP through the inherited
 * SetParameter. The setters only store a value; it takes an Update to send it. Update runs
 * ChangeProperties first, so under a table preset a room value set by hand is overwritten before
 * it is sent, and hand-set rooms need the user preset. CheckConsistency brings the stored values
 * into range.
 */
#include "Runtime/Audio/AudioReverbFilter.h"

#include "Runtime/Audio/ReverbPresets.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"

#include <cmath>

IMPLEMENT_CLASS(AudioReverbFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)

namespace
{
// The constructor, Reset and CheckConsistency share these constants, so a changed default stays
// the same in all three.
const float kDefaultDryLevel = 0.0F;
const float kDefaultRoom = 0.0F;
const float kDefaultRoomHF = 0.0F;
const float kDefaultRoomRolloff = 10.0F;
const float kDefaultDecayTime = 1.0F;
const float kDefaultDecayHFRatio = 0.5F;
const float kDefaultReflectionsLevel = -10000.0F;
const float kDefaultReverbLevel = 0.0F;
const float kDefaultReverbDelay = 0.04F;
const float kDefaultDiffusion = 100.0F;
const float kDefaultDensity = 100.0F;
const float kDefaultHFReference = 5000.0F;
const float kDefaultRoomLF = 0.0F;
const float kDefaultLFReference = 250.0F;
const float kDefaultReflectionsDelay = 0.0F;
} // namespace

// Starting on the user preset lets these defaults survive the first Update; a table preset would
// replace most of them.
AudioReverbFilter::AudioReverbFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
    , m_DryLevel(kDefaultDryLevel)
    , m_Room(kDefaultRoom)
    , m_RoomHF(kDefaultRoomHF)
    , m_RoomRolloff(kDefaultRoomRolloff)
    , m_DecayTime(kDefaultDecayTime)
    , m_DecayHFRatio(kDefaultDecayHFRatio)
    , m_ReflectionsLevel(kDefaultReflectionsLevel)
    , m_ReverbLevel(kDefaultReverbLevel)
    , m_ReverbDelay(kDefaultReverbDelay)
    , m_Diffusion(kDefaultDiffusion)
    , m_Density(kDefaultDensity)
    , m_HFReference(kDefaultHFReference)
    , m_RoomLF(kDefaultRoomLF)
    , m_LFReference(kDefaultLFReference)
    , m_ReflectionsDelay(kDefaultReflectionsDelay)
    , m_ReverbPreset(kUserReverbPreset)
{
    // Set in the body because an inherited member cannot appear in this class's initializer list.
    m_DSPType = audiokit::kDSPTypeRoomReverb;
}

AudioReverbFilter::~AudioReverbFilter() = default;

// The preset must go back to the user value together with the fields, otherwise the next Update
// would copy the old environment over the fresh defaults.
void AudioReverbFilter::Reset()
{
    Super::Reset();
    m_DryLevel = kDefaultDryLevel;
    m_Room = kDefaultRoom;
    m_RoomHF = kDefaultRoomHF;
    m_RoomRolloff = kDefaultRoomRolloff;
    m_DecayTime = kDefaultDecayTime;
    m_DecayHFRatio = kDefaultDecayHFRatio;
    m_ReflectionsLevel = kDefaultReflectionsLevel;
    m_ReverbLevel = kDefaultReverbLevel;
    m_ReverbDelay = kDefaultReverbDelay;
    m_Diffusion = kDefaultDiffusion;
    m_Density = kDefaultDensity;
    m_HFReference = kDefaultHFReference;
    m_RoomLF = kDefaultRoomLF;
    m_LFReference = kDefaultLFReference;
    m_ReflectionsDelay = kDefaultReflectionsDelay;
    m_ReverbPreset = kUserReverbPreset;
}

// Runs on the stored fields only and sends nothing. A decay time of 25, for example, becomes 20.
// The preset needs no check, because ChangeProperties ignores a number that has no table entry.
void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DryLevel = Clamped(m_DryLevel, -10000.0F, 0.0F, kDefaultDryLevel);
    m_Room = Clamped(m_Room, -10000.0F, 0.0F, kDefaultRoom);
    m_RoomHF = Clamped(m_RoomHF, -10000.0F, 0.0F, kDefaultRoomHF);
    m_RoomRolloff = Clamped(m_RoomRolloff, 0.0F, 10.0F, kDefaultRoomRolloff);
    m_DecayTime = Clamped(m_DecayTime, 0.1F, 20.0F, kDefaultDecayTime);
    m_DecayHFRatio = Clamped(m_DecayHFRatio, 0.1F, 2.0F, kDefaultDecayHFRatio);
    m_ReflectionsLevel = Clamped(m_ReflectionsLevel, -10000.0F, 1000.0F, kDefaultReflectionsLevel);
    m_ReverbLevel = Clamped(m_ReverbLevel, -10000.0F, 2000.0F, kDefaultReverbLevel);
    m_ReverbDelay = Clamped(m_ReverbDelay, 0.0F, 0.1F, kDefaultReverbDelay);
    m_Diffusion = Clamped(m_Diffusion, 0.0F, 100.0F, kDefaultDiffusion);
    m_Density = Clamped(m_Density, 0.0F, 100.0F, kDefaultDensity);
    m_HFReference = Clamped(m_HFReference, 20.0F, 20000.0F, kDefaultHFReference);
    m_RoomLF = Clamped(m_RoomLF, -10000.0F, 0.0F, kDefaultRoomLF);
    m_LFReference = Clamped(m_LFReference, 20.0F, 10000.0F, kDefaultLFReference);
    // This delay has no range here: any finite value stays, while infinity or NaN becomes 0.
    if (!std::isfinite(m_ReflectionsDelay))
        m_ReflectionsDelay = kDefaultReflectionsDelay;
}

void AudioReverbFilter::ChangeProperties()
{
    // The leading :: is needed, because the member GetReverbPreset, which takes no argument, hides
    // the global function inside the class.
    const audiokit::ReverbProperties* preset = ::GetReverbPreset(m_ReverbPreset);
    if (preset == nullptr)
        return;
    // The levels are converted to float, the type in which this class stores and sends every
    // parameter.
    m_Room = static_cast<float>(preset->room);
    m_RoomHF = static_cast<float>(preset->roomHF);
    m_RoomLF = static_cast<float>(preset->roomLF);
    m_ReflectionsLevel = static_cast<float>(preset->reflections);
    m_ReverbLevel = static_cast<float>(preset->reverb);
    m_DecayTime = preset->decayTime;
    m_DecayHFRatio = preset->decayHFRatio;
    m_ReverbDelay = preset->reverbDelay;
    m_HFReference = preset->hfReference;
    m_LFReference = preset->lfReference;
    m_Diffusion = preset->diffusion;
    m_Density = preset->density;
}

// Going from an environment back to the user preset keeps the values copied last, so the hand
// settings start from that environment.
void AudioReverbFilter::SetReverbPreset(int preset)
{
    m_ReverbPreset = preset;
    ChangeProperties();
    Update();
}

void AudioReverbFilter::Update()
{
    ChangeProperties();
    // The first argument is the DSP's own parameter index, not the place of the field in the
    // class: decay time is 3 although the room roll-off is declared before it. A new field must
    // not shift these numbers.
    SetParameter(0, m_DryLevel);
    SetParameter(1, m_Room);
    SetParameter(2, m_RoomHF);
    SetParameter(3, m_DecayTime);
    SetParameter(4, m_DecayHFRatio);
    SetParameter(5, m_ReflectionsLevel);
    SetParameter(6, m_ReflectionsDelay);
    SetParameter(7, m_ReverbLevel);
    SetParameter(8, m_ReverbDelay);
    SetParameter(9, m_Diffusion);
    SetParameter(10, m_Density);
    SetParameter(11, m_HFReference);
    SetParameter(12, m_RoomLF);
    SetParameter(13, m_LFReference);
}
