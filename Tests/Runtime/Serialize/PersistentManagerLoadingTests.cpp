/*
 * Checks the life of stored objects: they are loaded through references, read again in place,
 * destroyed, cut off from their file, and read again after the file was closed. The tests lean on
 * the mapping between instance IDs and pairs of path and path ID, which outlives both the loaded
 * object and the open file until it is removed explicitly. StoredTestEvents records the awake
 * calls and so shows what was loaded and in which order. The last tests cover reads from another
 * thread, which finish only on integration, and the order in which locks may be taken.
 */
#include "Tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cstdio>

namespace
{

// Asset a (path IDs 1 and 2) refers to b's object 3; b's object refers back to a's object 1.
class TwoFileTest : public PersistentManagerTest
{
protected:
    void SetUp() override
    {
        // Must come first, since it creates the manager and clears the recorded events.
        PersistentManagerTest::SetUp();
        SerializedFileWriter a;
        // Value 11, then the reference as file index 1 and path ID 3: the first external is b, so
        // this is object 3 of b. The entry after it leaves the reference at (0, 0), which is none.
        a.AddEntry(Entry(1, "a1", 11, 1, 3));
        a.AddEntry(Entry(2, "a2", 12));
        a.AddExternal(ExternalPath(Path("b")));
        m_A = Write("a", a);
        SerializedFileWriter b;
        b.AddEntry(Entry(3, "b3", 33, 1, 1));
        b.AddExternal(ExternalPath(Path("a")));
        m_B = Write("b", b);
    }

    std::string m_A;
    std::string m_B;
};

TEST_F(TwoFileTest, FollowingAReferenceLoadsItsObjectFromItsFile)
{
    StoredTestObject* a1 = Load(IDOf(m_A, 1));
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->value, 11);
    EXPECT_TRUE(a1->IsPersistent());
    EXPECT_EQ(Object::IDToPointer(a1->GetInstanceID()), a1);
    // Reading a1 turned its reference into an ID without touching b. The file is opened only when
    // the reference is followed below.
    EXPECT_FALSE(m_Manager->IsStreamLoaded(m_B));

    StoredTestObject* b3 = dynamic_cast<StoredTestObject*>(a1->reference.operator Object*());
    ASSERT_NE(b3, nullptr);
    EXPECT_EQ(b3->value, 33);
    EXPECT_EQ(b3->GetInstanceID(), IDOf(m_B, 3));
    // The two objects refer to each other, which can't loop because a reference holds an ID and
    // loads nothing until it is followed.
    EXPECT_EQ(b3->reference.GetInstanceID(), a1->GetInstanceID());
    EXPECT_EQ(StoredTestEvents(), (std::vector<std::string>{"a1:Awake1", "b3:Awake1"}));

    // An object that is already loaded is returned as it is, not read a second time.
    EXPECT_EQ(m_Manager->ReadObject(a1->GetInstanceID()), a1);
}

TEST_F(TwoFileTest, IDsNoFileHoldsLoadNothing)
{
    // Four ways to find nothing: a file without that path ID, a file that doesn't exist, an ID
    // that was not handed out, and a negative ID through the free function.
    EXPECT_EQ(m_Manager->ReadObject(IDOf(m_A, 4)), nullptr);
    EXPECT_EQ(m_Manager->ReadObject(IDOf(Path("missing"), 1)), nullptr);
    EXPECT_EQ(m_Manager->ReadObject(123456), nullptr);
    EXPECT_EQ(ReadObjectFromPersistentManager(-20), nullptr);
}

TEST_F(TwoFileTest, ReloadingReadsTheObjectAgainInPlace)
{
    StoredTestObject* a2 = Load(IDOf(m_A, 2));
    ASSERT_NE(a2, nullptr);
    a2->value = -1;
    // The object keeps its address, its fields are overwritten from the file, so -1 becomes 12
    // again, and it is awakened once more.
    EXPECT_TRUE(m_Manager->ReloadFromDisk(a2));
    EXPECT_EQ(a2->value, 12);
    EXPECT_EQ(StoredTestEvents(), (std::vector<std::string>{"a2:Awake1", "a2:Awake1"}));

    // Made at run time, this object has no place in a file, which is reported differently from an
    // object whose file is missing.
    StoredTestObject* runTime = NewStoredTestObject<StoredTestObject>();
    LogCapture log;
    EXPECT_FALSE(m_Manager->ReloadFromDisk(runTime));
    EXPECT_TRUE(log.Contains("Trying to reload asset from disk that is not stored on disk"));
    UnloadObject(runTime);

    // Produced by hand under an ID bound to a file that doesn't exist, so the mapping is found but
    // the data isn't.
    StoredTestObject* onDisk = static_cast<StoredTestObject*>(Object::Produce(
        ClassID_StoredTestObject, IDOf(Path("gone"), 1), kMemBaseObject, kCreateOnMainThread));
    EXPECT_FALSE(m_Manager->ReloadFromDisk(onDisk));
    EXPECT_TRUE(log.Contains("Trying to reload asset but can't find object on disk"));
}

// An object counts as available only if its file holds it, it isn't marked destroyed, and its
// class can be instantiated. Entries 2, 3 and 4 each break one of these rules; the remaining cases
// have no entry, no file or no mapping.
TEST_F(TwoFileTest, AvailabilityAsksTheFileWithoutLoading)
{
    SerializedFileWriter writer;
    writer.AddEntry(Entry(1, "kept", 1));
    SerializedFileWriter::ObjectEntry destroyed = Entry(2, "destroyed", 2);
    destroyed.destroyed = 1;
    writer.AddEntry(destroyed);
    SerializedFileWriter::ObjectEntry withoutCode = Entry(3, "material", 3);
    withoutCode.classID = ClassID_ComponentWithoutCodeForTests;
    writer.AddEntry(withoutCode);
    SerializedFileWriter::ObjectEntry abstract = Entry(4, "named", 4);
    abstract.classID = ClassID(NamedObject);
    writer.AddEntry(abstract);
    const std::string file = Write("c", writer);

    struct AvailabilityCase
    {
        int instanceID;
        bool available;
    };
    const AvailabilityCase cases[] = {
        {IDOf(file, 1), true},  {IDOf(file, 2), false}, {IDOf(file, 3), false},
        {IDOf(file, 4), false}, {IDOf(file, 5), false}, {IDOf(Path("none"), 1), false},
        {987654, false},
    };
    for (const AvailabilityCase& test : cases)
        EXPECT_EQ(m_Manager->IsObjectAvailable(test.instanceID), test.available) << test.instanceID;
    // The answers came from the file's table alone: no object was created for the one that is
    // available.
    EXPECT_EQ(Object::IDToPointer(IDOf(file, 1)), nullptr);
    EXPECT_TRUE(IsObjectAvailable(IDOf(file, 1)));
}

TEST_F(TwoFileTest, DestroyingAStoredObjectRemovesItFromItsFile)
{
    const int id = IDOf(m_A, 2);
    StoredTestObject* a2 = Load(id);
    ASSERT_NE(a2, nullptr);
    // Destroying goes further than unloading: the entry also leaves the open file, so neither the
    // instance ID nor path ID 2 finds it afterwards.
    DestroySingleObject(a2);
    EXPECT_FALSE(m_Manager->IsObjectAvailable(id));
    EXPECT_EQ(m_Manager->ReadObject(id), nullptr);
    EXPECT_FALSE(m_Manager->GetSerializedFileInternal(m_A)->IsAvailable(2));
}

TEST_F(TwoFileTest, ForgettingTheMappingKeepsTheStoredObject)
{
    const int id = IDOf(m_A, 2);
    StoredTestObject* a2 = Load(id);
    ASSERT_NE(a2, nullptr);
    // Only the link between ID and file entry is dropped. The object stays in memory under its old
    // ID, now as a run-time object.
    m_Manager->MakeObjectUnpersistent(id, kDontDestroyFromFile);
    EXPECT_FALSE(a2->IsPersistent());
    SerializedObjectIdentifier identity;
    EXPECT_FALSE(m_Manager->InstanceIDToSerializedObjectIdentifier(id, &identity));
    // The old binding is gone, so the same path ID gets a new instance ID. Loading that one reads
    // a second, separate object from the file.
    EXPECT_NE(IDOf(m_A, 2), id);
    EXPECT_EQ(Load(IDOf(m_A, 2))->value, 12);

    // A run-time object is left alone.
    m_Manager->MakeObjectUnpersistent(id, kDestroyFromFile);
    // Even with kDestroyFromFile nothing is removed, as the old ID no longer leads to the entry in
    // a.
    EXPECT_TRUE(m_Manager->GetSerializedFileInternal(m_A)->IsAvailable(2));
}

TEST_F(TwoFileTest, ObjectsOfAClosedFileAreReadAgainUnderTheirIDs)
{
    StoredTestObject* a1 = Load(IDOf(m_A, 1));
    ASSERT_NE(a1, nullptr);
    // Following the reference opens b, so two files on disk are open when the unused ones are
    // closed below.
    ASSERT_NE(a1->reference.operator Object*(), nullptr);
    SerializedFileWriter bundle;
    bundle.AddEntry(Entry(1, "bundled", 5));
    const std::vector<uint8_t> bytes = bundle.Write();
    MemoryBlockFile blocks(bytes);
    ASSERT_TRUE(m_Manager->LoadMemoryBlockStream("bundle", blocks.Blocks(), 0, blocks.DataEnd()));

    LogCapture log;
    m_Manager->UnloadNonDirtyStreams();
    // The 2 closed files are a and b. The 1 still loaded is the bundle, which came from memory.
    EXPECT_TRUE(log.Contains("Unloading 2 Unused Serialized files (Serialized files now loaded: 1 "
                             "/ Dirty serialized files: 0)\n"));
    EXPECT_FALSE(m_Manager->IsStreamLoaded(m_A));
    EXPECT_TRUE(m_Manager->IsStreamLoaded("bundle"));

    // Taken before the unload, because a1 must not be touched after it.
    const int id = a1->GetInstanceID();
    UnloadObject(a1);
    // The ID still knows its path and path ID, so the load opens a again on its own.
    StoredTestObject* again = Load(id);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->value, 11);
    EXPECT_EQ(again->reference.GetInstanceID(), IDOf(m_B, 3));
}

TEST_F(TwoFileTest, RemovingAPathForgetsItsObjects)
{
    const int id = IDOf(m_A, 1);
    // Unlike closing a file, this drops the ID mappings. The old ID reads nothing, and the same
    // path ID gets a new one.
    EXPECT_TRUE(m_Manager->RemoveObjectsFromPath(m_A));
    EXPECT_FALSE(m_Manager->RemoveObjectsFromPath(Path("never named")));
    EXPECT_EQ(m_Manager->ReadObject(id), nullptr);
    EXPECT_NE(IDOf(m_A, 1), id);
}

// An object stored shorter than its fields that crosses a block edge of the file cache, with
// the next object right behind it: its missing fields read as zeros, not as the next object.
TEST_F(PersistentManagerTest, AShortObjectAcrossABlockEdgeReadsZerosPastItsEnd)
{
    // 1800 numbers of 4 bytes take 7200 bytes, enough on their own to carry the object's end past
    // 7168. They count from 1, so a stretch wrongly read as zeros would show.
    std::vector<int> numbers(1800);
    for (size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = static_cast<int>(i) + 1;
    SerializedFileWriter writer;
    SerializedFileWriter::ObjectEntry cut = StoredObjectEntry(1, "long", 7, numbers);
    // Without its reference, the last field.
    cut.data.resize(cut.data.size() - 8);
    writer.AddEntry(cut);
    SerializedFileWriter::ObjectEntry next;
    next.pathID = 2;
    next.classID = ClassID_StoredTestObject;
    // Read as the cut object's reference it would name path ID 5 of the file.
    next.data = ByteBuilder().Int32(0).Int32(5).Bytes();
    writer.AddEntry(next);
    const std::string path = Write("cut", writer);
    const std::vector<uint8_t> bytes = writer.Write();
    // The object is the first one in the data, so the start of the data plus its shortened size is
    // where the missing reference would lie, and also where the next object begins.
    const size_t referenceAt = GetBigEndian32(bytes, kHeaderDataOffset) + cut.data.size();
    ASSERT_GT(referenceAt, 7168u) << "the reference must lie in the file cache's second block";

    LogCapture log;
    StoredTestObject* object = Load(IDOf(path, 1));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->value, 7);
    EXPECT_EQ(object->numbers, numbers);
    // Zero means the read stopped at the object's own end; running on would have given the ID of
    // path ID 5.
    EXPECT_EQ(object->reference.GetInstanceID(), 0);
    EXPECT_TRUE(log.Contains("[Position out of bounds!]")) << log.Console();
}

// A thread other than the main thread that reads through the main thread's path is told so, and
// the object goes through the activation queue like every object that thread reads.
TEST_F(PersistentManagerTest, AMainThreadReadFromAnotherThreadIsReportedAndReadThreaded)
{
    SerializedFileWriter writer;
    writer.AddEntry(Entry(1, "first", 1));
    writer.AddEntry(Entry(2, "second", 2));
    const std::string path = Write("assets", writer);
    const int ids[] = {IDOf(path, 1), IDOf(path, 2)};
    Object* read = nullptr;
    LogCapture log;
    BackgroundThread loading(
        [&]
        {
            // Reads the second object alone, then asks for both. The recorded events show one
            // threaded awake for each, so the object already waiting isn't read again.
            read = m_Manager->ReadObject(ids[1]);
            m_Manager->LoadObjectsThreaded(ids, 2, nullptr);
        });
    // Needed before read is looked at, since the other thread writes it.
    loading.Join();
    EXPECT_TRUE(log.Contains("A stored object was read through the main thread's path from "
                             "another thread"))
        << log.Console();
    ASSERT_NE(read, nullptr);
    // The object exists but can't be found by its ID until integration registers it.
    EXPECT_EQ(Object::IDToPointer(ids[1]), nullptr);
    m_Manager->IntegrateAllThreadedObjects();
    EXPECT_EQ(Object::IDToPointer(ids[1]), read);
    // The threaded awakes follow the order of reading, second before first. The later awakes run
    // during integration, in the order of ids.
    EXPECT_EQ(StoredTestEvents(),
              (std::vector<std::string>{"second:AwakeThreaded", "first:AwakeThreaded",
                                        "first:Awake3", "second:Awake3"}));
}

TEST_F(TwoFileTest, TakingTheManagerMutexUnderTheObjectCreationLockIsReported)
{
    LogCapture log;
    LockObjectCreation();
    // Each of these two calls takes a different mutex of the manager, and each is reported with
    // its own message. The rule is that neither may be taken while the thread holds the
    // object-creation lock.
    m_Manager->IsStreamLoaded(m_A);
    m_Manager->HasThreadedObjectsToIntegrate();
    UnlockObjectCreation();
    EXPECT_TRUE(log.Contains("Lock order violated: the persistent manager's mutex is taken while "
                             "this thread holds the object-creation lock."));
    EXPECT_TRUE(log.Contains("Lock order violated: the persistent manager's integration mutex is "
                             "taken while this thread holds the object-creation lock."));

    // The earlier messages must go first, or the check that an ordinary load keeps the lock order
    // would find them.
    log.Clear();
    ASSERT_NE(Load(IDOf(m_A, 1)), nullptr);
    EXPECT_FALSE(log.Contains("Lock order violated"));
}
} // namespace
