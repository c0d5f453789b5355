#pragma once

#include <cstddef>
#include <cstdint>

// Bytes that end right before an inaccessible page, so that a kernel reading or writing one
// byte past them faults instead of passing unnoticed.
class GuardedBuffer
{
public:
    explicit GuardedBuffer(size_t size);
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    uint8_t* data() { return m_Data; }
    const uint8_t* data() const { return m_Data; }
    size_t size() const { return m_Size; }
    const uint8_t* end() const { return m_Data + m_Size; }

private:
    void* m_Mapping;
    size_t m_MappingSize;
    uint8_t* m_Data;
    size_t m_Size;
};
