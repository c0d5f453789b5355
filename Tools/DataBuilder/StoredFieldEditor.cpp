/*
 * Sets stored fields of a live object through its serialized form. EditRecord writes the object
 * into a byte record, RecordRewriter walks the type tree and the record in step to copy all but
 * the edited fields, and the result is read back into the object. A second write must give the
 * same bytes, else the old record is read back. SetField, SetFields and SetReference all end in
 * EditRecord; SetReference first checks which object the reference may name. Tree, writes and
 * reads must use the same options, or the tree would not describe the bytes.
 */
#include "Tools/DataBuilder/StoredFieldEditor.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Tools/DataBuilder/ScriptFieldTypes.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
// Memory form: references travel as instance IDs and come back unchanged.
const int kEditOptions = 0;

bool IsReference(const TypeTree& node)
{
    return node.m_TypeName.rfind("PPtr<", 0) == 0;
}

// The type a reference node of the object refers to: "PPtr<Class>", or for a script field
// "PPtr<$Class>" with the field's declared class.
StoredFieldEditor::ReferredType ReferredTypeOf(Object& object, const TypeTree& reference)
{
    StoredFieldEditor::ReferredType referred;
    // Drops the 5 characters of "PPtr<" and the closing ">": "PPtr<Texture>" has 13 characters, so
    // 13 - 6 = 7 are kept, "Texture".
    referred.className = reference.m_TypeName.substr(5, reference.m_TypeName.size() - 6);
    if (referred.className.rfind('$', 0) != 0)
        return StoredFieldEditor::ReferredType::OfClass(referred.className);
    referred.className.erase(0, 1);
    MonoClass* declared = ScriptFieldTypes::ClassOfNode(object, reference);
    if (declared == nullptr)
        return referred;
    // An engine class is told by its class ID alone. Script classes share the class ID of
    // MonoBehaviour, so for them the managed class is kept as well.
    referred.classID = GetClassIDFromScriptingClass(declared);
    if (ScriptFieldTypes::IsScriptClass(declared))
        referred.scriptClass = declared;
    return referred;
}

// The memory form of a reference: the instance ID where the file index is stored, then 0.
FieldValue ReferenceValue(const Object* target)
{
    const int instanceID = target != nullptr ? target->GetInstanceID() : 0;
    return FieldValue::List({FieldValue::Word(std::to_string(instanceID)), FieldValue::Word("0")});
}

const TypeTree* ArrayChild(const TypeTree& node)
{
    // A list field is either the array node itself or a node that wraps a single one; callers get
    // the array node in both cases.
    if (node.m_IsArray != 0)
        return &node;
    if (node.m_Children.size() == 1 && node.m_Children.front().m_IsArray != 0)
        return &node.m_Children.front();
    return nullptr;
}

const TypeTree& ElementOf(const TypeTree& array)
{
    // An array's children are its size and then its element, so the last one describes the
    // elements. The array node must have children.
    return array.m_Children.back();
}

template <class T>
void Append(std::vector<uint8_t>& out, T value)
{
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    memcpy(out.data() + at, &value, sizeof(T));
}

template <class T>
bool ParseInteger(const std::string& text, std::vector<uint8_t>& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    if constexpr (std::numeric_limits<T>::is_signed)
    {
        // Base 0 reads "0x1F" as 31 and "010" as octal 8. errno has to be cleared first, since a
        // successful call leaves it alone, and *end refuses trailing text as in "12px".
        const long long parsed = strtoll(text.c_str(), &end, 0);
        if (errno != 0 || *end != '\0' || parsed < std::numeric_limits<T>::min() ||
            parsed > std::numeric_limits<T>::max())
            return false;
        Append(out, static_cast<T>(parsed));
    }
    else
    {
        // strtoull accepts a minus sign and wraps the result, turning "-1" into the largest value,
        // so the sign is refused here.
        if (text[0] == '-')
            return false;
        const unsigned long long parsed = strtoull(text.c_str(), &end, 0);
        if (errno != 0 || *end != '\0' || parsed > std::numeric_limits<T>::max())
            return false;
        Append(out, static_cast<T>(parsed));
    }
    return true;
}

template <class T>
bool ParseReal(const std::string& text, std::vector<uint8_t>& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const double parsed = strtod(text.c_str(), &end);
    // The test is made on the converted value: "1e39" is finite as a double but not as a float. It
    // refuses "inf" and "nan" too.
    if (errno != 0 || *end != '\0' || !std::isfinite(static_cast<T>(parsed)))
        return false;
    Append(out, static_cast<T>(parsed));
    return true;
}

bool ParseBool(const std::string& text, std::vector<uint8_t>& out)
{
    if (text != "true" && text != "false" && text != "1" && text != "0")
        return false;
    Append(out, static_cast<uint8_t>(text == "true" || text == "1"));
    return true;
}

// Encodes a word as the basic type named; false when the type is not basic or the word does
// not fit it.
bool EncodeBasic(const std::string& type, const std::string& text, std::vector<uint8_t>& out)
{
    // Each parser appends after its last check, so false leaves out unchanged and EncodeLeaf can
    // try the word again as a name.
    if (type == "bool")
        return ParseBool(text, out);
    if (type == "char" || type == "SInt8")
        return ParseInteger<int8_t>(text, out);
    if (type == "UInt8")
        return ParseInteger<uint8_t>(text, out);
    if (type == "SInt16")
        return ParseInteger<int16_t>(text, out);
    if (type == "UInt16")
        return ParseInteger<uint16_t>(text, out);
    if (type == "int" || type == "SInt32")
        return ParseInteger<int32_t>(text, out);
    if (type == "UInt32" || type == "unsigned int")
        return ParseInteger<uint32_t>(text, out);
    if (type == "SInt64")
        return ParseInteger<int64_t>(text, out);
    if (type == "UInt64")
        return ParseInteger<uint64_t>(text, out);
    if (type == "float")
        return ParseReal<float>(text, out);
    if (type == "double")
        return ParseReal<double>(text, out);
    return false;
}

// Copies a stored record field by field as its type tree describes it, putting a new value in
// the place of one field.
class RecordRewriter
{
public:
    // One field's new value; a reference set by path takes its value in memory form.
    struct Edit
    {
        // A node of the very tree given to Rewrite, as EditOf compares addresses; that tree must
        // stay in place until the rewrite is done.
        const TypeTree* target;
        const FieldValue* value;
        bool reference;
    };

    RecordRewriter(Object& object, const dynamic_array<unsigned char>& record,
                   const std::vector<Edit>& edits,
                   const StoredFieldEditor::ReferenceResolver& resolver)
        : m_Object(object)
        , m_Record(record)
        , m_Edits(edits)
        , m_Resolver(resolver)
    {
    }

    bool Rewrite(const TypeTree& root, std::vector<uint8_t>* out)
    {
        // The walk must end exactly at the record's end; bytes left over mean that tree and record
        // do not belong together. m_Position is not reset, so an instance serves one rewrite.
        m_Out = out;
        return Copy(root, true) && m_Position == m_Record.size();
    }
    const std::string& GetError() const { return m_Error; }

private:
    bool Fail(const std::string& error)
    {
        // The first error comes from the innermost failure and is kept; callers further out that
        // fail in turn do not replace it.
        if (m_Error.empty())
            m_Error = error;
        return false;
    }

    // Copies (or, with keep false, skips) one node's bytes of the record.
    bool Copy(const TypeTree& node, bool keep)
    {
        // The old value is skipped with keep false, which moves m_Position past it and its
        // padding, and the new one is encoded into m_Out. No edit is looked up while skipping;
        // otherwise the inner Copy would find the same edit and recurse without end.
        if (const Edit* edit = keep ? EditOf(node) : nullptr)
        {
            m_Current = edit;
            const bool encoded = Copy(node, false) && Encode(node, *edit->value);
            m_Current = nullptr;
            return encoded;
        }
        if (node.m_IsArray != 0)
        {
            int32_t count = 0;
            if (!Take(sizeof(count), keep, &count))
                return false;
            // Every element takes at least one byte, so a count beyond the rest is damage.
            if (count < 0 || static_cast<size_t>(count) > m_Record.size() - m_Position)
                return Fail("the stored record does not match its type tree");
            for (int32_t i = 0; i < count; ++i)
                if (!Copy(ElementOf(node), keep))
                    return false;
        }
        else if (node.m_Children.empty())
        {
            if (node.m_ByteSize <= 0 || !Take(static_cast<size_t>(node.m_ByteSize), keep, nullptr))
                return Fail("the stored record does not match its type tree");
        }
        else
        {
            for (const TypeTree& child : node.m_Children)
                if (!Copy(child, keep))
                    return false;
        }
        if ((node.m_MetaFlags & kMetaAlignAfter) != 0)
        {
            // A position of 13 gives 3 bytes of padding, 16 gives none. The record's padding is
            // skipped and not copied, because an edit of another length shifts what follows: m_Out
            // gets the padding its own size needs.
            const size_t padding = (4 - m_Position % 4) % 4;
            if (!Take(padding, false, nullptr))
                return false;
            if (keep)
                Pad();
        }
        return true;
    }

    bool Take(size_t size, bool keep, void* into)
    {
        // m_Position does not pass the record's size, so this subtraction cannot wrap, while
        // adding a huge size to m_Position could.
        if (size > m_Record.size() - m_Position)
            return Fail("the stored record does not match its type tree");
        if (into != nullptr)
            memcpy(into, m_Record.data() + m_Position, size);
        if (keep)
            m_Out->insert(m_Out->end(), m_Record.data() + m_Position,
                          m_Record.data() + m_Position + size);
        m_Position += size;
        return true;
    }

    const Edit* EditOf(const TypeTree& node) const
    {
        for (const Edit& edit : m_Edits)
            if (edit.target == &node)
                return &edit;
        return nullptr;
    }

    // Rounds up to a multiple of 4: 13 becomes 16, and 16 stays. This counts from the start of
    // m_Out, which must therefore be the start of the record.
    void Pad() { m_Out->resize((m_Out->size() + 3) / 4 * 4, 0); }

    bool Encode(const TypeTree& node, const FieldValue& value)
    {
        if (!EncodeUnaligned(node, value))
            return false;
        if ((node.m_MetaFlags & kMetaAlignAfter) != 0)
            Pad();
        return true;
    }

    bool EncodeUnaligned(const TypeTree& node, const FieldValue& value)
    {
        // True for the node that SetReference named. Another reference, such as a list's element,
        // goes through the resolver and does not take raw numbers.
        const bool setReference =
            m_Current != nullptr && m_Current->reference && &node == m_Current->target;
        if (IsReference(node) && !setReference)
            return EncodeResolvedReference(node, value);
        if (!IsReference(node) && setReference)
            return Fail("\"" + node.m_FieldName + "\" is not a reference");
        // This has to come before the array test: a string wraps an array too, of characters, and
        // would be asked for a list.
        if (node.m_TypeName == "string")
            return EncodeString(node, value);
        if (const TypeTree* array = ArrayChild(node))
            return EncodeArray(*array, value);
        if (node.m_Children.empty())
            return EncodeLeaf(node, value);
        // Tested before the general rule, which would count one child and refuse a list of four
        // values.
        if (IsPackedColor(node) && value.kind == FieldValue::kList)
            return EncodePackedColor(node, value);
        // A wrapper of one field takes the field's value directly; a list goes on to the count
        // check below.
        if (node.m_Children.size() == 1 && value.kind != FieldValue::kList)
            return Encode(node.m_Children.front(), value);
        if (value.kind != FieldValue::kList || value.items.size() != node.m_Children.size())
            return Fail("\"" + node.m_FieldName + "\" (" + node.m_TypeName + ") needs " +
                        std::to_string(node.m_Children.size()) + " values, not " +
                        value.Describe());
        size_t item = 0;
        for (const TypeTree& child : node.m_Children)
            if (!Encode(child, value.items[item++]))
                return false;
        return true;
    }

    // A number, or for a script field the name of an enum's member or true or false.
    bool EncodeLeaf(const TypeTree& node, const FieldValue& value)
    {
        // The plain reading comes first, so a number works for an enum as well, and the script's
        // classes are consulted just when it fails. For a member of value 2 stored as "int", the
        // name ends up encoded as the word "2".
        if (value.kind == FieldValue::kWord && EncodeBasic(node.m_TypeName, value.text, *m_Out))
            return true;
        MonoClass* declared = value.kind == FieldValue::kWord
                                  ? ScriptFieldTypes::ClassOfNode(m_Object, node)
                                  : nullptr;
        int64_t member = 0;
        if (declared != nullptr && mono_class_is_enum(declared))
        {
            // A member's number always fits its enum's stored base type.
            if (ScriptFieldTypes::EnumMemberValue(declared, value.text, &member))
                return EncodeBasic(node.m_TypeName, std::to_string(member), *m_Out);
            return Fail("\"" + node.m_FieldName + "\" (" + mono_class_get_name(declared) +
                        ") has no member " + value.Describe());
        }
        // Reached when the stored type did not take the word itself; "true" then becomes "1",
        // which a number type can hold.
        if (declared != nullptr && declared == mono_get_boolean_class() &&
            (value.text == "true" || value.text == "false"))
            return EncodeBasic(node.m_TypeName, value.text == "true" ? "1" : "0", *m_Out);
        return Fail("\"" + node.m_FieldName + "\" (" + node.m_TypeName + ") cannot hold " +
                    value.Describe());
    }

    // A colour of four bytes kept as one 32-bit word, whose bytes lie in r, g, b, a order.
    static bool IsPackedColor(const TypeTree& node)
    {
        // The name alone does not decide: a ColorRGBA of another layout, such as four floats,
        // follows the general rules.
        return node.m_TypeName == "ColorRGBA" && node.m_Children.size() == 1 &&
               node.m_Children.front().m_ByteSize == 4 &&
               node.m_Children.front().m_Children.empty();
    }

    // The four byte values r g b a, in memory order.
    bool EncodePackedColor(const TypeTree& node, const FieldValue& value)
    {
        // The values 255, 128, 0, 255 become four bytes in that order. Bytes written before a bad
        // item stay in m_Out, which EditRecord drops when the rewrite fails.
        bool valid = value.items.size() == 4;
        for (size_t item = 0; valid && item < value.items.size(); ++item)
            valid = value.items[item].kind == FieldValue::kWord &&
                    EncodeBasic("UInt8", value.items[item].text, *m_Out);
        if (!valid)
            return Fail("\"" + node.m_FieldName + "\" (a colour of bytes) needs 4 values of 0 to " +
                        "255, not " + value.Describe());
        return true;
    }

    // A reference inside a list, named by a reference value.
    bool EncodeResolvedReference(const TypeTree& node, const FieldValue& value)
    {
        if (value.kind != FieldValue::kReference || !m_Resolver)
            return Fail("\"" + node.m_FieldName + "\" is a reference");
        std::string error;
        const Object* target = m_Resolver(value.text, ReferredTypeOf(m_Object, node), &error);
        if (target == nullptr)
            return Fail(error);
        // From here on the reference is a pair of numbers, encoded by the children's own types, so
        // a node without exactly two children is refused.
        const FieldValue pair = ReferenceValue(target);
        if (node.m_Children.size() != pair.items.size())
            return Fail("\"" + node.m_FieldName + "\" is not stored as a reference");
        size_t item = 0;
        for (const TypeTree& child : node.m_Children)
            if (!Encode(child, pair.items[item++]))
                return false;
        return true;
    }

    bool EncodeString(const TypeTree& node, const FieldValue& value)
    {
        if (value.kind == FieldValue::kList || value.kind == FieldValue::kReference)
            return Fail("\"" + node.m_FieldName + "\" is a string, not " + value.Describe());
        // The length is counted in bytes, without a terminator. From an aligned start, "abc" gives
        // the four-byte count 3, three bytes and, when the array is aligned, one zero: 8 bytes.
        Append(*m_Out, static_cast<int32_t>(value.text.size()));
        m_Out->insert(m_Out->end(), value.text.begin(), value.text.end());
        // The inner array may carry the alignment flag, which Encode, looking at the string node,
        // would miss. Padding a second time adds nothing.
        const TypeTree* array = ArrayChild(node);
        if (array != nullptr && (array->m_MetaFlags & kMetaAlignAfter) != 0)
            Pad();
        return true;
    }

    bool EncodeArray(const TypeTree& array, const FieldValue& value)
    {
        if (value.kind != FieldValue::kList)
            return Fail("\"" + array.m_Parent->m_FieldName + "\" is a list, not " +
                        value.Describe());
        // The list replaces the old elements entirely, whatever their number; an empty list writes
        // a count of 0.
        Append(*m_Out, static_cast<int32_t>(value.items.size()));
        for (const FieldValue& item : value.items)
            if (!Encode(ElementOf(array), item))
                return false;
        if ((array.m_MetaFlags & kMetaAlignAfter) != 0)
            Pad();
        return true;
    }

    Object& m_Object;
    const dynamic_array<unsigned char>& m_Record;
    const std::vector<Edit>& m_Edits;
    // The edit being encoded, set by Copy around Encode and null at other times.
    const Edit* m_Current = nullptr;
    const StoredFieldEditor::ReferenceResolver& m_Resolver;
    std::vector<uint8_t>* m_Out = nullptr;
    // How far m_Record has been read; it runs apart from m_Out's size once an edit changes a
    // length.
    size_t m_Position = 0;
    std::string m_Error;
};
} // namespace

namespace
{
// Owns the path and value; RecordRewriter::Edit just points to the value, so these edits must
// outlive the rewriting.
struct FieldEdit
{
    std::string path;
    FieldValue value;
    bool reference;
};

std::string Describe(const std::vector<FieldEdit>& edits)
{
    std::string paths;
    for (const FieldEdit& edit : edits)
        paths += (paths.empty() ? "" : ", ") + edit.path;
    return paths;
}

bool EditRecord(Object& object, const std::vector<FieldEdit>& edits,
                const StoredFieldEditor::ReferenceResolver& resolver, std::string* error)
{
    TypeTree tree;
    GenerateTypeTree(object, &tree, kEditOptions);
    std::vector<RecordRewriter::Edit> targets;
    for (const FieldEdit& edit : edits)
    {
        // All paths are looked up, and the record is rewritten as a copy, before the object is
        // touched, so an unknown path or an unfit value needs no undoing.
        const TypeTree* target = FindAttributeInTypeTreeNoArrays(tree, edit.path.c_str());
        if (target == nullptr)
        {
            *error =
                std::string(object.GetClassName()) + " has no stored field \"" + edit.path + "\"";
            return false;
        }
        targets.push_back({target, &edit.value, edit.reference});
    }

    dynamic_array<unsigned char> record(kMemSerializationTemp);
    WriteObjectToVector(object, &record, kEditOptions);
    std::vector<uint8_t> edited;
    RecordRewriter rewriter(object, record, targets, resolver);
    if (!rewriter.Rewrite(tree, &edited))
    {
        *error =
            std::string(object.GetClassName()) + "." + Describe(edits) + ": " + rewriter.GetError();
        return false;
    }

    dynamic_array<unsigned char> editedRecord(kMemSerializationTemp);
    editedRecord.assign(edited.data(), edited.data() + edited.size());
    ReadObjectFromVector(&object, editedRecord, kEditOptions);
    // An object may adjust a value while reading it, for instance by limiting its range. Writing
    // the object again shows this as different bytes, and the old record is then read back to undo
    // the edit.
    dynamic_array<unsigned char> check(kMemSerializationTemp);
    WriteObjectToVector(object, &check, kEditOptions);
    if (check.size() != editedRecord.size() ||
        memcmp(check.data(), editedRecord.data(), check.size()) != 0)
    {
        ReadObjectFromVector(&object, record, kEditOptions);
        *error = std::string(object.GetClassName()) + "." + Describe(edits) + " does not keep " +
                 (edits.size() == 1 ? edits.front().value.Describe() : "these values");
        return false;
    }
    return true;
}
} // namespace

bool StoredFieldEditor::SetField(Object& object, const std::string& path, const FieldValue& value,
                                 std::string* error, const ReferenceResolver& resolver)
{
    return EditRecord(object, {{path, value, false}}, resolver, error);
}

bool StoredFieldEditor::SetFields(Object& object,
                                  const std::vector<std::pair<std::string, FieldValue>>& fields,
                                  std::string* error, const ReferenceResolver& resolver)
{
    // All fields go into one rewrite, so the object reads them together and one bad value refuses
    // them all.
    std::vector<FieldEdit> edits;
    for (const auto& [path, value] : fields)
        edits.push_back({path, value, false});
    return EditRecord(object, edits, resolver, error);
}

bool StoredFieldEditor::SetReference(Object& object, const std::string& path, const Object* target,
                                     std::string* error)
{
    TypeTree tree;
    GenerateTypeTree(object, &tree, kEditOptions);
    const TypeTree* field = FindAttributeInTypeTreeNoArrays(tree, path.c_str());
    // With a null target, an unknown path or a field that is no reference, this check is passed
    // over: EditRecord then clears the reference or reports the mistake.
    if (field != nullptr && target != nullptr && IsReference(*field))
    {
        const ReferredType referred = ReferredTypeOf(object, *field);
        // For a game object this may be one of its components, and then the component's instance
        // ID is stored.
        const Object* standing = Referable(*target, referred);
        if (standing == nullptr)
        {
            const std::string where = std::string(object.GetClassName()) + "." + path;
            const bool forComponent =
                target->IsDerivedFrom(ClassID(GameObject)) && referred.classID != -1 &&
                Object::IsDerivedFromClassID(referred.classID, ClassID(Component));
            *error = forComponent ? where + ": the game object \"" + target->GetName() +
                                        "\" has no " + referred.className
                                  : where + " refers to a " + referred.className + ", not to a " +
                                        ClassNameOf(*target);
            return false;
        }
        target = standing;
    }
    // The value is already in memory form, so no resolver is needed; true lets it be written to
    // the reference node.
    return EditRecord(object, {{path, ReferenceValue(target), true}}, ReferenceResolver(), error);
}

StoredFieldEditor::ReferredType
StoredFieldEditor::ReferredType::OfClass(const std::string& className)
{
    ReferredType referred;
    referred.classID = Object::StringToClassID(className);
    referred.className = className;
    return referred;
}

bool StoredFieldEditor::GetReferredType(Object& object, const std::string& path,
                                        ReferredType* referred)
{
    TypeTree tree;
    GenerateTypeTree(object, &tree, kEditOptions);
    const TypeTree* field = FindAttributeInTypeTreeNoArrays(tree, path.c_str());
    if (field == nullptr || !IsReference(*field))
        return false;
    *referred = ReferredTypeOf(object, *field);
    return true;
}

const Object* StoredFieldEditor::Referable(const Object& target, const ReferredType& referred)
{
    if (referred.classID == -1)
        return nullptr;
    Object& candidate = const_cast<Object&>(target);
    // The object itself is preferred. A script type needs both the class ID and the script class
    // to fit, as scripts of different classes share the ID.
    if (target.IsDerivedFrom(referred.classID) &&
        (referred.scriptClass == nullptr ||
         ScriptFieldTypes::IsScriptComponentOf(candidate, referred.scriptClass)))
        return &target;
    if (!target.IsDerivedFrom(ClassID(GameObject)) ||
        !Object::IsDerivedFromClassID(referred.classID, ClassID(Component)))
        return nullptr;
    const Vektu::GameObject& gameObject = static_cast<const Vektu::GameObject&>(target);
    // The first fitting component in index order is taken. A component is no game object, so the
    // recursion ends one level down.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (const Object* found = Referable(gameObject.GetComponentAtIndex(i), referred))
            return found;
    }
    return nullptr;
}

std::string StoredFieldEditor::ClassNameOf(const Object& object)
{
    // Scripts are named by their own class, since the engine's class name would not tell one
    // script from another.
    if (MonoClass* scriptClass = GetScriptComponentClass(const_cast<Object&>(object)))
        return mono_class_get_name(scriptClass);
    return object.GetClassName();
}
