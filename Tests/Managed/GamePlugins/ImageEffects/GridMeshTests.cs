using VektuEngine;
using VektuTesting;

namespace ImageEffectTests
{
    public class QuadsTests
    {
        [Test]
        public void AGridSplitsIntoMeshesOf10833QuadsAndIsKeptForTheSameSides()
        {
            try
            {
                Mesh[] grid = Quads.GetMeshes(100, 150);
                Assert.AreEqual(2, grid.Length);
                Assert.AreEqual(10833 * 4, grid[0].vertexCount);
                Assert.AreEqual(4167 * 4, grid[1].vertexCount);
                Assert.AreEqual(15000, Quads.currentQuads);
                Assert.IsTrue(ReferenceEquals(grid, Quads.GetMeshes(100, 150)));
                // The second mesh starts where the first ended: its first quad is cell 10833.
                Assert.AreEqual(new Vector2(10833 % 100 / 100.0f, 10833 / 100 / 150.0f), grid[1].uv2[0]);

                Mesh[] other = Quads.GetMeshes(120, 125);
                Assert.IsFalse(ReferenceEquals(grid, other), "the same count in another shape is another grid");
                Assert.IsTrue(grid[0] == null && grid[1] == null, "the old grid is destroyed");
                Assert.AreEqual(new Vector2(1 / 120.0f, 0.0f), other[0].uv2[4]);
                Quads.Cleanup();
                Assert.IsFalse(Quads.HasMeshes());
                Assert.IsTrue(other[0] == null);
            }
            finally
            {
                Quads.Cleanup();
            }
        }

        [Test]
        public void EachQuadSitsOnItsCellWithCornersInTheFirstCoordinates()
        {
            Mesh mesh = Quads.GetMesh(2, 10, 10, 4);
            try
            {
                Assert.AreEqual(HideFlags.NotSaved, mesh.hideFlags);
                Vector3[] vertices = mesh.vertices;
                for (int i = 0; i < 4; i++)
                    Assert.AreEqual(new Vector3(-1.0f, 2.0f / 4 - 1.0f, 1.0f), vertices[i], "cell n = totalWidth");
                Assert.AreEqual(new Vector3(2.0f * 0.1f - 1.0f, -0.5f, 1.0f), vertices[4]);
                Assert.AreSequenceEqual(new[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1),
                                                new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1) },
                                        mesh.uv);
                Assert.AreEqual(new Vector2(0.0f, 0.25f), mesh.uv2[3]);
                Assert.AreSequenceEqual(new[] { 0, 1, 2, 1, 2, 3, 4, 5, 6, 5, 6, 7 }, mesh.triangles);
            }
            finally
            {
                Object.DestroyImmediate(mesh);
            }
        }
    }

    public class TrianglesTests
    {
        [Test]
        public void AGridSplitsIntoMeshesOf21666TrianglesKeyedOnBothSides()
        {
            try
            {
                Mesh[] grid = Triangles.GetMeshes(160, 240);
                Assert.AreEqual(2, grid.Length);
                Assert.AreEqual(21666 * 3, grid[0].vertexCount);
                Assert.AreEqual(16734 * 3, grid[1].vertexCount);
                Assert.AreEqual(38400, Triangles.currentTris);
                Assert.IsTrue(ReferenceEquals(grid, Triangles.GetMeshes(160, 240)));
                Mesh[] turned = Triangles.GetMeshes(240, 160);
                Assert.IsFalse(ReferenceEquals(grid, turned), "the same count turned is another grid");
                Assert.IsTrue(grid[0] == null);
                Assert.IsTrue(Triangles.HasMeshes());
                Triangles.Cleanup();
                Assert.IsFalse(Triangles.HasMeshes());
                Assert.IsFalse(ReferenceEquals(turned, Triangles.GetMeshes(240, 160)), "built anew after Cleanup");
                Assert.AreEqual(0, Triangles.GetMeshes(0, 5).Length);
            }
            finally
            {
                Triangles.Cleanup();
            }
        }

        [Test]
        public void EachTriangleSitsOnItsCell()
        {
            Mesh mesh = Triangles.GetMesh(1, 8, 8, 5);
            try
            {
                Vector3[] vertices = mesh.vertices;
                for (int i = 0; i < 3; i++)
                    Assert.AreEqual(new Vector3(-1.0f, 2.0f / 5 - 1.0f, 1.0f), vertices[i]);
                Assert.AreSequenceEqual(new[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1) }, mesh.uv);
                Assert.AreEqual(new Vector2(0.0f, 0.2f), mesh.uv2[2]);
                Assert.AreSequenceEqual(new[] { 0, 1, 2 }, mesh.triangles);
                Triangles.Main();
            }
            finally
            {
                Object.DestroyImmediate(mesh);
            }
        }
    }
}
