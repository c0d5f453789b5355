/*
 * Writes float frames to disk as 16-bit PCM WAV. Open puts a header for zero frames at the start,
 * Write converts and appends blocks, and WriteHeader goes back to refresh the sizes in place.
 * m_Frames counts what has been appended and m_FramesAtHeader what the header last told, so their
 * difference decides when the next refresh is due.
 */
#include "Platform/AudioKit/WavFileWriter.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/SampleFormat.h"

#include <cstring>

namespace audiokit
{
namespace detail
{
namespace
{
const uint32_t kHeaderBytes = 44;
// The sizes in the header stay within 32 bits: a longer run keeps only what fits.
const uint64_t kMaximumDataBytes = 0xFFFFFFFFull - kHeaderBytes;

// Lowest byte first, whatever the machine's own order: 44100 in 4 bytes becomes 44 AC 00 00.
void PutLittle(uint8_t* at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}
} // namespace

WavFileWriter* WavFileWriter::Open(const char* path, int rate, int channels)
{
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return nullptr;
    WavFileWriter* writer = new WavFileWriter();
    if (writer == nullptr)
    {
        std::fclose(file);
        return nullptr;
    }
    writer->m_File = file;
    writer->m_Rate = rate;
    writer->m_Channels = channels;
    writer->WriteHeader();
    return writer;
}

WavFileWriter::~WavFileWriter()
{
    WriteHeader();
    std::fclose(m_File);
}

void WavFileWriter::Write(const float* frames, unsigned int count)
{
    const uint64_t frameBytes = static_cast<uint64_t>(m_Channels) * 2;
    // A block that would pass the limit is dropped whole, not cut to fit.
    if ((m_Frames + count) * frameBytes > kMaximumDataBytes)
        return;
    const size_t samples = static_cast<size_t>(count) * static_cast<size_t>(m_Channels);
    m_Samples.resize(samples);
    ConvertFromFloat(kFormatPCM16, frames, samples, m_Samples.data());
    std::fwrite(m_Samples.data(), sizeof(int16_t), samples, m_File);
    m_Frames += count;
    if (m_Frames - m_FramesAtHeader >= static_cast<uint64_t>(m_Rate))
        WriteHeader();
}

void WavFileWriter::WriteHeader()
{
    const uint32_t dataBytes = static_cast<uint32_t>(m_Frames * m_Channels * 2);
    uint8_t header[kHeaderBytes];
    std::memcpy(header, "RIFF", 4);
    // The RIFF size leaves out its own tag and size field: 400 data bytes give 436.
    PutLittle(header + 4, dataBytes + kHeaderBytes - 8, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutLittle(header + 16, 16, 4);
    PutLittle(header + 20, 1, 2);
    PutLittle(header + 22, static_cast<uint32_t>(m_Channels), 2);
    PutLittle(header + 24, static_cast<uint32_t>(m_Rate), 4);
    PutLittle(header + 28, static_cast<uint32_t>(m_Rate * m_Channels * 2), 4);
    PutLittle(header + 32, static_cast<uint32_t>(m_Channels * 2), 2);
    PutLittle(header + 34, 16, 2);
    std::memcpy(header + 36, "data", 4);
    PutLittle(header + 40, dataBytes, 4);
    // The end is remembered so that appending resumes there. On the first call it is 0, and the
    // position after the header is already where the samples begin.
    const long end = std::ftell(m_File);
    std::fseek(m_File, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof(header), m_File);
    if (end > static_cast<long>(kHeaderBytes))
        std::fseek(m_File, end, SEEK_SET);
    std::fflush(m_File);
    m_FramesAtHeader = m_Frames;
}
} // namespace detail
} // namespace audiokit
