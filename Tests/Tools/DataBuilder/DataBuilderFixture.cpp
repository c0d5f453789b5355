/*
 * Runs the data builder on a description and gives the tests what they need to read the result
 * back. The object model and script runtime start once for each suite, while every test gets its
 * own folder with linked assemblies and its own persistent manager. A test builds first, then
 * either calls LoadScriptManager, which enters the folder for the rest of the test, or enters it
 * itself before loading by relative path. The last helpers turn script instances and transforms
 * into plain strings to compare.
 */
#include "Tests/Tools/DataBuilder/DataBuilderFixture.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"
#include "Tools/DataBuilder/DataDescriptionParser.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

#include <unistd.h>

#include <sstream>

void DataBuilderFixture::SetUpTestSuite()
{
    InitializeObjectModelForTests();
    ASSERT_TRUE(StartScriptingRuntimeForTests());
}

void DataBuilderFixture::SetUp()
{
    m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
    ASSERT_TRUE(CreateDirectory(m_Folder / "Managed"));
    for (const char* assembly : {"VektuEngine.dll", "VektuDemo.dll"})
    {
        // The assemblies are linked, not copied, so the folder holds no second version of them. A
        // failing link stops the set-up and prints the path.
        const std::string path = GetEngineAssemblyFolder() + "/" + assembly;
        ASSERT_EQ(symlink(path.c_str(), (m_Folder / "Managed/" + assembly).c_str()), 0) << path;
    }
}

void DataBuilderFixture::TearDown()
{
    // The order matters: the objects are unloaded while the manager they were read through still
    // exists, and the current directory is given up last. In tests that never called
    // LoadScriptManager, m_InFolder is null and its reset does nothing.
    UnloadStoredObjectsForTests();
    m_Manager.reset();
    m_InFolder.reset();
}

std::vector<std::string> DataBuilderFixture::Build(const std::string& text)
{
    DataDescription description;
    std::vector<std::string> errors;
    // A description that does not parse never reaches the builder, so its errors are from parsing
    // alone. Otherwise the builder adds its own to the same, still separate list.
    if (!DataDescriptionParser::Parse(text, "test", &description, &errors))
        return errors;
    DataFolderBuilder builder(description, "test");
    builder.Build(m_Folder.Path(), &errors);
    return errors;
}

void DataBuilderFixture::ExpectRefused(const std::string& text,
                                       const std::vector<std::string>& errors)
{
    // What the script runtime logs while it loads is not the description's mistake.
    LogCapture quiet;
    EXPECT_EQ(Build(text), errors);
    // The main data file stands for the whole output here: its absence is taken as the sign that
    // nothing was written.
    EXPECT_FALSE(IsFileCreated(m_Folder / "mainData"));
}

MonoManager* DataBuilderFixture::LoadScriptManager()
{
    // The remap is set before the load below, so that built-in resources needed from then on are
    // already found in the folder.
    m_Manager->SetPathRemap(PersistentManager::kBuiltinResourcesPath,
                            m_Folder / "vektu default resources");
    m_InFolder = std::make_unique<ScopedCurrentDirectory>(m_Folder.Path());
    // The file ID of a manager is its ManagerContext index plus one, as file IDs start at 1.
    return Load<MonoManager>("mainData", ManagerContext::kMonoManager + 1);
}

std::map<std::string, std::string> DataBuilderFixture::FieldsOf(MonoBehaviour& fieldShow)
{
    std::map<std::string, std::string> fields;
    MonoObject* instance = fieldShow.GetInstance();
    MonoMethod* describe =
        instance != nullptr
            ? mono_class_get_method_from_name(mono_object_get_class(instance), "Describe", 0)
            : nullptr;
    // Reached both without an instance and with a class that has no parameterless Describe.
    // ADD_FAILURE is used because the ASSERT macros need a function that returns void; the caller
    // gets an empty map.
    if (describe == nullptr)
    {
        ADD_FAILURE() << "not a FieldShow with an instance";
        return fields;
    }
    MonoObject* exception = nullptr;
    // Passing the exception pointer makes Mono hand back a managed exception there, so it can be
    // reported as a test failure with its message.
    MonoObject* text = mono_runtime_invoke(describe, instance, nullptr, &exception);
    if (exception != nullptr || text == nullptr)
    {
        MonoString* message =
            exception != nullptr ? mono_object_to_string(exception, nullptr) : nullptr;
        ADD_FAILURE() << "Describe threw " << (message != nullptr ? MonoStringToCpp(message) : "");
        return fields;
    }
    std::istringstream lines(MonoStringToCpp(reinterpret_cast<MonoString*>(text)));
    for (std::string line; std::getline(lines, line);)
    {
        // Splits at the first " = ", three characters long, so a value may contain the separator
        // itself: "a = b = c" gives the field a the value "b = c". Lines without it are skipped,
        // and a repeated name keeps its last value.
        const size_t equals = line.find(" = ");
        if (equals != std::string::npos)
            fields[line.substr(0, equals)] = line.substr(equals + 3);
    }
    return fields;
}

std::string DataBuilderFixture::NameOf(Transform* transform)
{
    // A missing transform gives the text "null", so a test can compare references that may be
    // empty without checking them first.
    return transform != nullptr ? transform->GetGameObject()->GetName() : "null";
}
