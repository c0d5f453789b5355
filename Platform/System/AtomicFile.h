#pragma once

#include <string>

namespace platform
{
// Replaces a file's contents so that every reader, and the next run after a crash or a power loss,
// finds either the old file whole or the new one whole: the contents go to a temporary file in the
// same folder ("<path>.tmp", left over only by a crash and overwritten by the next write), which
// is flushed to the disk and then renamed over the file; the folder's entry is flushed last. The
// folder is created when missing; the file is readable by its owner only. False, with the reason
// logged and the old file untouched, when any step fails.
bool WriteFileAtomically(const std::string& path, const std::string& contents);

// The two halves of WriteFileAtomically, for tests that stop between them as a crash would.
std::string GetAtomicTemporaryPath(const std::string& path);
bool WriteTemporaryFile(const std::string& temporaryPath, const std::string& contents);
bool ReplaceWithTemporaryFile(const std::string& temporaryPath, const std::string& path);
} // namespace platform
