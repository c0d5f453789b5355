// Native sides of VektuTests.WebPlugin.WebMessageProbe: messages queued as a hosting web page
// would queue them, with their arguments made from managed values, the frame's delivery, and
// the console.
#include "PlatformDependent/CommonWebPlugin/WebScripting.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
// Lets managed tests play the part of a web page that sends messages to scripts. QueueMessage
// converts the target path, the function name and a managed argument into a native message and
// hands it to the WebScripting instance, and ProcessMessages asks that same instance to process
// its messages. A test therefore queues first and processes afterwards, and can bracket both with
// the console capture calls.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

// A type no page value has.
const int32_t kUnknownVariantType = 1;

// Int32, Single, String and object arrays of those become their variants, null carries no
// value, anything else has the unknown type.
VariantValue VariantFromManaged(MonoObject* value)
{
    // Null is handled first because the class of an object can't be read without one.
    if (value == nullptr)
        return VariantValue();
    MonoClass* klass = mono_object_get_class(value);
    // Classes are compared exactly, with no conversion: a boxed Int64 or an enum is not an Int32
    // here and ends up with the unknown type.
    if (klass == mono_get_int32_class())
        return VariantValue::Integer(*static_cast<int32_t*>(mono_object_unbox(value)));
    if (klass == mono_get_single_class())
        return VariantValue::Float(*static_cast<float*>(mono_object_unbox(value)));
    if (klass == mono_get_string_class())
        return VariantValue::String(
            ScriptingStringToCpp(reinterpret_cast<MonoString*>(value)).c_str());
    // Only object[] itself matches. An int[] or a string[] has another class and gets the unknown
    // type, even though its elements would convert.
    if (klass == mono_array_class_get(mono_get_object_class(), 1))
    {
        MonoArray* array = reinterpret_cast<MonoArray*>(value);
        std::vector<VariantValue> elements;
        // Each element goes through the same conversion, so arrays may nest. The array {1, null}
        // becomes an integer followed by a variant without a value.
        for (size_t i = 0; i < mono_array_length_safe(array); ++i)
            elements.push_back(VariantFromManaged(mono_array_get(array, MonoObject*, i)));
        return VariantValue::Array(std::move(elements));
    }
    VariantValue unknown;
    // The type is set directly on a default variant, so a test can send an argument of a type that
    // the conversions above don't produce.
    unknown.type = kUnknownVariantType;
    return unknown;
}

void QueueMessage(MonoString* objectPath, MonoString* functionName, MonoObject* argument)
{
    WebMessage message;
    message.objectPath = SimpleString(ScriptingStringToCpp(objectPath).c_str());
    message.functionName = SimpleString(ScriptingStringToCpp(functionName).c_str());
    message.argument = VariantFromManaged(argument);
    // The message is moved into the call and must not be used after it.
    WebScripting::Get().QueueMessage(std::move(message));
}

void ProcessMessages()
{
    WebScripting::Get().ProcessSendMessages();
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(WebPlugin, WebMessageProbe, member, member)

// The console calls use the full macro because their managed and native names differ; the short
// one gives both sides the same name.
VEKTU_TEST_PROBE_REGISTRAR(WebPlugin, WebMessageProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(WebPlugin, WebMessageProbe, EndConsole, EndManagedConsoleCapture)
VEKTU_PROBE_REGISTRAR(QueueMessage)
VEKTU_PROBE_REGISTRAR(ProcessMessages)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_WebPlugin_WebMessageProbe_BeginConsole,
    Register_VektuTests_WebPlugin_WebMessageProbe_EndConsole,
    Register_VektuTests_WebPlugin_WebMessageProbe_QueueMessage,
    Register_VektuTests_WebPlugin_WebMessageProbe_ProcessMessages,
};
const BindingUnit kWebMessageProbeUnit = {"WebMessageProbes", kRegistrars, std::size(kRegistrars)};
// Stays below the unit it refers to, as objects in one file are initialised in the order of their
// definitions.
const ManagedTestBindingUnit gWebMessageProbes(kWebMessageProbeUnit);
} // namespace
