/*
 * Converts between triangle lists and strips. Stripify leaves the work to Stripkit's builder and
 * accepts only a result of one strip. The Destripify overloads share one template that slides a
 * window of three indices along the strip. The appending overload counts first and then fills
 * exactly that room, so counting and writing must agree on what is degenerate; both ask
 * IsDegenerate.
 */
#include "Runtime/Graphics/TriStripper.h"

#include "External/Stripkit/StripBuilder.h"

namespace
{
bool IsDegenerate(uint16_t a, uint16_t b, uint16_t c)
{
    return a == b || a == c || b == c;
}

template <class Index>
size_t DestripifyInto(const uint16_t* strip, size_t length, Index* out, size_t outCapacity)
{
    size_t written = 0;
    // Adding 2 to j keeps the test right for short strips, where length - 2 would wrap around.
    for (size_t j = 0; j + 2 < length && written + 3 <= outCapacity; ++j)
    {
        // The strip 0 1 2 3 gives (0, 1, 2) at j = 0 and, with the first two swapped, (2, 1, 3) at
        // j = 1.
        const uint16_t a = strip[j];
        const uint16_t b = strip[j + 1];
        const uint16_t c = strip[j + 2];
        if (IsDegenerate(a, b, c))
            continue;
        // Parity counts degenerate triangles too: it is the position in the strip.
        out[written++] = (j & 1) ? b : a;
        out[written++] = (j & 1) ? a : b;
        out[written++] = c;
    }
    return written;
}
} // namespace

int Stripify(const uint32_t* indices, size_t indexCount, dynamic_array<uint32_t>& strip)
{
    STRIPBUILDERCREATE create;
    create.triangleCount = indexCount / 3;
    create.indices32 = indices;
    StripBuilder builder;
    if (!builder.Init(create))
        return 0;
    STRIPBUILDERRESULT result;
    if (!builder.Compute(result) || result.stripCount != 1)
        return 0;
    strip.assign(result.stripIndices, result.stripIndices + result.stripLengths[0]);
    strip.shrink_to_fit();
    return 1;
}

size_t CountTrianglesInStrip(const uint16_t* strip, size_t length)
{
    size_t count = 0;
    for (size_t j = 0; j + 2 < length; ++j)
        count += !IsDegenerate(strip[j], strip[j + 1], strip[j + 2]);
    return count;
}

void Destripify(const uint16_t* strip, size_t length, uint16_t* out, size_t outCapacity)
{
    DestripifyInto(strip, length, out, outCapacity);
}

void Destripify(const uint16_t* strip, size_t length, uint32_t* out, size_t outCapacity)
{
    DestripifyInto(strip, length, out, outCapacity);
}

void Destripify(const uint16_t* strip, size_t length, dynamic_array<uint32_t>& out)
{
    const size_t start = out.size();
    const size_t added = 3 * CountTrianglesInStrip(strip, length);
    out.resize_uninitialized(start + added, true);
    // data() is read after the resize, which may have moved the storage.
    DestripifyInto(strip, length, out.data() + start, added);
}
