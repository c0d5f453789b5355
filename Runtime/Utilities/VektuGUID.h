#pragma once

#include <cstdint>
#include <string>

// A 128-bit identifier of four 32-bit words. Its text form is 32 lowercase hexadecimal digits:
// the words in order, each most significant digit first.
struct VektuGUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    VektuGUID() = default;
    VektuGUID(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
        : data{a, b, c, d}
    {
    }

    // Fills the identifier from a new system UUID, its 16 bytes taken as little-endian words.
    void Init();
    bool operator==(const VektuGUID& other) const = default;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
    static const char* GetTypeString() { return "GUID"; }
};

const int kGUIDStringLength = 32;

// Writes the 32 digits without a terminator.
void GUIDToString(const VektuGUID& guid, char* out);
std::string GUIDToString(const VektuGUID& guid);
