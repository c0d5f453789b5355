#pragma once

#include <cstdint>
#include <set>
#include <string>

// Directory queries, listing and deletion, and absolute paths. Every operation works on the
// absolute form of its path (relative paths are taken from File's current directory).

bool IsAbsoluteFilePath(const std::string& path);
// An absolute path unchanged, else the current directory joined with it.
std::string PathToAbsolutePath(const std::string& path);

// A regular file exists there.
bool IsFileCreated(const std::string& path);
bool IsDirectoryCreated(const std::string& path);
// The path itself is a symbolic link (the link is not followed).
bool IsSymbolicLink(const std::string& path);
// False when a file is in the way, true when the directory exists; parents must exist.
bool CreateDirectory(const std::string& path);
// Creates missing parents too; true when the directory exists afterwards.
bool CreateDirectoryRecursive(const std::string& path);
// Adds each entry joined to path as it was passed; false when the directory cannot be opened.
bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& contents);
// Empty names, names beginning with ".", "cvs" in any case, and names ending in "~" or ".tmp".
bool ShouldIgnoreFile(const char* name, size_t length);
// A file, or a directory with everything in it; symbolic links are removed, never followed.
bool DeleteFileOrDirectory(const std::string& path);
// Whether a file, or any file below a directory, is held open with a lock by someone. Symbolic
// links are not followed: a link is never in use.
bool IsFileOrDirectoryInUse(const std::string& path);
// The bytes of a regular file, or of every regular file below a directory; symbolic links and
// other special files count nothing and are not followed.
uint64_t GetFileOrDirectorySize(const std::string& path);
