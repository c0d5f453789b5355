#pragma once

#include <string>

// The script API's size codes (1 portrait banner, 2 landscape banner, 0 unknown) and the ad
// service's size identifiers: the service's portrait and landscape constants, else its 320x50 and
// 480x32 ones, else none (every conversion then gives none or 0). Main thread only.
enum ADSizeCode
{
    kADSizeUnknown = 0,
    kADSizePortrait = 1,
    kADSizeLandscape = 2,
};

void InitializeADSizeIdentifierConstants();
// Null for a code other than 1 and 2, or without identifiers.
const std::string* IntegerToSizeIdentifier(int code);
int SizeIdentifierToInteger(const std::string& identifier);
