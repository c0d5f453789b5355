/*
 * Moves one array or list field of a script object between managed memory and a transfer function.
 * TransferFieldOfTypeArray is the way in: PrepareArrayTransfer fills a ScriptArrayField with the
 * holder, the array field and the element type, and the element type then picks the form of
 * storage. Plain values, strings and object references are read and written through a native
 * vector, and reading stores a new managed array. Embedded objects are walked in place instead,
 * with TransferScriptData called on each element one depth further down, so arrays can nest up to
 * a limit.
 */
#pragma once

#include "Runtime/Mono/TransferScriptInstance.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

// Script fields of one-dimensional array type and of the class library's List<T>, stored as a
// count followed by the elements. A list is transferred through its backing array and its
// count, both found by name; an array and a list of the same elements store the same bytes.
// Only the script component's field walk includes this.

// The array a field of a walked object holds and where it lives: for a list, its backing array
// and the list's count.
struct ScriptArrayField
{
    // The object that has arrayField: the walked object for an array, the list itself for a list.
    // Null when a class is walked without an instance; GetArray then gives null and SetArray
    // stores nothing.
    MonoObject* owner = nullptr;
    MonoClassField* arrayField = nullptr;
    MonoClass* elementClass = nullptr;
    int elementTypeCode = MONO_TYPE_END;
    // Points at the count inside the managed list object, so writing through it changes the list
    // at once. Null for a plain array and for a list without an instance.
    int32_t* countPtr = nullptr;

    MonoArray* GetArray() const
    {
        return owner != nullptr
                   ? reinterpret_cast<MonoArray*>(GetScriptFieldObject(owner, arrayField))
                   : nullptr;
    }
    // The elements to store: the list's count, bounded by its backing array, or the length.
    size_t GetCount() const
    {
        // With a backing array of 8 and a count of 3 this gives 3; a count of 10 over a backing
        // array of 4 gives 4, so callers can index the array up to the result without running past
        // its end.
        const size_t length = mono_array_length_safe(GetArray());
        if (countPtr == nullptr)
            return length;
        // The sign is tested before the cast: -1 as size_t would be huge, and the minimum would
        // then let the whole backing array through instead of 0.
        return *countPtr < 0 ? 0 : std::min(length, static_cast<size_t>(*countPtr));
    }
    // Stores a new array (a list also takes its length as count).
    void SetArray(MonoArray* array) const
    {
        if (owner == nullptr)
            return;
        // For a list this replaces the backing array, so the count must follow in the same call;
        // the old count could exceed the new length or hide new elements.
        SetScriptFieldObject(owner, arrayField, reinterpret_cast<MonoObject*>(array));
        if (countPtr != nullptr)
            *countPtr = static_cast<int32_t>(mono_array_length_safe(array));
    }
};

const char kListCountField[] = "_size";

// The element class and code of an array type.
inline void SetElementOfArrayType(MonoType* arrayType, ScriptArrayField& array)
{
    array.elementClass = mono_class_get_element_class(mono_class_from_mono_type(arrayType));
    array.elementTypeCode = mono_type_get_type(mono_class_get_type(array.elementClass));
}

// Resolves the array behind an array or list field; false for a generic type that is no list.
// A null list is replaced by a new one, stored in the field.
inline bool PrepareArrayTransfer(int typeCode, MonoType* type, MonoClassField* field,
                                 MonoObject* instance, ScriptArrayField& array)
{
    // Right as it stands for a plain array. The list branch below replaces both, because its array
    // lives in the list object and not in the walked one.
    array.owner = instance;
    array.arrayField = field;
    if (typeCode == MONO_TYPE_SZARRAY)
    {
        SetElementOfArrayType(type, array);
        return true;
    }
    MonoClassField* backingField = GetMonoArrayFieldFromList(typeCode, type);
    if (backingField == nullptr)
        return false;
    MonoClass* listClass = mono_class_from_mono_type(type);
    MonoClassField* countField = mono_class_get_field_from_name(listClass, kListCountField);
    // The count is later read and written through an int32_t pointer, so a field of another type
    // is refused rather than accessed with the wrong width.
    if (countField == nullptr ||
        mono_type_get_type(mono_field_get_type(countField)) != MONO_TYPE_I4)
        return false;
    SetElementOfArrayType(mono_field_get_type(backingField), array);
    array.arrayField = backingField;
    // Without an instance there is no list to look into, but the element class and code are
    // already set, which is enough to describe the field's layout.
    if (instance == nullptr)
    {
        array.owner = nullptr;
        return true;
    }
    // This runs in whatever direction the transfer goes, so even writing a null list leaves an
    // empty list object in the script's field.
    MonoObject* list = GetScriptFieldObject(instance, field);
    if (list == nullptr)
    {
        list = CreateScriptObjectWithConstructor(listClass);
        SetScriptFieldObject(instance, field, list);
    }
    array.owner = list;
    // For a class the runtime's field offset already includes the object header, so it is added to
    // the object pointer itself.
    array.countPtr = reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) +
                                                mono_field_get_offset(countField));
    return true;
}

// Values stored as their memory image, element for element: numbers, bytes, the value types.
template <class T, class TransferFunction>
void TransferArrayBuiltins(const ScriptArrayField& array, const char* name,
                           TransferFunction& transfer, TransferMetaFlags flags)
{
    // Plain values hold no object references, so a pass that only remaps references has nothing to
    // do here.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        // The copy below takes the managed elements as a packed run of T; a different element size
        // would shift the values or read past the array.
        if (!CheckScriptingArrayElementSize(array.elementClass, sizeof(T)))
            return;
        std::vector<T> values;
        if (transfer.IsWriting())
        {
            values.resize(array.GetCount());
            // An empty result may come from a null array, so the address of element 0 is taken
            // only when there is an element.
            if (!values.empty())
                memcpy(values.data(), mono_array_addr_with_size(array.GetArray(), sizeof(T), 0),
                       values.size() * sizeof(T));
        }
        transfer.Transfer(values, name, flags);
        // The array is replaced, not filled in place: script code that kept a reference to the old
        // array does not see the values read.
        if (transfer.IsReading())
            array.SetArray(CreateScriptingArray(values.data(), values.size(), array.elementClass));
    }
}

template <class TransferFunction>
void TransferArrayString(const ScriptArrayField& array, const char* name,
                         TransferFunction& transfer, TransferMetaFlags flags)
{
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        std::vector<std::string> strings;
        if (transfer.IsWriting())
        {
            MonoArray* managed = array.GetArray();
            strings.resize(array.GetCount());
            // GetCount never exceeds the array's length, which matters because mono_array_get does
            // not check the index.
            for (size_t i = 0; i < strings.size(); ++i)
                strings[i] = MonoStringToCpp(mono_array_get(managed, MonoString*, i));
        }
        transfer.Transfer(strings, name, flags);
        if (transfer.IsReading())
            array.SetArray(StringVectorToMono(strings));
    }
}

inline MonoArray* ScriptReferenceArray(const std::vector<MonoPPtr>& references,
                                       MonoClass* elementClass, bool onLoadingThread)
{
    MonoArray* managed = mono_array_new(mono_domain_get(), elementClass, references.size());
    // References go in through mono_array_setref, not a raw store, so the collector's write
    // barrier is respected.
    for (size_t i = 0; i < references.size(); ++i)
        mono_array_setref(
            managed, i,
            ScriptReferenceFromInstanceID(references[i].instanceID, elementClass, onLoadingThread));
    return managed;
}

template <class TransferFunction>
void TransferArrayPPtr(const ScriptArrayField& array, const char* name, TransferFunction& transfer,
                       TransferMetaFlags flags)
{
    // This buffer has to live until the transfer below is done, since the element described for
    // the type tree points to it.
    char typeName[kMonoPPtrTypeNameSize];
    CalculateMonoPPtrTypeString(typeName, array.elementClass);
    if constexpr (std::is_same_v<TransferFunction, ProxyTransfer>)
    {
        // The element is described from a default value, which would have no class name.
        int32_t size = 0;
        transfer.BeginTransfer(name, "vector", nullptr, flags);
        transfer.BeginArrayTransfer("Array", "Array", size, flags);
        MonoPPtr element;
        element.typeNameBuffer = typeName;
        transfer.TransferWithTypeString(element, "data", typeName);
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else
    {
        std::vector<MonoPPtr> references;
        // Tests for not reading rather than for writing: a remap pass does not count as writing,
        // yet needs the current instance IDs in the vector.
        if (!transfer.IsReading())
        {
            MonoArray* managed = array.GetArray();
            references.resize(array.GetCount());
            for (size_t i = 0; i < references.size(); ++i)
                references[i].instanceID =
                    InstanceIDOfScriptReference(mono_array_get(managed, MonoObject*, i));
        }
        transfer.Transfer(references, name, flags);
        // A remap pass stores a new array only when it reports that it hands back changed IDs;
        // otherwise the script's array is left alone.
        bool assign = transfer.IsReading();
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
            assign = transfer.IsReadingPPtr();
        // The loading-thread flag counts only during a read, so a remap pass resolves its
        // references as on an ordinary thread.
        if (assign)
            array.SetArray(ScriptReferenceArray(
                references, array.elementClass,
                (transfer.GetFlags() & kTransferLoadingThread) != 0 && transfer.IsReading()));
    }
}

// The element of an array of embedded objects; a null element is replaced by a new object.
inline TransferScriptInstance ScriptArrayElement(const ScriptArrayField& array, MonoArray* managed,
                                                 size_t index,
                                                 const CommonScriptingClasses& classes, int depth)
{
    // The index must be below the array's length. The replacement for a null element is stored in
    // the array, so writing also changes the script's data, and a null is stored as a default
    // object.
    MonoObject* element = mono_array_get(managed, MonoObject*, index);
    if (element == nullptr)
    {
        element = CreateScriptObjectWithConstructor(array.elementClass);
        mono_array_setref(managed, index, element);
    }
    TransferScriptInstance level;
    level.instance = element;
    level.instanceClass = array.elementClass;
    // Worked out afresh for the element's class: whether private fields are stored does not carry
    // over from the object that holds the array.
    level.serializePrivate = CalculateTransferPrivateVariables(array.elementClass, classes);
    level.commonClasses = &classes;
    level.depth = depth;
    return level;
}

// Reads the stored count; a count that cannot lie in the rest of the record is reported.
template <class TransferFunction>
int32_t ReadScriptArrayCount(TransferFunction& transfer)
{
    int32_t count = 0;
    transfer.Transfer(count, "size");
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead<false>>)
    {
        CachedReader& reader = transfer.GetCachedReader();
        // An element is taken to need at least one byte: with 100 bytes left a count of 100 passes
        // and 101 is reported. Setting the count to 0 then keeps the caller from allocating an
        // array of the bad size.
        if (count < 0 || static_cast<size_t>(count) > reader.GetBytesLeftInRange())
        {
            reader.ReportCorruptData("Array size out of bounds!");
            count = 0;
        }
    }
    return count;
}

// Keeps the array when it already has the stored length, so its element objects are kept.
inline MonoArray* ResizeScriptInstanceArray(const ScriptArrayField& array, int32_t length)
{
    MonoArray* managed = array.GetArray();
    // For a list the length compared is that of the backing array, not the count. A list of 3 in a
    // backing array of 4 gets a new array when 3 is stored, but keeps its array and objects when 4
    // is stored.
    if (managed == nullptr || mono_array_length_safe(managed) != static_cast<size_t>(length))
    {
        managed = mono_array_new(mono_domain_get(), array.elementClass, length);
        SetScriptFieldObject(array.owner, array.arrayField, reinterpret_cast<MonoObject*>(managed));
    }
    // Set for a kept array too: a list with count 2 over a backing array of 4 must show 4 elements
    // after 4 are read.
    if (array.countPtr != nullptr)
        *array.countPtr = length;
    return managed;
}

template <class TransferFunction>
void TransferArrayScriptInstances(const ScriptArrayField& array, const char* name,
                                  TransferFunction& transfer, TransferMetaFlags flags,
                                  const CommonScriptingClasses& classes, int depth)
{
    const char* className = mono_class_get_name(array.elementClass);
    if constexpr (std::is_same_v<TransferFunction, ProxyTransfer>)
    {
        // The layout is described once from the element class, without any element object; the
        // size is only a placeholder for the array node.
        int32_t size = 0;
        transfer.BeginTransfer(name, className, nullptr, flags);
        transfer.BeginArrayTransfer("Array", "Array", size, flags);
        transfer.BeginTransfer("data", "Generic Mono", nullptr, flags);
        TransferScriptInstance element;
        element.instanceClass = array.elementClass;
        element.serializePrivate = CalculateTransferPrivateVariables(array.elementClass, classes);
        element.commonClasses = &classes;
        element.depth = depth;
        TransferScriptData(element, transfer);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
        return;
    }
    else
    {
        // ResizeScriptInstanceArray and the element loop need a real holder, so nothing is
        // transferred without one.
        if (array.owner == nullptr)
            return;
        MonoArray* managed = nullptr;
        size_t count = 0;
        if (transfer.IsReading())
        {
            // The count is transferred before the field node begins, in reading and in writing
            // alike; the two must keep the same order or the data no longer lines up.
            managed = ResizeScriptInstanceArray(array, ReadScriptArrayCount(transfer));
            count = mono_array_length_safe(managed);
        }
        else
        {
            managed = array.GetArray();
            count = array.GetCount();
            if (transfer.IsWriting())
            {
                int32_t stored = static_cast<int32_t>(count);
                transfer.Transfer(stored, "size");
            }
        }
        BeginScriptFieldNode(transfer, name, className, flags);
        for (size_t i = 0; i < count; ++i)
        {
            // Slots of a newly made array are null, so this call also creates the objects that a
            // read then fills.
            TransferScriptInstance element = ScriptArrayElement(array, managed, i, classes, depth);
            TransferScriptData(element, transfer);
        }
        EndScriptFieldNode(transfer);
    }
}

inline bool IsEmbeddableArrayElement(const ScriptArrayField& array, int depth)
{
    // At a depth equal to the limit this still passes, and the elements are walked at limit + 1,
    // where their own arrays of embedded objects fail the test. That ends the walk for a class
    // that holds an array of itself.
    return array.elementTypeCode == MONO_TYPE_CLASS && depth <= kMaxScriptFieldDepth &&
           IsEmbeddableScriptClass(array.elementClass);
}

// Transfers one array or list field of the walked level; unsupported elements store nothing.
template <class TransferFunction>
void TransferFieldOfTypeArray(MonoClassField* field, const char* name,
                              TransferScriptInstance& level, TransferFunction& transfer,
                              MonoType* type, int typeCode, TransferMetaFlags flags)
{
    ScriptArrayField array;
    if (!PrepareArrayTransfer(typeCode, type, field, level.instance, array))
        return;
    const CommonScriptingClasses& classes = *level.commonClasses;
    const TransferMetaFlags checkBox = static_cast<TransferMetaFlags>(flags | kMetaCheckBox);
    switch (array.elementTypeCode)
    {
    case MONO_TYPE_I4:
        TransferArrayBuiltins<int>(array, name, transfer, flags);
        return;
    case MONO_TYPE_R4:
        TransferArrayBuiltins<float>(array, name, transfer, flags);
        return;
    case MONO_TYPE_U1:
        TransferArrayBuiltins<uint8_t>(array, name, transfer, flags);
        return;
    case MONO_TYPE_STRING:
        TransferArrayString(array, name, transfer, flags);
        return;
    default:
        break;
    }
    // Bounds are no element type the engine stores.
    auto transferValues = [&](auto type)
    {
        typedef typename decltype(type)::type Value;
        TransferArrayBuiltins<Value>(array, name, transfer, flags);
    };
    // The visitor is handed a tag whose nested type is the native counterpart of the element
    // class; a true result means the field has been dealt with.
    if (VisitEngineValueType(array.elementClass, classes, false, transferValues))
        return;
    if (array.elementTypeCode == MONO_TYPE_BOOLEAN)
        TransferArrayBuiltins<uint8_t>(array, name, transfer, checkBox);
    else if (mono_class_is_enum(array.elementClass))
    {
        // An enum's own type code is that of a value type, so it misses the integer cases above
        // and is stored by its underlying type; only byte and 32-bit int are supported.
        const int baseCode = GetEnumBaseTypeCode(array.elementClass);
        if (baseCode == MONO_TYPE_U1)
            TransferArrayBuiltins<uint8_t>(array, name, transfer, flags);
        else if (baseCode == MONO_TYPE_I4)
            TransferArrayBuiltins<int>(array, name, transfer, flags);
        else
            LogUnsupportedEnum(name, __FILE__, __LINE__);
    }
    else if (GetClassIDFromScriptingClass(array.elementClass) != -1)
        TransferArrayPPtr(array, name, transfer, flags);
    else if (IsEmbeddableArrayElement(array, level.depth))
        TransferArrayScriptInstances(array, name, transfer, flags, classes, level.depth + 1);
}
