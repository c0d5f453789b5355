// Native sides of VektuTests.Scripting.BindingProbe: each hands its arguments to the binding
// helpers under test and returns what they produce.
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// Mirror of VektuTests.Scripting.ProbeRecord; the managed tests compare the same figures.
struct ProbeRecord
{
    // An 8-byte pointer puts instanceID at offset 8, so the layout asserted below holds for 64-bit
    // builds only.
    void* handle;
    int32_t instanceID;
    // The two one-byte flags sit at 12 and 13; two bytes of padding then align weight at 16, and
    // four more after weight align time at 24, for 32 bytes in total.
    MonoBoolean enabled;
    MonoBoolean visible;
    float weight;
    double time;
};
// Managed code passes this record by raw pointer, so a moved field has to stop the build rather
// than let the two sides read different bytes.
static_assert(sizeof(MonoBoolean) == 1);
static_assert(sizeof(ProbeRecord) == 32);
static_assert(offsetof(ProbeRecord, handle) == 0);
static_assert(offsetof(ProbeRecord, instanceID) == 8);
static_assert(offsetof(ProbeRecord, enabled) == 12);
static_assert(offsetof(ProbeRecord, visible) == 13);
static_assert(offsetof(ProbeRecord, weight) == 16);
static_assert(offsetof(ProbeRecord, time) == 24);

// Counts the times control came back from a raiser. It stays at zero as long as raising leaves the
// native function at once, and nothing resets it.
int gStepsAfterRaising = 0;

// Converts to a UTF-8 std::string and back, so a character lost in either direction shows up in
// the result.
MonoString* EchoString(MonoString* text)
{
    return MonoStringNew(MonoStringToCpp(text));
}

// Counts encoded bytes, not characters: "é" gives 2.
int Utf8ByteCount(MonoString* text)
{
    return static_cast<int>(MonoStringToCpp(text).size());
}

MonoString* StringFromUtf8(MonoArray* bytes, int length)
{
    // The length may equal the array's: 4 of 4 bytes is accepted, while 5 of 4 or -1 raises.
    if (length < 0 || static_cast<size_t>(length) > mono_array_length_safe(bytes))
        RaiseArgumentException("length %d is outside the array", length);
    // The length goes along with the pointer, so the bytes need no terminating zero.
    return MonoStringNewLength(mono_array_addr(bytes, char, 0), static_cast<size_t>(length));
}

// Text with n commas gives n + 1 parts, empty ones included: "a,,b" becomes "a", "", "b", and an
// empty text becomes one empty part.
MonoArray* SplitAtCommas(MonoString* text)
{
    const std::string joined = MonoStringToCpp(text);
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma = joined.find(','); comma != std::string::npos;
         comma = joined.find(',', start))
    {
        parts.push_back(joined.substr(start, comma - start));
        start = comma + 1;
    }
    // Adds what follows the last comma. After a trailing comma start equals the size, which substr
    // accepts and answers with an empty string.
    parts.push_back(joined.substr(start));
    return StringVectorToMono(parts);
}

int ArrayLength(MonoArray* values)
{
    return static_cast<int>(mono_array_length_safe(values));
}

MonoArray* DoubledCopy(MonoArray* values)
{
    const size_t count = mono_array_length_safe(values);
    std::vector<int32_t> doubled(count);
    for (size_t i = 0; i < count; ++i)
        doubled[i] = 2 * mono_array_get(values, int32_t, i);
    // A null input is handed on as a null data pointer, so the helper is exercised with null as
    // well as with real elements.
    return CreateScriptingArray(values != nullptr ? doubled.data() : nullptr, count,
                                mono_get_int32_class());
}

MonoArray* ArrayFromMismatchedElements(int count)
{
    const std::vector<double> values(static_cast<size_t>(count), 1.0);
    // The elements are 8-byte doubles but the class asks for 4-byte integers; this mismatch is
    // what the helper is being given on purpose.
    return CreateScriptingArray(values.data(), values.size(), mono_get_int32_class());
}

MonoArray* NewMatrix(int rows, int columns)
{
    return mono_array_new_2d(rows, columns, mono_get_single_class());
}

MonoArray* NewCube(int length0, int length1, int length2)
{
    return mono_array_new_3d(length0, length1, length2, mono_get_byte_class());
}

// Any nonzero value counts as true, and the answer is exactly 0 or 1.
MonoBoolean Negate(MonoBoolean value)
{
    return value ? 0 : 1;
}

int PackBools(MonoBoolean first, MonoBoolean second, int last)
{
    // Each argument gets its own decimal place, so true, false, 5 gives 105. Swapped arguments, or
    // a true that arrives as something other than 1, change the digits.
    return first * 100 + second * 10 + last;
}

MonoBoolean ObjectToBool(MonoObject* value)
{
    return MonoObjectToBool(value) ? 1 : 0;
}

typedef void (*Raiser)(const char* format, ...);
// The position in this table is the kind that Raise takes, from 0 for the argument exception to 4
// for the Mono exception, so reordering it changes what callers get.
const Raiser kRaisers[] = {
    RaiseArgumentException, RaiseOutOfRangeException, RaiseNullException,
    RaiseSecurityException, RaiseMonoException,
};

void Raise(int kind, MonoString* text, int number)
{
    if (kind < 0 || static_cast<size_t>(kind) >= std::size(kRaisers))
        RaiseArgumentException("no raiser %d", kind);
    // A plain buffer has no destructor, so it may still be alive when the raiser leaves this
    // function. Longer text is cut to 255 bytes plus the terminator.
    char textCopy[256];
    {
        // The string is confined to this block so that its memory is released before the raiser
        // runs.
        const std::string converted = MonoStringToCpp(text);
        snprintf(textCopy, sizeof(textCopy), "%s", converted.c_str());
    }
    // The text travels as an argument and not as the format, so percent signs in it stay literal.
    // "load" with 5 gives "load: 5%".
    kRaisers[kind]("%s: %d%%", textCopy, number);
    ++gStepsAfterRaising;
}

void RaiseNullObject(MonoObject* value)
{
    RaiseNullExceptionObject(value);
    // Reached only if the call above returns, which a null value should prevent.
    ++gStepsAfterRaising;
}

// The message is built in a stack buffer: the raiser does not return, so nothing that needs its
// destructor may be alive when it runs.
void RaiseRepeated(MonoString* unit, int count)
{
    // Three times the message limit, so the raiser can be given a text longer than it keeps.
    char message[3 * kScriptingExceptionMessageSize];
    {
        const std::string piece = MonoStringToCpp(unit);
        size_t length = 0;
        // The strict comparison keeps one byte free for the terminator. Whole pieces are added or
        // none, so a multi-byte character in the unit is not split, and a count of zero or less
        // gives an empty message.
        for (int i = 0; i < count && length + piece.size() < sizeof(message); ++i)
        {
            memcpy(message + length, piece.data(), piece.size());
            length += piece.size();
        }
        message[length] = '\0';
    }
    RaiseArgumentException("%s", message);
}

int StepsAfterRaising()
{
    return gStepsAfterRaising;
}

MonoString* ClassName(MonoReflectionType* type)
{
    MonoClass* klass = GetScriptingClassFromScriptingTypeObject(type);
    if (klass == nullptr)
        return MonoStringNew("<null>");
    // Starting from a std::string makes + join text; two plain character pointers could not be
    // added.
    return MonoStringNew(std::string(GetNameSpaceFromScriptingType(klass)) + "." +
                         GetNameFromScriptingType(klass));
}

MonoString* BaseClassName(MonoReflectionType* type)
{
    MonoClass* base = GetBaseClassFromScriptingClass(mono_reflection_type_get_class(type));
    return MonoStringNew(base != nullptr ? GetNameFromScriptingType(base) : "<none>");
}

MonoObject* ListBackingArray(MonoObject* list)
{
    MonoType* type = mono_class_get_type(mono_object_get_class(list));
    MonoClassField* field = GetMonoArrayFieldFromList(mono_type_get_type(type), type);
    if (field == nullptr)
        return nullptr;
    MonoObject* array = nullptr;
    // For a reference field the runtime writes the object pointer itself into the variable, hence
    // the address of array.
    mono_field_get_value(list, field, &array);
    return array;
}

// An exception from the constructor is handed back as an ordinary return value instead of
// propagating; null means that it finished normally.
MonoObject* RunOwnConstructor(MonoObject* instance)
{
    MonoObject* exception = nullptr;
    mono_runtime_object_init_exception(instance, &exception);
    return exception;
}

int NativeRecordSize()
{
    return sizeof(ProbeRecord);
}

// Looks a field up by name so the managed side can compare its own marshalled offsets; an unknown
// name gives -1, which no real offset can be.
int NativeRecordOffset(MonoString* field)
{
    const std::string name = MonoStringToCpp(field);
    const std::pair<const char*, size_t> offsets[] = {
        {"handle", offsetof(ProbeRecord, handle)},
        {"instanceID", offsetof(ProbeRecord, instanceID)},
        {"enabled", offsetof(ProbeRecord, enabled)},
        {"visible", offsetof(ProbeRecord, visible)},
        {"weight", offsetof(ProbeRecord, weight)},
        {"time", offsetof(ProbeRecord, time)},
    };
    for (const auto& offset : offsets)
        if (name == offset.first)
            return static_cast<int>(offset.second);
    return -1;
}

// Changes the caller's record in place. An instanceID of 10 becomes 8 and a weight of 1.5 becomes
// 3, while visible is left alone, so a test can also see that its neighbour's write did not spill
// over.
void INTERNAL_CALL_Advance(ProbeRecord* record, float seconds)
{
    // The cast to char* makes the step 16 bytes, since arithmetic on void* is not standard C++.
    record->handle = static_cast<char*>(record->handle) + 16;
    record->instanceID -= 2;
    record->enabled = !record->enabled;
    record->weight *= 2.0f;
    record->time += seconds;
}

// Here the managed method and the native function share one name, so one argument serves for both.
// The registrar name is built from it as well, and must match the entry in the array below.
#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Scripting, BindingProbe, member, member)

VEKTU_PROBE_REGISTRAR(EchoString)
VEKTU_PROBE_REGISTRAR(Utf8ByteCount)
VEKTU_PROBE_REGISTRAR(StringFromUtf8)
VEKTU_PROBE_REGISTRAR(SplitAtCommas)
VEKTU_PROBE_REGISTRAR(ArrayLength)
VEKTU_PROBE_REGISTRAR(DoubledCopy)
VEKTU_PROBE_REGISTRAR(ArrayFromMismatchedElements)
VEKTU_PROBE_REGISTRAR(NewMatrix)
VEKTU_PROBE_REGISTRAR(NewCube)
VEKTU_PROBE_REGISTRAR(Negate)
VEKTU_PROBE_REGISTRAR(PackBools)
VEKTU_PROBE_REGISTRAR(ObjectToBool)
VEKTU_PROBE_REGISTRAR(Raise)
VEKTU_PROBE_REGISTRAR(RaiseNullObject)
VEKTU_PROBE_REGISTRAR(RaiseRepeated)
VEKTU_PROBE_REGISTRAR(StepsAfterRaising)
VEKTU_PROBE_REGISTRAR(ClassName)
VEKTU_PROBE_REGISTRAR(BaseClassName)
VEKTU_PROBE_REGISTRAR(ListBackingArray)
VEKTU_PROBE_REGISTRAR(RunOwnConstructor)
VEKTU_PROBE_REGISTRAR(NativeRecordSize)
VEKTU_PROBE_REGISTRAR(NativeRecordOffset)
VEKTU_PROBE_REGISTRAR(INTERNAL_CALL_Advance)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kBindingProbesRegistrars[] = {
    Register_VektuTests_Scripting_BindingProbe_EchoString,
    Register_VektuTests_Scripting_BindingProbe_Utf8ByteCount,
    Register_VektuTests_Scripting_BindingProbe_StringFromUtf8,
    Register_VektuTests_Scripting_BindingProbe_SplitAtCommas,
    Register_VektuTests_Scripting_BindingProbe_ArrayLength,
    Register_VektuTests_Scripting_BindingProbe_DoubledCopy,
    Register_VektuTests_Scripting_BindingProbe_ArrayFromMismatchedElements,
    Register_VektuTests_Scripting_BindingProbe_NewMatrix,
    Register_VektuTests_Scripting_BindingProbe_NewCube,
    Register_VektuTests_Scripting_BindingProbe_Negate,
    Register_VektuTests_Scripting_BindingProbe_PackBools,
    Register_VektuTests_Scripting_BindingProbe_ObjectToBool,
    Register_VektuTests_Scripting_BindingProbe_Raise,
    Register_VektuTests_Scripting_BindingProbe_RaiseNullObject,
    Register_VektuTests_Scripting_BindingProbe_RaiseRepeated,
    Register_VektuTests_Scripting_BindingProbe_StepsAfterRaising,
    Register_VektuTests_Scripting_BindingProbe_ClassName,
    Register_VektuTests_Scripting_BindingProbe_BaseClassName,
    Register_VektuTests_Scripting_BindingProbe_ListBackingArray,
    Register_VektuTests_Scripting_BindingProbe_RunOwnConstructor,
    Register_VektuTests_Scripting_BindingProbe_NativeRecordSize,
    Register_VektuTests_Scripting_BindingProbe_NativeRecordOffset,
    Register_VektuTests_Scripting_BindingProbe_INTERNAL_CALL_Advance,
};
const BindingUnit kBindingProbeUnit = {"BindingProbes", kBindingProbesRegistrars,
                                       std::size(kBindingProbesRegistrars)};
const ManagedTestBindingUnit gBindingProbes(kBindingProbeUnit);
} // namespace
