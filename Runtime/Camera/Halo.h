#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"

// A soft glow around its game object (class 122): while enabled it holds an entry in the
// level's halo manager with its transform's position, its colour, its size and its layer bit,
// and sends them again when its transform moves. Main thread only.
class Halo : public Behaviour
{
    REGISTER_DERIVED_CLASS(Halo, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    Halo(MemLabelId label, ObjectCreationMode mode);
    ~Halo() override;

    // Follows the transform.
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    // A changed (not freshly loaded) halo sends its values again.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    const ColorRGBA32& GetColor() const { return m_Color; }
    float GetSize() const { return m_Size; }
    // 0 while the halo has no entry.
    int GetHandle() const { return m_Handle; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Color, "m_Color", kMetaSimpleView);
        transfer.Transfer(m_Size, "m_Size", kMetaSimpleView);
    }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    static void OnTransformChanged(void* receiver, int, MessageData&);
    void SendValues();

    ColorRGBA32 m_Color;
    float m_Size;
    int m_Handle;
};

// Marks a camera whose view shows halos (class 125); stored and made, but nothing consults it:
// every camera draws the level's halos.
class HaloLayer : public Behaviour
{
    REGISTER_DERIVED_CLASS(HaloLayer, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    HaloLayer(MemLabelId label, ObjectCreationMode mode);
    ~HaloLayer() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};
