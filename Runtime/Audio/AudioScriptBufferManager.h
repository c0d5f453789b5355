#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <cstddef>
#include <cstdint>

// The managed float arrays that script clips' reads and script filters hand to scripts, made once
// when the kit starts so that the kit's threads never allocate managed memory: one for the reads
// of script clips and one DSP block of every channel for the script filters. Each is pinned by a
// GC handle for the manager's lifetime and handed out with its visible length set to the request,
// never beyond what was allocated. Without a managed domain there are no arrays.
class AudioScriptBufferManager
{
public:
    AudioScriptBufferManager(size_t clipBufferLength, size_t dspBufferLength);
    ~AudioScriptBufferManager();
    AudioScriptBufferManager(const AudioScriptBufferManager&) = delete;
    AudioScriptBufferManager& operator=(const AudioScriptBufferManager&) = delete;

    // Allocates both arrays in the current domain and pins them, freeing earlier ones.
    void Init(size_t clipBufferLength, size_t dspBufferLength);

    size_t GetClipBufferLength() const { return m_ClipBufferLength; }
    size_t GetDSPBufferLength() const { return m_DSPBufferLength; }
    // The GC handle that pins the read array; 0 without one.
    uint32_t GetPCMReadHandle() const { return m_PCMRead.handle; }

    // The same array on every call, showing length elements; false (and null) when there is no
    // array or the length exceeds its capacity.
    bool GetPCMReadArray(uint32_t length, MonoArray** array);
    bool GetDSPFilterArray(uint32_t length, MonoArray** array);

private:
    struct PinnedArray
    {
        MonoArray* array = nullptr;
        uint32_t handle = 0;
        size_t capacity = 0;
    };

    static PinnedArray MakePinnedArray(MonoDomain* domain, size_t capacity);
    static void FreePinnedArray(PinnedArray& pinned);
    static bool ShowLength(PinnedArray& pinned, uint32_t length, MonoArray** array);

    PinnedArray m_PCMRead;
    PinnedArray m_DSPFilter;
    size_t m_ClipBufferLength;
    size_t m_DSPBufferLength;
};
