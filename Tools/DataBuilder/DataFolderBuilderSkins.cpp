// The GUI skins: the built-in default skin with its textures among the built-in resources, and
// the skins a description declares ("asset GUISkin"), each a script data object of the engine
// assembly's GUISkin class, stored through its script's own transfer; and the script of the
// built-in authorization dialog, which makes a skin of its own.
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/DefaultSkin.h"

#include <algorithm>

namespace
{
const int kSkinFileID = 11000;
const int kSkinScriptFileID = 12001;
const char kSkinClass[] = "GUISkin";
const char kSkinNamespace[] = "VektuEngine";
const char kSkinAssembly[] = "VektuEngine.dll";
const int kDialogScriptFileID = 11999;
const char kDialogClass[] = "UserAuthorizationDialog";
} // namespace

// A script asset of the engine assembly's class among the built-in resources, under the class's
// name; null, with the error, when the class is not of the script type.
MonoScript* DataFolderBuilder::MakeBuiltinScript(int fileID, const char* className, int scriptType)
{
    Object* script = Make(m_BuiltinResourcesFile, ClassID(MonoScript), fileID);
    m_BuiltinResources.emplace_back(className, script);
    SetField(*script, "m_Name", FieldValue::String(className), 0);
    SetField(*script, "m_ClassName", FieldValue::String(className), 0);
    SetField(*script, "m_Namespace", FieldValue::String(kSkinNamespace), 0);
    SetField(*script, "m_AssemblyName", FieldValue::String(kSkinAssembly), 0);
    MonoScript& builtin = static_cast<MonoScript&>(*script);
    builtin.RebuildFromAwake();
    if (builtin.GetScriptType() == scriptType)
        return &builtin;
    m_Errors->push_back(std::string("the built-in resources need the class ") + kSkinNamespace +
                        "." + className + " of Managed/" + kSkinAssembly);
    return nullptr;
}

void DataFolderBuilder::MakeAuthorizationDialogScript()
{
    MakeBuiltinScript(kDialogScriptFileID, kDialogClass,
                      MonoScript::kScriptTypeMonoBehaviourDerived);
    SortBuiltinResourcesFile();
}

void DataFolderBuilder::SortBuiltinResourcesFile()
{
    std::sort(m_BuiltinResourcesFile.objects.begin(), m_BuiltinResourcesFile.objects.end(),
              [](const StoredFile::Entry& a, const StoredFile::Entry& b)
              { return a.fileID < b.fileID; });
}

bool DataFolderBuilder::IsSkinAssetClass(const std::string& className)
{
    return className == kSkinClass;
}

void DataFolderBuilder::MakeDefaultSkin()
{
    MonoScript* skinScript = MakeBuiltinScript(kSkinScriptFileID, DefaultSkin::kScriptResource,
                                               MonoScript::kScriptTypeScriptableObjectDerived);
    if (skinScript == nullptr)
        return;
    Object* skin = Make(m_BuiltinResourcesFile, ClassID(MonoBehaviour), kSkinFileID);
    m_BuiltinResources.emplace_back(DefaultSkin::kSkinResource, skin);
    SetScriptComponentScript(*skin, skinScript, nullptr);
    SetSkinLook(*skin, DefaultSkin::Fields(), 0);
    SortBuiltinResourcesFile();
}

Object* DataFolderBuilder::MakeSkinAsset(StoredFile& file, const AssetDescription& asset)
{
    MonoScript* script =
        static_cast<MonoScript*>(FindNamed(m_BuiltinResources, DefaultSkin::kScriptResource));
    if (script == nullptr ||
        script->GetScriptType() != MonoScript::kScriptTypeScriptableObjectDerived)
    {
        Error(asset.line, "a GUI skin needs the engine assembly's skin class");
        return nullptr;
    }
    Object* skin = MakeNext(file, ClassID(MonoBehaviour));
    SetScriptComponentScript(*skin, script, nullptr);
    SetField(*skin, "m_Name", FieldValue::String(asset.name), asset.line);
    return skin;
}

bool DataFolderBuilder::IsSkinAsset(Object& asset) const
{
    MonoScript* script = GetScriptComponentScript(asset);
    return script != nullptr &&
           script == FindNamed(m_BuiltinResources, DefaultSkin::kScriptResource);
}

// The look's hundreds of fields in one edit of the skin's record.
void DataFolderBuilder::SetSkinLook(Object& skin, const std::vector<FieldAssignment>& look,
                                    int line)
{
    std::vector<std::pair<std::string, FieldValue>> fields;
    for (const FieldAssignment& field : look)
        fields.emplace_back(field.path, field.value);
    const StoredFieldEditor::ReferenceResolver resolver =
        [this](const std::string& name, const StoredFieldEditor::ReferredType& referred,
               std::string* why) { return ResolveReference(name, referred, -1, why); };
    std::string error;
    if (!StoredFieldEditor::SetFields(skin, fields, &error, resolver))
        Error(line, error);
}

// A declared skin starts from the default look; its own fields are set over it.
void DataFolderBuilder::SetSkinFields(Object& skin, const AssetDescription& description)
{
    std::vector<FieldAssignment> look;
    for (const FieldAssignment& field : DefaultSkin::Fields())
        if (field.path != "m_Name")
            look.push_back(field);
    SetSkinLook(skin, look, description.line);
    SetFields(skin, description.fields);
}
