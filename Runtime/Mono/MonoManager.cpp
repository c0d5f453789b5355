/*
 * Loads the script assemblies from the managed folder into Mono and builds the tables that lead
 * from engine class IDs to Mono classes and vtables. AwakeFromLoad works out which assemblies to
 * try and passes that mask to ReloadAssembly, which releases old script objects, loads the images
 * and then rebuilds the tables from them. An image has the same index in m_ScriptImages as its
 * name in m_AssemblyNames, and the class and method lookups rest on that list. The tables are
 * usable only after a reload that found the engine image.
 */
#include "Runtime/Mono/MonoManager.h"

#include "Platform/System/Clock.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingLog.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/TimeHelper.h"

#include <cstring>

IMPLEMENT_CLASS(MonoManager)
IMPLEMENT_OBJECT_SERIALIZE(MonoManager)

MonoVTable** gClassIDToVTable = nullptr;

namespace
{
const char kManagedFolder[] = "Managed";
const char kEngineNamespace[] = "VektuEngine";
// The first two assemblies are tried even if their files are absent, so that a missing one is
// reported as a failed load and not quietly skipped.
const int kAlwaysAttemptedAssemblies = 2;

double SecondsSince(uint64_t startTicks)
{
    // The factor takes the profile time as nanoseconds: 2,500,000,000 becomes 2.5 seconds.
    return static_cast<double>(GetProfileTime(platform::GetAbsoluteTicks() - startTicks)) * 1e-9;
}

bool ScriptObjectsExist(int classID)
{
    // No output list is passed, as only the count matters.
    return Object::FindAllDerivedObjects(classID, nullptr, false) != 0;
}

// Every object's twin goes, so that twins of the old assemblies' classes do not outlive them.
void ReleaseAllTwins()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(ClassID(Object), &objects, false);
    for (Object* object : objects)
        if (object->GetCachedScriptingObject() != nullptr)
            object->SetCachedScriptingObject(nullptr);
}

MonoImage* OpenAssembly(const std::string& relativePath)
{
    std::string absolutePath = PathToAbsolutePath(relativePath);
    ConvertSeparatorsToPlatform(absolutePath);
    std::string bytes;
    if (!ReadStringFromFile(&bytes, absolutePath))
        return nullptr;

    MonoImageOpenStatus status = MONO_IMAGE_OK;
    // The first true asks Mono to copy the data. That is required because bytes is a local buffer
    // that goes away on return, while the image lives on.
    MonoImage* image =
        mono_image_open_from_data_with_name(bytes.data(), static_cast<uint32_t>(bytes.size()), true,
                                            &status, false, absolutePath.c_str());
    if (status != MONO_IMAGE_OK || image == nullptr)
    {
        printf_console("Failed loading assembly %s\n", relativePath.c_str());
        return nullptr;
    }

    printf_console("Loading %s into Vektu Child Domain\n", absolutePath.c_str());
    MonoAssembly* assembly =
        mono_assembly_load_from_full(image, absolutePath.c_str(), &status, false);
    // The assembly holds its own reference to the image.
    mono_image_close(image);
    if (status != MONO_IMAGE_OK || assembly == nullptr)
    {
        printf_console("Failed loading assembly '%s'\n", relativePath.c_str());
        return nullptr;
    }
    // The image is owned by the assembly, which stays loaded, so callers keep the pointer without
    // closing it.
    return mono_assembly_get_image(assembly);
}

MonoMethod* FindMethodWithAnyParameterCount(MonoClass* klass, const char* methodName)
{
    // A parameter count of -1 matches any signature, so the name alone decides. With overloads,
    // the caller cannot choose which one it gets.
    return klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
}
} // namespace

MonoManager::MonoManager(MemLabelId label, ObjectCreationMode mode)
    : ScriptingManager(label, mode)
{
    CleanupClassIDMaps();
}

MonoManager::~MonoManager()
{
    // The global GUI state outlives this manager, so the list made by ReloadAssembly is released
    // here. The global table pointers are reset because the vectors behind them are destroyed with
    // the manager.
    FreeMonoGuiIDList(&GetGlobalGUIState().inGameWindows);
    gClassIDToClass = nullptr;
    gClassIDToVTable = nullptr;
    RegisterLogPreprocessor(nullptr);
}

void MonoManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ReloadAssembly(GetAvailableDllAssemblyMask());
}

std::string MonoManager::GetAssemblyPath(int index) const
{
    return AppendPathName(kManagedFolder, m_AssemblyNames[index]);
}

dynamic_bitset MonoManager::GetAvailableDllAssemblyMask() const
{
    dynamic_bitset mask(m_AssemblyNames.size(), false);
    // With three names and no file for the third, the mask is true, true, false. The third is then
    // skipped without an error, unlike the first two.
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
        if (i < kAlwaysAttemptedAssemblies || IsFileCreated(GetAssemblyPath(static_cast<int>(i))))
            mask.set(i, true);
    return mask;
}

int MonoManager::GetAssemblyIndexFromImage(MonoImage* image) const
{
    // Expects a loaded image: a null pointer would match the first slot whose assembly was not
    // loaded.
    for (size_t i = 0; i < m_ScriptImages.size(); ++i)
        if (m_ScriptImages[i] == image)
            return static_cast<int>(i);
    return -1;
}

int MonoManager::GetAssemblyIndexFromAssemblyName(const std::string& name) const
{
    // The match is exact, against the same strings that GetAssemblyPath uses as file names.
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
        if (m_AssemblyNames[i] == name)
            return static_cast<int>(i);
    return -1;
}

void MonoManager::CleanupClassIDMaps()
{
    ClearClassIDToScriptingClass();
    m_ClassIDToVTable.clear();
    // The global pointer is refreshed along with the vector, but data() of a cleared vector may
    // still be non-null. Users therefore have to check the table's size as well.
    gClassIDToVTable = m_ClassIDToVTable.data();
    ClearCommonScriptingClasses(m_CommonClasses);
}

void MonoManager::LoadAssemblies(const dynamic_bitset& mask)
{
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (!mask.test(i))
        {
            if (i < m_ScriptImages.size())
                m_ScriptImages[i] = nullptr;
            continue;
        }
        // The list grows only as far as the last assembly tried: four names with only the first
        // two in the mask give two slots. Other code must therefore check the size before indexing
        // by assembly. The mask needs one bit per name.
        if (m_ScriptImages.size() < i + 1)
            m_ScriptImages.resize(i + 1, nullptr);
        m_ScriptImages[i] = OpenAssembly(GetAssemblyPath(static_cast<int>(i)));
    }
}

void MonoManager::ReportMissingAssemblies(const dynamic_bitset& mask, bool* failed)
{
    for (size_t i = 0; i < mask.size(); ++i)
    {
        // Only assemblies that were asked for count as missing. The flag is set but not cleared,
        // so the caller has to initialize it.
        if (!mask.test(i) || (i < m_ScriptImages.size() && m_ScriptImages[i] != nullptr))
            continue;
        const std::string message =
            "Loading script assembly \"" + GetAssemblyPath(static_cast<int>(i)) + "\" failed!";
        // The message carries this manager's instance ID, the identifier ReloadAssembly uses to
        // remove earlier errors from the console.
        DebugStringToFile(message, 0, __FILE__, __LINE__, kLog | kAssetImportError, 0,
                          GetInstanceID());
        *failed = true;
    }
}

MonoManager::ReloadResult MonoManager::ReloadAssembly(const dynamic_bitset& mask)
{
    printf_console("Begin MonoManager ReloadAssembly\n");
    // Pending asynchronous loads may still be creating objects, so they are finished and the
    // preload manager stopped before script instances and classes are replaced.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    StopPreloadManager();
    const uint64_t start = platform::GetAbsoluteTicks();

    RemoveErrorWithIdentifierFromConsole(GetInstanceID());
    // A repeated call is reported but still carried out.
    if (!m_ScriptImages.empty())
        ErrorString("Reload Assembly may not be called multiple times in the player");

    // Instances and twins are let go before the new images are loaded, and the collection further
    // down can then reclaim them.
    ReleaseMonoInstancesOfAllScriptComponents();
    ReleaseAllTwins();
    ClearCommonScriptingClasses(m_CommonClasses);
    SetSecurityMode();
    LoadAssemblies(mask);

    bool failed = false;
    ReportMissingAssemblies(mask, &failed);
    CollectAllManagedGarbage();

    // Without the engine image none of the tables can be built. The other images are dropped as
    // well, so that lookups find nothing, and this result takes precedence over a plain load
    // failure.
    if (GetEngineImage() == nullptr)
    {
        std::fill(m_ScriptImages.begin(), m_ScriptImages.end(), nullptr);
        CleanupClassIDMaps();
        return kReloadWithoutEngineAssembly;
    }

    RebuildClassIDToScriptingClass();
    RebuildCommonMonoClasses();
    if (ScriptObjectsExist(ClassID(MonoBehaviour)))
        ErrorString("Object::FindAllDerivedObjects (ClassID(MonoBehaviour), NULL) != 0");
    if (ScriptObjectsExist(ClassID(MonoScript)))
        ErrorString("Object::FindAllDerivedObjects (ClassID(MonoScript), NULL) != 0");
    // Has to follow RebuildCommonMonoClasses, which fills in the idList class used here.
    CreateInGameWindowsIDList(m_CommonClasses.idList);

    printf_console("- Completed reload, in %6.3f seconds\n", SecondsSince(start));
    return failed ? kReloadAssemblyFailed : kReloadSucceeded;
}

void MonoManager::RebuildClassIDToScriptingClass()
{
    Super::RebuildClassIDToScriptingClass();
    // The base class has just filled the class table, and this one is sized to match it. assign
    // may move the storage, so the global pointer is set again. IDs without a Mono class keep a
    // null vtable.
    m_ClassIDToVTable.assign(m_ClassIDToScriptingClass.size(), nullptr);
    gClassIDToVTable = m_ClassIDToVTable.data();
    for (size_t classID = 0; classID < m_ClassIDToScriptingClass.size(); ++classID)
        if (MonoClass* klass = m_ClassIDToScriptingClass[classID])
            m_ClassIDToVTable[classID] = mono_class_vtable(mono_domain_get(), klass);
}

void MonoManager::RebuildCommonMonoClasses()
{
    FillCommonScriptingClasses(m_CommonClasses, *this);
    RegisterLogPreprocessor(ScriptingLogPreprocessor);

    MonoMethod* setProjectFolder =
        GetStaticMonoMethodRequire("StackTraceUtility", "SetProjectFolder");
    // The lookup has already logged the missing method.
    if (setProjectFolder == nullptr)
        return;
    std::string folder = File::GetCurrentDirectory();
    // The trailing slash marks the path as a folder: /game becomes /game/ before the separators
    // are converted. An empty path stays empty and does not turn into the root.
    if (!folder.empty())
        folder += "/";
    ConvertSeparatorsToPlatform(folder);
    void* arguments[] = {MonoStringNew(folder)};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(setProjectFolder, nullptr, arguments, &exception);
    // The managed exception is caught and logged, so a failure here does not stop the reload.
    if (exception != nullptr)
        LogException(reinterpret_cast<MonoException*>(exception), 0, "");
}

MonoObject* MonoManager::CreateInstance(MonoClass* klass)
{
    // Mono allocates the object without running a constructor; a caller that needs one has to
    // invoke it.
    return klass != nullptr ? mono_object_new(mono_domain_get(), klass) : nullptr;
}

MonoClass* MonoManager::GetMonoClass(const char* name, const char* nameSpace) const
{
    // Images are searched in assembly order and the first match wins, so a class in an earlier
    // assembly hides one of the same name and namespace in a later one.
    for (MonoImage* image : m_ScriptImages)
        if (image != nullptr)
            if (MonoClass* klass = mono_class_from_name(image, nameSpace, name))
                return klass;
    return nullptr;
}

MonoClass* MonoManager::GetMonoClassWithAssemblyName(const std::string& name,
                                                     const std::string& nameSpace,
                                                     const std::string& assemblyName) const
{
    const int index = GetAssemblyIndexFromAssemblyName(assemblyName);
    // A name from the assembly list is answered from its own slot alone, with null if that
    // assembly is not loaded. Other names go to Mono, which looks only among assemblies already
    // loaded and does not load one.
    if (index != -1)
    {
        if (static_cast<size_t>(index) >= m_ScriptImages.size() || m_ScriptImages[index] == nullptr)
            return nullptr;
        return mono_class_from_name(m_ScriptImages[index], nameSpace.c_str(), name.c_str());
    }

    MonoAssemblyName* parsed = mono_assembly_name_new(assemblyName.c_str());
    if (parsed == nullptr)
        return nullptr;
    MonoAssembly* assembly = mono_assembly_loaded(parsed);
    mono_assembly_name_free(parsed);
    if (assembly == nullptr)
        return nullptr;
    return mono_class_from_name(mono_assembly_get_image(assembly), nameSpace.c_str(), name.c_str());
}

MonoClass* MonoManager::GetBuiltinMonoClass(const char* name, bool optional) const
{
    MonoImage* engine = GetEngineImage();
    MonoClass* klass =
        engine != nullptr ? mono_class_from_name(engine, kEngineNamespace, name) : nullptr;
    // A missing class is logged unless it is optional, but null is returned either way, so callers
    // still have to test the result.
    if (klass == nullptr && !optional)
    {
        char message[512];
        snprintf(message, sizeof(message),
                 "Mono Class %s couldn't be found! This might lead to random crashes later on!",
                 name);
        ErrorString(message);
    }
    return klass;
}

MonoMethod* MonoManager::GetStaticMonoMethodRequire(const char* className,
                                                    const char* methodName) const
{
    MonoMethod* method = GetStaticMonoMethodDontRequireHack(className, methodName);
    if (method == nullptr)
    {
        char message[512];
        snprintf(message, sizeof(message),
                 "Mono Class %s and method %s couldn't be found! This might lead to random crashes "
                 "later on!",
                 className, methodName);
        ErrorString(message);
    }
    return method;
}

MonoMethod* MonoManager::GetStaticMonoMethodDontRequireHack(const char* className,
                                                            const char* methodName) const
{
    // A missing class and a missing method both come back as null without a message, which suits
    // callers such as EndGUI that can do without the method.
    return FindMethodWithAnyParameterCount(GetMonoClass(className, kEngineNamespace), methodName);
}

MonoMethod* MonoManager::FindStaticMonoMethod(const char* className, const char* methodName) const
{
    static const char* const kNamespaces[] = {"VektuEngine", "VektuEditor", "VektuEditorInternal"};
    // The first namespace that has the class decides. If that class lacks the method, the result
    // is null and the later namespaces are not tried.
    for (const char* nameSpace : kNamespaces)
        if (MonoClass* klass = GetMonoClass(className, nameSpace))
            return FindMethodWithAnyParameterCount(klass, methodName);
    return nullptr;
}

MonoClass* MonoManager::GetClassLibraryType(const char* nameSpace, const char* name) const
{
    // Looks in Mono's core library, which is not part of m_ScriptImages.
    return mono_class_from_name(mono_get_corlib(), nameSpace, name);
}

MonoManager& GetMonoManager()
{
    return static_cast<MonoManager&>(GetManagerFromContext(ManagerContext::kMonoManager));
}

MonoManager* GetMonoManagerPtr()
{
    return static_cast<MonoManager*>(GetManagerPtrFromContext(ManagerContext::kMonoManager));
}

MonoObject* InstantiateScriptingWrapperForClassID(int classID)
{
    // Covers calls made before the manager exists or after it has been destroyed, when
    // GetMonoManager must not be used.
    if (gClassIDToVTable == nullptr || GetMonoManagerPtr() == nullptr)
        return nullptr;
    const std::vector<MonoVTable*>& table = GetMonoManager().GetClassIDToVTableTable();
    // The vector's size is the real limit, since the global pointer says nothing about length. A
    // null entry means that the class ID has no Mono class.
    if (classID < 0 || static_cast<size_t>(classID) >= table.size() || table[classID] == nullptr)
        return nullptr;
    // Allocating from the cached vtable saves a class lookup for each object; no constructor runs.
    return mono_object_new_specific(table[classID]);
}
