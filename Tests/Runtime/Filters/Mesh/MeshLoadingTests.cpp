// Mesh records arrive in downloaded bundles: every broken one is refused at load, leaving an
// empty mesh, and never reaches the device.
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// The stored form of the fixture mesh below, field by field: name "Bad", one sub-mesh, three
// indices, four influences, one bind pose, four positions.
const size_t kFirstByteAt = 12;
// The offsets hold for this fixture alone: a longer name, another sub-mesh or more indices would
// move the fields behind. TheFixtureLoadsAsStored reads five of them back, so such a change shows
// there first.
const size_t kIndexCountAt = 16;
const size_t kFirstVertexAt = 28;
const size_t kSubMeshVertexCountAt = 32;
const size_t kCompressionAt = 60;
const size_t kFirstIndexAt = 68;
// Each influence takes 32 bytes, four weights and then four bone indices, so 80 + 32 + 16 is the
// first bone index of the second one.
const size_t kSkinAt = 80;
const size_t kVertexCountAt = 280;
const size_t kDataSizeAt = 348;
// The data size at 348 takes four bytes and the data 48, four positions of 12 bytes, which leads
// to 400.
const size_t kCompressedRecordAt = 400;
const char kRangeFault[] =
    "a sub-mesh's vertex range reaches past the vertices or misses its indices";

// The triangle uses only vertices 0 to 2 of the four, so the sub-mesh's vertex count of 3 differs
// from the mesh's, and the two fields cannot be confused. With one bind pose, 0 is the only valid
// bone index.
void MakeFixture(Mesh& mesh)
{
    mesh.SetName("Bad");
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0),
                                   Vector3f(1, 1, 0)};
    mesh.SetVertices(positions, 4);
    const uint16_t triangle[3] = {0, 1, 2};
    mesh.SetTriangles(triangle, 3, 0, false);
    Matrix4x4f pose;
    pose.SetIdentity();
    mesh.SetBindposes(&pose, 1);
    BoneInfluence skin[4];
    for (BoneInfluence& influence : skin)
        influence.weight[0] = 1.0F;
    mesh.SetBoneWeights(skin, 4);
}

// Overwrites four bytes in place, so nothing behind them moves. With memcpy the offset needs no
// alignment, but the caller must keep at + 4 within the vector.
void PutInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

int32_t GetInt32(const std::vector<uint8_t>& bytes, size_t at)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Writes a compressed record on its own, in the same form it has inside a stored mesh, so that it
// can be searched for there or put in place of another.
std::vector<uint8_t> RecordOf(CompressedMesh& compressed)
{
    return ToVector(WriteToBytes(compressed));
}

// The bytes with oldSize bytes at `at` replaced by a record.
std::vector<uint8_t> Replaced(const std::vector<uint8_t>& bytes, size_t at, size_t oldSize,
                              const std::vector<uint8_t>& record)
{
    // The new record may have another length, so fixed offsets behind it no longer hold in the
    // result.
    std::vector<uint8_t> result(bytes.begin(), bytes.begin() + std::ptrdiff_t(at));
    result.insert(result.end(), record.begin(), record.end());
    result.insert(result.end(), bytes.begin() + std::ptrdiff_t(at + oldSize), bytes.end());
    return result;
}

// The bytes with the last copy of one compressed record replaced by another.
std::vector<uint8_t> WithCompressedRecord(const std::vector<uint8_t>& bytes,
                                          const std::vector<uint8_t>& oldRecord,
                                          const std::vector<uint8_t>& newRecord)
{
    // The match is on the full bytes, so oldRecord must come from the same mesh and compression
    // level as the stored one.
    const auto at = std::find_end(bytes.begin(), bytes.end(), oldRecord.begin(), oldRecord.end());
    EXPECT_NE(at, bytes.end());
    return Replaced(bytes, size_t(at - bytes.begin()), oldRecord.size(), newRecord);
}

class MeshLoadingTest : public MeshTest
{
protected:
    // Loads the bytes and checks both halves of a refusal: the log gives the exact fault, and the
    // mesh has no vertices, channels, indices or influences. The bytes must keep the name
    // readable, since the message quotes it.
    void ExpectRefused(const std::vector<uint8_t>& bytes, const char* fault)
    {
        LogCapture log;
        Mesh& read = Keep(ReadStoredMesh(bytes));
        EXPECT_TRUE(log.Contains(std::string("The mesh 'Bad' cannot be loaded: ") + fault +
                                 ". It is left empty."))
            << log.Console();
        EXPECT_EQ(read.GetVertexCount(), 0u);
        EXPECT_EQ(read.GetAvailableChannels(), 0u);
        EXPECT_EQ(read.GetTotalndexCount(), 0u);
        // An emptied mesh still has one sub-mesh, without indices, instead of none.
        EXPECT_EQ(read.GetSubMeshCount(), 1);
        EXPECT_EQ(read.GetSubMesh(0).indexCount, 0u);
        EXPECT_TRUE(read.GetSkin().empty());
        uint32_t missing = 0;
        EXPECT_EQ(read.GetSharedVBO(kShaderChannelsVertex, missing), nullptr);
    }
};

// The baseline for the tests below: the unchanged bytes load without a message, so a refusal there
// comes from the field that was changed.
TEST_F(MeshLoadingTest, TheFixtureLoadsAsStored)
{
    Mesh& mesh = Make();
    MakeFixture(mesh);
    const std::vector<uint8_t> bytes = StoredBytes(mesh);
    ASSERT_EQ(GetInt32(bytes, kIndexCountAt), 3);
    ASSERT_EQ(GetInt32(bytes, kFirstVertexAt), 0);
    ASSERT_EQ(GetInt32(bytes, kSubMeshVertexCountAt), 3);
    ASSERT_EQ(GetInt32(bytes, kVertexCountAt), 4);
    ASSERT_EQ(GetInt32(bytes, kDataSizeAt), 48);
    LogCapture log;
    Mesh& read = Keep(ReadStoredMesh(bytes));
    EXPECT_EQ(log.Messages().size(), 0u) << log.Console();
    EXPECT_EQ(read.GetVertexCount(), 4u);
    EXPECT_EQ(read.GetSkin().size(), 4u);
}

TEST_F(MeshLoadingTest, BrokenUncompressedRecordsAreRefused)
{
    Mesh& mesh = Make();
    MakeFixture(mesh);
    const std::vector<uint8_t> good = StoredBytes(mesh);
    struct Case
    {
        const char* name;
        size_t at;
        int32_t value;
        const char* fault;
    };
    // Four indices need 8 bytes where 6 are stored, and 0x7FFFFFFF doubled does not fit a signed
    // 32-bit number. 0x00010004 sets the first index to 4 and, in little-endian order, leaves the
    // second at 1. A range of three from vertex 1 ends in time but misses index 0. Five vertices
    // need 60 bytes of the 48; three need only 36, so there the four influences are at fault.
    const Case cases[] = {
        {"sub-mesh past the index buffer", kIndexCountAt, 4,
         "a sub-mesh reaches past the index buffer"},
        {"sub-mesh far past the index buffer", kIndexCountAt, 0x7FFFFFFF,
         "a sub-mesh reaches past the index buffer"},
        {"sub-mesh starting inside an index", kFirstByteAt, 1,
         "a sub-mesh reaches past the index buffer"},
        {"index past the vertices", kFirstIndexAt, 0x00010004,
         "an index is not below the vertex count"},
        {"sub-mesh vertex range past the vertices", kSubMeshVertexCountAt, 200, kRangeFault},
        {"sub-mesh vertex range starting above its smallest index", kFirstVertexAt, 1, kRangeFault},
        {"sub-mesh vertex range ending before its largest index", kSubMeshVertexCountAt, 2,
         kRangeFault},
        {"more vertices than the data holds", kVertexCountAt, 5,
         "its vertex data is smaller than its layout needs"},
        {"influences for other vertices", kVertexCountAt, 3,
         "its bone influences do not match its vertex count"},
        {"negative bone index", kSkinAt + 32 + 16, -1,
         "a bone index is negative or not below the number of bind poses"},
        {"bone index past the bind poses", kSkinAt + 96 + 28, 1,
         "a bone index is negative or not below the number of bind poses"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from the good bytes, so faults do not add up and the message belongs to
        // one change.
        std::vector<uint8_t> bytes = good;
        PutInt32(bytes, c.at, c.value);
        ExpectRefused(bytes, c.fault);
    }
}

TEST_F(MeshLoadingTest, BrokenCompressedRecordsAreRefused)
{
    Mesh& mesh = Make();
    MakeFixture(mesh);
    const Vector3f normals[4] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1),
                                 Vector3f(0, 0, 1)};
    mesh.SetNormals(normals, 4);
    mesh.SetMeshCompression(1);
    const std::vector<uint8_t> good = StoredBytes(mesh);
    CompressedMesh stored;
    // Compressing the same mesh at the same level again gives the bytes to look for in the stored
    // mesh.
    stored.Compress(mesh, 1);
    const std::vector<uint8_t> storedRecord = RecordOf(stored);

    // Eight floats are enough for the largest use below, four items of two floats or one item of
    // eight.
    const float floats[8] = {};
    const uint32_t codes[5] = {31, 31, 31, 31, 31};
    const std::vector<float> tooManyPositions(3 * 65537, 0.0F);
    struct Case
    {
        const char* name;
        std::function<void(CompressedMesh&)> change;
        const char* fault;
    };
    // The fixture has four vertices, so three or five of anything cannot match. Normals and
    // texture coordinates take two floats a vertex, so three vertices give 6 floats where 8 are
    // due. Four pairs of positions make 8 floats, which 3 does not divide. With zero bits a value,
    // 65537 vertices take up no packed data, so the size of the record cannot reveal them; the
    // count itself has to be checked.
    const Case cases[] = {
        {"normals of three vertices",
         [&](CompressedMesh& c) { c.m_Normals.PackFloats(floats, 2, 8, 3, 8, false); },
         "its normals do not match its vertex count"},
        {"normal signs of three vertices",
         [&](CompressedMesh& c) { c.m_NormalSigns.PackInts(codes, 3); },
         "its normals do not match its vertex count"},
        {"colours of five vertices", [&](CompressedMesh& c) { c.m_Colors.PackInts(codes, 5); },
         "its colours do not match its vertex count"},
        {"texture coordinates of three vertices",
         [&](CompressedMesh& c) { c.m_UV.PackFloats(floats, 2, 8, 3, 16, true); },
         "its texture coordinates do not match its vertex count"},
        {"tangents without signs",
         [&](CompressedMesh& c) { c.m_Tangents.PackFloats(floats, 2, 8, 4, 8, false); },
         "its tangents do not match its vertex count"},
        {"weights of five vertices", [&](CompressedMesh& c) { c.m_Weights.PackInts(codes, 5); },
         "its bone weights and indices do not describe one influence a vertex"},
        {"too few bone indices", [&](CompressedMesh& c) { c.m_BoneIndices.PackInts(codes, 3); },
         "its bone weights and indices do not describe one influence a vertex"},
        {"half a bind pose",
         [&](CompressedMesh& c) { c.m_BindPoses.PackFloats(floats, 8, 32, 1, 8, false); },
         "its bind poses are not 16 floats each"},
        {"positions that are not triples",
         [&](CompressedMesh& c) { c.m_Vertices.PackFloats(floats, 2, 8, 4, 20, false); },
         "its positions are not three floats a vertex"},
        {"zero-bit positions of more vertices than indices reach",
         [&](CompressedMesh& c)
         { c.m_Vertices.PackFloats(tooManyPositions.data(), 3, 12, 65537, 0, false); },
         "it has more vertices than 16-bit indices can reach"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompressedMesh changed;
        // Compressing anew for each case leaves every field but the changed one valid.
        changed.Compress(mesh, 1);
        c.change(changed);
        ExpectRefused(WithCompressedRecord(good, storedRecord, RecordOf(changed)), c.fault);
    }
}

TEST_F(MeshLoadingTest, ACompressedRecordIsTheOnlySourceOfGeometry)
{
    Mesh& plain = Make();
    MakeFixture(plain);
    std::vector<uint8_t> bytes = StoredBytes(plain);
    CompressedMesh empty;
    const std::vector<uint8_t> emptyRecord = RecordOf(empty);

    Mesh& other = Make();
    // The quad's corner at y = 7 and its six indices cannot come from the plain fixture, whose y
    // reaches only 1 and which has three indices.
    MakeQuad(other, 5, 5, 6, 7);
    CompressedMesh fromOther;
    fromOther.Compress(other, 1);
    // Confirms that the offset points at an empty record before it is replaced; a shifted layout
    // would stop the test here.
    ASSERT_TRUE(std::all_of(bytes.begin() + kCompressedRecordAt,
                            bytes.begin() + kCompressedRecordAt + emptyRecord.size(),
                            [](uint8_t b) { return b == 0; }));
    bytes = Replaced(bytes, kCompressedRecordAt, emptyRecord.size(), RecordOf(fromOther));
    // This byte lies before the record, so the replacement has not moved it.
    bytes[kCompressionAt] = 1;

    Mesh& read = Keep(ReadStoredMesh(bytes));
    EXPECT_EQ(read.GetVertexCount(), 4u);
    EXPECT_EQ(read.GetTotalndexCount(), 6u);
    // The stored sub-mesh still says three indices: it is not recomputed on load.
    EXPECT_EQ(read.GetSubMesh(0).indexCount, 3u);
    std::vector<Vector3f> positions(4);
    read.ExtractVertexArray(positions.data());
    // Packing rounds the positions, hence the tolerance.
    EXPECT_NEAR(positions[3].y, 7.0F, 1e-5F);
    // The record has no influences and no bind poses: those of the plain fields stay out and
    // in respectively.
    EXPECT_TRUE(read.GetSkin().empty());
    EXPECT_EQ(read.GetBindposes().size(), 1u);
}
} // namespace
