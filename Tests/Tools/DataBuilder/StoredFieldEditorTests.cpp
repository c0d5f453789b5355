/*
 * Edits stored fields of live objects by path and checks the result through the objects' own
 * getters. Successful edits cover numbers, compounds, strings, lists and references; refused ones
 * must give an exact message and, where a record is compared, leave the serialized bytes
 * unchanged. The fixture makes the objects, turns an edit's outcome into a string and destroys the
 * objects after each test. The last test applies several edits in one call, which must take effect
 * together or not at all.
 */
#include "Tools/DataBuilder/StoredFieldEditor.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

namespace
{
FieldValue Word(const char* text)
{
    return FieldValue::Word(text);
}
FieldValue Str(const char* text)
{
    return FieldValue::String(text);
}
FieldValue List(std::vector<FieldValue> items)
{
    return FieldValue::List(std::move(items));
}

// Each test edits objects of its own, made as run-time objects and destroyed afterwards.
class StoredFieldEditorTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void TearDown() override
    {
        // Runs after a failed assertion too, so the tests never destroy what Make returned; doing
        // so would destroy the object twice.
        for (Object* object : m_Made)
            DestroySingleObject(object);
    }

    template <class T>
    T& Make()
    {
        // Make looks up the class by its static ID, resets the new object so that edits start from
        // its default values, and records it for TearDown before handing out a reference.
        Object* object =
            Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateOnMainThread);
        object->Reset();
        m_Made.push_back(object);
        return *static_cast<T*>(object);
    }

    // Folds success and message into one string: empty when the edit was accepted, the editor's
    // error otherwise. A single comparison then checks both, and a failed expectation prints the
    // reason.
    static std::string Set(Object& object, const char* path, const FieldValue& value)
    {
        std::string error;
        return StoredFieldEditor::SetField(object, path, value, &error) ? "" : error;
    }

    // Serializes the whole object, so comparing two records shows a change in any stored field,
    // including those without a getter.
    static std::vector<uint8_t> Record(Object& object)
    {
        dynamic_array<unsigned char> bytes(kMemSerializationTemp);
        WriteObjectToVector(object, &bytes);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // Objects owned by the fixture; they live until TearDown.
    std::vector<Object*> m_Made;
};

TEST_F(StoredFieldEditorTest, SetsNumbersCompoundsAndNestedFields)
{
    Transform& transform = Make<Transform>();
    EXPECT_EQ(Set(transform, "m_LocalPosition", List({Word("1"), Word("-2.5"), Word("3e2")})), "");
    // A dotted path reaches one component of a compound. The check below expects x and z to keep
    // their default of 1.
    EXPECT_EQ(Set(transform, "m_LocalScale.y", Word("4")), "");
    EXPECT_EQ(transform.GetLocalPosition(), Vector3f(1.0F, -2.5F, 300.0F));
    EXPECT_EQ(transform.GetLocalScale(), Vector3f(1.0F, 4.0F, 1.0F));

    Vektu::GameObject& gameObject = Make<Vektu::GameObject>();
    // Hexadecimal words are accepted: 0x1f is 1 * 16 + 15 = 31.
    EXPECT_EQ(Set(gameObject, "m_Layer", Word("0x1f")), "");
    // 65535 is the largest value 16 bits hold; the refusal test below tries 65536, one more.
    EXPECT_EQ(Set(gameObject, "m_Tag", Word("65535")), "");
    EXPECT_EQ(gameObject.GetLayer(), 31);
    EXPECT_EQ(gameObject.GetTag(), 65535u);

    TimeManager& time = Make<TimeManager>();
    // The path is the stored field name exactly as written, including its space.
    EXPECT_EQ(Set(time, "Fixed Timestep", Word("0.05")), "");
    EXPECT_FLOAT_EQ(time.GetFixedDeltaTime(), 0.05F);
}

TEST_F(StoredFieldEditorTest, StringsAndListsOfEveryLengthKeepTheFieldsAfterThemInPlace)
{
    // Strings and string lists change the record's length and the padding after them; the
    // fields that follow must still read back as they were.
    for (const char* name : {"", "a", "ab", "abc", "abcd", "Vektu Demo"})
    {
        // A new object for each name, so every length is written over the default string and not
        // over the previous name. Lengths 0 to 4 cover each remainder modulo four, and with it
        // each amount of padding to a four-byte boundary.
        PlayerSettings& settings = Make<PlayerSettings>();
        const int widthBefore = settings.GetDefaultScreenWidth();
        EXPECT_EQ(Set(settings, "companyName", Str(name)), "");
        EXPECT_EQ(Set(settings, "productName", Str("Product")), "");
        EXPECT_EQ(settings.GetCompanyName(), name);
        EXPECT_EQ(settings.GetProductName(), "Product");
        EXPECT_EQ(settings.GetDefaultScreenWidth(), widthBefore) << name;
    }

    BuildSettings& build = Make<BuildSettings>();
    const std::string version = build.GetVersion();
    // The list first takes three strings of different lengths and is then emptied. The version is
    // compared after both edits, to show that neither growing nor shrinking the list disturbs
    // another field.
    EXPECT_EQ(Set(build, "levels", List({Str("First"), Str("Second level"), Str("x")})), "");
    EXPECT_EQ(build.GetLevelCount(), 3);
    EXPECT_EQ(build.GetLevelName(1), "Second level");
    EXPECT_EQ(build.GetVersion(), version);
    EXPECT_EQ(Set(build, "levels", List({})), "");
    EXPECT_EQ(build.GetLevelCount(), 0);
    EXPECT_EQ(build.GetVersion(), version);
}

TEST_F(StoredFieldEditorTest, RefusesWhatTheFieldCannotHoldAndLeavesTheObjectAsItWas)
{
    struct Case
    {
        const char* path;
        FieldValue value;
        const char* error;
    };
    // Each row pairs a path and a value with the complete message. They cover an unknown field,
    // numbers outside the type's range, trailing characters after a number, a quoted number where
    // a bare one is needed, and values of the wrong kind. The quotes matter: the word 3 would fit
    // m_Layer, while the string "3" is refused.
    const Case cases[] = {
        {"m_Missing", Word("1"), "GameObject has no stored field \"m_Missing\""},
        {"m_Layer", Word("-1"), "GameObject.m_Layer: \"m_Layer\" (UInt32) cannot hold -1"},
        {"m_Tag", Word("65536"), "GameObject.m_Tag: \"m_Tag\" (UInt16) cannot hold 65536"},
        {"m_Layer", Word("3x"), "GameObject.m_Layer: \"m_Layer\" (UInt32) cannot hold 3x"},
        {"m_Layer", Str("3"), "GameObject.m_Layer: \"m_Layer\" (UInt32) cannot hold \"3\""},
        {"m_IsActive", Word("yes"),
         "GameObject.m_IsActive: \"m_IsActive\" (UInt8) cannot hold yes"},
        {"m_Name", List({Str("a")}), "GameObject.m_Name: \"m_Name\" is a string, not [\"a\"]"},
        {"m_Name", FieldValue::Reference("Ice"),
         "GameObject.m_Name: \"m_Name\" is a string, not @\"Ice\""},
        {"m_Component", Word("1"), "GameObject.m_Component: \"m_Component\" is a list, not 1"},
    };
    Vektu::GameObject& gameObject = Make<Vektu::GameObject>();
    EXPECT_EQ(Set(gameObject, "m_Name", Str("Kept")), "");
    // Taken after the name is set, so a refused edit that reset the object to its defaults would
    // also show as a difference.
    const std::vector<uint8_t> before = Record(gameObject);
    for (const Case& test : cases)
    {
        EXPECT_EQ(Set(gameObject, test.path, test.value), test.error) << test.path;
        // Compared after each case against the same snapshot, so the first row that alters the
        // object is named by its path.
        EXPECT_EQ(Record(gameObject), before) << test.path;
    }

    Transform& transform = Make<Transform>();
    EXPECT_EQ(Set(transform, "m_LocalPosition", List({Word("1"), Word("2")})),
              "Transform.m_LocalPosition: \"m_LocalPosition\" (Vector3f) needs 3 values, not "
              "[1, 2]");
    // The largest finite float is about 3.4e38, so 1e39 parses as a number but does not fit.
    EXPECT_EQ(Set(transform, "m_LocalPosition.x", Word("1e39")),
              "Transform.m_LocalPosition.x: \"x\" (float) cannot hold 1e39");
    // SetField refuses a reference even when given a pair of numbers; references go through
    // SetReference, which can check the target's class.
    EXPECT_EQ(Set(transform, "m_GameObject", List({Word("2"), Word("0")})),
              "Transform.m_GameObject: \"m_GameObject\" is a reference");
}

TEST_F(StoredFieldEditorTest, ReferencesAreSetOnlyToObjects)
{
    Transform& transform = Make<Transform>();
    Vektu::GameObject& gameObject = Make<Vektu::GameObject>();
    std::string error;
    EXPECT_TRUE(StoredFieldEditor::SetReference(transform, "m_GameObject", &gameObject, &error))
        << error;
    EXPECT_EQ(transform.GetGameObjectPtrInternal().GetInstanceID(), gameObject.GetInstanceID());
    // A null target is accepted and clears the reference, which then reads back as instance ID 0.
    EXPECT_TRUE(StoredFieldEditor::SetReference(transform, "m_GameObject", nullptr, &error));
    EXPECT_EQ(transform.GetGameObjectPtrInternal().GetInstanceID(), 0);
    EXPECT_FALSE(StoredFieldEditor::SetReference(transform, "m_LocalScale", &gameObject, &error));
    EXPECT_EQ(error, "Transform.m_LocalScale: \"m_LocalScale\" is not a reference");
    // A reference takes only an object of the class it refers to.
    EXPECT_FALSE(StoredFieldEditor::SetReference(transform, "m_GameObject", &transform, &error));
    EXPECT_EQ(error, "Transform.m_GameObject refers to a GameObject, not to a Transform");
    // Still 0 from the null assignment above, so the refused Transform was not stored.
    EXPECT_EQ(transform.GetGameObjectPtrInternal().GetInstanceID(), 0);
}
} // namespace

namespace
{
TEST_F(StoredFieldEditorTest, SeveralFieldsAreSetInOneEditAllOrNone)
{
    // Strings of other lengths before and after other fields: each edit keeps its own place.
    PlayerSettings& settings = Make<PlayerSettings>();
    const int widthBefore = settings.GetDefaultScreenWidth();
    std::string error;
    // No value here is a reference, so a default-constructed resolver is enough.
    EXPECT_TRUE(StoredFieldEditor::SetFields(
        settings, {{"productName", Str("Product")}, {"companyName", Str("Company of Vektu")}},
        &error, StoredFieldEditor::ReferenceResolver()))
        << error;
    EXPECT_EQ(settings.GetCompanyName(), "Company of Vektu");
    EXPECT_EQ(settings.GetProductName(), "Product");
    EXPECT_EQ(settings.GetDefaultScreenWidth(), widthBefore);

    const std::vector<uint8_t> before = Record(settings);
    // The first edit is valid by itself; the unknown name in the second must make the whole call
    // fail.
    EXPECT_FALSE(StoredFieldEditor::SetFields(
        settings, {{"companyName", Str("Other")}, {"noSuchField", Word("1")}}, &error,
        StoredFieldEditor::ReferenceResolver()));
    EXPECT_EQ(error, "PlayerSettings has no stored field \"noSuchField\"");
    // Here both names exist, and the second edit fails on the kind of its value instead.
    EXPECT_FALSE(StoredFieldEditor::SetFields(
        settings, {{"companyName", Str("Other")}, {"productName", List({Word("1")})}}, &error,
        StoredFieldEditor::ReferenceResolver()));
    EXPECT_EQ(Record(settings), before) << "nothing of a refused edit is kept";
}
} // namespace
