#pragma once

#include "Platform/AudioKit/KitMemory.h"

namespace audiokit
{
namespace detail
{
class ManualOutput;

struct DriverDescription
{
    char name[256];
    int speakerMode;
    int outputRate;
};

// What an output pulls: count frames (at most the DSP buffer length) of the mix, interleaved.
class BlockSource
{
public:
    virtual void Render(float* frames, unsigned int count) = 0;

protected:
    ~BlockSource() = default;
};

struct OutputFormat
{
    int rate;
    int format;
    int channels;
    unsigned int blockLength;
    int blockCount;
};

// Where the mix goes, and the drivers it offers.
class Output : public KitObject
{
public:
    virtual ~Output() = default;
    virtual int Type() const = 0;
    virtual int DriverCount() = 0;
    // False for an id out of range.
    virtual bool Driver(int id, DriverDescription* driver) = 0;
    // Starts pulling from the source; false when the output cannot start.
    virtual bool Start(BlockSource& source, const OutputFormat& format, int driver) = 0;
    // Stops pulling, waiting out a block in progress. Never called with the mixer lock held.
    virtual void Stop() = 0;
    virtual ManualOutput* AsManual() { return nullptr; }
};

// Null when memory is exhausted. kOutputAutodetect is resolved by DefaultOutputType first.
Output* CreateOutput(int type);
// What autodetection picks: the test hooks' default, else VEKTU_AUDIO_OUTPUT, else the null
// output under VEKTU_HEADLESS=1, else SDL2.
int DefaultOutputType();
} // namespace detail
} // namespace audiokit
