/*
 * Maps whole pages plus one inaccessible page behind them and places the bytes flush against that
 * page.
 */
#include "Tests/Runtime/Filters/Mesh/GuardedBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

GuardedBuffer::GuardedBuffer(size_t size)
    : m_Size(size)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t dataPages = (size + page - 1) / page;
    m_MappingSize = (dataPages + 1) * page;
    m_Mapping =
        mmap(nullptr, m_MappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m_Mapping == MAP_FAILED)
        std::abort();
    uint8_t* guard = static_cast<uint8_t*>(m_Mapping) + dataPages * page;
    if (mprotect(guard, page, PROT_NONE) != 0)
        std::abort();
    // With 4096-byte pages, 100 bytes begin at offset 3996, so the start is generally not aligned
    // to a page.
    m_Data = guard - size;
}

GuardedBuffer::~GuardedBuffer()
{
    munmap(m_Mapping, m_MappingSize);
}
