/*
 * Turns particle arrays into vertices: four view-space corners per particle for the quad modes, or
 * a transformed copy of a mesh per particle. A quad chunk enters through
 * GenerateParticleQuadChunk, which fills it on the spot or splits it into jobs; both ways end in
 * GenerateParticleQuads, which picks a loop by render mode. Positions and rotations come from the
 * particle store, while size, colour and sheet position come from the temp data, which therefore
 * has to be filled beforehand. Jobs share their input read-only and write separate stretches of
 * the output.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGeometry.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/LineBuilder.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Threads/JobScheduler.h"

#include <algorithm>
#include <cmath>

namespace
{
const Vector3f kQuadNormal(0.0F, 0.0F, 1.0F);
const int16_t kQuadJobPriority = 0;

struct SheetFrame
{
    Vector2f uv;
    Vector2f size;
    Vector2f nextUV;
    float blend;
};

// The sheet's tiles, worked out once per range.
struct SheetLayout
{
    int tilesX;
    float tiles;
    float width;
    float height;
};

// Counts below 1 are raised to 1, which keeps the divisions here and the modulo in GetFrameUV off
// zero. A 4 x 2 sheet gives 8 tiles of 0.25 by 0.5.
SheetLayout SheetLayoutOf(const ParticleSystemGeomConstInputData& input)
{
    const int tilesX = std::max(input.numTilesX, 1);
    const int tilesY = std::max(input.numTilesY, 1);
    return {tilesX, static_cast<float>(tilesX * tilesY), 1.0F / static_cast<float>(tilesX),
            1.0F / static_cast<float>(tilesY)};
}

// The sheet position is a fraction of the whole sheet. On a 4 x 2 sheet, 0.3 becomes 2.4: tile 2
// is shown, tile 3 is next and blend is 0.4. Without a sheetIndex array the result is tile 0 with
// blend 0.
SheetFrame SheetFrameOf(const SheetLayout& layout, const ParticleSystemParticlesTempData& temp,
                        size_t i)
{
    const float s = temp.sheetIndex != nullptr ? temp.sheetIndex[i] * layout.tiles : 0.0F;
    // A hostile sheet position must not make an integer out of range.
    const float clamped = std::isfinite(s) ? std::clamp(s, 0.0F, 1.0e6F) : 0.0F;
    // The value is not negative here, so the cast rounds down as std::floor does, and tile and
    // blend agree.
    const int tile = static_cast<int>(clamped);
    SheetFrame frame;
    frame.blend = clamped - std::floor(clamped);
    Vector2f nextSize;
    GetFrameUV(tile, layout.tilesX, layout.width, layout.height, frame.uv, frame.size);
    GetFrameUV(tile + 1, layout.tilesX, layout.width, layout.height, frame.nextUV, nextSize);
    return frame;
}

// The largest size a particle may be drawn at view depth z: perDepth x z + constant.
struct SizeLimit
{
    float perDepth;
    float constant;

    // In perspective the limit grows with distance, and z is negative ahead of the camera, hence
    // the minus sign. With maxParticleSize 0.5, farPlaneWidth 200 and farClip 100, perDepth is -1:
    // at z = -10, where the view is 20 wide, a particle may be 10 across.
    explicit SizeLimit(const ParticleSystemGeomConstInputData& input)
    {
        const float width = input.maxParticleSize * input.farPlaneWidth;
        // An orthographic view is equally wide at every depth, so its limit is constant. A farClip
        // that is zero, negative or NaN is treated the same way, which avoids the division.
        const bool flat = input.orthographic || !(input.farClip > 0.0F);
        perDepth = flat ? 0.0F : -width / input.farClip;
        constant = flat ? width : 0.0F;
    }
    float At(float z) const { return perDepth * z + constant; }
};

// u and v run from 0 to 1 across a tile and are applied to the current and the next tile alike, so
// blend can fade between matching spots.
void WriteCorner(ParticleQuadVertex& out, const Vector3f& position, ColorRGBA32 color,
                 const SheetFrame& frame, float u, float v)
{
    out.position = position;
    out.normal = kQuadNormal;
    out.color = color;
    out.uv = Vector2f(frame.uv.x + u * frame.size.x, frame.uv.y + v * frame.size.y);
    out.nextUV[0] = frame.nextUV.x + u * frame.size.x;
    out.nextUV[1] = frame.nextUV.y + v * frame.size.y;
    out.blend = frame.blend;
    out.unused = 0.0F;
}

// Corners in the order (left, top), (right, top), (right, bottom), (left, bottom).
void WriteQuad(ParticleQuadVertex* out, const Vector3f corners[4], ColorRGBA32 color,
               const SheetFrame& frame)
{
    WriteCorner(out[0], corners[0], color, frame, 0.0F, 1.0F);
    WriteCorner(out[1], corners[1], color, frame, 1.0F, 1.0F);
    WriteCorner(out[2], corners[2], color, frame, 1.0F, 0.0F);
    WriteCorner(out[3], corners[3], color, frame, 0.0F, 0.0F);
}

// Turns a square of half side h clockwise by angle, in radians, within the view plane; z stays the
// same, so the quad faces the viewer. For h = 1 and a quarter turn, corner 0 moves from (-1, 1) to
// (1, 1).
void BillboardCorners(const Vector3f& view, float h, float angle, Vector3f corners[4])
{
    const float hc = h * std::cos(angle);
    const float hs = h * std::sin(angle);
    corners[0] = Vector3f(view.x - hc + hs, view.y + hs + hc, view.z);
    corners[1] = Vector3f(view.x + hc + hs, view.y - hs + hc, view.z);
    corners[2] = Vector3f(view.x + hc - hs, view.y - hs - hc, view.z);
    corners[3] = Vector3f(view.x - hc - hs, view.y + hs - hc, view.z);
}

// The quad runs from the particle, the head, back along its motion to the tail. With speed 10,
// velocityScale 0.1, size 0.5 and lengthScale 2, length is 0.1 + 1 / 10 = 0.2, so the tail lies 2
// units behind: 1 from the speed and 1 from the size.
void StretchedCorners(const ParticleSystemGeomConstInputData& input,
                      const ParticleSystemParticles& particles, size_t i, float size,
                      const Vector3f& world, Vector3f corners[4])
{
    const Vector3f head = input.viewMatrix.MultiplyPoint3(world);
    const Vector3f u = input.particleToWorld.MultiplyVector3(particles.velocity[i] +
                                                             particles.animatedVelocity[i]) -
                       input.cameraVelocity * input.cameraVelocityScale;
    const float lengthSq = SqrMagnitude(u);
    // Dividing by the speed makes the size part independent of it. A particle nearly at rest has
    // no direction, so its tail falls on its head instead of dividing by zero.
    const float length = lengthSq > Vector3f::epsilon * Vector3f::epsilon
                             ? input.velocityScale + size * input.lengthScale / std::sqrt(lengthSq)
                             : 0.0F;
    const Vector3f tail = input.viewMatrix.MultiplyPoint3(world - u * length);
    const float h = 0.5F * std::min(SizeLimit(input).At(tail.z), size);
    // The widening happens in the view's x and y alone. Corners 0 and 3 sit at the head, which
    // puts the tile's left edge there and its right edge at the tail.
    const Vector2f e2 = Calculate2DLineExtrusion(head, head - tail, h);
    const Vector3f e(e2.x, e2.y, 0.0F);
    corners[0] = head + e;
    corners[1] = tail + e;
    corners[2] = tail - e;
    corners[3] = head - e;
}

// The two vectors point from the centre to neighbouring corners, and their negatives give the
// opposite two, so for unit vectors h is the distance from centre to corner. Offsets are added in
// world space, before the view matrix, so the quad lies in the plane of the two vectors.
void FlatCorners(const ParticleSystemGeomConstInputData& input, const Vector3f& world, float h,
                 const Vector3f& first, const Vector3f& second, Vector3f corners[4])
{
    const Vector3f offsets[4] = {first, second, -first, -second};
    for (int k = 0; k < 4; ++k)
        corners[k] = input.viewMatrix.MultiplyPoint3(world + offsets[k] * h);
}
} // namespace

// uv is the tile's lower-left corner: rows count down from the top while v counts up from the
// bottom, hence the subtraction. Tile 5 with 4 tiles across, 0.25 by 0.5 each, is column 1, row 1,
// at (0.25, 0). tilesX must not be 0.
void GetFrameUV(int tile, int tilesX, float tileWidth, float tileHeight, Vector2f& uv,
                Vector2f& size)
{
    const int column = tile % tilesX;
    const int row = tile / tilesX;
    uv = Vector2f(static_cast<float>(column) * tileWidth,
                  1.0F - tileHeight - static_cast<float>(row) * tileHeight);
    size = Vector2f(tileWidth, tileHeight);
}

namespace
{
// Billboards straight from the particle's space into the view's, the common case kept lean.
void GenerateBillboards(const ParticleGeometryConfigInputData& config, const SheetLayout& layout)
{
    const ParticleSystemGeomConstInputData& input = *config.input;
    const ParticleSystemParticles& particles = *config.particles;
    const ParticleSystemParticlesTempData& temp = *config.temp;
    // Only the centre goes through this matrix, so scale or rotation in particleToWorld does not
    // reach the quad's own size or angle.
    Matrix4x4f toView = input.viewMatrix;
    toView *= input.particleToWorld;
    const SizeLimit limit(input);
    ParticleQuadVertex* out = config.output;
    for (size_t i = config.first; i < config.first + config.count; ++i, out += 4)
    {
        const Vector3f view = toView.MultiplyPoint3(particles.position[i]);
        const float h = 0.5F * std::min(limit.At(view.z), temp.size[i]);
        Vector3f corners[4];
        BillboardCorners(view, h, particles.rotation[i], corners);
        WriteQuad(out, corners, temp.color[i], SheetFrameOf(layout, temp, i));
    }
}

void GenerateWorldQuads(const ParticleGeometryConfigInputData& config, const SheetLayout& layout)
{
    const ParticleSystemGeomConstInputData& input = *config.input;
    const ParticleSystemParticles& particles = *config.particles;
    const ParticleSystemParticlesTempData& temp = *config.temp;
    // The vertical quad's right axis is the same for every particle.
    const Vector3f up = Vector3f::yAxis;
    const Vector3f right = NormalizeSafe(Cross(up, input.viewZAxis));
    const SizeLimit limit(input);
    ParticleQuadVertex* out = config.output;
    for (size_t i = config.first; i < config.first + config.count; ++i, out += 4)
    {
        const Vector3f world = input.particleToWorld.MultiplyPoint3(particles.position[i]);
        const float size = temp.size[i];
        Vector3f corners[4];
        if (input.renderMode == kParticleRenderStretched)
            StretchedCorners(input, particles, i, size, world, corners);
        else
        {
            const float depth = input.viewMatrix.MultiplyPoint3(world).z;
            const float h = 0.5F * std::min(limit.At(depth), size);
            const float c = std::cos(particles.rotation[i]);
            const float s = std::sin(particles.rotation[i]);
            if (input.renderMode == kParticleRenderHorizontal)
                FlatCorners(input, world, h, Vector3f(-c, 0.0F, s), Vector3f(s, 0.0F, c), corners);
            else
                FlatCorners(input, world, h, right * c + up * s, up * c - right * s, corners);
        }
        WriteQuad(out, corners, temp.color[i], SheetFrameOf(layout, temp, i));
    }
}
} // namespace

void GenerateParticleQuads(const ParticleGeometryConfigInputData& config)
{
    const SheetLayout layout = SheetLayoutOf(*config.input);
    const int mode = config.input->renderMode;
    if (mode == kParticleRenderStretched || mode == kParticleRenderHorizontal ||
        mode == kParticleRenderVertical)
        GenerateWorldQuads(config, layout);
    else
        GenerateBillboards(config, layout);
}

void* GenerateParticleQuadsJob(void* config)
{
    GenerateParticleQuads(*static_cast<const ParticleGeometryConfigInputData*>(config));
    return nullptr;
}

void GenerateParticleQuadChunk(const ParticleGeometryConfigInputData& chunk,
                               JobScheduler* scheduler)
{
    const int group = chunk.count >= kMinParticlesForJobs && scheduler != nullptr
                          ? scheduler->BeginGroup(kQuadJobPriority)
                          : -1;
    if (group < 0)
    {
        GenerateParticleQuads(chunk);
        return;
    }
    // A full chunk of 5333 needs six jobs, five of 1024 and one of 213, and the array has 5333 /
    // 1024 + 1 = 6 entries. chunk.count must not exceed kMaxParticlesPerChunk, or the loop could
    // run past the end.
    ParticleGeometryConfigInputData jobs[kMaxParticlesPerChunk / kMaxParticlesPerJob + 1];
    size_t jobCount = 0;
    for (size_t start = 0; start < chunk.count; start += kMaxParticlesPerJob, ++jobCount)
    {
        ParticleGeometryConfigInputData& job = jobs[jobCount];
        job = chunk;
        job.first = chunk.first + start;
        job.count = std::min(kMaxParticlesPerJob, chunk.count - start);
        job.output = chunk.output + start * 4;
        // A refused job is generated here rather than drawn unwritten.
        if (!scheduler->SubmitJob(static_cast<unsigned long>(group), GenerateParticleQuadsJob, &job,
                                  nullptr))
            GenerateParticleQuads(job);
    }
    // The jobs point into the local array above, so returning before they finish would leave them
    // reading a dead stack frame.
    scheduler->WaitForGroup(static_cast<unsigned long>(group));
}

// Vertices are bounded by what a 16-bit index can reach, indices by 32000. A mesh of 24 vertices
// and 36 indices gives min(2729, 887) = 887. An empty mesh gives 0, on which DrawMeshes draws
// nothing.
int ParticlesPerMeshBatch(int vertexCount, int indexCount)
{
    if (vertexCount <= 0 || indexCount <= 0)
        return 0;
    // A mesh past the 16-bit limits still draws one particle a batch rather than none forever.
    return std::max(std::min(65536 / vertexCount - 1, 32000 / indexCount - 1), 1);
}

// The mesh must have positions, since they are read without a test; missing normals, colours,
// texture coordinates or tangents get defaults. The caller keeps count within
// ParticlesPerMeshBatch.
void GenerateParticleMeshes(const ParticleSystemGeomConstInputData& input,
                            const ParticleSystemParticles& particles,
                            const ParticleSystemParticlesTempData& temp, size_t first, size_t count,
                            ParticleQuadVertex* vertices, uint16_t* indices)
{
    const Mesh& mesh = *input.mesh;
    const VertexData& data = mesh.GetVertexData();
    const int vertexCount = static_cast<int>(mesh.GetVertexCount());
    const StrideIterator<Vector3f> positions =
        data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    const StrideIterator<Vector3f> normals =
        data.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    const StrideIterator<ColorRGBA32> colors =
        data.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
    const StrideIterator<Vector2f> uvs = data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0);
    const StrideIterator<Vector4f> tangents =
        data.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
    for (size_t n = 0; n < count; ++n)
    {
        const size_t i = first + n;
        const Vector3f axis =
            particles.usesAxisOfRotation ? particles.axisOfRotation[i] : Vector3f::yAxis;
        const Quaternionf q = AxisAngleToQuaternion(axis, particles.rotation[i]);
        const float size = temp.size[i];
        Matrix4x4f scaled;
        scaled.SetTRS(particles.position[i], q, Vector3f(size, size, size));
        // Normals and tangents go through a matrix without the particle's size, so their length
        // does not change with it; scale in particleToWorld still applies.
        Matrix4x4f unscaled;
        unscaled.SetTRS(particles.position[i], q, Vector3f::one);
        Matrix4x4f m = input.particleToWorld;
        m *= scaled;
        Matrix4x4f nm = input.particleToWorld;
        nm *= unscaled;
        const ColorRGBA32 particleColor = temp.color[i];
        ParticleQuadVertex* out = vertices + n * static_cast<size_t>(vertexCount);
        for (int v = 0; v < vertexCount; ++v)
        {
            ParticleQuadVertex& vertex = out[v];
            vertex.position = m.MultiplyPoint3(positions[v]);
            vertex.normal =
                normals.GetPointer() != nullptr ? nm.MultiplyVector3(normals[v]) : kQuadNormal;
            const ColorRGBA32 c =
                colors.GetPointer() != nullptr ? colors[v] : ColorRGBA32(255, 255, 255, 255);
            // Multiplies the colours with 255 standing for one: 200 and 128 give 25600 / 255 =
            // 100, and white leaves the other colour unchanged.
            vertex.color = ColorRGBA32(particleColor.r * c.r / 255, particleColor.g * c.g / 255,
                                       particleColor.b * c.b / 255, particleColor.a * c.a / 255);
            vertex.uv = uvs.GetPointer() != nullptr ? uvs[v] : Vector2f(0.0F, 0.0F);
            const Vector4f t =
                tangents.GetPointer() != nullptr ? tangents[v] : Vector4f(1.0F, 0.0F, 0.0F, 1.0F);
            const Vector3f tt = nm.MultiplyVector3(Vector3f(t.x, t.y, t.z));
            // The slots that carry the next sheet tile in quads hold the mesh's tangent here, with
            // its w in the last one.
            vertex.nextUV[0] = tt.x;
            vertex.nextUV[1] = tt.y;
            vertex.blend = tt.z;
            vertex.unused = t.w;
        }
        // This fits 16 bits because ParticlesPerMeshBatch keeps several particles together under
        // 65536 vertices, and a particle alone in its batch has base 0.
        const uint16_t base = static_cast<uint16_t>(n * static_cast<size_t>(vertexCount));
        uint16_t* indexOut = indices + n * static_cast<size_t>(input.meshIndexCount);
        for (int k = 0; k < input.meshIndexCount; ++k)
            indexOut[k] = static_cast<uint16_t>(input.meshIndices[k] + base);
    }
}
