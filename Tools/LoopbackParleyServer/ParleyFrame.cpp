/*
 * Builds the TCP transport's data frames and ping replies and checks the length of incoming
 * frames.
 */
#include "Tools/LoopbackParleyServer/ParleyFrame.h"

ParleyBytes ParleyFrameCodec::BuildData(const ParleyBytes& message, uint8_t channel, bool reliable)
{
    ParleyWriter writer;
    writer.Byte(kParleyFrameData);
    // The length counts the header as well, so a 2-byte message gives 9.
    writer.Int32(static_cast<int32_t>(kParleyFrameHeaderSize + message.size()));
    writer.Byte(channel);
    writer.Byte(reliable ? 1 : 0);
    writer.Raw(message);
    return writer.Take();
}

ParleyBytes ParleyFrameCodec::BuildPingReply(int32_t serverTime, int32_t clientTime)
{
    ParleyWriter writer;
    writer.Byte(kParleyFramePing);
    writer.Int32(serverTime);
    writer.Int32(clientTime);
    return writer.Take();
}

// Needs five readable bytes: the kind byte is skipped and the next four are the length.
bool ParleyFrameCodec::ReadLength(const uint8_t* header, int32_t* length, std::string* error)
{
    ParleyReader reader(header + 1, 4);
    *length = reader.Int32();
    if (*length < kParleyMinFrameLength || *length > kParleyMaxFrameLength)
    {
        *error = "frame length " + std::to_string(*length) + " outside [9, 1 MiB]";
        return false;
    }
    return true;
}
