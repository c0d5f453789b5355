// Reading 64 MiB through StreamedBinaryRead over a CachedReader, beside a plain memcpy of the
// same bytes in the same run: float arrays (one copy per array) and small mixed records (field
// by field). The source is a serialized file held in memory as 102400-byte blocks.
#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace
{
// 64 << 20 is 67,108,864 bytes, the payload both data sets are sized to.
const size_t kTotalBytes = 64 << 20;
const size_t kFileBlockSize = 102400;
// Each array holds 64 MiB / 64 / 4 = 262,144 floats, so a read is a few long copies, each spanning
// about ten blocks.
const size_t kArrayCount = 64;

struct FloatArrays
{
    std::vector<dynamic_array<float>> arrays;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(arrays, "arrays");
    }
};

// One record takes 44 bytes when stored: 4 + 4 + 1 for the first three fields, 3 of padding, 12
// for the position, 2 for the layer, 2 of padding and 16 for the rotation. MixedRecordsFile
// divides by that 44, so a change to the fields or to the Align calls must change it too.
struct MixedRecord
{
    int id = 0;
    float weight = 0;
    bool enabled = false;
    Vector3f position;
    uint16_t layer = 0;
    Quaternionf rotation;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.Transfer(weight, "weight");
        transfer.Transfer(enabled, "enabled");
        // Pads the single byte of the bool to a 4-byte boundary; the writer and the reader both
        // run this function, so they skip the same bytes.
        transfer.Align();
        transfer.Transfer(position, "position");
        transfer.Transfer(layer, "layer");
        transfer.Align();
        transfer.Transfer(rotation, "rotation");
    }
};

struct MixedRecords
{
    std::vector<MixedRecord> records;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(records, "records");
    }
};

// Serializes a value through the same Transfer functions that ReadInto later uses, which keeps the
// stored layout and the read layout in step.
template <class T>
dynamic_array<unsigned char> Write(T& value)
{
    dynamic_array<unsigned char> bytes;
    MemoryCacheWriter store(bytes);
    StreamedBinaryWrite<false> transfer;
    transfer.Init(0, kBuildNoTargetPlatform);
    transfer.GetCachedWriter().InitWrite(store);
    transfer.Transfer(value, "Base");
    // Writing has to be completed before the bytes are handed back, since the cached writer sits
    // between the transfer and the store.
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// The stored bytes as a file in memory: a list of blocks into one buffer.
struct FileInMemory
{
    // The blocks point into this object's own bytes, so the bytes must not be resized afterwards,
    // and the two functions below build their file in place as a static.
    explicit FileInMemory(dynamic_array<unsigned char> stored)
        : bytes(std::move(stored))
    {
        // A size that is no multiple of the block size leaves a shorter last block; the reader is
        // given the total size as well.
        for (size_t at = 0; at < bytes.size(); at += kFileBlockSize)
            blocks.push_back(bytes.data() + at);
    }
    dynamic_array<unsigned char> bytes;
    std::vector<unsigned char*> blocks;
};

const FileInMemory& FloatArraysFile()
{
    // Built on the first call and kept, so the cost of serializing falls outside the timed loops.
    static const FileInMemory file = []
    {
        FloatArrays value;
        value.arrays.resize(kArrayCount);
        for (dynamic_array<float>& array : value.arrays)
            array.resize_initialized(kTotalBytes / kArrayCount / sizeof(float), 1.5F);
        return FileInMemory(Write(value));
    }();
    return file;
}

const FileInMemory& MixedRecordsFile()
{
    static const FileInMemory file = []
    {
        MixedRecords value;
        // 67,108,864 / 44 gives 1,525,201 records, or 67,108,844 bytes before the count of the
        // vector.
        value.records.resize(kTotalBytes / 44);
        for (size_t i = 0; i < value.records.size(); ++i)
            value.records[i].id = static_cast<int>(i);
        return FileInMemory(Write(value));
    }();
    return file;
}

template <class T>
size_t ReadInto(T& value, const FileInMemory& file)
{
    // The cast drops the const that a const vector puts on its block pointers, as the constructor
    // takes a plain unsigned char**.
    MemoryCacherReadBlocks store(const_cast<unsigned char**>(file.blocks.data()), file.bytes.size(),
                                 kFileBlockSize);
    StreamedBinaryRead<false> transfer;
    transfer.GetCachedReader().InitRead(store, 0, file.bytes.size());
    transfer.Transfer(value, "Base");
    return transfer.GetCachedReader().End();
}

// The destination is read into once before timing, as memcpy's is allocated and touched: both
// then measure copying into memory that is already there.
template <class T>
void ReadFile(benchmark::State& state, const FileInMemory& file)
{
    T value;
    ReadInto(value, file);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ReadInto(value, file));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes.size()));
}

void Memcpy(benchmark::State& state, const FileInMemory& file)
{
    // The vector zeroes its bytes, which touches the destination's pages before the timing starts.
    std::vector<unsigned char> destination(file.bytes.size());
    for (auto _ : state)
    {
        memcpy(destination.data(), file.bytes.data(), file.bytes.size());
        benchmark::ClobberMemory();
    }
    // Counts the stored size, as ReadFile does, so the two throughputs compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes.size()));
}

void BM_MemcpyFloatArrays(benchmark::State& state)
{
    Memcpy(state, FloatArraysFile());
}
void BM_ReadFloatArrays(benchmark::State& state)
{
    ReadFile<FloatArrays>(state, FloatArraysFile());
}
void BM_MemcpyMixedRecords(benchmark::State& state)
{
    Memcpy(state, MixedRecordsFile());
}
void BM_ReadMixedRecords(benchmark::State& state)
{
    ReadFile<MixedRecords>(state, MixedRecordsFile());
}

// The registered names share a prefix per data set, which puts each memcpy beside the read it is
// the baseline for.
BENCHMARK(BM_MemcpyFloatArrays)->Name("BM_ReadFloatArrays_Memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFloatArrays)
    ->Name("BM_ReadFloatArrays_StreamedBinaryRead")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyMixedRecords)->Name("BM_ReadMixedRecords_Memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMixedRecords)
    ->Name("BM_ReadMixedRecords_StreamedBinaryRead")
    ->Unit(benchmark::kMillisecond);
} // namespace

VEKTU_BENCHMARK_MAIN()
