#pragma once

// What tests reach of the audio kit beyond its interface: the manual output's mixing and frames,
// the mixing clock, a fake driver list, a record of the calls made and fault injection. The
// settings here are the process's, for every system; the player never sets them.
#include "Platform/AudioKit/AudioKit.h"

#include <string>
#include <vector>

namespace audiokit
{
namespace testhooks
{
// The output systems made from now on start with (kOutputAutodetect: as the environment says).
void SetDefaultOutput(int output);

// Mixes frames on the calling thread (manual output only), in blocks of at most the DSP buffer
// length, after the stream thread has read ahead for each block. kResultWrongMode on another
// output.
Result MixManualOutput(System system, unsigned int frames);
// The frames the manual output mixed and kept since the last clear: interleaved floats of the
// speaker mode's channel count.
Result GetManualOutput(System system, std::vector<float>* frames);
Result ClearManualOutput(System system);
Result SetDSPClock(System system, unsigned int high, unsigned int low);

struct FakeDriver
{
    std::string name;
    int speakerMode;
    int outputRate;
};
// Replaces every output's driver list (an empty list: no drivers); each change is a device list
// change for the next System::update.
void SetFakeDrivers(const std::vector<FakeDriver>& drivers);
// Back to the outputs' own drivers.
void ClearFakeDrivers();

// A recording driver of the test's: its name (duplicates allowed), capability bits and frequency
// range; recording from it captures a sine of the frequency and amplitude at its highest
// frequency, in step with the mixing clock.
struct FakeRecordDriver
{
    std::string name;
    unsigned int caps;
    int minFrequency;
    int maxFrequency;
    double sineFrequency;
    float amplitude;
};
// Replaces the recording drivers (SDL2's capture devices) for every system.
void SetFakeRecordDrivers(const std::vector<FakeRecordDriver>& drivers);
void ClearFakeRecordDrivers();

struct RecordedCall
{
    // "Class::method", as "System::init".
    std::string name;
    // The arguments given, comma-separated: numbers as given (modes in hex), text in quotes,
    // handles as "#" and their generation, an output pointer as "out", a null one as "null".
    std::string arguments;
};
// Records every kit call from now on, forgetting what was recorded before.
void StartCallRecord();
void StopCallRecord();
std::vector<RecordedCall> GetRecordedCalls();

// The next call of that name ("System::init") answers the result without doing anything.
void InjectFault(const char* callName, Result result);
void ClearFaults();
} // namespace testhooks
} // namespace audiokit
