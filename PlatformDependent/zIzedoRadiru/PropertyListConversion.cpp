/*
 * Converts script objects to property lists and back by calling Mono's embedding functions.
 * Towards property lists, ConvertValue sorts each value into dictionary, list or scalar, and the
 * two collection converters call it again for their contents, passing the depth along. A false
 * from any level, whether for an unsupported type, a thrown script exception or too deep a
 * nesting, ends the whole conversion and may leave the result partly filled. Towards scripts,
 * IdToMono builds Hashtable and ArrayList objects and leaves out contents that convert to null.
 * Both directions share the class and method handles that Members looks up once.
 */
#include "PlatformDependent/zIzedoRadiru/PropertyListConversion.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <cstring>

namespace
{
// The collection members are taken from the interfaces and resolved on each value's class, so
// that explicitly implemented members (generic collections) are found like public ones.
struct CollectionMembers
{
    MonoClass* iDictionary = nullptr;
    MonoClass* iList = nullptr;
    MonoClass* dateTime = nullptr;
    MonoMethod* count = nullptr;
    MonoMethod* item = nullptr;
    MonoMethod* listEnumerator = nullptr;
    MonoMethod* dictionaryEnumerator = nullptr;
    MonoMethod* moveNext = nullptr;
    MonoMethod* current = nullptr;
    MonoMethod* key = nullptr;
    MonoMethod* value = nullptr;
    MonoMethod* toUniversalTime = nullptr;
    MonoMethod* ticks = nullptr;
    MonoMethod* dateTimeFromTicks = nullptr;
};

MonoClass* CorlibClass(const char* nameSpace, const char* name)
{
    return mono_class_from_name(mono_get_corlib(), nameSpace, name);
}

// DateTime(long ticks), not the private constructor from its packed ulong.
MonoMethod* FindConstructorFromTicks(MonoClass* dateTime)
{
    // Mono keeps its place in the iterator, which must start as null; a null method ends the walk.
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(dateTime, &iterator))
    {
        MonoMethodSignature* signature = mono_method_signature(method);
        if (strcmp(mono_method_get_name(method), ".ctor") != 0 ||
            mono_signature_get_param_count(signature) != 1)
            continue;
        // The type has to be compared because both constructors take one argument, so a lookup by
        // name and count could return either. The signed 64-bit parameter marks the one wanted.
        void* parameters = nullptr;
        MonoType* parameter = mono_signature_get_params(signature, &parameters);
        if (mono_type_get_type(parameter) == MONO_TYPE_I8)
            return method;
    }
    return nullptr;
}

// Fills the handles on the first call and returns the same record afterwards. iDictionary doubles
// as the mark that the record is complete, so it is assigned last, after every other handle.
const CollectionMembers& Members()
{
    static CollectionMembers members;
    if (members.iDictionary != nullptr)
        return members;
    MonoClass* iCollection = CorlibClass("System.Collections", "ICollection");
    MonoClass* iEnumerable = CorlibClass("System.Collections", "IEnumerable");
    MonoClass* iEnumerator = CorlibClass("System.Collections", "IEnumerator");
    MonoClass* iDictionaryEnumerator = CorlibClass("System.Collections", "IDictionaryEnumerator");
    members.iList = CorlibClass("System.Collections", "IList");
    members.dateTime = CorlibClass("System", "DateTime");
    members.count = mono_class_get_method_from_name(iCollection, "get_Count", 0);
    members.item = mono_class_get_method_from_name(members.iList, "get_Item", 1);
    // Lists use IEnumerable's GetEnumerator, while dictionaries use IDictionary's own, because
    // that one is declared to return an IDictionaryEnumerator, the interface the Key and Value
    // getters are taken from.
    members.listEnumerator = mono_class_get_method_from_name(iEnumerable, "GetEnumerator", 0);
    members.moveNext = mono_class_get_method_from_name(iEnumerator, "MoveNext", 0);
    members.current = mono_class_get_method_from_name(iEnumerator, "get_Current", 0);
    members.key = mono_class_get_method_from_name(iDictionaryEnumerator, "get_Key", 0);
    members.value = mono_class_get_method_from_name(iDictionaryEnumerator, "get_Value", 0);
    members.toUniversalTime =
        mono_class_get_method_from_name(members.dateTime, "ToUniversalTime", 0);
    members.ticks = mono_class_get_method_from_name(members.dateTime, "get_Ticks", 0);
    members.dateTimeFromTicks = FindConstructorFromTicks(members.dateTime);
    MonoClass* iDictionary = CorlibClass("System.Collections", "IDictionary");
    members.dictionaryEnumerator = mono_class_get_method_from_name(iDictionary, "GetEnumerator", 0);
    members.iDictionary = iDictionary;
    return members;
}

// True when the value's class can be assigned to the interface. The value must not be null, since
// its class is read; callers test that first.
bool Implements(MonoObject* value, MonoClass* interfaceClass)
{
    return mono_class_is_assignable_from(interfaceClass, mono_object_get_class(value));
}

// Calls an interface member on a value; false when the script code threw.
bool CallMember(MonoObject* target, MonoMethod* interfaceMethod, void** arguments,
                MonoObject** result)
{
    // Finds the implementation in the target's own class for the interface's method, which has no
    // body of its own to run.
    MonoMethod* method = mono_object_get_virtual_method(target, interfaceMethod);
    if (method == nullptr)
        return false;
    // Mono expects a pointer to the raw data as "this" for a value type, such as a DateTime or a
    // struct enumerator, and the object itself for a reference type.
    void* self =
        mono_class_is_valuetype(mono_object_get_class(target)) ? mono_object_unbox(target) : target;
    // With an exception slot given, Mono stores a script exception there and returns, so a
    // throwing getter becomes a false here. A value type result comes back boxed, which is why
    // callers unbox counts, flags and ticks.
    MonoObject* exception = nullptr;
    *result = mono_runtime_invoke(method, self, arguments, &exception);
    return exception == nullptr;
}

// Advances the enumerator and reports through *more whether it now stands on an entry. The return
// value only tells whether the call worked, so the end of a collection is true with *more false.
// It must run before the first key, value or current element is read.
bool NextEntry(MonoObject* enumerator, bool* more)
{
    MonoObject* moved;
    if (!CallMember(enumerator, Members().moveNext, nullptr, &moved) || moved == nullptr)
        return false;
    *more = *static_cast<MonoBoolean*>(mono_object_unbox(moved)) != 0;
    return true;
}

bool ConvertValue(MonoObject* value, int depth, social::PropertyList* result, bool* converted);

bool ConvertDictionary(MonoObject* dictionary, int depth, social::PropertyList* result)
{
    // The outermost collection has depth 1, so 32 nested collections pass and the 33rd fails. This
    // also ends the recursion for a collection that contains itself.
    if (depth > kMaxScriptValueDepth)
        return false;
    const CollectionMembers& members = Members();
    MonoObject* enumerator;
    if (!CallMember(dictionary, members.dictionaryEnumerator, nullptr, &enumerator) ||
        enumerator == nullptr)
        return false;
    *result = social::PropertyList();
    for (;;)
    {
        bool more;
        if (!NextEntry(enumerator, &more))
            return false;
        if (!more)
            return true;
        MonoObject* key;
        MonoObject* value;
        if (!CallMember(enumerator, members.key, nullptr, &key) ||
            !CallMember(enumerator, members.value, nullptr, &value))
            return false;
        // Keys must be exactly strings. One other key fails the whole dictionary, even when its
        // value is null and would have been left out.
        if (key == nullptr || mono_object_get_class(key) != mono_get_string_class())
            return false;
        social::PropertyList convertedValue;
        bool hasValue;
        if (!ConvertValue(value, depth, &convertedValue, &hasValue))
            return false;
        // A null value drops its key as well, so {"a": 1, "b": null} becomes a dictionary with "a"
        // alone.
        if (hasValue)
            result->Set(MonoToNSString(reinterpret_cast<MonoString*>(key)),
                        std::move(convertedValue));
    }
}

// Turns a list into data when its first element is a byte and into an array otherwise. The first
// element decides for the whole list: {byte, int} fails in the loop below, and {int, byte} fails
// in ConvertScalar, which has no case for a byte. An empty list, or one starting with null,
// becomes an array.
bool ConvertList(MonoObject* list, int depth, social::PropertyList* result)
{
    if (depth > kMaxScriptValueDepth)
        return false;
    const CollectionMembers& members = Members();
    MonoObject* count;
    if (!CallMember(list, members.count, nullptr, &count) || count == nullptr)
        return false;
    bool isData = false;
    // Item 0 may only be asked for when there is one; on an empty list the getter would throw and
    // fail the conversion.
    if (*static_cast<int32_t*>(mono_object_unbox(count)) > 0)
    {
        int32_t index = 0;
        // Mono takes value type arguments by address, hence the pointer to the index.
        void* arguments[] = {&index};
        MonoObject* first;
        if (!CallMember(list, members.item, arguments, &first))
            return false;
        isData = first != nullptr && mono_object_get_class(first) == mono_get_byte_class();
    }
    *result = isData ? social::PropertyList::MakeData({}) : social::PropertyList::MakeArray();
    std::vector<uint8_t> bytes;
    MonoObject* enumerator;
    if (!CallMember(list, members.listEnumerator, nullptr, &enumerator) || enumerator == nullptr)
        return false;
    for (;;)
    {
        bool more;
        if (!NextEntry(enumerator, &more))
            return false;
        if (!more)
            break;
        MonoObject* element;
        if (!CallMember(enumerator, members.current, nullptr, &element))
            return false;
        if (isData)
        {
            if (element == nullptr || mono_object_get_class(element) != mono_get_byte_class())
                return false;
            // The bytes are gathered aside and put into the result after the loop, so until then
            // the result is empty data.
            bytes.push_back(*static_cast<uint8_t*>(mono_object_unbox(element)));
            continue;
        }
        social::PropertyList convertedElement;
        bool hasElement;
        if (!ConvertValue(element, depth, &convertedElement, &hasElement))
            return false;
        // Null elements are left out, so later ones move up: {1, null, 3} becomes an array of two.
        if (hasElement)
            result->Append(std::move(convertedElement));
    }
    if (isData)
        *result = social::PropertyList::MakeData(std::move(bytes));
    return true;
}

// Gives seconds relative to the start of 2001 UTC. One second after it, the ticks exceed
// kReferenceDateTicks by 10000000, and the division gives 1.0; earlier dates come out negative.
// The change to universal time comes first because the reference is in UTC.
bool ConvertDate(MonoObject* date, social::PropertyList* result)
{
    const CollectionMembers& members = Members();
    MonoObject* universal;
    MonoObject* ticks;
    if (!CallMember(date, members.toUniversalTime, nullptr, &universal) ||
        !CallMember(universal, members.ticks, nullptr, &ticks))
        return false;
    const int64_t value = *static_cast<int64_t*>(mono_object_unbox(ticks));
    *result = social::PropertyList::MakeDate(static_cast<double>(value - kReferenceDateTicks) /
                                             10000000.0);
    return true;
}

// Classes are compared for identity, so an enum does not pass as its underlying integer, and types
// without a branch here, such as byte or uint, return false.
bool ConvertScalar(MonoObject* value, social::PropertyList* result)
{
    MonoClass* klass = mono_object_get_class(value);
    if (klass == mono_get_string_class())
    {
        *result =
            social::PropertyList::MakeString(MonoToNSString(reinterpret_cast<MonoString*>(value)));
        return true;
    }
    if (klass == Members().dateTime)
        return ConvertDate(value, result);
    // Only boxed value types can be unboxed, so other reference types are turned away before that.
    // Strings, also a reference type, were handled above.
    if (!mono_class_is_valuetype(klass))
        return false;
    void* data = mono_object_unbox(value);
    if (klass == mono_get_int32_class())
        *result = social::PropertyList::MakeInt32(*static_cast<int32_t*>(data));
    else if (klass == mono_get_int64_class())
        *result = social::PropertyList::MakeInt64(*static_cast<int64_t*>(data));
    else if (klass == mono_get_single_class())
        *result = social::PropertyList::MakeFloat(*static_cast<float*>(data));
    else if (klass == mono_get_double_class())
        *result = social::PropertyList::MakeDouble(*static_cast<double*>(data));
    else if (klass == mono_get_boolean_class())
        *result = social::PropertyList::MakeBool(*static_cast<MonoBoolean*>(data) != 0);
    else
        return false;
    return true;
}

// A null is a success with *converted false, which callers must test before they use the result.
// *converted is true for every other value, even when the conversion then fails, so the return
// value has to be tested first.
bool ConvertValue(MonoObject* value, int depth, social::PropertyList* result, bool* converted)
{
    *converted = value != nullptr;
    if (value == nullptr)
        return true;
    // Dictionaries are tested before lists, so a value that implements both interfaces is
    // converted with its keys.
    if (Implements(value, Members().iDictionary))
        return ConvertDictionary(value, depth + 1, result);
    if (Implements(value, Members().iList))
        return ConvertList(value, depth + 1, result);
    return ConvertScalar(value, result);
}

// Creates an empty System.Collections object and finds its Add method by the number of arguments:
// 1 for ArrayList, 2 for Hashtable.
MonoObject* NewCollection(const char* name, MonoMethod** add, int addArguments)
{
    MonoClass* klass = CorlibClass("System.Collections", name);
    MonoObject* collection = mono_object_new(mono_domain_get(), klass);
    // Allocation alone runs no constructor; this runs the one without parameters, which the
    // collection needs before Add.
    mono_runtime_object_init(collection);
    *add = mono_class_get_method_from_name(klass, "Add", addArguments);
    return collection;
}

MonoObject* Box(MonoClass* klass, void* value)
{
    return mono_value_box(mono_domain_get(), klass, value);
}

// Picks the script type from the number's one-letter kind, so the type survives and not just the
// value. Any other kind gives null, and the collection being built then leaves the entry out.
MonoObject* NumberToMono(const social::PropertyList& number)
{
    const std::string& kind = number.GetNumberKind();
    if (kind.size() != 1)
        return nullptr;
    switch (kind[0])
    {
    case 'c':
    {
        MonoBoolean value = number.GetInteger() != 0;
        return Box(mono_get_boolean_class(), &value);
    }
    case 'd':
    {
        double value = number.GetReal();
        return Box(mono_get_double_class(), &value);
    }
    case 'f':
    {
        float value = static_cast<float>(number.GetReal());
        return Box(mono_get_single_class(), &value);
    }
    case 'i':
    {
        // The integer is read in 64 bits and narrowed to the kind's own width.
        int32_t value = static_cast<int32_t>(number.GetInteger());
        return Box(mono_get_int32_class(), &value);
    }
    case 'q':
    {
        int64_t value = number.GetInteger();
        return Box(mono_get_int64_class(), &value);
    }
    default:
        return nullptr;
    }
}

// Reverses ConvertDate: 1.5 seconds become 15000000 ticks, added to the reference. The cast drops
// any fraction of a tick.
MonoObject* DateToMono(double secondsSinceReferenceDate)
{
    int64_t ticks =
        static_cast<int64_t>(secondsSinceReferenceDate * 10000000.0) + kReferenceDateTicks;
    MonoObject* date = mono_object_new(mono_domain_get(), Members().dateTime);
    void* arguments[] = {&ticks};
    // The constructor gets the address of the data inside the box, so it fills in the very object
    // that is returned.
    mono_runtime_invoke(Members().dateTimeFromTicks, mono_object_unbox(date), arguments, nullptr);
    return date;
}

MonoObject* ArrayToMono(const social::PropertyList& array)
{
    MonoMethod* add;
    MonoObject* list = NewCollection("ArrayList", &add, 1);
    for (const social::PropertyList& element : array.GetElements())
        if (MonoObject* converted = IdToMono(element))
        {
            // Reference arguments are passed as the object pointer itself, unlike value types,
            // which go by address.
            void* arguments[] = {converted};
            mono_runtime_invoke(add, list, arguments, nullptr);
        }
    return list;
}

// Scripts get an ArrayList of boxed bytes, not a byte array. ConvertList turns such a list back
// into data, but empty data returns as an empty array, having no first element to tell them apart.
MonoObject* DataToMono(const std::vector<uint8_t>& bytes)
{
    MonoMethod* add;
    MonoObject* list = NewCollection("ArrayList", &add, 1);
    for (uint8_t byte : bytes)
    {
        void* arguments[] = {Box(mono_get_byte_class(), &byte)};
        mono_runtime_invoke(add, list, arguments, nullptr);
    }
    return list;
}
} // namespace

std::string MonoToNSString(MonoString* string)
{
    return ScriptingStringToCpp(string);
}

MonoString* NSStringToMono(const std::string& string)
{
    return CreateScriptingString(string);
}

bool MonoToId(MonoObject* value, social::PropertyList* result, bool* converted)
{
    return ConvertValue(value, 0, result, converted);
}

// Starts at depth 1 because it skips ConvertValue, which would have added the level; the nesting
// limit is thus the same as through MonoToId. Null is a failure here, not an empty result.
bool MonoToNSDictionary(MonoObject* dictionary, social::PropertyList* result)
{
    if (dictionary == nullptr || !Implements(dictionary, Members().iDictionary))
        return false;
    return ConvertDictionary(dictionary, 1, result);
}

// Nested collections come back through this function for each element, so a null returned here
// leaves out that element only.
MonoObject* IdToMono(const social::PropertyList& value)
{
    switch (value.GetKind())
    {
    case social::PropertyList::Kind::kDictionary:
        return NSDictionaryToMono(value);
    case social::PropertyList::Kind::kArray:
        return ArrayToMono(value);
    case social::PropertyList::Kind::kString:
        return reinterpret_cast<MonoObject*>(NSStringToMono(value.GetString()));
    case social::PropertyList::Kind::kData:
        return DataToMono(value.GetData());
    case social::PropertyList::Kind::kDate:
        return DateToMono(value.GetDate());
    case social::PropertyList::Kind::kNumber:
        return NumberToMono(value);
    }
    return nullptr;
}

// Entries whose value converts to null are left out together with their key.
MonoObject* NSDictionaryToMono(const social::PropertyList& dictionary)
{
    MonoMethod* add;
    MonoObject* table = NewCollection("Hashtable", &add, 2);
    for (const social::PropertyList::Entry& entry : dictionary.GetEntries())
        if (MonoObject* value = IdToMono(entry.second))
        {
            void* arguments[] = {NSStringToMono(entry.first), value};
            mono_runtime_invoke(add, table, arguments, nullptr);
        }
    return table;
}
