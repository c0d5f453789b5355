/*
 * Wraps the C streams in two ways: a File keeps its stream open between calls and tracks the
 * position, while the free functions open, work and close in one call. Both open through
 * OpenFileWithPath, so relative paths depend on the shared current directory. Positioned reads and
 * writes go through SeekTo, which skips the seek when m_Position already matches; when they fail,
 * m_Position becomes -1 and the next positioned call seeks again.
 */
#include "Runtime/File/File.h"

#include "Runtime/File/FileSystem.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

#include <sys/file.h>

namespace
{
// Five attempts have four pauses between them, so a retrying Open can block its thread for about
// 0.8 seconds.
const int kOpenAttempts = 5;
const double kOpenRetryDelaySeconds = 0.2;

// Separate from the working directory of the process: it starts empty and changes only through
// SetCurrentDirectory.
std::string gCurrentDirectory;

const char* ModeForPermission(File::Permission permission)
{
    // Write mode creates the file or empties an existing one, read-write needs an existing file
    // and keeps its contents, and append adds at the end.
    switch (permission)
    {
    case File::kReadPermission:
        return "rb";
    case File::kWritePermission:
        return "wb";
    case File::kReadWritePermission:
        return "r+b";
    case File::kAppendPermission:
        return "ab";
    }
    return "rb";
}
} // namespace

FILE* OpenFileWithPath(const std::string& path, File::Permission permission)
{
    return fopen(PathToAbsolutePath(path).c_str(), ModeForPermission(permission));
}

bool File::Open(const std::string& path, Permission permission, int behavior)
{
    Close();
    m_Path = path;
    for (int attempt = 1;; ++attempt)
    {
        m_File = OpenFileWithPath(path, permission);
        if (m_File != nullptr)
        {
            m_Position = 0;
            // Where an append stream first stands is up to the C library, so it is moved to the
            // end: a 100-byte file starts with m_Position at 100.
            if (permission == kAppendPermission && fseeko(m_File, 0, SEEK_END) == 0)
                m_Position = ftello(m_File);
            return true;
        }
        if ((behavior & kRetryOnOpenFail) == 0 || attempt >= kOpenAttempts)
            break;
        Thread::Sleep(kOpenRetryDelaySeconds);
    }
    if ((behavior & kSilentReturnOnOpenFail) == 0)
        ErrorString("Failed to open file at path: " + path);
    return false;
}

bool File::Close()
{
    if (m_File != nullptr)
    {
        if (fclose(m_File) != 0)
            ErrorString("Closing file " + m_Path);
        // fclose ends the stream even when it reports an error, so the pointer is dropped either
        // way and cannot be closed twice.
        m_File = nullptr;
    }
    m_Path.clear();
    return true;
}

bool File::SeekTo(int64_t position)
{
    if (position == m_Position)
        return true;
    if (position < 0 || fseeko(m_File, position, SEEK_SET) != 0)
    {
        m_Position = -1;
        return false;
    }
    m_Position = position;
    return true;
}

size_t File::Read(int64_t position, void* buffer, size_t size)
{
    if (m_File == nullptr)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    if (!SeekTo(position))
        return 0;
    const size_t count = fread(buffer, 1, size, m_File);
    // A short count alone means the end of the file: asking for 100 bytes at 80 in a 90-byte file
    // returns 10. The error flag stays set until cleared, and would make a later short read look
    // like a failure.
    if (count < size && ferror(m_File))
    {
        clearerr(m_File);
        m_Position = -1;
        return 0;
    }
    m_Position += static_cast<int64_t>(count);
    return count;
}

bool File::Write(int64_t position, const void* data, size_t size)
{
    if (m_File == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    if (!SeekTo(position))
        return false;
    if (fwrite(data, 1, size, m_File) != size)
    {
        m_Position = -1;
        return false;
    }
    m_Position += static_cast<int64_t>(size);
    return true;
}

bool File::Write(const void* data, size_t size)
{
    if (m_File == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    if (fwrite(data, 1, size, m_File) != size)
        return false;
    m_Position += static_cast<int64_t>(size);
    return true;
}

bool File::Lock(LockMode mode, bool block)
{
    if (m_File == nullptr)
        return false;
    // The LockMode values are passed to flock as they are, so they must keep matching its
    // constants. LOCK_NB makes a lock held elsewhere fail at once instead of waiting.
    int operation = static_cast<int>(mode);
    if (!block)
        operation |= LOCK_NB;
    return flock(fileno(m_File), operation) == 0;
}

std::string File::GetCurrentDirectory()
{
    return gCurrentDirectory;
}

void File::SetCurrentDirectory(const std::string& path)
{
    gCurrentDirectory = path;
}

// A result of 0 may mean an empty file, a missing one or a failed seek.
size_t GetFileLength(const std::string& path)
{
    FILE* file = OpenFileWithPath(path, File::kReadPermission);
    if (file == nullptr)
        return 0;
    size_t length = 0;
    if (fseeko(file, 0, SEEK_END) == 0)
    {
        const off_t end = ftello(file);
        length = end > 0 ? static_cast<size_t>(end) : 0;
    }
    fclose(file);
    return length;
}

bool ReadFromFile(const std::string& path, void* buffer, size_t size)
{
    FILE* file = OpenFileWithPath(path, File::kReadPermission);
    if (file == nullptr)
        return false;
    // A longer file still succeeds with its first size bytes; a shorter one gives false, with the
    // buffer partly filled.
    const bool complete = fread(buffer, 1, size, file) == size;
    fclose(file);
    return complete;
}

bool ReadStringFromFile(std::string* result, const std::string& path)
{
    FILE* file = OpenFileWithPath(path, File::kReadPermission);
    if (file == nullptr)
        return false;
    std::string contents;
    char chunk[64 * 1024];
    size_t count;
    // fread returns 0 both at the end and on an error, so ferror has to tell them apart
    // afterwards.
    while ((count = fread(chunk, 1, sizeof(chunk), file)) > 0)
        contents.append(chunk, count);
    const bool complete = ferror(file) == 0;
    fclose(file);
    if (!complete)
    {
        result->clear();
        return false;
    }
    *result = std::move(contents);
    return true;
}

bool WriteBytesToFile(const void* data, size_t size, const std::string& path)
{
    File file;
    if (!file.Open(path, File::kWritePermission))
        return false;
    const bool written = file.Write(0, data, size);
    file.Close();
    return written;
}
