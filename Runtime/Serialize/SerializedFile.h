#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFileMetadata.h"

#include <cstddef>
#include <string>
#include <vector>

class CacheReaderBase;
class TypeTree;

// Added to the options of every file opened; nothing tests it.
const int kSerializedFileOpenedOption = 0x100;

// The reader of one serialized file, opened over a file on disk or over memory blocks (a
// decompressed asset bundle). It reads and checks the header and metadata when opened, and
// afterwards creates and fills single objects on request through their read transfer; a file
// that fails a check is not opened and the caller destroys it. It keeps the object table and the
// external files, and owns its block store and companion resource images. It has no lock: only
// the persistent manager uses it, under its own mutex.
class SerializedFile
{
public:
    typedef SerializedObjectInfo ObjectInfo;

    // Memory blocks are read in blocks of this size.
    static constexpr size_t kMemoryBlockSize = 102400;

    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Opens the file at path, which starts at readOffset inside it, with a block cache; takes
    // over the resource images (also when the open fails).
    bool InitializeRead(const std::string& path, ResourceImageGroup& resourceImages,
                        size_t cacheBlockSize, size_t cacheCount, int options,
                        size_t readOffset = 0);
    // Opens the file held in memory blocks of kMemoryBlockSize bytes, readable up to dataEnd
    // (its start plus its length); the blocks are not owned and must outlive the reader. The
    // path is not kept: messages name such a file "none".
    bool InitializeMemoryBlocks(const std::string& path, unsigned char** blocks, size_t dataEnd,
                                size_t readOffset, int options);

    // Creates (when *object is null) and fills the object stored under the path ID. Nothing is
    // made and nothing reported for an unknown or destroyed ID. An object whose class cannot be
    // produced is reported and *object stays null; one whose stored size differs from what its
    // fields read is reported and kept as read. A file whose objects are stored big-endian has
    // them refused: this player reads no byte-swapped object data.
    void ReadObject(LocalIdentifierInFileType pathID, int instanceID, ObjectCreationMode mode,
                    bool isPersistent, TypeTree** oldType, bool* didTypeTreeChange,
                    Object** object);

    // Appends, ascending, the path IDs that are not destroyed and whose class can be produced.
    void GetAllFileIDs(std::vector<LocalIdentifierInFileType>* pathIDs) const;
    // The largest path ID of the table, 0 when it is empty.
    LocalIdentifierInFileType GetHighestID() const;
    // The path ID must be in the table.
    int GetClassID(LocalIdentifierInFileType pathID) const;
    bool IsAvailable(LocalIdentifierInFileType pathID) const;
    // Marks the object destroyed; an ID the file does not hold gets a destroyed entry, and the
    // call answers false.
    bool DestroyObject(LocalIdentifierInFileType pathID);

    // Its file ID is the new number of externals.
    void AddExternalRef(const FileIdentifier& external);
    const FileIdentifiers& GetExternalRefs() const { return m_Metadata.GetExternals(); }
    const SerializedObjectMap& GetObjects() const { return m_Metadata.GetObjects(); }

    bool IsMemoryStream() const { return m_IsMemoryStream; }
    bool IsCachedFileStream() const { return m_IsCachedFileStream; }
    void SetIsCachedFileStream(bool cached) { m_IsCachedFileStream = cached; }
    int GetOptions() const { return m_Options; }
    int GetTargetPlatform() const { return m_Metadata.GetTargetPlatform(); }
    uint8_t GetEndianess() const { return m_Metadata.GetEndianess(); }
    // The block store's name for messages: the absolute path, or "none" for memory blocks.
    std::string GetPathName() const;

private:
    bool FinalizeInit(int options);
    bool ReadHeader();
    int ReadFlags(ObjectCreationMode mode) const;
    void ReadObjectData(const ObjectInfo& info, int flags, Object& object);

    size_t m_ReadOffset;
    bool m_IsMemoryStream;
    bool m_IsCachedFileStream;
    int m_Options;
    SerializedFileMetadata m_Metadata;
    CacheReaderBase* m_ReadFile;
    ResourceImageGroup m_ResourceImages;
};
