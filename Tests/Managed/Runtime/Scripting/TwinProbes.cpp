// Native sides of VektuTests.Scripting.TwinProbe.
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingLog.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ManagedTestHarness.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <memory>
#include <thread>

namespace
{
// Serves the managed TwinProbe tests: it creates native objects, hands out their twins, and
// destroys, collects or resolves the native side through a twin. Reference does the way back from
// twin to native object. The log probes share a capture and a list of locations, so
// BeginLogCapture has to come before EndLogCapture, which joins the two by index. The script
// manager environment is added during static initialization, so GoogleTest sets it up before the
// first test.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

MonoObject* MakeTextAsset(MonoArray* content)
{
    TextAsset* asset = static_cast<TextAsset*>(
        Object::Produce(ClassID(TextAsset), 0, kMemBaseObject, kCreateOnMainThread));
    // Building the string from pointer and length keeps zero bytes inside the content, where a C
    // string would stop. The content array must not be null.
    asset->SetScriptDontDirty(
        std::string(mono_array_addr(content, char, 0), mono_array_length(content)));
    return ObjectToScriptingObjectImpl(asset);
}

MonoObject* MakeEditorExtension()
{
    return ObjectToScriptingObjectImpl(
        Object::Produce(ClassID(EditorExtension), 0, kMemBaseObject, kCreateOnMainThread));
}

// Only the native object goes; the managed twin is still in the caller's hands, so a test can then
// ask IsCachedPointerSet about it.
void DestroyNative(MonoObject* target)
{
    DestroySingleObject(Reference<Object>(target).GetPtr());
}

MonoObject* TwinOfInstanceID(int instanceID)
{
    return GetScriptingWrapperForInstanceID(instanceID);
}

// As the loading thread does, attached to the runtime for its whole life.
MonoObject* TwinOfInstanceIDOnALoadingThread(int instanceID)
{
    MonoObject* twin = nullptr;
    // Capturing by reference is sound because join below ends the thread before twin goes out of
    // scope.
    std::thread loader(
        [&]
        {
            // A thread has to be attached to the runtime before it touches managed objects, and it
            // detaches again only after the transfer is done.
            MonoThread* attached = mono_thread_attach(mono_get_root_domain());
            twin = TransferPPtrToMonoObjectUnChecked(instanceID, true);
            mono_thread_detach(attached);
        });
    loader.join();
    return twin;
}

MonoBoolean IsCachedPointerSet(MonoObject* target)
{
    return GetCachedPtrFromScriptingWrapper(target) != nullptr;
}

MonoBoolean ResolvesAsTextAsset(MonoObject* target)
{
    return Reference<TextAsset>(target).GetPtr() != nullptr;
}

MonoBoolean ResolvesAsMonoScript(MonoObject* target)
{
    return Reference<MonoScript>(target).GetPtr() != nullptr;
}

MonoBoolean CollectWithOnlyAWeakHandle(MonoObject* target)
{
    Object* object = Reference<Object>(target).GetPtr();
    // The order is the test: the handle is weakened, a full collection runs, and reverting then
    // reports the outcome. The native pointer is fetched beforehand, so the later steps do not go
    // through the twin.
    object->SetupWeakHandle();
    CollectAllManagedGarbage();
    return object->RevertWeakHandle();
}

void SetHideFlags(MonoObject* target, int flags)
{
    Reference<Object>(target).GetReference().SetHideFlags(flags);
}

MonoArray* FindObjectsOfType(MonoReflectionType* type, int mode)
{
    // The managed side passes a plain integer, so its values must match the numbers of FindMode.
    return ScriptingFindObjectsOfType(type, static_cast<FindMode>(mode));
}

int ClassIDOf(MonoReflectionType* type)
{
    // Goes from the reflection object to the class and then to the class ID, the same two steps a
    // binding takes with a Type argument.
    return GetClassIDFromScriptingClass(GetScriptingClassFromScriptingTypeObject(type));
}

int TagOf(MonoString* name)
{
    return ExtractTagThrowing(name);
}

// Copies of what the preprocessor left for one message, so they stay valid after the logging call
// has returned.
struct RecordedLocation
{
    int objectID;
    std::string file;
    int line;
};
// Set from BeginLogCapture to EndLogCapture and empty otherwise; EndLogCapture uses it without a
// null check.
std::unique_ptr<LogCapture> gCapture;
std::vector<RecordedLocation> gLocations;

// Records what the host's preprocessor makes of each message.
void RecordingPreprocessor(const std::string& message, std::string& strippedTrace,
                           std::string& fullTrace, int errorNumber, std::string& file, int* line,
                           int mode, int objectID)
{
    // The real preprocessor runs first because it can rewrite file and line through the reference
    // and the pointer; recording earlier would store the values from before that.
    ScriptingLogPreprocessor(message, strippedTrace, fullTrace, errorNumber, file, line, mode,
                             objectID);
    gLocations.push_back({objectID, file, *line});
}

void BeginLogCapture()
{
    // Old entries would shift the pairing by index, so the list starts empty with each capture.
    gLocations.clear();
    gCapture = std::make_unique<LogCapture>();
    RegisterLogPreprocessor(RecordingPreprocessor);
}

// For a value-type field, value points at the data; for a reference field it is the object pointer
// itself. That is why callers pass &logType but the bare result of MonoStringNew.
void SetField(MonoObject* object, const char* name, void* value)
{
    mono_field_set_value(
        object, mono_class_get_field_from_name(mono_object_get_class(object), name), value);
}

MonoArray* EndLogCapture()
{
    // Puts the regular preprocessor back first, so nothing logged from here on is added to
    // gLocations.
    RegisterLogPreprocessor(ScriptingLogPreprocessor);
    MonoClass* messageClass = mono_class_from_name(GetManagedTestAssemblyImage(),
                                                   "VektuTests.Scripting", "LoggedMessage");
    // Copied out, because the reset on the next line destroys the capture that holds the messages.
    const std::vector<LogCapture::Message> messages = gCapture->Messages();
    gCapture.reset();
    MonoArray* result = mono_array_new(mono_domain_get(), messageClass, messages.size());
    for (size_t i = 0; i < messages.size(); ++i)
    {
        MonoObject* entry = mono_object_new(mono_domain_get(), messageClass);
        // A local copy, since the messages are const and SetField takes a pointer to non-const
        // data.
        int logType = messages[i].logType;
        SetField(entry, "logType", &logType);
        SetField(entry, "text", MonoStringNew(messages[i].text));
        SetField(entry, "strippedTrace", MonoStringNew(messages[i].strippedTrace));
        // Message i belongs to location i. If there are fewer locations than messages, the
        // remaining entries keep the zero and null values a new managed object starts with.
        if (i < gLocations.size())
        {
            SetField(entry, "objectID", &gLocations[i].objectID);
            SetField(entry, "file", MonoStringNew(gLocations[i].file));
            SetField(entry, "line", &gLocations[i].line);
        }
        // Storing through setref tells the garbage collector about the new reference; a plain
        // write into the array could leave it unnoticed.
        mono_array_setref(result, i, entry);
    }
    return result;
}

// Builds the registrar from a single name shared by the managed method and the native function, so
// renaming a probe means changing its function, its macro line and its array entry together.
#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Scripting, TwinProbe, member, member)

VEKTU_PROBE_REGISTRAR(MakeTextAsset)
VEKTU_PROBE_REGISTRAR(MakeEditorExtension)
VEKTU_PROBE_REGISTRAR(DestroyNative)
VEKTU_PROBE_REGISTRAR(TwinOfInstanceID)
VEKTU_PROBE_REGISTRAR(TwinOfInstanceIDOnALoadingThread)
VEKTU_PROBE_REGISTRAR(IsCachedPointerSet)
VEKTU_PROBE_REGISTRAR(ResolvesAsTextAsset)
VEKTU_PROBE_REGISTRAR(ResolvesAsMonoScript)
VEKTU_PROBE_REGISTRAR(CollectWithOnlyAWeakHandle)
VEKTU_PROBE_REGISTRAR(SetHideFlags)
VEKTU_PROBE_REGISTRAR(FindObjectsOfType)
VEKTU_PROBE_REGISTRAR(ClassIDOf)
VEKTU_PROBE_REGISTRAR(TagOf)
VEKTU_PROBE_REGISTRAR(BeginLogCapture)
VEKTU_PROBE_REGISTRAR(EndLogCapture)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kTwinProbesRegistrars[] = {
    Register_VektuTests_Scripting_TwinProbe_MakeTextAsset,
    Register_VektuTests_Scripting_TwinProbe_MakeEditorExtension,
    Register_VektuTests_Scripting_TwinProbe_DestroyNative,
    Register_VektuTests_Scripting_TwinProbe_TwinOfInstanceID,
    Register_VektuTests_Scripting_TwinProbe_TwinOfInstanceIDOnALoadingThread,
    Register_VektuTests_Scripting_TwinProbe_IsCachedPointerSet,
    Register_VektuTests_Scripting_TwinProbe_ResolvesAsTextAsset,
    Register_VektuTests_Scripting_TwinProbe_ResolvesAsMonoScript,
    Register_VektuTests_Scripting_TwinProbe_CollectWithOnlyAWeakHandle,
    Register_VektuTests_Scripting_TwinProbe_SetHideFlags,
    Register_VektuTests_Scripting_TwinProbe_FindObjectsOfType,
    Register_VektuTests_Scripting_TwinProbe_ClassIDOf,
    Register_VektuTests_Scripting_TwinProbe_TagOf,
    Register_VektuTests_Scripting_TwinProbe_BeginLogCapture,
    Register_VektuTests_Scripting_TwinProbe_EndLogCapture,
};
// Points at the array instead of copying it, which works because both have static lifetime.
const BindingUnit kTwinProbeUnit = {"TwinProbes", kTwinProbesRegistrars,
                                    std::size(kTwinProbesRegistrars)};
const ManagedTestBindingUnit gTwinProbes(kTwinProbeUnit);
} // namespace
