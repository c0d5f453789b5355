#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/KitMemory.h"

#include <cstdint>

namespace audiokit
{
namespace detail
{
// Where a stream's frames come from, in the sound's own format and channel count.
class SoundSource : public KitObject
{
public:
    virtual ~SoundSource() = default;
    // Fills the buffer with frames: kResultOK with all of them, kResultEndOfFile with the *read
    // frames before the end, kResultNotReady with none when nothing can be read yet.
    virtual Result Read(void* buffer, unsigned int frames, unsigned int* read) = 0;
    virtual Result Seek(uint64_t frame) = 0;
    // Ends any wait of a read in progress: the sound is going.
    virtual void Cancel() {}
    // Bytes the source holds of the kit's beyond itself.
    virtual size_t MemoryUsed() const { return 0; }
};

// The frames a stream has read ahead, as floats, and where its source stands. Guarded by the
// system's stream mutex: the stream thread fills it without the mixer lock, so that a slow read
// never holds up the mix.
struct StreamBuffer : public KitObject
{
    ~StreamBuffer() { delete source; }

    SoundSource* source = nullptr;
    int channels = 0;
    int frameBytes = 0;
    int format = 0;
    // Frames of the sound; 0 for an endless one.
    uint64_t lengthFrames = 0;
    uint32_t framesPerRead = 0;

    KitVector<float> ring;
    uint32_t capacity = 0;
    uint32_t first = 0;
    uint32_t count = 0;

    // The next frame the source gives.
    uint64_t sourceFrame = 0;
    bool sourceEnded = false;
    bool loop = false;
    bool seekPending = false;
    uint64_t seekFrame = 0;
    // Counts seeks, so that a read begun before one is dropped.
    uint32_t epoch = 0;
    bool readInProgress = false;
    // The sound is being released: nothing more is read.
    bool dying = false;

    // A stream that ended at its end goes on from its start once it loops.
    void SetLoop(bool looping)
    {
        loop = looping;
        if (loop && sourceEnded && lengthFrames != 0 && sourceFrame >= lengthFrames)
        {
            sourceEnded = false;
            seekPending = true;
            seekFrame = 0;
        }
    }
};
} // namespace detail
} // namespace audiokit
