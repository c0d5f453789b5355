/*
 * Checks how stored objects pass from a loading thread to the main thread. The loading thread
 * reads them and runs their threaded awake, which leaves them queued; an integrate call on the
 * main thread then makes them findable by ID and runs a second awake. The tests steer the two
 * threads with hooks on the stored test object, atomic flags and a semaphore, then compare the
 * recorded awake events and their order. Time is a counter that only a hook advances, so a frame
 * budget gives the same result on every run.
 */
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Threads/Semaphore.h"
#include "Tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <atomic>
#include <limits>
#include <optional>
#include <thread>

namespace
{
// The integration clock of these tests: milliseconds counted by the awakes themselves.
std::atomic<int> gMilliseconds{0};
// Answers seconds, the unit of the budgets given to IntegrateThreadedObjects: a count of 4 reads
// as 0.004. In a test whose hook does not raise the counter, no time passes at all.
double ManualTime()
{
    return gMilliseconds * 0.001;
}

class ThreadedLoadingTest : public PersistentManagerTest
{
protected:
    void SetUp() override
    {
        PersistentManagerTest::SetUp();
        // The counter is global and keeps its value from one test to the next, so it has to start
        // over here.
        gMilliseconds = 0;
        m_Manager->SetTimeFunction(&ManualTime);
    }

    // Path IDs run from 1 to count and each object is named after the file and its path ID, so
    // ("shared", 2) stores shared1 and shared2. These names are what the recorded events begin
    // with.
    std::string WriteObjects(const std::string& name, int count)
    {
        SerializedFileWriter writer;
        for (int pathID = 1; pathID <= count; ++pathID)
            writer.AddEntry(Entry(pathID, name + std::to_string(pathID), pathID));
        return Write(name, writer);
    }

    // Runs main-thread frames, each with the given budget, until the loading thread is done.
    void RunFramesUntil(const std::atomic<bool>& loadingDone, float budget)
    {
        // The loop ends on the flag and not on a Join: the loading thread may be waiting for these
        // very frames, and a main thread blocked in Join would never run them.
        while (!loadingDone)
        {
            m_Manager->IntegrateThreadedObjects(budget);
            std::this_thread::yield();
        }
    }
};

// Keeps the recorded order. Matching is by substring, so ":Awake" finds both ":AwakeThreaded" and
// ":Awake3", while ":Awake3" finds the awake at integration alone.
std::vector<std::string> EventsWith(const std::string& part)
{
    std::vector<std::string> events;
    for (const std::string& event : StoredTestEvents())
        if (event.find(part) != std::string::npos)
            events.push_back(event);
    return events;
}

TEST_F(ThreadedLoadingTest, EachFrameHandsOverObjectsUntilItsBudgetIsSpent)
{
    const std::string shared = WriteObjects("shared", 100);
    // Every awake takes a millisecond of the manual clock.
    StoredTestObject::awakeHook = [](StoredTestObject&, AwakeFromLoadMode) { ++gMilliseconds; };
    // Two flags split the loading thread's work: queued says that all reads are over, done that
    // the wait for integration has returned as well.
    std::atomic<bool> queued{false};
    std::atomic<bool> done{false};
    BackgroundThread loading(
        [&]
        {
            EXPECT_EQ(
                m_Manager->LoadFileCompletelyThreaded(shared, nullptr, nullptr, -1, false, nullptr),
                0);
            queued = true;
            m_Manager->AllowIntegrationWithTimeoutAndWait();
            done = true;
        });
    // The two checks below need every thread awake finished and no frame run yet, so the main
    // thread holds back until the whole file is queued.
    while (!queued)
        std::this_thread::yield();
    EXPECT_EQ(EventsWith(":AwakeThreaded").size(), 100u);
    // An object that has been read and thread-awoken still can't be found by its ID; that takes
    // integration.
    EXPECT_EQ(Object::IDToPointer(IDOf(shared, 1)), nullptr);

    std::vector<int> perFrame;
    while (!done)
    {
        const int before = gMilliseconds;
        m_Manager->IntegrateThreadedObjects(0.004f);
        // Frames that awake nothing are left out. How many there are, before the loading thread
        // allows integration or after the queue is empty, depends on thread timing.
        if (gMilliseconds != before)
            perFrame.push_back(gMilliseconds - before);
        std::this_thread::yield();
    }
    loading.Join();
    // Four awakes take 0.004 seconds, but the float 0.004f lies slightly above 0.004, so budget is
    // left for a fifth. 100 objects at five a frame make 20 frames.
    EXPECT_EQ(perFrame, std::vector<int>(20, 5));
    StoredTestObject* first = dynamic_cast<StoredTestObject*>(Object::IDToPointer(IDOf(shared, 1)));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsPersistent());
    EXPECT_EQ(EventsWith(":Awake3").size(), 100u);
    EXPECT_FALSE(m_Manager->HasThreadedObjectsToIntegrate());
}

TEST_F(ThreadedLoadingTest, AnEntryStillInItsThreadAwakeStallsIntegration)
{
    const std::string assets = WriteObjects("assets", 2);
    const int first = IDOf(assets, 1);
    const int second = IDOf(assets, 2);
    Semaphore release;
    std::atomic<bool> inThreadAwake{false};
    // Parks the loading thread inside the first object's thread awake, with the second object
    // already complete behind it in the queue.
    StoredTestObject::threadedAwakeHook = [&](StoredTestObject& object)
    {
        // The second object's thread awake comes through this same hook, nested in the read below.
        // Without this check it would go on to wait for the semaphore too.
        if (object.GetInstanceID() != first)
            return;
        // Reads the second object into the queue behind this one, ready.
        EXPECT_NE(InstanceIDToObjectThreadSafe(second), nullptr);
        // Set only once the second object is queued and before the wait, so the main thread that
        // sees it finds one unfinished and one ready entry.
        inThreadAwake = true;
        release.WaitForSignal();
    };
    std::atomic<bool> done{false};
    BackgroundThread loading([&] { m_Manager->LoadObjectsThreaded(&first, 1, nullptr); });
    while (!inThreadAwake)
        std::this_thread::yield();
    // The loading thread is stuck in the hook and can't allow integration itself, so a second
    // thread does it and stays waiting until the queue is drained.
    BackgroundThread waiting(
        [&]
        {
            m_Manager->AllowIntegrationWithTimeoutAndWait();
            done = true;
        });

    LogCapture log;
    // The first calls may come before the waiting thread has allowed integration and then do
    // nothing, so frames repeat until the message shows that one of them met the unfinished entry.
    while (!log.Contains("Stalling Integration because ThreadAwake for object is not completed"))
        m_Manager->IntegrateThreadedObjects(0.004f);
    // The second object is ready but stays behind the first: entries are not overtaken.
    EXPECT_EQ(Object::IDToPointer(second), nullptr);
    EXPECT_TRUE(m_Manager->HasThreadedObjectsToIntegrate());

    // The signal must precede the Join, because the loading thread can't end while its hook waits.
    // The waiting thread in turn needs the frames run before its own Join.
    release.Signal();
    loading.Join();
    RunFramesUntil(done, 0.004f);
    waiting.Join();
    EXPECT_NE(Object::IDToPointer(first), nullptr);
    EXPECT_NE(Object::IDToPointer(second), nullptr);
}

TEST_F(ThreadedLoadingTest, DuringABatchOnlyTheManagerMutexIsHeldAcrossReads)
{
    const std::string assets = WriteObjects("assets", 3);
    Semaphore release;
    std::atomic<bool> inThreadAwake{false};
    // Stops the batch at the second of three objects: assets1 is through its thread awake, assets2
    // is in the middle of it and assets3 is unread.
    StoredTestObject::threadedAwakeHook = [&](StoredTestObject& object)
    {
        if (std::string(object.GetName()) != "assets2")
            return;
        inThreadAwake = true;
        release.WaitForSignal();
    };
    std::atomic<bool> done{false};
    LogCapture log;
    BackgroundThread loading(
        [&]
        {
            m_Manager->LoadFileCompletelyThreaded(assets, nullptr, nullptr, -1, false, nullptr);
            done = true;
        });
    while (!inThreadAwake)
        std::this_thread::yield();

    // The integration mutex and the object-creation lock are free: the main thread goes on.
    EXPECT_TRUE(m_Manager->HasThreadedObjectsToIntegrate());
    // This has to return and not block, since the signal that frees the loading thread comes later
    // on this same thread. Nothing is awoken, although assets1 is complete and the budget is a
    // full second: no thread has allowed integration.
    m_Manager->IntegrateThreadedObjects(1.0f);
    EXPECT_EQ(EventsWith(":Awake3").size(), 0u);
    // Making an object needs the object-creation lock. Were the loading thread holding it across
    // the read, the test would hang here.
    StoredTestObject* made = NewStoredTestObject<StoredTestObject>();
    EXPECT_NE(made, nullptr);
    UnloadObject(made);

    release.Signal();
    loading.Join();
    EXPECT_TRUE(done);
    // Unlike the calls with a budget, this one needs no thread to allow integration and takes the
    // whole queue.
    m_Manager->IntegrateAllThreadedObjects();
    EXPECT_EQ(EventsWith(":Awake3").size(), 3u);
    EXPECT_FALSE(log.Contains("Lock order violated"));
}

// A level load as the loading queue runs it: the preload objects, the shared assets (integrated
// per frame while the loading thread waits), then the level as a scene, integrated all at once.
TEST_F(ThreadedLoadingTest, ALevelLoadsThroughTheLoadingThreadAndAwakesInPathIDOrder)
{
    const std::string resources = WriteObjects("resources", 8);
    const std::string shared = WriteObjects("shared", 2);
    SerializedFileWriter levelWriter;
    levelWriter.AddEntry(Entry(1, "level1", 1));
    // The last two arguments are a reference, file index before path ID: (1, 1) means object 1 of
    // the first external file, shared, and (0, 1) in the next entry means object 1 of this file.
    levelWriter.AddEntry(Entry(2, "level2", 2, 1, 1));
    levelWriter.AddEntry(Entry(3, "level3", 3, 0, 1));
    levelWriter.AddEntry(Entry(4, "level4", 4));
    levelWriter.AddExternal(ExternalPath(shared));
    const std::string level = Write("level", levelWriter);

    const int preload = IDOf(resources, 7);
    const int notYetLoaded = IDOf(resources, 8);
    // Both flags start at the opposite of what is expected at the end, so the test also fails if
    // the hook never gets to set them.
    bool levelObjectPersistent = true;
    bool assetPersistent = false;
    StoredTestObject::threadedAwakeHook = [&](StoredTestObject& object)
    {
        if (std::string(object.GetName()) != "level1")
            return;
        // Path ID 3 of the level is not on the load list: read now, inside the level's range.
        Object* level3 = InstanceIDToObjectThreadSafe(object.GetInstanceID() + 4);
        // Instance IDs in a level's range go up by 2 per path ID, which puts path ID 3 at 2 * (3 -
        // 1) = 4 above level1.
        levelObjectPersistent = level3 != nullptr && level3->IsPersistent();
        // An object of another file, read in the middle of a scene load, must still come out as a
        // persistent asset.
        Object* asset = InstanceIDToObjectThreadSafe(notYetLoaded);
        assetPersistent = asset != nullptr && asset->IsPersistent();
    };

    // Deliberately not in path ID order, and without 3, so that the awake order checked below
    // can't come from the list. levelIDs is filled in parallel to it.
    LocalIdentifierInFileType loadList[] = {4, 2, 1};
    int levelIDs[3] = {};
    float progressValue = 0;
    std::atomic<bool> done{false};
    LogCapture log;
    BackgroundThread loading(
        [&]
        {
            LoadProgress progress(&progressValue, 0.9f, 1 + 3);
            m_Manager->LoadObjectsThreaded(&preload, 1, &progress);
            EXPECT_EQ(m_Manager->LoadFileCompletelyThreaded(shared, nullptr, nullptr, -1, false,
                                                            &progress),
                      0);
            // Drains the preload object and the shared assets before the level is read. No such
            // call follows the level, so its objects are still queued when done is set.
            m_Manager->AllowIntegrationWithTimeoutAndWait();
            EXPECT_EQ(m_Manager->LoadFileCompletelyThreaded(level, loadList, levelIDs, 3, true,
                                                            &progress),
                      0);
            done = true;
        });
    RunFramesUntil(done, 0.004f);
    loading.Join();
    EXPECT_FLOAT_EQ(progressValue, 0.9f);
    EXPECT_EQ(EventsWith(":Awake3"),
              (std::vector<std::string>{"resources7:Awake3", "shared1:Awake3", "shared2:Awake3"}));
    EXPECT_TRUE(m_Manager->HasThreadedObjectsToIntegrate());

    AwakeFromLoadQueue awakeQueue;
    // Step 1 moves the queued objects into awakeQueue and step 2 awakes them. The level's stream
    // is unloaded in between, so step 2 has to manage without the file.
    m_Manager->PrepareAllThreadedObjectsStep1(awakeQueue);
    m_Manager->UnloadStream(level);
    m_Manager->IntegrateAllThreadedObjectsStep2(awakeQueue);

    // The new events follow ascending instance IDs. resources8 got its ID from IDOf before the
    // level had its range, so it leads, and the level's objects follow by path ID although they
    // were read as 4, 2, 1 with 3 in between.
    EXPECT_EQ(EventsWith(":Awake3"),
              (std::vector<std::string>{"resources7:Awake3", "shared1:Awake3", "shared2:Awake3",
                                        "resources8:Awake3", "level1:Awake3", "level2:Awake3",
                                        "level3:Awake3", "level4:Awake3"}));
    // levelIDs[2] belongs to path ID 1, the last in the list. Path ID 2 lies one step of 2 above
    // it and path ID 4 three steps, which is 6.
    EXPECT_EQ(levelIDs[1], levelIDs[2] + 2);
    EXPECT_EQ(levelIDs[0], levelIDs[2] + 6);
    StoredTestObject* level2 = dynamic_cast<StoredTestObject*>(Object::IDToPointer(levelIDs[1]));
    ASSERT_NE(level2, nullptr);
    EXPECT_FALSE(level2->IsPersistent());
    EXPECT_EQ(level2->reference.GetInstanceID(), IDOf(shared, 1));
    EXPECT_FALSE(levelObjectPersistent);
    EXPECT_TRUE(assetPersistent);
    EXPECT_FALSE(m_Manager->IsStreamLoaded(level));
    EXPECT_FALSE(m_Manager->HasThreadedObjectsToIntegrate());
    EXPECT_FALSE(log.Contains("Lock order violated"));
}

TEST_F(ThreadedLoadingTest, ObjectsInMemoryOrQueuedAreNotReadAgainButCount)
{
    const std::string assets = WriteObjects("assets", 3);
    ASSERT_NE(Load(IDOf(assets, 1)), nullptr);
    // In turn: an object in memory, one to be read, the null ID, an object of a file that doesn't
    // exist, and one that is already queued by then. Each counts as a step, so five steps bring
    // the progress to 1.0 though a single object is read.
    const int ids[] = {IDOf(assets, 1), IDOf(assets, 2), 0, IDOf(Path("missing"), 1),
                       IDOf(assets, 2)};
    float progressValue = 0;
    BackgroundThread loading(
        [&]
        {
            LoadProgress progress(&progressValue, 1.0f, 5);
            m_Manager->LoadObjectsThreaded(ids, 5, &progress);
            EXPECT_EQ(m_Manager->LoadFileCompletelyThreaded(Path("missing"), nullptr, nullptr, -1,
                                                            false, &progress),
                      1);
        });
    loading.Join();
    EXPECT_FLOAT_EQ(progressValue, 1.0f);
    // assets1 is absent here and below because it was loaded on the main thread, before the batch.
    EXPECT_EQ(EventsWith(":AwakeThreaded"), std::vector<std::string>{"assets2:AwakeThreaded"});
    m_Manager->IntegrateAllThreadedObjects();
    EXPECT_EQ(EventsWith(":Awake3"), std::vector<std::string>{"assets2:Awake3"});
}

TEST_F(ThreadedLoadingTest, AnObjectStillBeingReadIsNotReadASecondTime)
{
    const std::string assets = WriteObjects("assets", 1);
    const int id = IDOf(assets, 1);
    // The optional tells a hook that never ran, which leaves it empty, from a ReadObject call that
    // answered null.
    std::optional<Object*> second;
    LogCapture log;
    StoredTestObject::threadedAwakeHook = [&](StoredTestObject&)
    { second = m_Manager->ReadObject(id); };
    // A batch read on the main thread itself, whose thread awake follows a reference to itself.
    m_Manager->LoadObjectsThreaded(&id, 1, nullptr);
    EXPECT_EQ(second, std::optional<Object*>(nullptr));
    EXPECT_TRUE(log.Contains("Internal thread activation error. Activating object that has not "
                             "been fully thread loaded."));
    m_Manager->IntegrateAllThreadedObjects();
    // One event of each kind shows that the refused inner read neither repeated the thread awake
    // nor queued the object twice.
    EXPECT_EQ(EventsWith(":Awake"),
              (std::vector<std::string>{"assets1:AwakeThreaded", "assets1:Awake3"}));
}

// An object of a level that was asked for before the level loads (an asset of the main data file
// that a global manager refers to) keeps its ID through the scene load and stays one object.
TEST_F(ThreadedLoadingTest, AnObjectAskedForBeforeItsLevelLoadsStaysOneObject)
{
    // In the first round the asset is already in memory when the level loads; in the second only
    // its ID has been handed out. The label keeps the files and events of the two rounds apart.
    for (bool inMemory : {true, false})
    {
        const std::string label = inMemory ? "loaded" : "named";
        SCOPED_TRACE(label);
        SerializedFileWriter writer;
        writer.AddEntry(Entry(1, label + "-scene1", 1));
        writer.AddEntry(Entry(2, label + "-asset", 2));
        writer.AddEntry(Entry(3, label + "-scene3", 3, 0, 2));
        const std::string level = Write(label, writer);
        // Asking for the ID maps the asset before the scene load reserves its range, and that
        // earlier ID has to win over the one the range would give.
        const int assetID = IDOf(level, 2);
        if (inMemory)
        {
            ASSERT_NE(Load(assetID), nullptr);
        }

        LocalIdentifierInFileType fileIDs[] = {1, 2, 3};
        int ids[3] = {};
        ASSERT_EQ(m_Manager->LoadFileCompletelyThreaded(level, fileIDs, ids, 3, true, nullptr), 0);
        m_Manager->IntegrateAllThreadedObjects();

        // An object already in memory is not read again and reports 0 in the ID list. One that was
        // merely named is read under the ID it had.
        EXPECT_EQ(ids[1], inMemory ? 0 : assetID);
        StoredTestObject* asset = dynamic_cast<StoredTestObject*>(Object::IDToPointer(assetID));
        ASSERT_NE(asset, nullptr);
        EXPECT_TRUE(asset->IsPersistent());
        // A load on the main thread records one awake event, a threaded load two: the thread awake
        // and the one at integration.
        EXPECT_EQ(EventsWith(label + "-asset:Awake").size(), inMemory ? 1u : 2u);
        StoredTestObject* scene3 = dynamic_cast<StoredTestObject*>(Object::IDToPointer(ids[2]));
        ASSERT_NE(scene3, nullptr);
        EXPECT_FALSE(scene3->IsPersistent());
        EXPECT_EQ(scene3->reference.GetInstanceID(), assetID);
        EXPECT_EQ(Load(assetID), asset);
        // The asset's place in the range stays unused but is still counted, so path IDs 1 and 3
        // remain two steps of 2 apart.
        EXPECT_EQ(ids[0], ids[2] - 4);
    }
}

// Stored objects take positive IDs only: once a level's range reaches the largest one, further
// objects are refused with a message and references to them stay null.
TEST_F(ThreadedLoadingTest, IDsPastTheLargestInstanceIDAreRefused)
{
    SerializedFileWriter otherWriter;
    otherWriter.AddEntry(Entry(1, "other", 1));
    const std::string other = Write("other", otherWriter);
    SerializedFileWriter levelWriter;
    levelWriter.AddEntry(Entry(1, "first", 1, 1, 1));
    // A range starting from a highest ID of 0 gives path ID p the instance ID 2 + 2 * p, so
    // 0x3FFFFFFE gets 2147483646, the largest even int. An ID handed out before this load would
    // push the range past the end, which is why the other file's object isn't asked for until
    // afterwards.
    levelWriter.AddEntry(Entry(0x3FFFFFFE, "last", 2));
    levelWriter.AddExternal(ExternalPath(other));
    const std::string level = Write("level", levelWriter);

    LogCapture log;
    int ids[2] = {};
    LocalIdentifierInFileType fileIDs[] = {1, 0x3FFFFFFE};
    ASSERT_EQ(m_Manager->LoadFileCompletelyThreaded(level, fileIDs, ids, 2, true, nullptr), 0);
    m_Manager->IntegrateAllThreadedObjects();
    EXPECT_EQ(ids[1], std::numeric_limits<int>::max() - 1);
    StoredTestObject* first = dynamic_cast<StoredTestObject*>(Object::IDToPointer(ids[0]));
    ASSERT_NE(first, nullptr);
    // The object itself loads; only its reference into the other file, which would need a new ID,
    // becomes null.
    EXPECT_EQ(first->reference.GetInstanceID(), 0);
    EXPECT_TRUE(log.Contains("No instance ID is left for another stored object")) << log.Console();
    EXPECT_EQ(IDOf(other, 1), 0);
}

TEST_F(ThreadedLoadingTest, ALevelWithNegativePathIDsIsRefusedAsAScene)
{
    SerializedFileWriter writer;
    writer.AddEntry(Entry(-4, "negative", 1));
    writer.AddEntry(Entry(2, "positive", 2));
    const std::string level = Write("level", writer);
    LogCapture log;
    // A scene numbers its objects by path ID from the start of a range, and -4 would fall below
    // that start.
    EXPECT_EQ(m_Manager->LoadFileCompletelyThreaded(level, nullptr, nullptr, -1, true, nullptr), 1);
    EXPECT_TRUE(log.Contains("can not be loaded: its path IDs must lie between 0"));
    // The refusal leaves nothing half loaded in the queue, so the same file can be loaded again
    // right away.
    EXPECT_FALSE(m_Manager->HasThreadedObjectsToIntegrate());
    // As assets the same objects load, each under an ID of its own.
    EXPECT_EQ(m_Manager->LoadFileCompletelyThreaded(level, nullptr, nullptr, -1, false, nullptr),
              0);
    m_Manager->IntegrateAllThreadedObjects();
    EXPECT_EQ(EventsWith(":Awake3").size(), 2u);
}

// Handed over a few per frame, objects are awoken in the order read; all at once, by class first.
TEST_F(ThreadedLoadingTest, AllAtOnceIntegrationAwakesAssetsBeforeComponentsWhateverTheirPathIDs)
{
    const auto writeMixed = [&](const std::string& name)
    {
        SerializedFileWriter writer;
        for (int pathID = 1; pathID <= 4; ++pathID)
        {
            // Even path IDs become assets and odd ones components, so order by path ID and order
            // by class give different results.
            if (pathID % 2 == 0)
            {
                writer.AddEntry(Entry(pathID, "asset" + std::to_string(pathID), pathID));
                continue;
            }
            SerializedFileWriter::ObjectEntry component;
            component.pathID = pathID;
            component.classID = ClassID_StoredTestComponent;
            component.data = ByteBuilder().Int32(0).Int32(0).Int32(pathID).Bytes();
            writer.AddEntry(component);
        }
        return Write(name, writer);
    };
    const std::string level = writeMixed("level");
    const std::string assets = writeMixed("assets");

    ASSERT_EQ(m_Manager->LoadFileCompletelyThreaded(level, nullptr, nullptr, -1, true, nullptr), 0);
    m_Manager->IntegrateAllThreadedObjects();
    // Assets come before components, and within each class the lower path ID goes first.
    EXPECT_EQ(EventsWith(":Awake3"),
              (std::vector<std::string>{"asset2:Awake3", "asset4:Awake3", "component1:Awake3",
                                        "component3:Awake3"}));

    // Both files use the same object names, so the first half's events would otherwise mix with
    // those of the second.
    ClearStoredTestEvents();
    std::atomic<bool> done{false};
    BackgroundThread loading(
        [&]
        {
            EXPECT_EQ(
                m_Manager->LoadFileCompletelyThreaded(assets, nullptr, nullptr, -1, false, nullptr),
                0);
            m_Manager->AllowIntegrationWithTimeoutAndWait();
            done = true;
        });
    RunFramesUntil(done, 0.004f);
    loading.Join();
    // The clock stands still here, so the budget never runs out; even then the objects keep the
    // order of reading and are not sorted by class.
    EXPECT_EQ(EventsWith(":Awake3"),
              (std::vector<std::string>{"component1:Awake3", "asset2:Awake3", "component3:Awake3",
                                        "asset4:Awake3"}));
}
} // namespace
