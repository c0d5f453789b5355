#pragma once

#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tests/Runtime/Serialize/StoredTestObjects.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tools/SerializedFileWriter/SerializedFileReferenceScope.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The stored bytes of a StoredTestObject with a reference stored as (file index, path ID).
inline std::vector<uint8_t> StoredBytesWithReference(const std::string& name, int value,
                                                     int fileIndex, int pathID)
{
    ByteBuilder bytes;
    bytes.Int32(static_cast<int32_t>(name.size())).Chars(name).Zeros((4 - name.size() % 4) % 4);
    bytes.Int32(value).Int32(0).Int32(fileIndex).Int32(pathID);
    return bytes.Bytes();
}

inline SerializedFileWriter::ObjectEntry Entry(int64_t pathID, const std::string& name, int value,
                                               int referenceFile = 0, int referencePathID = 0)
{
    SerializedFileWriter::ObjectEntry entry;
    entry.pathID = pathID;
    entry.classID = ClassID_StoredTestObject;
    entry.data = StoredBytesWithReference(name, value, referenceFile, referencePathID);
    return entry;
}

inline FileIdentifier ExternalPath(const std::string& path)
{
    FileIdentifier external;
    external.pathName = path;
    return external;
}

// Runs a function on a thread of the engine's own, as the loading thread runs; joined at the
// latest when it goes away.
class BackgroundThread
{
public:
    explicit BackgroundThread(std::function<void()> function)
        : m_Function(std::move(function))
    {
        m_Thread.Run(&BackgroundThread::Entry, this);
    }
    ~BackgroundThread() { Join(); }
    void Join()
    {
        if (!m_Joined)
            m_Thread.WaitForExit(false);
        m_Joined = true;
    }
    bool IsRunning() const { return m_Thread.IsRunning(); }

private:
    static void* Entry(void* self)
    {
        static_cast<BackgroundThread*>(self)->m_Function();
        return nullptr;
    }

    std::function<void()> m_Function;
    Thread m_Thread;
    bool m_Joined = false;
};

// A fresh persistent manager per test over a temporary folder of stored files. Every object of
// positive ID is unloaded after the test, before the manager goes.
class PersistentManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        ClearStoredTestEvents();
        m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
    }
    void TearDown() override
    {
        StoredTestObject::awakeHook = nullptr;
        StoredTestObject::threadedAwakeHook = nullptr;
        UnloadStoredObjectsForTests();
        m_Manager.reset();
    }

    std::string Path(const std::string& name) const { return m_Folder / name; }
    // Writes the file and answers its path.
    std::string Write(const std::string& name, const SerializedFileWriter& writer) const
    {
        EXPECT_TRUE(writer.WriteToFile(Path(name)));
        return Path(name);
    }
    int IDOf(const std::string& path, LocalIdentifierInFileType pathID)
    {
        return m_Manager->GetInstanceIDFromPathAndFileID(path, pathID);
    }
    StoredTestObject* Load(int instanceID)
    {
        return dynamic_cast<StoredTestObject*>(PPtr<Object>(instanceID).operator Object*());
    }

    TemporaryFolder m_Folder;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
};
