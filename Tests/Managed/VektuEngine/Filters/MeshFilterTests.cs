using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Filters
{
    // The mesh filter's shared mesh and its own copy of it, made on the first read of mesh.
    public class MeshFilterTests
    {
        static MeshFilter NewFilter(string name, out GameObject go)
        {
            go = new GameObject(name);
            go.AddComponent(typeof(MeshRenderer));
            return (MeshFilter)go.AddComponent(typeof(MeshFilter));
        }

        [Test]
        public void TheFirstReadOfMeshCopiesTheSharedMeshOnceAndHandsTheCopyToTheRenderer()
        {
            GameObject go;
            MeshFilter filter = NewFilter("Holder", out go);
            var asset = new Mesh();
            asset.name = "Rock";
            asset.vertices = new[] { Vector3.zero, Vector3.right, Vector3.up };
            asset.triangles = new[] { 0, 1, 2 };
            Mesh copy = null;
            try
            {
                filter.sharedMesh = asset;
                Assert.AreEqual(asset, filter.sharedMesh, "the shared mesh is not copied");
                Assert.AreEqual(asset, filter.sharedMesh);

                copy = filter.mesh;
                Assert.AreNotEqual(asset, copy);
                Assert.AreEqual("Rock Instance", copy.name);
                Assert.AreSequenceEqual(asset.vertices, copy.vertices, "all data copied");
                Assert.AreSequenceEqual(asset.triangles, copy.triangles);
                Assert.AreEqual(copy, filter.mesh, "the second read gives the same copy");
                Assert.AreEqual(copy, filter.sharedMesh, "the copy is the shared mesh now");
                Assert.AreEqual(copy, FiltersProbe.MeshOfMeshRenderer((MeshRenderer)go.renderer),
                                "and the renderer's");
                Assert.AreEqual("Rock", asset.name, "the asset is untouched");

                copy.vertices = new[] { Vector3.one, Vector3.right, Vector3.up };
                Assert.AreEqual(Vector3.zero, asset.vertices[0], "the copy is the filter's own");

                // Another shared mesh is copied anew on the next read.
                filter.sharedMesh = asset;
                Mesh second = filter.mesh;
                Assert.AreNotEqual(copy, second);
                Assert.AreEqual("Rock Instance", second.name);
                Object.DestroyImmediate(second);
            }
            finally
            {
                Object.DestroyImmediate(go);
                Object.DestroyImmediate(asset);
                if (copy != null)
                    Object.DestroyImmediate(copy);
            }
        }

        [Test]
        public void WithoutAMeshTheFilterGetsAnEmptyOneNamedAfterItsGameObject()
        {
            GameObject go;
            MeshFilter filter = NewFilter("Generated", out go);
            try
            {
                Assert.IsNull(filter.sharedMesh);
                Mesh made = filter.mesh;
                Assert.IsNotNull(made);
                Assert.AreEqual("Generated", made.name);
                Assert.AreEqual(0, made.vertexCount);
                Assert.AreEqual(made, filter.sharedMesh);
                Assert.AreEqual(made, filter.mesh, "made once");
                Object.DestroyImmediate(made);
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void WritingMeshStoresItAsItIsAndADestroyedFilterRaises()
        {
            GameObject go;
            MeshFilter filter = NewFilter("Holder", out go);
            var given = new Mesh();
            try
            {
                filter.mesh = given;
                Assert.AreEqual(given, filter.sharedMesh, "no copy");
                Assert.AreEqual(given, FiltersProbe.MeshOfMeshRenderer((MeshRenderer)go.renderer));
                filter.mesh = null;
                Assert.IsNull(filter.sharedMesh);

                Object.DestroyImmediate(go);
                Assert.Throws<NullReferenceException>(() => { Mesh m = filter.sharedMesh; });
                Assert.Throws<NullReferenceException>(() => filter.sharedMesh = given);
                Assert.Throws<NullReferenceException>(() => { Mesh m = filter.mesh; });
                Assert.Throws<NullReferenceException>(() => filter.mesh = given);
            }
            finally
            {
                if (go != null)
                    Object.DestroyImmediate(go);
                Object.DestroyImmediate(given);
            }
        }
    }
}
