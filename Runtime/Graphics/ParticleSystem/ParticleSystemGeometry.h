#pragma once

#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"

#include <cstddef>
#include <cstdint>

class JobScheduler;
class Mesh;

constexpr size_t kMaxParticlesPerChunk = 5333;
constexpr size_t kMinParticlesForJobs = 1536;
constexpr size_t kMaxParticlesPerJob = 1024;

enum ParticleSystemRenderMode
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretched = 1,
    kParticleRenderHorizontal = 2,
    kParticleRenderVertical = 3,
    kParticleRenderMesh = 4,
};

// One quad corner as the device reads it: position, normal, colour, first texture coordinate and
// a tangent carrying the next sheet tile's coordinate and the blend towards it.
struct ParticleQuadVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
    float nextUV[2];
    float blend;
    float unused;
};
static_assert(sizeof(ParticleQuadVertex) == 52, "the quad vertex is read as 52 bytes");

// What every quad of one draw shares.
struct ParticleSystemGeomConstInputData
{
    Matrix4x4f viewMatrix;
    Matrix4x4f particleToWorld;
    Vector3f viewZAxis;
    Vector3f cameraVelocity;
    const Mesh* mesh = nullptr;
    const uint16_t* meshIndices = nullptr;
    int meshIndexCount = 0;
    int renderMode = kParticleRenderBillboard;
    int numTilesX = 1;
    int numTilesY = 1;
    float maxParticleSize = 0.5F;
    float cameraVelocityScale = 0.0F;
    float lengthScale = 2.0F;
    float velocityScale = 0.0F;
    float farPlaneWidth = 0.0F;
    float farClip = 1.0F;
    bool orthographic = false;
};

// One range of quads: particles first to first + count into vertices from `output` on.
struct ParticleGeometryConfigInputData
{
    const ParticleSystemGeomConstInputData* input = nullptr;
    const ParticleSystemParticles* particles = nullptr;
    const ParticleSystemParticlesTempData* temp = nullptr;
    size_t first = 0;
    size_t count = 0;
    ParticleQuadVertex* output = nullptr;
};

// The four corners of each particle of the range in view space; a render mode outside the quad
// modes is drawn as billboards.
void GenerateParticleQuads(const ParticleGeometryConfigInputData& config);
// The job form of GenerateParticleQuads; the argument is a ParticleGeometryConfigInputData.
void* GenerateParticleQuadsJob(void* config);
// One chunk's quads: from kMinParticlesForJobs particles on in jobs of at most
// kMaxParticlesPerJob in one group of the scheduler, waited for; on the calling thread for fewer,
// without a scheduler or when no group or job can be had.
void GenerateParticleQuadChunk(const ParticleGeometryConfigInputData& chunk,
                               JobScheduler* scheduler);

// The rectangle of a sheet tile: tile 0 is the top-left one and rows run downward.
void GetFrameUV(int tile, int tilesX, float tileWidth, float tileHeight, Vector2f& uv,
                Vector2f& size);

// Per particle the mesh's vertices in world space into `vertices` (the quad layout) and its
// indices, offset by the particle's first vertex, into `indices`.
void GenerateParticleMeshes(const ParticleSystemGeomConstInputData& input,
                            const ParticleSystemParticles& particles,
                            const ParticleSystemParticlesTempData& temp, size_t first, size_t count,
                            ParticleQuadVertex* vertices, uint16_t* indices);
// The particles of one mesh batch, at least 1 even for a mesh too large for the 16-bit limits.
int ParticlesPerMeshBatch(int vertexCount, int indexCount);
