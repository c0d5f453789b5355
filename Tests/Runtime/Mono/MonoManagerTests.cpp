/*
 * Takes a MonoManager through its life: taking its manager slot, being stored and read, loading
 * assemblies from a data folder, and answering class and method look-ups from what was loaded.
 * Many tests go through the fixture's Reload, which makes a manager for a list of assembly names
 * and loads them with the data folder as current directory. The position of a name in that list
 * matters, since the engine assembly is expected at index 0 and the first two indexes are
 * attempted even without a file. Managers share one slot and a pair of global class tables, so a
 * test that makes a further manager also has to destroy it.
 */
#include "Runtime/Mono/MonoManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Each test makes its own manager in slot 5 and destroys it again.
class MonoManagerTest : public testing::Test
{
protected:
    // If the runtime does not start, the failed assertion in the set-up makes googletest skip the
    // test body, so no test runs without a runtime.
    void SetUp() override
    {
        InitializeObjectModelForTests();
        ASSERT_TRUE(StartScriptingRuntimeForTests());
    }
    void TearDown() override
    {
        // The pointer is null when a test has destroyed its manager itself or stopped before
        // making one. A test that destroys it early must also reset the pointer, or it would be
        // destroyed twice here.
        if (manager != nullptr)
            DestroySingleObject(manager);
    }

    // Makes a new manager on each call and overwrites the pointer to the last one, so a test that
    // calls it again has to destroy the earlier manager first.
    MonoManager::ReloadResult Reload(const std::vector<std::string>& names,
                                     const std::string& dataFolder)
    {
        manager = ProduceScriptManagerForTests(names);
        // Assembly paths are relative ("Managed/..."), so the folder must be current before the
        // mask is computed, as the mask depends on which files exist. The former directory comes
        // back on return.
        ScopedCurrentDirectory current(dataFolder);
        LogCapture quiet;
        const MonoManager::ReloadResult result =
            manager->ReloadAssembly(manager->GetAvailableDllAssemblyMask());
        // The text is copied out while the capture still exists, because it ends with this
        // function.
        reloadLog = quiet.Console();
        return result;
    }

    MonoManager* manager = nullptr;
    // What the last Reload printed and logged.
    std::string reloadLog;
    // The build's data folder, whose "Managed" holds the engine assembly; loaded from there, the
    // assembly keeps the path every other test of the process finds it under.
    const std::string engineOnly = DeleteLastPathNameComponent(GetEngineAssemblyFolder());
};

// Gives the full name, such as "VektuEngine.Object". A null class becomes "null", so a failed
// look-up shows up as a readable mismatch and is not passed on to Mono.
std::string ClassName(MonoClass* klass)
{
    return klass != nullptr
               ? std::string(mono_class_get_namespace(klass)) + "." + mono_class_get_name(klass)
               : "null";
}

TEST_F(MonoManagerTest, LivesInItsManagerSlotUntilDestroyed)
{
    manager = ProduceScriptManagerForTests({});
    EXPECT_EQ(GetMonoManagerPtr(), manager);
    EXPECT_EQ(&GetScriptingManager(), manager);
    EXPECT_EQ(manager->GetClassID(), 116);
    EXPECT_EQ(Object::GetSuperClassID(116), ClassID(GlobalGameManager));
    DestroySingleObject(manager);
    // Reset so that the tear-down does not destroy the manager a second time.
    manager = nullptr;
    EXPECT_EQ(GetMonoManagerPtr(), nullptr);
    // After a load these globals point into the manager's own tables, so they have to be null once
    // it is gone.
    EXPECT_EQ(gClassIDToClass, nullptr);
    EXPECT_EQ(gClassIDToVTable, nullptr);
}

TEST_F(MonoManagerTest, StoredRecordRoundTripsScriptsAndAssemblyNames)
{
    manager = ProduceScriptManagerForTests({"VektuEngine.dll", "Game.dll"});
    manager->GetScriptManager().GetAllScripts().insert(PPtr<MonoScript>(-40));
    manager->GetScriptManager().GetAllScripts().insert(PPtr<MonoScript>(12));
    const dynamic_array<unsigned char> bytes = WriteObject(*manager);

    // The script set as a count and its references in order (in memory form the instance ID and
    // a zero), then the names with their lengths.
    const int32_t expectedHead[] = {2, -40, 0, 12, 0, 2, 15};
    // Seven numbers make 28 bytes, and a shorter record must stop the test before memcmp reads
    // past its end. The last number, 15, is the length of "VektuEngine.dll".
    ASSERT_GE(bytes.size(), sizeof(expectedHead));
    EXPECT_EQ(memcmp(bytes.data(), expectedHead, sizeof(expectedHead)), 0);

    MonoManager* copy = ProduceScriptManagerForTests({});
    const size_t end = ReadObject(*copy, bytes);
    // The read must end exactly at the end of the record, or the two sides disagree about its
    // fields.
    EXPECT_EQ(end, bytes.size());
    EXPECT_EQ(copy->GetAssemblyNames(), (std::vector<std::string>{"VektuEngine.dll", "Game.dll"}));
    std::vector<int> ids;
    for (const PPtr<MonoScript>& script : copy->GetScriptManager().GetAllScripts())
        ids.push_back(script.GetInstanceID());
    // The IDs come back in ascending order with the negative one first, the same order in which
    // they were stored.
    EXPECT_EQ(ids, (std::vector<int>{-40, 12}));
    // The copy took the slot; the original is destroyed by the fixture.
    DestroySingleObject(copy);
}

TEST_F(MonoManagerTest, ManagerReadFromAMainDataFileLoadsItsAssembliesWhenItWakes)
{
    // The main data file as the data builder writes it, with the manager's record.
    MonoManager* stored = ProduceScriptManagerForTests({"VektuEngine.dll", "Missing.dll"});
    SerializedFileWriter writer;
    writer.AddObject(3, ClassID(MonoManager), *stored);
    // Destroyed before the file is read, so the manager found in the slot below can only be the
    // one that was read.
    DestroySingleObject(stored);
    TemporaryFolder folder;
    ASSERT_TRUE(writer.WriteToFile(folder / "mainData"));

    SerializedFile file;
    ResourceImageGroup noImages;
    ASSERT_TRUE(file.InitializeRead(folder / "mainData", noImages, 7168, 2, 0));
    Object* read = nullptr;
    bool typeTreeChanged = false;
    file.ReadObject(3, 10002, kCreateOnMainThread, true, nullptr, &typeTreeChanged, &read);
    manager = dynamic_pptr_cast<MonoManager>(read);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GetMonoManagerPtr(), manager);
    EXPECT_EQ(manager->GetAssemblyNames(),
              (std::vector<std::string>{"VektuEngine.dll", "Missing.dll"}));
    // Reading the record fills in the names but loads nothing; the assemblies follow in
    // AwakeFromLoad.
    EXPECT_EQ(manager->GetEngineImage(), nullptr);

    // The directory has to be set before the manager wakes, since that is when the relative
    // assembly paths are opened.
    ScopedCurrentDirectory current(engineOnly);
    LogCapture capture;
    manager->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_NE(manager->GetEngineImage(), nullptr);
    // The missing name is at index 1, which is attempted without a file check, so its failure is
    // reported.
    EXPECT_TRUE(capture.Contains("Loading script assembly \"Managed/Missing.dll\" failed!"));
}

TEST_F(MonoManagerTest, TypeTreeIsVersionTwoWithTheStoredFieldsOnly)
{
    manager = ProduceScriptManagerForTests({});
    const TypeTree tree = DescribeObject(*manager);
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_FieldName);
    // The comparison is exact and in order, so a field added to, dropped from or moved in the
    // record fails here.
    EXPECT_EQ(names, (std::vector<std::string>{"m_Scripts", "m_AssemblyNames"}));
}

TEST_F(MonoManagerTest, AssemblyPathsAndMaskFollowTheManagedFolder)
{
    // The repeated engine name at index 3 has a file while index 2 has none, so the mask has to
    // skip one entry and still set the one after it.
    manager = ProduceScriptManagerForTests(
        {"VektuEngine.dll", "Absent1.dll", "Absent2.dll", "VektuEngine.dll"});
    ScopedCurrentDirectory current(engineOnly);
    EXPECT_EQ(manager->GetAssemblyPath(1), "Managed/Absent1.dll");
    const dynamic_bitset mask = manager->GetAvailableDllAssemblyMask();
    ASSERT_EQ(mask.size(), 4u);
    // Indexes 0 and 1 are always attempted; later ones only when their file exists.
    EXPECT_TRUE(mask.test(0));
    EXPECT_TRUE(mask.test(1));
    EXPECT_FALSE(mask.test(2));
    EXPECT_TRUE(mask.test(3));
    EXPECT_EQ(manager->GetAssemblyIndexFromAssemblyName("Absent2.dll"), 2);
    // Names are compared with their case, and an unknown name gives -1.
    EXPECT_EQ(manager->GetAssemblyIndexFromAssemblyName("absent2.dll"), -1);
}

TEST_F(MonoManagerTest, ReloadLoadsTheEngineAssemblyAndFillsTheTables)
{
    EXPECT_EQ(Reload({"VektuEngine.dll"}, engineOnly), MonoManager::kReloadSucceeded);
    const std::string console = reloadLog;
    EXPECT_NE(console.find("Begin MonoManager ReloadAssembly\n"), std::string::npos);
    EXPECT_NE(console.find("Loading " + engineOnly +
                           "/Managed/VektuEngine.dll into Vektu Child Domain\n"),
              std::string::npos);
    EXPECT_NE(console.find("- Completed reload, in "), std::string::npos);
    EXPECT_LT(console.find("Begin MonoManager"), console.find("- Completed reload"));

    ASSERT_NE(manager->GetEngineImage(), nullptr);
    // An image's index is the position of its assembly in the name list. A null image gives -1 and
    // must not match an entry that has no image.
    EXPECT_EQ(manager->GetAssemblyIndexFromImage(manager->GetEngineImage()), 0);
    EXPECT_EQ(manager->GetAssemblyIndexFromImage(nullptr), -1);
    // The globals are the tables' own storage, not copies. Code that makes a table grow or move
    // has to set them again, or they would point at freed memory.
    EXPECT_EQ(gClassIDToClass, manager->GetClassIDToScriptingClassTable().data());
    EXPECT_EQ(gClassIDToVTable, manager->GetClassIDToVTableTable().data());
}

TEST_F(MonoManagerTest, ClassTableMapsEachNativeClassToItsNearestManagedTwin)
{
    // Asserted because the rows below index straight into the tables, which stay empty when the
    // engine assembly is not loaded.
    ASSERT_EQ(Reload({"VektuEngine.dll"}, engineOnly), MonoManager::kReloadSucceeded);
    struct Row
    {
        int classID;
        const char* managedClass;
    } const rows[] = {
        {ClassID(Object), "VektuEngine.Object"},
        {ClassID(TextAsset), "VektuEngine.TextAsset"},
        // No managed class of its own: the nearest native base's.
        {ClassID(MonoScript), "VektuEngine.TextAsset"},
        {ClassID(NamedObject), "VektuEngine.Object"},
        {ClassID(Component), "VektuEngine.Component"},
        {ClassID(MonoBehaviour), "VektuEngine.MonoBehaviour"},
        {ClassID(Transform), "VektuEngine.Transform"},
        {ClassID(MeshRenderer), "VektuEngine.MeshRenderer"},
        {ClassID(ClothRenderer), "VektuEngine.ClothRenderer"},
        {ClassID(TimeManager), "VektuEngine.Object"},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(ClassName(manager->ClassIDToScriptingClass(row.classID)), row.managedClass)
            << Object::ClassIDToString(row.classID);
        // Both tables use the class ID as index, so a class that borrows its base's managed class
        // needs an entry here as well.
        EXPECT_NE(manager->GetClassIDToVTableTable()[row.classID], nullptr);
    }
    // A class ID no class has stays empty.
    EXPECT_EQ(manager->ClassIDToScriptingClass(7), nullptr);

    MonoObject* wrapper = InstantiateScriptingWrapperForClassID(ClassID(TextAsset));
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ClassName(mono_object_get_class(wrapper)), "VektuEngine.TextAsset");
    // No managed class stands under this ID, so the answer is null and not a wrapper of some base
    // class.
    EXPECT_EQ(InstantiateScriptingWrapperForClassID(7), nullptr);
}

TEST_F(MonoManagerTest, CommonClassesReportMissingRequiredEntriesOnly)
{
    ASSERT_EQ(Reload({"VektuEngine.dll"}, engineOnly), MonoManager::kReloadSucceeded);
    // Searches the log kept by Reload, because missing common classes are reported during the load
    // and not when they are asked for.
    const auto logged = [this](const std::string& text)
    { return reloadLog.find(text) != std::string::npos; };
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    EXPECT_EQ(ClassName(common.engineObject), "VektuEngine.Object");
    EXPECT_EQ(ClassName(common.monoBehaviour), "VektuEngine.MonoBehaviour");
    EXPECT_EQ(ClassName(common.vector3), "VektuEngine.Vector3");
    EXPECT_EQ(ClassName(common.iEnumerator), "System.Collections.IEnumerator");
    EXPECT_EQ(ClassName(common.int32), "System.Int32");
    EXPECT_EQ(common.enumClass, mono_get_enum_class());
    EXPECT_EQ(common.unused, nullptr);
    EXPECT_NE(common.extractStringFromExceptionInternal, nullptr);
    EXPECT_NE(common.invokeMember, nullptr);
    EXPECT_NE(common.getRequiredComponents, nullptr);

    // Every required engine class has landed, so none is reported; optional ones that have not
    // stay null silently.
    EXPECT_EQ(ClassName(common.resolution), "VektuEngine.Resolution");
    EXPECT_EQ(ClassName(common.particle), "VektuEngine.Particle");
    EXPECT_FALSE(logged("couldn't be found! This might lead to random crashes later on!"))
        << reloadLog;
    EXPECT_EQ(ClassName(common.detailPrototype), "VektuEngine.DetailPrototype");
    EXPECT_FALSE(logged("Mono Class DetailPrototype couldn't be found"));
    EXPECT_EQ(ClassName(common.controllerColliderHit), "VektuEngine.ControllerColliderHit");
    EXPECT_EQ(ClassName(common.www), "VektuEngine.WWW");
    // The GUI's required methods are there, and so are the windows' optional ones.
    EXPECT_NE(common.internal_GetKeyboardControl, nullptr);
    EXPECT_NE(common.beginGUI, nullptr);
    EXPECT_FALSE(logged("Mono Class GUIUtility"));
    EXPECT_NE(common.beginWindows, nullptr);
    EXPECT_NE(common.endWindows, nullptr);
    EXPECT_FALSE(logged("BeginWindows"));

    // A class the engine image lacks is reported when required, and not when optional.
    LogCapture lookups;
    // The second argument marks the class as optional. The silent look-up has to come first: the
    // capture keeps everything logged, so the report from the required look-up would make the
    // check for silence fail.
    EXPECT_EQ(manager->GetBuiltinMonoClass("NoSuchEngineClass", true), nullptr);
    EXPECT_FALSE(lookups.Contains("NoSuchEngineClass"));
    EXPECT_EQ(manager->GetBuiltinMonoClass("NoSuchEngineClass", false), nullptr);
    EXPECT_TRUE(lookups.Contains("Mono Class NoSuchEngineClass couldn't be found! This might "
                                 "lead to random crashes later on!"));
}

TEST_F(MonoManagerTest, MissingAssemblyIsReportedAndTheOthersStillLoad)
{
    // Both names lack a file, but only the one at index 1 is attempted, and that single failure
    // decides the result.
    EXPECT_EQ(Reload({"VektuEngine.dll", "Missing.dll", "AlsoMissing.dll"}, engineOnly),
              MonoManager::kReloadAssemblyFailed);
    EXPECT_NE(reloadLog.find("Loading script assembly \"Managed/Missing.dll\" failed!"),
              std::string::npos);
    // Beyond index 1 a missing file is left out of the mask without a message.
    EXPECT_EQ(reloadLog.find("AlsoMissing"), std::string::npos);
    // The result reports a failure although the engine assembly is loaded and its classes are
    // filled in, so a result other than success does not mean that scripting is unavailable.
    EXPECT_NE(manager->GetEngineImage(), nullptr);
    EXPECT_NE(manager->GetCommonClasses().engineObject, nullptr);
}

TEST_F(MonoManagerTest, WithoutTheEngineAssemblyScriptingStaysUnavailable)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> assemblies;
    } const cases[] = {
        {"no assemblies", {}},
        {"engine assembly missing", {"Missing.dll"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // An empty list and a missing file at index 0 give the same result, as neither leaves an
        // engine image.
        EXPECT_EQ(Reload(test.assemblies, engineOnly), MonoManager::kReloadWithoutEngineAssembly);
        EXPECT_EQ(manager->GetEngineImage(), nullptr);
        // The class table stays empty, so making a wrapper must cope with a class ID beyond its
        // end and answer null.
        EXPECT_TRUE(manager->GetClassIDToScriptingClassTable().empty());
        EXPECT_EQ(manager->GetCommonClasses().engineObject, nullptr);
        EXPECT_EQ(InstantiateScriptingWrapperForClassID(ClassID(TextAsset)), nullptr);
        // Destroyed on each pass, because the next Reload would overwrite the pointer and lose
        // this manager.
        DestroySingleObject(manager);
        manager = nullptr;
    }
}

TEST_F(MonoManagerTest, UnreadableAssemblyIsReportedByItsLoadStep)
{
    // Declared before the directory change below, so on leaving the test the old directory is
    // restored first and the folder is removed after that.
    TemporaryFolder folder;
    CreateDirectory(folder / "Managed");
    WriteTextFile(folder / "Managed/Broken.dll", "not an assembly");
    manager = ProduceScriptManagerForTests({"Broken.dll"});
    ScopedCurrentDirectory current(folder.Path());
    LogCapture capture;
    // The file exists, so this failure comes from its contents. At index 0 it counts as having no
    // engine assembly.
    EXPECT_EQ(manager->ReloadAssembly(manager->GetAvailableDllAssemblyMask()),
              MonoManager::kReloadWithoutEngineAssembly);
    // Two messages are expected: one from the step that opens the assembly, and one from the
    // manager for the entry in its list.
    EXPECT_TRUE(capture.Contains("Failed loading assembly Managed/Broken.dll\n"));
    EXPECT_TRUE(capture.Contains("Loading script assembly \"Managed/Broken.dll\" failed!"));
}

TEST_F(MonoManagerTest, SecondReloadIsReportedReleasesTwinsAndStillLoads)
{
    ASSERT_EQ(Reload({"VektuEngine.dll"}, engineOnly), MonoManager::kReloadSucceeded);
    TextAsset* asset = static_cast<TextAsset*>(
        Object::Produce(ClassID(TextAsset), 0, kMemBaseObject, kCreateOnMainThread));
    MonoObject* twin = InstantiateScriptingWrapperForClassID(ClassID(TextAsset));
    // Ties the managed object to the native asset, so there is a twin for the second load to
    // release.
    asset->SetCachedScriptingObject(twin);

    LogCapture capture;
    ScopedCurrentDirectory current(engineOnly);
    // Called directly because the second load must run on the same manager; the fixture's Reload
    // would make a new one.
    EXPECT_EQ(manager->ReloadAssembly(manager->GetAvailableDllAssemblyMask()),
              MonoManager::kReloadSucceeded);
    EXPECT_TRUE(capture.Contains("Reload Assembly may not be called multiple times in the player"));
    // The native asset outlives the reload but loses its twin: both the cached object and the
    // handle are cleared, so nothing refers to an object from before the reload.
    EXPECT_EQ(asset->GetCachedScriptingObject(), nullptr);
    EXPECT_EQ(asset->GetScriptingHandle(), 0u);
    EXPECT_NE(manager->GetCommonClasses().engineObject, nullptr);
    DestroySingleObject(asset);
}

TEST_F(MonoManagerTest, ClassLookupsSearchTheLoadedImages)
{
    ASSERT_EQ(Reload({"VektuEngine.dll"}, engineOnly), MonoManager::kReloadSucceeded);
    EXPECT_EQ(ClassName(manager->GetMonoClass("Debug", "VektuEngine")), "VektuEngine.Debug");
    // The namespace has to match too: the class exists, but not in "System".
    EXPECT_EQ(manager->GetMonoClass("Debug", "System"), nullptr);
    EXPECT_EQ(
        ClassName(manager->GetMonoClassWithAssemblyName("Debug", "VektuEngine", "VektuEngine.dll")),
        "VektuEngine.Debug");
    // A full display name of an assembly the runtime has loaded.
    EXPECT_EQ(ClassName(manager->GetMonoClassWithAssemblyName(
                  "Debug", "VektuEngine", "VektuEngine, Version=0.0.0.0, Culture=neutral")),
              "VektuEngine.Debug");
    // An assembly the runtime has not loaded gives null, with the class and namespace the same as
    // in the look-up that succeeds above.
    EXPECT_EQ(
        manager->GetMonoClassWithAssemblyName("Debug", "VektuEngine", "NotLoaded, Version=1.0.0.0"),
        nullptr);
    EXPECT_NE(manager->FindStaticMonoMethod("StackTraceUtility", "SetProjectFolder"), nullptr);
    // The class exists and only the method is missing, which also answers null.
    EXPECT_EQ(manager->FindStaticMonoMethod("StackTraceUtility", "NoSuchMethod"), nullptr);
    // System.String comes from Mono's class library and not from an assembly in the manager's
    // list.
    EXPECT_EQ(ClassName(manager->GetClassLibraryType("System", "String")), "System.String");
    EXPECT_EQ(ClassName(FindScriptingClassWithName("VektuEngine", "Object")), "VektuEngine.Object");
}
} // namespace
