/*
 * Checks how the persistent manager deals with files: it numbers paths, hands out instance IDs for
 * objects stored in them, follows path remaps, opens files on demand and converts references on
 * reading and writing. Most tests build a file with SerializedFileWriter, put it in the temporary
 * folder through Write, turn a path and a path ID into an instance ID with IDOf and fetch the
 * object with Load. Naming a path and opening its file are separate steps, so many checks ask
 * IsStreamLoaded before and after an access. Each test gets its own manager, so the path numbers
 * and IDs of one test don't reach the next.
 */
#include "Runtime/File/File.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

namespace
{
typedef PersistentManagerTest PersistentManagerFilesTest;

TEST_F(PersistentManagerFilesTest, IsTheGlobalManagerWhileItLives)
{
    EXPECT_EQ(GetPersistentManager(), m_Manager.get());
    m_Manager.reset();
    EXPECT_EQ(GetPersistentManager(), nullptr);
    // TearDown unloads the stored objects before it resets the manager, so the test puts back a
    // manager built with the same arguments as SetUp uses.
    m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
}

TEST_F(PersistentManagerFilesTest, RegistersTheTypeRenamesOfOlderFiles)
{
    const std::pair<const char*, const char*> renames[] = {
        {"PPtr<TransformComponent>", "PPtr<Transform>"},
        {"TypelessData", "dynamic_array"},
        {"PPtr<EditorExtension>", "PPtr<Object>"},
    };
    for (const auto& rename : renames)
    {
        // One old name can have several new ones, hence a range instead of a single find. The
        // first entry of the range is compared here; Vector3f below is a name with two entries.
        auto range = gAllowTypeNameConversions.equal_range(rename.first);
        // An empty range has no entry to read, so the test must stop here before it dereferences
        // range.first.
        ASSERT_NE(range.first, range.second) << rename.first;
        EXPECT_STREQ(range.first->second, rename.second);
    }
    EXPECT_EQ(gAllowTypeNameConversions.count("Vector3f"), 2u);
}

// Lookup ignores case, but the spelling given first is the one the manager keeps and hands back.
TEST_F(PersistentManagerFilesTest, PathsThatDifferInCaseShareOneNumber)
{
    const int first = m_Manager->InsertPathName("Data/Level1", true);
    EXPECT_EQ(m_Manager->InsertPathName("data/LEVEL1", true), first);
    EXPECT_EQ(m_Manager->PathIDToPathName(first), "Data/Level1");
    // With false the call only looks up: an unknown path gives -1 and takes no number. That is why
    // the insertion after it still gets first + 1.
    EXPECT_EQ(m_Manager->InsertPathName("data/level2", false), -1);
    EXPECT_EQ(m_Manager->InsertPathName("data/level2", true), first + 1);
}

// An instance ID is bound to a path and a path ID on the first request and stays the same after
// that. New ones go up in steps of 2, whether or not the file exists.
TEST_F(PersistentManagerFilesTest, StoredObjectsGetEvenIDsWithoutTheirFileBeingOpened)
{
    const int first = IDOf("missing/file", 1);
    EXPECT_GT(first, 0);
    EXPECT_EQ(first % 2, 0);
    EXPECT_EQ(IDOf("missing/file", 1), first);
    EXPECT_EQ(IDOf("missing/file", 2), first + 2);
    EXPECT_FALSE(m_Manager->IsStreamLoaded("missing/file"));
    // Finding the class needs the file itself; as it can't be opened, the answer is -1 although
    // the object already has an ID.
    EXPECT_EQ(m_Manager->GetClassIDFromPathAndFileID("missing/file", 1), -1);

    // The first call moves the sequence on, so the next new ID is 10002. The second call doesn't
    // move it again: the next ID is simply 10004.
    m_Manager->DoneLoadingManagers();
    EXPECT_EQ(IDOf("missing/file", 3), 10002);
    m_Manager->DoneLoadingManagers();
    EXPECT_EQ(IDOf("missing/file", 4), 10004);
}

TEST_F(PersistentManagerFilesTest, PathRemapsKeepTheFirstTargetUntilRemoved)
{
    m_Manager->SetPathRemap("Library/Thing", "/first");
    // The key is the same apart from case, so this second target is ignored. An empty target, as
    // used below, removes the entry.
    m_Manager->SetPathRemap("library/thing", "/second");
    EXPECT_EQ(m_Manager->RemapToAbsolutePath("LIBRARY/THING"), "/first");
    m_Manager->SetPathRemap("library/thing", "");
    // The current directory belongs to the whole process, so it is put back at the end. The check
    // in between is an EXPECT, which lets the test go on to that line even when it fails.
    const std::string previous = File::GetCurrentDirectory();
    File::SetCurrentDirectory(m_Folder.Path());
    // Without a remap a relative path is resolved against the current directory, here the
    // temporary folder.
    EXPECT_EQ(m_Manager->RemapToAbsolutePath("library/thing"), Path("library/thing"));
    File::SetCurrentDirectory(previous);
}

TEST_F(PersistentManagerFilesTest, FilesOpenOnFirstUseAndRegisterTheirExternals)
{
    SerializedFileWriter writer;
    writer.AddEntry(Entry(1, "one", 1));
    writer.AddExternal(ExternalPath(Path("b")));
    writer.AddExternal(ExternalPath(Path("c")));
    const std::string a = Write("a", writer);
    EXPECT_FALSE(m_Manager->IsStreamLoaded(a));
    // The externals of a file get their path numbers when that file is opened; a has only been
    // written so far, so b is still unknown.
    EXPECT_EQ(m_Manager->InsertPathName(Path("b"), false), -1);

    // Asking for the class is the first use that opens a. Its externals then have numbers, yet
    // they stay closed until something needs them.
    EXPECT_EQ(m_Manager->GetClassIDFromPathAndFileID(a, 1), ClassID_StoredTestObject);
    EXPECT_EQ(m_Manager->GetClassIDFromPathAndFileID(a, 2), -1);
    EXPECT_TRUE(m_Manager->IsStreamLoaded(a));
    EXPECT_NE(m_Manager->InsertPathName(Path("c"), false), -1);
    EXPECT_FALSE(m_Manager->IsStreamLoaded(Path("c")));
    EXPECT_FALSE(m_Manager->HasMemoryOrCachedSerializedFile(a));
}

// A stored reference is a file index and a path ID. Index 0 means the file being read, and index n
// its nth external, so (1, 3) is object 3 of b. Whatever can't be resolved becomes instance ID 0.
TEST_F(PersistentManagerFilesTest, StoredReferencesResolveThroughTheReadFilesExternals)
{
    struct ReferenceCase
    {
        const char* name;
        int fileIndex;
        int pathID;
        // A function and not a number, so that IDOf is called after the object was read. The read
        // itself then has to bind the ID, with no help from the test.
        std::function<int()> expected;
    };
    const std::string a = Path("a");
    const std::string b = Path("b");
    const ReferenceCase cases[] = {
        {"into the file itself", 0, 5, [&] { return IDOf(a, 5); }},
        {"into its first external", 1, 3, [&] { return IDOf(b, 3); }},
        {"path ID 0 is no object", 1, 0, [] { return 0; }},
        {"an external the file does not have", 3, 1, [] { return 0; }},
        {"a negative file index", -1, 1, [] { return 0; }},
    };
    // The cases become objects 1 to 5 of the file in table order. The second loop counts the same
    // way, so the order of the table ties each object to its expectation.
    int pathID = 1;
    SerializedFileWriter writer;
    for (const ReferenceCase& test : cases)
        writer.AddEntry(Entry(pathID++, test.name, 0, test.fileIndex, test.pathID));
    // The order matters: b must be added first to be file index 1. With two externals in all,
    // index 3 is out of range.
    writer.AddExternal(ExternalPath(b));
    writer.AddExternal(ExternalPath(Path("c")));
    Write("a", writer);

    pathID = 1;
    for (const ReferenceCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        StoredTestObject* object = Load(IDOf(a, pathID++));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->reference.GetInstanceID(), test.expected());
    }
}

TEST_F(PersistentManagerFilesTest, WrittenReferencesAddTheirFileAsAnExternalOnce)
{
    const std::string a = Path("a");
    const std::string b = Path("b");
    SerializedFileWriter writer;
    {
        // While the scope is active, references are written relative to a. It collects the other
        // files they point into, so the objects must be added to the writer inside it.
        SerializedFileReferenceScope scope(*m_Manager, a);
        ASSERT_TRUE(scope.IsActive());
        for (int pathID : {1, 2, 3})
        {
            StoredTestObject* object = NewStoredTestObject<StoredTestObject>();
            object->SetName(("referrer" + std::to_string(pathID)).c_str());
            // Objects 1 and 2 refer to path IDs 5 and 6 of b, object 3 to path ID 9 of a itself.
            // None of these targets is stored anywhere; a reference needs only the ID.
            object->reference = PPtr<Object>(pathID == 3 ? IDOf(a, 9) : IDOf(b, 4 + pathID));
            writer.AddObject(pathID, ClassID_StoredTestObject, *object);
            UnloadObject(object);
        }
        // Has to come after the last object, when the list of referenced files is complete.
        scope.AddExternalsTo(writer);
    }
    EXPECT_FALSE(m_Manager->IsStreamLoaded(a));
    Write("a", writer);

    SerializedFile* file = m_Manager->GetSerializedFileInternal(a);
    ASSERT_NE(file, nullptr);
    // Two references into b share one external, and the reference into a itself adds none.
    ASSERT_EQ(file->GetExternalRefs().size(), 1u);
    EXPECT_EQ(file->GetExternalRefs()[0].pathName, b);
    EXPECT_EQ(Load(IDOf(a, 1))->reference.GetInstanceID(), IDOf(b, 5));
    EXPECT_EQ(Load(IDOf(a, 2))->reference.GetInstanceID(), IDOf(b, 6));
    EXPECT_EQ(Load(IDOf(a, 3))->reference.GetInstanceID(), IDOf(a, 9));
}

// File indices have a meaning only relative to a file being read or written. Without one, both
// conversions overwrite their output with zeros, which the starting values -1 and 3 make visible.
TEST_F(PersistentManagerFilesTest, ConversionsOutsideAReadGiveNothing)
{
    LocalSerializedObjectIdentifier local;
    local.localIdentifierInFile = 3;
    int instanceID = -1;
    m_Manager->LocalSerializedObjectIdentifierToInstanceIDInternal(local, instanceID);
    EXPECT_EQ(instanceID, 0);
    m_Manager->InstanceIDToLocalSerializedObjectIdentifierInternal(IDOf("x", 3), local);
    EXPECT_EQ(local.localSerializedFileIndex, 0);
    EXPECT_EQ(local.localIdentifierInFile, 0);
}

TEST_F(PersistentManagerFilesTest, CompanionFilesBesideAFileServeItsArrays)
{
    const std::string image = "stored in the image";
    ASSERT_TRUE(WriteBytesToFile(image.data(), image.size(), Path("level.res")));
    SerializedFileWriter writer;
    SerializedFileWriter::ObjectEntry entry;
    entry.pathID = 1;
    entry.classID = ClassID_ImagedTestObject;
    // The name "i" with its length and padding, then a length of 5 and an offset of 10. Counted
    // from 0, bytes 10 to 14 of the companion file are "the i".
    entry.data = ByteBuilder().Int32(1).Chars("i").Zeros(3).Int32(5).Int32(10).Bytes();
    writer.AddEntry(entry);
    const std::string level = Write("level", writer);

    ImagedTestObject* object =
        dynamic_cast<ImagedTestObject*>(PPtr<Object>(IDOf(level, 1)).operator Object*());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(std::string(object->imageBytes.begin(), object->imageBytes.end()), "the i");
}

TEST_F(PersistentManagerFilesTest, TheBuiltinResourcesAreHiddenAndNotVersionChecked)
{
    SerializedFileWriter writer;
    writer.SetEngineVersion("an older engine");
    writer.AddEntry(Entry(1, "default", 1));
    const std::string onDisk = Write("vektu default resources", writer);
    // The remap key and the path asked for below differ in case and still match, so the load ends
    // up at the file on disk.
    m_Manager->SetPathRemap("library/vektu default resources", onDisk);

    StoredTestObject* object = Load(IDOf("Library/Vektu Default Resources", 1));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetHideFlags(), Object::kHideFlagsMask);
}

TEST_F(PersistentManagerFilesTest, FilesFromMemoryAndFromDiskAreOpenedUnderTheirNames)
{
    SerializedFileWriter writer;
    writer.AddEntry(Entry(1, "bundled", 7));
    const std::vector<uint8_t> bytes = writer.Write();
    MemoryBlockFile blocks(bytes, 32);
    ASSERT_TRUE(m_Manager->LoadMemoryBlockStream("CustomAssetBundle-1", blocks.Blocks(), 32,
                                                 blocks.DataEnd()));
    // The name is already open, and a different case doesn't make it a new one, so the call fails
    // and the open stream stays.
    EXPECT_FALSE(m_Manager->LoadMemoryBlockStream("customassetbundle-1", blocks.Blocks(), 32,
                                                  blocks.DataEnd()));
    EXPECT_TRUE(m_Manager->HasMemoryOrCachedSerializedFile("CustomAssetBundle-1"));
    EXPECT_EQ(Load(IDOf("CustomAssetBundle-1", 1))->value, 7);

    // The stored file starts behind 48 bytes of padding; the same 48 is passed as the offset when
    // the container is opened.
    std::vector<uint8_t> container(48, 0);
    container.insert(container.end(), bytes.begin(), bytes.end());
    ASSERT_TRUE(WriteBytesToFile(container.data(), container.size(), Path("bundle")));
    EXPECT_TRUE(m_Manager->LoadExternalStream("BuildPlayer-Map", Path("bundle"),
                                              kSerializedFileOpenedOption, 48));
    EXPECT_FALSE(m_Manager->LoadExternalStream("BuildPlayer-Map", Path("bundle"), 0, 48));
    EXPECT_FALSE(m_Manager->LoadExternalStream("other", Path("missing"), 0, 0));
    EXPECT_TRUE(m_Manager->HasMemoryOrCachedSerializedFile("BuildPlayer-Map"));
    EXPECT_EQ(Load(IDOf("BuildPlayer-Map", 1))->value, 7);

    // Closing the stream also ends its status as a memory or cached file.
    m_Manager->UnloadStream("BuildPlayer-Map");
    EXPECT_FALSE(m_Manager->IsStreamLoaded("BuildPlayer-Map"));
    EXPECT_FALSE(m_Manager->HasMemoryOrCachedSerializedFile("BuildPlayer-Map"));
}

TEST_F(PersistentManagerFilesTest, ACachedFileIsNotOpenedOverAnOpenOne)
{
    SerializedFileWriter first;
    first.AddEntry(Entry(1, "first", 1));
    SerializedFileWriter second;
    second.AddEntry(Entry(1, "second", 2));
    ASSERT_TRUE(m_Manager->LoadCachedFile("cached", Write("first", first)));
    EXPECT_TRUE(m_Manager->GetSerializedFileInternal("cached")->IsCachedFileStream());
    EXPECT_TRUE(m_Manager->HasMemoryOrCachedSerializedFile("cached"));
    StoredTestObject* loaded = Load(IDOf("cached", 1));
    ASSERT_NE(loaded, nullptr);

    LogCapture log;
    EXPECT_FALSE(m_Manager->LoadCachedFile("cached", Write("second", second)));
    EXPECT_TRUE(log.Contains("Tryng to load a stream which is already loaded."));
    // The reload goes back to the stream opened under "cached". Getting "first" again proves that
    // the refused call didn't swap the file underneath.
    EXPECT_TRUE(m_Manager->ReloadFromDisk(loaded));
    EXPECT_STREQ(loaded->GetName(), "first");
    EXPECT_FALSE(m_Manager->LoadCachedFile("other", Path("missing")));
}

TEST_F(PersistentManagerFilesTest, AFileThatFailsItsChecksLeavesItsSlotEmpty)
{
    std::vector<uint8_t> bytes = SerializedFileWriter().Write();
    // Changes one byte of the version in the header, so that opening fails on a file that exists
    // and is otherwise as written.
    bytes[kHeaderVersion + 3] = 1;
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), Path("broken")));
    EXPECT_EQ(m_Manager->GetSerializedFileInternal(Path("broken")), nullptr);
    EXPECT_FALSE(m_Manager->IsStreamLoaded(Path("broken")));
    // An ID can still be handed out for a path whose file won't open; loading it gives null.
    EXPECT_EQ(Load(IDOf(Path("broken"), 1)), nullptr);
}
} // namespace
