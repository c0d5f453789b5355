#pragma once

#include <cstddef>

namespace platform
{
// Asks the kernel to back the whole pages inside the range with memory now, in one call, rather
// than one page fault per page on the first write; on a virtual machine a fault can cost tens of
// microseconds. Only a hint: where the kernel cannot, the first writes fault as usual.
void PrefaultMemory(void* begin, size_t length);
} // namespace platform
