#include "Runtime/Utilities/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const int kMaxBitSize = 32;

uint64_t ByteCountForBits(uint64_t itemCount, int bitSize)
{
    return (itemCount * uint64_t(bitSize) + 7) / 8;
}

uint32_t MaxCode(int bitSize)
{
    return bitSize >= 32 ? 0xFFFFFFFFu : (1u << bitSize) - 1u;
}

// Appends and reads values of a fixed bit count, least significant bit first.
class BitWriter
{
public:
    explicit BitWriter(uint8_t* data)
        : m_Data(data)
        , m_Position(0)
    {
    }
    void Write(uint32_t value, int bits)
    {
        for (int written = 0; written < bits;)
        {
            const int shift = static_cast<int>(m_Position & 7);
            const int take = std::min(8 - shift, bits - written);
            const uint32_t part = (value >> written) & ((1u << take) - 1u);
            m_Data[m_Position >> 3] |= static_cast<uint8_t>(part << shift);
            written += take;
            m_Position += static_cast<uint64_t>(take);
        }
    }

private:
    uint8_t* m_Data;
    uint64_t m_Position;
};

class BitReader
{
public:
    BitReader(const uint8_t* data, uint64_t position)
        : m_Data(data)
        , m_Position(position)
    {
    }
    uint32_t Read(int bits)
    {
        uint64_t value = 0;
        for (int read = 0; read < bits;)
        {
            const int shift = static_cast<int>(m_Position & 7);
            const int take = std::min(8 - shift, bits - read);
            const uint64_t part = (m_Data[m_Position >> 3] >> shift) & ((1u << take) - 1u);
            value |= part << read;
            read += take;
            m_Position += static_cast<uint64_t>(take);
        }
        return static_cast<uint32_t>(value);
    }

private:
    const uint8_t* m_Data;
    uint64_t m_Position;
};

void ResetZeroed(dynamic_array<uint8_t>& data, uint64_t byteCount)
{
    data.clear();
    data.resize_initialized(static_cast<size_t>(byteCount), 0);
}

const float& ItemOfChunk(const float* data, int chunk, int chunkStride, int item)
{
    return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(data) +
                                          size_t(chunk) * size_t(chunkStride))[item];
}

// (float)maxCode × t truncated; at 32 bits the product can round up to 2^32, which stays the
// largest code instead of wrapping. A NaN (a quaternion component that is not a number) is code 0,
// as a float that is not a number after scaling is.
uint32_t QuantizeUnit(float maxCode, float t, uint32_t largestCode)
{
    const float scaled = maxCode * t;
    if (std::isnan(scaled))
        return 0;
    if (scaled >= 4294967296.0F)
        return largestCode;
    return static_cast<uint32_t>(scaled);
}
} // namespace

void PackedFloatVector::PackFloats(const float* data, int itemsPerChunk, int chunkStride,
                                   int chunkCount, int bitSize, bool adjustBitSize)
{
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    for (int chunk = 0; chunk < chunkCount; ++chunk)
        for (int item = 0; item < itemsPerChunk; ++item)
        {
            const float value = ItemOfChunk(data, chunk, chunkStride, item);
            minimum = std::min(minimum, value);
            maximum = std::max(maximum, value);
        }
    m_Range = maximum - minimum;
    m_Start = minimum;
    if (adjustBitSize && m_Range > 0.0F)
        bitSize += static_cast<int>(std::ceil(std::log2(m_Range)));
    bitSize = std::clamp(bitSize, 0, kMaxBitSize);
    m_NumItems = static_cast<uint32_t>(itemsPerChunk * chunkCount);
    m_BitSize = static_cast<uint8_t>(bitSize);
    ResetZeroed(m_Data, ByteCountForBits(m_NumItems, bitSize));

    const float scale = 1.0F / m_Range;
    const uint32_t largestCode = MaxCode(bitSize);
    const float maxCode = static_cast<float>(largestCode);
    BitWriter writer(m_Data.data());
    for (int chunk = 0; chunk < chunkCount; ++chunk)
        for (int item = 0; item < itemsPerChunk; ++item)
        {
            float t = (ItemOfChunk(data, chunk, chunkStride, item) - m_Start) * scale;
            t = std::isnan(t) ? 0.0F : std::clamp(t, 0.0F, 1.0F);
            writer.Write(QuantizeUnit(maxCode, t, largestCode), bitSize);
        }
}

void PackedFloatVector::UnpackFloats(float* out, int itemsPerChunk, int chunkStride, int startItem,
                                     int chunkCount) const
{
    if (itemsPerChunk <= 0 || startItem < 0 || uint32_t(startItem) > m_NumItems)
        return;
    const int availableChunks =
        static_cast<int>((m_NumItems - uint32_t(startItem)) / static_cast<uint32_t>(itemsPerChunk));
    chunkCount = chunkCount < 0 ? availableChunks : std::min(chunkCount, availableChunks);
    const int bitSize = m_BitSize;
    // With no bits, 0/0 would give NaN; every item is the start.
    const float divisor = static_cast<float>(MaxCode(bitSize)) * (1.0F / m_Range);
    BitReader reader(m_Data.data(), uint64_t(startItem) * uint64_t(bitSize));
    for (int chunk = 0; chunk < chunkCount; ++chunk)
    {
        float* target = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(out) +
                                                 size_t(chunk) * size_t(chunkStride));
        for (int item = 0; item < itemsPerChunk; ++item)
        {
            const uint32_t code = reader.Read(bitSize);
            target[item] = bitSize == 0 ? m_Start : static_cast<float>(code) / divisor + m_Start;
        }
    }
}

bool PackedFloatVector::IsConsistent() const
{
    return m_BitSize <= kMaxBitSize && m_Data.size() >= ByteCountForBits(m_NumItems, m_BitSize);
}

template <class T>
void PackedIntVector::PackInts(const T* data, uint32_t count)
{
    uint32_t maximum = 0;
    for (uint32_t i = 0; i < count; ++i)
        maximum = std::max<uint32_t>(maximum, data[i]);
    int bitSize = 0;
    while (bitSize < kMaxBitSize && (uint64_t(maximum) >> bitSize) != 0)
        ++bitSize;
    m_NumItems = count;
    m_BitSize = static_cast<uint8_t>(bitSize);
    ResetZeroed(m_Data, ByteCountForBits(count, bitSize));
    BitWriter writer(m_Data.data());
    for (uint32_t i = 0; i < count; ++i)
        writer.Write(static_cast<uint32_t>(data[i]), bitSize);
}

template <class T>
void PackedIntVector::UnpackInts(T* out) const
{
    BitReader reader(m_Data.data(), 0);
    for (uint32_t i = 0; i < m_NumItems; ++i)
        out[i] = static_cast<T>(reader.Read(m_BitSize));
}

bool PackedIntVector::IsConsistent() const
{
    return m_BitSize <= kMaxBitSize && m_Data.size() >= ByteCountForBits(m_NumItems, m_BitSize);
}

template void PackedIntVector::PackInts(const uint16_t*, uint32_t);
template void PackedIntVector::PackInts(const uint32_t*, uint32_t);
template void PackedIntVector::UnpackInts(uint16_t*) const;
template void PackedIntVector::UnpackInts(uint32_t*) const;

namespace
{
const int kQuatComponentBits[2] = {10, 9};

int LargestComponent(const Quaternionf& q)
{
    int largest = 0;
    for (int i = 1; i < 4; ++i)
        if (std::fabs(q[i]) > std::fabs(q[largest]))
            largest = i;
    return largest;
}

int BitsOfComponent(int component, int largest)
{
    return kQuatComponentBits[component == (largest + 1) % 4 ? 1 : 0];
}
} // namespace

void PackedQuatVector::PackQuats(const Quaternionf* data, uint32_t count)
{
    m_NumItems = count;
    ResetZeroed(m_Data, uint64_t(count) * 4);
    BitWriter writer(m_Data.data());
    for (uint32_t i = 0; i < count; ++i)
    {
        const Quaternionf& q = data[i];
        const int largest = LargestComponent(q);
        writer.Write(static_cast<uint32_t>(largest), 2);
        writer.Write(q[largest] < 0.0F ? 1u : 0u, 1);
        for (int component = 0; component < 4; ++component)
        {
            if (component == largest)
                continue;
            const int bits = BitsOfComponent(component, largest);
            const float t = std::clamp((q[component] + 1.0F) * 0.5F, 0.0F, 1.0F);
            writer.Write(QuantizeUnit(static_cast<float>(MaxCode(bits)), t, MaxCode(bits)), bits);
        }
    }
}

void PackedQuatVector::UnpackQuats(Quaternionf* out) const
{
    BitReader reader(m_Data.data(), 0);
    for (uint32_t i = 0; i < m_NumItems; ++i)
    {
        const int largest = static_cast<int>(reader.Read(2));
        const bool negative = reader.Read(1) != 0;
        Quaternionf& q = out[i];
        float sumOfSquares = 0.0F;
        for (int component = 0; component < 4; ++component)
        {
            if (component == largest)
                continue;
            const int bits = BitsOfComponent(component, largest);
            const double code = reader.Read(bits);
            q[component] = static_cast<float>(code / (double(MaxCode(bits)) * 0.5) - 1.0);
            sumOfSquares += q[component] * q[component];
        }
        const float value = std::sqrt(1.0F - sumOfSquares);
        q[largest] = negative ? -value : value;
    }
}

bool PackedQuatVector::IsConsistent() const
{
    return m_Data.size() >= uint64_t(m_NumItems) * 4;
}
