/*
 * Gives a bake volume its starting state, a unit cube centred on the object that counts as both
 * view and target volume, and lets older records load their resolution under its former name.
 */
#include "Runtime/Camera/OcclusionArea.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"

IMPLEMENT_CLASS_HAS_INIT(OcclusionArea)
IMPLEMENT_OBJECT_SERIALIZE(OcclusionArea)

OcclusionArea::OcclusionArea(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
    , m_Size(1.0F, 1.0F, 1.0F)
    , m_Center(0.0F, 0.0F, 0.0F)
    , m_TargetResolution(0)
    , m_IsViewVolume(true)
    , m_IsTargetVolume(true)
{
}

OcclusionArea::~OcclusionArea() = default;

void OcclusionArea::InitializeClass()
{
    RegisterAllowNameConversion("OcclusionArea", "m_Resolution", "m_TargetResolution");
}

void OcclusionArea::Reset()
{
    // These values repeat the constructor's, so a changed default belongs in both places.
    Super::Reset();
    m_Size = Vector3f(1.0F, 1.0F, 1.0F);
    m_Center = Vector3f(0.0F, 0.0F, 0.0F);
    m_TargetResolution = 0;
    m_IsViewVolume = true;
    m_IsTargetVolume = true;
}
