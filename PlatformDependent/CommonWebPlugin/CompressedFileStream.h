#pragma once

#include "PlatformDependent/CommonWebPlugin/FileStream.h"

#include <lzma/LzmaDec.h>

#include <atomic>
#include <cstddef>

// A file stream whose payload is one LZMA stream in the classic layout: 5 property bytes, the
// decoded size as 8 little-endian bytes (of which the low 32 bits count), then the coded data.
// The payload is decoded as it is fed, in steps of up to kOutputBufferSize bytes, each handed to
// ProcessDecompressedData before the processed count grows. The decoder's dictionary grows with
// the decoded data up to the smaller of the size the properties ask for and the decoded size, so
// no allocation follows a size the header only claims.
class CompressedFileStream : public FileStream
{
public:
    static constexpr int kLzmaHeaderSize = 13;
    static constexpr int kOutputBufferSize = 0x40000;

    CompressedFileStream();
    ~CompressedFileStream() override;

    void Feed(const unsigned char* data, int length) override;
    // Frees the output buffer and the decoder.
    void Finish() override;
    int GetTotalSize() const override { return m_TotalSize.load(std::memory_order_acquire); }
    int GetProcessedBytes() const override
    {
        return m_ProcessedBytes.load(std::memory_order_acquire);
    }

protected:
    // Stores the first length bytes of the output buffer, which continue the decoded payload at
    // the processed count. A failure sets the error.
    virtual void ProcessDecompressedData(int length) = 0;
    const unsigned char* GetOutputBuffer() const { return m_OutputBuffer; }

private:
    // Reads the LZMA header from the first bytes fed and prepares the decoder.
    bool Init(const unsigned char* data, int length);
    void Decompress(const unsigned char* data, int length);
    // Makes room in the dictionary for the next room bytes while it is below its final size;
    // until then the decoder writes it from the start without wrapping.
    bool GrowDictionary(size_t room);
    void FreeDecoder();

    bool m_Initialized = false;
    bool m_HasDecoder = false;
    // Zeroed: the dictionary starts empty (the SDK's construction sets the pointers only).
    CLzmaDec m_Decoder{};
    size_t m_DictionaryLimit = 0;
    std::atomic<int> m_TotalSize{0};
    std::atomic<int> m_ProcessedBytes{0};
    unsigned char* m_OutputBuffer = nullptr;
};
