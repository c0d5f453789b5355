#pragma once

#include "Runtime/Audio/AudioFilter.h"

#include <cstdint>

// A room reverb on the sound (class 164), its room set by hand or by one of the kit's reverb
// environments: while its preset is 0 to 26, every Update first copies the environment's twelve
// room fields over the stored ones (the dry level, the room roll-off and the reflections delay
// keep theirs); the user preset 27, or any value outside the table, changes no field. The room
// roll-off is stored and scriptable but the kit's reverb has no such parameter. Stored values
// are clamped to the kit's ranges on a consistency check; scripts may set any value.
class AudioReverbFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioReverbFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioReverbFilter(MemLabelId label, ObjectCreationMode mode);
    ~AudioReverbFilter() override;

    void CheckConsistency() override;
    void Reset() override;
    // Applies the preset, then sends every parameter but the room roll-off, in ascending order.
    void Update() override;

    // Stores the preset, applies it and sends the parameters.
    void SetReverbPreset(int preset);
    int GetReverbPreset() const { return m_ReverbPreset; }
    // Copies the preset's room fields when the preset is one of the table's.
    void ChangeProperties();

    float GetDryLevel() const { return m_DryLevel; }
    void SetDryLevel(float value) { m_DryLevel = value; }
    float GetRoom() const { return m_Room; }
    void SetRoom(float value) { m_Room = value; }
    float GetRoomHF() const { return m_RoomHF; }
    void SetRoomHF(float value) { m_RoomHF = value; }
    float GetRoomRolloff() const { return m_RoomRolloff; }
    void SetRoomRolloff(float value) { m_RoomRolloff = value; }
    float GetDecayTime() const { return m_DecayTime; }
    void SetDecayTime(float value) { m_DecayTime = value; }
    float GetDecayHFRatio() const { return m_DecayHFRatio; }
    void SetDecayHFRatio(float value) { m_DecayHFRatio = value; }
    float GetReflectionsLevel() const { return m_ReflectionsLevel; }
    void SetReflectionsLevel(float value) { m_ReflectionsLevel = value; }
    float GetReverbLevel() const { return m_ReverbLevel; }
    void SetReverbLevel(float value) { m_ReverbLevel = value; }
    float GetReverbDelay() const { return m_ReverbDelay; }
    void SetReverbDelay(float value) { m_ReverbDelay = value; }
    float GetDiffusion() const { return m_Diffusion; }
    void SetDiffusion(float value) { m_Diffusion = value; }
    float GetDensity() const { return m_Density; }
    void SetDensity(float value) { m_Density = value; }
    float GetHFReference() const { return m_HFReference; }
    void SetHFReference(float value) { m_HFReference = value; }
    float GetRoomLF() const { return m_RoomLF; }
    void SetRoomLF(float value) { m_RoomLF = value; }
    float GetLFReference() const { return m_LFReference; }
    void SetLFReference(float value) { m_LFReference = value; }
    float GetReflectionsDelay() const { return m_ReflectionsDelay; }
    void SetReflectionsDelay(float value) { m_ReflectionsDelay = value; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_DryLevel, "m_DryLevel");
        transfer.Transfer(m_Room, "m_Room");
        transfer.Transfer(m_RoomHF, "m_RoomHF");
        transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
        transfer.Transfer(m_DecayTime, "m_DecayTime");
        transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
        transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
        transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
        transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
        transfer.Transfer(m_Diffusion, "m_Diffusion");
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_HFReference, "m_HFReference");
        transfer.Transfer(m_RoomLF, "m_RoomLF");
        transfer.Transfer(m_LFReference, "m_LFReference");
        transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
        transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    }

private:
    float m_DryLevel;
    float m_Room;
    float m_RoomHF;
    float m_RoomRolloff;
    float m_DecayTime;
    float m_DecayHFRatio;
    float m_ReflectionsLevel;
    float m_ReverbLevel;
    float m_ReverbDelay;
    float m_Diffusion;
    float m_Density;
    float m_HFReference;
    float m_RoomLF;
    float m_LFReference;
    float m_ReflectionsDelay;
    int32_t m_ReverbPreset;
};
