/*
 * Carries remote procedure calls between script methods and a bit stream. On the sending side the
 * arguments are checked against the method's declared parameters and written in parameter order;
 * on the receiving side the same declaration drives the reading, since no type information is
 * written with the values. Both directions walk the game object's scripts through
 * ForEachRPCScript: arguments are written once, but reread from the same offset for each script
 * that declares the method. An arriving call then passes from unpacked slots through the game's
 * filter to the script. The slots stay valid only while their ArgumentUnpacker lives, so it must
 * outlast the invocation.
 */
#include "Runtime/Network/PackMonoRPC.h"

#include "Platform/NetKit/StringCompressor.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingLog.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/ForwardLinearAllocator.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>
#include <vector>

namespace
{
const char kPackFile[] = "Runtime/Network/PackMonoRPC";
const size_t kArgumentAlignment = 4;

// The managed view ID is the native one word for word.
static_assert(sizeof(NetworkViewID) == 3 * sizeof(uint32_t), "three 32-bit words");
// The info is copied into an argument slot as raw memory, so its size has to stay what the script
// side expects: 8 + 4 + 12 = 24 bytes.
static_assert(sizeof(NetworkMessageInfo) == 24, "double, player index, view ID");

// Ties the error to the context object when there is one; a null context is logged with instance
// ID 0.
void ReportRPCError(Object* context, const std::string& message)
{
    DebugStringToFile(message, 0, kPackFile, __LINE__, kError,
                      context != nullptr ? context->GetInstanceID() : 0);
}

const CommonScriptingClasses& Classes()
{
    return GetMonoManager().GetCommonClasses();
}

// Mono allocates the name and leaves it to the caller to free, so it is copied into a string
// first.
std::string TypeName(MonoType* type)
{
    char* name = mono_type_get_name(type);
    std::string text = name != nullptr ? name : "";
    mono_free(name);
    return text;
}

// Lists the declared parameters in order, without the instance. Mono keeps its position in the
// iterator, which must start as null, and returns null after the last one.
std::vector<MonoType*> ParameterTypes(MonoMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    std::vector<MonoType*> types;
    void* iterator = nullptr;
    while (MonoType* type = mono_signature_get_params(signature, &iterator))
        types.push_back(type);
    return types;
}

// A null klass, meaning the scripting class is not available, matches nothing. By-reference
// parameters are refused although they name the same class.
bool IsValueTypeOf(MonoType* type, MonoClass* klass)
{
    return klass != nullptr && !mono_type_is_byref(type) &&
           mono_type_get_type(type) == MONO_TYPE_VALUETYPE &&
           mono_class_from_mono_type(type) == klass;
}

// Only byte arrays cross: other element types would pass the type code and be read as bytes.
bool IsByteArray(MonoClass* arrayClass)
{
    return mono_class_get_element_class(arrayClass) == Classes().byte &&
           mono_class_get_rank(arrayClass) == 1;
}

// One argument checked against its parameter, and written when write is set.
class ArgumentPacker
{
public:
    // The packer writes to the same stream that PackString uses directly, so strings and other
    // values land in call order. With write false the checks run in full but no bits are added.
    ArgumentPacker(const char* methodName, NetKit::BitStream& stream, Object* context, bool write)
        : m_MethodName(methodName)
        , m_Stream(stream)
        , m_Packer(stream, false)
        , m_Context(context)
        , m_Write(write)
    {
    }

    // Returns false after reporting the first problem. Types must agree exactly, with no numeric
    // conversion: a boxed int for a float parameter has code I4 against R4 and is a mismatch.
    bool Pack(int index, MonoType* parameter, MonoObject* argument)
    {
        // The actual type is taken from the object itself, so null is refused even for strings and
        // arrays.
        if (argument == nullptr)
        {
            Report(Format("Sending RPC failed because '%s' parameter %d was null", m_MethodName,
                          index));
            return false;
        }
        MonoClass* argumentClass = mono_object_get_class(argument);
        MonoType* argumentType = mono_class_get_type(argumentClass);
        const int code = mono_type_get_type(parameter);
        if (mono_type_is_byref(parameter) || mono_type_get_type(argumentType) != code)
            return Mismatch(index, parameter, argumentType);
        switch (code)
        {
        case MONO_TYPE_BOOLEAN:
            return PackBool(*static_cast<uint8_t*>(mono_object_unbox(argument)) != 0);
        case MONO_TYPE_I4:
            return PackWord(*static_cast<uint32_t*>(mono_object_unbox(argument)));
        case MONO_TYPE_R4:
            return PackFloat(*static_cast<float*>(mono_object_unbox(argument)));
        case MONO_TYPE_STRING:
            if (m_Write)
                PackString(m_Stream, reinterpret_cast<MonoString*>(argument));
            return true;
        case MONO_TYPE_SZARRAY:
            // The type code only says that both are one-dimensional arrays, so the element type is
            // checked on the argument and on the parameter.
            if (!IsByteArray(argumentClass) || !IsByteArray(mono_class_from_mono_type(parameter)))
                return Unsupported(index, argumentType);
            return PackBytes(reinterpret_cast<MonoArray*>(argument));
        case MONO_TYPE_VALUETYPE:
            // All structs share this type code, so a Vector3 passed for a Quaternion is only
            // caught by comparing the classes.
            if (mono_class_from_mono_type(parameter) != argumentClass)
                return Mismatch(index, parameter, argumentType);
            return PackValue(index, argumentClass, argumentType, mono_object_unbox(argument));
        default:
            return Unsupported(index, argumentType);
        }
    }

private:
    // Handles the few structs that can be sent. A NetworkMessageInfo given as an explicit argument
    // ends in Unsupported, because the receiver fills that parameter itself.
    bool PackValue(int index, MonoClass* klass, MonoType* type, void* data)
    {
        const CommonScriptingClasses& classes = Classes();
        // A player crosses as a single 32-bit word, the same form ReadRPCArgument reads for an
        // int.
        if (klass == classes.networkPlayer)
            return PackWord(*static_cast<uint32_t*>(data));
        if (klass == classes.networkViewID)
        {
            NetworkViewID viewID;
            std::memcpy(&viewID, data, sizeof(viewID));
            if (m_Write)
                m_Packer.Serialize(viewID);
            return true;
        }
        if (klass == classes.vector3)
        {
            Vector3f value;
            std::memcpy(&value, data, sizeof(value));
            if (m_Write)
                m_Packer.Serialize(value, 0.0F);
            return true;
        }
        if (klass == classes.quaternion)
        {
            Quaternionf value;
            std::memcpy(&value, data, sizeof(value));
            if (m_Write)
                m_Packer.Serialize(value, 0.0F);
            return true;
        }
        return Unsupported(index, type);
    }

    bool PackBool(bool value)
    {
        if (m_Write)
            m_Packer.Serialize(value);
        return true;
    }

    bool PackWord(uint32_t value)
    {
        if (m_Write)
            m_Packer.Serialize(value);
        return true;
    }

    bool PackFloat(float value)
    {
        if (m_Write)
            m_Packer.Serialize(value, 0.0F);
        return true;
    }

    // Writes the length as a 32-bit word and then the bytes, so three bytes go out as the word 3
    // and the bytes themselves. ReadRPCArgument relies on this order.
    bool PackBytes(MonoArray* array)
    {
        if (!m_Write)
            return true;
        uint32_t count = static_cast<uint32_t>(mono_array_length(array));
        m_Packer.Serialize(count);
        m_Packer.Serialize(mono_array_addr(array, uint8_t, 0), static_cast<int>(count));
        return true;
    }

    // Returns false like Unsupported, so that Pack can report and fail in one statement.
    bool Mismatch(int index, MonoType* parameter, MonoType* argument)
    {
        Report(Format("Sending RPC failed because '%s' parameter %d didn't match the RPC "
                      "declaration. Expected '%s' but got '%s'",
                      m_MethodName, index, TypeName(parameter).c_str(),
                      TypeName(argument).c_str()));
        return false;
    }

    bool Unsupported(int index, MonoType* argument)
    {
        Report(Format("Sending RPC failed because '%s' parameter %d (%s) is not supported.",
                      m_MethodName, index, TypeName(argument).c_str()));
        return false;
    }

    void Report(const std::string& message) { ReportRPCError(m_Context, message); }

    // Not copied, so the name must outlive the packer.
    const char* m_MethodName;
    NetKit::BitStream& m_Stream;
    BitstreamPacker m_Packer;
    Object* m_Context;
    bool m_Write;
};

// Maps a declared parameter to the kind that decides how many bits are read and how the slot is
// built. It has to accept whatever ArgumentPacker accepts, or a call that was sent could not be
// received.
RPCParameterKind KindOf(MonoType* parameter)
{
    if (mono_type_is_byref(parameter))
        return RPCParameterKind::kUnsupported;
    const CommonScriptingClasses& classes = Classes();
    MonoClass* klass = mono_class_from_mono_type(parameter);
    switch (mono_type_get_type(parameter))
    {
    case MONO_TYPE_BOOLEAN:
        return RPCParameterKind::kBool;
    case MONO_TYPE_I4:
        return RPCParameterKind::kInt;
    case MONO_TYPE_R4:
        return RPCParameterKind::kFloat;
    case MONO_TYPE_STRING:
        return RPCParameterKind::kString;
    case MONO_TYPE_SZARRAY:
        return IsByteArray(klass) ? RPCParameterKind::kBytes : RPCParameterKind::kUnsupported;
    case MONO_TYPE_VALUETYPE:
        // Stops here because a scripting class that is not available may be null too, and two
        // nulls would compare as equal.
        if (klass == nullptr)
            return RPCParameterKind::kUnsupported;
        if (klass == classes.networkPlayer)
            return RPCParameterKind::kPlayer;
        if (klass == classes.networkViewID)
            return RPCParameterKind::kViewID;
        if (klass == classes.vector3)
            return RPCParameterKind::kVector3;
        if (klass == classes.quaternion)
            return RPCParameterKind::kQuaternion;
        if (klass == classes.networkMessageInfo)
            return RPCParameterKind::kMessageInfo;
        return RPCParameterKind::kUnsupported;
    default:
        return RPCParameterKind::kUnsupported;
    }
}

// Reads the arguments of an arriving call into slots whose values live in the allocator (value
// types) or are pinned script objects (strings, arrays) until the call is over.
class ArgumentUnpacker
{
public:
    // The packer reads from the same stream that string decoding uses directly, so both advance
    // one read position.
    ArgumentUnpacker(NetKit::BitStream& stream, const NetworkMessageInfo& info)
        : m_Stream(stream)
        , m_Packer(stream, true)
        , m_Allocator(kMemSerializationTemp)
        , m_Info(info)
    {
    }
    // Releases the pins on strings and arrays. The slots must not be used after this.
    ~ArgumentUnpacker()
    {
        for (uint32_t handle : m_Handles)
            mono_gchandle_free(handle);
    }
    // A copy would free the same handles a second time.
    ArgumentUnpacker(const ArgumentUnpacker&) = delete;
    ArgumentUnpacker& operator=(const ArgumentUnpacker&) = delete;

    // False for a parameter no call can fill or bits that do not hold it; the slot is then null.
    bool Unpack(MonoType* parameter, void*& slot)
    {
        slot = nullptr;
        const RPCParameterKind kind = KindOf(parameter);
        RPCArgument argument;
        // The message info kind reads no bits but still succeeds, so its slot can be filled below.
        if (!ReadRPCArgument(kind, m_Packer, m_Stream, argument))
            return false;
        switch (kind)
        {
        case RPCParameterKind::kBool:
            // A script's bool is one byte, so the flag is stored as exactly 0 or 1.
            slot = Store<uint8_t>(argument.flag ? 1 : 0);
            break;
        case RPCParameterKind::kInt:
        case RPCParameterKind::kPlayer:
            slot = Store(argument.word);
            break;
        case RPCParameterKind::kFloat:
            slot = Store(argument.real);
            break;
        case RPCParameterKind::kString:
            // Text that cannot be decoded does not fail the parameter: the script receives null in
            // its place.
            slot = argument.decoded
                       ? Keep(reinterpret_cast<MonoObject*>(CreateScriptingString(argument.text)))
                       : nullptr;
            break;
        case RPCParameterKind::kViewID:
            slot = Store(argument.viewID);
            break;
        case RPCParameterKind::kVector3:
            slot = Store(argument.vector);
            break;
        case RPCParameterKind::kQuaternion:
            slot = Store(argument.rotation);
            break;
        case RPCParameterKind::kBytes:
            slot = Keep(reinterpret_cast<MonoObject*>(ByteArray(argument.bytes)));
            break;
        case RPCParameterKind::kMessageInfo:
            // Comes from the receiver's own knowledge of the call and not from the argument bits,
            // so a sender cannot supply it as an argument.
            slot = Store(m_Info);
            break;
        case RPCParameterKind::kUnsupported:
            return false;
        }
        return true;
    }

    // Must be asked after the last Unpack. Fixed-size kinds report success without checking the
    // stream, so a message that ends too early shows up only here.
    bool NoErrors() const { return m_Packer.NoErrors(); }

private:
    // Makes a script array of the same length; an empty vector gives an empty array, not null.
    static MonoArray* ByteArray(const std::vector<uint8_t>& bytes)
    {
        MonoArray* array = mono_array_new(mono_domain_get(), Classes().byte, bytes.size());
        if (!bytes.empty())
            std::memcpy(mono_array_addr(array, uint8_t, 0), bytes.data(), bytes.size());
        return array;
    }

    // Copies the value into allocator memory and returns its address, which is the form Mono
    // expects for value type arguments. The copy lives as long as the unpacker.
    template <typename T>
    void* Store(const T& value)
    {
        void* memory = m_Allocator.Allocate(sizeof(T), kArgumentAlignment);
        std::memcpy(memory, &value, sizeof(T));
        return memory;
    }

    // Pinned: the slots live outside what the collector scans.
    void* Keep(MonoObject* object)
    {
        m_Handles.push_back(mono_gchandle_new(object, true));
        return object;
    }

    NetKit::BitStream& m_Stream;
    BitstreamPacker m_Packer;
    ForwardLinearAllocator m_Allocator;
    NetworkMessageInfo m_Info;
    // One pinning handle for each string or array kept, freed in the destructor.
    std::vector<uint32_t> m_Handles;
};

// A call this device makes to itself (its own instantiation, a call for everyone) comes from its
// own address, which its player table does not list: the sender is this device's own player, as
// the peers that receive the same call see it.
int SenderIndex(const NetworkManager* manager, NetKit::SystemAddress sender)
{
    if (manager == nullptr)
        return -1;
    if (sender == manager->GetPlayerAddress())
        return manager->GetPlayerID();
    return manager->GetIndexFromSystemAddress(sender);
}

// Builds what the script may ask about the call: time in seconds, sender index and view. It works
// without a network manager, with the sender then being -1.
NetworkMessageInfo CallInfo(NetKit::SystemAddress sender, NetworkViewID viewID, uint64_t timestamp)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    NetworkMessageInfo info;
    info.timestamp = TimestampToSeconds(timestamp);
    info.sender = SenderIndex(manager, sender);
    info.viewID = viewID;
    return info;
}

// An exception is logged against the script; an enumerator it returns becomes a coroutine
// unless the call destroyed the script.
bool InvokeRPC(MonoBehaviour& behaviour, MonoMethod* method, void** arguments)
{
    MonoObject* instance = behaviour.GetInstance();
    if (instance == nullptr)
        return false;
    // Read before the call because the script may destroy the behaviour, after which it could not
    // be asked for its ID. The guard below is set up early for the same reason.
    const int instanceID = behaviour.GetInstanceID();
    DestructionWatch::Guard guard(behaviour.GetDestructionWatch());
    MonoObject* exception = nullptr;
    MonoObject* returned = mono_runtime_invoke(method, instance, arguments, &exception);
    if (exception != nullptr)
    {
        LogException(reinterpret_cast<MonoException*>(exception), instanceID, "");
        return false;
    }
    // The guard is asked before the behaviour is touched again, as the object may be gone by now.
    if (returned != nullptr && !guard.IsDestroyed())
        behaviour.HandleCoroutineReturnValue(method, returned);
    return true;
}

const char* ClassName(MonoMethod* method)
{
    return mono_class_get_name(mono_method_get_class(method));
}

// The arguments as the script sees them, the message info left out: value types boxed, the
// rest as they are.
MonoArray* BoxArguments(const std::vector<MonoType*>& types, const std::vector<void*>& slots)
{
    size_t count = types.size();
    if (count > 0 && IsValueTypeOf(types[count - 1], Classes().networkMessageInfo))
        --count;
    MonoArray* boxed = mono_array_new(mono_domain_get(), mono_get_object_class(), count);
    for (size_t i = 0; i < count; ++i)
    {
        MonoObject* value = nullptr;
        // A slot is null for text that could not be decoded; the element then stays null and
        // nothing is boxed.
        if (slots[i] != nullptr)
            value = mono_type_is_reference(types[i])
                        ? static_cast<MonoObject*>(slots[i])
                        : mono_value_box(mono_domain_get(), mono_class_from_mono_type(types[i]),
                                         slots[i]);
        // Stores through Mono's reference setter, which the collector needs to know about the new
        // reference.
        mono_array_setref(boxed, i, value);
    }
    return boxed;
}

// The game's filter in front of the scripts: false drops the call, and the filter has said why.
bool PassesRemoteCallFilter(MonoBehaviour& behaviour, MonoMethod* method,
                            const std::vector<MonoType*>& types, const std::vector<void*>& slots,
                            int sender)
{
    MonoMethod* check =
        GetMonoManager().GetStaticMonoMethodDontRequireHack("NetworkView", "CheckRemoteCall");
    MonoObject* instance = behaviour.GetInstance();
    // Without a filter method the call passes. It also passes without an instance, and InvokeRPC
    // then rejects it.
    if (check == nullptr || instance == nullptr)
        return true;
    int32_t senderIndex = sender;
    // Objects are passed as they are, but the sender index is a value type and so goes in by
    // address. The order must match the filter's parameters.
    void* arguments[] = {instance, CreateScriptingString(mono_method_get_name(method)),
                         BoxArguments(types, slots), &senderIndex};
    MonoObject* exception = nullptr;
    MonoObject* passed = mono_runtime_invoke(check, nullptr, arguments, &exception);
    // A filter that throws or returns nothing drops the call instead of letting it through.
    if (exception != nullptr || passed == nullptr)
        return false;
    return *static_cast<MonoBoolean*>(mono_object_unbox(passed)) != 0;
}

// Unpacks the call's arguments and runs the method; a filtered call first passes the game's
// filter. False when the arguments do not fit, the filter drops the call or the method threw.
bool UnpackAndInvoke(MonoBehaviour& behaviour, MonoMethod* method, NetKit::BitStream& parameters,
                     const NetworkMessageInfo& info, Object* context, bool filtered)
{
    // The slot array has one entry per declared parameter, in order, and is handed to Mono as it
    // stands.
    const std::vector<MonoType*> types = ParameterTypes(method);
    std::vector<void*> slots(types.size());
    ArgumentUnpacker unpacker(parameters, info);
    bool matches = true;
    // Unpack stands to the left of &&, so it runs for each parameter even after one has failed,
    // and each slot is set.
    for (size_t i = 0; i < types.size(); ++i)
        matches = unpacker.Unpack(types[i], slots[i]) && matches;
    if (!matches || !unpacker.NoErrors())
    {
        ReportRPCError(context, Format("Failed to invoke arriving RPC method because the "
                                       "parameters didn't match the function declaration. '%s' "
                                       "of '%s'.",
                                       mono_method_get_name(method), ClassName(method)));
        return false;
    }
    // The filter runs only after the arguments have proved to fit, so it sees complete values.
    if (filtered && !PassesRemoteCallFilter(behaviour, method, types, slots, info.sender))
        return false;
    return InvokeRPC(behaviour, method, slots.data());
}

// Hands every script of the object that declares the RPC to use, in component order; false when
// a lookup or a use fails, which ends the walk.
template <typename Use>
bool ForEachRPCScript(Vektu::GameObject& gameObject, const char* name, Object* context, Use use)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != ClassID(MonoBehaviour))
            continue;
        Vektu::Component& component = gameObject.GetComponentAtIndex(i);
        MonoMethod* method = nullptr;
        const int found = FindRPCMethod(&component, name, &method, context);
        // A result of 0 moves on to the next script. A negative one, or a use that returns false,
        // ends the walk, so a script that throws keeps the call from the scripts after it.
        if (found < 0 || (found > 0 && !use(static_cast<MonoBehaviour&>(component), method)))
            return false;
    }
    return true;
}
} // namespace

// Returns 1 with the method set, 0 when the loaded script does not declare it, and -1 after
// reporting an error. The method pointer is written only for 1, and 0 is silent because another
// script on the object may declare it.
int FindRPCMethod(Object* component, const char* name, MonoMethod** method, Object* context)
{
    if (component == nullptr || !component->IsDerivedFrom(ClassID(MonoBehaviour)))
    {
        ReportRPCError(context, "RPC call failed because the observed object is not a script.");
        return -1;
    }
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(*component);
    if (MonoMethod* found = behaviour.FindMethod(name))
    {
        MonoClass* rpc = Classes().rpc;
        // If the attribute class is not available, no method can prove that it is callable, and
        // the call is refused.
        if (rpc != nullptr && ScriptingMethodHasAttribute(found, rpc))
        {
            *method = found;
            return 1;
        }
        ReportRPCError(context, Format("RPC call failed because the function '%s' in '%s' does "
                                       "not have the RPC attribute. You need to add the RPC "
                                       "attribute in front of the function declaration",
                                       name, ClassName(found)));
        return -1;
    }
    // A missing method is only ordinary when the script is loaded; without an instance the lookup
    // says nothing about the declaration.
    if (behaviour.GetInstance() != nullptr)
        return 0;
    ReportRPCError(context, Format("RPC call failed because the script couldn't be loaded. The "
                                   "function was '%s'.",
                                   name));
    return -1;
}

// On false the stream may already hold some or all of the arguments, for instance when a second
// script rejects what the first accepted, so the caller must not send it.
bool PackRPCParameters(Vektu::GameObject& gameObject, const char* name, NetKit::BitStream& stream,
                       MonoArray* arguments, Object* context)
{
    bool written = false;
    // Written once, but every script that declares the method must accept the arguments.
    const bool accepted = ForEachRPCScript(gameObject, name, context,
                                           [&](MonoBehaviour& behaviour, MonoMethod* method)
                                           {
                                               // With two scripts declaring the method, the first
                                               // gets write true and the second write false.
                                               // Writing twice would put a second set of arguments
                                               // into the message.
                                               const bool write = !written;
                                               written = true;
                                               return PackRPCParameters(behaviour, method, stream,
                                                                        arguments, context, write);
                                           });
    // Reported only when the walk ended normally; a failed walk has already given its own reason.
    if (accepted && !written)
        ReportRPCError(context, Format("RPC call failed because the function '%s' does not exist "
                                       "in the any script attached to'%s'",
                                       name, gameObject.GetName()));
    return accepted && written;
}

// Accepts as many arguments as parameters, or one fewer if the last parameter is a
// NetworkMessageInfo. A null argument array counts as empty.
bool PackRPCParameters(MonoBehaviour&, MonoMethod* method, NetKit::BitStream& stream,
                       MonoArray* arguments, Object* context, bool write)
{
    const char* methodName = mono_method_get_name(method);
    const std::vector<MonoType*> parameters = ParameterTypes(method);
    const int parameterCount = static_cast<int>(parameters.size());
    const int argumentCount =
        arguments != nullptr ? static_cast<int>(mono_array_length(arguments)) : 0;
    if (argumentCount != parameterCount && argumentCount + 1 != parameterCount)
    {
        ReportRPCError(context, Format("Sending RPC '%s' failed because the number of supplied "
                                       "parameters doesn't match the rpc declaration. Expected "
                                       "%d but got %d parameters.",
                                       methodName, parameterCount, argumentCount));
        return false;
    }
    ArgumentPacker packer(methodName, stream, context, write);
    for (int i = 0; i < parameterCount; ++i)
    {
        // Reached only when one argument is missing. For (int, NetworkMessageInfo) and one
        // argument, i = 0 is packed and i = 1 ends here with success; for (int, int) it fails,
        // with the first int already written if write is set.
        if (i == argumentCount)
        {
            if (IsValueTypeOf(parameters[i], Classes().networkMessageInfo))
                return true;
            ReportRPCError(context, Format("Sending RPC '%s' failed because the number of "
                                           "supplied parameters doesn't match the RPC "
                                           "declaration. Expected %d but got %d parameters.",
                                           methodName, parameterCount, argumentCount));
            return false;
        }
        if (!packer.Pack(i, parameters[i], mono_array_get(arguments, MonoObject*, i)))
            return false;
    }
    return true;
}

// True only if at least one script declares the method and each one that does ran it without
// failing. The scripts run one after the other, so false can also mean that earlier ones already
// did their work.
bool UnpackAndInvokeRPCMethod(Vektu::GameObject& gameObject, const char* name,
                              NetKit::BitStream& parameters, NetKit::SystemAddress sender,
                              NetworkViewID viewID, uint64_t timestamp, Object* context)
{
    // Remembered so that each script starts at the first argument; without the rewind the second
    // script would read past what the first consumed.
    const uint32_t start = parameters.GetReadOffset();
    bool invoked = false;
    // Every script that declares the method reads the same arguments.
    const bool delivered = ForEachRPCScript(
        gameObject, name, context,
        [&](MonoBehaviour& behaviour, MonoMethod* method)
        {
            // Set before the outcome is known, so a failed call is not also reported as a missing
            // function.
            invoked = true;
            parameters.SetReadOffset(start);
            return UnpackAndInvoke(behaviour, method, parameters,
                                   CallInfo(sender, viewID, timestamp), context, true);
        });
    if (delivered && !invoked)
        ReportRPCError(context, Format("RPC call failed because the function '%s' does not exist "
                                       "in any script attached to'%s'",
                                       name, gameObject.GetName()));
    return delivered && invoked;
}

// Runs one method already looked up by the caller, without the filter and without the attribute
// check. Reading starts at the stream's present offset.
bool UnpackAndInvokeRPCMethod(MonoBehaviour& behaviour, MonoMethod* method,
                              NetKit::BitStream& parameters, NetKit::SystemAddress sender,
                              NetworkViewID viewID, uint64_t timestamp, Object* context)
{
    return UnpackAndInvoke(behaviour, method, parameters, CallInfo(sender, viewID, timestamp),
                           context, false);
}

void PackString(NetKit::BitStream& stream, MonoString* text)
{
    const std::string bytes = ScriptingStringToCpp(text);
    // A length equal to the limit is already reported. The report does not stop the write: the
    // text still goes to the encoder, with the same limit that UnpackString passes to the decoder.
    if (bytes.size() >= BitstreamPacker::kMaxStringChars)
        ReportRPCError(nullptr, "Strings sent via RPC calls may not be larger than 4096 UTF8 "
                                "characters");
    NetKit::EncodeString(bytes, BitstreamPacker::kMaxStringChars, stream);
}

// Fills just the field of the argument that belongs to the kind. For fixed-size kinds true only
// means the kind is readable, so the caller must also ask the packer for errors.
bool ReadRPCArgument(RPCParameterKind kind, BitstreamPacker& packer, NetKit::BitStream& stream,
                     RPCArgument& argument)
{
    switch (kind)
    {
    case RPCParameterKind::kBool:
        packer.Serialize(argument.flag);
        return true;
    case RPCParameterKind::kInt:
    case RPCParameterKind::kPlayer:
        packer.Serialize(argument.word);
        return true;
    case RPCParameterKind::kFloat:
        packer.Serialize(argument.real, 0.0F);
        return true;
    case RPCParameterKind::kString:
        // A failed decode is recorded in the argument and not returned as a failure.
        argument.decoded = UnpackString(stream, argument.text);
        return true;
    case RPCParameterKind::kViewID:
        packer.Serialize(argument.viewID);
        return true;
    case RPCParameterKind::kVector3:
        packer.Serialize(argument.vector, 0.0F);
        return true;
    case RPCParameterKind::kQuaternion:
        packer.Serialize(argument.rotation, 0.0F);
        return true;
    case RPCParameterKind::kBytes:
    {
        uint32_t count = 0;
        packer.Serialize(count);
        // Checked against the message before anything is made.
        if (!packer.NoErrors() || count > stream.GetNumberOfUnreadBits() / 8)
            return false;
        argument.bytes.resize(count);
        // With a count of 0 nothing follows, and the empty vector may have no storage to point at.
        if (count != 0)
            packer.Serialize(argument.bytes.data(), static_cast<int>(count));
        return packer.NoErrors();
    }
    case RPCParameterKind::kMessageInfo:
        // Nothing was written for this parameter, so reading bits here would shift whatever
        // follows.
        return true;
    case RPCParameterKind::kUnsupported:
        return false;
    }
    // Reached only for a value outside the named kinds.
    return false;
}

// Leaves text empty on failure, so a partly decoded string never reaches the caller.
bool UnpackString(NetKit::BitStream& stream, std::string& text)
{
    text.clear();
    if (NetKit::DecodeString(&text, BitstreamPacker::kMaxStringChars, stream))
        return true;
    text.clear();
    return false;
}
