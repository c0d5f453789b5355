/*
 * Checks how a script asset is tied to its managed class: the type it is given, the table of
 * callback methods found in the class, the errors for callbacks with unusable signatures, the
 * stored record, and the registry of scripts made at run time. MakeScript takes a fixture class
 * through Init and AwakeFromLoad, after which the tests read the method table by slot. Errors are
 * logged while the script is being made, so a LogCapture has to exist before MakeScript is called.
 * Scripts collected in the fixture are destroyed in TearDown.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ManagedTestHarness.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>

namespace
{
// The initializer runs before main, which registers the environment in time for GoogleTest to set
// it up ahead of the first test. GoogleTest takes ownership, so nothing here deletes it.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

const char kFixtureNamespace[] = "VektuTests.Mono";

MonoClass* FixtureClass(const char* name, const char* nameSpace = kFixtureNamespace)
{
    return mono_class_from_name(GetManagedTestAssemblyImage(), nameSpace, name);
}

// The method table begins with the fixed callbacks and continues with the engine's messages from
// kMessageSlotStart. A message with handler index 3, for example, sits in slot kMessageSlotStart +
// 3. The index is asked for by name, so the tests do not depend on the order of registration.
int MessageSlot(const char* messageName)
{
    return MonoScript::kMessageSlotStart +
           Vektu::GameObject::GetMessageHandler().MessageNameToIndex(messageName);
}

class MonoScriptTest : public testing::Test
{
protected:
    // Destroys what was pushed to scripts, so a test that destroys a script itself must keep it
    // out of that list, or it would be destroyed twice.
    void TearDown() override
    {
        for (MonoScript* script : scripts)
            DestroySingleObject(script);
    }

    // A script asset named after the class and woken as one read from a file.
    MonoScript* MakeScript(MonoClass* klass)
    {
        MonoScript* script = static_cast<MonoScript*>(
            Object::Produce(ClassID(MonoScript), 0, kMemBaseObject, kCreateOnMainThread));
        // Recorded straight after creation, so TearDown cleans up even when a later check ends the
        // test early.
        scripts.push_back(script);
        // Init comes before the wake because waking finds the class by the names the script holds;
        // the stored-record test shows the same step for a script whose names came from a file.
        script->Init(klass);
        script->AwakeFromLoad(kDidLoadFromDisk);
        return script;
    }

    MonoScript* MakeScript(const char* name) { return MakeScript(FixtureClass(name)); }

    // An empty slot gives an empty string, so a missing callback shows as a readable mismatch and
    // not as a crash.
    std::string MethodName(MonoScript* script, int slot)
    {
        MonoMethod* method = script->GetMethod(slot);
        return method != nullptr ? mono_method_get_name(method) : "";
    }

    // Names the class that declares the method, which for an inherited callback differs from the
    // script's own class.
    std::string DeclaringClass(MonoScript* script, int slot)
    {
        MonoMethod* method = script->GetMethod(slot);
        return method != nullptr ? mono_class_get_name(mono_method_get_class(method)) : "";
    }

    std::vector<MonoScript*> scripts;
};

TEST_F(MonoScriptTest, ScriptTypeFollowsTheClass)
{
    // The column rebuilt is what Rebuild returns for the same class: true for the two usable
    // kinds, false for a class without a script base and for an abstract one.
    struct Row
    {
        const char* className;
        MonoScript::ScriptType type;
        bool rebuilt;
    } const rows[] = {
        {"PlainCallbacks", MonoScript::kScriptTypeMonoBehaviourDerived, true},
        {"DataObject", MonoScript::kScriptTypeScriptableObjectDerived, true},
        {"NoScriptBase", MonoScript::kScriptTypeEditorScriptableObjectDerived, false},
        {"AbstractScript", MonoScript::kScriptTypeClassIsAbstract, false},
    };
    for (const Row& row : rows)
    {
        MonoScript* script = MakeScript(row.className);
        EXPECT_EQ(script->GetScriptType(), row.type) << row.className;
        EXPECT_EQ(script->Rebuild(FixtureClass(row.className)), row.rebuilt) << row.className;
        // A script that cannot be used still keeps its class, so a non-null class does not mean
        // that the script is usable. GetScriptType has to be asked as well.
        EXPECT_EQ(script->GetClass(), FixtureClass(row.className)) << row.className;
    }
    MonoScript* missing = MakeScript("PlainCallbacks");
    // Rebuilding with null stands for a class that has disappeared: the type changes to not found,
    // the class is dropped, and method lookups then give null even for Update, which the class had
    // before.
    EXPECT_FALSE(missing->Rebuild(nullptr));
    EXPECT_EQ(missing->GetScriptType(), MonoScript::kScriptTypeClassNotFound);
    EXPECT_EQ(missing->GetClass(), nullptr);
    EXPECT_EQ(missing->FindMethod("Update"), nullptr);
}

TEST_F(MonoScriptTest, InitNamesTheClassAndItsAssembly)
{
    MonoScript* script = MakeScript("PlainCallbacks");
    EXPECT_EQ(script->GetScriptClassName(), "PlainCallbacks");
    EXPECT_EQ(script->GetNameSpace(), kFixtureNamespace);
    EXPECT_EQ(script->GetScriptFullClassName(), "VektuTests.Mono.PlainCallbacks");
    // With a start position of 0, rfind matches at the beginning or not at all, which makes this a
    // prefix check. What follows "Version=" stays open.
    EXPECT_EQ(script->GetAssemblyName().rfind("Tests.Managed.Runtime.Mono, Version=", 0), 0u)
        << script->GetAssemblyName();
    EXPECT_EQ(script->GetPropertiesHash(), 0u);

    MonoScript* global = MakeScript(FixtureClass("GlobalScript", ""));
    // Outside any namespace the full name is the bare class name, without a leading dot.
    EXPECT_EQ(global->GetScriptFullClassName(), "GlobalScript");
    EXPECT_EQ(global->GetScriptType(), MonoScript::kScriptTypeMonoBehaviourDerived);
}

TEST_F(MonoScriptTest, StandardCallbacksFillTheirSlots)
{
    MonoScript* script = MakeScript("PlainCallbacks");
    const int messageCount = Vektu::GameObject::GetMessageHandler().GetMessageCount();
    // The table is sized by what can be called, not by what the class implements. An unimplemented
    // callback keeps its slot with a null method, as LateUpdate does at the end of this test, so
    // whoever reads a slot must check for null.
    ASSERT_EQ(script->GetMethods().size(),
              static_cast<size_t>(MonoScript::kMessageSlotStart + messageCount));
    EXPECT_EQ(MethodName(script, MonoScript::kAwake), "Awake");
    EXPECT_EQ(MethodName(script, MonoScript::kUpdate), "Update");
    EXPECT_EQ(MethodName(script, MonoScript::kGUI), "OnGUI");
    // A plain Start fills both of its slots.
    EXPECT_EQ(MethodName(script, MonoScript::kStart), "Start");
    EXPECT_EQ(MethodName(script, MonoScript::kCoroutineStart), "Start");
    EXPECT_EQ(script->GetMethod(MonoScript::kLateUpdate), nullptr);
}

TEST_F(MonoScriptTest, CoroutineStartTakesOnlyItsCoroutineSlot)
{
    LogCapture capture;
    MonoScript* script = MakeScript("CoroutineStart");
    // The two slots tell the forms of Start apart: a plain one fills both, while one that is a
    // coroutine leaves kStart empty. A coroutine Main leaves kMain empty in the same way.
    EXPECT_EQ(script->GetMethod(MonoScript::kStart), nullptr);
    EXPECT_EQ(MethodName(script, MonoScript::kCoroutineStart), "Start");
    EXPECT_EQ(script->GetMethod(MonoScript::kMain), nullptr);
    EXPECT_EQ(MethodName(script, MonoScript::kCoroutineMain), "Main");
    // Start and Main are allowed to be coroutines, so nothing is reported, unlike for Update in
    // the next test.
    EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(MonoScriptTest, RejectedCallbacksAreReportedAndLeftOut)
{
    // A row names a fixture class with one bad callback, the slot that must stay empty, and the
    // full error text.
    struct Row
    {
        const char* className;
        int slot;
        const char* error;
    } const rows[] = {
        {"CoroutineUpdate", MonoScript::kUpdate, "Script error: Update() can not be a coroutine."},
        {"UpdateWithParameter", MonoScript::kUpdate,
         "Script error: Update() can not take parameters."},
        {"AudioFilterOfWrongTypes", MonoScript::kAudioFilterRead,
         "Script error: OnAudioFilterRead.\nThe function parameters have to be of type: Single[] "
         "and Int32.\nThe function will be ignored."},
        {"AudioFilterOfOneParameter", MonoScript::kAudioFilterRead,
         "Script error: OnAudioFilterRead.\nThe function must have exactly 2 parameters.\nThe "
         "function will be ignored."},
    };
    for (const Row& row : rows)
    {
        LogCapture capture;
        MonoScript* script = MakeScript(row.className);
        EXPECT_EQ(script->GetMethod(row.slot), nullptr) << row.className;
        // One message per script: the callback is reported once even though making the script
        // takes two steps, Init and the wake. The assertion also protects the index below.
        ASSERT_EQ(capture.Messages().size(), 1u) << row.className;
        EXPECT_EQ(capture.Messages()[0].text, row.error);
        EXPECT_EQ(capture.Messages()[0].logType, LogType_Error);
    }
}

TEST_F(MonoScriptTest, ParameterChecksAcceptMatchingAndObjectParameters)
{
    // One capture spans both scripts, so a complaint about either of them fails the final check.
    LogCapture capture;
    EXPECT_EQ(MethodName(MakeScript("AudioFilter"), MonoScript::kAudioFilterRead),
              "OnAudioFilterRead");
    // One parameter of type object is accepted where a bit stream is expected.
    EXPECT_EQ(MethodName(MakeScript("NetworkViewSerializer"), MonoScript::kSerializeNetView),
              "OnSerializeNetworkView");
    EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(MonoScriptTest, DerivedScriptsSeeTheirOwnMethodsBeforeTheBase)
{
    // The search goes from the script's class up to its bases and takes the first match, so a
    // redefined Update hides the one in BaseScript.
    EXPECT_EQ(DeclaringClass(MakeScript("RedefinesUpdate"), MonoScript::kUpdate),
              "RedefinesUpdate");
    MonoScript* inherits = MakeScript("InheritsUpdate");
    // Methods found in a base class fill the slots of the derived script, so InheritsUpdate
    // answers for both callbacks without declaring them.
    EXPECT_EQ(DeclaringClass(inherits, MonoScript::kUpdate), "BaseScript");
    EXPECT_EQ(DeclaringClass(inherits, MonoScript::kLateUpdate), "BaseScript");
    // The walk stops before the engine's behaviour base class.
    EXPECT_EQ(inherits->FindMethod("ToString"), nullptr);
    EXPECT_EQ(inherits->FindMethod("GetInstanceID"), nullptr);
}

TEST_F(MonoScriptTest, MessageMethodsAreCheckedAgainstTheirParameter)
{
    LogCapture capture;
    // A single class declares all the messages of the table below, so its one load logs all the
    // errors that are checked afterwards.
    MonoScript* script = MakeScript("Messages");
    struct Row
    {
        const char* message;
        bool accepted;
    } const rows[] = {
        {"OnCollisionEnter", true},  {"OnCollisionExit", false}, {"OnTriggerEnter", true},
        {"OnTriggerExit", false},    {"OnJointBreak", true},     {"OnApplicationPause", true},
        {"OnLevelWasLoaded", true},  {"OnBecameVisible", false}, {"OnApplicationQuit", false},
        {"OnBecameInvisible", true},
    };
    // The slot is empty for a refused message, so such a message is dropped when the script is
    // loaded and not when it is sent.
    for (const Row& row : rows)
        EXPECT_EQ(script->GetMethod(MessageSlot(row.message)) != nullptr, row.accepted)
            << row.message;

    const char* const errors[] = {
        "Script error: OnCollisionExit\nThis message parameter has to be of type: Collision\nThe "
        "message will be ignored.",
        "Script error: OnTriggerExit\nThis message parameter has to be of type: Collider\nThe "
        "message will be ignored.",
        "Script error: OnBecameVisible\nThe message may not have any parameters.\nThe message "
        "will be ignored.",
        "Script error: OnApplicationQuit\nThe message must have 0 or 1 parameters.\nThe message "
        "will be ignored.",
    };
    for (const char* error : errors)
        EXPECT_TRUE(capture.Contains(error)) << error << "\nlogged:\n" << capture.Console();
    // The four rejected rows match the four errors. An equal count shows that none of the six
    // accepted messages caused a complaint and that none of the rejected ones was reported twice.
    EXPECT_EQ(capture.Messages().size(), std::size(errors));
}

TEST_F(MonoScriptTest, StoredRecordKeepsTheNamedPartAndTheScriptFields)
{
    MonoScript* script = MakeScript("PlainCallbacks");
    script->SetName("PlainCallbacks");
    // A negative value also shows that the sign survives the round trip.
    script->SetExecutionOrder(-7);
    const dynamic_array<unsigned char> bytes = WriteObject(*script);

    // The copy is produced without Init, so whatever it knows about the class must have come from
    // the bytes. It is pushed by hand because MakeScript did not create it.
    MonoScript* copy = static_cast<MonoScript*>(
        Object::Produce(ClassID(MonoScript), 0, kMemBaseObject, kCreateOnMainThread));
    scripts.push_back(copy);
    // Reading must consume the record exactly. A smaller count would mean that the reader and the
    // writer disagree about the fields.
    EXPECT_EQ(ReadObject(*copy, bytes), bytes.size());
    EXPECT_STREQ(copy->GetName(), "PlainCallbacks");
    EXPECT_EQ(copy->GetExecutionOrder(), -7);
    EXPECT_EQ(copy->GetScriptFullClassName(), "VektuTests.Mono.PlainCallbacks");
    EXPECT_EQ(copy->GetAssemblyName(), script->GetAssemblyName());
    // Neither the type nor the class is part of the record: reading restores the names, and the
    // wake then finds the class from them.
    EXPECT_EQ(copy->GetScriptType(), MonoScript::kScriptTypeNotInitialized);
    copy->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(copy->GetClass(), FixtureClass("PlainCallbacks"));

    const TypeTree tree = DescribeObject(*script);
    // The version, the field names and their order are the stored layout. Adding, renaming or
    // moving a field changes what is written, and this expectation has to change with it.
    EXPECT_EQ(tree.m_Version, 4);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_FieldName);
    EXPECT_EQ(names, (std::vector<std::string>{"m_Name", "m_ExecutionOrder", "m_PropertiesHash",
                                               "m_ClassName", "m_Namespace", "m_AssemblyName",
                                               "m_IsEditorScript"}));
}

TEST_F(MonoScriptTest, RuntimeScriptRegistryFindsScriptsAndForgetsDestroyedOnes)
{
    MonoScriptManager& registry = GetMonoManager().GetScriptManager();
    // These two scripts stay out of the fixture's list because the test destroys them itself.
    MonoScript* plain = CreateMonoScriptFromScriptingType(FixtureClass("PlainCallbacks"));
    MonoScript* data = CreateMonoScriptFromScriptingType(FixtureClass("DataObject"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetScriptType(), MonoScript::kScriptTypeMonoBehaviourDerived);

    // The registry is asked in three ways: by class name alone, by the managed class, and by name,
    // namespace and assembly together.
    EXPECT_EQ(registry.FindRuntimeScript("DataObject"), data);
    EXPECT_EQ(registry.FindRuntimeScript(FixtureClass("PlainCallbacks")), plain);
    EXPECT_EQ(
        registry.FindRuntimeScript("PlainCallbacks", kFixtureNamespace, plain->GetAssemblyName()),
        plain);
    // The name and the assembly match but the namespace does not, so nothing is found: all three
    // parts count.
    EXPECT_EQ(registry.FindRuntimeScript("PlainCallbacks", "Other", plain->GetAssemblyName()),
              nullptr);

    // Counted with both scripts registered and compared as a difference, so scripts that other
    // code has registered do not matter.
    const size_t registered = registry.GetAllScripts().size();
    DestroySingleObject(plain);
    // Destroying a script also takes it out of the registry, which would otherwise hand out a
    // dangling pointer.
    EXPECT_EQ(registry.FindRuntimeScript("PlainCallbacks"), nullptr);
    EXPECT_EQ(registry.GetAllScripts().size(), registered - 1);
    DestroySingleObject(data);
    // DataObject was still registered after plain went away, and leaves the registry with its own
    // destruction.
    EXPECT_EQ(registry.FindRuntimeScript("DataObject"), nullptr);
}
} // namespace
