using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Filters
{
    // The renderer script API: material copies against the shared materials, the flags, the
    // lightmap, visibility, bounds, matrices and the static batch state.
    public class RendererTests
    {
        readonly List<Object> made = new List<Object>();

        T Keep<T>(T made) where T : Object
        {
            this.made.Add(made);
            return made;
        }

        void CleanUp()
        {
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
            made.Clear();
        }

        // A game object with a 2 x 2 quad about its position facing -z, drawn by a mesh renderer
        // with the materials.
        MeshRenderer Drawn(string name, Vector3 position, params Material[] materials)
        {
            var mesh = Keep(new Mesh());
            mesh.vertices = new[] { new Vector3(-1, -1, 0), new Vector3(1, -1, 0), new Vector3(-1, 1, 0), new Vector3(1, 1, 0) };
            mesh.triangles = new[] { 0, 2, 1, 1, 2, 3 };
            var go = Keep(new GameObject(name, typeof(MeshFilter), typeof(MeshRenderer)));
            go.transform.position = position;
            ((MeshFilter)go.GetComponent(typeof(MeshFilter))).sharedMesh = mesh;
            var renderer = (MeshRenderer)go.renderer;
            renderer.sharedMaterials = materials;
            return renderer;
        }

        static string ConsoleOf(Action action)
        {
            return FiltersProbe.Console(action);
        }

        [Test]
        public void MaterialGivesTheRendererItsOwnCopyOnceWhileTheSharedAccessorsNeverCopy()
        {
            try
            {
                Material stone = Keep(FiltersProbe.NewMaterial("Stone"));
                MeshRenderer renderer = Drawn("Wall", Vector3.zero, stone);
                Assert.AreEqual(stone, renderer.sharedMaterial, "reading the shared material copies nothing");

                Material own = Keep(renderer.material);
                Assert.AreNotEqual(stone, own);
                Assert.AreEqual("Stone (Instance)", own.name);
                Assert.AreEqual(own, renderer.material, "the second read gives the same copy");
                Assert.AreEqual(own, renderer.sharedMaterial, "the copy is in the slot now");
                Assert.AreEqual("Stone", stone.name);

                // Another renderer of the same asset makes its own copy.
                MeshRenderer other = Drawn("Other", Vector3.zero, stone);
                Material othersOwn = Keep(other.material);
                Assert.AreNotEqual(own, othersOwn);

                // Writing material stores the material as it is.
                renderer.material = stone;
                Assert.AreEqual(stone, renderer.sharedMaterial);
                renderer.material = null;
                Assert.IsTrue(renderer.sharedMaterial == null, "null empties the slot");
                Assert.AreEqual(1, renderer.sharedMaterials.Length);
            }
            finally
            {
                CleanUp();
            }
        }

        [Test]
        public void MaterialsCopyEverySlotOnceAndSettingThemStoresTheGivenOnes()
        {
            try
            {
                Material[] assets = { Keep(FiltersProbe.NewMaterial("A")), Keep(FiltersProbe.NewMaterial("B")),
                                      Keep(FiltersProbe.NewMaterial("C")) };
                MeshRenderer renderer = Drawn("Three", Vector3.zero, assets);
                Material[] copies = renderer.materials;
                foreach (Material copy in copies)
                    Keep(copy);
                Assert.AreEqual(3, copies.Length);
                for (int i = 0; i < 3; ++i)
                {
                    Assert.AreEqual(assets[i].name + " (Instance)", copies[i].name);
                    Assert.AreEqual(copies[i], renderer.materials[i], "the same copy again, slot " + i);
                }
                Assert.AreSequenceEqual(copies, renderer.sharedMaterials);
                Assert.IsFalse(ReferenceEquals(renderer.sharedMaterials, renderer.sharedMaterials), "a new array each read");

                renderer.materials = assets;
                Assert.AreSequenceEqual(assets, renderer.sharedMaterials, "set as given");

                // The shared single setter replaces the first slot only.
                renderer.sharedMaterial = assets[2];
                Assert.AreSequenceEqual(new[] { assets[2], assets[1], assets[2] }, renderer.sharedMaterials);

                Material gone = FiltersProbe.NewMaterial("Gone");
                Object.DestroyImmediate(gone);
                renderer.sharedMaterials = new[] { null, gone, assets[0] };
                Material[] slots = renderer.sharedMaterials;
                Assert.AreEqual(3, slots.Length);
                Assert.IsTrue(slots[0] == null && slots[1] == null, "missing and destroyed materials leave empty slots");
                Assert.AreEqual(assets[0], slots[2]);

                renderer.sharedMaterials = new Material[0];
                Assert.AreEqual(0, renderer.sharedMaterials.Length);
                Assert.IsTrue(renderer.sharedMaterial == null, "no slots, no material");
                renderer.sharedMaterial = assets[1];
                Assert.AreSequenceEqual(new[] { assets[1] }, renderer.sharedMaterials, "a slot is added");
            }
            finally
            {
                CleanUp();
            }
        }

        [Test]
        public void ANullMaterialArrayIsRefusedBeforeTheRendererIsLookedAt()
        {
            try
            {
                Material kept = Keep(FiltersProbe.NewMaterial("Kept"));
                MeshRenderer renderer = Drawn("Holder", Vector3.zero, kept);
                foreach (bool shared in new[] { true, false })
                {
                    var thrown = Assert.Throws<NullReferenceException>(() => {
                        if (shared)
                            renderer.sharedMaterials = null;
                        else
                            renderer.materials = null;
                    });
                    Assert.AreEqual("material array is null", thrown.Message);
                    Assert.AreSequenceEqual(new[] { kept }, renderer.sharedMaterials, "the materials stay");
                }
                Object.DestroyImmediate(renderer.gameObject);
                var message = Assert.Throws<NullReferenceException>(() => renderer.sharedMaterials = null).Message;
                Assert.AreEqual("material array is null", message, "even for a destroyed renderer");
            }
            finally
            {
                CleanUp();
            }
        }

        [Test]
        public void FlagsAndLightProbeAnchorAreStored()
        {
            try
            {
                MeshRenderer renderer = Drawn("Flags", Vector3.zero);
                var anchor = Keep(new GameObject("Anchor"));
                foreach (bool value in new[] { false, true })
                {
                    renderer.castShadows = value;
                    renderer.receiveShadows = !value;
                    renderer.useLightProbes = value;
                    Assert.AreEqual(value, renderer.castShadows);
                    Assert.AreEqual(!value, renderer.receiveShadows);
                    Assert.AreEqual(value, renderer.useLightProbes);
                }
                Assert.IsTrue(renderer.lightProbeAnchor == null);
                renderer.lightProbeAnchor = anchor.transform;
                Assert.AreEqual(anchor.transform, renderer.lightProbeAnchor);
                renderer.lightProbeAnchor = null;
                Assert.IsTrue(renderer.lightProbeAnchor == null);
            }
            finally
            {
                CleanUp();
            }
        }

        [Test]
        public void LightmapIndicesOutsideMinusOneTo255AreRefusedAndStoreNone()
        {
            try
            {
                MeshRenderer renderer = Drawn("Lit", Vector3.zero);
                var cases = new[] {
                    new { given = 0, reads = 0, refused = false }, new { given = 254, reads = 254, refused = false },
                    new { given = -1, reads = -1, refused = false }, new { given = 255, reads = -1, refused = false },
                    new { given = 300, reads = -1, refused = true }, new { given = 256, reads = -1, refused = true },
                    new { given = -100, reads = -1, refused = true }, new { given = int.MinValue, reads = -1, refused = true },
                };
                foreach (var c in cases)
                {
                    renderer.lightmapIndex = 3;
                    string console = ConsoleOf(() => renderer.lightmapIndex = c.given);
                    Assert.AreEqual(c.refused, console.Contains("Lightmap index must be less than 256"), c.given + ": " + console);
                    Assert.AreEqual(c.reads, renderer.lightmapIndex, "index " + c.given);
                }

                var tiling = new Vector4(0.5f, 0.25f, 0.125f, 0.75f);
                renderer.lightmapTilingOffset = tiling;
                Assert.AreEqual(tiling, renderer.lightmapTilingOffset);
            }
            finally
            {
                CleanUp();
            }
        }

        [Test]
        public void IsVisibleFollowsTheCamerasCullAndTheSceneMembership()
        {
            Assert.IsTrue(FiltersProbe.NewLevel(), "no headless GL device");
            try
            {
                var viewer = Keep(new GameObject("Viewer", typeof(Camera)));
                viewer.transform.position = new Vector3(0, 0, -5);
                Color white = Color.white;
                Material material = Keep(FiltersProbe.MakeColorMaterial(ref white));
                MeshRenderer seen = Drawn("Seen", Vector3.zero, material);
                MeshRenderer behind = Drawn("Behind", new Vector3(0, 0, -20), material);
                Assert.IsFalse(seen.isVisible, "before any cull");

                FiltersProbe.RenderCameras();
                Assert.IsTrue(seen.isVisible, "in the camera's view");
                Assert.IsFalse(behind.isVisible, "behind the camera");

                seen.enabled = false;
                Assert.IsFalse(seen.enabled);
                FiltersProbe.UpdateAllRenderers();
                Assert.IsFalse(seen.isVisible, "out of the scene");
            }
            finally
            {
                CleanUp();
            }
        }

        [Test]
        public void BoundsAreTheGameObjectsInTheWorldAndMatricesThoseItDrawsWith()
        {
            try
            {
                MeshRenderer renderer = Drawn("Placed", new Vector3(3, 0, 0));
                renderer.transform.localScale = new Vector3(2, 1, 1);
                Assert.AreEqual(new Bounds(new Vector3(3, 0, 0), new Vector3(4, 2, 0)), renderer.bounds);
                Assert.AreEqual(renderer.transform.localToWorldMatrix, renderer.localToWorldMatrix);
                Assert.AreEqual(renderer.transform.worldToLocalMatrix, renderer.worldToLocalMatrix);

                // A line without points has nothing to draw, and no filter's mesh stands in.
                var empty = Keep(new GameObject("Empty", typeof(LineRenderer)));
                empty.transform.position = new Vector3(5, 5, 5);
                ((LineRenderer)empty.renderer).SetVertexCount(0);
                Assert.AreEqual(new Bounds(), empty.renderer.bounds, "nothing to bound: a zero box at the origin");

                // A statically batched renderer draws with its batch root's transform, or none.
                var root = Keep(new GameObject("Root"));
                root.transform.position = new Vector3(0, 7, 0);
                renderer.SetSubsetIndex(0, 0);
                Assert.AreEqual(Matrix4x4.identity, renderer.localToWorldMatrix, "batched without a root");
                renderer.staticBatchRootTransform = root.transform;
                Assert.AreEqual(root.transform, renderer.staticBatchRootTransform);
                Assert.AreEqual(root.transform.localToWorldMatrix, renderer.localToWorldMatrix);
                Assert.AreEqual(root.transform.worldToLocalMatrix, renderer.worldToLocalMatrix);
            }
            finally
            {
                CleanUp();
            }
        }

        [Test]
        public void SubsetIndicesMarkTheRendererStaticallyBatchedAndNegativeSlotsAreRefused()
        {
            try
            {
                MeshRenderer renderer = Drawn("Batched", Vector3.zero, Keep(FiltersProbe.NewMaterial("M")));
                Assert.AreEqual(0, renderer.staticBatchIndex);
                Assert.IsFalse(renderer.isPartOfStaticBatch, "untouched by static batching");
                Assert.IsTrue(renderer.staticBatchRootTransform == null);

                string console = ConsoleOf(() => renderer.SetSubsetIndex(-1, 0));
                Assert.IsTrue(console.Contains("Sub-mesh slot -1 is out of range"), console);
                Assert.IsFalse(renderer.isPartOfStaticBatch, "a refused slot changes nothing");
                Assert.AreEqual(1, renderer.sharedMaterials.Length);

                renderer.SetSubsetIndex(2, 5);
                Assert.AreEqual(3, renderer.sharedMaterials.Length, "slots added up to the one given");
                Assert.AreEqual(5, FiltersProbe.SubsetIndex(renderer, 2));
                Assert.AreEqual(1, FiltersProbe.SubsetIndex(renderer, 1), "the others draw their own sub-mesh");
                Mesh mesh = ((MeshFilter)renderer.GetComponent(typeof(MeshFilter))).sharedMesh;
                Assert.AreEqual(mesh.GetInstanceID(), renderer.staticBatchIndex, "the batch is the mesh drawn");
                Assert.IsTrue(renderer.isPartOfStaticBatch);

                var line = (LineRenderer)Keep(new GameObject("Line")).AddComponent(typeof(LineRenderer));
                line.SetSubsetIndex(0, 0);
                Assert.IsFalse(line.isPartOfStaticBatch, "only mesh renderers batch");
            }
            finally
            {
                CleanUp();
            }
        }

        [Test]
        public void EveryMemberOfADestroyedRendererRaisesTheNullReference()
        {
            var go = new GameObject("Gone", typeof(MeshRenderer));
            Renderer renderer = go.renderer;
            Object.DestroyImmediate(go);
            var calls = new Dictionary<string, Action> {
                { "enabled", () => renderer.enabled = true },
                { "castShadows", () => { bool b = renderer.castShadows; } },
                { "receiveShadows", () => renderer.receiveShadows = true },
                { "material", () => { var m = renderer.material; } },
                { "set material", () => renderer.material = null },
                { "sharedMaterial", () => { var m = renderer.sharedMaterial; } },
                { "materials", () => { var m = renderer.materials; } },
                { "sharedMaterials", () => renderer.sharedMaterials = new Material[0] },
                { "bounds", () => { var b = renderer.bounds; } },
                { "lightmapIndex", () => renderer.lightmapIndex = 1 },
                { "lightmapTilingOffset", () => renderer.lightmapTilingOffset = Vector4.one },
                { "isVisible", () => { bool b = renderer.isVisible; } },
                { "useLightProbes", () => { bool b = renderer.useLightProbes; } },
                { "lightProbeAnchor", () => renderer.lightProbeAnchor = null },
                { "worldToLocalMatrix", () => { var m = renderer.worldToLocalMatrix; } },
                { "localToWorldMatrix", () => { var m = renderer.localToWorldMatrix; } },
                { "staticBatchIndex", () => { int i = renderer.staticBatchIndex; } },
                { "isPartOfStaticBatch", () => { bool b = renderer.isPartOfStaticBatch; } },
                { "staticBatchRootTransform", () => { var t = renderer.staticBatchRootTransform; } },
                { "SetSubsetIndex", () => renderer.SetSubsetIndex(0, 0) },
            };
            foreach (KeyValuePair<string, Action> call in calls)
                Assert.Throws<NullReferenceException>(call.Value, call.Key);
        }

        [Test]
        public void APropertyBlockIsCopiedWhenSetAndRemovedByNull()
        {
            try
            {
                MeshRenderer renderer = Drawn("Block", Vector3.zero);
                var block = new MaterialPropertyBlock();
                block.AddFloat("_Shininess", 0.5f);
                block.AddColor("_Color", Color.red);
                renderer.SetPropertyBlock(block);
                Assert.AreEqual(2, FiltersProbe.PropertyBlockCount(renderer));
                block.AddFloat("_Later", 1);
                Assert.AreEqual(2, FiltersProbe.PropertyBlockCount(renderer), "later changes wait for the next call");
                renderer.SetPropertyBlock(block);
                Assert.AreEqual(3, FiltersProbe.PropertyBlockCount(renderer));
                renderer.SetPropertyBlock(null);
                Assert.AreEqual(0, FiltersProbe.PropertyBlockCount(renderer), "null removes the copy");
                Object.DestroyImmediate(renderer);
                Assert.Throws<NullReferenceException>(() => renderer.SetPropertyBlock(block));
            }
            finally
            {
                CleanUp();
            }
        }

        [Test]
        public void RenderDrawsNowWithTheLastSetPassAndRefusesWithoutOne()
        {
            Assert.IsTrue(FiltersProbe.NewLevel(), "no headless GL device");
            try
            {
                Color green = Color.green;
                Material material = Keep(FiltersProbe.MakeColorMaterial(ref green));
                MeshRenderer renderer = Drawn("Now", Vector3.zero, material);
                // Both windings, so the quad shows whichever way the identity matrices face it.
                ((MeshFilter)renderer.GetComponent(typeof(MeshFilter))).sharedMesh.triangles =
                    new[] { 0, 2, 1, 1, 2, 3, 0, 1, 2, 1, 3, 2 };
                GL.PushMatrix();
                GL.LoadProjectionMatrix(Matrix4x4.identity);
                GL.LoadIdentity();
                GL.Clear(true, true, Color.black);
                string console = ConsoleOf(() => renderer.Render(0));
                Assert.IsTrue(console.Contains("Render requires material.SetPass before!"), console);
                Assert.AreEqual(new Color32(0, 0, 0, 255), FiltersProbe.ReadPixel(32, 32), "nothing drawn without a pass");

                Assert.IsTrue(material.SetPass(0));
                Assert.AreEqual("", ConsoleOf(() => renderer.Render(0)));
                GL.PopMatrix();
                Assert.AreEqual(new Color32(0, 255, 0, 255), FiltersProbe.ReadPixel(32, 32), "the quad covers the screen");
            }
            finally
            {
                CleanUp();
            }
        }
    }
}
