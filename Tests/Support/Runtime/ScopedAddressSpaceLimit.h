#pragma once

#include <cstddef>
#include <cstdio>
#include <sys/resource.h>

// Caps the process's address space a little above what it uses now, so that a large allocation
// fails for real; the old limit comes back when it dies.
class ScopedAddressSpaceLimit
{
public:
    explicit ScopedAddressSpaceLimit(size_t headroom)
    {
        getrlimit(RLIMIT_AS, &m_Saved);
        struct rlimit limit = m_Saved;
        limit.rlim_cur = CurrentAddressSpace() + headroom;
        setrlimit(RLIMIT_AS, &limit);
    }
    ~ScopedAddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_Saved); }
    ScopedAddressSpaceLimit(const ScopedAddressSpaceLimit&) = delete;
    ScopedAddressSpaceLimit& operator=(const ScopedAddressSpaceLimit&) = delete;

private:
    static size_t CurrentAddressSpace()
    {
        size_t pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r"))
        {
            if (std::fscanf(statm, "%zu", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        return pages * 4096;
    }

    struct rlimit m_Saved;
};
