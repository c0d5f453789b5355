#pragma once

#include <cstdint>
#include <string>

namespace platform
{
// The memory the kernel manages (MemTotal of /proc/meminfo) in bytes, in 64-bit arithmetic so that
// machines of 4 GiB and more are counted whole. False when the figure cannot be read.
bool GetPhysicalMemoryBytes(uint64_t* bytes);
// The MemTotal line of a /proc/meminfo text ("MemTotal:  16318732 kB"); false when the text has
// no such line or its figure is not a number in kB that fits 64 bits as bytes.
bool ParsePhysicalMemoryBytes(const std::string& meminfo, uint64_t* bytes);
} // namespace platform
