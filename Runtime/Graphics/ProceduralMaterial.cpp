/*
 * Answers the generator questions for a device that has none: support is always reported as
 * missing and every output format maps to RGBA32. ProceduralTexture uses the first answer to
 * choose its baked image and the second to set its initial format. The material's own procedural
 * fields take no part in drawing here and are only carried along.
 */
#include "Runtime/Graphics/ProceduralMaterial.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"

IMPLEMENT_CLASS(ProceduralMaterial)
IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

Mutex ProceduralMaterial::m_InputMutex;

namespace
{
const int kDefaultOutputSize = 9;
const int kDefaultAnimationUpdateRate = 42;
} // namespace

bool IsSubstanceSupported(bool)
{
    return false;
}

int GetSubstanceTextureFormat(SubstanceOutputFormat, bool)
{
    return kTextureFormatRGBA32;
}

ProceduralMaterial::ProceduralMaterial(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Material(label, mode)
    , m_SubstanceHandle(nullptr)
    , m_Width(kDefaultOutputSize)
    , m_Height(kDefaultOutputSize)
    , m_AnimationUpdateRate(kDefaultAnimationUpdateRate)
    , m_Flags(0)
{
}

ProceduralMaterial::~ProceduralMaterial() = default;

ProceduralMaterial* ProceduralMaterial::Clone()
{
    ProceduralMaterial* clone = CreateObjectFromCode<ProceduralMaterial>();
    clone->m_SubstancePackage = m_SubstancePackage;
    clone->m_Width = m_Width;
    clone->m_Height = m_Height;
    clone->m_Textures = m_Textures;
    clone->m_Inputs = m_Inputs;
    // Clearing comes before setting: flags 0x23 become 0x01, then 0x89. Bits outside both masks
    // carry over.
    clone->m_Flags = (m_Flags & ~kCloneClearedFlags) | kCloneSetFlags;
    return clone;
}
