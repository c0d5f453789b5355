/*
 * Replaces files whole or not at all. WriteFileAtomically first fills and flushes a temporary file
 * beside the target, then renames it over the target and flushes the folder. The order matters: a
 * rename before the flush could leave the final name on contents that never reached the disk.
 * Handled failures up to and including the rename remove the temporary file and leave the target
 * as it was.
 */
#include "Platform/System/AtomicFile.h"

#include "Runtime/File/FileSystem.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform
{
namespace
{
// Reads errno, so it must run before another call can change it.
void ReportFailure(const char* step, const std::string& path)
{
    ErrorString(std::string("Could not ") + step + " '" + path + "': " + std::strerror(errno));
}

bool WriteAll(int file, const std::string& contents)
{
    size_t written = 0;
    while (written < contents.size())
    {
        // A write may take only part of the data: if 4096 of 10000 bytes go out, the next call
        // starts at 4096 and asks for 5904.
        const ssize_t count = write(file, contents.data() + written, contents.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since retrying without progress could loop forever.
        if (count <= 0)
            return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

// A rename is only durable once the folder that holds the entry reaches the disk.
bool SyncFolder(const std::string& folder)
{
    const int handle =
        open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool synced = fsync(handle) == 0;
    close(handle);
    return synced;
}
} // namespace

std::string GetAtomicTemporaryPath(const std::string& path)
{
    return path + ".tmp";
}

bool WriteTemporaryFile(const std::string& temporaryPath, const std::string& contents)
{
    const std::string folder = DeleteLastPathNameComponent(temporaryPath);
    if (!folder.empty() && !CreateDirectoryRecursive(folder))
    {
        ReportFailure("create the folder", folder);
        return false;
    }
    // O_TRUNC discards what a crash left behind, O_NOFOLLOW refuses a symbolic link under this
    // name, and 0600 applies only when the file is created.
    const int file =
        open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file < 0)
    {
        ReportFailure("create", temporaryPath);
        return false;
    }
    bool written = WriteAll(file, contents) && fsync(file) == 0;
    // close comes first in the expression so that the descriptor is released even after a failed
    // write.
    written = close(file) == 0 && written;
    if (!written)
    {
        ReportFailure("write", temporaryPath);
        unlink(temporaryPath.c_str());
    }
    return written;
}

bool ReplaceWithTemporaryFile(const std::string& temporaryPath, const std::string& path)
{
    if (rename(temporaryPath.c_str(), path.c_str()) != 0)
    {
        ReportFailure("replace", path);
        unlink(temporaryPath.c_str());
        return false;
    }
    // The new contents are already in place here, so a failed flush is logged without changing the
    // result.
    if (!SyncFolder(DeleteLastPathNameComponent(path)))
        ReportFailure("flush the folder of", path);
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents)
{
    const std::string temporaryPath = GetAtomicTemporaryPath(path);
    return WriteTemporaryFile(temporaryPath, contents) &&
           ReplaceWithTemporaryFile(temporaryPath, path);
}
} // namespace platform
