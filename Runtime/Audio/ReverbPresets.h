#pragma once

#include "Platform/AudioKit/AudioKit.h"

// The kit's reverb environments as reverb property records, shared by the reverb zones and the
// reverb filter: index 0 is "off", 1 to 26 the environments from a generic room to a psychotic
// one. Preset 27 stands for a user's own settings and has no record.
const int kReverbPresetCount = 27;
const int kUserReverbPreset = 27;

// The record of a preset from 0 to 26; null for any other value.
const audiokit::ReverbProperties* GetReverbPreset(int preset);
