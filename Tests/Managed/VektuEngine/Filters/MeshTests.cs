using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Filters
{
    // The mesh script API: channels, skin records and bind poses copied in and out with their
    // length rules, sub-mesh indices with their refusals, bounds, editing helpers and the
    // combination of meshes.
    public class MeshTests
    {
        static readonly Vector3[] ThreeCorners = { Vector3.zero, Vector3.right, Vector3.up };

        static Mesh ThreeVertices()
        {
            var mesh = new Mesh();
            mesh.vertices = ThreeCorners;
            return mesh;
        }

        static void ExpectLogged(string expected, string console)
        {
            Assert.IsTrue(console.Contains(expected), "expected \"" + expected + "\" in: " + console);
        }

        static string OutOfBounds(string channel)
        {
            return "Mesh." + channel + " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.";
        }

        // A channel of the mesh by name: how to write an array of n elements (null for n < 0), how
        // many elements the mesh reports and its first element as text. A null or empty array
        // drops any of them.
        class Channel
        {
            public string name;
            public Action<Mesh, int> write;
            public Func<Mesh, int> count;
            public Func<Mesh, string> first;
        }

        static readonly Channel[] Channels = {
            new Channel { name = "normals",
                          write = (m, n) => m.normals = n < 0 ? null : Fill(n, i => new Vector3(0, 0, 1 + i)),
                          count = m => m.normals.Length, first = m => m.normals[0].ToString() },
            new Channel { name = "tangents",
                          write = (m, n) => m.tangents = n < 0 ? null : Fill(n, i => new Vector4(1, 0, 0, -1 - i)),
                          count = m => m.tangents.Length, first = m => m.tangents[0].ToString() },
            new Channel { name = "uv",
                          write = (m, n) => m.uv = n < 0 ? null : Fill(n, i => new Vector2(0.5f, i)),
                          count = m => m.uv.Length, first = m => m.uv[0].ToString() },
            new Channel { name = "uv2",
                          write = (m, n) => m.uv2 = n < 0 ? null : Fill(n, i => new Vector2(0.25f, i)),
                          count = m => m.uv2.Length, first = m => m.uv2[0].ToString() },
            new Channel { name = "colors",
                          write = (m, n) => m.colors = n < 0 ? null : Fill(n, i => new Color(1, 0, 0, 1)),
                          count = m => m.colors.Length, first = m => m.colors[0].ToString() },
            new Channel { name = "boneWeights",
                          write = (m, n) => m.boneWeights = n < 0 ? null : Fill(n, i => new BoneWeight { weight0 = 1 }),
                          count = m => m.boneWeights.Length, first = m => m.boneWeights[0].weight0.ToString() },
        };

        static T[] Fill<T>(int count, Func<int, T> element)
        {
            var array = new T[count];
            for (int i = 0; i < count; ++i)
                array[i] = element(i);
            return array;
        }

        [Test]
        public void ChannelsOfAnotherLengthAreRefusedByNameAndEmptyArraysDropThem()
        {
            foreach (Channel channel in Channels)
            {
                Mesh mesh = ThreeVertices();
                try
                {
                    mesh.bindposes = new[] { Matrix4x4.identity };
                    Assert.AreEqual(0, channel.count(mesh), channel.name + " starts missing");
                    channel.write(mesh, 3);
                    string kept = channel.first(mesh);

                    foreach (int wrong in new[] { 2, 4 })
                    {
                        string console = FiltersProbe.Console(() => channel.write(mesh, wrong));
                        ExpectLogged(OutOfBounds(channel.name), console);
                        Assert.AreEqual(3, channel.count(mesh), channel.name + " kept after " + wrong);
                        Assert.AreEqual(kept, channel.first(mesh), channel.name + " data kept");
                    }

                    foreach (int empty in new[] { -1, 0 })
                    {
                        channel.write(mesh, 3);
                        channel.write(mesh, empty);
                        string what = channel.name + (empty < 0 ? " after null" : " after an empty array");
                        Assert.AreEqual(0, channel.count(mesh), what);
                    }
                    Assert.AreEqual(3, mesh.vertexCount, channel.name + ": the vertices stay");
                }
                finally
                {
                    Object.DestroyImmediate(mesh);
                }
            }
        }

        [Test]
        public void ChannelsAreCopiedEveryTimeAndReadBackAsWritten()
        {
            Mesh mesh = ThreeVertices();
            try
            {
                var tangents = new[] { new Vector4(1, 0, 0, -1), new Vector4(0, 1, 0, 1), new Vector4(0, 0, 1, -1) };
                var uv = new[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1) };
                mesh.tangents = tangents;
                mesh.uv = uv;
                mesh.uv2 = new[] { Vector2.one, Vector2.one, Vector2.zero };
                tangents[0] = Vector4.zero;
                Assert.AreEqual(new Vector4(1, 0, 0, -1), mesh.tangents[0], "the setter copied");

                Vector3[] read = mesh.vertices;
                Assert.IsFalse(ReferenceEquals(read, mesh.vertices), "every read is a new array");
                read[1] = new Vector3(9, 9, 9);
                Assert.AreSequenceEqual(ThreeCorners, mesh.vertices, "changing a read leaves the mesh");
                Assert.AreSequenceEqual(uv, mesh.uv);
                Assert.AreSequenceEqual(new[] { Vector2.one, Vector2.one, Vector2.zero }, mesh.uv1, "uv1 reads uv2");
                mesh.uv1 = uv;
                Assert.AreSequenceEqual(uv, mesh.uv2, "uv1 writes uv2");

                // Colours are kept in bytes: every component lands on a step of 1/255, clamped.
                mesh.colors = new[] { new Color(0.5f, 0.25f, 1.5f, -1), Color.white, Color.black };
                Color stored = mesh.colors[0];
                Assert.AreEqual(new Color(128 / 255f, 64 / 255f, 1, 0), stored);
            }
            finally
            {
                Object.DestroyImmediate(mesh);
            }
        }

        [Test]
        public void VerticesUpToTheLimitAreTakenAndTheLimitIsCheckedBeforeTheMesh()
        {
            var mesh = new Mesh();
            try
            {
                mesh.vertices = new Vector3[65000];
                Assert.AreEqual(65000, mesh.vertexCount);
                string console = FiltersProbe.Console(() => mesh.vertices = new Vector3[65001]);
                ExpectLogged("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", console);
                Assert.AreEqual(65000, mesh.vertexCount, "the refused array changed nothing");

                mesh.vertices = null;
                Assert.AreEqual(0, mesh.vertexCount, "null leaves no vertices");
                Assert.AreEqual(0, mesh.vertices.Length);

                Object.DestroyImmediate(mesh);
                // Too long is refused before the destroyed mesh is looked at: logged, not thrown.
                console = FiltersProbe.Console(() => mesh.vertices = new Vector3[65001]);
                ExpectLogged("Mesh.vertices is too large.", console);
                Assert.Throws<NullReferenceException>(() => mesh.vertices = ThreeCorners);
            }
            finally
            {
                if (mesh != null)
                    Object.DestroyImmediate(mesh);
            }
        }

        [Test]
        public void GrowingTheVerticesGivesNewOnesDefaultsAndOnlyANewCountRecalculatesTheBounds()
        {
            Mesh mesh = ThreeVertices();
            try
            {
                mesh.normals = new[] { Vector3.up, Vector3.up, Vector3.up };
                mesh.colors = new[] { Color.red, Color.red, Color.red };
                mesh.uv = new[] { new Vector2(0.5f, 0.5f), Vector2.one, Vector2.one };
                mesh.uv2 = new[] { Vector2.zero, Vector2.zero, Vector2.zero };

                var kept = new Bounds(new Vector3(5, 5, 5), new Vector3(2, 2, 2));
                mesh.bounds = kept;
                mesh.vertices = new[] { Vector3.zero, Vector3.right * 2, Vector3.up };
                Assert.AreEqual(kept, mesh.bounds, "the same count keeps the bounds");

                mesh.vertices = new[] { Vector3.zero, Vector3.right, Vector3.up, new Vector3(0, 0, 4) };
                Assert.AreEqual(new Bounds(new Vector3(0.5f, 0.5f, 2), new Vector3(1, 1, 4)), mesh.bounds,
                                "another count recalculates them");
                Assert.AreEqual(Vector3.up, mesh.normals[2], "old normals kept");
                Assert.AreEqual(Vector3.zero, mesh.normals[3], "new normals are zero");
                Assert.AreEqual(Color.red, mesh.colors[2]);
                Assert.AreEqual(Color.white, mesh.colors[3], "new colours are white");
                Assert.AreEqual(Vector2.zero, mesh.uv[3]);
                Assert.AreEqual(mesh.uv[3], mesh.uv2[3], "new second coordinates copy the first");
            }
            finally
            {
                Object.DestroyImmediate(mesh);
            }
        }

        [Test]
        public void BoundsAreSetAsGivenUntilRecalculated()
        {
            Mesh mesh = ThreeVertices();
            try
            {
                var given = new Bounds(new Vector3(1, 2, 3), new Vector3(10, 10, 10));
                mesh.bounds = given;
                Assert.AreEqual(given, mesh.bounds);
                mesh.RecalculateBounds();
                Assert.AreEqual(new Bounds(new Vector3(0.5f, 0.5f, 0), new Vector3(1, 1, 0)), mesh.bounds);
            }
            finally
            {
                Object.DestroyImmediate(mesh);
            }
        }

        // Each refusal of the triangle setters, with the sub-mesh it leaves untouched.
        [Test]
        public void RefusedIndicesLeaveTheMeshAsItWas()
        {
            var cases = new[] {
                new { what = "sub-mesh past the count", indices = new[] { 0, 1, 2 }, submesh = 1, strip = false,
                      error = "Failed setting triangles. Submesh index is out of bounds." },
                new { what = "negative sub-mesh", indices = new[] { 0, 1, 2 }, submesh = -1, strip = true,
                      error = "Failed setting triangles. Submesh index is out of bounds." },
                new { what = "a list of 4", indices = new[] { 0, 1, 2, 1 }, submesh = 0, strip = false,
                      error = "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3." },
                new { what = "an index equal to the vertex count", indices = new[] { 0, 1, 3 }, submesh = 0, strip = false,
                      error = "Failed setting triangles. Some indices are referencing out of bounds vertices." },
                new { what = "a strip reaching past the vertices", indices = new[] { 0, 1, 2, 7 }, submesh = 0, strip = true,
                      error = "Failed setting triangles. Some indices are referencing out of bounds vertices." },
            };
            foreach (var c in cases)
            {
                Mesh mesh = ThreeVertices();
                try
                {
                    mesh.SetTriangles(new[] { 2, 1, 0 }, 0);
                    string console = FiltersProbe.Console(() => {
                        if (c.strip)
                            mesh.SetTriangleStrip(c.indices, c.submesh);
                        else
                            mesh.SetTriangles(c.indices, c.submesh);
                    });
                    ExpectLogged(c.error, console);
                    Assert.AreSequenceEqual(new[] { 2, 1, 0 }, mesh.triangles, c.what);
                    Assert.AreEqual(0, mesh.GetTriangleStrip(0).Length, c.what + ": still a list");
                    Assert.AreEqual(1, mesh.subMeshCount, c.what);
                }
                finally
                {
                    Object.DestroyImmediate(mesh);
                }
            }
        }

        [Test]
        public void TrianglesMakeTheOnlySubMeshAndReadAsListsInSubMeshOrder()
        {
            var mesh = new Mesh();
            try
            {
                mesh.vertices = new[] { Vector3.zero, Vector3.right, Vector3.up, Vector3.one, Vector3.forward };
                mesh.subMeshCount = 2;
                mesh.SetTriangles(new[] { 0, 1, 2 }, 0);
                mesh.SetTriangleStrip(new[] { 1, 2, 3, 4 }, 1);
                Assert.AreSequenceEqual(new[] { 1, 2, 3, 4 }, mesh.GetTriangleStrip(1));
                Assert.AreEqual(6, mesh.GetTriangles(1).Length, "a strip of 4 holds 2 triangles");
                Assert.AreSequenceEqual(new[] { 1, 2, 3, 3, 2, 4 }, mesh.GetTriangles(1), "a strip read as a list");
                Assert.AreSequenceEqual(new[] { 0, 1, 2, 1, 2, 3, 3, 2, 4 }, mesh.triangles, "all sub-meshes in order");
                Assert.AreEqual(0, mesh.GetTriangleStrip(0).Length, "a list has no strip");

                // The count drops to 1 before the indices are checked, so even a refused array
                // leaves one sub-mesh.
                string console = FiltersProbe.Console(() => mesh.triangles = new[] { 0, 1, 2, 3 });
                ExpectLogged("must be a multiple of 3", console);
                Assert.AreEqual(1, mesh.subMeshCount);
                Assert.AreSequenceEqual(new[] { 0, 1, 2 }, mesh.triangles);

                mesh.triangles = new[] { 4, 3, 2, 2, 1, 0 };
                Assert.AreEqual(1, mesh.subMeshCount);
                Assert.AreSequenceEqual(new[] { 4, 3, 2, 2, 1, 0 }, mesh.GetTriangles(0));
                mesh.triangles = null;
                Assert.AreEqual(0, mesh.triangles.Length, "null empties the sub-mesh");

                foreach (int outside in new[] { -1, 1 })
                {
                    console = FiltersProbe.Console(() => {
                        Assert.AreEqual(0, mesh.GetTriangles(outside).Length);
                        Assert.AreEqual(0, mesh.GetTriangleStrip(outside).Length);
                    });
                    ExpectLogged("Failed getting triangles. Submesh index is out of bounds.", console);
                }
            }
            finally
            {
                Object.DestroyImmediate(mesh);
            }
        }

        [Test]
        public void TheSubMeshCountGrowsWithEmptySubMeshesShrinksWithTheirIndicesAndIsNeverNegative()
        {
            Mesh mesh = ThreeVertices();
            try
            {
                mesh.SetTriangles(new[] { 0, 1, 2 }, 0);
                mesh.subMeshCount = 3;
                Assert.AreEqual(3, mesh.subMeshCount);
                Assert.AreEqual(0, mesh.GetTriangles(2).Length);
                mesh.SetTriangles(new[] { 2, 1, 0 }, 2);
                Assert.AreSequenceEqual(new[] { 0, 1, 2, 2, 1, 0 }, mesh.triangles);

                mesh.subMeshCount = 1;
                Assert.AreSequenceEqual(new[] { 0, 1, 2 }, mesh.triangles, "dropped with their indices");

                string console = FiltersProbe.Console(() => mesh.subMeshCount = -2);
                ExpectLogged("Mesh.subMeshCount can't be negative", console);
                Assert.AreEqual(1, mesh.subMeshCount, "a negative count changes nothing");

                mesh.subMeshCount = 0;
                Assert.AreEqual(0, mesh.subMeshCount);
                Assert.AreEqual(0, mesh.triangles.Length);
            }
            finally
            {
                Object.DestroyImmediate(mesh);
            }
        }

        [Test]
        public void ClearLeavesOneEmptySubMeshAndNoVertexData()
        {
            Mesh mesh = ThreeVertices();
            try
            {
                mesh.bindposes = new[] { Matrix4x4.identity };
                mesh.normals = ThreeCorners;
                mesh.boneWeights = new BoneWeight[3];
                mesh.subMeshCount = 2;
                mesh.SetTriangles(new[] { 0, 1, 2 }, 1);
                mesh.Clear();
                Assert.AreEqual(0, mesh.vertexCount);
                Assert.AreEqual(1, mesh.subMeshCount);
                Assert.AreEqual(0, mesh.triangles.Length);
                Assert.AreEqual(0, mesh.normals.Length);
                Assert.AreEqual(0, mesh.boneWeights.Length);
                mesh.vertices = ThreeCorners;
                Assert.AreEqual(0, mesh.normals.Length, "the channels stay gone");
            }
            finally
            {
                Object.DestroyImmediate(mesh);
            }
        }

        [Test]
        public void RecalculatedNormalsFaceAwayFromTheWindingAndOptimizeMakesStrips()
        {
            var mesh = new Mesh();
            try
            {
                // Two triangles of a quad in the z = 0 plane, wound clockwise seen from -z.
                mesh.vertices = new[] { Vector3.zero, Vector3.up, Vector3.right, Vector3.one - Vector3.forward };
                mesh.triangles = new[] { 0, 1, 2, 2, 1, 3 };
                mesh.RecalculateNormals();
                foreach (Vector3 normal in mesh.normals)
                    Assert.IsTrue((normal - new Vector3(0, 0, -1)).sqrMagnitude < 1e-4f, "normal " + normal);

                mesh.bounds = new Bounds();
                mesh.Optimize();
                Assert.AreEqual(new Bounds(new Vector3(0.5f, 0.5f, 0), new Vector3(1, 1, 0)), mesh.bounds,
                                "the bounds are recalculated");
                int[] strip = mesh.GetTriangleStrip(0);
                Assert.IsTrue(strip.Length >= 4, "a strip now");
                Assert.AreEqual(6, mesh.triangles.Length, "the same two triangles");
            }
            finally
            {
                Object.DestroyImmediate(mesh);
            }
        }

        [Test]
        public void BindPosesOfAnyCountAndSkinRecordsCopyInAndOut()
        {
            Mesh mesh = ThreeVertices();
            try
            {
                Assert.AreEqual(0, mesh.bindposes.Length);
                var poses = new[] { Matrix4x4.identity, Matrix4x4.TRS(Vector3.one, Quaternion.identity, Vector3.one),
                                    Matrix4x4.Scale(new Vector3(2, 2, 2)), Matrix4x4.identity, Matrix4x4.identity };
                mesh.bindposes = poses;
                Assert.AreSequenceEqual(poses, mesh.bindposes, "more poses than vertices");

                var weights = new[] {
                    new BoneWeight { weight0 = 1, boneIndex0 = 4 },
                    new BoneWeight { weight0 = 0.5f, weight1 = 0.5f, boneIndex0 = 1, boneIndex1 = 2 },
                    new BoneWeight { weight0 = 0.25f, weight1 = 0.25f, weight2 = 0.25f, weight3 = 0.25f,
                                     boneIndex0 = 0, boneIndex1 = 1, boneIndex2 = 2, boneIndex3 = 3 },
                };
                mesh.boneWeights = weights;
                Assert.AreSequenceEqual(weights, mesh.boneWeights, "field for field");
                mesh.bindposes = null;
                Assert.AreEqual(0, mesh.bindposes.Length);
            }
            finally
            {
                Object.DestroyImmediate(mesh);
            }
        }

        [Test]
        public void EveryMemberOfADestroyedMeshRaisesTheNullReference()
        {
            Mesh mesh = ThreeVertices();
            Object.DestroyImmediate(mesh);
            var calls = new Dictionary<string, Action> {
                { "Clear", () => mesh.Clear() },
                { "vertexCount", () => { int n = mesh.vertexCount; } },
                { "vertices", () => { var v = mesh.vertices; } },
                { "normals", () => mesh.normals = null },
                { "tangents", () => { var v = mesh.tangents; } },
                { "uv", () => mesh.uv = new Vector2[3] },
                { "uv1", () => { var v = mesh.uv1; } },
                { "colors", () => { var v = mesh.colors; } },
                { "boneWeights", () => { var v = mesh.boneWeights; } },
                { "bindposes", () => mesh.bindposes = null },
                { "bounds", () => { var b = mesh.bounds; } },
                { "set bounds", () => mesh.bounds = new Bounds() },
                { "RecalculateBounds", () => mesh.RecalculateBounds() },
                { "RecalculateNormals", () => mesh.RecalculateNormals() },
                { "Optimize", () => mesh.Optimize() },
                { "triangles", () => mesh.triangles = new int[0] },
                { "GetTriangles", () => mesh.GetTriangles(0) },
                { "SetTriangles", () => mesh.SetTriangles(null, 0) },
                { "SetTriangleStrip", () => mesh.SetTriangleStrip(null, 0) },
                { "GetTriangleStrip", () => mesh.GetTriangleStrip(0) },
                { "subMeshCount", () => mesh.subMeshCount = 2 },
                { "CombineMeshes", () => mesh.CombineMeshes(new CombineInstance[0]) },
            };
            foreach (KeyValuePair<string, Action> call in calls)
                Assert.Throws<NullReferenceException>(call.Value, call.Key);
        }

        [Test]
        public void CombiningRefusesATargetAmongItsSourcesAndCopiesWithoutMatricesWhenAsked()
        {
            Mesh source = Triangle(Vector3.zero);
            var combined = new Mesh();
            try
            {
                var moved = new CombineInstance {
                    mesh = source, transform = Matrix4x4.TRS(new Vector3(0, 0, 4), Quaternion.identity, Vector3.one)
                };
                combined.CombineMeshes(new[] { moved, moved }, true, false);
                Assert.AreEqual(6, combined.vertexCount);
                Assert.AreEqual(Vector3.right, combined.vertices[4], "without matrices the positions are copied");
                Assert.AreEqual(1, combined.subMeshCount);
                Assert.AreSequenceEqual(new[] { 0, 1, 2, 3, 4, 5 }, combined.triangles);

                string console = FiltersProbe.Console(() => combined.CombineMeshes(
                    new[] { moved, new CombineInstance { mesh = combined, transform = Matrix4x4.identity } }));
                ExpectLogged("Output mesh can't be the same as one of the input meshes!", console);
                Assert.AreEqual(6, combined.vertexCount, "the target is unchanged");

                combined.CombineMeshes(new CombineInstance[0]);
                Assert.AreEqual(0, combined.vertexCount, "an empty list leaves an empty mesh");
            }
            finally
            {
                Object.DestroyImmediate(source);
                Object.DestroyImmediate(combined);
            }
        }
        [Test]
        public void AMeshBuiltByAScriptShowsUpInACamerasImage()
        {
            Assert.IsTrue(FiltersProbe.NewLevel(), "no headless GL device");
            var viewer = new GameObject("Viewer", typeof(Camera));
            viewer.transform.position = new Vector3(0, 0, -5);
            viewer.camera.clearFlags = CameraClearFlags.SolidColor;
            viewer.camera.backgroundColor = Color.black;

            var mesh = new Mesh();
            mesh.vertices = new[] { new Vector3(-1, -1, 0), new Vector3(1, -1, 0), new Vector3(-1, 1, 0), new Vector3(1, 1, 0) };
            mesh.normals = new[] { -Vector3.forward, -Vector3.forward, -Vector3.forward, -Vector3.forward };
            mesh.uv = new[] { Vector2.zero, Vector2.right, Vector2.up, Vector2.one };
            mesh.triangles = new[] { 0, 2, 1, 1, 2, 3 };
            var drawn = new GameObject("Drawn", typeof(MeshFilter), typeof(MeshRenderer));
            Color green = Color.green;
            Material material = FiltersProbe.MakeColorMaterial(ref green);
            try
            {
                ((MeshFilter)drawn.GetComponent(typeof(MeshFilter))).mesh = mesh;
                drawn.renderer.sharedMaterials = new[] { material };
                FiltersProbe.RenderCameras();
                Assert.AreEqual(new Color32(0, 255, 0, 255), FiltersProbe.ReadPixel(32, 32), "the quad in the middle");
                Assert.AreEqual(new Color32(0, 0, 0, 255), FiltersProbe.ReadPixel(4, 60), "the background around it");

                mesh.vertices = new[] { new Vector3(-2, -2, 0), new Vector3(-1, -2, 0), new Vector3(-2, -1, 0), new Vector3(-1, -1, 0) };
                FiltersProbe.RenderCameras();
                Assert.AreEqual(new Color32(0, 0, 0, 255), FiltersProbe.ReadPixel(32, 32), "moved away by a new array");
                Assert.AreEqual(new Color32(0, 255, 0, 255), FiltersProbe.ReadPixel(15, 15), "to the lower left");
            }
            finally
            {
                Object.DestroyImmediate(viewer);
                Object.DestroyImmediate(drawn);
                Object.DestroyImmediate(mesh);
                Object.DestroyImmediate(material);
            }
        }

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
                Assert.AreEqual(0, mesh.boneWeights.Length);
                Assert.AreEqual(0, mesh.triangles.Length);
                Assert.AreEqual(new Bounds(), mesh.bounds, "zero bounds");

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
