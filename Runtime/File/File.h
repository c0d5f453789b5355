#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// A file handle over the C standard streams with positioned reads and writes, optional retries
// when opening and advisory locking. The destructor releases the path only: close first.
class File
{
public:
    enum Permission
    {
        kReadPermission = 0,
        kWritePermission = 1,
        kReadWritePermission = 2,
        kAppendPermission = 3,
    };
    enum AutoBehavior
    {
        kNormalBehavior = 0,
        kSilentReturnOnOpenFail = 1 << 0,
        kRetryOnOpenFail = 1 << 1,
    };
    enum LockMode
    {
        kShared = 1,
        kExclusive = 2,
        kUnlock = 8,
    };

    File() = default;
    ~File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const std::string& path, Permission permission, int behavior = kNormalBehavior);
    bool Close();
    // Bytes read: fewer than size at the end of the file, 0 on failure.
    size_t Read(int64_t position, void* buffer, size_t size);
    bool Write(int64_t position, const void* data, size_t size);
    // Writes at the current position.
    bool Write(const void* data, size_t size);
    bool Lock(LockMode mode, bool block);

    bool IsOpen() const { return m_File != nullptr; }
    // -1 after a failed seek, read or write.
    int64_t GetPosition() const { return m_Position; }
    const std::string& GetPath() const { return m_Path; }

    static std::string GetCurrentDirectory();
    static void SetCurrentDirectory(const std::string& path);

private:
    bool SeekTo(int64_t position);

    int64_t m_Position = 0;
    std::string m_Path;
    FILE* m_File = nullptr;
};

// The stream of the absolute form of path opened with the permission's mode, or null.
FILE* OpenFileWithPath(const std::string& path, File::Permission permission);

// Whole-file operations: each opens, works and closes. Only WriteBytesToFile logs.
size_t GetFileLength(const std::string& path);
bool ReadFromFile(const std::string& path, void* buffer, size_t size);
// False when the file cannot be opened (the string is left as it was) or cannot be read
// completely (the string is emptied).
bool ReadStringFromFile(std::string* result, const std::string& path);
bool WriteBytesToFile(const void* data, size_t size, const std::string& path);
