// The stored fields of script components: which fields are stored and how, nesting and its depth
// limit, arrays and lists, references to engine objects, and their round trips.
#include "ScriptComponentTest.h"

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScopedThreadAttach.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Runtime/ManagedTestHarness.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tools/SerializedFileWriter/SerializedFileReferenceScope.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdio>
#include <map>
#include <thread>

namespace
{
// Looks at stored script fields from three sides: the values, through managed methods such as
// Describe; the bytes, through Record; and the layout, through the type tree. The tests compare
// texts built from these, so a failure prints the whole state.
class ScriptFieldTest : public ScriptComponentTest
{
protected:
    // A second behaviour of the same script asset, on a game object of its own.
    MonoBehaviour& Twin(MonoBehaviour& behaviour)
    {
        std::string error;
        // Takes the asset from the given behaviour. Script would make a second asset for the same
        // class, and the two behaviours would no longer share one.
        Vektu::Component* component = AddComponent(MakeGameObject("Twin"), ClassID(MonoBehaviour),
                                                   behaviour.GetScript(), &error);
        EXPECT_EQ(error, "");
        return *static_cast<MonoBehaviour*>(component);
    }
    // The result is read as a managed string, which Describe, Chain and Shape deliver. Calls made
    // for their effect, such as Change, Fill and Link, ignore it.
    static std::string Call(MonoBehaviour& behaviour, const char* method,
                            MonoObject* argument = nullptr)
    {
        MonoObject* result =
            CallMethodChecked(behaviour.GetInstance(), method, argument, &behaviour);
        return ScriptingStringToCpp(reinterpret_cast<MonoString*>(result));
    }
    // For a reference field, value is the managed object itself. The ASSERT leaves this helper
    // only; the calling test carries on after the recorded failure.
    static void SetField(MonoBehaviour& behaviour, const char* name, void* value)
    {
        MonoClassField* field = mono_class_get_field_from_name(behaviour.GetClass(), name);
        ASSERT_NE(field, nullptr) << name;
        mono_field_set_value(behaviour.GetInstance(), field, value);
    }
    // For reference fields only: Mono writes the field's content into a variable the size of one
    // pointer, and a larger value type would overrun it.
    static MonoObject* GetField(MonoBehaviour& behaviour, const char* name)
    {
        MonoClassField* field = mono_class_get_field_from_name(behaviour.GetClass(), name);
        MonoObject* value = nullptr;
        mono_field_get_value(behaviour.GetInstance(), field, &value);
        return value;
    }
    static dynamic_array<unsigned char> Record(MonoBehaviour& behaviour)
    {
        dynamic_array<unsigned char> data(kMemSerializationTemp);
        WriteObjectToVector(behaviour, &data);
        return data;
    }
    // The bytes of the script fields: the record after the behaviour's own fields.
    std::vector<unsigned char> ScriptFieldBytes(MonoBehaviour& behaviour)
    {
        // The length of the behaviour's own part is measured on a script without fields and cut
        // off the front. This holds as long as both records have an equally long own part, so a
        // behaviour given a longer m_Name would shift the cut.
        const size_t engineFields = Record(MakeScripted("NoFields")).size();
        dynamic_array<unsigned char> record = Record(behaviour);
        return std::vector<unsigned char>(record.begin() + engineFields, record.end());
    }
    // The meta flags a test compares: the type tree's own mark of nodes whose children align is
    // left out.
    static unsigned ComparedFlags(const TypeTree& node)
    {
        // Both sides are cast to unsigned so that the mask clears this one bit and keeps the
        // others for the comparison.
        return static_cast<unsigned>(node.m_MetaFlags) & ~static_cast<unsigned>(kMetaChildAligns);
    }
    // The script field nodes: the root's children after "m_Name".
    std::vector<const TypeTree*> ScriptFieldNodes(MonoBehaviour& behaviour)
    {
        // The returned pointers point into m_Tree, so they are valid until the next call rebuilds
        // it. Callers that need the result for longer copy the texts, as TopLevelNodes does.
        m_Tree = TypeTree();
        GenerateTypeTree(behaviour, &m_Tree);
        std::vector<const TypeTree*> nodes;
        bool afterName = false;
        for (const TypeTree& child : m_Tree.m_Children)
        {
            // The test comes before the update of afterName, so "m_Name" itself is left out and
            // the child after it is the first one taken. Without a child of that name the list
            // stays empty.
            if (afterName)
                nodes.push_back(&child);
            afterName = afterName || child.m_FieldName == "m_Name";
        }
        return nodes;
    }
    // "name type flags" of every script field node, one per line, children indented; flags in
    // hex.
    std::string ScriptFieldTree(MonoBehaviour& behaviour)
    {
        std::string text;
        for (const TypeTree* node : ScriptFieldNodes(behaviour))
            Describe(*node, 0, text);
        return text;
    }
    // Writes the node and then its children, depth first, two spaces deeper per level. A child
    // "number" of type int at indent 1 becomes "  number int 800" and a line break.
    static void Describe(const TypeTree& node, int indent, std::string& text)
    {
        // An unsigned int of 32 bits needs at most eight hex digits and the terminator, so sixteen
        // characters suffice.
        char flags[16];
        snprintf(flags, sizeof(flags), "%x", ComparedFlags(node));
        text += std::string(indent * 2, ' ') + node.m_FieldName + " " + node.m_TypeName + " " +
                flags + "\n";
        for (const TypeTree& child : node.m_Children)
            Describe(child, indent + 1, text);
    }
    // The names of the top-level script fields.
    std::string ScriptFieldNames(MonoBehaviour& behaviour)
    {
        std::string names;
        for (const TypeTree* node : ScriptFieldNodes(behaviour))
            names += (names.empty() ? "" : ",") + node->m_FieldName;
        return names;
    }
    // The top-level script field nodes as "name type flags", without their children.
    std::map<std::string, std::string> TopLevelNodes(MonoBehaviour& behaviour)
    {
        // The map is sorted by field name and loses the order of storage, which ScriptFieldNames
        // keeps.
        std::map<std::string, std::string> nodes;
        for (const TypeTree* node : ScriptFieldNodes(behaviour))
        {
            char flags[16];
            snprintf(flags, sizeof(flags), "%x", ComparedFlags(*node));
            nodes[node->m_FieldName] = node->m_TypeName + " " + flags;
        }
        return nodes;
    }

private:
    TypeTree m_Tree;
};

// Checks the top-level node of each field kind by name, then the order of all fields in one
// string.
TEST_F(ScriptFieldTest, EveryKindIsDescribedWithItsTypeName)
{
    MonoBehaviour& behaviour = MakeScripted("AllKinds");
    std::map<std::string, std::string> nodes = TopLevelNodes(behaviour);
    struct Case
    {
        const char* field;
        const char* node;
    };
    // Names to watch: color and color32 share one type name, and byteMode differs from the plain
    // byte fields in its flags. An array or list of Inner carries the element class's name at the
    // top, while those of simple kinds are called "vector".
    const Case cases[] = {
        {"flag", "UInt8 4900"},          {"small", "UInt8 4900"},
        {"byteMode", "UInt8 4800"},      {"whole", "int 800"},
        {"intMode", "int 800"},          {"single", "float 800"},
        {"precise", "double 800"},       {"text", "string 800"},
        {"v2", "Vector2f 800"},          {"v3", "Vector3f 800"},
        {"v4", "Vector4f 800"},          {"rect", "Rectf 800"},
        {"rotation", "Quaternionf 800"}, {"matrix", "Matrix4x4f 800"},
        {"bounds", "AABB 800"},          {"color", "ColorRGBA 800"},
        {"color32", "ColorRGBA 800"},    {"layers", "BitField 800"},
        {"inner", "Inner 800"},          {"ints", "vector 800"},
        {"floats", "vector 800"},        {"strings", "vector 800"},
        {"flags", "vector 900"},         {"points", "vector 800"},
        {"inners", "Inner 800"},         {"innerList", "Inner 800"},
    };
    // Looking up an absent field in the map gives an empty string, so a field that is no longer
    // stored fails its own comparison with its name in the message.
    for (const Case& testCase : cases)
        EXPECT_EQ(nodes[testCase.field], testCase.node) << testCase.field;
    // A table lookup finds neither an extra field nor a changed order; this comparison does both.
    // Order matters because the record stores the fields one after another.
    EXPECT_EQ(ScriptFieldNames(behaviour),
              "flag,small,byteMode,whole,intMode,single,precise,text,v2,v3,v4,rect,rotation,"
              "matrix,bounds,color,color32,layers,inner,ints,floats,strings,flags,points,inners,"
              "innerList");
}

TEST_F(ScriptFieldTest, NestedNodesDescribeTheirElements)
{
    MonoBehaviour& behaviour = MakeScripted("AllKinds");
    const std::string tree = ScriptFieldTree(behaviour);
    // Each searched text spans several lines, so it also proves that these nodes follow one
    // another directly, with nothing in between and at the right depth.
    EXPECT_NE(tree.find("inner Inner 800\n"
                        "  number int 800\n"
                        "  label string 800\n"
                        "    Array Array 4801\n"),
              std::string::npos)
        << tree;
    // A byte vector pads after its elements.
    EXPECT_NE(tree.find("flags vector 900\n"
                        "  Array Array 4900\n"
                        "    size SInt32 900\n"
                        "    data UInt8 900\n"),
              std::string::npos)
        << tree;
    // The array's element node is called "Generic Mono", although the field's own node above it
    // bears the class name Inner. Its children are those of a single Inner field.
    EXPECT_NE(tree.find("inners Inner 800\n"
                        "  Array Array 800\n"
                        "    size SInt32 800\n"
                        "    data Generic Mono 800\n"
                        "      number int 800\n"
                        "      label string 800\n"),
              std::string::npos)
        << tree;
    EXPECT_NE(tree.find("bounds AABB 800\n"
                        "  m_Center Vector3f 800\n"),
              std::string::npos)
        << tree;
}

// Copies a changed behaviour onto one with default values and compares their managed descriptions,
// so reading and writing are tested together for all kinds at once.
TEST_F(ScriptFieldTest, EveryKindRoundTripsThroughCopySerialized)
{
    MonoBehaviour& source = MakeScripted("AllKinds");
    MonoBehaviour& destination = Twin(source);
    const std::string defaults = Call(destination, "Describe");
    Call(source, "Change");
    const std::string changed = Call(source, "Describe");
    // Without a difference to begin with, the comparison at the end would pass even if nothing had
    // been copied.
    ASSERT_NE(changed, defaults);

    CopySerialized(source, destination);

    EXPECT_EQ(Call(destination, "Describe"), changed);
}

// Follows null values on both sides of a copy. Embedded objects come back as default instances and
// strings as empty ones, so null does not survive for either.
TEST_F(ScriptFieldTest, MissingValuesAreStoredAsEmptyOrDefaultObjects)
{
    MonoBehaviour& source = MakeScripted("Holder");
    MonoBehaviour& destination = Twin(source);
    // Has to be checked before the copy, because writing changes the source as well and the nulls
    // are gone afterwards.
    EXPECT_NE(Call(source, "Describe")
                  .find(";inner=null;derived=DerivedInner;missing=null;withNull=[null]"),
              std::string::npos);

    CopySerialized(source, destination);

    // Writing filled the source's null objects with new default ones.
    const char stored[] = ";inner=Inner(1,inner);derived=DerivedInner;missing=null;"
                          "withNull=[Inner(1,inner)]";
    EXPECT_NE(Call(source, "Describe").find(stored), std::string::npos) << Call(source, "Describe");
    // The null string takes a different way from the null object: it stays null in the source and
    // turns into an empty string in the destination.
    EXPECT_NE(Call(destination, "Describe")
                  .find(";inner=Inner(1,inner);derived=DerivedInner;missing=\"\";"
                        "withNull=[Inner(1,inner)]"),
              std::string::npos)
        << Call(destination, "Describe");

    // The same rule inside an array: the null element of strings is read back as an empty string,
    // and the array keeps its two elements.
    MonoBehaviour& kinds = MakeScripted("AllKinds");
    MonoBehaviour& copy = Twin(kinds);
    ASSERT_NE(Call(kinds, "Describe").find("strings=[\"a\",null]"), std::string::npos);
    CopySerialized(kinds, copy);
    EXPECT_NE(Call(copy, "Describe").find("strings=[\"a\",\"\"]"), std::string::npos);
}

TEST_F(ScriptFieldTest, OnlyFieldsTheRulesSelectAreStored)
{
    // Must exist before the fields are first described, as the complaints about unsupported enums
    // are logged during that walk.
    LogCapture log;
    EXPECT_EQ(ScriptFieldNames(MakeScripted("LeftOut")), "first,shown,sameScript,last");
    EXPECT_TRUE(log.Contains("Unsupported enum type: shortMode\n"));
    EXPECT_TRUE(log.Contains("Unsupported enum type: shortModes\n"));
    // The base's private fields are stored, first; the derived class's are not.
    EXPECT_EQ(ScriptFieldNames(MakeScripted("PrivateDerived")), "basePrivate,derivedPublic");
    // A field of the script's own class is kept because it is stored as a reference, not embedded,
    // so it cannot nest without end.
    EXPECT_EQ(TopLevelNodes(MakeScripted("LeftOut"))["sameScript"], "PPtr<$LeftOut> 800");
}

TEST_F(ScriptFieldTest, BytesAndBoolsArePaddedToFourBytes)
{
    // Four one-byte values padded to four bytes each make 16 bytes; packed together they would
    // take 4.
    EXPECT_EQ(ScriptFieldBytes(MakeScripted("FourBools")).size(), 16u);
}

// An array and a list with the same three ints must be interchangeable in stored data, so both
// their bytes and their type trees are compared.
TEST_F(ScriptFieldTest, ArraysAndListsStoreTheSameBytes)
{
    MonoBehaviour& source = MakeScripted("SameInts");
    const std::vector<unsigned char> bytes = ScriptFieldBytes(source);
    // Each container takes 16 bytes: a 4-byte count and three 4-byte ints. Two of them make 32,
    // and the halves must be equal.
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 16, bytes.begin() + 16));
    const std::string tree = ScriptFieldTree(source);
    // Splits the description where the list's node starts. Exchanging its first four letters,
    // "list", for "array" must then give exactly the text before the split.
    const std::string list = tree.substr(tree.find("list "));
    EXPECT_EQ("array" + list.substr(4), tree.substr(0, tree.find("list ")));

    MonoBehaviour& destination = Twin(source);
    CopySerialized(source, destination);
    EXPECT_EQ(Call(destination, "Shape"), "[4,5,6][4,5,6]3/3");
}

// Fills a chain of ten nested objects, two more than are stored, and looks at what arrives and at
// the shape of the type tree.
TEST_F(ScriptFieldTest, EmbeddedObjectsStopAtTheDepthLimit)
{
    MonoBehaviour& source = MakeScripted("Deep");
    MonoBehaviour& destination = Twin(source);
    Call(source, "Fill");
    // Each digit is the value of one level. The chain has to be longer than the limit, or the copy
    // below would prove nothing about it.
    ASSERT_EQ(Call(source, "Chain"), "5555555555;tail=4");

    CopySerialized(source, destination);

    // The eighth level stores its first field only: the class field ends its walk.
    EXPECT_EQ(Call(destination, "Chain"), "55555551;tail=4");
    // The limit applies to the stored form; the two deepest levels of the source remain in memory.
    EXPECT_EQ(Call(source, "Chain"), "5555555555;tail=4");

    const std::string tree = ScriptFieldTree(source);
    // Counts the nodes by searching their text again from one character past the last hit, until
    // nothing is found.
    size_t children = 0;
    for (size_t at = tree.find("children Tree"); at != std::string::npos;
         at = tree.find("children Tree", at + 1))
        ++children;
    // A tree's own-class field is skipped; its arrays of itself reach down to the limit.
    EXPECT_EQ(children, 7u);
    EXPECT_EQ(tree.find("same "), std::string::npos);
}

// Sets single references and an array of them, destroys one target and copies. Living targets are
// found again, and the lost one becomes null without shortening the array.
TEST_F(ScriptFieldTest, ReferencesRoundTripAndLoseGoneObjects)
{
    MonoBehaviour& source = MakeScripted("Holder");
    MonoBehaviour& other = MakeScripted("Holder");
    Vektu::GameObject& place = MakeGameObject("Place");
    Vektu::GameObject& gone = MakeGameObject("Gone");
    SetField(source, "place", ObjectToScriptingObjectImpl(&place.GetComponentT<Transform>()));
    SetField(source, "other", other.GetInstance());
    std::vector<Object*> places = {&place.GetComponentT<Transform>(),
                                   &gone.GetComponentT<Transform>()};
    // Mono does not check types when a field is set this way, so the new array takes its element
    // class from the array the field already holds. The field must therefore not be null at this
    // point.
    SetField(source, "places",
             CreateScriptingArrayFromVektuObjects(
                 places,
                 mono_class_get_element_class(mono_object_get_class(GetField(source, "places")))));
    Call(source, "Link", other.GetInstance());
    // Destroyed only after its managed object is in the array, so the source holds a reference
    // whose target has gone. Its entry reads null in the destination, behind Place.
    DestroyObjectHighLevel(&gone, true);
    MonoBehaviour& destination = Twin(source);

    CopySerialized(source, destination);

    EXPECT_NE(Call(destination, "Describe")
                  .find("place=Place;view=null;other=Holder;places=[Place,null];others=[Holder]"),
              std::string::npos)
        << Call(destination, "Describe");
    std::map<std::string, std::string> nodes = TopLevelNodes(source);
    // The node names the declared class of the field after "$", for engine classes and scripts
    // alike. Elements of a reference array are described in the same way.
    EXPECT_EQ(nodes["place"], "PPtr<$Transform> 800");
    EXPECT_EQ(nodes["other"], "PPtr<$Holder> 800");
    EXPECT_NE(ScriptFieldTree(source).find("places vector 800\n"
                                           "  Array Array 800\n"
                                           "    size SInt32 800\n"
                                           "    data PPtr<$Transform> 800\n"),
              std::string::npos);
}

// Replaces one instance ID by another and records every ID it is shown.
class ReplaceID : public GenerateIDFunctor
{
public:
    ReplaceID(int from, int to)
        : m_From(from)
        , m_To(to)
    {
    }
    int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags) override
    {
        // The old ID is noted before any exchange, so seen shows what the transfer found, not what
        // it was given back.
        seen.push_back(oldInstanceID);
        return oldInstanceID == m_From ? m_To : oldInstanceID;
    }
    std::vector<int32_t> seen;

private:
    int m_From;
    int m_To;
};

// Runs the same ID exchange twice, first for reading only and then with write-back. The functor
// sees the same references both times, but the field changes in the second run alone.
TEST_F(ScriptFieldTest, RemappingRewritesReferencesOnlyWhenWritingBack)
{
    MonoBehaviour& holder = MakeScripted("Holder");
    Transform& first = MakeGameObject("First").GetComponentT<Transform>();
    Transform& second = MakeGameObject("Second").GetComponentT<Transform>();
    SetField(holder, "place", ObjectToScriptingObjectImpl(&first));
    // The order is needed: once written back, the field refers to Second and the first ID would no
    // longer be found in it.
    for (bool writeBack : {false, true})
    {
        // A new functor per run keeps the IDs of one run from satisfying the checks of the other.
        ReplaceID functor(first.GetInstanceID(), second.GetInstanceID());
        RemapPPtrTransfer transfer(0, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        holder.VirtualRedirectTransfer(transfer);
        // The reference to the script asset is one of the behaviour's own fields. Finding it shows
        // that the walk covers these as well as the script fields.
        EXPECT_NE(std::find(functor.seen.begin(), functor.seen.end(),
                            holder.GetScript()->GetInstanceID()),
                  functor.seen.end());
        EXPECT_NE(std::find(functor.seen.begin(), functor.seen.end(), first.GetInstanceID()),
                  functor.seen.end());
        // Both expected texts are 12 characters long, "place=Second" and "place=First;", so one
        // cut serves both runs.
        EXPECT_EQ(Call(holder, "Describe").substr(0, 12),
                  writeBack ? "place=Second" : "place=First;");
    }

    // An object that is no Transform does not go into a Transform field.
    ReplaceID functor(second.GetInstanceID(), MakeScripted("Holder").GetInstanceID());
    RemapPPtrTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    holder.VirtualRedirectTransfer(transfer);
    EXPECT_EQ(Call(holder, "Describe").substr(0, 11), "place=null;");
}

// The object in the derived field is of a subclass, but the type tree and the stored data follow
// the declared class Inner. Reading fills the object already there, so its actual class is not
// lost.
TEST_F(ScriptFieldTest, EmbeddedObjectsStoreTheDeclaredClassAndAreKept)
{
    MonoBehaviour& source = MakeScripted("Holder");
    MonoBehaviour& destination = Twin(source);
    // Remembers the object itself, not its content: equal pointers after the copy mean it was
    // filled in place rather than replaced.
    MonoObject* kept = GetField(destination, "derived");
    // The text ends with the start of the next field, "missing ", so it also shows that no further
    // field of the subclass is described after those of Inner.
    EXPECT_NE(ScriptFieldTree(source).find("derived Inner 800\n"
                                           "  number int 800\n"
                                           "  label string 800\n"
                                           "    Array Array 4801\n"
                                           "      size SInt32 801\n"
                                           "      data char 801\n"
                                           "missing "),
              std::string::npos);
    CopySerialized(source, destination);
    EXPECT_EQ(GetField(destination, "derived"), kept);

    // An array of the stored length is kept with its element objects.
    MonoArray* array = reinterpret_cast<MonoArray*>(GetField(destination, "withNull"));
    // The first copy has put an Inner object where the element was null. The second copy then has
    // an existing element to keep, which is what the checks after it compare.
    MonoObject* element = mono_array_get(array, MonoObject*, 0);
    ASSERT_NE(element, nullptr);
    CopySerialized(source, destination);
    EXPECT_EQ(reinterpret_cast<MonoArray*>(GetField(destination, "withNull")), array);
    EXPECT_EQ(mono_array_get(array, MonoObject*, 0), element);
}

// A file of script data objects (behaviours without a game object) and their script asset, made
// by the file writer and read back by a persistent manager of the test's own.
class ScriptFieldFileTest : public ScriptFieldTest
{
protected:
    // The base goes first so that time, delayed calls and events are reset before the manager
    // exists. TearDown runs the opposite way.
    void SetUp() override
    {
        ScriptFieldTest::SetUp();
        m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
        m_Path = m_Folder / "fields";
    }
    // Objects from the file are not in the base fixture's list, so they are unloaded here, while
    // the manager that knows them still exists.
    void TearDown() override
    {
        UnloadStoredObjectsForTests();
        m_Manager.reset();
        ScriptFieldTest::TearDown();
    }
    // The manager ties path and file ID to one instance ID. An object made under it and the one
    // later read from the file are therefore known by the same ID.
    int IDOf(int fileID) { return m_Manager->GetInstanceIDFromPathAndFileID(m_Path, fileID); }
    // Creates the object directly under the ID its file entry will have, so references to it made
    // before writing lead to that entry. The cast holds because the class ID passed to Produce is
    // that of T.
    template <class T>
    T& Make(int fileID)
    {
        return *static_cast<T*>(Object::Produce(T::GetClassIDStatic(), IDOf(fileID), kMemBaseObject,
                                                kCreateOnMainThread));
    }
    // There is one script per file, always under kScriptFileID, so a second call in the same test
    // would claim the same ID.
    MonoScript& MakeScript(const char* className)
    {
        MonoScript& script = Make<MonoScript>(kScriptFileID);
        script.Reset();
        script.Init(mono_class_from_name(GetManagedTestAssemblyImage(),
                                         "VektuTests.ScriptComponent", className));
        script.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return script;
    }
    // Expects a script that MakeScript has finished, and sets it before the behaviour is awakened.
    // No game object is involved.
    MonoBehaviour& MakeDataObject(int fileID, MonoScript& script)
    {
        MonoBehaviour& behaviour = Make<MonoBehaviour>(fileID);
        behaviour.Reset();
        behaviour.SetScript(&script);
        behaviour.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return behaviour;
    }
    // Writes the objects, unloads them and answers whether the file was written.
    bool WriteAndUnload(const std::vector<std::pair<int, Object*>>& objects)
    {
        SerializedFileWriter writer;
        {
            // The scope must be open while objects are added, so that their references are
            // expressed relative to this file. The externals gathered on the way are handed to the
            // writer before it closes.
            SerializedFileReferenceScope scope(*m_Manager, m_Path);
            EXPECT_TRUE(scope.IsActive());
            for (const auto& [fileID, object] : objects)
                writer.AddObject(fileID, object->GetClassID(), *object);
            scope.AddExternalsTo(writer);
        }
        // Goes backwards because callers list the script first: the behaviours using it are
        // unloaded before it. The file is written afterwards from what the writer already holds.
        // The caller's references to these objects are dangling from here on.
        for (auto object = objects.rbegin(); object != objects.rend(); ++object)
            UnloadObject(object->second);
        return writer.WriteToFile(m_Path);
    }
    // Turning the PPtr into a pointer reads the object from the file if it is not in memory, which
    // is the case after WriteAndUnload.
    MonoBehaviour* Load(int fileID) { return PPtr<MonoBehaviour>(IDOf(fileID)); }

    static const int kScriptFileID = 1;

private:
    TemporaryFolder m_Folder;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
    std::string m_Path;
};

TEST_F(ScriptFieldFileTest, EveryKindRoundTripsThroughAFile)
{
    MonoScript& kindsScript = MakeScript("AllKinds");
    MonoBehaviour& kinds = MakeDataObject(2, kindsScript);
    Call(kinds, "Change");
    // Taken as a plain string before the unload, since kinds no longer exists when the loaded
    // object is compared.
    const std::string changed = Call(kinds, "Describe");
    ASSERT_TRUE(WriteAndUnload({{kScriptFileID, &kindsScript}, {2, &kinds}}));

    MonoBehaviour* loaded = Load(2);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetInstance(), nullptr);
    EXPECT_EQ(Call(*loaded, "Describe"), changed);
}

// Writes two behaviours that share a script, the first referring to the second, and asks for the
// first alone. The second has to come in through the reference.
TEST_F(ScriptFieldFileTest, ReferencesBetweenStoredObjectsAreKept)
{
    MonoScript& script = MakeScript("Holder");
    MonoBehaviour& first = MakeDataObject(2, script);
    MonoBehaviour& second = MakeDataObject(3, script);
    // Describe prints the name of a referenced object, so this name is what identifies the right
    // target after loading.
    second.SetName("Second");
    Call(first, "Link", second.GetInstance());
    ASSERT_TRUE(WriteAndUnload({{kScriptFileID, &script}, {2, &first}, {3, &second}}));

    MonoBehaviour* loaded = Load(2);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(Call(*loaded, "Describe").find("other=Second;places=[];others=[Second]"),
              std::string::npos)
        << Call(*loaded, "Describe");
}

// The loading thread reads script components too: a script asset that is not loaded yet is read
// on that thread the threaded way, waits with them for the main thread and is read once.
TEST_F(ScriptFieldFileTest, AScriptComponentReadOnTheLoadingThreadReadsItsScriptThreaded)
{
    MonoScript& script = MakeScript("Holder");
    MonoBehaviour& data = MakeDataObject(2, script);
    ASSERT_TRUE(WriteAndUnload({{kScriptFileID, &script}, {2, &data}}));
    // The behaviour comes before its script, so reading it meets a script asset that is not loaded
    // yet. Both IDs are worked out here, before the thread starts.
    const int ids[] = {IDOf(2), IDOf(kScriptFileID)};
    // Fetched on this thread, because the new one belongs to no Mono domain until
    // ScopedThreadAttach has attached it.
    MonoDomain* domain = mono_domain_get();
    LogCapture log;
    std::thread loading(
        [&]
        {
            ScopedThreadAttach attach(domain);
            // A failure here leaves only the lambda; the thread ends, and the test goes on to the
            // join.
            ASSERT_TRUE(attach.IsAttached());
            GetPersistentManager()->LoadObjectsThreaded(ids, 2, nullptr);
        });
    // The log and the object table are looked at only after the thread has ended, so there is no
    // race with the loading.
    loading.join();
    EXPECT_FALSE(log.Contains("main thread's path")) << log.Console();
    EXPECT_EQ(Object::IDToPointer(ids[1]), nullptr) << "the script waits for the main thread";
    // This step on the main thread makes the threaded objects reachable by their IDs; until then
    // the lookup gives null.
    GetPersistentManager()->IntegrateAllThreadedObjects();

    MonoBehaviour* loaded = Load(2);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded->GetInstance(), nullptr);
    // The behaviour's script is the very object registered under the script's ID, so no second
    // copy was made for the component.
    EXPECT_EQ(loaded->GetScript(), Object::IDToPointer(ids[1]));
}
} // namespace
