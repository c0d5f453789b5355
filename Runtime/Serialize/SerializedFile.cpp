/*
 * Opens one serialized file, from disk or from memory blocks, and reads its stored objects on
 * request. Either Initialize method creates the reader and ends in FinalizeInit, which has the
 * header read into m_Metadata; the lookups by path ID then need only that object table. ReadObject
 * finds the entry, produces the object if necessary and lets ReadObjectData run the object's own
 * transfer over its bytes. Destroying an object only marks its entry.
 */
#include "Runtime/Serialize/SerializedFile.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
void ReportSizeMismatch(int classID, size_t bytesRead, int byteSize)
{
    if (classID == ClassID(MonoBehaviour))
        ErrorString(Format("A script behaviour has a different serialization layout when "
                           "loading. (Read %d bytes but expected %d bytes)\nDid you #ifdef "
                           "VEKTU_EDITOR a section of your serialized properties in any of your "
                           "scripts?",
                           static_cast<int>(bytesRead), byteSize));
    else
        ErrorString(Format("Mismatched serialization in the builtin class '%s'. (Read %d bytes "
                           "but expected %d bytes)",
                           Object::ClassIDToString(classID).c_str(), static_cast<int>(bytesRead),
                           byteSize));
}
} // namespace

SerializedFile::SerializedFile()
    : m_ReadOffset(0)
    , m_IsMemoryStream(false)
    , m_IsCachedFileStream(false)
    , m_Options(0)
    , m_ReadFile(nullptr)
{
}

SerializedFile::~SerializedFile()
{
    // Destroying an image frees its bytes, so addresses handed out into it must be out of use by
    // now.
    VEKTU_DELETE(m_ReadFile, kMemFile);
    for (ResourceImage*& image : m_ResourceImages.resourceImages)
    {
        VEKTU_DELETE(image, kMemResource);
        image = nullptr;
    }
}

bool SerializedFile::InitializeRead(const std::string& path, ResourceImageGroup& resourceImages,
                                    size_t cacheBlockSize, size_t cacheCount, int options,
                                    size_t readOffset)
{
    m_ReadOffset = readOffset;
    m_ReadFile = VEKTU_NEW(FileCacherRead, kMemFile)(path, cacheBlockSize, cacheCount);
    // Ownership of the images moves here, and emptying the caller's group keeps them from being
    // deleted twice. This holds even when the header read then fails.
    m_ResourceImages = resourceImages;
    resourceImages = ResourceImageGroup();
    return FinalizeInit(options);
}

bool SerializedFile::InitializeMemoryBlocks(const std::string&, unsigned char** blocks,
                                            size_t dataEnd, size_t readOffset, int options)
{
    m_IsMemoryStream = true;
    m_ReadOffset = readOffset;
    m_ReadFile = VEKTU_NEW(MemoryCacherReadBlocks, kMemFile)(blocks, dataEnd, kMemoryBlockSize);
    return FinalizeInit(options);
}

bool SerializedFile::FinalizeInit(int options)
{
    m_Options = options | kSerializedFileOpenedOption;
    m_Metadata.SetEndianess((options & kTransferSwapEndianess) != 0 ? 1 : 0);
    return m_ReadFile == nullptr || ReadHeader();
}

bool SerializedFile::ReadHeader()
{
    return m_Metadata.ReadHeader(*m_ReadFile, m_ReadOffset, m_Options);
}

std::string SerializedFile::GetPathName() const
{
    return m_ReadFile != nullptr ? m_ReadFile->GetPathName() : std::string();
}

int SerializedFile::ReadFlags(ObjectCreationMode mode) const
{
    int flags = m_Options | kTransferFileForm;
    if (m_Metadata.GetEndianess() == 1)
        flags |= kTransferSwapEndianess;
    if (mode == kCreateOnLoadingThread)
        flags |= kTransferLoadingThread;
    return flags;
}

void SerializedFile::ReadObject(LocalIdentifierInFileType pathID, int instanceID,
                                ObjectCreationMode mode, bool isPersistent, TypeTree**,
                                bool* didTypeTreeChange, Object** object)
{
    const SerializedObjectMap& objects = m_Metadata.GetObjects();
    SerializedObjectMap::const_iterator found = objects.find(pathID);
    // Nothing is reported here, and neither *object nor *didTypeTreeChange is written.
    if (found == objects.end() || found->second.isDestroyed != 0 || m_ReadFile == nullptr)
        return;
    const ObjectInfo& info = found->second;
    // Tested before Produce, so that a refused file leaves no unread object behind.
    if (m_Metadata.GetEndianess() == 1)
    {
        ErrorString("The object " + std::to_string(pathID) + " of the file '" + GetPathName() +
                    "' can not be read: its data is stored big-endian, which this player does "
                    "not read.");
        return;
    }
    // An object passed in is filled in place, so it must already be of the stored class; only a
    // null one is produced here.
    if (*object == nullptr)
    {
        *object = Object::Produce(info.classID, instanceID, kMemBaseObject, mode);
        if (*object == nullptr)
        {
            ErrorString("Could not produce class with ID " + std::to_string(info.classID));
            return;
        }
    }
    (*object)->SetIsPersistent(isPersistent);
    ReadObjectData(info, ReadFlags(mode), **object);
    if (didTypeTreeChange != nullptr)
        *didTypeTreeChange = false;
    // Set after the data is read, so that hide flags the transfer may have stored do not replace
    // these.
    if ((m_Options & kTransferBuiltinResources) != 0)
        (*object)->SetHideFlags(Object::kHideFlagsMask);
}

void SerializedFile::ReadObjectData(const ObjectInfo& info, int flags, Object& object)
{
    StreamedBinaryRead<false> transfer(flags);
    CachedReader& reader = transfer.GetCachedReader();
    // byteStart counts from m_ReadOffset, not from the reader's start. With offset 4096, byteStart
    // 200 and byteSize 48 the data runs from 4296 to 4344; a transfer that ends at 4340 is
    // reported as 44 of 48 bytes.
    const size_t start = m_ReadOffset + static_cast<size_t>(info.byteStart);
    reader.InitRead(*m_ReadFile, start, static_cast<size_t>(info.byteSize), m_ReadOffset);
    reader.InitResourceImages(m_ResourceImages);
    object.VirtualRedirectTransfer(transfer);
    const size_t end = reader.End();
    // Both are unsigned, so an end before the start would wrap to a huge count; it is taken as 0
    // instead. A mismatch is only reported: the object keeps what was read.
    const size_t bytesRead = end >= start ? end - start : 0;
    if (bytesRead != static_cast<size_t>(info.byteSize))
        ReportSizeMismatch(info.classID, bytesRead, info.byteSize);
}

void SerializedFile::GetAllFileIDs(std::vector<LocalIdentifierInFileType>* pathIDs) const
{
    for (const SerializedObjectMap::value_type& entry : m_Metadata.GetObjects())
    {
        if (entry.second.isDestroyed != 0)
            continue;
        // A class without RTTI or without a factory can not be produced, so its objects are left
        // out of the list.
        const Object::RTTI* rtti = Object::ClassIDToRTTI(entry.second.classID);
        if (rtti != nullptr && rtti->factory != nullptr)
            pathIDs->push_back(entry.first);
    }
}

LocalIdentifierInFileType SerializedFile::GetHighestID() const
{
    const SerializedObjectMap& objects = m_Metadata.GetObjects();
    // The map is sorted by path ID, so its last key is the largest. Destroyed entries count too.
    return objects.empty() ? 0 : objects.get_vector().back().first;
}

int SerializedFile::GetClassID(LocalIdentifierInFileType pathID) const
{
    SerializedObjectMap::const_iterator found = m_Metadata.GetObjects().find(pathID);
    return found != m_Metadata.GetObjects().end() ? found->second.classID : -1;
}

bool SerializedFile::IsAvailable(LocalIdentifierInFileType pathID) const
{
    SerializedObjectMap::const_iterator found = m_Metadata.GetObjects().find(pathID);
    return found != m_Metadata.GetObjects().end() && found->second.isDestroyed == 0;
}

bool SerializedFile::DestroyObject(LocalIdentifierInFileType pathID)
{
    SerializedObjectMap& objects = m_Metadata.GetObjects();
    SerializedObjectMap::iterator found = objects.find(pathID);
    // True means that an entry existed, even one already marked. For an unknown path ID a marked
    // entry is added: the first call for an absent ID 7 returns false, a second one true.
    if (found != objects.end())
    {
        found->second.isDestroyed = 1;
        return true;
    }
    ObjectInfo destroyed;
    destroyed.isDestroyed = 1;
    objects.insert(std::make_pair(pathID, destroyed));
    return false;
}

void SerializedFile::AddExternalRef(const FileIdentifier& external)
{
    // Appended at the end, so the positions of the externals already listed do not change.
    m_Metadata.GetExternals().push_back(external);
}
