/*
 * Ties a script asset to a managed class and works out which of its methods the engine may call.
 * Waking resolves the class from the stored names and hands it to Rebuild, which classifies it,
 * caches its instance methods by name, reports the remote-call ones and then fills m_Methods. That
 * table is indexed by slot: the fixed callbacks come first, then one slot per registered message.
 * A method whose signature does not suit its slot leaves the slot null, in most cases with a
 * logged script error. Rebuilding with a class needs the MonoManager to exist.
 */
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

IMPLEMENT_CLASS(MonoScript)
IMPLEMENT_OBJECT_SERIALIZE(MonoScript)

const char* const MonoScript::kMethodNames[kMessageSlotStart] = {
    "Update",
    "LateUpdate",
    "FixedUpdate",
    "Awake",
    "Start",
    "Main",
    "OnRenderObject",
    "OnEnable",
    "OnDisable",
    "OnDisableINTERNAL",
    "Start",
    "Main",
    "OnRenderImage",
    "OnDrawGizmos",
    "OnGUI",
    "OnValidate",
    "OnSerializeNetworkView",
    "OnNetworkInstantiate",
    "OnDestroy",
    "OnAudioFilterRead",
};

// While this hook is null, RegisterRemoteCallMethods returns without reporting a name, so it has
// to be installed before the scripts are rebuilt.
void (*MonoScript::ms_RegisterMonoRPC)(const char* methodName) = nullptr;

namespace
{
// Script errors: an error, removed from the console with the manager's messages on reload.
const int kScriptErrorMode = kScriptCompileError | kLog;
const char kFunctionIgnored[] = "The function will be ignored.";
const char kMessageIgnored[] = "The message will be ignored.";

struct MethodShape
{
    int parameterCount;
    MonoClass* returnClass;
};

MethodShape DescribeMethod(MonoMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    return {static_cast<int>(mono_signature_get_param_count(signature)),
            mono_class_from_mono_type(mono_signature_get_return_type(signature))};
}

// The runtime keeps its position in the iterator, which must start as null; a null type ends the
// list. The method must have a signature, which BuildMethodCache ensures for cached methods.
std::vector<MonoType*> ParameterTypes(MonoMethod* method)
{
    std::vector<MonoType*> types;
    void* iterator = nullptr;
    while (MonoType* type = mono_signature_get_params(mono_method_signature(method), &iterator))
        types.push_back(type);
    return types;
}

bool IsStaticMethod(MonoMethod* method)
{
    uint32_t implementationFlags = 0;
    return (mono_method_get_flags(method, &implementationFlags) & MONO_METHOD_ATTR_STATIC) != 0;
}

// The test runs from the expected class up to the declared one, so a parameter declared as a base
// class or interface of the expected class fits, but a more derived one does not. When the
// expected class is null, only System.Object fits.
bool ParameterAccepts(MonoClass* declared, MonoClass* expected)
{
    if (declared == mono_get_object_class())
        return true;
    return expected != nullptr && mono_class_is_subclass_of(expected, declared, true);
}

std::string JoinClassNames(const std::vector<MonoClass*>& classes)
{
    std::string names;
    for (size_t i = 0; i < classes.size(); ++i)
    {
        if (i != 0)
            names += " and ";
        names += classes[i] != nullptr ? mono_class_get_name(classes[i]) : "";
    }
    return names;
}

std::string FunctionErrorHeader(MonoMethod* method)
{
    return std::string("Script error: ") + mono_method_get_name(method) + ".\n";
}

// Compares for identity: a method declared to return a class that merely implements the enumerator
// interface counts as an ordinary method. The null test keeps two missing classes from comparing
// equal.
bool IsCoroutine(MonoClass* returnClass)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* enumerator = manager != nullptr ? manager->GetCommonClasses().iEnumerator : nullptr;
    return returnClass != nullptr && returnClass == enumerator;
}

// Both 0 and -1 stand for a message without a parameter.
bool MessageCarriesData(const MessageIdentifier& identifier)
{
    return identifier.parameterClassId != 0 && identifier.parameterClassId != -1;
}
} // namespace

MonoScript::MonoScript(MemLabelId label, ObjectCreationMode mode)
    : TextAsset(label, mode)
    , m_ExecutionOrder(0)
    , m_PropertiesHash(0)
    , m_Class(nullptr)
    , m_ScriptType(kScriptTypeNotInitialized)
    , m_IsEditorScript(false)
{
}

MonoScript::~MonoScript()
{
    ReleaseScriptComponentsOfScript(*this);
}

// With kDidLoadThreaded set, the rebuild is left to AwakeFromLoadThreaded, so one load does not
// resolve the class twice.
void MonoScript::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kDidLoadThreaded) == 0)
        RebuildFromAwake();
}

void MonoScript::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    RebuildFromAwake();
}

// Stores only the names that identify the class and leaves m_Class alone; the script is usable
// after a later AwakeFromLoad has looked the class up again from these names.
void MonoScript::Init(MonoClass* klass)
{
    m_ClassName = mono_class_get_name(klass);
    m_Namespace = mono_class_get_namespace(klass);
    m_PropertiesHash = 0;
    m_IsEditorScript = false;
    MonoAssembly* assembly = mono_image_get_assembly(mono_class_get_image(klass));
    if (assembly == nullptr)
        return;
    // The display name is allocated by the runtime and belongs to the caller, so it is copied
    // before mono_free. This full form is one that GetMonoClassWithAssemblyName accepts.
    if (char* displayName = mono_stringify_assembly_name(mono_assembly_get_name(assembly)))
    {
        m_AssemblyName = displayName;
        mono_free(displayName);
    }
}

// Having no manager is treated like a class that was not found: Rebuild gets null and records
// kScriptTypeClassNotFound.
void MonoScript::RebuildFromAwake()
{
    MonoManager* manager = GetMonoManagerPtr();
    Rebuild(manager != nullptr
                ? manager->GetMonoClassWithAssemblyName(m_ClassName, m_Namespace, m_AssemblyName)
                : nullptr);
}

// Returns true only for a concrete class derived from one of the two script bases. The method
// tables and m_Class are cleared first, so that a failed rebuild leaves no slot pointing into the
// previous class.
bool MonoScript::Rebuild(MonoClass* klass)
{
    m_Methods.clear();
    m_MethodCode.clear();
    m_Class = nullptr;
    if (klass == nullptr)
    {
        m_ScriptType = kScriptTypeClassNotFound;
        return false;
    }
    m_Class = klass;
    // Interfaces and C# static classes carry the abstract flag in their metadata too, so they also
    // end here. m_Class is already set and stays set.
    if ((mono_class_get_flags(klass) & MONO_TYPE_ATTR_ABSTRACT) != 0)
    {
        m_ScriptType = kScriptTypeClassIsAbstract;
        return false;
    }

    const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
    if (common.monoBehaviour != nullptr &&
        mono_class_is_subclass_of(klass, common.monoBehaviour, true))
        m_ScriptType = kScriptTypeMonoBehaviourDerived;
    else if (common.scriptableObject != nullptr &&
             mono_class_is_subclass_of(klass, common.scriptableObject, true))
        m_ScriptType = kScriptTypeScriptableObjectDerived;
    else
    {
        // Reached by a concrete class that derives from neither base, and also when the base class
        // itself could not be found. m_Class remains set, but the slot tables stay empty.
        m_ScriptType = kScriptTypeEditorScriptableObjectDerived;
        return false;
    }

    // The cache has to be built first, because the two calls after it read their methods from it.
    BuildMethodCache(klass);
    RegisterRemoteCallMethods();
    PopulateMethods();
    return true;
}

// Visits the class and then its parents, so for a name declared at two levels the derived method
// is entered first, and emplace does not replace it with the base one. The walk stops short of the
// behaviour base class; a scriptable object never meets that class, so its walk goes on to the
// root of the hierarchy.
void MonoScript::BuildMethodCache(MonoClass* klass)
{
    m_MethodCache.clear();
    MonoClass* stop = GetMonoManager().GetCommonClasses().monoBehaviour;
    for (MonoClass* current = klass; current != nullptr && current != stop;
         current = mono_class_get_parent(current))
    {
        void* iterator = nullptr;
        // Static methods are left out, and so are methods without a signature, since the parameter
        // checks read the signature without testing it.
        while (MonoMethod* method = mono_class_get_methods(current, &iterator))
            if (!IsStaticMethod(method) && mono_method_signature(method) != nullptr)
                m_MethodCache.emplace(mono_method_get_name(method), method);
    }
}

void MonoScript::RegisterRemoteCallMethods()
{
    MonoClass* rpc = GetMonoManager().GetCommonClasses().rpc;
    if (ms_RegisterMonoRPC == nullptr || rpc == nullptr)
        return;
    for (const MethodCache::value_type& entry : m_MethodCache)
        if (ScriptingMethodHasAttribute(entry.second, rpc))
            ms_RegisterMonoRPC(entry.first.c_str());
}

// Rebuild does not empty the cache when no class is found, so the test of m_Class keeps methods of
// an earlier class from being returned.
MonoMethod* MonoScript::FindMethod(const char* name) const
{
    if (m_Class == nullptr)
        return nullptr;
    MethodCache::const_iterator found = m_MethodCache.find(name);
    return found != m_MethodCache.end() ? found->second : nullptr;
}

void MonoScript::LogScriptError(const std::string& message)
{
    MonoManager* manager = GetMonoManagerPtr();
    DebugStringToFile(message, 0, __FILE__, __LINE__, kScriptErrorMode, GetInstanceID(),
                      manager != nullptr ? manager->GetInstanceID() : 0);
}

namespace
{
// Checks the method's parameters against the expected classes; the error when they do not fit.
std::string CheckMethodParameters(MonoMethod* method, const std::vector<MonoClass*>& expected)
{
    const std::vector<MonoType*> parameters = ParameterTypes(method);
    // Counts are compared before types because the loop below indexes both lists with the same
    // position.
    if (parameters.size() != expected.size())
    {
        char text[1024];
        snprintf(text, sizeof(text), "%sThe function must have exactly %i parameters.\n%s",
                 FunctionErrorHeader(method).c_str(), static_cast<int>(expected.size()),
                 kFunctionIgnored);
        return text;
    }
    for (size_t i = 0; i < parameters.size(); ++i)
        if (!ParameterAccepts(mono_class_from_mono_type(parameters[i]), expected[i]))
            return FunctionErrorHeader(method) +
                   "The function parameters have to be of type: " + JoinClassNames(expected) +
                   ".\n" + kFunctionIgnored;
    return "";
}
} // namespace

// Returns the method when it suits the slot, otherwise null. The slots with their own case list
// the expected classes and share the check at the end; the others must take no parameters.
MonoMethod* MonoScript::CheckCallbackMethod(int slot, MonoMethod* method)
{
    const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
    std::vector<MonoClass*> expected;
    switch (slot)
    {
    case kSerializeNetView:
        // The second parameter is optional: a method with one parameter is checked against the
        // stream alone. Any other count, such as 0 or 3, is checked against two classes and so
        // reports that exactly 2 parameters are needed.
        expected = {common.bitStream};
        if (DescribeMethod(method).parameterCount != 1)
            expected.push_back(common.networkMessageInfo);
        break;
    case kNetworkInstantiate:
        expected = {common.networkMessageInfo};
        break;
    case kRenderImageFilter:
        expected = {common.renderTexture, common.renderTexture};
        break;
    case kAudioFilterRead:
        expected = {common.floatSingleArray, common.int32};
        break;
    default:
    {
        const MethodShape shape = DescribeMethod(method);
        if (shape.parameterCount != 0)
        {
            LogScriptError(std::string("Script error: ") + kMethodNames[slot] +
                           "() can not take parameters.");
            return nullptr;
        }
        if (!IsCoroutine(shape.returnClass))
            return method;
        // Start and Main each occur twice in kMethodNames, so the same method is checked for two
        // slots. One that returns an enumerator is refused here without an error, because its
        // coroutine slot accepts it below.
        if (slot == kStart || slot == kMain)
            return nullptr;
        if (slot == kCoroutineStart || slot == kCoroutineMain)
            return method;
        LogScriptError(std::string("Script error: ") + kMethodNames[slot] +
                       "() can not be a coroutine.");
        return nullptr;
    }
    }
    const std::string error = CheckMethodParameters(method, expected);
    if (error.empty())
        return method;
    LogScriptError(error);
    return nullptr;
}

// Returns the method when the message can be delivered to it, otherwise logs the reason and
// returns null. A method without parameters is accepted even if the message carries data. The
// tests for one parameter each return on a match, and falling through them all means rejection.
MonoMethod* MonoScript::CheckMessageMethod(int messageID, MonoMethod* method)
{
    const MessageIdentifier& identifier =
        Vektu::GameObject::GetMessageHandler().MessageIDToMessageIdentifier(messageID);
    const std::vector<MonoType*> parameters = ParameterTypes(method);
    std::string rejection;
    if (parameters.size() > 1)
        rejection = "The message must have 0 or 1 parameters.\n";
    else if (parameters.empty())
        return method;
    else if (!MessageCarriesData(identifier))
        rejection = "The message may not have any parameters.\n";
    else
    {
        MonoClass* declared = mono_class_from_mono_type(parameters[0]);
        const int typeCode = mono_type_get_type(parameters[0]);
        const int parameterClassID = identifier.parameterClassId;
        std::string expectedName =
            identifier.scriptParameterName != nullptr ? identifier.scriptParameterName : "";
        MonoImage* engine = GetMonoManager().GetEngineImage();
        MonoClass* named =
            identifier.scriptParameterName != nullptr && engine != nullptr
                ? mono_class_from_name(engine, "VektuEngine", identifier.scriptParameterName)
                : nullptr;
        if (named != nullptr && declared == named)
            return method;
        if (declared == mono_get_object_class())
            return method;
        // The class ID of the message decides the rule: a collision needs that exact managed
        // class, a MonoObject accepts whatever type is declared, and IDs below that of int are
        // compared through the native class hierarchy.
        if (parameterClassID == ClassID(Collision))
        {
            if (declared == GetMonoManager().GetCommonClasses().collision && declared != nullptr)
                return method;
            expectedName = "Collision";
        }
        else if (parameterClassID == ClassID(MonoObject))
            return method;
        else if (parameterClassID < ClassID(int))
        {
            // -1 means the declared class has no native class ID. Otherwise the message's class
            // must equal or derive from the declared one: a handler declared with a base class
            // passes, one declared with a derived class is rejected.
            const int declaredClassID = GetClassIDFromScriptingClass(declared);
            if (declaredClassID != -1 &&
                Object::IsDerivedFromClassID(parameterClassID, declaredClassID))
                return method;
            expectedName = Object::ClassIDToString(parameterClassID);
        }
        // Primitive parameters must match exactly, without widening: an int message needs a 32-bit
        // int, so a handler declared with long is rejected.
        if ((typeCode == MONO_TYPE_BOOLEAN && parameterClassID == ClassID(bool)) ||
            (typeCode == MONO_TYPE_I4 && parameterClassID == ClassID(int)) ||
            (typeCode == MONO_TYPE_R4 && parameterClassID == ClassID(float)))
            return method;
        rejection = "This message parameter has to be of type: " + expectedName + "\n";
    }
    LogScriptError(std::string("Script error: ") + identifier.messageName + "\n" + rejection +
                   kMessageIgnored);
    return nullptr;
}

// Message slots follow the fixed ones: with the 20 names above, message ID 3 uses slot 23. The
// tables are sized by the message count at this moment, so a message registered later has no slot
// until the next rebuild.
void MonoScript::PopulateMethods()
{
    const MessageHandler& messages = Vektu::GameObject::GetMessageHandler();
    const int slotCount = kMessageSlotStart + messages.GetMessageCount();
    m_Methods.assign(slotCount, nullptr);
    m_MethodCode.assign(slotCount, nullptr);

    for (int slot = 0; slot < kMessageSlotStart; ++slot)
        if (MonoMethod* method = FindMethod(kMethodNames[slot]))
            m_Methods[slot] = CheckCallbackMethod(slot, method);

    for (int messageID = 0; messageID < messages.GetMessageCount(); ++messageID)
    {
        const MessageIdentifier& identifier = messages.MessageIDToMessageIdentifier(messageID);
        // The slot of a message not meant for scripts stays null even if the class has a method of
        // that name.
        if ((identifier.options & MessageIdentifier::kDeliverToScripts) == 0)
            continue;
        if (MonoMethod* method = FindMethod(identifier.messageName))
            m_Methods[kMessageSlotStart + messageID] = CheckMessageMethod(messageID, method);
    }
}

std::string MonoScript::GetScriptFullClassName() const
{
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

// Init must come before AwakeFromLoad, which resolves the class from the names Init stores. A
// non-null result does not prove the class is usable: an abstract class still gives a script,
// marked kScriptTypeClassIsAbstract.
MonoScript* CreateMonoScriptFromScriptingType(MonoClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    MonoScript* script = static_cast<MonoScript*>(
        Object::Produce(ClassID(MonoScript), 0, kMemBaseObject, kCreateOnMainThread));
    script->Reset();
    script->Init(klass);
    GetMonoManager().GetScriptManager().RegisterRuntimeScript(*script);
    script->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return script;
}
