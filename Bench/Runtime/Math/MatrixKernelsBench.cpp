/*
 * Two benchmark templates take the function under test as a template argument, so a kernel and its
 * scalar loop go through identical setup, timing and item counting. The inputs come from
 * generators with fixed seeds and are built before the timed loop starts, so only the array call
 * and the two optimisation barriers are measured. The registrations at the end pair each function
 * with two array sizes.
 */
#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/MatrixKernels.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

// The matrix-array and point-array kernels, each beside the plain scalar loop that computes the
// same products, in the same run and on the same data.

namespace
{
// Equal count and seed give equal matrices, which is how two separately run benchmarks come to
// work on the same data.
std::vector<Matrix4x4f> RandomMatrices(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-2.0F, 2.0F);
    std::vector<Matrix4x4f> matrices(count);
    for (Matrix4x4f& m : matrices)
    {
        for (int i = 0; i < 16; ++i)
            m[i] = value(random);
    }
    return matrices;
}

std::vector<Vector3f> RandomPoints(size_t count)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-100.0F, 100.0F);
    std::vector<Vector3f> points(count);
    // The order in which the three arguments draw from the generator is up to the compiler, so the
    // points may differ between compilers.
    for (Vector3f& p : points)
        p = Vector3f(value(random), value(random), value(random));
    return points;
}

// The output must not overlap the inputs. If out were a, writing element (0, 0) would change the
// value that element (0, 1) still has to read.
void ScalarMultiplyArray(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
            {
                // The sum starts from the k = 0 product instead of zero, so each element costs
                // four multiplications and three additions.
                float sum = a[i].Get(row, 0) * b[i].Get(0, column);
                for (int k = 1; k < 4; ++k)
                    sum += a[i].Get(row, k) * b[i].Get(k, column);
                out[i].Get(row, column) = sum;
            }
        }
    }
}

void ScalarTransformPoints(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = m.MultiplyPoint3(in[i]);
}

// As a template argument the function is known at compile time, so no call through a runtime
// pointer is added to either side.
template <void (*Multiply)(const Matrix4x4f*, const Matrix4x4f*, Matrix4x4f*, size_t)>
void MultiplyMatrixArray(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<Matrix4x4f> a = RandomMatrices(count, 1);
    const std::vector<Matrix4x4f> b = RandomMatrices(count, 2);
    std::vector<Matrix4x4f> out(count);
    for (auto _ : state)
    {
        Multiply(a.data(), b.data(), out.data(), count);
        // Together the two barriers make the compiler treat the output as read after each pass;
        // without them it could drop stores that nothing uses.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // One item is one matrix product, so the rates for 64 and 1024 can be compared directly.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

template <void (*Transform)(const Matrix4x4f&, const Vector3f*, Vector3f*, size_t)>
void TransformPointArray(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    const Matrix4x4f m = RandomMatrices(1, 3)[0];
    const std::vector<Vector3f> in = RandomPoints(count);
    std::vector<Vector3f> out(count);
    for (auto _ : state)
    {
        Transform(m, in.data(), out.data(), count);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

// A template argument of function pointer type must match the signature exactly, and this
// forwarder provides that signature.
void TransformPoints3x4Kernel(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count)
{
    TransformPoints3x4(m, in, out, count);
}
} // namespace

BENCHMARK(MultiplyMatrixArray<MultiplyMatrixArray4x4_VFP>)
    ->Name("BM_MultiplyMatrixArray_Kernel")
    ->Arg(64)
    ->Arg(1024);
BENCHMARK(MultiplyMatrixArray<ScalarMultiplyArray>)
    ->Name("BM_MultiplyMatrixArray_ScalarLoop")
    ->Arg(64)
    ->Arg(1024);
BENCHMARK(TransformPointArray<TransformPoints3x4Kernel>)
    ->Name("BM_TransformPoints3x4_Kernel")
    ->Arg(256)
    ->Arg(4096);
BENCHMARK(TransformPointArray<ScalarTransformPoints>)
    ->Name("BM_TransformPoints3x4_ScalarLoop")
    ->Arg(256)
    ->Arg(4096);

VEKTU_BENCHMARK_MAIN()
