using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    public class BaseTests
    {
        [Test]
        public void IgnoreAllLeavesTheExceptionsAndLayer31()
        {
            BaseProbe.UsePhysicsManager();
            int water = LayerMask.NameToLayer("Water");
            Assert.AreEqual(4, water);
            try
            {
                Base.IgnoreAll("Water", new[] {"Water"});
                for (int i = 0; i < 32; ++i)
                    Assert.AreEqual(i != water && i != 31, Physics.GetIgnoreLayerCollision(water, i), "layer " + i);
            }
            finally
            {
                for (int i = 0; i < 32; ++i)
                    Physics.IgnoreLayerCollision(water, i, false);
            }
        }

        static Material MaterialNamed(string name)
        {
            var material = new Material("Shader \"" + name + "\" { SubShader { Pass { } } }");
            material.name = name;
            return material;
        }

        static Mesh quad;

        // A unit quad of four vertices, shared by every cube of a test.
        static Mesh Quad()
        {
            if (quad == null)
            {
                quad = new Mesh();
                quad.vertices = new[] {new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0)};
                quad.triangles = new[] {0, 2, 1, 1, 2, 3};
            }
            return quad;
        }

        static GameObject Cube(GameObject root, Vector3 position, Material material)
        {
            var cube = new GameObject("Cube");
            cube.transform.parent = root.transform;
            cube.transform.position = position;
            cube.AddComponent<MeshFilter>().sharedMesh = Quad();
            cube.AddComponent<MeshRenderer>().sharedMaterial = material;
            return cube;
        }

        [Test]
        public void CubesOfOneMaterialMergeIntoTheRoot()
        {
            var root = new GameObject("Root");
            Material stone = MaterialNamed("Test/Stone");
            try
            {
                root.transform.position = new Vector3(10, 0, 0);
                var cubes = new List<GameObject>();
                for (int i = 0; i < 3; ++i)
                    cubes.Add(Cube(root, new Vector3(10 + 2 * i, 0, 0), stone));
                int perCube = cubes[0].GetComponent<MeshFilter>().sharedMesh.vertexCount;
                Base.Combine(root);
                foreach (GameObject cube in cubes)
                    Assert.IsFalse(cube.renderer.enabled);
                Assert.IsTrue(root.renderer.enabled);
                Assert.AreEqual(stone, root.renderer.sharedMaterial);
                Mesh merged = root.GetComponent<MeshFilter>().sharedMesh;
                Assert.AreEqual(3 * perCube, merged.vertexCount);
                Assert.AreEqual(3, root.transform.childCount, "no parts were made");
                Vector3[] vertices = merged.vertices;
                Assert.AreEqual(new Vector3(4, 0, 0), vertices[2 * perCube], "in the root's space");
                Assert.AreEqual(18, merged.triangles.Length);
            }
            finally
            {
                Object.DestroyImmediate(root);
            }
        }

        [Test]
        public void TwoMaterialsMakeTwoParts()
        {
            var root = new GameObject("Root");
            try
            {
                Material stone = MaterialNamed("Test/Stone"), wood = MaterialNamed("Test/Wood");
                Cube(root, Vector3.zero, stone);
                Cube(root, Vector3.one, wood);
                Cube(root, -Vector3.one, stone);
                Base.Combine(root);
                Assert.IsNull(root.GetComponent<MeshRenderer>(), "the root keeps no renderer");
                var materials = new List<Material>();
                foreach (Transform child in root.transform)
                {
                    if (child.GetComponent<MeshRenderer>() != null && child.renderer.enabled)
                        materials.Add(child.renderer.sharedMaterial);
                }
                Assert.AreEqual(2, materials.Count);
                Assert.IsTrue(materials.Contains(stone) && materials.Contains(wood));
            }
            finally
            {
                Object.DestroyImmediate(root);
            }
        }

        // More vertices than one mesh indexes go into several parts instead of wrapping.
        [Test]
        public void AMergeBeyondTheVertexLimitIsSplit()
        {
            var root = new GameObject("Root");
            try
            {
                Material stone = MaterialNamed("Test/Stone");
                var big = new Mesh();
                big.vertices = new Vector3[30000];
                big.triangles = new[] {0, 1, 2};
                for (int i = 0; i < 3; ++i)
                {
                    var holder = new GameObject("Big " + i);
                    holder.transform.parent = root.transform;
                    holder.AddComponent<MeshFilter>().sharedMesh = big;
                    holder.AddComponent<MeshRenderer>().sharedMaterial = stone;
                }
                Base.Combine(root);
                int parts = 0, vertices = 0;
                foreach (Transform child in root.transform)
                {
                    MeshFilter filter = child.GetComponent<MeshFilter>();
                    if (child.name.StartsWith("Big") || filter == null)
                        continue;
                    ++parts;
                    Assert.IsTrue(filter.sharedMesh.vertexCount <= MeshCombineUtility.MaxVertices);
                    vertices += filter.sharedMesh.vertexCount;
                }
                Assert.AreEqual(2, parts);
                Assert.AreEqual(90000, vertices);
            }
            finally
            {
                Object.DestroyImmediate(root);
            }
        }
    }
}
