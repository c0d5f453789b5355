// The networking kit's bit stream beside memcpy doing the same work:
// - BM_BitStreamBytes_*: 4 KiB written and read back on a byte boundary, through WriteBytes and
//   ReadBytes and through two memcpy calls.
// - BM_BitStreamValues_*: 1024 int32 written and read back after a 3-bit lead, through the
//   stream and through a memcpy of each value into and out of a byte buffer.
// Items are bytes moved one way.

#include "Platform/NetKit/BitStream.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
const uint32_t kBytes = 4096;
const int kValues = 1024;

// Bytes that do not repeat within a few hundred.
std::vector<uint8_t> Pattern(size_t bytes)
{
    std::vector<uint8_t> pattern(bytes);
    for (size_t i = 0; i < bytes; ++i)
        pattern[i] = static_cast<uint8_t>((i * 131 + i / 251) & 0xFF);
    return pattern;
}

void BM_BitStreamBytes_Ours(benchmark::State& state)
{
    const std::vector<uint8_t> source = Pattern(kBytes);
    std::vector<uint8_t> destination(kBytes);
    NetKit::BitStream stream;
    for (auto _ : state)
    {
        stream.Reset();
        stream.WriteBytes(source.data(), kBytes);
        benchmark::DoNotOptimize(stream.ReadBytes(destination.data(), kBytes));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_BitStreamBytes_Ours);

void BM_BitStreamBytes_Memcpy(benchmark::State& state)
{
    const std::vector<uint8_t> source = Pattern(kBytes);
    std::vector<uint8_t> buffer(kBytes);
    std::vector<uint8_t> destination(kBytes);
    for (auto _ : state)
    {
        std::memcpy(buffer.data(), source.data(), kBytes);
        benchmark::ClobberMemory();
        std::memcpy(destination.data(), buffer.data(), kBytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_BitStreamBytes_Memcpy);

std::vector<int32_t> Values()
{
    const std::vector<uint8_t> noise = Pattern(kValues * 4);
    std::vector<int32_t> values(kValues);
    std::memcpy(values.data(), noise.data(), noise.size());
    return values;
}

void BM_BitStreamValues_Ours(benchmark::State& state)
{
    const std::vector<int32_t> values = Values();
    std::vector<int32_t> read(kValues);
    NetKit::BitStream stream;
    for (auto _ : state)
    {
        stream.Reset();
        stream.Write(true);
        stream.Write(false);
        stream.Write(true);
        for (int32_t value : values)
            stream.Write(value);
        stream.IgnoreBits(3);
        for (int32_t& value : read)
            stream.Read(value);
        benchmark::DoNotOptimize(read.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kValues * 4);
}
BENCHMARK(BM_BitStreamValues_Ours);

void BM_BitStreamValues_Memcpy(benchmark::State& state)
{
    const std::vector<int32_t> values = Values();
    std::vector<int32_t> read(kValues);
    std::vector<uint8_t> buffer(kValues * 4 + 1);
    for (auto _ : state)
    {
        buffer[0] = 0xA0;
        for (int i = 0; i < kValues; ++i)
            std::memcpy(buffer.data() + 1 + i * 4, &values[static_cast<size_t>(i)], 4);
        benchmark::ClobberMemory();
        for (int i = 0; i < kValues; ++i)
            std::memcpy(&read[static_cast<size_t>(i)], buffer.data() + 1 + i * 4, 4);
        benchmark::DoNotOptimize(read.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kValues * 4);
}
BENCHMARK(BM_BitStreamValues_Memcpy);
} // namespace

BENCHMARK_MAIN();
