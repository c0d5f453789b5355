#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Threads/Mutex.h"

#include <cfloat>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class ProceduralTexture;
class SubstanceArchive;
class Texture2D;

// The output format selector of a procedural texture.
typedef int SubstanceOutputFormat;

// Whether this device can run a procedural texture generator: never.
bool IsSubstanceSupported(bool forceSupport = false);
// The texture format a generator writes for an output format: RGBA32 for every one.
int GetSubstanceTextureFormat(SubstanceOutputFormat format, bool = false);

// The current value of a generator input: up to four numbers, or a texture.
struct SubstanceValue
{
    float scalar[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    PPtr<Texture2D> texture;

    static const char* GetTypeString() { return "SubstanceValue"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One choice of an enumeration input.
struct SubstanceEnumItem
{
    int value = 0;
    std::string text;

    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(text, "text");
    }
};

// One named input of the generator with its value and bounds. Stored with "enumValues" last;
// reading sets flag 8 and clears flag 4.
struct SubstanceInput
{
    static const uint32_t kFlagClearedOnRead = 1U << 2;
    static const uint32_t kFlagSetOnRead = 1U << 3;

    std::string name;
    std::string group;
    int type = 1;
    SubstanceValue value;
    int internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    float minimum = -FLT_MAX;
    float maximum = FLT_MAX;
    float step = 0.0F;
    std::vector<SubstanceEnumItem> enumValues;
    uint32_t flags = kFlagSetOnRead;
    // The output textures the input affects, by their identifiers.
    std::set<uint32_t> alteredTexturesUID;

    static const char* GetTypeString() { return "SubstanceInput"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A material whose textures a procedural generator made from a package and a set of inputs.
// No generator exists on this device: the procedural fields are only read, kept, copied with the
// material and written back, and the material draws as a plain material whose texture slots
// point at its procedural textures, which show their baked images. Main thread only.
class ProceduralMaterial : public Vektu::Material
{
    REGISTER_DERIVED_CLASS(ProceduralMaterial, Vektu::Material)
    DECLARE_OBJECT_SERIALIZE()

public:
    // The flags a clone clears and sets.
    static const uint32_t kCloneClearedFlags = (1U << 1) | (1U << 5);
    static const uint32_t kCloneSetFlags = (1U << 3) | (1U << 7);

    ProceduralMaterial(MemLabelId label, ObjectCreationMode mode);
    ~ProceduralMaterial() override;

    void AwakeFromLoadThreaded() override {}

    // A new procedural material with this one's procedural fields (the same texture references,
    // copies of the inputs) and its flags as a clone has them; the material half is the
    // caller's, Vektu::Material::GetInstantiatedMaterial.
    ProceduralMaterial* Clone();
    // The generator's state for this material; there is never one here.
    void* GetSubstanceHandle() const { return m_SubstanceHandle; }

    // Regenerates every procedural material; nothing to do without a generator.
    static void ReloadAll() {}
    // Stops all pending generation; nothing to do without a generator.
    static void StopProcessing() {}

    PPtr<SubstanceArchive> GetSubstancePackage() const { return m_SubstancePackage; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    const std::vector<PPtr<ProceduralTexture>>& GetTextures() const { return m_Textures; }
    const std::vector<SubstanceInput>& GetInputs() const { return m_Inputs; }
    int GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    uint32_t GetFlags() const { return m_Flags; }

    // Guards input changes against a generator thread; with no generator nothing takes it.
    static Mutex m_InputMutex;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    PPtr<SubstanceArchive> m_SubstancePackage;
    void* m_SubstanceHandle;
    int m_Width;
    int m_Height;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    std::vector<SubstanceInput> m_Inputs;
    int m_AnimationUpdateRate;
    uint32_t m_Flags;
};

template <class TransferFunction>
void SubstanceValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    transfer.Transfer(texture, "texture");
}

template <class TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(group, "group");
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
    transfer.Transfer(enumValues, "enumValues");
    if constexpr (TransferFunction::IsReading())
        flags = (flags | kFlagSetOnRead) & ~kFlagClearedOnRead;
}

template <class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.Transfer(m_Inputs, "m_Inputs");
    transfer.Transfer(m_Flags, "m_Flags");
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
}
