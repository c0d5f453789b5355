// Transforms under change: moving the root of a 10,000-transform hierarchy and then reading
// every world position (by the parent walk, and by the cached matrix, which the move cleared),
// and moving 10,000 independent transforms. Items are transforms, so the time per item is the
// time per transform.

#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ObjectModelInitialization.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace
{
const int kTransforms = 10000;

void StartObjectModel()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    InitializeObjectModelClasses();
    InitializeObjectModelHandlers();
}

Transform& NewTransform(const Vector3f& position)
{
    Transform& transform =
        CreateGameObject("Bench", "Transform", nullptr).GetComponentT<Transform>();
    transform.SetLocalPosition(position);
    return transform;
}

// A random tree: every transform hangs below one made before it, so the depth stays near the
// logarithm of the count, as in a scene.
struct Hierarchy
{
    Hierarchy()
    {
        StartObjectModel();
        std::mt19937 random(7);
        std::uniform_real_distribution<float> coordinate(-1.0F, 1.0F);
        for (int i = 0; i < kTransforms; ++i)
        {
            Transform& transform =
                NewTransform(Vector3f(coordinate(random), coordinate(random), coordinate(random)));
            if (i > 0)
                transform.SetParent(
                    transforms[std::uniform_int_distribution<int>(0, i - 1)(random)], 0);
            transform.SetLocalRotation(
                AxisAngleToQuaternion(Vector3f(0, 1, 0), coordinate(random)));
            transforms.push_back(&transform);
        }
    }

    std::vector<Transform*> transforms;
};

struct Independent
{
    Independent()
    {
        StartObjectModel();
        for (int i = 0; i < kTransforms; ++i)
            transforms.push_back(&NewTransform(Vector3f(static_cast<float>(i), 0, 0)));
    }

    std::vector<Transform*> transforms;
};

Hierarchy& GetHierarchy()
{
    static Hierarchy hierarchy;
    return hierarchy;
}

void MoveRootThenReadWorldPositions(benchmark::State& state)
{
    std::vector<Transform*>& transforms = GetHierarchy().transforms;
    float x = 0.0F;
    for (auto _ : state)
    {
        transforms[0]->SetLocalPosition(Vector3f(x += 0.001F, 0, 0));
        for (Transform* transform : transforms)
            benchmark::DoNotOptimize(transform->GetPosition());
    }
    state.SetItemsProcessed(state.iterations() * kTransforms);
}

void MoveRootThenReadWorldMatrices(benchmark::State& state)
{
    std::vector<Transform*>& transforms = GetHierarchy().transforms;
    float x = 0.0F;
    Matrix4x4f matrix;
    for (auto _ : state)
    {
        transforms[0]->SetLocalPosition(Vector3f(x += 0.001F, 0, 0));
        for (Transform* transform : transforms)
        {
            transform->CalculateTransformMatrix(matrix);
            benchmark::DoNotOptimize(matrix);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTransforms);
}

void MoveIndependentTransforms(benchmark::State& state)
{
    static Independent independent;
    float y = 0.0F;
    for (auto _ : state)
    {
        y += 0.001F;
        for (Transform* transform : independent.transforms)
            transform->SetPosition(Vector3f(1, y, 0));
    }
    state.SetItemsProcessed(state.iterations() * kTransforms);
}
} // namespace

BENCHMARK(MoveRootThenReadWorldPositions)->Unit(benchmark::kMicrosecond);
BENCHMARK(MoveRootThenReadWorldMatrices)->Unit(benchmark::kMicrosecond);
BENCHMARK(MoveIndependentTransforms)->Unit(benchmark::kMicrosecond);
VEKTU_BENCHMARK_MAIN()
