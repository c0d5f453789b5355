// Building a mesh of 65,000 vertices from scripts beside the native setters the bindings call:
// - BM_ScriptSetters: the script property setters of vertices, normals, uv and triangles, each
//   invoked with managed arrays made once (the binding checks, resolves and copies them).
// - BM_NativeSetters: Mesh::SetVertices, SetNormals, SetUv and SetTrianglesComplex on the same
//   arrays' elements, as the bindings hand them over.
// The ratio of the two is the cost of crossing into the engine from a script.

#include "Bench/Support/ScriptBenchStart.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Runtime/MeshForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace
{
// Must stay a multiple of 4, as the index loop makes whole quads: 65,000 / 4 = 16,250 quads, hence
// 97,500 indices with 64,999 the highest.
const uint32_t kVertexCount = 65000;
// Quads of two triangles over consecutive vertex pairs.
const uint32_t kIndexCount = (kVertexCount / 4) * 6;

// Raw pointers into the managed heap. They keep nothing alive by themselves and stay valid through
// the pinned handles that Arrays() takes.
struct ScriptArrays
{
    MonoArray* vertices = nullptr;
    MonoArray* normals = nullptr;
    MonoArray* uv = nullptr;
    MonoArray* triangles = nullptr;
};

// Gives the address of element 0 with sizeof(T) as the stride. Nothing checks T against the
// array's class, so it must match what MakeArrays allocated.
template <class T>
T* Elements(MonoArray* array)
{
    return reinterpret_cast<T*>(mono_array_addr_with_size(array, sizeof(T), 0));
}

ScriptArrays MakeArrays()
{
    const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
    ScriptArrays arrays;
    arrays.vertices = mono_array_new(mono_domain_get(), common.vector3, kVertexCount);
    arrays.normals = mono_array_new(mono_domain_get(), common.vector3, kVertexCount);
    arrays.uv = mono_array_new(mono_domain_get(), common.vector2, kVertexCount);
    arrays.triangles = mono_array_new(mono_domain_get(), mono_get_int32_class(), kIndexCount);
    for (uint32_t i = 0; i < kVertexCount; ++i)
    {
        // Vertices come in pairs along x: i / 2 is an integer division, so vertices 4 and 5 land
        // at (2, 0, 0) and (2, 1, 0).
        Elements<Vector3f>(arrays.vertices)[i] = Vector3f(float(i / 2), float(i % 2), 0.0F);
        Elements<Vector3f>(arrays.normals)[i] = Vector3f(0.0F, 0.0F, -1.0F);
        Elements<Vector2f>(arrays.uv)[i] = Vector2f(float(i / 2) / kVertexCount, float(i % 2));
    }
    int32_t* indices = Elements<int32_t>(arrays.triangles);
    for (uint32_t quad = 0; quad < kVertexCount / 4; ++quad)
    {
        const int32_t first = int32_t(quad * 4);
        // Quad 1 gives 4, 5, 6 and 6, 5, 7: two triangles that share the edge from 5 to 6 and are
        // wound the same way.
        const int32_t corners[6] = {first, first + 1, first + 2, first + 2, first + 1, first + 3};
        for (int k = 0; k < 6; ++k)
            indices[quad * 6 + k] = corners[k];
    }
    return arrays;
}

// Keeps the arrays from the collector for the program.
ScriptArrays& Arrays()
{
    // Built on the first call and not at program start, because the allocations need the Mono
    // domain and the common classes.
    static ScriptArrays arrays = MakeArrays();
    // Passing true pins the arrays, so addresses from Elements stay good. The handles are never
    // freed, and being static they are taken only once.
    static const uint32_t handles[] = {
        mono_gchandle_new(reinterpret_cast<MonoObject*>(arrays.vertices), true),
        mono_gchandle_new(reinterpret_cast<MonoObject*>(arrays.normals), true),
        mono_gchandle_new(reinterpret_cast<MonoObject*>(arrays.uv), true),
        mono_gchandle_new(reinterpret_cast<MonoObject*>(arrays.triangles), true)};
    (void)handles;
    return arrays;
}

MonoMethod* Setter(const char* name)
{
    return mono_class_get_method_from_name(GetMonoManager().GetCommonClasses().mesh, name, 1);
}

void Invoke(MonoMethod* method, MonoObject* target, MonoArray* argument)
{
    // An array is a reference type, so Mono wants the object pointer itself in the slot, not the
    // address of a variable holding it.
    void* arguments[1] = {argument};
    // Receives a managed exception, if one is thrown. Aborting on it keeps a setter that failed
    // early from being timed as a quick one.
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, target, arguments, &exception);
    if (exception != nullptr)
        std::abort();
}

void BM_ScriptSetters(benchmark::State& state)
{
    ScriptArrays& arrays = Arrays();
    Mesh* mesh = NewMesh();
    MonoObject* script = ObjectToScriptingObjectImpl(mesh);
    const uint32_t handle = mono_gchandle_new(script, true);
    MonoMethod* setVertices = Setter("set_vertices");
    MonoMethod* setNormals = Setter("set_normals");
    MonoMethod* setUv = Setter("set_uv");
    MonoMethod* setTriangles = Setter("set_triangles");
    // Vertices go first because the other arrays are sized to them or index into them. From the
    // second iteration on, the setters replace data the mesh already has.
    for (auto _ : state)
    {
        Invoke(setVertices, script, arrays.vertices);
        Invoke(setNormals, script, arrays.normals);
        Invoke(setUv, script, arrays.uv);
        Invoke(setTriangles, script, arrays.triangles);
    }
    benchmark::DoNotOptimize(mesh->GetVertexCount());
    mono_gchandle_free(handle);
    DestroySingleObject(mesh);
}

void BM_NativeSetters(benchmark::State& state)
{
    ScriptArrays& arrays = Arrays();
    Mesh* mesh = NewMesh();
    for (auto _ : state)
    {
        mesh->SetVertices(Elements<Vector3f>(arrays.vertices), kVertexCount);
        mesh->SetNormals(Elements<Vector3f>(arrays.normals), kVertexCount);
        mesh->SetUv(0, Elements<Vector2f>(arrays.uv), kVertexCount);
        // Timed with the four setters in each iteration, so its cost is part of the native figure.
        mesh->SetSubMeshCount(1);
        mesh->SetTrianglesComplex(Elements<int32_t>(arrays.triangles), kIndexCount, 0,
                                  Mesh::kRebuildCollisionTriangles);
    }
    benchmark::DoNotOptimize(mesh->GetVertexCount());
    DestroySingleObject(mesh);
}

BENCHMARK(BM_ScriptSetters)->Name("BM_MeshSetters_Script")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NativeSetters)->Name("BM_MeshSetters_Native")->Unit(benchmark::kMicrosecond);
} // namespace

VEKTU_SCRIPT_BENCHMARK_MAIN()
