/*
 * Writes small serialized files, opens them and reads objects back one at a time, checking the
 * resulting object, its flags and the log. Typically ThreeObjectFile supplies the table,
 * OpenFromMemory opens it, and the fixture's Read calls ReadObject and records the object for
 * cleanup. Opening checks the table but not the objects, so an unproducible class, big-endian data
 * or a wrong object size shows up only when that object is read. Tests use separate instance IDs,
 * since objects made on the main thread enter a shared lookup table.
 */
#include "Runtime/File/File.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

namespace
{
class SerializedFileReadObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    // Runs after the test body, so the objects outlive the OpenedFile they were read from.
    void TearDown() override
    {
        for (Object* object : m_Made)
            DestroySingleObject(object);
    }

    // Reads the path ID into *object (made when null); the object is destroyed after the test.
    Object* Read(SerializedFile& file, LocalIdentifierInFileType pathID, int instanceID,
                 ObjectCreationMode mode = kCreateOnMainThread, Object* object = nullptr)
    {
        // Starts as true so that the check below proves ReadObject cleared it.
        bool changed = true;
        file.ReadObject(pathID, instanceID, mode, true, nullptr, &changed, &object);
        // An object read twice must be listed once, or TearDown would destroy it twice. Tests that
        // make their own object list it in m_Made first, which also skips the check of changed.
        if (object != nullptr && std::find(m_Made.begin(), m_Made.end(), object) == m_Made.end())
        {
            m_Made.push_back(object);
            EXPECT_FALSE(changed);
        }
        return object;
    }

    std::vector<Object*> m_Made;
};

// Path ID 2 is in the table but marked destroyed, while 3 and 4 are gaps, so the tests can ask for
// both kinds of missing object.
SerializedFileWriter ThreeObjectFile()
{
    SerializedFileWriter writer;
    writer.AddEntry(StoredObjectEntry(1, "first", 11, {1, 2, 3}));
    SerializedFileWriter::ObjectEntry destroyed = StoredObjectEntry(2, "destroyed", 22);
    destroyed.destroyed = 1;
    writer.AddEntry(destroyed);
    writer.AddEntry(StoredObjectEntry(5, "third", 33));
    return writer;
}

TEST_F(SerializedFileReadObjectTest, ReadsAnObjectThroughItsReadTransfer)
{
    OpenedFile opened = OpenFromMemory(ThreeObjectFile().Write());
    ASSERT_NE(opened.file, nullptr);
    StoredTestObject* object =
        dynamic_cast<StoredTestObject*>(Read(*opened.file, 1, 20002, kCreateOnMainThread));
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->GetName(), "first");
    EXPECT_EQ(object->value, 11);
    EXPECT_EQ(object->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(object->GetInstanceID(), 20002);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(object->GetHideFlags(), 0);
    EXPECT_EQ(Object::IDToPointer(20002), object);
    // The file was opened without options, so the reader adds both of these flags itself.
    EXPECT_EQ(object->loadTransferFlags, kSerializedFileOpenedOption | kTransferFileForm);
}

TEST_F(SerializedFileReadObjectTest, TheLoadingThreadsObjectsStayOutOfTheTable)
{
    OpenedFile opened = OpenFromMemory(ThreeObjectFile().Write());
    ASSERT_NE(opened.file, nullptr);
    StoredTestObject* object =
        dynamic_cast<StoredTestObject*>(Read(*opened.file, 5, 20004, kCreateOnLoadingThread));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->value, 33);
    // In this mode the object is read in full but not registered, so a lookup by instance ID finds
    // nothing.
    EXPECT_EQ(Object::IDToPointer(20004), nullptr);
    EXPECT_EQ(object->loadTransferFlags,
              kSerializedFileOpenedOption | kTransferFileForm | kTransferLoadingThread);
}

TEST_F(SerializedFileReadObjectTest, DestroyedAndUnknownPathIDsMakeNothingAndSayNothing)
{
    OpenedFile opened = OpenFromMemory(ThreeObjectFile().Write());
    ASSERT_NE(opened.file, nullptr);
    StoredTestObject* supplied = NewStoredTestObject<StoredTestObject>();
    m_Made.push_back(supplied);
    supplied->value = 99;
    LogCapture log;
    // 2 is marked destroyed, 3 falls in a gap, and 0 and -1 are not in the table. A supplied
    // object must come back untouched, which the value 99 checks.
    for (LocalIdentifierInFileType pathID : {2, 3, 0, -1})
    {
        EXPECT_EQ(Read(*opened.file, pathID, 20010), nullptr);
        EXPECT_EQ(Read(*opened.file, pathID, 20010, kCreateOnMainThread, supplied), supplied);
    }
    EXPECT_EQ(supplied->value, 99);
    EXPECT_EQ(Object::IDToPointer(20010), nullptr);
    EXPECT_EQ(log.Console(), "");
}

TEST_F(SerializedFileReadObjectTest, ASuppliedObjectIsReadAgainInPlace)
{
    OpenedFile opened = OpenFromMemory(ThreeObjectFile().Write());
    ASSERT_NE(opened.file, nullptr);
    StoredTestObject* object = static_cast<StoredTestObject*>(Read(*opened.file, 1, 20012));
    // Both fields are spoilt first, so the values checked afterwards can only come from the second
    // read.
    object->value = -1;
    object->numbers.clear();
    EXPECT_EQ(Read(*opened.file, 1, 20012, kCreateOnMainThread, object), object);
    EXPECT_EQ(object->value, 11);
    EXPECT_EQ(object->numbers.size(), 3u);
}

TEST_F(SerializedFileReadObjectTest, AStoredSizeThatDiffersFromWhatWasReadIsReportedByClass)
{
    struct MismatchCase
    {
        int storedClassID;
        std::string message;
    };
    // The unpadded entry gives the number of bytes a read consumes. Each case appends four zero
    // bytes, so the stored size is 4 larger.
    const SerializedFileWriter::ObjectEntry stored = StoredObjectEntry(1, "long", 7);
    const int32_t bytesRead = static_cast<int32_t>(stored.data.size());
    const std::string counts = "(Read " + std::to_string(bytesRead) + " bytes but expected " +
                               std::to_string(bytesRead + 4) + " bytes)";
    const MismatchCase cases[] = {
        {ClassID(MonoBehaviour), "A script behaviour has a different serialization layout when "
                                 "loading. " +
                                     counts +
                                     "\nDid you #ifdef VEKTU_EDITOR a section of your serialized "
                                     "properties in any of your scripts?"},
        {ClassID_StoredTestObject,
         "Mismatched serialization in the builtin class 'StoredTestObject'. " + counts},
    };
    for (const MismatchCase& test : cases)
    {
        SCOPED_TRACE(test.storedClassID);
        SerializedFileWriter writer;
        SerializedFileWriter::ObjectEntry entry = stored;
        entry.classID = test.storedClassID;
        entry.data.insert(entry.data.end(), 4, 0);
        writer.AddEntry(entry);
        OpenedFile opened = OpenFromMemory(writer.Write());
        ASSERT_NE(opened.file, nullptr);
        // The object is supplied because one case stores the class ID of MonoBehaviour. The stored
        // ID then picks the wording of the message, while the supplied object still does the
        // reading and gets its value of 7.
        StoredTestObject* object = NewStoredTestObject<StoredTestObject>();
        m_Made.push_back(object);
        LogCapture log;
        Read(*opened.file, 1, 0, kCreateOnMainThread, object);
        EXPECT_TRUE(log.Contains(test.message)) << log.Console();
        EXPECT_EQ(object->value, 7);
    }
}

TEST_F(SerializedFileReadObjectTest, DataCutShortIsCompletedWithZerosAndReported)
{
    SerializedFileWriter writer;
    SerializedFileWriter::ObjectEntry entry = StoredObjectEntry(1, "cut", 5, {4, 5, 6});
    // The entry stays consistent with its shortened data, so the file opens and only the read runs
    // past the object's end. The missing bytes count as zeros, which leaves the reference with
    // instance ID 0.
    entry.data.resize(entry.data.size() - 6);
    writer.AddEntry(entry);
    OpenedFile opened = OpenFromMemory(writer.Write());
    ASSERT_NE(opened.file, nullptr);
    LogCapture log;
    StoredTestObject* object = static_cast<StoredTestObject*>(Read(*opened.file, 1, 20014));
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(log.Contains("is corrupted!"));
    EXPECT_TRUE(log.Contains("Mismatched serialization in the builtin class"));
    EXPECT_EQ(object->reference.GetInstanceID(), 0);
}

TEST_F(SerializedFileReadObjectTest, BuiltinResourcesObjectsAreHidden)
{
    OpenedFile opened = OpenFromMemory(ThreeObjectFile().Write(), kTransferBuiltinResources);
    ASSERT_NE(opened.file, nullptr);
    Object* object = Read(*opened.file, 1, 20016);
    ASSERT_NE(object, nullptr);
    // The same object read without the option has hide flags 0.
    EXPECT_EQ(object->GetHideFlags(), Object::kHideFlagsMask);
}

TEST_F(SerializedFileReadObjectTest, ClassesThatCannotBeProducedAreReported)
{
    for (int classID : {ClassID_ComponentWithoutCodeForTests, 5000, int(ClassID(NamedObject))})
    {
        SCOPED_TRACE(classID);
        SerializedFileWriter writer;
        SerializedFileWriter::ObjectEntry entry = StoredObjectEntry(1, "x", 1);
        entry.classID = classID;
        writer.AddEntry(entry);
        OpenedFile opened = OpenFromMemory(writer.Write());
        // The table accepts these class IDs, so the failure appears only in ReadObject, which
        // leaves the object null.
        ASSERT_NE(opened.file, nullptr);
        LogCapture log;
        EXPECT_EQ(Read(*opened.file, 1, 20018), nullptr);
        EXPECT_TRUE(log.Contains("Could not produce class with ID " + std::to_string(classID)));
        EXPECT_EQ(Object::IDToPointer(20018), nullptr);
    }
}

TEST_F(SerializedFileReadObjectTest, BigEndianObjectDataIsRefused)
{
    SerializedFileWriter writer = ThreeObjectFile();
    writer.SetBigEndian(true);
    OpenedFile opened = OpenFromMemory(writer.Write());
    ASSERT_NE(opened.file, nullptr);
    EXPECT_EQ(opened.file->GetEndianess(), 1);
    // The table of a big-endian file is readable, so the object counts as available even though
    // reading its data is refused.
    EXPECT_TRUE(opened.file->IsAvailable(1));
    LogCapture log;
    EXPECT_EQ(Read(*opened.file, 1, 20020), nullptr);
    EXPECT_TRUE(log.Contains("its data is stored big-endian"));
    EXPECT_EQ(Object::IDToPointer(20020), nullptr);
}

TEST_F(SerializedFileReadObjectTest, TableQueries)
{
    SerializedFileWriter writer = ThreeObjectFile();
    SerializedFileWriter::ObjectEntry withoutCode = StoredObjectEntry(8, "material", 1);
    withoutCode.classID = ClassID_ComponentWithoutCodeForTests;
    writer.AddEntry(withoutCode);
    SerializedFileWriter::ObjectEntry unknown = StoredObjectEntry(9, "unknown", 1);
    unknown.classID = 5000;
    writer.AddEntry(unknown);
    OpenedFile opened = OpenFromMemory(writer.Write());
    ASSERT_NE(opened.file, nullptr);
    SerializedFile& file = *opened.file;

    std::vector<LocalIdentifierInFileType> ids;
    file.GetAllFileIDs(&ids);
    // 2 is destroyed and the classes of 8 and 9 cannot be produced, so the list omits all three.
    // GetHighestID and GetClassID still take them into account.
    EXPECT_EQ(ids, (std::vector<LocalIdentifierInFileType>{1, 5}));
    EXPECT_EQ(file.GetHighestID(), 9);
    EXPECT_EQ(file.GetClassID(8), ClassID_ComponentWithoutCodeForTests);
    EXPECT_TRUE(file.IsAvailable(1));
    EXPECT_FALSE(file.IsAvailable(2));
    EXPECT_FALSE(file.IsAvailable(3));

    EXPECT_TRUE(file.DestroyObject(1));
    EXPECT_FALSE(file.IsAvailable(1));
    EXPECT_EQ(Read(file, 1, 20022), nullptr);
    // 12 is not in the table, hence false, yet the call raises the highest ID from 9 to 12.
    EXPECT_FALSE(file.DestroyObject(12));
    EXPECT_FALSE(file.IsAvailable(12));
    EXPECT_EQ(file.GetHighestID(), 12);

    FileIdentifier external;
    external.pathName = "added";
    file.AddExternalRef(external);
    ASSERT_EQ(file.GetExternalRefs().size(), 1u);
    EXPECT_EQ(file.GetExternalRefs()[0].pathName, "added");
}

TEST_F(SerializedFileReadObjectTest, ArraysComeFromTheResourceImagesOfAFileOnDisk)
{
    // Locals are destroyed in reverse order, so the folder outlives the SerializedFile opened on
    // its contents.
    TemporaryFolder folder;
    const std::string image = "image bytes!";
    ASSERT_TRUE(WriteBytesToFile(image.data(), image.size(), folder / "level.res"));

    ImagedTestObject* source = NewStoredTestObject<ImagedTestObject>();
    source->SetName("imaged");
    SerializedFileWriter::ObjectEntry entry;
    entry.pathID = 1;
    entry.classID = ClassID_ImagedTestObject;
    // The name takes 4 bytes of length and 6 characters, and two zeros pad these 10 bytes to 12, a
    // multiple of four. Then come a length of 5 and an offset of 6 into the image: in 'image
    // bytes!' the five characters from offset 6 are 'bytes'.
    entry.data = ByteBuilder().Int32(6).Chars("imaged").Zeros(2).Int32(5).Int32(6).Bytes();
    DestroySingleObject(source);
    SerializedFileWriter writer;
    writer.AddEntry(entry);
    ASSERT_TRUE(writer.WriteToFile(folder / "level"));

    ResourceImageGroup images;
    images.resourceImages[kDefaultResourceImage] =
        VEKTU_NEW(ResourceImage, kMemResource)(folder / "level.res", false);
    SerializedFile file;
    ASSERT_TRUE(file.InitializeRead(folder / "level", images, 7168, 2, 0));
    // InitializeRead takes the image out of the caller's group and leaves null in its place.
    EXPECT_EQ(images.resourceImages[kDefaultResourceImage], nullptr);
    ImagedTestObject* object = dynamic_cast<ImagedTestObject*>(Read(file, 1, 20024));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(std::string(object->imageBytes.begin(), object->imageBytes.end()), "bytes");
}
} // namespace
