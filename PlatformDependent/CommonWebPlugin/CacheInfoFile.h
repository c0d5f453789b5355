#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// The two "__info" text formats of the bundle disk cache. Both are lines of decimal numbers and
// names, each ended by a newline; readers split at newlines and skip empty lines. What is read
// from disk is outside input: every number is range-checked and every name must stay inside its
// folder, and a text that fails any check is refused whole.
//
// Bundle info (one per bundle folder): "-1" (a negative first line marks it), the last-used time
// in seconds since 1970, the file count n, then n file names.
// Cache info (one per cache folder): the folder's expiration time, the format version 1, and the
// last-used time of its least recently used bundle (0 for none).
namespace cacheinfo
{
// The info file of a bundle folder and of a cache folder.
constexpr const char* kInfoFileName = "__info";
// Held locked by the writer of a temporary folder for as long as it writes.
constexpr const char* kLockFileName = "__lock";
// Info files are a few lines; anything larger is damaged.
constexpr size_t kMaxInfoFileSize = 1 << 20;
constexpr int kCacheInfoVersion = 1;

// A name that stays inside the folder it is joined to, for the files of a bundle folder and the
// cache folders of the cache root: not empty, not ".", no "..", no '/', '\\', NUL or line break,
// and not the cache's own "__info" or "__lock". Writers of bundle folders check the names of a
// download with it too.
bool IsSafeEntryName(const std::string& name);

// Empty when a name is not valid.
std::string FormatBundleInfo(const std::vector<std::string>& names, time_t lastUsed);
// The time is checked to fit 32 bits and the count to be at most the lines that follow it. With
// names asked for, the text must also list at least one name, the first count lines after the
// count are the names, and each must be valid and listed once.
bool ParseBundleInfo(const std::string& text, time_t* lastUsed, std::vector<std::string>* names);

// Times before 1970 are written as 0.
std::string FormatCacheInfo(int32_t expiration, int32_t oldestUse);
// The expiration must lie between 0 and the largest 32-bit value; a text with a second line needs
// a version of at least 1 and a third number.
bool ParseCacheInfo(const std::string& text, int32_t* expiration);

// The whole text of a regular file (a symbolic link or special file is refused, and so is one
// larger than kMaxInfoFileSize).
bool ReadInfoText(const std::string& path, std::string* text);
} // namespace cacheinfo
