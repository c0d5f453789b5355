/*
 * Queries, lists, creates and deletes files and directories through POSIX calls. The public
 * functions make the path absolute first, and the recursive helpers then extend it entry by entry.
 * StatAbsolute follows symbolic links, while deletion and sizing use lstat and so stay inside the
 * tree they were given. Listing leaves out the ignored names; deletion and sizing visit them too.
 */
#include "Runtime/File/FileSystem.h"

#include "Runtime/File/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool StatAbsolute(const std::string& path, struct stat* status)
{
    return stat(PathToAbsolutePath(path).c_str(), status) == 0;
}

bool IsDotOrDotDot(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

bool EndsWithIgnoringCase(const char* name, size_t length, const char* suffix)
{
    const size_t suffixLength = std::strlen(suffix);
    if (length < suffixLength)
        return false;
    // Compares the tail of the name: for "a.TMP" and ".tmp" it starts at index 5 - 4 = 1.
    for (size_t i = 0; i < suffixLength; ++i)
        if (ToLower(name[length - suffixLength + i]) != ToLower(suffix[i]))
            return false;
    return true;
}

// 0 on success, else the first failure.
int DeleteFilesAndDirsRecursive(const std::string& path)
{
    struct stat status;
    // lstat reports a link to a directory as a link, so it is unlinked below and the walk never
    // enters its target.
    if (lstat(path.c_str(), &status) != 0)
        return errno;
    if (!S_ISDIR(status.st_mode))
        return unlink(path.c_str()) == 0 ? 0 : errno;

    DIR* directory = opendir(path.c_str());
    if (directory == nullptr)
        return -1;
    int result = 0;
    while (dirent* entry = readdir(directory))
    {
        if (IsDotOrDotDot(entry->d_name))
            continue;
        // Entries go before their directory because rmdir accepts only an empty one. The first
        // failure ends the walk, and what was already deleted stays deleted.
        result = DeleteFilesAndDirsRecursive(AppendPathName(path, entry->d_name));
        if (result != 0)
            break;
    }
    closedir(directory);
    if (result != 0)
        return result;
    return rmdir(path.c_str()) == 0 ? 0 : errno;
}

// Walks a tree without following links; 0 for anything that is neither a file nor a directory.
uint64_t SizeOfTree(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return 0;
    if (S_ISREG(status.st_mode))
        return static_cast<uint64_t>(status.st_size);
    if (!S_ISDIR(status.st_mode))
        return 0;
    DIR* directory = opendir(path.c_str());
    if (directory == nullptr)
        return 0;
    uint64_t size = 0;
    // Only regular files add bytes, not the directories themselves: files of 100 and 50 bytes give
    // 150. A part that cannot be read adds 0.
    while (dirent* entry = readdir(directory))
        if (!IsDotOrDotDot(entry->d_name))
            size += SizeOfTree(AppendPathName(path, entry->d_name));
    closedir(directory);
    return size;
}

// Probes by trying to take an exclusive lock without waiting; failure means another holder. flock
// is advisory, so a program that has the file open without a lock goes unnoticed. A file that
// cannot be opened counts as in use.
bool IsFileInUse(const std::string& path)
{
    File file;
    if (!file.Open(path, File::kReadPermission))
        return true;
    const bool locked = file.Lock(File::kExclusive, false);
    if (locked)
        file.Lock(File::kUnlock, false);
    file.Close();
    return !locked;
}
} // namespace

bool IsAbsoluteFilePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

std::string PathToAbsolutePath(const std::string& path)
{
    if (IsAbsoluteFilePath(path))
        return path;
    return AppendPathName(File::GetCurrentDirectory(), path);
}

bool IsFileCreated(const std::string& path)
{
    struct stat status;
    return StatAbsolute(path, &status) && S_ISREG(status.st_mode);
}

bool IsDirectoryCreated(const std::string& path)
{
    struct stat status;
    return StatAbsolute(path, &status) && S_ISDIR(status.st_mode);
}

bool IsSymbolicLink(const std::string& path)
{
    struct stat status;
    return lstat(PathToAbsolutePath(path).c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool CreateDirectory(const std::string& path)
{
    if (IsFileCreated(path))
        return false;
    if (IsDirectoryCreated(path))
        return true;
    return mkdir(PathToAbsolutePath(path).c_str(), 0755) == 0;
}

bool CreateDirectoryRecursive(const std::string& path)
{
    const std::string absolute = PathToAbsolutePath(path);
    const std::string parent = DeleteLastPathNameComponent(absolute);
    // Climbs until a parent exists, then creates on the way back: with only "/a" present, "/a/b/c"
    // makes "/a/b" first and "/a/b/c" after it.
    if (!parent.empty() && !IsDirectoryCreated(parent) && !CreateDirectoryRecursive(parent))
        return false;
    return CreateDirectory(absolute);
}

bool ShouldIgnoreFile(const char* name, size_t length)
{
    // The empty name must be caught first, since the tests below read name[length - 1].
    if (length == 0 || name[0] == '.')
        return true;
    if (length == 3 && StrICmp(std::string(name, length).c_str(), "cvs") == 0)
        return true;
    return name[length - 1] == '~' || EndsWithIgnoringCase(name, length, ".tmp");
}

bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& contents)
{
    DIR* directory = opendir(PathToAbsolutePath(path).c_str());
    if (directory == nullptr)
        return false;
    while (dirent* entry = readdir(directory))
    {
        if (IsDotOrDotDot(entry->d_name) || ShouldIgnoreFile(entry->d_name, strlen(entry->d_name)))
            continue;
        // Entries are added to what the caller's set already holds, and the set keeps them sorted
        // without duplicates.
        contents.insert(AppendPathName(path, entry->d_name));
    }
    closedir(directory);
    return true;
}

bool DeleteFileOrDirectory(const std::string& path)
{
    return DeleteFilesAndDirsRecursive(PathToAbsolutePath(path)) == 0;
}

bool IsFileOrDirectoryInUse(const std::string& path)
{
    // A link may lead anywhere, also back up the tree; deleting it never touches its target.
    if (IsSymbolicLink(path))
        return false;
    // This test follows links, so it has to come after the link check; otherwise a link to a
    // parent directory could make the recursion loop.
    if (IsDirectoryCreated(path))
    {
        std::set<std::string> contents;
        GetFolderContentsAtPath(path, contents);
        for (const std::string& entry : contents)
            if (IsFileOrDirectoryInUse(entry))
                return true;
        return false;
    }
    // Nothing at the path, or something that is neither a file nor a directory, is not in use.
    if (!IsFileCreated(path))
        return false;
    return IsFileInUse(path);
}

uint64_t GetFileOrDirectorySize(const std::string& path)
{
    return SizeOfTree(PathToAbsolutePath(path));
}
