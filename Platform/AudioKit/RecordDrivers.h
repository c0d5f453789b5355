#pragma once

#include <cstdint>

namespace audiokit
{
namespace detail
{
struct RecordDriver
{
    char name[256];
    unsigned int caps;
    int minFrequency;
    int maxFrequency;
    // A test's sine (0: SDL2's capture device of the same index).
    double sineFrequency;
    float amplitude;
};

// The recording drivers: the test hooks' while set, else SDL2's capture devices (SDL2's audio
// started for each look, and by every recording from one).
int RecordDriverCount();
bool FindRecordDriver(int id, RecordDriver* driver);
} // namespace detail
} // namespace audiokit
