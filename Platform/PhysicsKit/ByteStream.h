#pragma once

#include <cstdint>

namespace physicskit
{
// The bytes of cooked meshes, in and out: the kit writes through Store and reads back through
// Read. Values move in the machine's byte order. A read that finds too few bytes left copies
// nothing and answers false (a typed read then yields 0), so a truncated stream is never read
// past its end.
class ByteStream
{
public:
    virtual ~ByteStream() = default;
    virtual bool ReadBuffer(void* destination, uint32_t size) = 0;
    virtual void StoreBuffer(const void* source, uint32_t size) = 0;

    uint8_t ReadByte() { return Read<uint8_t>(); }
    uint16_t ReadWord() { return Read<uint16_t>(); }
    uint32_t ReadDword() { return Read<uint32_t>(); }
    float ReadFloat() { return Read<float>(); }
    double ReadDouble() { return Read<double>(); }
    void StoreByte(uint8_t value) { StoreBuffer(&value, sizeof(value)); }
    void StoreWord(uint16_t value) { StoreBuffer(&value, sizeof(value)); }
    void StoreDword(uint32_t value) { StoreBuffer(&value, sizeof(value)); }
    void StoreFloat(float value) { StoreBuffer(&value, sizeof(value)); }
    void StoreDouble(double value) { StoreBuffer(&value, sizeof(value)); }

private:
    template <class T>
    T Read()
    {
        T value;
        if (!ReadBuffer(&value, sizeof(value)))
            return T();
        return value;
    }
};
} // namespace physicskit
