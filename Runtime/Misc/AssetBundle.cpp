#include "Runtime/Misc/AssetBundle.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Misc/AssetBundleUtility.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(AssetBundle)
IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

AssetBundle::AssetBundle(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
    SetHideFlags(kNotSaved);
}

AssetBundle::~AssetBundle()
{
    // Destroyed without being unloaded: the files read from the stream must not outlive it.
    if (m_VektuWebStream != nullptr)
        ReleaseAssetBundleStream(*this);
}

AssetBundle::Range AssetBundle::GetPathRange(const std::string& name) const
{
    return m_Container.equal_range(ToLower(name));
}
