/*
 * Moves a script component's state through a transfer: first the engine's own members, then the
 * fields of its Mono instance. The VirtualRedirectTransfer overloads lead into one set of
 * templates, so writing, reading, reference remapping and layout description walk the fields in
 * the same order. TransferScriptData walks one class level, base classes first, and calls itself
 * again for embedded objects; TransferScriptInstance carries the object, the class, the
 * private-field rule and the depth from level to level. When reading, the script has to be set
 * before the fields, because it determines the instance they belong to.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptArrayTransfer.h"
#include "Runtime/Mono/TransferScriptInstance.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <cstring>
#include <type_traits>

// Opens a node for a field that has children. A layout walk gets a named node, while a remap walk
// only needs the flags, pushed so that they apply to the references inside. Binary streams get
// nothing, as the children's values are the whole content. Each call needs a matching
// EndScriptFieldNode.
template <class TransferFunction>
void BeginScriptFieldNode(TransferFunction& transfer, const char* name, const char* typeName,
                          TransferMetaFlags flags)
{
    if constexpr (std::is_same_v<TransferFunction, ProxyTransfer>)
        transfer.BeginTransfer(name, typeName, nullptr, flags);
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
        transfer.PushMetaFlag(flags);
}

template <class TransferFunction>
void EndScriptFieldNode(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, ProxyTransfer>)
        transfer.EndTransfer();
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
        transfer.PopMetaFlag();
}

template <class TransferFunction>
void MonoPPtr::Transfer(TransferFunction& transfer)
{
    // Only the instance ID goes through the transfer; the type name and class merely describe the
    // reference.
    TransferObjectReference(instanceID, transfer);
}

namespace
{
// The field's storage inside the instance; null without an instance.
char* FieldStorage(MonoObject* instance, MonoClassField* field)
{
    if (instance == nullptr)
        return nullptr;
    // Mono counts a field's offset from the start of the object, header included, so it is added
    // to the object pointer directly. On a 64-bit runtime with a 16-byte header, a first field has
    // offset 16.
    return reinterpret_cast<char*>(instance) + mono_field_get_offset(field);
}

// A value held in place in the instance (numbers, the engine value types), copied through a
// local so that a walk without an instance describes the same node. A layout walk over an
// instance describes the field in place: the animation binder writes through the node's address.
template <class T, class TransferFunction>
void TransferValueField(MonoObject* instance, MonoClassField* field, const char* name,
                        TransferFunction& transfer, TransferMetaFlags flags)
{
    // Plain values hold no object references, so a remap walk has nothing to do here.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        char* storage = FieldStorage(instance, field);
        if constexpr (std::is_same_v<TransferFunction, ProxyTransfer>)
        {
            if (storage != nullptr)
            {
                transfer.Transfer(*reinterpret_cast<T*>(storage), name, flags);
                return;
            }
        }
        // Without an instance the zeroed local stands in: writing emits zeros, and reading still
        // consumes the value from the stream but then drops it, so the fields after it stay in
        // step.
        T value{};
        if (storage != nullptr)
            memcpy(&value, storage, sizeof(T));
        transfer.Transfer(value, name, flags);
        if (transfer.IsReading() && storage != nullptr)
            memcpy(storage, &value, sizeof(T));
    }
}

template <class TransferFunction>
void TransferByteField(MonoObject* instance, MonoClassField* field, const char* name,
                       TransferFunction& transfer, TransferMetaFlags flags)
{
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        TransferValueField<uint8_t>(instance, field, name, transfer, flags);
        // A single byte would leave the next field at an odd position, so the stream is aligned
        // after it. Reader and writer both pass here and therefore skip the same padding.
        transfer.Align();
    }
}

template <class TransferFunction>
void TransferStringField(MonoObject* instance, MonoClassField* field, const char* name,
                         TransferFunction& transfer)
{
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        std::string text;
        // The managed string is fetched only when its text is needed. A read starts from an empty
        // text and replaces the field with a newly made Mono string.
        if (instance != nullptr && !transfer.IsReading())
            text = MonoStringToCpp(
                reinterpret_cast<MonoString*>(GetScriptFieldObject(instance, field)));
        transfer.Transfer(text, name, kScriptFieldFlags);
        if (transfer.IsReading() && instance != nullptr)
            SetScriptFieldObject(instance, field,
                                 reinterpret_cast<MonoObject*>(MonoStringNew(text)));
    }
}

template <class TransferFunction>
void TransferReferenceField(MonoObject* instance, MonoClassField* field, MonoClass* declared,
                            const char* name, TransferFunction& transfer)
{
    char typeName[kMonoPPtrTypeNameSize];
    CalculateMonoPPtrTypeString(typeName, declared);
    MonoPPtr pointer;
    // The pointer borrows the local name buffer, which is fine only because both end with this
    // function.
    pointer.typeNameBuffer = typeName;
    pointer.referencedClass = declared;
    if (instance != nullptr)
        pointer.instanceID = InstanceIDOfScriptReference(GetScriptFieldObject(instance, field));

    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.PushMetaFlag(kScriptFieldFlags);
        // Remapping reports whether the ID should be put back. Only then is the field assigned, so
        // a walk that merely collects references leaves the script object unchanged.
        const bool assign = TransferObjectReference(pointer.instanceID, transfer);
        transfer.PopMetaFlag();
        if (assign && instance != nullptr)
            SetScriptFieldObject(
                instance, field,
                ScriptReferenceFromInstanceID(pointer.instanceID, declared, false));
    }
    else
    {
        transfer.TransferWithTypeString(pointer, name, typeName, kScriptFieldFlags);
        if (transfer.IsReading() && instance != nullptr)
        {
            // Turning an ID into a script object can depend on the thread, so the transfer's
            // loading-thread flag is passed on. The remap branch above passes false.
            const bool loadingThread = (transfer.GetFlags() & kTransferLoadingThread) != 0;
            SetScriptFieldObject(
                instance, field,
                ScriptReferenceFromInstanceID(pointer.instanceID, declared, loadingThread));
        }
    }
}

// The object stored in place for the field: the field's current object (made and stored when
// null), or, without an instance, an object made without its constructor.
bool PrepareTransferEmbeddedClass(MonoClassField* field, MonoClass* klass, MonoObject* instance,
                                  TransferScriptInstance& embedded,
                                  const CommonScriptingClasses& classes, int depth)
{
    if (!IsEmbeddableScriptClass(klass))
        return false;
    MonoObject* object = nullptr;
    if (instance != nullptr)
    {
        object = GetScriptFieldObject(instance, field);
        // A null field is filled even when the walk is writing, so serializing can change the
        // instance. The new object is stored before its fields are walked, which keeps it attached
        // to its owner while they are being set.
        if (object == nullptr)
        {
            object = CreateScriptObjectWithConstructor(klass);
            SetScriptFieldObject(instance, field, object);
        }
    }
    else
        object = mono_object_new(mono_domain_get(), klass);
    embedded.instance = object;
    embedded.instanceClass = klass;
    // The private-field rule is worked out for the embedded class itself and not inherited from
    // the owner. The depth grows by one for each embedding, which is what TransferClassField
    // limits.
    embedded.serializePrivate = CalculateTransferPrivateVariables(klass, classes);
    embedded.commonClasses = &classes;
    embedded.depth = depth + 1;
    return object != nullptr;
}

template <class TransferFunction>
void TransferEmbeddedField(TransferScriptInstance& embedded, const char* name,
                           TransferFunction& transfer)
{
    BeginScriptFieldNode(transfer, name, mono_class_get_name(embedded.instanceClass),
                         kScriptFieldFlags);
    TransferScriptData(embedded, transfer);
    EndScriptFieldNode(transfer);
}

// Calls Apply on a style whose fields were just set, so that it rebuilds its engine side.
void ApplyScriptDataModified(TransferScriptInstance& level)
{
    // The test is on the level's class, not the object's. For an object of a class derived from
    // guiStyle, Apply therefore runs at the end of the guiStyle level, before the derived class's
    // own fields are transferred.
    if (level.instance == nullptr || level.commonClasses->guiStyle == nullptr ||
        level.instanceClass != level.commonClasses->guiStyle)
        return;
    CallMethodChecked(level.instance, "Apply", nullptr, nullptr);
}

bool IsStoredByAccess(MonoClass* klass, MonoClassField* field, uint32_t flags,
                      const TransferScriptInstance& level)
{
    const uint32_t access = flags & MONO_FIELD_ATTR_FIELD_ACCESS_MASK;
    const bool hidden = access == MONO_FIELD_ATTR_PRIVATE || access == MONO_FIELD_ATTR_ASSEMBLY ||
                        access == MONO_FIELD_ATTR_FAMILY || access == MONO_FIELD_ATTR_FAM_OR_ASSEM;
    // Fields that are not hidden pass at once. Hidden ones need either the class-wide private rule
    // or the serializeField attribute, and the attribute lookup, which allocates, is left for
    // last.
    if (!hidden || level.serializePrivate)
        return true;
    MonoClass* serializeField = level.commonClasses->serializeField;
    if (serializeField == nullptr)
        return false;
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_field(klass, field);
    if (attributes == nullptr)
        return false;
    const bool marked = mono_custom_attrs_has_attr(attributes, serializeField) != 0;
    // Mono hands the attribute list over to the caller, so it is freed here once the answer has
    // been taken.
    mono_custom_attrs_free(attributes);
    return marked;
}

bool IsStoredField(MonoClass* klass, MonoClassField* field, const TransferScriptInstance& level)
{
    const uint32_t flags = mono_field_get_flags(field);
    // These flags win over access and attributes: a public readonly int carries INIT_ONLY and is
    // skipped although it is public.
    const uint32_t neverStored =
        MONO_FIELD_ATTR_STATIC | MONO_FIELD_ATTR_INIT_ONLY | MONO_FIELD_ATTR_NOT_SERIALIZED;
    if ((flags & neverStored) != 0)
        return false;
    return IsStoredByAccess(klass, field, flags, level);
}

template <class TransferFunction>
void TransferValueTypeField(MonoClass* fieldClass, MonoObject* instance, MonoClassField* field,
                            const char* name, TransferFunction& transfer,
                            const CommonScriptingClasses& classes)
{
    auto transferValue = [&](auto type)
    {
        typedef typename decltype(type)::type Value;
        TransferValueField<Value>(instance, field, name, transfer, kScriptFieldFlags);
    };
    // The visitor calls the lambda with a tag for the matching engine type and returns true if the
    // class was one of them. Otherwise only enums go on; other value types, such as a struct
    // declared in a script, store nothing.
    if (VisitEngineValueType(fieldClass, classes, true, transferValue))
        return;
    if (!mono_class_is_enum(fieldClass))
        return;
    // An enum is stored as its underlying integer. One based on byte takes the aligned byte path
    // and one based on int the plain path; an enum based on short is logged and stores nothing.
    const int baseCode = GetEnumBaseTypeCode(fieldClass);
    if (baseCode == MONO_TYPE_U1)
        TransferByteField(instance, field, name, transfer, kScriptFieldFlags);
    else if (baseCode == MONO_TYPE_I4)
        TransferValueField<int>(instance, field, name, transfer, kScriptFieldFlags);
    else
        LogUnsupportedEnum(name, __FILE__, __LINE__);
}

// Tells TransferScriptData whether to go on with the next field or to leave the rest of the class
// level out.
enum ClassFieldResult
{
    kClassFieldDone,
    kClassFieldEndsLevel,
};

template <class TransferFunction>
ClassFieldResult TransferClassField(MonoClass* fieldClass, TransferScriptInstance& level,
                                    MonoClassField* field, const char* name,
                                    TransferFunction& transfer)
{
    const CommonScriptingClasses& classes = *level.commonClasses;
    // Classes known to the engine by a class ID are stored as references by instance ID. This has
    // to be settled before embedding, which would copy the object's fields in place.
    if (GetClassIDFromScriptingClass(fieldClass) != -1)
    {
        TransferReferenceField(level.instance, field, fieldClass, name, transfer);
        return kClassFieldDone;
    }
    // The engine's float curve is not built yet, so a curve field stores nothing; a class never
    // embeds a field of its own type.
    const bool isCurve = classes.animationCurve != nullptr && fieldClass == classes.animationCurve;
    if (isCurve || fieldClass == level.instanceClass)
        return kClassFieldDone;
    // Stops endless nesting, for instance when A holds a B and B holds an A: the self-type test
    // above does not catch that, and null fields are filled with new objects. The root has depth 0
    // and each embedding adds 1. Past the limit the remaining fields of this class level are
    // dropped too, so reader and writer must share the same limit.
    if (level.depth > kMaxScriptFieldDepth)
        return kClassFieldEndsLevel;
    TransferScriptInstance embedded;
    if (PrepareTransferEmbeddedClass(field, fieldClass, level.instance, embedded, classes,
                                     level.depth))
        TransferEmbeddedField(embedded, name, transfer);
    return kClassFieldDone;
}

template <class TransferFunction>
ClassFieldResult TransferField(TransferScriptInstance& level, MonoClassField* field,
                               TransferFunction& transfer)
{
    MonoType* type = mono_field_get_type(field);
    const int typeCode = mono_type_get_type(type);
    const char* name = mono_field_get_name(field);
    MonoObject* instance = level.instance;
    switch (typeCode)
    {
    case MONO_TYPE_BOOLEAN:
    case MONO_TYPE_U1:
        TransferByteField(instance, field, name, transfer, kScriptCheckBoxFieldFlags);
        break;
    case MONO_TYPE_I4:
        TransferValueField<int>(instance, field, name, transfer, kScriptFieldFlags);
        break;
    case MONO_TYPE_R4:
        TransferValueField<float>(instance, field, name, transfer, kScriptFieldFlags);
        break;
    case MONO_TYPE_R8:
        TransferValueField<double>(instance, field, name, transfer, kScriptFieldFlags);
        break;
    case MONO_TYPE_STRING:
        TransferStringField(instance, field, name, transfer);
        break;
    case MONO_TYPE_VALUETYPE:
        TransferValueTypeField(mono_class_from_mono_type(type), instance, field, name, transfer,
                               *level.commonClasses);
        break;
    case MONO_TYPE_CLASS:
        return TransferClassField(mono_class_from_mono_type(type), level, field, name, transfer);
    case MONO_TYPE_GENERICINST:
    case MONO_TYPE_SZARRAY:
        TransferFieldOfTypeArray(field, name, level, transfer, type, typeCode, kScriptFieldFlags);
        break;
    // Other types store nothing and are passed over silently, for example a long field, whose code
    // is MONO_TYPE_I8.
    default:
        break;
    }
    return kClassFieldDone;
}

bool IsWalkedBase(MonoClass* base, const CommonScriptingClasses& classes)
{
    // The walk stops below the engine's own script bases, whose state is not stored as script
    // fields. A null base means the class has no parent.
    return base != nullptr && base != classes.monoBehaviour && base != classes.scriptableObject;
}
} // namespace

template <class TransferFunction>
void TransferScriptData(TransferScriptInstance& level, TransferFunction& transfer)
{
    // Base classes come first. With C deriving from B and B from MonoBehaviour, B's fields are
    // transferred before C's. The base level shares the instance and depth but gets its own
    // private-field rule. If the depth limit ends the base level early, this class's own fields
    // are still walked.
    MonoClass* base = mono_class_get_parent(level.instanceClass);
    if (IsWalkedBase(base, *level.commonClasses))
    {
        TransferScriptInstance baseLevel = level;
        baseLevel.instanceClass = base;
        baseLevel.serializePrivate = CalculateTransferPrivateVariables(base, *level.commonClasses);
        TransferScriptData(baseLevel, transfer);
    }

    // Mono keeps its position in this pointer; it must start as null and returns null after the
    // last field.
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(level.instanceClass, &iterator))
    {
        if (!IsStoredField(level.instanceClass, field, level))
            continue;
        if (TransferField(level, field, transfer) == kClassFieldEndsLevel)
            return;
    }

    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // A remap walk that writes references back changes fields just as a read does, so a style
        // has to rebuild then as well.
        if (transfer.IsReadingPPtr())
            ApplyScriptDataModified(level);
    }
    else if (transfer.IsReading())
        ApplyScriptDataModified(level);
}

template <class TransferFunction>
PPtr<MonoScript> MonoBehaviour::TransferEngineData(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    // The reference goes through a copy, so a read does not overwrite m_Script here. The caller
    // passes the result on to SetScript, which can then still see the previous script.
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", kMetaHidden);
    return script;
}

template <class TransferFunction>
void MonoBehaviour::TransferEngineAndInstance(TransferFunction& transfer)
{
    PPtr<MonoScript> script = TransferEngineData(transfer);
    // Has to come before the instance test below: after a read, the fields that follow belong to
    // the script just named. If no instance results, none of the script's fields are transferred.
    if (transfer.IsReading())
        SetScript(ResolveScript(script));
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        if (transfer.IsReadingPPtr())
            SetScript(ResolveScript(script));
    }
    if (GetInstance() != nullptr)
        TransferWithInstance(transfer);
}

void MonoBehaviour::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer)
{
    TransferEngineAndInstance(transfer);
}

void MonoBehaviour::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer)
{
    TransferEngineAndInstance(transfer);
}

void MonoBehaviour::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)
{
    TransferEngineAndInstance(transfer);
}

void MonoBehaviour::VirtualRedirectTransfer(ProxyTransfer& transfer)
{
    // The root lies at the object like every class's, so field offsets stay object-relative.
    transfer.BeginTransfer("Base", "MonoBehaviour", reinterpret_cast<char*>(this),
                           kNoTransferFlags);
    TransferEngineAndInstance(transfer);
    transfer.EndTransfer();
}

template <class TransferFunction>
void MonoBehaviour::TransferWithInstance(TransferFunction& transfer)
{
    MonoObject* instance = GetInstance();
    // Needs a non-null instance, which the caller has checked, since the fallback asks the object
    // itself for its class.
    MonoClass* klass = m_Class != nullptr ? m_Class : mono_object_get_class(instance);
    const CommonScriptingClasses& classes = GetMonoManager().GetCommonClasses();
    TransferScriptInstance level;
    level.instance = instance;
    level.instanceClass = klass;
    level.serializePrivate = CalculateTransferPrivateVariables(klass, classes);
    level.commonClasses = &classes;
    level.depth = 0;
    TransferScriptData(level, transfer);
}
