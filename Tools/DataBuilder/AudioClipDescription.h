#pragma once

#include "Tools/DataBuilder/DataDescription.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class AudioClip;

// An audio clip asset synthesized in code and encoded, as a description gives it:
//
//     asset AudioClip "Hum"
//         tone = 220 330           sine frequencies in Hz, summed to a peak of 0.5
//         seconds = 2
//         rate = 22050            Hz, 8,000 to 192,000 (default 22,050)
//         channels = 1            1 to 8 (default 1)
//         encoding = vorbis       wav (16-bit PCM), vorbis (Ogg Vorbis) or mp3
//         m_3D = 1                the stored fields of the same names
//         m_UseHardware = 0
//         m_Stream = 2            0 and 1 keep the bytes in the record, 2 streams them from the
//                                 asset file's streaming resource file
//
// The clip is given the encoded bytes, the container type and 16-bit PCM as its format. Any other
// key, and values out of their ranges, are refused with their line.
class AudioClipDescription
{
public:
    typedef std::vector<std::pair<int, std::string>> Errors;

    // Sets the clip's data and settings; false, with the mistakes appended, when it cannot.
    static bool Apply(const std::vector<FieldAssignment>& fields, AudioClip& clip, Errors* errors);

    // The stored record of a clip streamed from its resource file: the inline record's fields
    // up to its bytes, then the size and offset of the bytes in the resource file.
    static std::vector<uint8_t> StreamedRecord(const std::vector<uint8_t>& inlineRecord,
                                               uint32_t dataSize, uint32_t offset);
};
