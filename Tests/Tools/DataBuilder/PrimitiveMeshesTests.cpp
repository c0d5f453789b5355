/*
 * Generates each listed primitive mesh by file name and checks its name, its unit normals and the
 * winding of its triangles, then checks that an unknown name is refused. Each mesh is produced as
 * a run-time object and destroyed once its checks are done.
 */
#include "Tools/DataBuilder/PrimitiveMeshes.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

namespace
{
class PrimitiveMeshesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
};

TEST_F(PrimitiveMeshesTest, EveryTriangleFacesOutwardAndEveryNormalIsUnit)
{
    for (const char* name :
         {"Cube.fbx", "Plane.fbx", "Sphere.fbx", "Cylinder.fbx", "Capsule.fbx", "New-Plane.fbx",
          "New-Sphere.fbx", "New-Cylinder.fbx", "New-Capsule.fbx"})
    {
        SCOPED_TRACE(name);
        Mesh* mesh = static_cast<Mesh*>(
            Object::Produce(ClassID(Mesh), 0, kMemBaseObject, kCreateOnMainThread));
        ASSERT_TRUE(PrimitiveMeshes::Generate(name, *mesh));
        EXPECT_STREQ(mesh->GetName(), name);
        StrideIterator<Vector3f> positions = mesh->GetChannelBegin<Vector3f>(kShaderChannelVertex);
        StrideIterator<Vector3f> normals = mesh->GetChannelBegin<Vector3f>(kShaderChannelNormal);
        for (uint32_t i = 0; i < mesh->GetVertexCount(); ++i)
            ASSERT_NEAR(Magnitude(normals[i]), 1.0F, 1e-4F) << i;
        dynamic_array<uint32_t> triangles;
        mesh->GetTriangles(triangles);
        ASSERT_GT(triangles.size(), 0u);
        // Faces are counted instead of asserted one by one, so a wrongly wound mesh gives a single
        // failure that shows how many triangles are affected.
        int inward = 0;
        for (size_t t = 0; t < triangles.size(); t += 3)
        {
            const Vector3f& a = positions[triangles[t]];
            const Vector3f cross =
                Cross(positions[triangles[t + 1]] - a, positions[triangles[t + 2]] - a);
            // Clockwise seen from outside: the cross product points away from the centre.
            const Vector3f centre = (a + positions[triangles[t + 1]] + positions[triangles[t + 2]]);
            // A face is wrong when its cross product does not agree with its first corner's
            // normal. The second test applies only to meshes with height, since a flat mesh has no
            // inside to point away from. The corner sum is three times the centroid, but only the
            // sign of the dot product matters, so no division is needed.
            inward += Dot(cross, normals[triangles[t]]) <= 0.0F ||
                      (mesh->GetBounds().GetExtent().y > 0 && Dot(cross, centre) < 0.0F);
        }
        EXPECT_EQ(inward, 0);
        DestroySingleObject(mesh);
    }
    Mesh* mesh =
        static_cast<Mesh*>(Object::Produce(ClassID(Mesh), 0, kMemBaseObject, kCreateOnMainThread));
    EXPECT_FALSE(PrimitiveMeshes::Generate("Torus.fbx", *mesh));
    DestroySingleObject(mesh);
}
} // namespace
