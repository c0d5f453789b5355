/*
 * Turns the MemTotal line of /proc/meminfo into a byte count. The parser works on a string alone,
 * and it writes its result only after the label, number, unit and range have all been accepted.
 */
#include "Platform/System/MemoryInfo.h"

#include "Runtime/File/File.h"

#include <charconv>
#include <cstring>

namespace platform
{
namespace
{
const char kTotalLabel[] = "MemTotal:";

size_t SkipBlanks(const std::string& text, size_t position)
{
    while (position < text.size() && (text[position] == ' ' || text[position] == '\t'))
        ++position;
    return position;
}

// The position of the label at the start of a line, or npos.
size_t FindLineStartingWith(const std::string& text, const char* label)
{
    // Tests the label at position 0 and then just after each newline, so a label in mid-line does
    // not match.
    for (size_t position = 0; position < text.size();)
    {
        if (text.compare(position, std::strlen(label), label) == 0)
            return position;
        position = text.find('\n', position);
        if (position == std::string::npos)
            break;
        ++position;
    }
    return std::string::npos;
}
} // namespace

bool ParsePhysicalMemoryBytes(const std::string& meminfo, uint64_t* bytes)
{
    const size_t line = FindLineStartingWith(meminfo, kTotalLabel);
    if (line == std::string::npos)
        return false;
    const size_t number = SkipBlanks(meminfo, line + std::strlen(kTotalLabel));
    const char* end = meminfo.data() + meminfo.size();
    uint64_t kilobytes = 0;
    const auto parsed = std::from_chars(meminfo.data() + number, end, kilobytes);
    // from_chars skips no blanks itself, hence the SkipBlanks before it.
    if (parsed.ec != std::errc() || parsed.ptr == meminfo.data() + number)
        return false;
    const size_t unit = SkipBlanks(meminfo, static_cast<size_t>(parsed.ptr - meminfo.data()));
    // The limit is tested before multiplying because the product could wrap. 16318732 kB gives
    // 16710381568 bytes.
    if (meminfo.compare(unit, 2, "kB") != 0 || kilobytes > UINT64_MAX / 1024)
        return false;
    *bytes = kilobytes * 1024;
    return true;
}

bool GetPhysicalMemoryBytes(uint64_t* bytes)
{
    std::string meminfo;
    return ReadStringFromFile(&meminfo, "/proc/meminfo") &&
           ParsePhysicalMemoryBytes(meminfo, bytes);
}
} // namespace platform
