#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// Triangle strips and lists. In a strip s0, s1, ... triangle j is (s[j], s[j+1], s[j+2]) for
// even j and (s[j+1], s[j], s[j+2]) for odd j, so all triangles keep one winding; a triangle
// with two equal indices is degenerate and stands for no triangle.

// Turns a list of indexCount / 3 triangles (a remainder is ignored) into one strip with every
// triangle's winding. Answers 1 and replaces strip by it, its capacity trimmed; answers 0 and
// leaves strip untouched when the list cannot be stripped (no triangles, an edge shared by more
// than two triangles, out of memory).
int Stripify(const uint32_t* indices, size_t indexCount, dynamic_array<uint32_t>& strip);

// The number of non-degenerate triangles of a strip.
size_t CountTrianglesInStrip(const uint16_t* strip, size_t length);

// Writes the non-degenerate triangles of a strip as a list, three indices each, in strip order.
// Writes only the whole triangles that fit in outCapacity indices; three times
// CountTrianglesInStrip holds them all.
void Destripify(const uint16_t* strip, size_t length, uint16_t* out, size_t outCapacity);
void Destripify(const uint16_t* strip, size_t length, uint32_t* out, size_t outCapacity);
// Appends the triangles to out.
void Destripify(const uint16_t* strip, size_t length, dynamic_array<uint32_t>& out);
