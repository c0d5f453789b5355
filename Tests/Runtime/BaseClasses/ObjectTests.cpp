/*
 * Tests the life of an object from Produce to destruction: how it gets its instance ID, when it
 * enters the table that maps IDs to pointers, how finds list it by class, and what remains after
 * it is deleted. An object made with ID 0 takes the next run-time ID from a counter that runs
 * downwards, while one made in loading-thread mode stays out of the table until
 * RegisterInstanceID. The table, the counter and the class registry are process-wide, so the tests
 * compare with earlier counts, destroy what they make and restore the settings they change.
 */
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Runtime/BaseClasses/TestComponents.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// Initialising a variable at namespace scope makes the call run before the tests start, and so
// before InitializeObjectModelForTests sets the classes up. The value itself is not needed.
const bool kComponentWithoutCodeEntered = EnterComponentWithoutCodeForTests();

class ObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
};

// An instance ID of 0 asks Produce for a fresh run-time ID; other values are used as given.
EditorExtension* NewEditorExtension(ObjectCreationMode mode = kCreateOnMainThread,
                                    int instanceID = 0)
{
    return static_cast<EditorExtension*>(
        Object::Produce(ClassID(EditorExtension), instanceID, kMemBaseObject, mode));
}

TEST_F(ObjectTest, RunTimeInstanceIDsCountDownByTwoFromMinus12)
{
    EXPECT_EQ(GetFirstRunTimeInstanceIDForTests(), -12);
    EditorExtension* first = NewEditorExtension();
    EditorExtension* second = NewEditorExtension();
    // The counter is shared with everything created earlier, so the test checks the direction and
    // the step, not an exact number: if first gets -40, second must get -42.
    EXPECT_LT(first->GetInstanceID(), -12);
    EXPECT_EQ(first->GetInstanceID() % 2, 0);
    EXPECT_EQ(second->GetInstanceID(), first->GetInstanceID() - 2);
    EXPECT_EQ(Object::IDToPointer(second->GetInstanceID()), second);
    DestroySingleObject(first);
    DestroySingleObject(second);
}

TEST_F(ObjectTest, DoneLoadingManagersMovesTheCounterBelowMinus10000Once)
{
    Object::DoneLoadingManagers();
    EditorExtension* first = NewEditorExtension();
    EXPECT_LE(first->GetInstanceID(), -10002);
    // The second call must leave the counter alone. Had it gone back to its starting point, the
    // next object could get an ID that is already in use.
    Object::DoneLoadingManagers();
    EditorExtension* second = NewEditorExtension();
    EXPECT_EQ(second->GetInstanceID(), first->GetInstanceID() - 2);
    DestroySingleObject(first);
    DestroySingleObject(second);
}

TEST_F(ObjectTest, ProduceEntersTheObjectAsItsCreationModeSays)
{
    // The mode without the lock must still hand out a run-time ID and enter the object in the
    // table.
    EditorExtension* noLock = NewEditorExtension(kCreateOnMainThreadNoLock);
    EXPECT_LT(noLock->GetInstanceID(), 0);
    EXPECT_EQ(Object::IDToPointer(noLock->GetInstanceID()), noLock);

    EditorExtension* registered = NewEditorExtension(kCreateOnMainThread, 1000);
    EXPECT_EQ(Object::IDToPointer(1000), registered);

    // The loading thread's object stays out of the table, and deleting it leaves the table's
    // entry for the same ID alone.
    EditorExtension* loaded = NewEditorExtension(kCreateOnLoadingThread, 1000);
    EXPECT_EQ(loaded->GetInstanceID(), 1000);
    EXPECT_EQ(Object::IDToPointer(1000), registered);
    // Two objects now carry ID 1000, so removal from the table has to go by the pointer as well as
    // by the ID.
    delete_object_internal(loaded);
    EXPECT_EQ(Object::IDToPointer(1000), registered);

    EditorExtension* unregistered = NewEditorExtension(kCreateOnLoadingThread, 1002);
    // The ID is set on the object, but a lookup finds nothing until the object is registered.
    EXPECT_EQ(Object::IDToPointer(1002), nullptr);
    Object::RegisterInstanceID(unregistered);
    EXPECT_EQ(Object::IDToPointer(1002), unregistered);

    // The object called loaded is left out because it has already been deleted above.
    for (Object* object : std::vector<Object*>{noLock, registered, unregistered})
        DestroySingleObject(object);
    EXPECT_EQ(Object::IDToPointer(1000), nullptr);
}

TEST_F(ObjectTest, ProduceRefusesAbstractUnknownAndNotYetBuiltClasses)
{
    LogCapture log;
    EXPECT_EQ(Object::Produce(ClassID(Behaviour), 0, kMemBaseObject, kCreateOnMainThread), nullptr);
    EXPECT_EQ(Object::Produce(7000, 0, kMemBaseObject, kCreateOnMainThread), nullptr);
    EXPECT_EQ(Object::Produce(-3, 0, kMemBaseObject, kCreateOnMainThread), nullptr);
    // Has to come before the next Produce: the three refusals above are silent, and the one below
    // is expected to log.
    EXPECT_TRUE(log.Messages().empty());

    // This class is registered but has no code to build it. Unlike an unknown ID, that is reported
    // with the class name and ID.
    EXPECT_EQ(Object::Produce(ClassID_ComponentWithoutCodeForTests, 0, kMemBaseObject,
                              kCreateOnMainThread),
              nullptr);
    EXPECT_TRUE(log.Contains("Can't produce an object of class ComponentWithoutCodeForTests "
                             "(class ID 219): its code is not part of this player yet."));
}

TEST_F(ObjectTest, CheckInstanceIDsLoadedClearsTheIDsInMemory)
{
    EditorExtension* loaded = NewEditorExtension();
    int ids[] = {loaded->GetInstanceID(), 4242};
    Object::CheckInstanceIDsLoaded(ids, 2);
    // The array is edited in place: an ID whose object is in memory becomes 0, and one without an
    // object keeps its value, which leaves the IDs that still have to be loaded.
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 4242);
    DestroySingleObject(loaded);
}

TEST_F(ObjectTest, FlagsKeepTheirOwnBits)
{
    EditorExtension* object = NewEditorExtension();
    // Hide flags keep four bits, so 0x1F is stored as 0xF. The fifth bit must be dropped and not
    // spill into a neighbouring field.
    object->SetHideFlags(0x1F);
    EXPECT_EQ(object->GetHideFlags(), 0xF);
    object->SetTemporaryFlags(0x5A);
    object->SetIsPersistent(true);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(object->GetHideFlags(), 0xF);
    EXPECT_EQ(object->GetTemporaryFlags(), 0x5A);
    object->SetIsPersistent(false);
    // Clears the hide flags but leaves the temporary flags alone. The memory label is read last to
    // show that none of the writes above disturbed it.
    object->ClearPropertiesForCopySerialized();
    EXPECT_EQ(object->GetHideFlags(), 0);
    EXPECT_EQ(object->GetTemporaryFlags(), 0x5A);
    EXPECT_EQ(object->GetMemoryLabel(), kMemBaseObject);
    DestroySingleObject(object);
}

TEST_F(ObjectTest, DestroyedObjectLeavesTheTable)
{
    EditorExtension* object = NewEditorExtension();
    const int instanceID = object->GetInstanceID();
    EXPECT_TRUE(IsObjectAvailable(instanceID));
    DestroySingleObject(object);
    EXPECT_EQ(Object::IDToPointer(instanceID), nullptr);
    EXPECT_FALSE(IsObjectAvailable(instanceID));
    // An object made at run time was never stored, so reading it back by its ID finds nothing
    // either.
    EXPECT_EQ(ReadObjectFromPersistentManager(instanceID), nullptr);

    // All three ways to get rid of an object accept null and do nothing.
    UnloadObject(nullptr);
    DestroySingleObject(nullptr);
    delete_object_internal(nullptr);
}

TEST_F(ObjectTest, DestroyWithoutLoadingDeletesTheObjectInMemory)
{
    EditorExtension* object = NewEditorExtension();
    const int instanceID = object->GetInstanceID();
    DestroyWithoutLoadingButDontDestroyFromFile(instanceID);
    EXPECT_EQ(Object::IDToPointer(instanceID), nullptr);
    // The ID no longer has an object in memory, so the repeated call has nothing to delete and
    // must not fail.
    DestroyWithoutLoadingButDontDestroyFromFile(instanceID);
}

TEST_F(ObjectTest, FindObjectsOfTypeListsDerivedObjectsByID)
{
    std::vector<int> before;
    // Counts the components left alive by the rest of the process, so that the check below needs
    // only the difference.
    Object::FindAllDerivedObjects(ClassID(Component), &before, true);

    Vektu::GameObject* gameObject = NewGameObject("Finder", false);
    TestListener* first = AddListener(*gameObject, "first");
    DerivedTestListener* derived = NewTestObject<DerivedTestListener>();
    gameObject->AddComponent(derived);

    std::vector<int> listenerIDs;
    EXPECT_EQ(Object::FindAllDerivedObjects(ClassID(TestListener), &listenerIDs, true), 2);
    // The derived listener was made later and run-time IDs count down, so it has the lower ID and
    // comes first: with -10010 for first, derived would have -10012.
    EXPECT_EQ(listenerIDs, (std::vector<int>{derived->GetInstanceID(), first->GetInstanceID()}));
    // The output list may be null when only the count is wanted.
    EXPECT_EQ(Object::FindAllDerivedObjects(ClassID(DerivedTestListener), nullptr, false), 1);

    std::vector<Object*> components;
    Object::FindObjectsOfType(ClassID(Component), &components, true);
    // The two listeners are the only additions; the game object itself is not a component.
    EXPECT_EQ(components.size(), before.size() + 2);
    EXPECT_TRUE(std::is_sorted(components.begin(), components.end(), CompareInstanceID));
    EXPECT_NE(std::find(components.begin(), components.end(), derived), components.end());
    DestroyGameObjectAndComponents(gameObject);
}

// Sorted finds answer in ascending ID order whatever order the class lists hold: made at run time
// (IDs counting down), entered with ascending or mixed IDs, and over two classes' lists at once.
TEST_F(ObjectTest, SortedFindsAnswerInIDOrderWhateverTheListOrder)
{
    struct Case
    {
        const char* name;
        // 0 makes an object with a run-time ID.
        std::vector<int> derivedIDs;
        std::vector<int> baseIDs;
    };
    // In the last row, if the run-time IDs start at -10020, the derived objects get -10020 and
    // -10022 and the base object -10024. A sorted find for TestListener must merge both classes
    // into -10024, -10022, -10020, 4000, 4002, 4004.
    const Case cases[] = {
        {"made at run time", {0, 0, 0, 0}, {}},
        {"entered ascending", {4000, 4002, 4004, 4006}, {}},
        {"entered descending", {4006, 4004, 4002}, {}},
        {"entered mixed", {4010, 4002, 4030, 4006}, {}},
        {"one object", {4002}, {}},
        {"two classes", {0, 4002, 0}, {4000, 0, 4004}},
    };
    auto idsOf = [](const std::vector<Object*>& objects)
    {
        std::vector<int> ids;
        for (const Object* object : objects)
            ids.push_back(object->GetInstanceID());
        return ids;
    };
    auto sortedIDsOf = [&idsOf](const std::vector<Object*>& objects)
    {
        std::vector<int> ids = idsOf(objects);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    auto found = [&idsOf](int classID, bool sorted)
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(classID, &objects, sorted);
        return idsOf(objects);
    };
    auto make = [](int classID, const std::vector<int>& ids, std::vector<Object*>& made)
    {
        for (int id : ids)
            made.push_back(Object::Produce(classID, id, kMemBaseObject, kCreateOnMainThread));
    };
    for (const Case& c : cases)
    {
        std::vector<Object*> derived;
        std::vector<Object*> all;
        make(ClassID(DerivedTestListener), c.derivedIDs, derived);
        make(ClassID(TestListener), c.baseIDs, all);
        all.insert(all.end(), derived.begin(), derived.end());
        EXPECT_EQ(found(ClassID(DerivedTestListener), true), sortedIDsOf(derived)) << c.name;
        EXPECT_EQ(found(ClassID(TestListener), true), sortedIDsOf(all)) << c.name;
        // The order of an unsorted find is not promised, so the result is sorted here before the
        // comparison.
        std::vector<int> unsorted = found(ClassID(TestListener), false);
        std::sort(unsorted.begin(), unsorted.end());
        EXPECT_EQ(unsorted, sortedIDsOf(all)) << c.name << ": the same objects unsorted";
        // The objects must be gone before the next row, because several rows use the same fixed
        // IDs, such as 4002.
        for (Object* object : all)
            DestroySingleObject(object);
    }
}

// The find lists exactly the objects in the table: a destroyed one leaves, wherever it stood among
// its class's objects, and a loading-thread object under a listed one's ID stays out until entered.
TEST_F(ObjectTest, FindListsOnlyTheObjectsInTheTable)
{
    auto listed = []()
    {
        std::vector<int> ids;
        Object::FindAllDerivedObjects(ClassID(EditorExtension), &ids, true);
        return ids;
    };
    const std::vector<int> before = listed();
    std::vector<EditorExtension*> made;
    for (int i = 0; i < 4; ++i)
        made.push_back(NewEditorExtension());
    // Shares the ID of a listed object but is not in the table, so the count below rises by four
    // and not five.
    EditorExtension* loaded = NewEditorExtension(kCreateOnLoadingThread, made[3]->GetInstanceID());
    EXPECT_EQ(listed().size(), before.size() + 4);

    // Takes away the first and a middle object, with the unlisted twin of made[3] deleted in
    // between. That twin must not pull made[3] out of the list.
    DestroySingleObject(made[0]);
    delete_object_internal(loaded);
    DestroySingleObject(made[2]);
    std::vector<int> expected = before;
    expected.push_back(made[1]->GetInstanceID());
    expected.push_back(made[3]->GetInstanceID());
    // made[3] has a lower ID than made[1], and both may belong before older entries, so the
    // expected list needs sorting too.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed(), expected);

    EditorExtension* entered = NewEditorExtension(kCreateOnLoadingThread, 2000);
    EXPECT_EQ(listed().size(), before.size() + 2);
    // From here on the object counts: the list grows from two to three above the starting size.
    Object::RegisterInstanceID(entered);
    EXPECT_EQ(listed().size(), before.size() + 3);
    for (EditorExtension* object : {made[1], made[3], entered})
        DestroySingleObject(object);
    EXPECT_EQ(listed(), before);
}

TEST_F(ObjectTest, OtherThreadsResolveUnderTheLock)
{
    EditorExtension* object = NewEditorExtension();
    // Carries the ID into the thread and the results out. The main thread reads the results only
    // after WaitForExit, so the struct needs no lock.
    struct Lookup
    {
        int instanceID;
        Object* threadSafe = nullptr;
        Object* resolved = nullptr;
        Object* gone = nullptr;
    } lookup{object->GetInstanceID()};
    Thread thread;
    thread.Run(
        [](void* data) -> void*
        {
            Lookup& lookup = *static_cast<Lookup*>(data);
            lookup.threadSafe = Object::IDToPointerThreadSafe(lookup.instanceID);
            lookup.resolved = InstanceIDToObjectThreadSafe(lookup.instanceID);
            // No object has this ID, so the lookup must end with null.
            lookup.gone = InstanceIDToObjectThreadSafe(123456);
            return nullptr;
        },
        &lookup);
    thread.WaitForExit();
    EXPECT_EQ(lookup.threadSafe, object);
    EXPECT_EQ(lookup.resolved, object);
    EXPECT_EQ(lookup.gone, nullptr);
    EXPECT_EQ(InstanceIDToObjectThreadSafe(object->GetInstanceID()), object);
    EXPECT_EQ(InstanceIDToObjectThreadSafe(0), nullptr);
    DestroySingleObject(object);
}

TEST_F(ObjectTest, ConcurrentCreationGivesDistinctIDs)
{
    // Being a constant, it can be used in the lambda below without a capture. A capture would keep
    // the lambda from converting to the plain function pointer that Run takes.
    const int kPerThread = 500;
    // Each thread appends to its own batch, so the vectors need no lock and the shared ID counter
    // and table are what is put to the test.
    struct Batch
    {
        std::vector<Object*> objects;
    } batches[2];
    Thread threads[2];
    for (int i = 0; i < 2; ++i)
        threads[i].Run(
            [](void* data) -> void*
            {
                Batch& batch = *static_cast<Batch*>(data);
                for (int n = 0; n < kPerThread; ++n)
                    batch.objects.push_back(NewEditorExtension());
                return nullptr;
            },
            &batches[i]);
    std::vector<Object*> mine;
    // The main thread creates objects at the same time, which makes three competing creators and
    // 1500 objects in total.
    for (int n = 0; n < kPerThread; ++n)
        mine.push_back(NewEditorExtension());
    threads[0].WaitForExit();
    threads[1].WaitForExit();

    std::vector<int> ids;
    for (const std::vector<Object*>* objects : {&batches[0].objects, &batches[1].objects, &mine})
        for (Object* object : *objects)
        {
            ids.push_back(object->GetInstanceID());
            EXPECT_EQ(Object::IDToPointer(object->GetInstanceID()), object);
        }
    std::sort(ids.begin(), ids.end());
    // After sorting, equal IDs would stand next to each other, so finding no equal neighbours
    // proves that the IDs are distinct.
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(ids.size(), static_cast<size_t>(3 * kPerThread));
    for (const std::vector<Object*>* objects : {&batches[0].objects, &batches[1].objects, &mine})
        for (Object* object : *objects)
            DestroySingleObject(object);
}

TEST_F(ObjectTest, SecondRegistrationOfAClassIsReportedOrIgnored)
{
    LogCapture log;
    // The first registration of ID 400 must pass without a report; the same call again is the one
    // that is refused.
    RegisterInitializeClassCallback(400, nullptr, nullptr, [] {});
    EXPECT_FALSE(log.Contains("already registered"));
    RegisterInitializeClassCallback(400, nullptr, nullptr, [] {});
    EXPECT_TRUE(log.Contains("ClassID: 400 is already registered. ClassID's have to be unique"));

    // The ID is already taken, so this attempt must change nothing: the class keeps its name and
    // can still be produced.
    Object::RegisterClass(ClassID(EditorExtension), ClassID(Object), "Impostor", 4, nullptr, true);
    EXPECT_EQ(Object::ClassIDToString(ClassID(EditorExtension)), "EditorExtension");
    EXPECT_FALSE(Object::ClassIDToRTTI(ClassID(EditorExtension))->isAbstract);
}

TEST_F(ObjectTest, TooSmallMaximumClassIDIsReportedAndKept)
{
    LogCapture log;
    // The limit is below the largest class ID in use. It is reported but not raised, so classes
    // above it lose their place in the tree while those below it, such as GameObject, still work.
    Object::SetMaximumClassID(20);
    Object::InitializeAllClasses();
    EXPECT_TRUE(log.Contains("Predefined maximum classID is too low."));
    EXPECT_EQ(Object::ms_MaxClassID, 20u);
    EXPECT_TRUE(Object::IsDerivedFromClassID(ClassID(GameObject), ClassID(EditorExtension)));
    EXPECT_FALSE(Object::IsDerivedFromClassID(ClassID(TagManager), ClassID(GameManager)));

    // The limit and the class tables are process-wide, so both are put back for the tests that
    // follow. The checks above are EXPECTs, which do not leave the test early and skip this.
    Object::SetMaximumClassID(kLargestRuntimeClassID);
    Object::InitializeAllClasses();
    EXPECT_TRUE(Object::IsDerivedFromClassID(ClassID(TagManager), ClassID(GameManager)));
}

TEST(ObjectOrdering, CompareInstanceIDOrdersAscending)
{
    // This test does not use the fixture, so it has to set up the object model itself.
    InitializeObjectModelForTests();
    EditorExtension* a = NewEditorExtension();
    EditorExtension* b = NewEditorExtension();
    // b was made second and so has the lower ID, which puts it before a.
    EXPECT_TRUE(CompareInstanceID(b, a));
    EXPECT_FALSE(CompareInstanceID(a, b));
    EXPECT_TRUE(IsWorldPlaying());
    SetDisableImmediateDestruction(true);
    EXPECT_TRUE(GetDisableImmediateDestruction());
    // Switched back before the objects are destroyed, so that the setting affects neither them nor
    // later tests.
    SetDisableImmediateDestruction(false);
    DestroySingleObject(a);
    DestroySingleObject(b);
}
} // namespace
