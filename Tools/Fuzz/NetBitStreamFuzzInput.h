#pragma once

#include "Runtime/Network/BitStreamPacker.h"

#include <cstdint>
#include <string>
#include <vector>

// One net bit stream fuzz input: a 16-bit big-endian length, that many bytes of a last state
// record (cut at the input's end), then the bytes of a message.
struct NetBitStreamFuzzInput
{
    std::vector<uint8_t> record;
    std::vector<uint8_t> message;

    static NetBitStreamFuzzInput Split(const uint8_t* bytes, size_t size)
    {
        NetBitStreamFuzzInput input;
        if (size < 2)
            return input;
        const size_t length = std::min<size_t>((bytes[0] << 8) | bytes[1], size - 2);
        input.record.assign(bytes + 2, bytes + 2 + length);
        input.message.assign(bytes + 2 + length, bytes + size);
        return input;
    }

    std::vector<uint8_t> Join() const
    {
        std::vector<uint8_t> bytes = {static_cast<uint8_t>(record.size() >> 8),
                                      static_cast<uint8_t>(record.size())};
        bytes.insert(bytes.end(), record.begin(), record.end());
        bytes.insert(bytes.end(), message.begin(), message.end());
        return bytes;
    }
};

// A state shaped like a moving object's: a transform's values and the other kinds a script may
// pack beside them.
struct NetBitStreamFuzzState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
    bool visible = false;
    uint8_t team = 0;
    int16_t health = 0;
    uint32_t score = 0;
    NetworkViewID owner;
    std::string name;
    uint8_t tag[3] = {};

    void Serialize(BitstreamPacker& packer)
    {
        packer.Serialize(position, 1e-5F);
        packer.Serialize(rotation, 1e-4F);
        packer.Serialize(scale, 1e-5F);
        packer.Serialize(visible);
        packer.Serialize(team);
        packer.Serialize(health);
        packer.Serialize(score);
        packer.Serialize(owner);
        packer.Serialize(name);
        packer.Serialize(tag, 3);
    }
};
