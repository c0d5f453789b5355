// Animation clip assets: their curves, events and generators through the clip's operations, the
// classes of their float curves checked against what the build can animate.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tools/DataBuilder/AnimationClipDescription.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

namespace
{
// A field the animation can write: a float, or a bool (also one kept as a flagged byte).
bool IsAnimatableNode(const TypeTree& node)
{
    return node.m_TypeName == "float" || node.m_TypeName == "bool" ||
           (node.m_TypeName == "UInt8" && (node.m_MetaFlags & kMetaCheckBox) != 0);
}
} // namespace

void DataFolderBuilder::SetClipFields(AnimationClip& clip,
                                      const std::vector<FieldAssignment>& fields)
{
    const AnimationClipDescription::CurveClassResolver resolver =
        [this](const std::string& className, const std::string& attribute, int* classID,
               PPtr<MonoScript>* script, std::string* error)
    { return ResolveCurveClass(className, attribute, classID, script, error); };
    AnimationClipDescription::Errors errors;
    const std::vector<FieldAssignment> stored =
        AnimationClipDescription::Apply(fields, clip, resolver, &errors);
    for (const auto& [line, message] : errors)
        Error(line, message);
    SetFields(clip, stored);
}

bool DataFolderBuilder::ResolveCurveClass(const std::string& className,
                                          const std::string& attribute, int* classID,
                                          PPtr<MonoScript>* script, std::string* error)
{
    // Material properties are bound on the renderer by name; no type tree lists them.
    if (className == "Material")
    {
        *classID = ClassID(Material);
        return true;
    }
    MonoScript* scriptAsset = static_cast<MonoScript*>(FindNamed(m_Scripts, className));
    *classID =
        scriptAsset != nullptr ? int(ClassID(MonoBehaviour)) : Object::StringToClassID(className);
    *script = scriptAsset;
    if (*classID == -1 || !Object::IsDerivedFromClassID(*classID, ClassID(Component)))
    {
        *error = "\"" + className + "\" is no component class and no script of the assemblies";
        return false;
    }
    if (!CanMake(*classID))
    {
        *error = className + " cannot be made by this build";
        return false;
    }
    // A script whose class did not load was reported with its assembly.
    if (scriptAsset != nullptr && !m_ScriptsLoaded)
        return true;
    Object* probe = Object::Produce(*classID, 0, kMemBaseObject, kCreateOnMainThread);
    probe->Reset();
    if (scriptAsset != nullptr)
        SetScriptComponentScript(*probe, scriptAsset, nullptr);
    TypeTree tree;
    GenerateTypeTree(*probe, &tree);
    const TypeTree* node = FindAttributeInTypeTreeNoArrays(tree, attribute.c_str());
    const bool animatable = node != nullptr && IsAnimatableNode(*node);
    if (node == nullptr)
        *error = className + " has no field \"" + attribute + "\"";
    else if (!animatable)
        *error = className + "." + attribute + " is a " + node->m_TypeName +
                 ", not a float or bool an animation can set";
    DestroySingleObject(probe);
    return animatable;
}
