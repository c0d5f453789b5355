// Decoding stream containers through the web stream, beside the raw library in the same run: a
// 16 MiB "VektuWeb" container fed in 16 KiB chunks and decoded into memory blocks on the
// stream's thread, against one LzmaDec_DecodeToBuf of the same payload into one buffer; and a
// 64 MiB "VektuRaw" container fed the same way, against a memcpy of the same bytes. A stream
// stores what it decodes in memory of its own, so the raw decode writes into a buffer allocated
// in each iteration too; the memcpy copies into memory that is already there. The CPU column is
// the whole process's, the feeder's and the decompression thread's together, which a loaded
// machine disturbs less than the real time.
#include "Bench/Support/BenchmarkMain.h"
#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "Tools/StreamContainerWriter/LzmaClassicCoder.h"
#include "Tools/StreamContainerWriter/SampleContent.h"
#include "Tools/StreamContainerWriter/StreamContainerWriter.h"

#include <lzma/LzmaDec.h>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
const size_t kChunkSize = 16 << 10;
const size_t kFileSize = 1 << 20;

// The container of count files of 1 MiB each (less the directory's share of the first).
StreamContainerWriter::Container MakeContainer(bool compressed, size_t count)
{
    StreamContainerWriter writer(compressed);
    writer.SetCompressionLevel(1);
    for (size_t i = 0; i < count; ++i)
        writer.AddFile(
            "file" + std::to_string(i),
            SampleContent(i == 0 ? kFileSize - 4096 : kFileSize, static_cast<uint32_t>(i)));
    writer.EndLevel();
    return writer.Write();
}

const StreamContainerWriter::Container& CompressedContainer()
{
    static const StreamContainerWriter::Container container = MakeContainer(true, 16);
    return container;
}

const StreamContainerWriter::Container& PlainContainer()
{
    static const StreamContainerWriter::Container container = MakeContainer(false, 64);
    return container;
}

void* Allocate(void*, size_t size)
{
    return malloc(size);
}

void Free(void*, void* address)
{
    free(address);
}

ISzAlloc gAllocator = {Allocate, Free};

// Feeds the container in chunks, waits for its thread and checks that every file was decoded.
void DecodeThroughStream(benchmark::State& state, const StreamContainerWriter::Container& container)
{
    for (auto _ : state)
    {
        VektuWebStream* stream = VEKTU_NEW(VektuWebStream, kMemFile)(nullptr, 0);
        stream->Retain();
        for (size_t position = 0; position < container.bytes.size(); position += kChunkSize)
        {
            const size_t count = std::min(kChunkSize, container.bytes.size() - position);
            stream->FeedDownloadData(container.bytes.data() + position, static_cast<int>(count),
                                     position + count == container.bytes.size());
        }
        stream->WaitForThreadDecompression();
        if (stream->HasError() || !stream->IsLoadable())
            state.SkipWithError("the stream did not decode");
        benchmark::DoNotOptimize(stream->GetFileStream()->GetFiles().data());
        stream->Release();
    }
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * container.decodedPayload.size()));
}

void BM_RawLzmaDecodeToBuf(benchmark::State& state)
{
    const StreamContainerWriter::Container& container = CompressedContainer();
    const uint8_t* payload = container.bytes.data() + container.headerSize;
    const size_t payloadSize = container.bytes.size() - container.headerSize;
    const size_t decodedSize = container.decodedPayload.size();
    for (auto _ : state)
    {
        std::unique_ptr<uint8_t[]> decoded(new uint8_t[decodedSize]);
        CLzmaDec decoder;
        LzmaDec_Construct(&decoder);
        LzmaDec_Allocate(&decoder, payload, LZMA_PROPS_SIZE, &gAllocator);
        LzmaDec_Init(&decoder);
        SizeT produced = decodedSize;
        SizeT consumed = payloadSize - kLzmaClassicHeaderSize;
        ELzmaStatus status;
        const SRes result = LzmaDec_DecodeToBuf(&decoder, decoded.get(), &produced,
                                                payload + kLzmaClassicHeaderSize, &consumed,
                                                LZMA_FINISH_END, &status);
        LzmaDec_Free(&decoder, &gAllocator);
        if (result != SZ_OK || produced != decodedSize)
            state.SkipWithError("the payload did not decode");
        benchmark::DoNotOptimize(decoded.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * decodedSize));
}

void BM_VektuWebStreamCompressed(benchmark::State& state)
{
    DecodeThroughStream(state, CompressedContainer());
}

void BM_Memcpy64MiB(benchmark::State& state)
{
    const StreamContainerWriter::Container& container = PlainContainer();
    std::vector<uint8_t> destination(container.bytes.size());
    for (auto _ : state)
    {
        memcpy(destination.data(), container.bytes.data(), container.bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * container.bytes.size()));
}

void BM_VektuWebStreamPlain(benchmark::State& state)
{
    DecodeThroughStream(state, PlainContainer());
}

BENCHMARK(BM_RawLzmaDecodeToBuf)
    ->Name("BM_DecodeCompressedContainer_RawLzma")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_VektuWebStreamCompressed)
    ->Name("BM_DecodeCompressedContainer_WebStream")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_Memcpy64MiB)
    ->Name("BM_DecodePlainContainer_Memcpy")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_VektuWebStreamPlain)
    ->Name("BM_DecodePlainContainer_WebStream")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
} // namespace

VEKTU_BENCHMARK_MAIN()
