using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;
using TerrainComponent = VektuEngine.Terrain;

namespace VektuTests.Terrain
{
    // The terrain component: its settings, its registration as enabled and as a user of its
    // data, its per-camera records and its change messages.
    public class TerrainTests
    {
        static TerrainComponent NewTerrain(TerrainData data, Vector3 position)
        {
            var gameObject = new GameObject("Ground");
            gameObject.transform.position = position;
            var terrain = gameObject.AddComponent<TerrainComponent>();
            terrain.terrainData = data;
            terrain.enabled = false;
            terrain.enabled = true;
            return terrain;
        }

        public TerrainTests()
        {
            Assert.IsTrue(TerrainProbe.NewLevel());
        }

        static Camera NewCamera()
        {
            var camera = new GameObject("Eye", typeof(Camera)).GetComponent<Camera>();
            Camera.SetupCurrent(camera);
            return camera;
        }

        static void Destroy(params Object[] objects)
        {
            Camera.SetupCurrent(null);
            foreach (Object o in objects)
                Object.DestroyImmediate(o is Component ? ((Component)o).gameObject : o);
        }

        [Test]
        public void ANewTerrainHasTheDefaultSettings()
        {
            var terrain = new GameObject("Ground").AddComponent<TerrainComponent>();
            Assert.IsNull(terrain.terrainData);
            Assert.AreEqual(5000f, terrain.treeDistance);
            Assert.AreEqual(50f, terrain.treeBillboardDistance);
            Assert.AreEqual(5f, terrain.treeCrossFadeLength);
            Assert.AreEqual(50, terrain.treeMaximumFullLODCount);
            Assert.AreEqual(80f, terrain.detailObjectDistance);
            Assert.AreEqual(1f, terrain.detailObjectDensity);
            Assert.AreEqual(5f, terrain.heightmapPixelError);
            Assert.AreEqual(1000f, terrain.basemapDistance);
            Assert.AreEqual(0, terrain.heightmapMaximumLOD);
            Assert.IsTrue(terrain.castShadows);
            Assert.AreEqual(-1, terrain.lightmapIndex);
            Assert.AreEqual(1024, terrain.lightmapSize);
            Assert.IsTrue(terrain.drawTreesAndFoliage);
            Assert.AreEqual(TerrainRenderFlags.DrawAll, terrain.editorRenderFlags);
            Assert.AreEqual((TerrainChangedFlags)0, terrain.pendingChanges);
            Assert.AreEqual(0, terrain.cachedRenderers.Count);

            terrain.splatmapDistance = 12;
            Assert.AreEqual(12f, terrain.basemapDistance);
            // Only density and lightmap size are corrected.
            terrain.treeDistance = float.NaN;
            Assert.IsTrue(float.IsNaN(terrain.treeDistance));
            terrain.heightmapMaximumLOD = -4;
            Assert.AreEqual(-4, terrain.heightmapMaximumLOD);
            foreach (var size in new[] { 0, -5 })
            {
                terrain.lightmapSize = size;
                Assert.AreEqual(1, terrain.lightmapSize);
            }
            terrain.detailObjectDensity = 1.5f;
            Assert.AreEqual(1f, terrain.detailObjectDensity);
            terrain.detailObjectDensity = -2;
            Assert.AreEqual(0f, terrain.detailObjectDensity);
            Destroy(terrain);
        }

        [Test]
        public void EnablingRegistersTheTerrainAndDisablingTheActiveOneClearsIt()
        {
            TerrainData data = HandleChecks.NewData();
            TerrainComponent first = NewTerrain(data, Vector3.zero);
            TerrainComponent second = NewTerrain(data, Vector3.zero);
            Assert.IsTrue(data.HasUser(first.gameObject));
            Assert.AreEqual(second, TerrainComponent.activeTerrain);
            Assert.AreEqual(1, TerrainComponent.enabledTerrains.FindAll(t => t == first).Count);

            second.enabled = false;
            Assert.IsNull(TerrainComponent.activeTerrain);
            Assert.IsFalse(TerrainComponent.enabledTerrains.Contains(second));
            Assert.IsFalse(data.HasUser(second.gameObject));
            Assert.IsTrue(TerrainComponent.enabledTerrains.Contains(first));

            // A terrain whose data went is taken out, one that lost its registration is made a
            // user again.
            data.RemoveUser(first.gameObject);
            TerrainComponent.ReconnectTerrainData();
            Assert.IsTrue(data.HasUser(first.gameObject));
            Object.DestroyImmediate(data);
            TerrainComponent.ReconnectTerrainData();
            Assert.IsFalse(TerrainComponent.enabledTerrains.Contains(first));
            Assert.IsTrue(first.enabled);
            Destroy(first, second);
        }

        [Test]
        public void RecordsAreMadePerCameraAndCollectedAfterAHundredFrames()
        {
            TerrainData data = HandleChecks.NewData();
            TerrainComponent terrain = NewTerrain(data, Vector3.zero);
            terrain.lightmapIndex = 3;
            Camera camera = NewCamera();
            TerrainComponent.Renderer record = terrain.GetRenderer();
            Assert.IsNotNull(record);
            Assert.AreEqual(camera, record.camera);
            Assert.AreEqual(record, terrain.GetRenderer());
            Assert.AreEqual(record.terrainRenderer, terrain.GetTerrainRendererDontCreate());
            Assert.AreEqual(1, terrain.cachedRenderers.Count);

            terrain.ShiftLightmapIndex(2);
            Assert.AreEqual(5, terrain.lightmapIndex);
            Assert.AreEqual(3, record.terrainRenderer.lightmapIndex);
            terrain.lightmapIndex = 6;
            Assert.AreEqual(6, record.treeRenderer.lightmapIndex);
            Assert.AreEqual(6, record.detailRenderer.lightmapIndex);

            int frame = Time.renderedFrameCount;
            var ages = new[] { new { age = 100, kept = true }, new { age = 101, kept = false },
                               new { age = -1, kept = false } };
            foreach (var c in ages)
            {
                TerrainComponent.Renderer r = terrain.GetRenderer();
                r.lastUsedFrame = frame - c.age;
                terrain.GarbageCollectRenderers();
                Assert.AreEqual(c.kept ? 1 : 0, terrain.cachedRenderers.Count, "age " + c.age);
            }

            // Outside the mask: no record, none made.
            terrain.GetRenderer();
            camera.cullingMask = ~(1 << terrain.gameObject.layer);
            Assert.IsNull(terrain.GetRenderer());
            Assert.IsNull(terrain.GetTerrainRendererDontCreate());
            camera.cullingMask = -1;

            // A destroyed camera's record goes at the next collection.
            Destroy(camera);
            terrain.GarbageCollectRenderers();
            Assert.AreEqual(0, terrain.cachedRenderers.Count);

            // The data gone, the record is found without it and everything is flushed.
            camera = NewCamera();
            Assert.IsNotNull(terrain.GetRenderer());
            Object.DestroyImmediate(data);
            Assert.IsNull(terrain.GetRenderer());
            Assert.AreEqual(0, terrain.cachedRenderers.Count);
            Destroy(terrain, camera);
        }

        [Test]
        public void ChangeMessagesAreKeptOrActOnAtOnce()
        {
            TerrainData data = HandleChecks.NewData();
            TerrainComponent terrain = NewTerrain(data, Vector3.zero);
            Camera camera = NewCamera();
            terrain.GetRenderer();
            terrain.gameObject.SendMessage("OnTerrainChanged", TerrainChangedFlags.TreesChanged);
            Assert.AreEqual(TerrainChangedFlags.TreesChanged, terrain.pendingChanges);
            terrain.gameObject.SendMessage("OnTerrainChanged", (TerrainChangedFlags)24);
            Assert.AreEqual(TerrainChangedFlags.TreesChanged, terrain.pendingChanges);
            Assert.AreEqual(0, terrain.cachedRenderers.Count);

            terrain.GetRenderer();
            terrain.gameObject.SendMessage("OnTerrainChanged", TerrainChangedFlags.HeightsChanged);
            terrain.FlushDirty();
            Assert.AreEqual((TerrainChangedFlags)0, terrain.pendingChanges);
            Assert.AreEqual(1, terrain.cachedRenderers.Count);
            Destroy(terrain, camera, data);
        }

        [Test]
        public void HeightsAreSampledAboveTheTerrainsOwnOrigin()
        {
            TerrainData data = HandleChecks.NewData();
            data.SetHeights(0, 0, new float[33, 33]);
            var block = new float[1, 1] { { 0.5f } };
            data.SetHeights(16, 16, block);
            foreach (float y in new[] { 0f, 100f })
            {
                TerrainComponent terrain = NewTerrain(data, new Vector3(-10, y, 5));
                float height = terrain.SampleHeight(new Vector3(-10 + 32, 0, 5 + 16));
                Assert.IsTrue(Math.Abs(height - 5f) < 1e-3f, "at y " + y + ": " + height);
                Destroy(terrain);
            }
            Object.DestroyImmediate(data);
        }

        [Test]
        public void NeighboursAreStoredLeftTopRightBottom()
        {
            TerrainComponent[] t = new TerrainComponent[5];
            for (int i = 0; i < 5; i++)
                t[i] = new GameObject("T" + i).AddComponent<TerrainComponent>();
            t[0].SetNeighbors(t[1], t[2], t[3], t[4]);
            Assert.AreEqual(t[1], t[0].neighborLeft);
            Assert.AreEqual(t[2], t[0].neighborTop);
            Assert.AreEqual(t[3], t[0].neighborRight);
            Assert.AreEqual(t[4], t[0].neighborBottom);
            Destroy(t);
        }

        [Test]
        public void ACreatedTerrainObjectHasAColliderAndIsAUserOfItsData()
        {
            TerrainData data = HandleChecks.NewData();
            GameObject created = TerrainComponent.CreateTerrainGameObject(data);
            var terrain = created.GetComponent<TerrainComponent>();
            Assert.AreEqual(data, terrain.terrainData);
            Assert.AreEqual(data, created.GetComponent<TerrainCollider>().terrainData);
            Assert.IsTrue(data.HasUser(created));
            Assert.AreEqual(terrain, TerrainComponent.activeTerrain);
            Destroy(terrain, data);
        }

        [Test]
        public void ATerrainOnALayerOutsideTheMaskGetsNoRecord()
        {
            TerrainData data = HandleChecks.NewData();
            TerrainComponent terrain = NewTerrain(data, Vector3.zero);
            Camera camera = NewCamera();
            terrain.gameObject.layer = 4;
            TerrainComponent.CullAllTerrains(~(1 << 4));
            Assert.AreEqual(0, terrain.cachedRenderers.Count);
            Destroy(terrain, camera, data);
        }
        [Test]
        public void TheCullDropsTheRecordsOfDestroyedCamerasOnlyAndActsOnPendingChanges()
        {
            TerrainData data = HandleChecks.NewData();
            TerrainComponent terrain = NewTerrain(data, Vector3.zero);
            Camera gone = NewCamera();
            TerrainComponent.CullAllTerrains(-1);
            Camera kept = NewCamera();
            TerrainComponent.CullAllTerrains(-1);
            Assert.AreEqual(2, terrain.cachedRenderers.Count);
            TerrainComponent.Renderer keptRecord = terrain.cachedRenderers[1];

            Object.DestroyImmediate(gone.gameObject);
            terrain.gameObject.SendMessage("OnTerrainChanged", TerrainChangedFlags.HeightsChanged);
            Assert.AreEqual(TerrainChangedFlags.HeightsChanged, terrain.pendingChanges);
            TerrainComponent.CullAllTerrains(-1);
            Assert.AreEqual(1, terrain.cachedRenderers.Count);
            Assert.AreEqual(keptRecord, terrain.cachedRenderers[0]);
            Assert.AreEqual((TerrainChangedFlags)0, terrain.pendingChanges);
            Destroy(terrain, kept, data);
        }

        [Test]
        public void AMovedTerrainIsFlushedAtTheNextCullAndTheFirstTreeRebuildsTheTreeRenderer()
        {
            TerrainData data = HandleChecks.NewData();
            TerrainComponent terrain = NewTerrain(data, Vector3.zero);
            Camera camera = NewCamera();
            TerrainComponent.CullAllTerrains(-1);
            Assert.AreEqual(1, terrain.cachedRenderers.Count);
            TerrainComponent.Renderer first = terrain.cachedRenderers[0];
            TerrainComponent.CullAllTerrains(-1);
            Assert.AreEqual(first, terrain.cachedRenderers[0], "a steady terrain keeps its record");

            terrain.transform.position = new Vector3(3, 0, 0);
            TerrainComponent.CullAllTerrains(-1);
            Assert.AreEqual(1, terrain.cachedRenderers.Count);
            TerrainComponent.Renderer moved = terrain.cachedRenderers[0];
            Assert.AreNotEqual(first, moved, "a moved terrain makes its records anew");

            var tree = new TreeInstance();
            tree.position = new Vector3(0.5f, 0, 0.5f);
            tree.widthScale = 1;
            tree.heightScale = 1;
            TreeRenderer treesBefore = moved.treeRenderer;
            terrain.AddTreeInstance(tree);
            Assert.AreNotEqual(treesBefore, moved.treeRenderer, "the first tree rebuilds");
            TreeRenderer treesAfter = moved.treeRenderer;
            terrain.AddTreeInstance(tree);
            Assert.AreEqual(treesAfter, moved.treeRenderer, "later trees are injected");
            terrain.RemoveTrees(new Vector2(0.1f, 0.1f), 0.01f, -1);
            Assert.AreEqual(2, data.treeInstances.Length);
            terrain.ApplyDelayedHeightmapModification();
            TerrainComponent.CullAllTerrains(-1);
            Assert.AreEqual(moved, terrain.cachedRenderers[0]);
            Destroy(terrain, camera, data);
        }
        [Test]
        public void OnlyAMoveBeyondTheVectorToleranceFlushesTheRecords()
        {
            float[] offsets = {0f, 1e-6f, 1e-4f, float.NaN};
            bool[] flushes = {false, false, true, false};
            for (int i = 0; i < offsets.Length; i++)
            {
                TerrainData data = HandleChecks.NewData();
                TerrainComponent terrain = NewTerrain(data, Vector3.zero);
                Camera camera = NewCamera();
                TerrainComponent.CullAllTerrains(-1);
                TerrainComponent.Renderer first = terrain.cachedRenderers[0];
                terrain.transform.position = new Vector3(offsets[i], 0, 0);
                TerrainComponent.CullAllTerrains(-1);
                Assert.AreEqual(flushes[i], !ReferenceEquals(first, terrain.cachedRenderers[0]),
                                "offset " + offsets[i]);
                Destroy(terrain, camera, data);
            }
        }

        [Test]
        public void EveryTerrainOfACullOfManyGetsItsRecord()
        {
            TerrainData data = HandleChecks.NewData();
            var terrains = new TerrainComponent[9];
            for (int i = 0; i < terrains.Length; i++)
                terrains[i] = NewTerrain(data, new Vector3(i * 10, 0, 0));
            Camera camera = NewCamera();
            TerrainComponent.CullAllTerrains(-1);
            foreach (TerrainComponent terrain in terrains)
                Assert.AreEqual(1, terrain.cachedRenderers.Count);
            Destroy(camera);
            foreach (TerrainComponent terrain in terrains)
                Destroy(terrain);
            Destroy(data);
        }

        [Test]
        public void TheCullDrawsThePatchesOnlyWhenAskedAndOnlyOnLayersInTheMask()
        {
            TerrainData data = HandleChecks.NewData();
            TerrainComponent terrain = NewTerrain(data, Vector3.zero);
            Camera camera = NewCamera();
            camera.transform.position = new Vector3(32, 30, -20);
            camera.transform.rotation = Quaternion.Euler(40, 0, 0);
            TerrainProbe.TakeQueuedDraws(camera);
            // The terrain is on layer 0; the camera's own mask excludes it as the cull's does.
            var cases = new[] {
                new { flags = TerrainRenderFlags.DrawAll, mask = -1, cameraMask = -1,
                      draws = true },
                new { flags = TerrainRenderFlags.DrawHeightmap, mask = -1, cameraMask = -1,
                      draws = true },
                new { flags = TerrainRenderFlags.DrawTrees | TerrainRenderFlags.DrawDetails, mask = -1,
                      cameraMask = -1, draws = false },
                new { flags = TerrainRenderFlags.DrawAll, mask = ~1, cameraMask = -1,
                      draws = false },
                new { flags = TerrainRenderFlags.DrawAll, mask = -1, cameraMask = ~1,
                      draws = false },
            };
            foreach (var c in cases)
            {
                terrain.editorRenderFlags = c.flags;
                camera.cullingMask = c.cameraMask;
                TerrainComponent.CullAllTerrains(c.mask);
                int draws = TerrainProbe.TakeQueuedDraws(camera);
                Assert.AreEqual(c.draws, draws > 0,
                                c.flags + " under mask " + c.mask + " and camera mask " +
                                    c.cameraMask + ": " + draws);
            }
            Destroy(terrain, camera, data);
        }
    }
}
