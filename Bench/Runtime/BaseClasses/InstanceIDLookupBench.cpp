// Looking up instance IDs among 100,000 live objects: the engine's instance-ID table (the
// open-addressing table behind Object::IDToPointer) beside std::unordered_map holding the same
// keys, in the same run and in the same shuffled order of lookups.

#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/RegisterAllClasses.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
const int kLiveObjects = 100000;

// The same objects in three forms: pointers, shuffled IDs and a map from ID to object. Both
// benchmarks read them and neither changes them.
struct LiveObjects
{
    LiveObjects()
    {
        // Classes must be registered and initialised before the first Produce.
        RegisterAllClasses();
        Object::InitializeAllClasses();
        for (int i = 0; i < kLiveObjects; ++i)
        {
            Object* object =
                Object::Produce(ClassID(EditorExtension), 0, kMemBaseObject, kCreateOnMainThread);
            objects.push_back(object);
            lookupOrder.push_back(object->GetInstanceID());
            unorderedMap.emplace(object->GetInstanceID(), object);
        }
        // Shuffling keeps lookups from following creation order, which would favour the caches.
        // The fixed seed gives the same order in each run.
        std::shuffle(lookupOrder.begin(), lookupOrder.end(), std::mt19937(12345));
    }

    std::vector<Object*> objects;
    std::vector<int> lookupOrder;
    std::unordered_map<int, Object*> unorderedMap;
};

// Built on the first call and then shared. Both benchmarks call it before their timed loop, so
// set-up is not measured.
LiveObjects& GetLiveObjects()
{
    static LiveObjects live;
    return live;
}

// One iteration looks up all 100,000 IDs, each belonging to a live object, so this measures hits
// only.
void DenseHashMapLookup(benchmark::State& state)
{
    const std::vector<int>& order = GetLiveObjects().lookupOrder;
    for (auto _ : state)
        for (int instanceID : order)
            benchmark::DoNotOptimize(Object::IDToPointer(instanceID));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * order.size()));
}

void UnorderedMapLookup(benchmark::State& state)
{
    LiveObjects& live = GetLiveObjects();
    for (auto _ : state)
        for (int instanceID : live.lookupOrder)
        {
            std::unordered_map<int, Object*>::const_iterator found =
                live.unorderedMap.find(instanceID);
            // The ID is always present, so the null branch is not taken, but the check stays part
            // of the cost.
            benchmark::DoNotOptimize(found == live.unorderedMap.end() ? nullptr : found->second);
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * live.lookupOrder.size()));
}
} // namespace

BENCHMARK(DenseHashMapLookup)->Name("BM_InstanceIDLookup_Table");
BENCHMARK(UnorderedMapLookup)->Name("BM_InstanceIDLookup_UnorderedMap");

VEKTU_BENCHMARK_MAIN()
