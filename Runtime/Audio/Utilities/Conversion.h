#pragma once

#include <cstdint>

// Conversion between the kit's PCM sample formats and normalised floats, for reading and writing
// a clip's samples. Integer samples are signed and little-endian; the integer side is a range of
// bytes, the float side a range of floats. Writing saturates at the format's range, so that +1.0
// becomes the largest positive sample rather than wrapping to the most negative one.

// Converts the whole samples of [begin, end) to floats; an unknown format is reported and
// converts nothing.
void ArrayToNormFloat(int format, const void* begin, const void* end, float* destination);
// Converts the floats of [begin, end) into samples of the format; nothing for another format.
void ArrayFromNormFloat(int format, const float* begin, const float* end, void* destination);
