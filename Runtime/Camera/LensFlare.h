#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/ColorRGBAf.h"

class Flare;

// A flare at its game object without a light (class 123): while enabled it holds a slot of the
// flare manager with its position (or, directional, its forward axis as an infinitely far
// flare), its flare asset, brightness, colour, layer bit and the layers whose colliders do not
// hide it, and sends them again when any of them or its transform changes. Main thread only.
class LensFlare : public Behaviour
{
    REGISTER_DERIVED_CLASS(LensFlare, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    LensFlare(MemLabelId label, ObjectCreationMode mode);
    ~LensFlare() override;

    // Follows the transform.
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    // A changed (not freshly loaded) registered flare sends its values again.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    PPtr<Flare> GetFlare() const { return m_Flare; }
    void SetFlare(Flare* flare);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetBrightness() const { return m_Brightness; }
    void SetBrightness(float brightness);
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers.m_Bits; }
    bool GetDirectional() const { return m_Directional; }
    // -1 while not registered.
    int GetHandle() const { return m_Handle; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Flare, "m_Flare");
        transfer.Transfer(m_Color, "m_Color");
        transfer.Transfer(m_Brightness, "m_Brightness");
        transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
        transfer.Transfer(m_Directional, "m_Directional");
    }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    static void OnTransformChanged(void* receiver, int, MessageData&);
    void UpdateFlare();

    PPtr<Flare> m_Flare;
    ColorRGBAf m_Color;
    float m_Brightness;
    BitField m_IgnoreLayers;
    int m_Handle;
    bool m_Directional;
};

// Makes the camera of its game object draw flares (class 124): while enabled the camera has its
// own brightness of every flare in the flare manager. A game object without a camera takes no
// part.
class FlareLayer : public Behaviour
{
    REGISTER_DERIVED_CLASS(FlareLayer, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    FlareLayer(MemLabelId label, ObjectCreationMode mode);
    ~FlareLayer() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    // The camera it registered, 0 for none.
    int m_CameraID;
};
