/*
 * The directory at the start of a payload is decoded into file entries here, and the stream's
 * first error is kept for other threads. ReadDirectory checks the bounds of each entry and hands
 * it to the virtual AddFile, which decides whether it is listed or refused. Memory streams run
 * this again over their first block as more bytes arrive, so the list grows by being rebuilt.
 */
#include "PlatformDependent/CommonWebPlugin/FileStream.h"

#include "PlatformDependent/CommonWebPlugin/FileStreamBlocks.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStreamHeader.h"

#include <algorithm>
#include <cstdint>

const char* const FileStream::kDirectoryError = "Invalid Vektu Web File (Can't read Directory).";

std::string FileStream::GetError() const
{
    std::lock_guard<std::mutex> lock(m_ErrorMutex);
    return m_Error;
}

void FileStream::SetError(const std::string& error)
{
    std::lock_guard<std::mutex> lock(m_ErrorMutex);
    // Relaxed is enough, as the flag is set under this same mutex. The release store below comes
    // after the text, so a thread that sees the flag finds the text in place.
    if (m_HasError.load(std::memory_order_relaxed))
        return;
    m_Error = error;
    m_HasError.store(true, std::memory_order_release);
}

bool FileStream::ParseDirectoryHeaders(const unsigned char* data, int length)
{
    if (ReadDirectory(data, length))
        return true;
    SetError(kDirectoryError);
    return false;
}

bool FileStream::ReadDirectory(const unsigned char* data, int length)
{
    // Emptied first, so a repeated read does not list files twice.
    m_Files.clear();
    const unsigned char* cursor = data;
    const unsigned char* end = data + std::max(length, 0);
    uint32_t count = 0;
    if (!VektuWebStream_Static::ReadBigEndian(cursor, end, &count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!ReadEntry(cursor, end))
        {
            m_Files.clear();
            return false;
        }
    }
    return true;
}

bool FileStream::ReadEntry(const unsigned char*& cursor, const unsigned char* end)
{
    using namespace VektuWebStream_Static;
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;
    if (!ReadString(cursor, end, &name) || !ReadBigEndian(cursor, end, &offset) ||
        !ReadBigEndian(cursor, end, &size))
        return false;
    // Added in 64 bits: offset 4294967290 with size 10 would wrap to 4 in 32 bits and pass the
    // check. Once the end is within the int total size, both casts below fit.
    const int64_t fileEnd = static_cast<int64_t>(offset) + size;
    if (fileEnd > GetTotalSize())
        return false;
    return AddFile(name, static_cast<int>(offset), static_cast<int>(fileEnd));
}

bool FileStream::LoadFilesFromBlocks(const FileStreamBlocks& blocks, int storedBytes,
                                     bool clearError)
{
    // The count first: the blocks below it are stored before it grows.
    const int readable = std::min(storedBytes, FileStreamBlocks::kBlockSize);
    unsigned char** array = readable > 0 ? blocks.GetBlocks() : nullptr;
    if (array != nullptr && array[0] != nullptr && ReadDirectory(array[0], readable))
        return true;
    // ReadDirectory may not have run at all, so the list is emptied here too.
    m_Files.clear();
    if (!clearError)
        SetError(kDirectoryError);
    return false;
}

bool FileStream::AddCompleteFile(const std::string& name, int offset, int end,
                                 unsigned char** blocks, int storedBytes)
{
    // A file still missing bytes is left out but not refused, so the entries after it are read as
    // well.
    if (storedBytes >= end)
        m_Files.push_back(Data{name, end, blocks, offset});
    return true;
}
