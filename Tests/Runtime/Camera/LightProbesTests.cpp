/*
 * Checks baked light probes from their stored record to the blended coefficients. A query walks
 * the cells from a start cell towards the position, gets the weights in the cell where it stops,
 * and blends that cell's probes: four in an inner tetrahedron, three in an outer cell beyond the
 * hull. The fixture's cube has 8 probes, 6 inner cells numbered 0 to 5 and 12 outer ones from 6 to
 * 17, with coefficients chosen so that results can be computed by hand. Loading validates the
 * indices that the walk and the blend follow; data that fails leaves the asset without cells, and
 * queries then answer zeros. The last tests damage records and files to hold it to that.
 */
#include "Runtime/Camera/LightProbes.h"

#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Runtime/LightProbesForTests.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
const float kSqrt3 = std::sqrt(3.0F);

class LightProbesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override { m_Manager = std::make_unique<PathNamePersistentManager>(0, 2); }
    // The manager goes last, after the test's own objects and the ones loaded from files have been
    // destroyed.
    void TearDown() override
    {
        // IDs are kept instead of pointers, so an object that is already gone is looked up as null
        // and skipped.
        for (int id : m_ObjectIDs)
            if (Object* object = Object::IDToPointer(id))
                DestroySingleObject(object);
        UnloadStoredObjectsForTests();
        m_Manager.reset();
    }
    template <class T>
    T& Make()
    {
        T& object = *NewObject<T>();
        m_ObjectIDs.push_back(object.GetInstanceID());
        return object;
    }
    // An asset read from the stored record and awoken, as a load makes it.
    LightProbes& Load(StoredLightProbes& stored)
    {
        LightProbes& probes = Make<LightProbes>();
        const dynamic_array<unsigned char> bytes = WriteToBytes(stored);
        // The whole record must be consumed, or the fields read and the fields written have
        // drifted apart.
        EXPECT_EQ(ReadObject(probes, bytes), bytes.size());
        probes.AwakeFromLoad(kDidLoadFromDisk);
        return probes;
    }
    LightProbes& LoadCube()
    {
        StoredLightProbes stored;
        stored.data = MakeCubeOfLightProbes(Vector3f(0.0F, 0.0F, 0.0F), 1.0F);
        return Load(stored);
    }

    // A file of its own holding the record as the asset of path ID 1, loaded.
    LightProbes* WriteAndLoad(const std::vector<uint8_t>& record, const std::string& name)
    {
        SerializedFileWriter writer;
        SerializedFileWriter::ObjectEntry entry;
        // The same ID is asked for below when the object is looked up by path.
        entry.pathID = 1;
        entry.classID = ClassID(LightProbes);
        entry.data = record;
        writer.AddEntry(entry);
        // Callers pass a new name each time, so no call meets the file of an earlier one.
        const std::string path = m_Folder / name;
        EXPECT_TRUE(writer.WriteToFile(path));
        const int instanceID = m_Manager->GetInstanceIDFromPathAndFileID(path, 1);
        // Resolving the reference is what loads the object. The result is null when nothing could
        // be loaded or it has another type, which callers have to check.
        return dynamic_cast<LightProbes*>(PPtr<Object>(instanceID).operator Object*());
    }

    // The asset keeps its cells exactly when the record, read the same way, is walkable.
    static void ExpectSound(const LightProbes& probes, const std::vector<uint8_t>& record)
    {
        // Read by the same reader as the asset, so a short or damaged record yields the same
        // fields in both, and the validation can be asked about what was really read.
        StoredLightProbes read;
        dynamic_array<unsigned char> bytes;
        bytes.assign(record.data(), record.data() + record.size());
        ReadFromBytes(bytes, read);
        const bool walkable = ValidateLightProbeData(read.data).empty();
        EXPECT_EQ(probes.GetCellCount(),
                  walkable ? static_cast<int>(read.data.tetrahedra.size()) : 0);
        EXPECT_EQ(probes.GetProbeCount(), static_cast<int>(read.data.positions.size()));
        // One position inside the cube, one below it and one far away. The results are not
        // compared; the queries are made so that a bad index would be followed here.
        std::vector<float> coefficients(LightProbeCoefficients::kCount);
        for (const Vector3f& position : {Vector3f(0.5F, 0.5F, 0.5F), Vector3f(0.25F, 0.125F, -1.0F),
                                         Vector3f(9.0F, -4.0F, 2.0F)})
            probes.GetInterpolatedLightProbe(position, nullptr, coefficients.data());
    }

    std::vector<int> m_ObjectIDs;
    TemporaryFolder m_Folder;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
};

// The outputs of one query. They start with values that no proper answer has, so an output left
// unwritten does not pass for a result.
struct Query
{
    std::vector<float> coefficients = std::vector<float>(LightProbeCoefficients::kCount, -1.0F);
    int cellIndex = -1;
    Vector4f weights = Vector4f(-9.0F, -9.0F, -9.0F, -9.0F);
    float t = -9.0F;
};

Query Interpolate(const LightProbes& probes, const Vector3f& position, Renderer* renderer = nullptr,
                  int startCell = -1)
{
    Query query;
    // The cell index goes in as the start and comes back as the cell found; -1 leaves the start to
    // the renderer's cached cell or, failing that, to cell 0.
    query.cellIndex = startCell;
    probes.GetInterpolatedLightProbe(position, renderer, query.coefficients.data(), query.cellIndex,
                                     query.weights, query.t);
    return query;
}

// Coefficient j of a blend is base + j when the weights sum to 1 (coefficient j of probe i is
// 100 i + j).
void ExpectBlend(const Query& query, float base)
{
    for (int j = 0; j < LightProbeCoefficients::kCount; ++j)
        EXPECT_NEAR(query.coefficients[j], base + j, 0.001F) << "coefficient " << j;
}

TEST_F(LightProbesTest, TheRecordStoresTheMatrixRowByRowAndNamesTheCoefficientSetsLightmapData)
{
    LightProbes& probes = Make<LightProbes>();
    const TypeTree tree = DescribeObject(probes);
    EXPECT_EQ(FieldLines(tree), (std::vector<std::string>{"m_Name string", "bakedPositions vector",
                                                          "bakedCoefficients vector",
                                                          "tetrahedra vector", "hullRays vector"}));
    const TypeTree& coefficients = Child(*FindChild(tree, "bakedCoefficients"), 0);
    EXPECT_EQ(Child(coefficients, 1).m_TypeName, "LightmapData");
    // A set is 27 floats, so the last one is number 26.
    EXPECT_EQ(Child(Child(coefficients, 1), 26).m_FieldName, "sh[26]");
    const TypeTree& cell = Child(Child(*FindChild(tree, "tetrahedra"), 0), 1);
    EXPECT_EQ(cell.m_TypeName, "Tetrahedron");
    EXPECT_EQ(FieldLines(cell), (std::vector<std::string>{
                                    "indices[0] int", "indices[1] int", "indices[2] int",
                                    "indices[3] int", "neighbors[0] int", "neighbors[1] int",
                                    "neighbors[2] int", "neighbors[3] int", "matrix Matrix3x4f"}));
    EXPECT_EQ(FieldLines(*FindChild(cell, "matrix")),
              (std::vector<std::string>{"e00 float", "e01 float", "e02 float", "e03 float",
                                        "e10 float", "e11 float", "e12 float", "e13 float",
                                        "e20 float", "e21 float", "e22 float", "e23 float"}));

    // Element (r, c) of the matrix holds 10 r + c: stored row by row it reads 0, 1, 2, 3, 10, ...
    StoredLightProbes stored;
    stored.data.tetrahedra.resize_initialized(1);
    Tetrahedron& tetrahedron = stored.data.tetrahedra[0];
    for (int i = 0; i < 4; ++i)
    {
        // Indices become 1 to 4 and neighbours 5 to 8, so the eight integers of the cell read as
        // one rising sequence in the expected bytes.
        tetrahedron.indices[i] = i + 1;
        tetrahedron.neighbors[i] = i + 5;
    }
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            tetrahedron.matrix.Get(row, column) = static_cast<float>(10 * row + column);
    ByteBuilder expected;
    // After the name come the counts in field order: no positions, no coefficient sets, one
    // tetrahedron.
    AppendString(expected, "Probes").Int32(0).Int32(0).Int32(1);
    for (int i = 0; i < 8; ++i)
        expected.Int32(i + 1);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            expected.Float(static_cast<float>(10 * row + column));
    // The count of hull rays, none, closes the record.
    expected.Int32(0);
    EXPECT_EQ(ToVector(WriteToBytes(stored)), ToVector(expected.Array()));

    const dynamic_array<unsigned char> cube = [&]
    {
        StoredLightProbes record;
        record.data = MakeCubeOfLightProbes(Vector3f(0.0F, 0.0F, 0.0F), 1.0F);
        return WriteToBytes(record);
    }();
    EXPECT_EQ(ReadObject(probes, cube), cube.size());
    // Reading and writing again must give the same bytes, which also covers the positions, sets
    // and rays that the single tetrahedron above left out.
    EXPECT_EQ(ToVector(WriteObject(probes)), ToVector(cube)) << "written as read";
}

TEST_F(LightProbesTest, TheCubeGeneratorMakesSixTetrahedraTwelveOuterCellsAndInverseMatrices)
{
    // Shifted from the origin and twice the unit size, so that a matrix missing the offset or the
    // scale cannot pass by luck.
    const LightProbeData data = MakeCubeOfLightProbes(Vector3f(1.0F, 2.0F, 3.0F), 2.0F);
    // Six tetrahedra fill the cube, and each of the 12 triangles on its surface carries one outer
    // cell: 6 + 12 = 18.
    ASSERT_EQ(data.tetrahedra.size(), 18u);
    EXPECT_EQ(ValidateLightProbeData(data), "");
    for (int i = 0; i < 18; ++i)
    {
        SCOPED_TRACE(i);
        const Tetrahedron& cell = data.tetrahedra[i];
        EXPECT_EQ(cell.IsOuterCell(), i >= 6);
        for (int face = 0; face < 4; ++face)
        {
            // Every neighbour links back.
            const Tetrahedron& other = data.tetrahedra[cell.neighbors[face]];
            // The walk leaves through any face, so a link without its counterpart would lead into
            // a cell that does not lie next to this one.
            EXPECT_NE(std::find(other.neighbors, other.neighbors + 4, i), other.neighbors + 4);
        }
        if (cell.IsOuterCell())
            continue;
        for (int corner = 0; corner < 4; ++corner)
        {
            Vector4f weights;
            float t = 0.0F;
            // At its own corner a probe has weight 1 and the other three 0, which holds only if
            // the matrix is the true inverse of the cell's edges.
            GetBarycentricCoordinates(data, data.positions[cell.indices[corner]], i, weights, t);
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(weights[k], k == corner ? 1.0F : 0.0F, 0.00001F);
        }
    }
}

TEST_F(LightProbesTest, InsideTheHullTheCellsProbesAreBlendedByTheirBarycentricWeights)
{
    const LightProbes& probes = LoadCube();
    ASSERT_EQ(probes.GetCellCount(), 18);
    struct Case
    {
        const char* name;
        Vector3f position;
        float base;
    };
    // Probe i sits at the corner whose x, y and z are bits 0, 1 and 2 of i, so probe 5 is (1, 0,
    // 1). The inner point is the mean of probes 0, 4, 6 and 7, and its base is (0 + 400 + 600 +
    // 700) / 4 = 425.
    const Case cases[] = {
        {"at probe 0", Vector3f(0.0F, 0.0F, 0.0F), 0.0F},
        {"at probe 5", Vector3f(1.0F, 0.0F, 1.0F), 500.0F},
        {"at probe 7", Vector3f(1.0F, 1.0F, 1.0F), 700.0F},
        // Half of probe 0 and half of probe 7, in whichever cell the walk stops.
        {"centre", Vector3f(0.5F, 0.5F, 0.5F), 350.0F},
        // Corners 0, 4, 6 and 7 a quarter each.
        {"inner point", Vector3f(0.25F, 0.5F, 0.75F), 425.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Query query = Interpolate(probes, c.position);
        ExpectBlend(query, c.base);
        ASSERT_GE(query.cellIndex, 0);
        // Below 6 the cell is a tetrahedron; a point on the hull, such as a corner, must not end
        // in an outer cell.
        ASSERT_LT(query.cellIndex, 6);
        EXPECT_NEAR(query.weights.x + query.weights.y + query.weights.z + query.weights.w, 1.0F,
                    0.00001F);
    }
}

// The point lies 1 below the face z = 0, over the hull triangle of probes 0, 1 and 3. Its
// extrusion is t = sqrt(3); the triangle moved out by t has the corners (-1, -1), (2, -1) and
// (2, 2), in which the point (0.25, 0.125) has the weights 7/12, 1/24 and 3/8: the blend is
// 100 / 24 + 300 * 3 / 8 = 116.667 + j, whichever polynomial the cell solves.
TEST_F(LightProbesTest, OutsideTheHullTheOuterCellBlendsItsThreeProbesWhateverItsPolynomial)
{
    const Vector3f below(0.25F, 0.125F, -1.0F);
    const OuterCellForm forms[] = {OuterCellForm::kLinear, OuterCellForm::kQuadratic,
                                   OuterCellForm::kCubic};
    for (OuterCellForm form : forms)
    {
        SCOPED_TRACE(static_cast<int>(form));
        StoredLightProbes stored;
        stored.data = MakeCubeOfLightProbes(Vector3f(0.0F, 0.0F, 0.0F), 1.0F);
        // A side of the cube has two triangles, so the direction alone is not enough; probe 1
        // picks the one with the corners 0, 1 and 3.
        const int cell = FindOuterCell(stored.data, Vector3f(0.0F, 0.0F, -1.0F), 1);
        ASSERT_GE(cell, 6);
        // Changes the stored data, so it has to come before the load. All three forms describe the
        // same cell, which is why the expected numbers do not depend on the loop.
        SolveOuterCellAs(stored.data, cell, form);
        EXPECT_EQ(stored.data.tetrahedra[cell].indices[3] == Tetrahedron::kCubicOuterCell,
                  form == OuterCellForm::kCubic);
        const LightProbes& probes = Load(stored);
        const Query query = Interpolate(probes, below);
        EXPECT_EQ(query.cellIndex, cell);
        // The rays leave the corners along the cube's diagonals, so going 1 down means going
        // sqrt(3) along a ray.
        EXPECT_NEAR(query.t, kSqrt3, 0.0001F);
        // An outer cell has no fourth probe. Its fourth index can hold the cubic mark instead, so
        // the blend must not use it as a probe.
        EXPECT_EQ(query.weights.w, 0.0F);
        ExpectBlend(query, 100.0F / 24.0F + 300.0F * 3.0F / 8.0F);
    }

    // Behind its hull triangle a cell answers its distance below zero and sends the walk inwards.
    const LightProbeData cube = MakeCubeOfLightProbes(Vector3f(0.0F, 0.0F, 0.0F), 1.0F);
    const int cell = FindOuterCell(cube, Vector3f(0.0F, 0.0F, -1.0F), 1);
    Vector4f weights;
    float t = 0.0F;
    GetBarycentricCoordinates(cube, Vector3f(0.5F, 0.25F, 0.5F), cell, weights, t);
    // The three probe weights are zero and the fourth is negative, which makes the fourth the
    // smallest: the walk leaves through face 3, to the tetrahedron behind the triangle.
    EXPECT_EQ(weights, Vector4f(0.0F, 0.0F, 0.0F, -1.0F));
    EXPECT_LT(t, 0.0F);
    EXPECT_EQ(GetNeighborTowardsSmallestWeight(weights), 3);
}

// Cardano's form takes a cube root of sqrt(D) - r, which is negative or zero for some cubics: a
// real cube root keeps the result defined where a fractional power would not be.
TEST_F(LightProbesTest, TheCubicGivesItsRealRootAlsoWhereTheCubeRootIsOfANegativeNumber)
{
    struct Case
    {
        const char* name;
        // Coefficients of t^3 + a t^2 + b t + c; the leading one is always 1. For example (t -
        // 2)(t^2 + 1) multiplies out to -2, 1, -2.
        double a, b, c;
        double root;
    };
    // For t^3 - 3t + 4, D is 2^2 - 1 = 3 and r is 2, so sqrt(3) - 2 is negative. For t^3 + 8 both
    // are 4 and the difference is zero. With three real roots the largest is the answer.
    const Case cases[] = {
        {"(t - 2)(t^2 + 1)", -2.0, 1.0, -2.0, 2.0},
        {"t^3 - 3t + 4: sqrt(D) - r < 0", 0.0, -3.0, 4.0, -2.1958233454},
        {"t^3 + 8: sqrt(D) - r = 0", 0.0, 0.0, 8.0, -2.0},
        {"t^3 - 8", 0.0, 0.0, -8.0, 2.0},
        {"t^3", 0.0, 0.0, 0.0, 0.0},
        {"(t - 1)(t - 2)(t - 3): the largest of three", -6.0, 11.0, -6.0, 3.0},
        {"(t + 1)^2 (t - 0.5): a double root", 1.5, 0.0, -0.5, 0.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const double root = SolveLightProbeCubic(c.a, c.b, c.c);
        // A fractional power of a negative number would give NaN and stop here.
        ASSERT_TRUE(std::isfinite(root));
        EXPECT_NEAR(root, c.root, 0.00001);
    }
}

TEST_F(LightProbesTest, TheWalkStartsAtTheGivenOrCachedCellAndTiesLeaveThroughTheHigherFace)
{
    struct Tie
    {
        Vector4f weights;
        int face;
    };
    // The smallest weight wins, and among equal ones the last: (-1, -1, 0, 0) leaves through face
    // 1, not 0. A change in this rule changes the path of the walk and, for points on a shared
    // face, the cell it ends in.
    const Tie ties[] = {
        {Vector4f(-2.0F, -1.0F, 0.0F, 0.0F), 0},   {Vector4f(-1.0F, -1.0F, 0.0F, 0.0F), 1},
        {Vector4f(-1.0F, 0.0F, -1.0F, 0.0F), 2},   {Vector4f(0.0F, -1.0F, 0.0F, -1.0F), 3},
        {Vector4f(-1.0F, -1.0F, -1.0F, -1.0F), 3}, {Vector4f(0.5F, 0.5F, -0.5F, 0.5F), 2},
    };
    for (const Tie& tie : ties)
        EXPECT_EQ(GetNeighborTowardsSmallestWeight(tie.weights), tie.face)
            << tie.weights.x << " " << tie.weights.y << " " << tie.weights.z << " "
            << tie.weights.w;

    // The centre lies in all six tetrahedra, so the walk stops in the cell it starts from.
    const LightProbeData cube = MakeCubeOfLightProbes(Vector3f(0.0F, 0.0F, 0.0F), 1.0F);
    const Vector3f centre(0.5F, 0.5F, 0.5F);
    struct Start
    {
        int cell;
        int end;
    };
    // Both -1 and 18 lie outside the valid range of 0 to 17 and fall back to cell 0; a valid start
    // is used as given.
    for (const Start& start : {Start{-1, 0}, Start{18, 0}, Start{4, 4}, Start{2, 2}})
    {
        int cell = start.cell;
        Vector4f weights;
        float t = 0.0F;
        int steps = 0;
        GetLightProbeInterpolationWeights(cube, centre, cell, weights, t, steps);
        EXPECT_EQ(cell, start.end) << start.cell;
        // The start cell counts as a step, so 1 means that the walk did not move.
        EXPECT_EQ(steps, 1) << start.cell;
    }
    // From the far side of the cube a point is reached through the cells between, at most once
    // each.
    int cell = FindOuterCell(cube, Vector3f(0.0F, 0.0F, 1.0F), 7);
    Vector4f weights;
    float t = 0.0F;
    int steps = 0;
    GetLightProbeInterpolationWeights(cube, Vector3f(0.25F, 0.125F, -1.0F), cell, weights, t,
                                      steps);
    EXPECT_EQ(cell, FindOuterCell(cube, Vector3f(0.0F, 0.0F, -1.0F), 1));
    // The way from the top side to the bottom one needs both outer cells and at least one
    // tetrahedron between them, which makes three steps or more.
    EXPECT_GT(steps, 2);
    // There are 18 cells, so more steps would mean that a cell was entered twice.
    EXPECT_LE(steps, 18);

    // A renderer's cached cell is the start when none is given, and takes the cell found.
    const LightProbes& probes = LoadCube();
    MeshRenderer& renderer = Make<MeshRenderer>();
    EXPECT_EQ(renderer.GetLastLightProbeTetIndex(), -1);
    struct Cached
    {
        int cached;
        int given;
        int end;
    };
    // A given cell takes precedence over the cached one, as 5 and 3 end in 3. A cached 99 lies
    // past the cells and falls back to cell 0, as can happen when a cache outlives the asset it
    // came from.
    for (const Cached& c :
         {Cached{-1, -1, 0}, Cached{5, -1, 5}, Cached{5, 3, 3}, Cached{99, -1, 0}})
    {
        renderer.GetLastLightProbeTetIndex() = c.cached;
        const Query query = Interpolate(probes, centre, &renderer, c.given);
        EXPECT_EQ(query.cellIndex, c.end) << c.cached << " " << c.given;
        // The cache is updated as well when the start was given explicitly.
        EXPECT_EQ(renderer.GetLastLightProbeTetIndex(), c.end) << c.cached << " " << c.given;
        ExpectBlend(query, 350.0F);
    }
    std::vector<float> coefficients(LightProbeCoefficients::kCount);
    // The short form returns no cell, but it has to leave the cell found in the renderer all the
    // same.
    probes.GetInterpolatedLightProbe(Vector3f(0.25F, 0.125F, -1.0F), &renderer,
                                     coefficients.data());
    EXPECT_EQ(renderer.GetLastLightProbeTetIndex(),
              FindOuterCell(cube, Vector3f(0.0F, 0.0F, -1.0F), 1));
}

TEST_F(LightProbesTest, WithoutCellsEveryQueryAnswersZerosAndNoCell)
{
    StoredLightProbes stored;
    stored.data = MakeCubeOfLightProbes(Vector3f(0.0F, 0.0F, 0.0F), 1.0F);
    stored.data.tetrahedra.clear();
    LogCapture log;
    const LightProbes& probes = Load(stored);
    // An asset with probes and no cells is valid data, not damaged data, so nothing may be logged.
    EXPECT_EQ(log.Console(), "");
    EXPECT_EQ(probes.GetProbeCount(), 8);
    EXPECT_EQ(probes.GetCellCount(), 0);
    MeshRenderer& renderer = Make<MeshRenderer>();
    // A cached cell and a given one are both set, to show that neither is used as an index when
    // there are no cells.
    renderer.GetLastLightProbeTetIndex() = 3;
    const Query query = Interpolate(probes, Vector3f(0.5F, 0.5F, 0.5F), &renderer, 2);
    // The output is written with zeros and not just left alone: the query began with -1 in each
    // coefficient.
    EXPECT_EQ(query.coefficients, std::vector<float>(LightProbeCoefficients::kCount, 0.0F));
    EXPECT_EQ(query.cellIndex, -1);
    EXPECT_EQ(query.weights, Vector4f());
    // Without a cell to report, the renderer's cache keeps what it had.
    EXPECT_EQ(renderer.GetLastLightProbeTetIndex(), 3);
}

TEST_F(LightProbesTest, SetCoefficientsReplacesAllSetsOrLogsTheCountsAndKeepsThem)
{
    LightProbes& cube = LoadCube();
    std::vector<float> replaced(8 * LightProbeCoefficients::kCount);
    // All eight sets become equal, 1000 + j for coefficient j, so any blend with weights that sum
    // to 1 gives 1000 + j too.
    for (size_t i = 0; i < replaced.size(); ++i)
        replaced[i] = static_cast<float>(i % LightProbeCoefficients::kCount) + 1000.0F;
    cube.SetCoefficients(replaced.data(), static_cast<int>(replaced.size()));
    ExpectBlend(Interpolate(cube, Vector3f(0.25F, 0.5F, 0.75F)), 1000.0F);
    EXPECT_EQ(cube.GetCoefficients()[7].sh[26], 1026.0F);

    StoredLightProbes one;
    one.data.positions.push_back(Vector3f(0.0F, 0.0F, 0.0F));
    // The first coefficient is 5 and the others are zero, enough to notice below if a refused call
    // had written anything.
    one.data.coefficients.push_back(LightProbeCoefficients{{5.0F}});
    LightProbes& single = Load(one);
    LightProbes& empty = Make<LightProbes>();
    struct Case
    {
        const char* name;
        LightProbes* probes;
        bool withData;
        int count;
        const char* message;
    };
    // The count is in floats and is divided by 27 without remainder: 26 makes 0 sets, 54 makes 2
    // and 215 makes 7. Null data is refused even where the counts agree, with the same message,
    // which then names two equal numbers.
    const Case cases[] = {
        {"26 for one probe", &single, true, 26,
         "Number of coefficient sets (0) has to be equal to current light probe count (1)."},
        {"54 for one probe", &single, true, 54,
         "Number of coefficient sets (2) has to be equal to current light probe count (1)."},
        {"no data for one probe", &single, false, 27,
         "Number of coefficient sets (1) has to be equal to current light probe count (1)."},
        {"no data and no probes", &empty, false, 0,
         "Number of coefficient sets (0) has to be equal to current light probe count (0)."},
        {"215 for the cube", &cube, true, 215,
         "Number of coefficient sets (7) has to be equal to current light probe count (8)."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // At least one element, so that the pointer passed is not that of an empty vector. The
        // filler -1 would show up in the sets if a refused call copied it.
        std::vector<float> data(std::max(c.count, 1), -1.0F);
        c.probes->SetCoefficients(c.withData ? data.data() : nullptr, c.count);
        EXPECT_TRUE(log.Contains(c.message)) << log.Console();
    }
    // The refused calls must have left the sets as they were, including the ones replaced in the
    // cube at the start.
    EXPECT_EQ(single.GetCoefficients()[0].sh[0], 5.0F);
    EXPECT_EQ(empty.GetCoefficients().size(), 0u);
    EXPECT_EQ(cube.GetCoefficients()[7].sh[26], 1026.0F);
}

// Damaged baked data: each case breaks one index the walk or the blend follows.
TEST_F(LightProbesTest, ADamagedAssetLogsOneErrorNamingItAndActsAsHavingNoCells)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*damage)(LightProbeData& data);
        const char* problem;
    };
    // Each message names the cell, the index found and the size it is measured against. With 8
    // probes and 18 cells the first bad values are 8 and 18, which are used here beside negative
    // ones, so the boundary itself is tested.
    const Case cases[] = {
        {"probe index past the probes", [](LightProbeData& d) { d.tetrahedra[2].indices[1] = 8; },
         "cell 2 names probe 8 of 8"},
        {"negative inner probe index", [](LightProbeData& d) { d.tetrahedra[0].indices[0] = -3; },
         "cell 0 names probe -3 of 8"},
        {"outer cell probe index", [](LightProbeData& d) { d.tetrahedra[9].indices[2] = 100; },
         "cell 9 names probe 100 of 8"},
        {"neighbour past the cells", [](LightProbeData& d) { d.tetrahedra[4].neighbors[3] = 18; },
         "cell 4 names neighbour 18 of 18"},
        {"negative neighbour", [](LightProbeData& d) { d.tetrahedra[17].neighbors[0] = -1; },
         "cell 17 names neighbour -1 of 18"},
        {"hull rays missing", [](LightProbeData& d) { d.hullRays.resize_initialized(7); },
         "7 hull rays for 8 probes"},
        {"coefficient set missing", [](LightProbeData& d) { d.coefficients.resize_initialized(7); },
         "7 coefficient sets for 8 probes"},
        {"more coefficient sets than probes",
         [](LightProbeData& d) { d.coefficients.resize_initialized(9); },
         "9 coefficient sets for 8 probes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredLightProbes stored;
        stored.name = "Hall probes";
        stored.data = MakeCubeOfLightProbes(Vector3f(0.0F, 0.0F, 0.0F), 1.0F);
        c.damage(stored.data);
        LogCapture log;
        const LightProbes& probes = Load(stored);
        const std::string console = log.Console();
        // Checked twice: the full message appears once, and the word "damaged" once in the whole
        // log, so no second error of another wording slips through.
        EXPECT_EQ(CountOccurrences(console, "The light probes \"Hall probes\" hold damaged baked "
                                            "data (" +
                                                std::string(c.problem) + ")"),
                  1u)
            << console;
        EXPECT_EQ(CountOccurrences(console, "damaged"), 1u) << console;
        // The cells go while the probes stay, so the count of probes remains 8.
        EXPECT_EQ(probes.GetCellCount(), 0);
        EXPECT_EQ(probes.GetProbeCount(), 8);
        const Query query = Interpolate(probes, Vector3f(0.5F, 0.5F, 0.5F));
        EXPECT_EQ(query.cellIndex, -1);
        EXPECT_EQ(query.coefficients, std::vector<float>(LightProbeCoefficients::kCount, 0.0F));
    }

    // Inner cells need no hull rays; probes without cells need no coefficient sets' cells either.
    StoredLightProbes inner;
    inner.data = MakeCubeOfLightProbes(Vector3f(0.0F, 0.0F, 0.0F), 1.0F);
    // Keeps the six tetrahedra, which come first, and drops the outer cells.
    inner.data.tetrahedra.resize_initialized(6);
    // Links to the dropped outer cells are pulled back to 5, the last cell left. The links no
    // longer match the geometry, but they are in range, which is what the validation asks.
    for (Tetrahedron& cell : inner.data.tetrahedra)
        for (int& neighbor : cell.neighbors)
            neighbor = std::min(neighbor, 5);
    inner.data.hullRays.clear();
    LogCapture log;
    EXPECT_EQ(Load(inner).GetCellCount(), 6);
    EXPECT_EQ(log.Console(), "");
}

// Files written by the serialized-file writer, cut short or with words overwritten: whatever
// loads is either walkable as read or keeps no cells, and every query stays within its arrays.
TEST_F(LightProbesTest, TruncatedAndOverwrittenRecordsLoadSoundOrWithoutCells)
{
    StoredLightProbes stored;
    stored.data = MakeCubeOfLightProbes(Vector3f(0.0F, 0.0F, 0.0F), 1.0F);
    const std::vector<uint8_t> whole = SerializedFileWriter::WriteStoredBytes(stored, 0);
    {
        LogCapture log;
        LightProbes* probes = WriteAndLoad(whole, "whole.assets");
        // The undamaged file has to load in full, or the cases below could pass simply because
        // nothing loads.
        ASSERT_NE(probes, nullptr);
        EXPECT_EQ(probes->GetCellCount(), 18);
        EXPECT_EQ(log.Console(), "");
    }

    int file = 0;
    // The step is odd, so the cuts fall within words as well as between them, and they reach every
    // part of the record from the empty one onwards.
    for (size_t length = 0; length < whole.size(); length += 97)
    {
        SCOPED_TRACE("cut at " + std::to_string(length));
        LogCapture log;
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + length);
        // Not loading at all is an accepted outcome for a short record; what does load has to pass
        // the check.
        if (LightProbes* probes = WriteAndLoad(cut, "file" + std::to_string(file++)))
            ExpectSound(*probes, cut);
    }

    // Words of the tetrahedra and past: indices, neighbours, counts and floats overwritten.
    const size_t tetrahedraStart = whole.size() - 4 - 8 * 12 - 18 * 80;
    // Starts one word early, at the count of tetrahedra. A cell has 20 words and the step is 7,
    // which share no factor, so the hits move through all the fields of a cell as the loop goes
    // from cell to cell.
    for (size_t word = tetrahedraStart - 4; word < whole.size(); word += 4 * 7)
        for (int32_t value : {-7, 18, 0x40000000})
        {
            SCOPED_TRACE("word at " + std::to_string(word) + " = " + std::to_string(value));
            LogCapture log;
            std::vector<uint8_t> damaged = whole;
            // Copies the bytes in place, which works at any offset of the byte vector whatever its
            // alignment.
            std::memcpy(damaged.data() + word, &value, sizeof(value));
            if (LightProbes* probes = WriteAndLoad(damaged, "file" + std::to_string(file++)))
                ExpectSound(*probes, damaged);
        }
}
} // namespace
