// Loading serialized files through the persistent manager as a level load does (every object
// read into the activation queue, then registered and awoken all at once), beside a plain read
// of the same file in the same run: one file of 20,000 small objects, and one of four large
// float arrays, 64 MiB in total; the large file is also read plainly into memory allocated for
// each read, which is what the loaded arrays cost in page faults. The files are written with the
// serialized-file writer into a temporary folder and read from the page cache.

#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const int kSmallObjects = 20000;
const int kLargeArrays = 4;
const size_t kFloatsPerArray = (64u << 20) / kLargeArrays / sizeof(float);
} // namespace

// A class ID no class of the player uses.
constexpr int ClassID_BenchAsset = 16;

// A small asset: a name, a few numbers and a reference.
class BenchAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(BenchAsset, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    BenchAsset(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(value, "m_Value");
        transfer.Transfer(weight, "m_Weight");
        transfer.Transfer(numbers, "m_Numbers");
        transfer.Transfer(reference, "m_Reference");
        transfer.Transfer(samples, "m_Samples");
    }

    int value = 0;
    float weight = 0;
    std::vector<int> numbers;
    PPtr<Object> reference;
    dynamic_array<float> samples;
};

IMPLEMENT_CLASS(BenchAsset)
IMPLEMENT_OBJECT_SERIALIZE(BenchAsset)

namespace
{
std::string MakeTemporaryFolder()
{
    char pattern[] = "/tmp/vektu-bench-XXXXXX";
    const char* folder = mkdtemp(pattern);
    return folder != nullptr ? folder : "/tmp";
}

// The two files, written once; deleted at exit.
struct BenchFiles
{
    BenchFiles()
        : folder(MakeTemporaryFolder())
        , smallObjects(folder + "/small")
        , largeArrays(folder + "/large")
    {
        RegisterClass_BenchAsset();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        Write(smallObjects, kSmallObjects, 0);
        Write(largeArrays, kLargeArrays, kFloatsPerArray);
    }
    ~BenchFiles() { DeleteFileOrDirectory(folder); }

    static void Write(const std::string& path, int count, size_t floats)
    {
        SerializedFileWriter writer;
        BenchAsset* asset = static_cast<BenchAsset*>(
            Object::Produce(ClassID_BenchAsset, 0, kMemBaseObject, kCreateOnMainThread));
        for (int pathID = 1; pathID <= count; ++pathID)
        {
            asset->SetName(("asset " + std::to_string(pathID)).c_str());
            asset->value = pathID;
            asset->numbers.assign(4, pathID);
            asset->samples.resize_initialized(floats, 0.5f);
            writer.AddObject(pathID, ClassID_BenchAsset, *asset);
        }
        UnloadObject(asset);
        writer.WriteToFile(path);
    }

    std::string folder;
    std::string smallObjects;
    std::string largeArrays;
};

BenchFiles& GetBenchFiles()
{
    static BenchFiles files;
    return files;
}

void LoadThroughThePersistentManager(benchmark::State& state, const std::string& path, int count)
{
    for (auto _ : state)
    {
        PathNamePersistentManager* manager = new PathNamePersistentManager(0, 2);
        if (manager->LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, false, nullptr) != 0)
            state.SkipWithError("the file did not load");
        manager->IntegrateAllThreadedObjects();
        state.PauseTiming();
        // A fresh manager numbers the file's objects 2, 4, ...
        for (int id = 2; id <= 2 * count; id += 2)
            UnloadObject(Object::IDToPointer(id));
        delete manager;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * GetFileLength(path)));
}

size_t ReadWholeFile(const std::string& path, unsigned char* buffer, size_t length)
{
    File file;
    file.Open(path, File::kReadPermission);
    const size_t read = file.Read(0, buffer, length);
    file.Close();
    return read;
}

// Into one buffer touched before timing.
void PlainRead(benchmark::State& state, const std::string& path)
{
    const size_t length = GetFileLength(path);
    std::vector<unsigned char> buffer(length, 1);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ReadWholeFile(path, buffer.data(), length));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * length));
}

// Into memory allocated for each read, as loaded objects get theirs.
void PlainReadIntoNewMemory(benchmark::State& state, const std::string& path)
{
    const size_t length = GetFileLength(path);
    for (auto _ : state)
    {
        unsigned char* buffer =
            static_cast<unsigned char*>(VEKTU_MALLOC(kMemSerialization, length));
        benchmark::DoNotOptimize(ReadWholeFile(path, buffer, length));
        benchmark::ClobberMemory();
        VEKTU_FREE(kMemSerialization, buffer);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * length));
}

void LoadSmallObjects(benchmark::State& state)
{
    LoadThroughThePersistentManager(state, GetBenchFiles().smallObjects, kSmallObjects);
}

void PlainReadSmallObjects(benchmark::State& state)
{
    PlainRead(state, GetBenchFiles().smallObjects);
}

void LoadLargeArrays(benchmark::State& state)
{
    LoadThroughThePersistentManager(state, GetBenchFiles().largeArrays, kLargeArrays);
}

void PlainReadLargeArrays(benchmark::State& state)
{
    PlainRead(state, GetBenchFiles().largeArrays);
}

void PlainReadLargeArraysIntoNewMemory(benchmark::State& state)
{
    PlainReadIntoNewMemory(state, GetBenchFiles().largeArrays);
}
} // namespace

BENCHMARK(LoadSmallObjects)
    ->Name("BM_LoadSmallObjects_PersistentManager")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlainReadSmallObjects)
    ->Name("BM_LoadSmallObjects_PlainRead")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LoadLargeArrays)
    ->Name("BM_LoadLargeArrays_PersistentManager")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlainReadLargeArrays)
    ->Name("BM_LoadLargeArrays_PlainRead")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlainReadLargeArraysIntoNewMemory)
    ->Name("BM_LoadLargeArrays_PlainReadIntoNewMemory")
    ->Unit(benchmark::kMillisecond);

VEKTU_BENCHMARK_MAIN()
