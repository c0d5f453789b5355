#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>

// The cursor of one class level of one managed instance while its script fields are
// transferred: the object, the class whose own fields this level walks (the object's class or
// one of its bases), whether that class itself asks for its private fields, and the nesting
// depth (0 for the script instance, one more per embedded object).
struct TransferScriptInstance
{
    MonoObject* instance = nullptr;
    MonoClass* instanceClass = nullptr;
    bool serializePrivate = false;
    const CommonScriptingClasses* commonClasses = nullptr;
    int depth = 0;
};

// An embedded object level deeper than this stores no further embedded objects.
const int kMaxScriptFieldDepth = 7;
const TransferMetaFlags kScriptFieldFlags = kMetaSimpleView;
const TransferMetaFlags kScriptCheckBoxFieldFlags =
    static_cast<TransferMetaFlags>(kMetaSimpleView | kMetaCheckBox);
// Type names of references are built into a buffer of this size; longer class names are cut.
const int kMonoPPtrTypeNameSize = 128;

// One engine object reference of a script field while it is transferred: stored exactly like a
// reference to an Object. The type-tree name comes from the buffer, when there is one.
struct MonoPPtr
{
    int instanceID = 0;
    char* typeNameBuffer = nullptr;
    MonoClass* referencedClass = nullptr;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

template <>
struct SerializeTraits<MonoPPtr>
{
    static const char* GetTypeString(const MonoPPtr* pointer)
    {
        return pointer != nullptr && pointer->typeNameBuffer != nullptr ? pointer->typeNameBuffer
                                                                        : "PPtr<$>";
    }
    static constexpr bool kMightContainPPtr = true;

    template <class TransferFunction>
    static void Transfer(MonoPPtr& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// "PPtr<$" + the short name of the class + ">" into the buffer of kMonoPPtrTypeNameSize bytes.
void CalculateMonoPPtrTypeString(char* buffer, MonoClass* klass);
// Whether the class itself (not a base) carries SerializePrivateVariables.
bool CalculateTransferPrivateVariables(MonoClass* klass, const CommonScriptingClasses& classes);
// A class whose objects are stored in place: marked serializable, not of the class library core,
// and from an assembly the script manager loaded.
bool IsEmbeddableScriptClass(MonoClass* klass);
// A new object of the class on which its own parameterless constructor ran; a thrown exception
// is logged and the object kept.
MonoObject* CreateScriptObjectWithConstructor(MonoClass* klass);
// The reference value of a field; null when the field holds none.
MonoObject* GetScriptFieldObject(MonoObject* instance, MonoClassField* field);
void SetScriptFieldObject(MonoObject* instance, MonoClassField* field, MonoObject* value);
// The managed twin of a stored reference when it is of the class or derives from it, else null.
MonoObject* ScriptReferenceFromInstanceID(int instanceID, MonoClass* klass, bool onLoadingThread);
// The instance ID a managed engine object holds; 0 for null.
int InstanceIDOfScriptReference(MonoObject* object);
// Logs that an enum's base type cannot be stored.
void LogUnsupportedEnum(const char* fieldName, const char* file, int line);
// The base type code of an enum: MONO_TYPE_U1, MONO_TYPE_I4 or another.
int GetEnumBaseTypeCode(MonoClass* enumClass);

// The walk of one class level: its bases' fields first, then its own, by the four transfer
// kinds alike. Defined for the kinds the script component transfers with.
template <class TransferFunction>
void TransferScriptData(TransferScriptInstance& level, TransferFunction& transfer);

// Opens and closes the node of an embedded object or sequence: a type-tree node, or the meta
// flags the remap kind hands with every reference inside; nothing for reading and writing.
template <class TransferFunction>
void BeginScriptFieldNode(TransferFunction& transfer, const char* name, const char* typeName,
                          TransferMetaFlags flags);
template <class TransferFunction>
void EndScriptFieldNode(TransferFunction& transfer);

template <class T>
struct EngineValueType
{
    typedef T type;
};

// Calls visit with the EngineValueType of the engine type that holds the same bytes as the
// managed value type (Bounds only when asked); false, without a call, for any other class.
template <class Visitor>
bool VisitEngineValueType(MonoClass* klass, const CommonScriptingClasses& classes, bool withBounds,
                          Visitor&& visit)
{
    if (klass == classes.vector3)
        visit(EngineValueType<Vector3f>());
    else if (klass == classes.vector2)
        visit(EngineValueType<Vector2f>());
    else if (klass == classes.vector4)
        visit(EngineValueType<Vector4f>());
    else if (klass == classes.rect)
        visit(EngineValueType<Rectf>());
    else if (klass == classes.quaternion)
        visit(EngineValueType<Quaternionf>());
    else if (klass == classes.matrix4x4)
        visit(EngineValueType<Matrix4x4f>());
    else if (withBounds && klass == classes.bounds)
        visit(EngineValueType<AABB>());
    else if (klass == classes.color)
        visit(EngineValueType<ColorRGBAf>());
    else if (klass == classes.color32)
        visit(EngineValueType<ColorRGBA32>());
    else if (klass == classes.layerMask)
        visit(EngineValueType<BitField>());
    else
        return false;
    return true;
}
