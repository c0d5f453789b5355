#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A stored audio clip record, spelled out field by field as the clip's transfer stores it: its
// name, format, type, 3D and hardware flags, stream setting, then either the inline bytes or the
// size and offset of a slice of its streaming resource file.
inline std::vector<uint8_t> AudioClipRecord(const std::string& name, int format, int type,
                                            bool threeD, bool useHardware, int stream,
                                            const std::vector<uint8_t>& data, bool sliced,
                                            uint32_t sliceSize, uint32_t sliceOffset)
{
    std::vector<uint8_t> record;
    auto int32 = [&record](uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            record.push_back(static_cast<uint8_t>(value >> shift));
    };
    auto align = [&record] { record.resize((record.size() + 3) / 4 * 4, 0); };
    int32(static_cast<uint32_t>(name.size()));
    record.insert(record.end(), name.begin(), name.end());
    align();
    int32(static_cast<uint32_t>(format));
    int32(static_cast<uint32_t>(type));
    record.push_back(threeD ? 1 : 0);
    record.push_back(useHardware ? 1 : 0);
    align();
    int32(static_cast<uint32_t>(stream));
    if (sliced)
    {
        int32(sliceSize);
        int32(sliceOffset);
        return record;
    }
    int32(static_cast<uint32_t>(data.size()));
    record.insert(record.end(), data.begin(), data.end());
    align();
    return record;
}
