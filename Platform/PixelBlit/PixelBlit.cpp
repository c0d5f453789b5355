/*
 * Copies, converts, scales and flips pixel rectangles that callers describe as surfaces of format,
 * size, pitch and row pointer. The two-surface calls first go through CheckPair, which keeps out
 * formats the converters cannot handle, so later steps use the converter pointers without a null
 * test. Conversion runs row by row through a function picked once per blit, with each pixel
 * passing through an RGBA8888 word. The scalers decode source rows to RGBA8888, pick or blend
 * there, and encode the result into the destination format. Float surfaces are only copied or
 * flipped, as raw bytes.
 */
#include "Platform/PixelBlit/PixelBlit.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace pixelblit
{
namespace
{
// With little-endian words the first byte in memory lands in bits 0-7, so an RGBA8888 pixel is
// already a Color. Load and Store for that format, and the Color buffers ScaleNearest hands to the
// converters as bytes, depend on this.
static_assert(std::endian::native == std::endian::little,
              "32-bit pixels are read as little-endian words");

// Working colours are RGBA8888 pixels read as one word: R in bits 0-7, A in bits 24-31.
typedef uint32_t Color;

// Counts on BGRA8888 having the highest value in the enum. A format added after it needs this
// constant moved, a size in the table below, a Load and a Store, and a case in both converter
// switches.
constexpr int kFormatCount = kPixelFormatBGRA8888 + 1;

// Indexed by the format's value, so the order must follow the enum. A size of 0 marks a format
// without pixels, which IsUsable refuses.
constexpr int kBytesPerPixel[kFormatCount] = {0, 1, 2, 3, 4, 4, 16, 2, 4};

// The channels are not masked, so each must already lie in 0-255 or it would spill into its
// neighbour.
inline Color MakeColor(unsigned r, unsigned g, unsigned b, unsigned a)
{
    return r | (g << 8) | (b << 16) | (a << 24);
}

inline unsigned Red(Color c)
{
    return c & 0xFF;
}
inline unsigned Green(Color c)
{
    return (c >> 8) & 0xFF;
}
inline unsigned Blue(Color c)
{
    return (c >> 16) & 0xFF;
}
inline unsigned Alpha(Color c)
{
    return c >> 24;
}

// The top bits of an 8-bit channel, and back by bit replication.
template <int Bits>
inline unsigned Narrow(unsigned value)
{
    // Drops the low bits without rounding. Narrowing an expanded value gives the same bits back,
    // so a 16-bit pixel survives the trip through Color unchanged.
    return value >> (8 - Bits);
}
inline unsigned Expand4(unsigned v)
{
    // Multiplying by 17 repeats the four bits: 15 becomes 255 and 8 becomes 136 (0x88).
    return v * 17;
}
inline unsigned Expand5(unsigned v)
{
    // The top bits refill the low ones, so full scale stays full scale: 31 gives 248 | 7 = 255,
    // where a plain shift would stop at 248.
    return (v << 3) | (v >> 2);
}
inline unsigned Expand6(unsigned v)
{
    return (v << 2) | (v >> 4);
}

// Goes through memcpy because a pixel need not sit on a 4-byte boundary: IsUsable asks nothing of
// the alignment of rows or pitch.
inline uint32_t LoadWord32(const uint8_t* p)
{
    uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}
inline void StoreWord32(uint8_t* p, uint32_t word)
{
    std::memcpy(p, &word, 4);
}
// Put together from single bytes, low byte first, so it needs no alignment either.
inline unsigned LoadWord16(const uint8_t* p)
{
    return p[0] | (p[1] << 8);
}
inline void StoreWord16(uint8_t* p, unsigned word)
{
    p[0] = static_cast<uint8_t>(word);
    p[1] = static_cast<uint8_t>(word >> 8);
}
// Green and alpha stay put while bits 0-7 and 16-23 trade places: 0x44332211 becomes 0x44112233.
// Doing it twice restores the word, so the BGRA8888 Load and Store share it.
inline uint32_t SwapRedBlue(uint32_t v)
{
    return (v & 0xFF00FF00U) | ((v >> 16) & 0xFFU) | ((v & 0xFFU) << 16);
}

// Declared without a general body: a format is supported by specialising both. Load fills channels
// the format lacks, and Store drops those it cannot hold.
template <int Format>
Color Load(const uint8_t* p);
template <int Format>
void Store(uint8_t* p, Color c);

// An alpha-only pixel reads as white with that alpha. Storing to A8 keeps only the alpha, so an
// opaque format converted to A8 becomes 255 throughout.
template <>
Color Load<kPixelFormatA8>(const uint8_t* p)
{
    return MakeColor(255, 255, 255, p[0]);
}
template <>
void Store<kPixelFormatA8>(uint8_t* p, Color c)
{
    p[0] = static_cast<uint8_t>(Alpha(c));
}
// Alpha is in the top four bits, then red, green and blue. The word 0xF84C gives alpha 255, red
// 136, green 68 and blue 204.
template <>
Color Load<kPixelFormatARGB4444>(const uint8_t* p)
{
    const unsigned w = LoadWord16(p);
    return MakeColor(Expand4((w >> 8) & 15), Expand4((w >> 4) & 15), Expand4(w & 15),
                     Expand4(w >> 12));
}
template <>
void Store<kPixelFormatARGB4444>(uint8_t* p, Color c)
{
    StoreWord16(p, (Narrow<4>(Alpha(c)) << 12) | (Narrow<4>(Red(c)) << 8) |
                       (Narrow<4>(Green(c)) << 4) | Narrow<4>(Blue(c)));
}
template <>
Color Load<kPixelFormatRGB888>(const uint8_t* p)
{
    return MakeColor(p[0], p[1], p[2], 255);
}
template <>
void Store<kPixelFormatRGB888>(uint8_t* p, Color c)
{
    p[0] = static_cast<uint8_t>(Red(c));
    p[1] = static_cast<uint8_t>(Green(c));
    p[2] = static_cast<uint8_t>(Blue(c));
}
template <>
Color Load<kPixelFormatRGBA8888>(const uint8_t* p)
{
    return LoadWord32(p);
}
template <>
void Store<kPixelFormatRGBA8888>(uint8_t* p, Color c)
{
    StoreWord32(p, c);
}
// Memory holds A, R, G, B, so alpha arrives in the lowest byte, and rotating right by 8 carries it
// to the top. Bytes FF 10 20 30 read as 0x302010FF and become 0xFF302010, with red 0x10 lowest.
// Store rotates the other way.
template <>
Color Load<kPixelFormatARGB8888>(const uint8_t* p)
{
    return std::rotr(LoadWord32(p), 8);
}
template <>
void Store<kPixelFormatARGB8888>(uint8_t* p, Color c)
{
    StoreWord32(p, std::rotl(c, 8));
}
template <>
Color Load<kPixelFormatRGB565>(const uint8_t* p)
{
    const unsigned w = LoadWord16(p);
    return MakeColor(Expand5(w >> 11), Expand6((w >> 5) & 63), Expand5(w & 31), 255);
}
template <>
void Store<kPixelFormatRGB565>(uint8_t* p, Color c)
{
    StoreWord16(p, (Narrow<5>(Red(c)) << 11) | (Narrow<6>(Green(c)) << 5) | Narrow<5>(Blue(c)));
}
template <>
Color Load<kPixelFormatBGRA8888>(const uint8_t* p)
{
    return SwapRedBlue(LoadWord32(p));
}
template <>
void Store<kPixelFormatBGRA8888>(uint8_t* p, Color c)
{
    StoreWord32(p, SwapRedBlue(c));
}

// Converts count pixels from source to destination. The row's pitch is the caller's concern.
typedef void (*ConvertRowFunction)(const uint8_t* source, uint8_t* destination, int count);

template <int Source, int Destination>
void ConvertRow(const uint8_t* source, uint8_t* destination, int count)
{
    constexpr int sourceBytes = kBytesPerPixel[Source];
    constexpr int destinationBytes = kBytesPerPixel[Destination];
    for (int i = 0; i < count; ++i)
        Store<Destination>(destination + i * destinationBytes,
                           Load<Source>(source + i * sourceBytes));
}

// Turns the run-time destination format into a template argument, as Converter does for the
// source, so the formats are chosen once per blit and not per pixel.
template <int Source>
ConvertRowFunction ConverterTo(int destination)
{
    switch (destination)
    {
    case kPixelFormatA8:
        return ConvertRow<Source, kPixelFormatA8>;
    case kPixelFormatARGB4444:
        return ConvertRow<Source, kPixelFormatARGB4444>;
    case kPixelFormatRGB888:
        return ConvertRow<Source, kPixelFormatRGB888>;
    case kPixelFormatRGBA8888:
        return ConvertRow<Source, kPixelFormatRGBA8888>;
    case kPixelFormatARGB8888:
        return ConvertRow<Source, kPixelFormatARGB8888>;
    case kPixelFormatRGB565:
        return ConvertRow<Source, kPixelFormatRGB565>;
    case kPixelFormatBGRA8888:
        return ConvertRow<Source, kPixelFormatBGRA8888>;
    default:
        return nullptr;
    }
}

// The row converter between two formats other than the float one.
ConvertRowFunction Converter(int source, int destination)
{
    switch (source)
    {
    case kPixelFormatA8:
        return ConverterTo<kPixelFormatA8>(destination);
    case kPixelFormatARGB4444:
        return ConverterTo<kPixelFormatARGB4444>(destination);
    case kPixelFormatRGB888:
        return ConverterTo<kPixelFormatRGB888>(destination);
    case kPixelFormatRGBA8888:
        return ConverterTo<kPixelFormatRGBA8888>(destination);
    case kPixelFormatARGB8888:
        return ConverterTo<kPixelFormatARGB8888>(destination);
    case kPixelFormatRGB565:
        return ConverterTo<kPixelFormatRGB565>(destination);
    case kPixelFormatBGRA8888:
        return ConverterTo<kPixelFormatBGRA8888>(destination);
    // Reached for the float format and for unknown values. Callers do not test for null: CheckPair
    // must have accepted the pair, and float pairs must have been handled before asking for a
    // converter.
    default:
        return nullptr;
    }
}

// A width or height of 0 is allowed, but the row pointer must still be set. The comparison is done
// in 64 bits so that width times pixel size cannot overflow. It also refuses a negative pitch,
// since the right side is at least 0.
bool IsUsable(const Surface& s)
{
    const int bytes = BytesPerPixel(s.format);
    return bytes != 0 && s.rows != nullptr && s.width >= 0 && s.height >= 0 &&
           static_cast<int64_t>(s.pitch) >= static_cast<int64_t>(s.width) * bytes;
}

// The row is widened before multiplying, so the byte offset of a large surface is not worked out
// in int. The row number is not checked.
uint8_t* Row(const Surface& s, int row)
{
    return s.rows + static_cast<intptr_t>(row) * s.pitch;
}

// Logs and answers false when the pair cannot be blitted.
bool CheckPair(const Surface& destination, const Surface& source)
{
    if (!IsUsable(destination) || !IsUsable(source))
    {
        ErrorString("Pixel blit refused: a surface has no pixels, a negative size, rows shorter "
                    "than its width or an unknown format");
        return false;
    }
    // No converter exists for the float format. Demanding equal formats and sizes here lets the
    // scalers treat a float pair as a plain copy.
    const bool floatFormat =
        destination.format == kPixelFormatRGBAFloat || source.format == kPixelFormatRGBAFloat;
    if (floatFormat && (destination.format != source.format || destination.width != source.width ||
                        destination.height != source.height))
    {
        ErrorString("Pixel blit refused: the float format is only copied into itself at the "
                    "same size");
        return false;
    }
    return true;
}

// Copies the first width pixels of the first height rows. The caller has already limited both to
// what the two surfaces hold.
void CopyRows(const Surface& destination, const Surface& source, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    if (destination.format == source.format)
    {
        // Only the pixels' bytes are copied; padding between the row's end and the pitch stays as
        // it was in the destination. memmove allows a source row to overlap the destination row it
        // is copied to.
        const size_t rowBytes = static_cast<size_t>(width) * BytesPerPixel(source.format);
        for (int row = 0; row < height; ++row)
            std::memmove(Row(destination, row), Row(source, row), rowBytes);
        return;
    }
    const ConvertRowFunction convert = Converter(source.format, destination.format);
    for (int row = 0; row < height; ++row)
        convert(Row(source, row), Row(destination, row), width);
}

// Where each destination pixel's centre falls in the source, in 1/256 source pixels, with the
// source pixel below and the weight of the next one.
struct Tap
{
    int first;
    int second;
    unsigned weight;
};

// One tap per destination pixel along one axis, used for columns and rows alike. Both sizes must
// be above 0.
std::vector<Tap> BilinearTaps(int sourceSize, int destinationSize)
{
    std::vector<Tap> taps(static_cast<size_t>(destinationSize));
    for (int d = 0; d < destinationSize; ++d)
    {
        // Works out (d + 1/2) * source / destination - 1/2 in 1/256 steps; the 128 is the half
        // pixel from an edge to a centre. From 2 pixels to 4 the positions are -64, 64, 192 and
        // 320.
        const int64_t position =
            ((2 * static_cast<int64_t>(d) + 1) * sourceSize * 256) / (2 * destinationSize) - 128;
        Tap& tap = taps[static_cast<size_t>(d)];
        // Centres before the first source centre take the first pixel alone. Without this, -64 >>
        // 8 would give index -1.
        if (position <= 0)
        {
            tap = {0, 0, 0};
            continue;
        }
        // The upper eight-bit shift gives the pixel and the remainder the weight: 192 is pixel 0
        // with weight 192 towards pixel 1. At the far edge both indices are the last pixel, so the
        // weight no longer matters, as for 320 with 2 source pixels.
        tap.first = static_cast<int>(std::min<int64_t>(position >> 8, sourceSize - 1));
        tap.second = std::min(tap.first + 1, sourceSize - 1);
        tap.weight = static_cast<unsigned>(position & 255);
    }
    return taps;
}

// One source row filtered across: four channels of 8.8 fixed point per destination pixel.
void FilterAcross(const uint8_t* canonical, const std::vector<Tap>& taps, uint16_t* out)
{
    for (size_t d = 0; d < taps.size(); ++d)
    {
        const uint8_t* a = canonical + taps[d].first * 4;
        const uint8_t* b = canonical + taps[d].second * 4;
        const unsigned w = taps[d].weight;
        // The weights sum to 256, so the largest result is 255 * 256 = 65280, which still fits 16
        // bits. Nothing is rounded here; that waits for FilterDown.
        for (int c = 0; c < 4; ++c)
            out[d * 4 + c] = static_cast<uint16_t>(a[c] * (256 - w) + b[c] * w);
    }
}

// Exact halving: every tap sits between two pixels with weight 128, so each destination channel
// is the rounded mean of a 2x2 block, as the general filter gives it.
void HalveRows(const uint8_t* lower, const uint8_t* upper, int destinationWidth, uint8_t* out)
{
    for (int i = 0; i < destinationWidth * 4; ++i)
    {
        const int pixel = i >> 2;
        const int channel = i & 3;
        // Destination pixel p covers source pixels 2p and 2p + 1, so its bytes start at 8p and the
        // neighbour's lie 4 further on.
        const int a = pixel * 8 + channel;
        // Adding 2 rounds to nearest: 10, 11, 12 and 12 sum to 45, and 47 >> 2 is 11.
        out[i] = static_cast<uint8_t>((lower[a] + lower[a + 4] + upper[a] + upper[a + 4] + 2) >> 2);
    }
}

// Requires the source to be exactly twice the destination in both directions, which makes row * 2
// + 1 a valid row. Surfaces already in RGBA8888 are read or written in place, without the decode
// or encode step.
void ScaleByHalf(const Surface& destination, const Surface& source)
{
    const ConvertRowFunction decode = Converter(source.format, kPixelFormatRGBA8888);
    const ConvertRowFunction encode = Converter(kPixelFormatRGBA8888, destination.format);
    const bool sourceIsCanonical = source.format == kPixelFormatRGBA8888;
    const bool destinationIsCanonical = destination.format == kPixelFormatRGBA8888;
    const size_t sourceRowBytes = static_cast<size_t>(source.width) * 4;
    // Holds two decoded source rows one after the other, and stays empty when the source needs no
    // decoding.
    std::vector<uint8_t> decoded(sourceIsCanonical ? 0 : sourceRowBytes * 2);
    std::vector<uint8_t> result(
        destinationIsCanonical ? 0 : static_cast<size_t>(destination.width) * 4);
    for (int row = 0; row < destination.height; ++row)
    {
        const uint8_t* lower = Row(source, row * 2);
        const uint8_t* upper = Row(source, row * 2 + 1);
        if (!sourceIsCanonical)
        {
            decode(lower, decoded.data(), source.width);
            decode(upper, decoded.data() + sourceRowBytes, source.width);
            lower = decoded.data();
            upper = decoded.data() + sourceRowBytes;
        }
        uint8_t* out = destinationIsCanonical ? Row(destination, row) : result.data();
        HalveRows(lower, upper, destination.width, out);
        if (!destinationIsCanonical)
            encode(out, Row(destination, row), destination.width);
    }
}

// Blends two rows from FilterAcross and removes both 8-bit weight scales at once with the shift by
// 16. The 32768 is half a unit, for rounding. The largest sum, 65280 * 256 + 32768, still shifts
// down to 255.
void FilterDown(const uint16_t* lower, const uint16_t* upper, unsigned weight, size_t count,
                uint8_t* out)
{
    for (size_t i = 0; i < count; ++i)
        out[i] =
            static_cast<uint8_t>((lower[i] * (256 - weight) + upper[i] * weight + 32768) >> 16);
}
} // namespace

// Answers 0 for the empty format and for values outside the table, and IsUsable relies on that to
// refuse them.
int BytesPerPixel(PixelFormat format)
{
    return format > kPixelFormatNone && format < kFormatCount ? kBytesPerPixel[format] : 0;
}

// Copies the area both surfaces share, starting at row 0 and column 0, without scaling.
// Destination pixels beyond the source keep their values.
bool Copy(const Surface& destination, const Surface& source)
{
    if (!CheckPair(destination, source))
        return false;
    CopyRows(destination, source, std::min(destination.width, source.width),
             std::min(destination.height, source.height));
    return true;
}

// Places the source with its first pixel at (x, y) and clips it to the destination. The position
// may be negative or past the edge.
bool CopyTo(const Surface& destination, int x, int y, const Surface& source)
{
    if (!CheckPair(destination, source))
        return false;
    // The clipped rectangle is worked out in 64 bits, since x + width could overflow an int. With
    // x = -3, a source 10 wide and a destination 5 wide, left is 0 and right is min(7, 5) = 5.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t bottom = std::max<int64_t>(y, 0);
    const int64_t right =
        std::min<int64_t>(static_cast<int64_t>(x) + source.width, destination.width);
    const int64_t top =
        std::min<int64_t>(static_cast<int64_t>(y) + source.height, destination.height);
    // Nothing overlaps, which counts as success.
    if (right <= left || top <= bottom)
        return true;
    // The source pixels cut off before the destination's edge: x = -3 starts reading at column 3.
    const int sourceColumn = static_cast<int>(left - x);
    const int sourceRow = static_cast<int>(bottom - y);
    // Views of the clipped area that keep the full surfaces' pitch, so stepping down a row still
    // lands in the right place. They own no pixels.
    const Surface to = {destination.format, static_cast<int>(right - left),
                        static_cast<int>(top - bottom), destination.pitch,
                        Row(destination, static_cast<int>(bottom)) +
                            left * BytesPerPixel(destination.format)};
    const Surface from = {source.format, to.width, to.height, source.pitch,
                          Row(source, sourceRow) + sourceColumn * BytesPerPixel(source.format)};
    CopyRows(to, from, to.width, to.height);
    return true;
}

// An empty source or destination is a success that leaves the destination untouched.
bool ScaleNearest(const Surface& destination, const Surface& source)
{
    if (!CheckPair(destination, source))
        return false;
    if (destination.width == 0 || destination.height == 0)
        return true;
    if (source.width == 0 || source.height == 0)
        return true;
    if (destination.format == kPixelFormatRGBAFloat)
        return Copy(destination, source);
    // The source pixel under the destination pixel's centre. From 3 pixels to 2 it picks 0 (3 / 4)
    // and 2 (9 / 4). As 2d + 1 is below twice the destination size, the answer stays below
    // sourceSize without a clamp.
    const auto centre = [](int d, int sourceSize, int destinationSize)
    {
        return static_cast<int>(((2 * static_cast<int64_t>(d) + 1) * sourceSize) /
                                (2 * static_cast<int64_t>(destinationSize)));
    };
    std::vector<int> columns(static_cast<size_t>(destination.width));
    for (int d = 0; d < destination.width; ++d)
        columns[static_cast<size_t>(d)] = centre(d, source.width, destination.width);
    const ConvertRowFunction decode = Converter(source.format, kPixelFormatRGBA8888);
    const ConvertRowFunction encode = Converter(kPixelFormatRGBA8888, destination.format);
    std::vector<Color> decoded(static_cast<size_t>(source.width));
    std::vector<Color> picked(static_cast<size_t>(destination.width));
    int decodedRow = -1;
    for (int row = 0; row < destination.height; ++row)
    {
        const int sourceRow = centre(row, source.height, destination.height);
        // Source rows come in rising order, so when enlarging, consecutive destination rows often
        // reuse the decoded one. The initial -1 matches no row and forces the first decode.
        if (sourceRow != decodedRow)
        {
            decode(Row(source, sourceRow), reinterpret_cast<uint8_t*>(decoded.data()),
                   source.width);
            decodedRow = sourceRow;
        }
        for (size_t d = 0; d < picked.size(); ++d)
            picked[d] = decoded[static_cast<size_t>(columns[d])];
        encode(reinterpret_cast<const uint8_t*>(picked.data()), Row(destination, row),
               destination.width);
    }
    return true;
}

bool ScaleBilinear(const Surface& destination, const Surface& source)
{
    if (!CheckPair(destination, source))
        return false;
    if (destination.width == 0 || destination.height == 0 || source.width == 0 ||
        source.height == 0)
        return true;
    // CheckPair has made sure the sizes are equal, so nothing needs scaling. This must come before
    // the converters are fetched, because they are null for the float format.
    if (destination.format == kPixelFormatRGBAFloat)
        return Copy(destination, source);
    // The general filter would give the same values here; this path avoids the taps and the 16-bit
    // rows.
    if (destination.width * 2 == source.width && destination.height * 2 == source.height)
    {
        ScaleByHalf(destination, source);
        return true;
    }
    const std::vector<Tap> across = BilinearTaps(source.width, destination.width);
    const std::vector<Tap> down = BilinearTaps(source.height, destination.height);
    const ConvertRowFunction decode = Converter(source.format, kPixelFormatRGBA8888);
    const ConvertRowFunction encode = Converter(kPixelFormatRGBA8888, destination.format);
    const size_t channels = static_cast<size_t>(destination.width) * 4;
    std::vector<uint8_t> decoded(static_cast<size_t>(source.width) * 4);
    std::vector<uint8_t> result(channels);
    // Two filtered source rows, kept while consecutive destination rows share them.
    std::vector<uint16_t> filtered[2] = {std::vector<uint16_t>(channels),
                                         std::vector<uint16_t>(channels)};
    int filteredRow[2] = {-1, -1};
    // The filtered source row, made in the slot that does not hold `keep`.
    const auto filteredSourceRow = [&](int sourceRow, int keep) -> const uint16_t*
    {
        // A source row already filtered is reused whichever slot it is in, so the two slots need
        // not be in row order.
        for (int slot = 0; slot < 2; ++slot)
        {
            if (filteredRow[slot] == sourceRow)
                return filtered[slot].data();
        }
        // Going from rows 0 and 1 to rows 1 and 2, row 1 is found in slot 1, then row 2 replaces
        // row 0 in slot 0.
        const int slot = filteredRow[0] == keep ? 1 : 0;
        decode(Row(source, sourceRow), decoded.data(), source.width);
        FilterAcross(decoded.data(), across, filtered[slot].data());
        filteredRow[slot] = sourceRow;
        return filtered[slot].data();
    };
    for (int row = 0; row < destination.height; ++row)
    {
        const Tap& tap = down[static_cast<size_t>(row)];
        // Each call names the other row as the one to keep. For the second call this is essential:
        // it must not overwrite the buffer that lower points to.
        const uint16_t* lower = filteredSourceRow(tap.first, tap.second);
        const uint16_t* upper = filteredSourceRow(tap.second, tap.first);
        FilterDown(lower, upper, tap.weight, channels, result.data());
        encode(result.data(), Row(destination, row), destination.width);
    }
    return true;
}

// Swaps rows in place from the outside in. It moves whole bytes without converting, so the float
// format works too.
bool FlipVertical(const Surface& surface)
{
    if (!IsUsable(surface))
    {
        ErrorString("Pixel blit refused: a surface has no pixels, a negative size, rows shorter "
                    "than its width or an unknown format");
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(surface.width) * BytesPerPixel(surface.format);
    std::vector<uint8_t> saved(rowBytes);
    // Half the height, rounded down: with 5 rows, 0 swaps with 4 and 1 with 3, while row 2 stays.
    for (int row = 0; row < surface.height / 2; ++row)
    {
        uint8_t* lower = Row(surface, row);
        uint8_t* upper = Row(surface, surface.height - 1 - row);
        std::memcpy(saved.data(), lower, rowBytes);
        std::memcpy(lower, upper, rowBytes);
        std::memcpy(upper, saved.data(), rowBytes);
    }
    return true;
}
} // namespace pixelblit
