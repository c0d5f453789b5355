using VektuEngine;
using VektuTesting;

namespace GameBaseTests
{
    public class MeshCombineUtilityTests
    {
        static Mesh Triangle(bool strip)
        {
            var mesh = new Mesh();
            mesh.vertices = new[] {Vector3.zero, Vector3.right, Vector3.up};
            mesh.normals = new[] {Vector3.forward, Vector3.forward, Vector3.forward};
            if (strip)
                mesh.SetTriangleStrip(new[] {0, 1, 2}, 0);
            else
                mesh.triangles = new[] {0, 1, 2};
            return mesh;
        }

        static MeshCombineUtility.MeshInstance Instance(Mesh mesh, Matrix4x4 transform)
        {
            return new MeshCombineUtility.MeshInstance {mesh = mesh, subMeshIndex = 0, transform = transform};
        }

        [Test]
        public void TwoStripsJoinThroughDegenerateTriangles()
        {
            Mesh triangle = Triangle(true);
            Matrix4x4 moved = Matrix4x4.TRS(new Vector3(5, 0, 0), Quaternion.Euler(0, 90, 0), new Vector3(2, 2, 2));
            Mesh combined = MeshCombineUtility.Combine(new[] {Instance(triangle, Matrix4x4.identity), Instance(null, moved),
                                                              Instance(triangle, moved)}, true);
            Assert.AreSequenceEqual(new[] {0, 1, 2, 2, 3, 3, 3, 4, 5}, combined.GetTriangleStrip(0));
            Assert.AreEqual(6, combined.vertexCount);
            Assert.AreEqual(moved.MultiplyPoint(Vector3.right), combined.vertices[4]);
            Vector3 normal = combined.normals[4];
            Assert.IsTrue((normal - new Vector3(1, 0, 0)).magnitude < 1e-4f, "turned and unit length: " + normal);
            Assert.AreEqual(Color.clear, combined.colors[0], "a missing channel is zeros");
        }

        [Test]
        public void APartWithoutAStripGivesTriangles()
        {
            Mesh combined = MeshCombineUtility.Combine(new[] {Instance(Triangle(true), Matrix4x4.identity),
                                                              Instance(Triangle(false), Matrix4x4.identity)}, true);
            Assert.AreEqual(0, combined.GetTriangleStrip(0).Length);
            Assert.AreSequenceEqual(new[] {0, 1, 2, 3, 4, 5}, combined.triangles);
        }
    }
}
