#include "Runtime/Misc/AssetBundle.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(AssetBundle)
IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

AssetBundle::AssetBundle(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
    SetHideFlags(kDontSave);
}

AssetBundle::~AssetBundle() = default;

AssetBundle::Range AssetBundle::GetPathRange(const std::string& name) const
{
    return m_Container.equal_range(ToLower(name));
}
