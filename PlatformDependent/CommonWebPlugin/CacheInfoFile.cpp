/*
 * Turns the cache's two info texts into values and back, keeping no state between calls. The
 * parsers cut the text into lines, pass each number through one range-checking helper and hand
 * results out through pointers that count only when the call returns true. Names meet the same
 * check when written as when read, so a bundle info with a name the reader would refuse is not
 * produced. ReadInfoText only fetches a text; parsing it is the caller's next step.
 */
#include "PlatformDependent/CommonWebPlugin/CacheInfoFile.h"

#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>

namespace cacheinfo
{
namespace
{
std::vector<std::string> SplitLines(const std::string& text)
{
    return FindSeparatedPathComponents(text.data(), text.size(), '\n');
}

// The whole line as a decimal number between minimum and maximum.
bool ParseNumber(const std::string& line, int64_t minimum, int64_t maximum, int64_t* value)
{
    // from_chars skips no blanks and takes no plus sign, and the test against end refuses
    // leftovers: "12" passes, "12x" and " 12" do not. A number beyond 64 bits sets ec.
    const char* end = line.data() + line.size();
    const std::from_chars_result result = std::from_chars(line.data(), end, *value);
    return result.ec == std::errc() && result.ptr == end && *value >= minimum && *value <= maximum;
}

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

// The index is not tested here, so count must already be at most lines.size() - 3, which
// ParseBundleInfo checks. On failure names can hold the part read so far.
bool ReadNames(const std::vector<std::string>& lines, int64_t count,
               std::vector<std::string>* names)
{
    if (count < 1)
        return false;
    std::set<std::string> seen;
    names->clear();
    for (int64_t line = 3; line < 3 + count; ++line)
    {
        const std::string& name = lines[static_cast<size_t>(line)];
        if (!IsSafeEntryName(name) || !seen.insert(name).second)
            return false;
        names->push_back(name);
    }
    return true;
}
} // namespace

bool IsSafeEntryName(const std::string& name)
{
    if (name.empty() || name == "." || name == kInfoFileName || name == kLockFileName)
        return false;
    if (name.find("..") != std::string::npos)
        return false;
    // The length 5 is passed because a plain literal would end at the NUL, and a name containing
    // one would then be accepted.
    return name.find_first_of(std::string("/\\\n\r\0", 5)) == std::string::npos;
}

std::string FormatBundleInfo(const std::vector<std::string>& names, time_t lastUsed)
{
    std::string text =
        Format("-1\n%lld\n%d\n", static_cast<long long>(lastUsed), static_cast<int>(names.size()));
    for (const std::string& name : names)
    {
        if (!IsSafeEntryName(name))
            return std::string();
        text += name;
        text += '\n';
    }
    return text;
}

bool ParseBundleInfo(const std::string& text, time_t* lastUsed, std::vector<std::string>* names)
{
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.size() < 3)
        return false;
    int64_t marker;
    int64_t time;
    int64_t count;
    // Lines left after the three numbers: a text of 5 lines can list at most 2 names.
    const int64_t namesListed = static_cast<int64_t>(lines.size()) - 3;
    // A cache info starts with 0 or more, so demanding a negative marker keeps the two formats
    // apart.
    if (!ParseNumber(lines[0], std::numeric_limits<int64_t>::min(), -1, &marker) ||
        !ParseNumber(lines[1], kInt32Min, kInt32Max, &time) ||
        !ParseNumber(lines[2], 0, namesListed, &count))
        return false;
    if (names != nullptr && !ReadNames(lines, count, names))
        return false;
    if (lastUsed != nullptr)
        *lastUsed = static_cast<time_t>(time);
    return true;
}

std::string FormatCacheInfo(int32_t expiration, int32_t oldestUse)
{
    return Format("%llu\n%d\n%llu\n", static_cast<unsigned long long>(std::max(expiration, 0)),
                  kCacheInfoVersion, static_cast<unsigned long long>(std::max(oldestUse, 0)));
}

bool ParseCacheInfo(const std::string& text, int32_t* expiration)
{
    const std::vector<std::string> lines = SplitLines(text);
    int64_t value;
    if (lines.empty() || !ParseNumber(lines[0], 0, kInt32Max, &value))
        return false;
    // A text of one line is accepted: "500" alone gives 500, while "500" and "1" without a third
    // number is refused.
    if (lines.size() >= 2)
    {
        int64_t version;
        int64_t oldestUse;
        if (!ParseNumber(lines[1], kCacheInfoVersion, kInt64Max, &version) || lines.size() < 3 ||
            !ParseNumber(lines[2], 0, kInt64Max, &oldestUse))
            return false;
    }
    *expiration = static_cast<int32_t>(value);
    return true;
}

bool ReadInfoText(const std::string& path, std::string* text)
{
    if (!IsFileCreated(path) || IsSymbolicLink(path) || GetFileLength(path) > kMaxInfoFileSize)
        return false;
    return ReadStringFromFile(text, path);
}
} // namespace cacheinfo
