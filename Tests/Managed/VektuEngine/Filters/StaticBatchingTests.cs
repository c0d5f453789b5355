using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Filters
{
    // Static batching driven from scripts: what is gathered, the order, how batches are cut and
    // what the batched filters and renderers point at afterwards.
    public class StaticBatchingTests
    {
        readonly List<Object> made = new List<Object>();

        T Keep<T>(T made) where T : Object
        {
            this.made.Add(made);
            return made;
        }

        // Destroys what the test made, and the batch meshes its filters were given.
        void CleanUp()
        {
            var meshes = new List<Object>();
            foreach (Object o in made)
            {
                var go = o as GameObject;
                var filter = go != null ? go.GetComponent(typeof(MeshFilter)) as MeshFilter : null;
                if (filter != null && filter.sharedMesh != null && !made.Contains(filter.sharedMesh) &&
                    !meshes.Contains(filter.sharedMesh))
                    meshes.Add(filter.sharedMesh);
            }
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
            foreach (Object mesh in meshes)
                Object.DestroyImmediate(mesh);
            made.Clear();
        }

        // A mesh of vertexCount vertices along x whose sub-meshes each hold the triangle of the
        // first three; uv = (x, 1) unless without.
        Mesh Strip(int vertexCount, int subMeshes = 1, bool withUv = true)
        {
            var mesh = Keep(new Mesh());
            var vertices = new Vector3[vertexCount];
            var uv = new Vector2[vertexCount];
            for (int i = 0; i < vertexCount; ++i)
            {
                vertices[i] = new Vector3(i, i % 2, 0);
                uv[i] = new Vector2(i, 1);
            }
            mesh.vertices = vertices;
            if (withUv)
                mesh.uv = uv;
            mesh.subMeshCount = subMeshes;
            for (int s = 0; s < subMeshes; ++s)
                mesh.SetTrianglesDontRebuildCollisionTriangles(new[] { 0, 1, 2 }, false, s);
            return mesh;
        }

        GameObject Drawn(string name, Mesh mesh, Transform parent, Vector3 localPosition, params Material[] materials)
        {
            var go = Keep(new GameObject(name));
            go.transform.parent = parent;
            go.transform.localPosition = localPosition;
            var filter = (MeshFilter)go.AddComponent(typeof(MeshFilter));
            go.AddComponent(typeof(MeshRenderer));
            filter.sharedMesh = mesh;
            go.renderer.sharedMaterials = materials;
            return go;
        }

        static Mesh MeshOf(GameObject go)
        {
            return ((MeshFilter)go.GetComponent(typeof(MeshFilter))).sharedMesh;
        }

        [Test]
        public void CombiningUnderARootRewiresEveryFilterAndRendererToTheBatchInTheRootsSpace()
        {
            try
            {
                Material surface = Keep(FiltersProbe.NewMaterial("Surface"));
                var root = Keep(new GameObject("Yard"));
                root.transform.position = new Vector3(10, 0, 0);
                Mesh shared = Strip(3);
                GameObject near = Drawn("Near", shared, root.transform, new Vector3(1, 0, 0), surface);
                GameObject far = Drawn("Far", shared, root.transform, new Vector3(0, 2, 0), surface);
                GameObject outside = Drawn("Outside", shared, null, Vector3.zero, surface);

                StaticBatchingUtility.Combine(root);

                Mesh batch = MeshOf(near);
                Assert.AreNotEqual(shared, batch);
                Assert.AreEqual(batch, MeshOf(far));
                Assert.AreEqual(shared, MeshOf(outside), "objects outside the root are not gathered");
                Assert.AreEqual(0, outside.renderer.staticBatchIndex);
                Assert.AreEqual("Combined Mesh (root: Yard)", batch.name);
                Assert.AreEqual(6, batch.vertexCount);
                Assert.AreEqual(2, batch.subMeshCount);
                // Whichever came first, each object's vertices sit at its place under the root.
                Vector3[] vertices = batch.vertices;
                GameObject first = FiltersProbe.SubsetIndex(near.renderer, 0) == 0 ? near : far;
                Vector3 firstOffset = first.transform.localPosition;
                Assert.AreEqual(new Vector3(1, 1, 0) + firstOffset, vertices[1]);
                Assert.AreSequenceEqual(new[] { 0, 1, 2 }, batch.GetTriangles(0));
                Assert.AreSequenceEqual(new[] { 3, 4, 5 }, batch.GetTriangles(1));
                foreach (GameObject go in new[] { near, far })
                {
                    Assert.AreNotEqual(0, go.renderer.staticBatchIndex, go.name);
                    Assert.AreEqual(root.transform, FiltersProbe.StaticBatchRoot(go.renderer), go.name);
                    Assert.IsTrue(go.renderer.enabled, go.name);
                }
                Assert.AreEqual(1, FiltersProbe.SubsetIndex(first == near ? far.renderer : near.renderer, 0));

                // A second run finds them batched already and leaves them.
                StaticBatchingUtility.Combine(root);
                Assert.AreEqual(batch, MeshOf(near));
                Assert.AreEqual(batch, MeshOf(far));
            }
            finally
            {
                CleanUp();
            }
        }

        [Test]
        public void ObjectsAreSortedInPlaceByMaterialThenLightmap()
        {
            try
            {
                Material a = Keep(FiltersProbe.NewMaterial("A"));
                Material b = Keep(FiltersProbe.NewMaterial("B"));
                Material low = a.GetInstanceID() < b.GetInstanceID() ? a : b;
                Material high = low == a ? b : a;
                Mesh mesh = Strip(3);
                GameObject highLit = Drawn("High, lightmap 1", mesh, null, Vector3.zero, high);
                GameObject lowLit = Drawn("Low, lightmap 1", mesh, null, Vector3.zero, low);
                GameObject lowUnlit = Drawn("Low, lightmap 0", mesh, null, Vector3.zero, low);
                GameObject bare = Keep(new GameObject("No filter"));
                FiltersProbe.SetLightmap(highLit.renderer, 1, new Vector4(1, 1, 0, 0));
                FiltersProbe.SetLightmap(lowLit.renderer, 1, new Vector4(1, 1, 0, 0));
                FiltersProbe.SetLightmap(lowUnlit.renderer, 0, new Vector4(1, 1, 0, 0));

                var gos = new[] { highLit, lowLit, bare, lowUnlit };
                StaticBatchingUtility.Combine(gos, null);
                // Run-time instance IDs are negative: an object without a material (0) sorts last.
                Assert.AreSequenceEqual(new[] { lowUnlit, lowLit, highLit, bare }, gos,
                                        "by material ID, then by lightmap");
                Assert.AreEqual("Combined Mesh (root scene)", MeshOf(lowLit).name);
            }
            finally
            {
                CleanUp();
            }
        }

        // Objects of ascending materials, so that the batches are cut in that order.
        GameObject[] InMaterialOrder(params int[] vertexCounts)
        {
            var materials = new List<Material>();
            foreach (int unused in vertexCounts)
                materials.Add(Keep(FiltersProbe.NewMaterial("M")));
            materials.Sort((x, y) => x.GetInstanceID().CompareTo(y.GetInstanceID()));
            var gos = new GameObject[vertexCounts.Length];
            for (int i = 0; i < gos.Length; ++i)
                gos[i] = Drawn("Object " + i, Strip(vertexCounts[i]), null, Vector3.zero, materials[i]);
            return gos;
        }

        [Test]
        public void BatchesHoldAtMostSixtyFourThousandVerticesAndLoneMeshesStayAsTheyWere()
        {
            try
            {
                GameObject[] gos = InMaterialOrder(30000, 30000, 30000, 30000, 30000);
                Mesh lone = MeshOf(gos[4]);
                StaticBatchingUtility.Combine((GameObject[])gos.Clone(), null);
                Assert.AreEqual(MeshOf(gos[0]), MeshOf(gos[1]));
                Assert.AreEqual(60000, MeshOf(gos[0]).vertexCount);
                Assert.AreEqual("Combined Mesh (root scene)", MeshOf(gos[0]).name);
                Assert.AreEqual(MeshOf(gos[2]), MeshOf(gos[3]));
                Assert.AreEqual("Combined Mesh (root scene) 2", MeshOf(gos[2]).name, "numbered from the second");
                Assert.AreEqual(lone, MeshOf(gos[4]), "alone in its batch");
                Assert.AreEqual(0, gos[4].renderer.staticBatchIndex);
                CleanUp();

                gos = InMaterialOrder(32000, 32000);
                StaticBatchingUtility.Combine((GameObject[])gos.Clone(), null);
                Assert.AreEqual(64000, MeshOf(gos[0]).vertexCount, "a batch may reach the limit");
                Assert.AreEqual(MeshOf(gos[0]), MeshOf(gos[1]));
                CleanUp();

                // A mesh above the limit first closes an empty batch, then is alone in its own.
                gos = InMaterialOrder(65000, 3, 3);
                Mesh large = MeshOf(gos[0]);
                StaticBatchingUtility.Combine((GameObject[])gos.Clone(), null);
                Assert.AreEqual(large, MeshOf(gos[0]));
                Assert.AreEqual(MeshOf(gos[1]), MeshOf(gos[2]));
                Assert.AreEqual("Combined Mesh (root scene) 3", MeshOf(gos[1]).name);
            }
            finally
            {
                CleanUp();
            }
        }

        [Test]
        public void SkippedRenderersAndMaterialCountsThatDifferFromTheSubMeshes()
        {
            try
            {
                Material m = Keep(FiltersProbe.NewMaterial("M"));
                Material extra = Keep(FiltersProbe.NewMaterial("Extra"));
                Mesh single = Strip(3);
                Mesh triple = Strip(3, 3);
                GameObject disabled = Drawn("Disabled", single, null, Vector3.zero, m);
                disabled.renderer.enabled = false;
                GameObject noMesh = Drawn("No mesh", null, null, Vector3.zero, m);
                GameObject overMaterialled = Drawn("Two materials, one sub-mesh", single, null, Vector3.zero, m, extra);
                GameObject underMaterialled = Drawn("One material, three sub-meshes", triple, null, Vector3.zero, m);

                string console = FiltersProbe.Console(() => StaticBatchingUtility.Combine(
                    new[] { disabled, noMesh, overMaterialled, underMaterialled }, null));
                Assert.IsTrue(console.Contains("Mesh has more materials (2) than subsets (1)"), console);
                Assert.AreEqual(1, overMaterialled.renderer.sharedMaterials.Length, "trimmed to the sub-meshes");
                Assert.AreEqual(single, MeshOf(disabled));
                Assert.IsNull(MeshOf(noMesh));
                Mesh batch = MeshOf(overMaterialled);
                Assert.AreEqual(batch, MeshOf(underMaterialled));
                Assert.AreEqual(2, batch.subMeshCount, "only the sub-meshes that have a material");
            }
            finally
            {
                CleanUp();
            }
        }

        [Test]
        public void MirroredTransformsReverseTheirTrianglesAndLightmapsPlaceTheSecondCoordinates()
        {
            var cases = new[] {
                new { scale = new Vector3(-1, 1, 1), mirrored = true },
                new { scale = new Vector3(-1, -1, 1), mirrored = false },
                new { scale = new Vector3(-1, -1, -1), mirrored = true },
                new { scale = new Vector3(0, 1, 1), mirrored = false },
            };
            try
            {
                foreach (var c in cases)
                {
                    var go = Keep(new GameObject("Scaled"));
                    go.transform.localScale = c.scale;
                    Assert.AreEqual(c.mirrored, InternalStaticBatchingUtility.TransformHasNegativeScale(go.transform),
                                    c.scale.ToString());
                }

                Material m = Keep(FiltersProbe.NewMaterial("M"));
                Mesh mesh = Strip(3);
                GameObject plain = Drawn("Plain", mesh, null, Vector3.zero, m);
                GameObject mirrored = Drawn("Mirrored", mesh, null, Vector3.zero, m);
                mirrored.transform.localScale = new Vector3(-1, 1, 1);
                FiltersProbe.SetLightmap(mirrored.renderer, 0, new Vector4(0.5f, 0.5f, 0.25f, 0));
                StaticBatchingUtility.Combine(new[] { plain, mirrored }, null);

                Mesh batch = MeshOf(plain);
                int plainSubset = FiltersProbe.SubsetIndex(plain.renderer, 0);
                int mirroredSubset = FiltersProbe.SubsetIndex(mirrored.renderer, 0);
                int plainOffset = plainSubset == 0 ? 0 : 3;
                int mirroredOffset = 3 - plainOffset;
                Assert.AreSequenceEqual(new[] { plainOffset, plainOffset + 1, plainOffset + 2 },
                                        batch.GetTriangles(plainSubset));
                Assert.AreSequenceEqual(new[] { mirroredOffset + 2, mirroredOffset + 1, mirroredOffset },
                                        batch.GetTriangles(mirroredSubset));
                Vector2[] lightmapUv = batch.uv2;
                Assert.AreEqual(new Vector2(1, 1), lightmapUv[plainOffset + 1], "the whole lightmap");
                Assert.AreEqual(new Vector2(0.75f, 0.5f), lightmapUv[mirroredOffset + 1]);
                Assert.AreEqual(new Vector3(-1, 1, 0), batch.vertices[mirroredOffset + 1]);
            }
            finally
            {
                CleanUp();
            }
        }

        [Test]
        public void TheScriptCombinationGivesWhatTheEngineGives()
        {
            try
            {
                Mesh lit = Strip(3);
                lit.normals = new[] { Vector3.forward, Vector3.forward, Vector3.up };
                Mesh unlit = Strip(3, 1, false);
                Mesh after = Strip(3);
                var placement = Matrix4x4.TRS(new Vector3(0, 0, 5), Quaternion.identity, new Vector3(2, 1, 1));
                var meshes = new[] {
                    new MeshSubsetCombineUtility.MeshInstance { mesh = lit, transform = placement,
                                                                lightmapTilingOffset = new Vector4(1, 1, 0, 0) },
                    new MeshSubsetCombineUtility.MeshInstance { mesh = unlit, transform = Matrix4x4.identity,
                                                                lightmapTilingOffset = new Vector4(0.5f, 0.5f, 0.25f, 0) },
                    new MeshSubsetCombineUtility.MeshInstance { mesh = after, transform = Matrix4x4.identity,
                                                                lightmapTilingOffset = new Vector4(1, 1, 0, 0) },
                };
                var subsets = new[] {
                    new MeshSubsetCombineUtility.SubMeshInstance { mesh = lit, vertexOffset = 0 },
                    new MeshSubsetCombineUtility.SubMeshInstance { mesh = unlit, vertexOffset = 3,
                                                                   transformHasNegativeScale = true },
                };
                Mesh native = null;
                Mesh script = null;
                string console = FiltersProbe.Console(() => {
                    native = Keep(StaticBatchingUtility.InternalCombineVertices(meshes, "Native"));
                    script = Keep(MeshSubsetCombineUtility.CombineVertices(meshes, "Script"));
                });
                Assert.IsTrue(console.Contains("Mesh has no UV (texture coordinates) data."), console);
                Assert.IsTrue(console.Contains("has no texture coordinates to place in the lightmap"), console);
                StaticBatchingUtility.InternalCombineIndices(subsets, false, native);
                MeshSubsetCombineUtility.CombineIndices(subsets, false, script);

                Assert.AreEqual("Script", script.name);
                Assert.AreSequenceEqual(native.vertices, script.vertices);
                Assert.AreSequenceEqual(native.normals, script.normals);
                Assert.AreEqual(new Vector3(0, 1, 0), script.normals[4], "a mesh without normals points up");
                Assert.AreSequenceEqual(native.uv, script.uv);
                Assert.AreSequenceEqual(native.uv2, script.uv2);
                // The mesh without coordinates keeps (0, 0) and the one after it keeps its place.
                Assert.AreEqual(Vector2.zero, script.uv2[4]);
                Assert.AreEqual(new Vector2(1, 1), script.uv2[7]);
                Assert.AreEqual(native.subMeshCount, script.subMeshCount);
                for (int k = 0; k < native.subMeshCount; ++k)
                    Assert.AreSequenceEqual(native.GetTriangles(k), script.GetTriangles(k), "sub-mesh " + k);
                Assert.AreSequenceEqual(new[] { 5, 4, 3 }, script.GetTriangles(1));
            }
            finally
            {
                CleanUp();
            }
        }

        [Test]
        public void CombiningIndicesIntoAMissingMeshRaisesTheNullReference()
        {
            try
            {
                Mesh source = Strip(3);
                var subsets = new[] { new MeshSubsetCombineUtility.SubMeshInstance { mesh = source } };
                Mesh gone = new Mesh();
                Object.DestroyImmediate(gone);
                foreach (Mesh target in new[] { null, gone })
                    Assert.Throws<NullReferenceException>(
                        () => StaticBatchingUtility.InternalCombineIndices(subsets, false, target),
                        target == null ? "null" : "destroyed");
                Assert.AreSequenceEqual(new[] { 0, 1, 2 }, source.triangles, "the source is untouched");
            }
            finally
            {
                CleanUp();
            }
        }

        [Test]
        public void TheCombinerRecordsHaveTheEnginesLayout()
        {
            var records = new[] {
                new { type = typeof(CombineInstance), name = "CombineInstance",
                      fields = new[] { "m_Mesh", "m_SubMeshIndex", "m_Transform" } },
                new { type = typeof(MeshSubsetCombineUtility.MeshInstance), name = "MeshInstance",
                      fields = new[] { "mesh", "renderer", "transform", "lightmapTilingOffset" } },
                new { type = typeof(MeshSubsetCombineUtility.SubMeshInstance), name = "SubMeshInstance",
                      fields = new[] { "mesh", "vertexOffset", "gameObject", "subMeshIndex",
                                       "transformHasNegativeScale" } },
            };
            foreach (var record in records)
            {
                Assert.AreSequenceEqual(FiltersProbe.NativeRecordFigures(record.name),
                                        FiltersProbe.ManagedRecordFigures(record.type, record.fields), record.name);
            }
        }
    }
}
