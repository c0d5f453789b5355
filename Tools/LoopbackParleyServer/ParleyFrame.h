#pragma once

#include "Tools/LoopbackParleyServer/ParleyWireCodec.h"

#include <cstdint>
#include <string>

// The TCP transport's framing: data frames of a 7-byte header (kind 0xFB, the whole length,
// channel, reliable flag) and one message; the 5-byte ping F0 with the client's time, answered by
// F0, the server's time and the echoed time; the 2-byte proxy request F1 and its answer.
constexpr uint8_t kParleyFrameData = 0xFB;
constexpr uint8_t kParleyFramePing = 0xF0;
constexpr uint8_t kParleyFrameProxy = 0xF1;
constexpr size_t kParleyFrameHeaderSize = 7;
// The shortest frame: the header and a message header.
constexpr int32_t kParleyMinFrameLength = 9;
constexpr int32_t kParleyMaxFrameLength = 1024 * 1024;

class ParleyFrameCodec
{
public:
    static ParleyBytes BuildData(const ParleyBytes& message, uint8_t channel, bool reliable);
    static ParleyBytes BuildPingReply(int32_t serverTime, int32_t clientTime);
    // The length field of a data frame's first five bytes, checked against the bounds.
    static bool ReadLength(const uint8_t* header, int32_t* length, std::string* error);
};
