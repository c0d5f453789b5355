// Culling 10,000 renderers on a grid: the scene's cull through a camera's culler (frustum, node
// tests, the culler's callback and the copy of each visible renderer's transform info) beside a
// plain loop of IntersectAABBPlaneBounds over the same bounds that makes the same list (a visible
// node with the renderer's transform info for each renderer inside), in the same run, the view
// seeing about a fifth of them. BM_OcclusionCull is the same scene culled with a generated
// occlusion level of 400 rooms joined by doors, the camera in one room.

#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Tools/OcclusionDataWriter/OcclusionDataWriter.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace
{
const int kGridSide = 100;
const float kSpacing = 2.0F;

// A renderer that is only its bounds.
class BoundsRenderer : public BaseRenderer
{
public:
    explicit BoundsRenderer(const AABB& bounds)
        : BaseRenderer(kRendererMesh)
    {
        m_TransformInfo.worldAABB = bounds;
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
    void Render(int, const ShadeForm::ChannelAssigns&) override {}
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Vektu::Material> GetMaterial(int) const override { return PPtr<Vektu::Material>(); }
};

// Planes of the box from min to max, and the same box as a world-to-clip matrix.
CullingParameters BoxView(const Vector3f& min, const Vector3f& max, const Vector3f& eye)
{
    CullingParameters parameters;
    parameters.cullingPlanes[0] = Plane(Vector3f(1.0F, 0.0F, 0.0F), -min.x);
    parameters.cullingPlanes[1] = Plane(Vector3f(-1.0F, 0.0F, 0.0F), max.x);
    parameters.cullingPlanes[2] = Plane(Vector3f(0.0F, 1.0F, 0.0F), -min.y);
    parameters.cullingPlanes[3] = Plane(Vector3f(0.0F, -1.0F, 0.0F), max.y);
    parameters.cullingPlanes[4] = Plane(Vector3f(0.0F, 0.0F, 1.0F), -min.z);
    parameters.cullingPlanes[5] = Plane(Vector3f(0.0F, 0.0F, -1.0F), max.z);
    parameters.cullingPlaneCount = 6;
    parameters.cullingMask = ~0U;
    parameters.layerCull = CullingParameters::kLayerCullNone;
    const Vector3f centre = (min + max) * 0.5F;
    const Vector3f half = (max - min) * 0.5F;
    const float halves[3] = {half.x, half.y, half.z};
    const float centres[3] = {centre.x, centre.y, centre.z};
    parameters.worldToClipMatrix.SetIdentity();
    for (int axis = 0; axis < 3; ++axis)
    {
        parameters.worldToClipMatrix.Get(axis, axis) = 1.0F / halves[axis];
        parameters.worldToClipMatrix.Get(axis, 3) = -centres[axis] / halves[axis];
    }
    parameters.position = eye;
    parameters.lodPosition = eye;
    return parameters;
}

struct GridScene
{
    GridScene()
    {
        RegisterAllClasses();
        Object::InitializeAllClasses();
        for (int z = 0; z < kGridSide; ++z)
            for (int x = 0; x < kGridSide; ++x)
            {
                const AABB box(Vector3f(x * kSpacing + 1.0F, 1.0F, z * kSpacing + 1.0F),
                               Vector3f(0.5F, 0.5F, 0.5F));
                renderers.push_back(new BoundsRenderer(box));
                bounds.push_back(box);
            }
        plain = MakeScene();
        // 20 x 20 rooms of 10 units over the grid, two baked objects each (without renderers:
        // their nodes are placeholders, placed before the grid's renderers join).
        occluded = MakeScene(
            WriteOcclusionData(MakeOcclusionGridLevel(20, 20, kGridSide * kSpacing / 20.0F, 2)));
        // A fifth of the grid's width, all of its depth.
        view = BoxView(Vector3f(0.0F, -1.0F, 0.0F),
                       Vector3f(kGridSide * kSpacing * 0.2F, 10.0F, kGridSide * kSpacing),
                       Vector3f(5.0F, 2.0F, 5.0F));
        visible.reserve(static_cast<size_t>(kGridSide * kGridSide));
    }

    Vektu::Scene* MakeScene(const std::vector<uint8_t>& occlusionData = {})
    {
        Vektu::Scene* scene = static_cast<Vektu::Scene*>(
            Object::Produce(ClassID(Scene), 0, kMemBaseObject, kCreateOnMainThread));
        scene->Reset();
        scene->LoadOcclusionData(occlusionData);
        scene->InitializePVS();
        for (size_t i = 0; i < renderers.size(); ++i)
            scene->AddRendererInternal(renderers[i], 0, bounds[i]);
        return scene;
    }

    Vektu::Scene* plain;
    Vektu::Scene* occluded;
    std::vector<BoundsRenderer*> renderers;
    std::vector<AABB> bounds;
    CullingParameters view;
    Vektu::Culler culler;
    IntermediateRenderers none;
    std::vector<VisibleNode> visible;
};

GridScene& GetGridScene()
{
    static GridScene grid;
    return grid;
}

void SceneCull(benchmark::State& state)
{
    GridScene& grid = GetGridScene();
    SetManagerPtrInContext(ManagerContext::kScene, grid.plain);
    for (auto _ : state)
    {
        // As the camera does before each cull.
        grid.visible.clear();
        grid.culler.Cull(grid.view, grid.none, grid.visible);
        benchmark::DoNotOptimize(grid.visible.data());
    }
    state.counters["visible"] = static_cast<double>(grid.visible.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * grid.bounds.size()));
}

// What the camera gets from a cull: a visible node with its renderer's transform info for each
// renderer inside the frustum, so that both sides deliver the same list.
void RawFrustumCull(benchmark::State& state)
{
    GridScene& grid = GetGridScene();
    std::vector<VisibleNode> visible;
    visible.reserve(grid.bounds.size());
    for (auto _ : state)
    {
        visible.clear();
        for (size_t i = 0; i < grid.bounds.size(); ++i)
            if (IntersectAABBPlaneBounds(grid.bounds[i], grid.view.cullingPlanes,
                                         grid.view.cullingPlaneCount))
            {
                VisibleNode& node = visible.emplace_back();
                node.renderer = grid.renderers[i];
                node.transformInfo = grid.renderers[i]->GetTransformInfo();
            }
        benchmark::DoNotOptimize(visible.data());
    }
    state.counters["visible"] = static_cast<double>(visible.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * grid.bounds.size()));
}

// The camera in the room at the view's near end.
void OcclusionCull(benchmark::State& state)
{
    GridScene& grid = GetGridScene();
    SetManagerPtrInContext(ManagerContext::kScene, grid.occluded);
    CullingParameters view = grid.view;
    view.useOcclusionCulling = true;
    for (auto _ : state)
    {
        // As the camera does before each cull.
        grid.visible.clear();
        grid.culler.Cull(view, grid.none, grid.visible);
        benchmark::DoNotOptimize(grid.visible.data());
    }
    state.counters["visible"] = static_cast<double>(grid.visible.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * grid.bounds.size()));
}
} // namespace

BENCHMARK(SceneCull)->Name("BM_FrustumCull10000_Scene");
BENCHMARK(RawFrustumCull)->Name("BM_FrustumCull10000_PlainLoop");
BENCHMARK(OcclusionCull)->Name("BM_OcclusionCull");

VEKTU_BENCHMARK_MAIN()
