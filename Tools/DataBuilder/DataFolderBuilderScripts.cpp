// The script runtime of the builder: the script manager of "mainData" is woken in the data folder
// as the player wakes it, so the assemblies are the player's, script assets resolve their classes
// and script components carry the instances whose stored fields a description sets.
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

namespace
{
const char kEngineAssembly[] = "VektuEngine.dll";

// Splits at the last dot, so "Game.UI.Menu" gives the namespace "Game.UI" and the class "Menu"; a
// name without a dot is a class of the empty namespace.
void SplitScriptName(const std::string& script, std::string* nameSpace, std::string* className)
{
    const size_t dot = script.rfind('.');
    *nameSpace = dot == std::string::npos ? std::string() : script.substr(0, dot);
    *className = dot == std::string::npos ? script : script.substr(dot + 1);
}
} // namespace

// Fills the assembly list, wakes the manager inside the folder, then checks what it loaded. This
// sets m_ScriptsLoaded and leaves it true only if the engine assembly and each assembly of the
// description got an image. MakeScripts reads that flag, so this has to run before it.
void DataFolderBuilder::StartScriptManager(Object& scriptManager, const std::string& folder)
{
    MonoManager& manager = static_cast<MonoManager&>(scriptManager);
    m_ScriptManager = &scriptManager;
    // Replaces whatever names were listed, which puts the engine assembly at index 0 and assembly
    // i of the description at index i + 1. The image check below relies on that offset.
    manager.GetAssemblyNames().assign(1, kEngineAssembly);
    for (const AssemblyDescription& assembly : m_Description.assemblies)
        manager.GetAssemblyNames().push_back(assembly.fileName);
    // The default GUI skin is a script data object: the engine assembly is loaded even
    // without scripts of the description's own.
    const int line = m_Description.assemblies.empty() ? 1 : m_Description.assemblies.front().line;
    if (mono_get_root_domain() == nullptr)
    {
        Error(line, "the script runtime is not running");
        return;
    }
    // The current directory belongs to the whole process, so it is switched just for the wake and
    // put back before the checks; otherwise later relative paths would resolve inside the data
    // folder.
    const std::string previous = File::GetCurrentDirectory();
    File::SetCurrentDirectory(folder);
    manager.AwakeFromLoad(kDidLoadFromDisk);
    File::SetCurrentDirectory(previous);

    const std::vector<MonoImage*>& images = manager.GetScriptImages();
    if (manager.GetEngineImage() == nullptr)
    {
        Error(line, std::string("Managed/") + kEngineAssembly +
                        " cannot be loaded: scripts and the default GUI skin need it");
        return;
    }
    // Assumed true until the loop finds an assembly without an image; one such assembly is enough
    // to turn class checks off for all scripts.
    m_ScriptsLoaded = true;
    for (size_t i = 0; i < m_Description.assemblies.size(); ++i)
    {
        const AssemblyDescription& assembly = m_Description.assemblies[i];
        const bool present =
            IsFileCreated(AppendPathName(AppendPathName(folder, "Managed"), assembly.fileName));
        // The first assembly of the description, i = 0, has its image at images[1]. A list of
        // images shorter than the list of names counts as not loaded, as a null image does.
        if (i + 1 < images.size() && images[i + 1] != nullptr)
            continue;
        m_ScriptsLoaded = false;
        // A missing file is reported with the folder's check.
        if (present)
            Error(assembly.line,
                  "Managed/" + assembly.fileName + " is not an assembly the script runtime loads");
    }
}

void DataFolderBuilder::MakeScripts()
{
    StoredFile& shared = m_SharedAssetsFiles[0];
    for (const AssemblyDescription& assembly : m_Description.assemblies)
    {
        if (assembly.fileName == kEngineAssembly)
            Error(assembly.line, std::string(kEngineAssembly) + " is always loaded first");
        for (const ScriptDescription& script : assembly.scripts)
        {
            // The lookup takes the full name over all assemblies so far, so the same namespace and
            // class in two assemblies is also a duplicate; the first one stays.
            if (FindNamed(m_Scripts, script.className) != nullptr)
            {
                Error(assembly.line, "the script " + script.className + " is listed twice");
                continue;
            }
            std::string nameSpace, className;
            SplitScriptName(script.className, &nameSpace, &className);
            // The names have to be stored before CheckScriptClass runs, because the script
            // resolves its class from them.
            Object* asset = MakeNext(shared, ClassID(MonoScript));
            SetField(*asset, "m_Name", FieldValue::String(className), assembly.line);
            SetField(*asset, "m_ClassName", FieldValue::String(className), assembly.line);
            SetField(*asset, "m_Namespace", FieldValue::String(nameSpace), assembly.line);
            SetField(*asset, "m_AssemblyName", FieldValue::String(assembly.fileName),
                     assembly.line);
            // Registered under the full name before the class is checked, so a script that fails
            // the check still counts as a duplicate and is still listed by ListScripts.
            m_Scripts.emplace_back(script.className, asset);
            if (m_ScriptsLoaded)
                CheckScriptClass(*asset, script, assembly);
        }
    }
}

// Resolves the script's class from its stored names and reports whatever cannot serve as a
// component or a script data object. It needs the loaded assemblies, hence the m_ScriptsLoaded
// test at the call.
void DataFolderBuilder::CheckScriptClass(Object& asset, const ScriptDescription& script,
                                         const AssemblyDescription& assembly)
{
    MonoScript& resolved = static_cast<MonoScript&>(asset);
    resolved.RebuildFromAwake();
    switch (resolved.GetScriptType())
    {
    case MonoScript::kScriptTypeMonoBehaviourDerived:
    case MonoScript::kScriptTypeScriptableObjectDerived:
        return;
    case MonoScript::kScriptTypeClassNotFound:
        Error(script.line, assembly.fileName + " has no class " + script.className);
        return;
    case MonoScript::kScriptTypeClassIsAbstract:
        Error(script.line, "the script class " + script.className + " is abstract");
        return;
    default:
        Error(script.line,
              script.className + " derives from neither MonoBehaviour nor ScriptableObject");
        return;
    }
}

void DataFolderBuilder::ListScripts(Object& scriptManager)
{
    MonoManager& manager = static_cast<MonoManager&>(scriptManager);
    // Reads m_Scripts and m_BuiltinResources as they stand, so scripts made after this call do not
    // get into the manager's list.
    for (const auto& script : m_Scripts)
        manager.GetScriptManager().GetAllScripts().insert(
            PPtr<MonoScript>(script.second->GetInstanceID()));
    // The built-in scripts too, which the engine makes objects of by class name.
    for (const auto& resource : m_BuiltinResources)
        if (resource.second->IsDerivedFrom(ClassID(MonoScript)))
            manager.GetScriptManager().GetAllScripts().insert(
                PPtr<MonoScript>(resource.second->GetInstanceID()));
}
