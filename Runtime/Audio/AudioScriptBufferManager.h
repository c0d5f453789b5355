#pragma once

#include <cstddef>

// The float buffers of the script clips and script filters, sized when the kit starts: one for
// the reads of script clips and one DSP block of every channel for the script filters. The
// buffers themselves come with the script clips.
class AudioScriptBufferManager
{
public:
    AudioScriptBufferManager(size_t clipBufferLength, size_t dspBufferLength);

    size_t GetClipBufferLength() const { return m_ClipBufferLength; }
    size_t GetDSPBufferLength() const { return m_DSPBufferLength; }

private:
    size_t m_ClipBufferLength;
    size_t m_DSPBufferLength;
};
