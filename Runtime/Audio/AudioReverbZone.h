#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <vector>

// A 3D reverb of the kit at its game object's position (class 167): full within the minimum
// distance, none beyond the maximum, its character one of the 27 reverb environments or, for the
// user preset (27, and any number outside the table), the zone's own room settings. The audio
// manager lists the enabled zones, moves each zone's reverb with its game object every frame and
// makes the reverbs again after a kit restart. Stored and scripted values are held within their
// ranges (NaN and infinities become the field's default); a preset change rewrites the room
// fields at once and reaches the kit with the next push. Main thread only.
class AudioReverbZone : public Behaviour
{
    REGISTER_DERIVED_CLASS(AudioReverbZone, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioReverbZone(MemLabelId label, ObjectCreationMode mode);
    ~AudioReverbZone() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Moves the reverb to the game object's position.
    void Update() override;
    // Gives up the zone's reverb on the closing kit.
    void Cleanup();
    // Makes (or reactivates) the zone's reverb and sends its settings.
    void Init();

    // The record the kit receives for a preset: the table's for 0 to 26, else the off record with
    // the zone's room settings.
    audiokit::ReverbProperties GetReverbProperty(int preset) const;
    // Copies the preset's room settings into the stored fields; the roll-off factor becomes 0.
    void ChangeProperties();
    void VerifyValues();
    // Sends position, distances and properties to the reverb, when there is one.
    void SetFMODValues();

    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    int GetReverbPreset() const { return m_ReverbPreset; }
    // Stores a new preset and copies its settings; nothing is sent to the kit yet.
    void SetReverbPreset(int preset);
    audiokit::Reverb GetKitReverb() const { return m_Reverb3D; }

    int32_t GetRoom() const { return m_Room; }
    void SetRoom(int32_t value);
    int32_t GetRoomHF() const { return m_RoomHF; }
    void SetRoomHF(int32_t value);
    float GetDecayTime() const { return m_DecayTime; }
    void SetDecayTime(float value);
    float GetDecayHFRatio() const { return m_DecayHFRatio; }
    void SetDecayHFRatio(float value);
    int32_t GetReflections() const { return m_Reflections; }
    void SetReflections(int32_t value);
    float GetReflectionsDelay() const { return m_ReflectionsDelay; }
    void SetReflectionsDelay(float value);
    int32_t GetReverb() const { return m_Reverb; }
    void SetReverb(int32_t value);
    float GetReverbDelay() const { return m_ReverbDelay; }
    void SetReverbDelay(float value);
    float GetHFReference() const { return m_HFReference; }
    void SetHFReference(float value);
    float GetRoomRolloffFactor() const { return m_RoomRolloffFactor; }
    void SetRoomRolloffFactor(float value);
    float GetDiffusion() const { return m_Diffusion; }
    void SetDiffusion(float value);
    float GetDensity() const { return m_Density; }
    void SetDensity(float value);
    float GetLFReference() const { return m_LFReference; }
    void SetLFReference(float value);
    int32_t GetRoomLF() const { return m_RoomLF; }
    void SetRoomLF(int32_t value);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_MinDistance, "m_MinDistance");
        transfer.Transfer(m_MaxDistance, "m_MaxDistance");
        transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
        transfer.Transfer(m_Room, "m_Room");
        transfer.Transfer(m_RoomHF, "m_RoomHF");
        transfer.Transfer(m_DecayTime, "m_DecayTime");
        transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
        transfer.Transfer(m_Reflections, "m_Reflections");
        transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
        transfer.Transfer(m_Reverb, "m_Reverb");
        transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
        transfer.Transfer(m_HFReference, "m_HFReference");
        transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
        transfer.Transfer(m_Diffusion, "m_Diffusion");
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_LFReference, "m_LFReference");
        transfer.Transfer(m_RoomLF, "m_RoomLF");
    }

    // In the manager's list of enabled zones.
    ListNode<AudioReverbZone> m_Node;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    // Every room setting stored, its range held, then sent.
    template <class T>
    void SetRoomField(T& field, T value);

    float m_MinDistance;
    float m_MaxDistance;
    int32_t m_ReverbPreset;
    int32_t m_Room;
    int32_t m_RoomHF;
    float m_DecayTime;
    float m_DecayHFRatio;
    int32_t m_Reflections;
    float m_ReflectionsDelay;
    int32_t m_Reverb;
    float m_ReverbDelay;
    float m_HFReference;
    float m_RoomRolloffFactor;
    float m_Diffusion;
    float m_Density;
    float m_LFReference;
    int32_t m_RoomLF;
    audiokit::Reverb m_Reverb3D;
};

// Every loaded zone, in the object model's order.
std::vector<AudioReverbZone*> FindLoadedAudioReverbZones();
