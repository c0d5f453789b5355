/*
 * Packs a mesh's vertex channels, indices and skin into packed vectors and unpacks such a record
 * into a mesh. Unit vectors are kept as x and y with sign flags, colours as one integer, and bone
 * weights as small codes whose running sum shows where a vertex ends. Decompress runs FindFault
 * over the record before it touches the mesh, and the unpacking relies on the item counts checked
 * there. Those counts also tell which channels exist. The weight rules live in CompressSkin,
 * FindFault and DecompressSkin, and a change to one must be made in all three.
 */
#include "Runtime/Filters/Mesh/CompressedMesh.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Bits for each packed float of a channel, the same for compression levels 1 to 3.
const int kVertexBits = 20;
const int kUVBits = 16;
const int kNormalBits = 8;
const int kTangentBits = 8;
// Weight codes of one vertex sum to this; a vertex ends once its codes pass kWeightSumLimit.
const uint32_t kWeightCodeTotal = 31;
// One below the total, so a sum that passes it has reached the full 31.
const uint32_t kWeightSumLimit = 30;
// Indices are 16-bit, so no vertex past these can be drawn; a record asking for more is refused
// instead of being decompressed into memory its own bytes never described.
// Indices and bind poses have no such bound of their own; these lie far above what a mesh of
// 65536 vertices uses.
const uint32_t kMaxDecompressedVertices = 65536;
// 1048576 indices, which at two bytes each is an index buffer of 2 MiB at most.
const uint32_t kMaxDecompressedIndices = 1u << 20;
// 65536 matrices of 16 floats, or 64 bytes each, come to 4 MiB at most.
const uint32_t kMaxDecompressedBindPoses = 1u << 16;

// Any level outside 1 to 3 gives 0 bits, whatever the channel.
int FloatBits(int compression, int bits)
{
    return compression >= 1 && compression <= 3 ? bits : 0;
}

// Zero counts as not positive, and so does NaN, because the comparison fails.
uint32_t PositiveFlag(float value)
{
    return value > 0.0F ? 1u : 0u;
}

// x, y and the sign of z give a unit vector; a pair outside the unit circle keeps its direction.
Vector3f DecodeUnitVector(float x, float y, bool zPositive)
{
    // What is left of the unit length for z squared: 0.6 and 0 leave 0.64, so z is 0.8. The pair 1
    // and 0.2 gives -0.04, which has no real root, so that vector is scaled to unit length with z
    // at 0.
    const float s = 1.0F - x * x - y * y;
    Vector3f v(x, y, 0.0F);
    if (s >= 0.0F)
        v.z = std::sqrt(s);
    else
        v = NormalizeSafe(v);
    if (!zPositive)
        v.z = -v.z;
    return v;
}
} // namespace

// Each channel is packed only if the mesh has it, which a null iterator rules out. The item counts
// written here are what FindFault later compares with the vertex count.
void CompressedMesh::Compress(Mesh& mesh, int compression)
{
    const uint32_t n = mesh.GetVertexCount();
    const int count = static_cast<int>(n);
    if (StrideIterator<Vector3f> positions = mesh.GetChannelBegin<Vector3f>(kShaderChannelVertex);
        !positions.IsNull())
        m_Vertices.PackFloats(positions->GetPtr(), 3, int(positions.GetStride()), count,
                              FloatBits(compression, kVertexBits), false);

    const Mesh::IndexContainer& indexBytes = mesh.GetIndexBuffer();
    // The index buffer is a run of bytes with two to an index: 12 bytes give 6 indices.
    std::vector<uint16_t> indices(indexBytes.size() / 2);
    if (!indices.empty())
        std::memcpy(indices.data(), indexBytes.data(), indices.size() * 2);
    m_Triangles.PackInts(indices.data(), static_cast<uint32_t>(indices.size()));

    const StrideIterator<Vector2f> uv0 = mesh.GetChannelBegin<Vector2f>(kShaderChannelTexCoord0);
    const StrideIterator<Vector2f> uv1 = mesh.GetChannelBegin<Vector2f>(kShaderChannelTexCoord1);
    if (!uv0.IsNull() && uv1.IsNull())
        m_UV.PackFloats(uv0->GetPtr(), 2, int(uv0.GetStride()), count,
                        FloatBits(compression, kUVBits), true);
    else if (!uv0.IsNull())
    {
        // Both sets go into one array, the whole of UV0 before the whole of UV1. For 100 vertices
        // UV0 takes floats 0 to 199 and UV1 floats 200 to 399.
        std::vector<Vector2f> both(size_t(n) * 2);
        strided_copy(uv0, uv0 + n, both.data());
        strided_copy(uv1, uv1 + n, both.data() + n);
        m_UV.PackFloats(both[0].GetPtr(), 2, sizeof(Vector2f), count * 2,
                        FloatBits(compression, kUVBits), true);
    }
    else if (!uv1.IsNull())
        WarningStringObjectID("Mesh compression doesn't work on Meshes wich only have a UV1 "
                              "channel but no UV0 channel. UVs will be dropped.",
                              mesh.GetInstanceID());

    if (StrideIterator<Vector3f> normals = mesh.GetChannelBegin<Vector3f>(kShaderChannelNormal);
        !normals.IsNull())
    {
        // Two floats of each normal are packed while the stride steps over the whole normal, so z
        // is passed over. Only its sign is kept; DecodeUnitVector works out its size from x and y.
        m_Normals.PackFloats(normals->GetPtr(), 2, int(normals.GetStride()), count,
                             FloatBits(compression, kNormalBits), false);
        std::vector<uint32_t> signs(n);
        for (uint32_t i = 0; i < n; ++i)
            signs[i] = PositiveFlag(normals[i].z);
        m_NormalSigns.PackInts(signs.data(), n);
    }
    if (StrideIterator<Vector4f> tangents = mesh.GetChannelBegin<Vector4f>(kShaderChannelTangent);
        !tangents.IsNull())
    {
        m_Tangents.PackFloats(tangents->GetPtr(), 2, int(tangents.GetStride()), count,
                              FloatBits(compression, kTangentBits), false);
        // Two flags a vertex, z at the even place and w at the odd one. The size of w is not kept:
        // it comes back as 1 or -1.
        std::vector<uint32_t> signs(size_t(n) * 2);
        for (uint32_t i = 0; i < n; ++i)
        {
            signs[i * 2] = PositiveFlag(tangents[i].z);
            signs[i * 2 + 1] = PositiveFlag(tangents[i].w);
        }
        m_TangentSigns.PackInts(signs.data(), n * 2);
    }
    if (StrideIterator<ColorRGBA32> colors = mesh.GetChannelBegin<ColorRGBA32>(kShaderChannelColor);
        !colors.IsNull())
    {
        std::vector<uint32_t> values(n);
        // Red goes into the low byte, so r, g, b, a of 1, 2, 3, 4 make 0x04030201. Decompress
        // takes the bytes out in the same order.
        for (uint32_t i = 0; i < n; ++i)
            values[i] = uint32_t(colors[i].r) | uint32_t(colors[i].g) << 8 |
                        uint32_t(colors[i].b) << 16 | uint32_t(colors[i].a) << 24;
        m_Colors.PackInts(values.data(), n);
    }
    CompressSkin(mesh);
}

// Writes one to three codes a vertex without storing how many. A reader knows that a vertex is
// over when its codes add up to 31 or more, or after the third code. Each code has a bone index,
// and a vertex that ends on its third code with less than 31 has a fourth index whose weight is
// the remainder.
void CompressedMesh::CompressSkin(const Mesh& mesh)
{
    const Mesh::BoneInfluenceContainer& skin = mesh.GetSkin();
    if (skin.empty())
        return;
    std::vector<uint32_t> weights;
    std::vector<uint32_t> bones;
    for (const BoneInfluence& influence : skin)
    {
        // The highest slot with a weight. It stays 0 when no other slot has one, so each vertex
        // writes at least one code and weights.back() below belongs to this vertex.
        int last = 0;
        for (int j = 3; j > 0 && last == 0; --j)
            if (influence.weight[j] != 0.0F)
                last = j;
        uint32_t sum = 0;
        int written = 0;
        for (int j = 0; j < 3 && j <= last && sum <= kWeightSumLimit; ++j, ++written)
        {
            // A weight outside 0..1 (or NaN) would not convert to a code at all.
            const float weight = std::isnan(influence.weight[j])
                                     ? 0.0F
                                     : std::clamp(influence.weight[j], 0.0F, 1.0F);
            // Cutting off the fraction can leave the sum short of 31: weights 0.4, 0.3, 0.2 and
            // 0.1 give the codes 12, 9 and 6, together 27.
            const uint32_t code = static_cast<uint32_t>(weight * 31.0F);
            weights.push_back(code);
            bones.push_back(static_cast<uint32_t>(influence.boneIndex[j]));
            sum += code;
        }
        // A short sum has to be made up, or a reader would run on into the next vertex. After
        // three codes the fourth bone takes the rest, 31 - 27 = 4 in the case above. After fewer,
        // the last code is raised: 0.5 and 0.5 give 15 and 15, stored as 15 and 16. An influence
        // whose weights are all zero becomes a single 31 on its first bone.
        if (sum <= kWeightSumLimit)
        {
            if (written == 3)
                bones.push_back(static_cast<uint32_t>(influence.boneIndex[3]));
            else
                weights.back() += kWeightCodeTotal - sum;
        }
    }
    m_Weights.PackInts(weights.data(), static_cast<uint32_t>(weights.size()));
    m_BoneIndices.PackInts(bones.data(), static_cast<uint32_t>(bones.size()));
}

// Returns true with the text of the first broken rule; when it returns false, the caller's text is
// left as it was.
bool CompressedMesh::FindFault(const char** fault) const
{
    const bool vectorsHoldTheirItems =
        m_Vertices.IsConsistent() && m_UV.IsConsistent() && m_BindPoses.IsConsistent() &&
        m_Normals.IsConsistent() && m_NormalSigns.IsConsistent() && m_Tangents.IsConsistent() &&
        m_TangentSigns.IsConsistent() && m_Weights.IsConsistent() && m_BoneIndices.IsConsistent() &&
        m_Triangles.IsConsistent() && m_Colors.IsConsistent();
    // Held in 64 bits because the products with n below could pass the 32-bit range when a damaged
    // record claims a huge count.
    const uint64_t n = m_Vertices.GetNumItems() / 3;
    const uint64_t uvItems = m_UV.GetNumItems();
    struct Check
    {
        bool broken;
        const char* fault;
    };
    // These tests use the item counts and unpack nothing. Once they pass, there are at most 3 *
    // 65536 weight codes, which bounds the array allocated for the walk below.
    const Check checks[] = {
        {!vectorsHoldTheirItems, "a packed vector holds fewer bytes than its items need"},
        {m_Vertices.GetNumItems() % 3 != 0, "its positions are not three floats a vertex"},
        {n > kMaxDecompressedVertices, "it has more vertices than 16-bit indices can reach"},
        {m_Triangles.GetNumItems() > kMaxDecompressedIndices, "it has too many indices"},
        {m_BindPoses.GetNumItems() / 16 > kMaxDecompressedBindPoses, "it has too many bind poses"},
        {m_Weights.GetNumItems() > 3 * n || m_BoneIndices.GetNumItems() > 4 * n,
         "its bone weights and indices do not describe one influence a vertex"},
        {uvItems != 0 && uvItems != 2 * n && uvItems != 4 * n,
         "its texture coordinates do not match its vertex count"},
        {m_Normals.GetNumItems() != 0 &&
             (m_Normals.GetNumItems() != 2 * n || m_NormalSigns.GetNumItems() != n),
         "its normals do not match its vertex count"},
        {m_Tangents.GetNumItems() != 0 &&
             (m_Tangents.GetNumItems() != 2 * n || m_TangentSigns.GetNumItems() != 2 * n),
         "its tangents do not match its vertex count"},
        {m_Colors.GetNumItems() != 0 && m_Colors.GetNumItems() != n,
         "its colours do not match its vertex count"},
        {m_BindPoses.GetNumItems() % 16 != 0, "its bind poses are not 16 floats each"},
    };
    for (const Check& check : checks)
        if (check.broken)
        {
            *fault = check.fault;
            return true;
        }
    // Without weights there is nothing to walk; DecompressSkin makes the same test and leaves the
    // skin empty.
    if (m_Weights.GetNumItems() == 0)
        return false;

    std::vector<uint32_t> codes(m_Weights.GetNumItems());
    m_Weights.UnpackInts(codes.data());
    // Walks the codes as DecompressSkin will, counting vertices and bone indices. The codes 31,
    // then 15 and 16, then 12, 9 and 6 make 3 vertices and need 7 bone indices, one for each code
    // and one for the fourth bone of the last vertex.
    uint64_t vertices = 0;
    uint64_t bones = 0;
    uint32_t sum = 0;
    int slot = 0;
    for (uint32_t code : codes)
    {
        ++bones;
        sum += code;
        if (sum > kWeightSumLimit || slot == 2)
        {
            // A third code with the sum still short means a fourth bone, which has an index but no
            // code.
            bones += sum > kWeightSumLimit ? 0 : 1;
            ++vertices;
            sum = 0;
            slot = 0;
        }
        else
            ++slot;
    }
    // A slot other than 0 means that the codes stop in the middle of a vertex. The counts must
    // match exactly because DecompressSkin indexes the skin and the bone list without testing for
    // their ends.
    if (slot != 0 || vertices != n || bones != m_BoneIndices.GetNumItems())
    {
        *fault = "its bone weights and indices do not describe one influence a vertex";
        return true;
    }
    return false;
}

bool CompressedMesh::Decompress(Mesh& mesh, const char** fault) const
{
    // Comes before any change to the mesh, so a refused record leaves it as it was.
    if (FindFault(fault))
        return false;
    Mesh::IndexContainer& indexBuffer = mesh.GetIndexBufferForDecompression();
    indexBuffer.resize_initialized(size_t(m_Triangles.GetNumItems()) * 2);
    m_Triangles.UnpackInts(reinterpret_cast<uint16_t*>(indexBuffer.data()));

    const uint32_t n = m_Vertices.GetNumItems() / 3;
    uint32_t channels = 0;
    channels |= m_Vertices.GetNumItems() != 0 ? kShaderChannelsVertex : 0;
    channels |= m_Normals.GetNumItems() != 0 ? kShaderChannelsNormal : 0;
    channels |= m_UV.GetNumItems() != 0 ? kShaderChannelsTexCoord0 : 0;
    // For 100 vertices, 200 floats mean one set and 400 mean two. The test on n keeps an empty
    // record, where 0 equals 4 * 0, from asking for a second set.
    channels |= m_UV.GetNumItems() == 4 * uint64_t(n) && n != 0 ? kShaderChannelsTexCoord1 : 0;
    channels |= m_Tangents.GetNumItems() != 0 ? kShaderChannelsTangent : 0;
    channels |= m_Colors.GetNumItems() != 0 ? kShaderChannelsColor : 0;
    // The channel iterators below point into the vertex data set up here, so the resize has to
    // come first.
    mesh.ResizeVertices(n, channels);

    if (StrideIterator<Vector3f> positions = mesh.GetChannelBegin<Vector3f>(kShaderChannelVertex);
        !positions.IsNull())
        m_Vertices.UnpackFloats(positions->GetPtr(), 3, int(positions.GetStride()), 0, -1);
    if (StrideIterator<Vector2f> uv0 = mesh.GetChannelBegin<Vector2f>(kShaderChannelTexCoord0);
        !uv0.IsNull())
        m_UV.UnpackFloats(uv0->GetPtr(), 2, int(uv0.GetStride()), 0, int(n));
    // Starts 2 * n floats in, where Compress put UV1 behind the whole of UV0.
    if (StrideIterator<Vector2f> uv1 = mesh.GetChannelBegin<Vector2f>(kShaderChannelTexCoord1);
        !uv1.IsNull())
        m_UV.UnpackFloats(uv1->GetPtr(), 2, int(uv1.GetStride()), int(2 * n), int(n));
    if (m_BindPoses.GetNumItems() != 0)
    {
        Mesh::MatrixContainer& bindPoses = mesh.GetBindposesForDecompression();
        // The division leaves no remainder, since FindFault refuses a count that is not a multiple
        // of 16.
        bindPoses.resize_uninitialized(m_BindPoses.GetNumItems() / 16);
        m_BindPoses.UnpackFloats(bindPoses.data()->GetPtr(), 16, sizeof(Matrix4x4f), 0, -1);
    }

    if (StrideIterator<Vector3f> normals = mesh.GetChannelBegin<Vector3f>(kShaderChannelNormal);
        !normals.IsNull())
    {
        // The pairs are unpacked side by side, 8 bytes each, and joined with their signs
        // afterwards, as z needs x, y and the flag together.
        std::vector<float> xy(size_t(n) * 2);
        std::vector<uint32_t> signs(n);
        m_Normals.UnpackFloats(xy.data(), 2, 8, 0, -1);
        m_NormalSigns.UnpackInts(signs.data());
        for (uint32_t i = 0; i < n; ++i)
            normals[i] = DecodeUnitVector(xy[i * 2], xy[i * 2 + 1], signs[i] != 0);
    }
    if (StrideIterator<Vector4f> tangents = mesh.GetChannelBegin<Vector4f>(kShaderChannelTangent);
        !tangents.IsNull())
    {
        std::vector<float> xy(size_t(n) * 2);
        std::vector<uint32_t> signs(size_t(n) * 2);
        m_Tangents.UnpackFloats(xy.data(), 2, 8, 0, -1);
        m_TangentSigns.UnpackInts(signs.data());
        for (uint32_t i = 0; i < n; ++i)
        {
            const Vector3f v = DecodeUnitVector(xy[i * 2], xy[i * 2 + 1], signs[i * 2] != 0);
            tangents[i] = Vector4f(v.x, v.y, v.z, signs[i * 2 + 1] != 0 ? 1.0F : -1.0F);
        }
    }
    if (StrideIterator<ColorRGBA32> colors = mesh.GetChannelBegin<ColorRGBA32>(kShaderChannelColor);
        !colors.IsNull())
    {
        std::vector<uint32_t> values(n);
        m_Colors.UnpackInts(values.data());
        for (uint32_t i = 0; i < n; ++i)
            colors[i] = ColorRGBA32(uint8_t(values[i]), uint8_t(values[i] >> 8),
                                    uint8_t(values[i] >> 16), uint8_t(values[i] >> 24));
    }
    DecompressSkin(mesh, n);
    return true;
}

// Rebuilds the influences by the rules that CompressSkin wrote them with. The old skin is cleared
// first, so a record without weights leaves the mesh with none.
void CompressedMesh::DecompressSkin(Mesh& mesh, uint32_t vertexCount) const
{
    Mesh::BoneInfluenceContainer& skin = mesh.GetSkinForDecompression();
    skin.clear();
    if (m_Weights.GetNumItems() == 0)
        return;
    // Slots that get no code keep the values of a default BoneInfluence.
    skin.resize_initialized(vertexCount, BoneInfluence());
    std::vector<uint32_t> codes(m_Weights.GetNumItems());
    std::vector<uint32_t> bones(m_BoneIndices.GetNumItems());
    m_Weights.UnpackInts(codes.data());
    m_BoneIndices.UnpackInts(bones.data());
    size_t vertex = 0;
    size_t bone = 0;
    uint32_t sum = 0;
    int slot = 0;
    // FindFault has checked that the codes end on the last vertex with every bone index used.
    for (uint32_t code : codes)
    {
        BoneInfluence& influence = skin[vertex];
        // The codes 12, 9 and 6 come back as about 0.387, 0.290 and 0.194, and the remainder of 4
        // as 0.129, so the four add up to 1 again. Against the 0.4, 0.3, 0.2 and 0.1 that went in,
        // what the cut fractions lost has gone to the fourth bone.
        influence.weight[slot] = static_cast<float>(code / 31.0);
        influence.boneIndex[slot] = static_cast<int>(bones[bone++]);
        sum += code;
        if (sum > kWeightSumLimit || slot == 2)
        {
            // Only a vertex that ended on its third code can get here with a short sum. This must
            // be done before the sum is cleared for the next vertex.
            if (sum <= kWeightSumLimit)
            {
                influence.weight[3] = static_cast<float>((kWeightCodeTotal - sum) / 31.0);
                influence.boneIndex[3] = static_cast<int>(bones[bone++]);
            }
            ++vertex;
            sum = 0;
            slot = 0;
        }
        else
            ++slot;
    }
}
