#pragma once

#include <cstddef>
#include <string>

namespace platform
{
// Extended attributes of files and folders, in the "user." namespace that an unprivileged process
// may write: the name "x" is stored as "user.x". Symbolic links are followed. Each call is false
// when the file system refuses (no such file, attributes not supported, no room); callers that
// only hint at something (keep this out of backups) may ignore that.
bool SetExtendedAttribute(const std::string& path, const std::string& name, const void* value,
                          size_t size);
bool RemoveExtendedAttribute(const std::string& path, const std::string& name);
} // namespace platform
