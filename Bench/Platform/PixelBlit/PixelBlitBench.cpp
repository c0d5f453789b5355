// The pixel blitter beside a plain per-pixel loop doing the same work on a 1024x1024 image:
// - BM_BlitConvert_*: ARGB32 to RGBA32, through pixelblit::Copy and through a loop that moves
//   the four bytes of each pixel.
// - BM_BlitScale_*: bilinear halving of an RGBA32 image to 512x512, through
//   pixelblit::ScaleBilinear and through a loop that averages each 2x2 block with rounding.
// Items are destination pixels.

#include "Bench/Support/BenchmarkMain.h"
#include "Platform/PixelBlit/PixelBlit.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace
{
// Must stay even: the scaling benchmarks halve it and pair up source rows and columns.
const int kSize = 1024;

// The fixed seed gives every call of the same size the same bytes, so the blitter and the plain
// loop work on identical input.
std::vector<uint8_t> Noise(size_t bytes)
{
    std::vector<uint8_t> pixels(bytes);
    uint32_t state = 12345;
    for (uint8_t& byte : pixels)
    {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
        state = state * 1664525U + 1013904223U;
        // The top byte is taken because the low bits of such a generator repeat quickly: with an
        // odd multiplier and an odd increment the lowest bit merely alternates.
        byte = static_cast<uint8_t>(state >> 24);
    }
    return pixels;
}

void BM_BlitConvert_PixelBlit(benchmark::State& state)
{
    std::vector<uint8_t> source = Noise(kSize * kSize * 4);
    std::vector<uint8_t> destination(kSize * kSize * 4);
    // The surface points into the vector, which must outlive it and keep its size. Rows are
    // packed, 1024 * 4 = 4096 bytes apart.
    const pixelblit::Surface from = {pixelblit::kPixelFormatARGB8888, kSize, kSize, kSize * 4,
                                     source.data()};
    const pixelblit::Surface to = {pixelblit::kPixelFormatRGBA8888, kSize, kSize, kSize * 4,
                                   destination.data()};
    for (auto _ : state)
    {
        pixelblit::Copy(to, from);
        // Letting the pointer escape and then clobbering memory makes the compiler treat the
        // pixels as read, so the writes can't be dropped.
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_BlitConvert_PixelBlit);

void BM_BlitConvert_PlainLoop(benchmark::State& state)
{
    std::vector<uint8_t> source = Noise(kSize * kSize * 4);
    std::vector<uint8_t> destination(kSize * kSize * 4);
    for (auto _ : state)
    {
        for (int row = 0; row < kSize; ++row)
        {
            const uint8_t* from = source.data() + row * kSize * 4;
            uint8_t* to = destination.data() + row * kSize * 4;
            for (int x = 0; x < kSize; ++x)
            {
                // Rotates each pixel's bytes one place down, alpha going last: 10, 20, 30, 40
                // becomes 20, 30, 40, 10.
                to[x * 4 + 0] = from[x * 4 + 1];
                to[x * 4 + 1] = from[x * 4 + 2];
                to[x * 4 + 2] = from[x * 4 + 3];
                to[x * 4 + 3] = from[x * 4 + 0];
            }
        }
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_BlitConvert_PlainLoop);

void BM_BlitScale_PixelBlit(benchmark::State& state)
{
    const int half = kSize / 2;
    std::vector<uint8_t> source = Noise(kSize * kSize * 4);
    std::vector<uint8_t> destination(half * half * 4);
    const pixelblit::Surface from = {pixelblit::kPixelFormatRGBA8888, kSize, kSize, kSize * 4,
                                     source.data()};
    const pixelblit::Surface to = {pixelblit::kPixelFormatRGBA8888, half, half, half * 4,
                                   destination.data()};
    for (auto _ : state)
    {
        pixelblit::ScaleBilinear(to, from);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    // Counts the 512 * 512 = 262,144 pixels written, not the four times as many read.
    state.SetItemsProcessed(state.iterations() * half * half);
}
BENCHMARK(BM_BlitScale_PixelBlit);

void BM_BlitScale_PlainLoop(benchmark::State& state)
{
    const int half = kSize / 2;
    std::vector<uint8_t> source = Noise(kSize * kSize * 4);
    std::vector<uint8_t> destination(half * half * 4);
    for (auto _ : state)
    {
        for (int y = 0; y < half; ++y)
        {
            // Destination row y covers source rows 2y and 2y + 1; the last, 511, reads rows 1022
            // and 1023, so no clamping is needed.
            const uint8_t* lower = source.data() + (2 * y) * kSize * 4;
            const uint8_t* upper = lower + kSize * 4;
            uint8_t* to = destination.data() + y * half * 4;
            for (int x = 0; x < half; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    // Two source pixels take 8 bytes, hence the step of x * 8; at x = 511 and c =
                    // 3 the last index is 4095, the row's final byte.
                    const int sum = lower[x * 8 + c] + lower[x * 8 + 4 + c] + upper[x * 8 + c] +
                                    upper[x * 8 + 4 + c];
                    // Adding 2 rounds halves up: 10 + 11 + 12 + 13 = 46 gives 12, not 11. Four
                    // bytes of 255 give 1022 / 4 = 255, so the cast loses nothing.
                    to[x * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
                }
        }
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * half * half);
}
BENCHMARK(BM_BlitScale_PlainLoop);
} // namespace

VEKTU_BENCHMARK_MAIN()
