using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Filters
{
    // The mesh members static batching uses, and the combination scripts call.
    public class MeshTests
    {
        static Mesh Triangle(Vector3 corner)
        {
            var mesh = new Mesh();
            mesh.vertices = new[] { corner, corner + Vector3.right, corner + Vector3.up };
            mesh.SetTrianglesDontRebuildCollisionTriangles(new[] { 0, 1, 2 }, false, 0);
            return mesh;
        }

        [Test]
        public void ANewMeshIsEmptyAndItsChannelsCopyInAndOut()
        {
            var mesh = new Mesh();
            try
            {
                Assert.AreEqual(0, mesh.vertexCount);
                Assert.AreEqual(1, mesh.subMeshCount);
                Assert.AreEqual(0, mesh.vertices.Length);
                Assert.AreEqual(0, mesh.normals.Length);
                Assert.AreEqual(0, mesh.colors.Length);

                mesh.vertices = new[] { Vector3.zero, Vector3.right, Vector3.up };
                mesh.uv1 = new[] { Vector2.zero, Vector2.one, Vector2.one };
                Assert.AreSequenceEqual(new[] { Vector2.zero, Vector2.one, Vector2.one }, mesh.uv2, "uv1 is uv2");
                mesh.colors = new[] { new Color(0.5f, 0.5f, 0.5f, 0.5f), Color.white, Color.white };
                Assert.AreEqual(128 / 255.0f, mesh.colors[0].r);

                string console = FiltersProbe.Console(() => mesh.vertices = new Vector3[65001]);
                Assert.IsTrue(console.Contains("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."),
                              console);
                Assert.AreEqual(3, mesh.vertexCount);

                mesh.subMeshCount = 2;
                mesh.SetTrianglesDontRebuildCollisionTriangles(new[] { 0, 1, 2, 1 }, true, 1);
                Assert.AreSequenceEqual(new[] { 0, 1, 2, 1 }, mesh.GetTriangleStrip(1));
                Assert.AreEqual(0, mesh.GetTriangleStrip(0).Length, "a list has no strip");
                console = FiltersProbe.Console(() => Assert.AreEqual(0, mesh.GetTriangles(2).Length));
                Assert.IsTrue(console.Contains("Failed getting triangles. Submesh index is out of bounds."), console);
            }
            finally
            {
                Object.DestroyImmediate(mesh);
            }
        }

        [Test]
        public void CombineMeshesPlacesEachMeshByItsMatrixAndSkipsInstancesWithoutOne()
        {
            Mesh first = Triangle(Vector3.zero);
            Mesh second = Triangle(Vector3.zero);
            var combined = new Mesh();
            try
            {
                var instances = new[] {
                    new CombineInstance { mesh = first, transform = Matrix4x4.identity },
                    new CombineInstance { mesh = null },
                    new CombineInstance { mesh = second, transform = Matrix4x4.TRS(new Vector3(0, 0, 4),
                                                                                   Quaternion.identity, Vector3.one) },
                };
                combined.CombineMeshes(instances, false);
                Assert.AreEqual(6, combined.vertexCount);
                Assert.AreEqual(2, combined.subMeshCount);
                Assert.AreEqual(new Vector3(1, 0, 4), combined.vertices[4]);
                Assert.AreSequenceEqual(new[] { 3, 4, 5 }, combined.GetTriangles(1));

                combined.CombineMeshes(instances);
                Assert.AreEqual(1, combined.subMeshCount, "merged");

                string console = FiltersProbe.Console(() => combined.CombineMeshes(
                    new[] { new CombineInstance { mesh = first, subMeshIndex = 1 } }));
                Assert.IsTrue(console.Contains("Submesh index out of range: 1!"), console);
                Assert.AreEqual(6, combined.vertexCount, "a refused combination leaves the mesh");

                Object.DestroyImmediate(combined);
                Assert.Throws<NullReferenceException>(() => combined.CombineMeshes(instances));
            }
            finally
            {
                Object.DestroyImmediate(first);
                Object.DestroyImmediate(second);
                if (combined != null)
                    Object.DestroyImmediate(combined);
            }
        }
    }
}
