using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Terrain
{
    static class HandleChecks
    {
        public static TerrainData NewData()
        {
            var data = new TerrainData();
            data.heightmapResolution = 33;
            data.size = new Vector3(64, 10, 32);
            return data;
        }

        // The shared null-object error: a null reference with an empty message.
        public static void Refused(Action call, string what)
        {
            var error = Assert.Throws<NullReferenceException>(call);
            Assert.AreEqual("", error.Message, what);
        }
    }

    // The patch renderer handle: the terrain data it reports, the lightmap values it keeps, and
    // what it refuses.
    public class TerrainRendererTests
    {
        [Test]
        public void ItReportsItsDataUntilTheAssetIsGone()
        {
            TerrainData data = HandleChecks.NewData();
            var renderer = new TerrainRenderer(7, data, new Vector3(1, 2, 3), 4);
            Assert.AreEqual(data, renderer.terrainData);
            Assert.AreEqual(4, renderer.lightmapIndex);
            renderer.lightmapIndex = 9;
            renderer.SetLightmapSize(-3);
            Assert.AreEqual(9, renderer.lightmapIndex);
            renderer.terrainData = null;
            Assert.IsNull(renderer.terrainData);
            renderer.terrainData = data;
            Object.DestroyImmediate(data);
            Assert.IsNull(renderer.terrainData);
            // A renderer without its data reloads nothing.
            renderer.ReloadAll();
            renderer.ReloadBounds();
            renderer.ReloadPrecomputedError();
            renderer.Dispose();
        }

        [Test]
        public void NullOrDestroyedArgumentsAndAReleasedHandleAreRefused()
        {
            HandleChecks.Refused(() => new TerrainRenderer(1, null, Vector3.zero, -1), "no data");
            TerrainData destroyed = HandleChecks.NewData();
            Object.DestroyImmediate(destroyed);
            HandleChecks.Refused(() => new TerrainRenderer(1, destroyed, Vector3.zero, -1),
                                 "destroyed data");

            TerrainData data = HandleChecks.NewData();
            var renderer = new TerrainRenderer(1, data, Vector3.zero, -1);
            HandleChecks.Refused(() => renderer.RenderStep1(null, 0, 5, 1000, 0), "step 1 camera");
            HandleChecks.Refused(() => renderer.RenderStep3(null, 0, true), "step 3 camera");
            renderer.SetNeighbors(null, null, null, null);
            renderer.Dispose();
            var calls = new Action[] {
                () => renderer.Dispose(), () => renderer.ReloadAll(), () => renderer.RenderStep2(),
                () => { var d = renderer.terrainData; }, () => renderer.lightmapIndex = 1,
                () => renderer.SetLightmapSize(1),
            };
            foreach (Action call in calls)
                HandleChecks.Refused(call, "released handle");
            Object.DestroyImmediate(data);
        }
    }

    // The detail renderer handle.
    public class DetailRendererTests
    {
        [Test]
        public void ItKeepsItsLightmapIndexAndRefusesWhatItCannotRead()
        {
            HandleChecks.Refused(() => new DetailRenderer(null, Vector3.zero, -1), "no data");
            TerrainData data = HandleChecks.NewData();
            var renderer = new DetailRenderer(data, Vector3.zero, 3);
            Assert.AreEqual(3, renderer.lightmapIndex);
            renderer.lightmapIndex = -1;
            Assert.AreEqual(-1, renderer.lightmapIndex);
            renderer.ReloadAllDetails();
            renderer.ReloadDirtyDetails();
            HandleChecks.Refused(() => renderer.Render(null, 80, 0, 1), "no camera");
            renderer.Dispose();
            HandleChecks.Refused(() => renderer.ReloadAllDetails(), "released handle");
            HandleChecks.Refused(() => renderer.Dispose(), "released twice");
            Object.DestroyImmediate(data);
        }
    }

    // The tree renderer handle, which reads its data's trees and so refuses to outlive them.
    public class TreeRendererTests
    {
        [Test]
        public void CleanupTwiceIsHarmlessAndOtherMembersAreRefusedAfterIt()
        {
            TerrainData data = HandleChecks.NewData();
            var renderer = new TreeRenderer(data, Vector3.zero, 2);
            Assert.AreEqual(2, renderer.lightmapIndex);
            renderer.lightmapIndex = 5;
            Assert.AreEqual(5, renderer.lightmapIndex);
            renderer.ReloadTrees();
            renderer.RemoveTrees(new Vector3(9, 9, 9), -1, 42);
            renderer.InvalidateImposters();
            renderer.Cleanup();
            renderer.Cleanup();
            var calls = new Action[] {
                () => renderer.ReloadTrees(), () => renderer.InvalidateImposters(),
                () => renderer.RemoveTrees(Vector3.zero, 1, -1), () => { var i = renderer.lightmapIndex; },
            };
            foreach (Action call in calls)
                HandleChecks.Refused(call, "released handle");
            Object.DestroyImmediate(data);
        }

        [Test]
        public void MissingDataCameraOrLightRaiseTheNullObjectError()
        {
            HandleChecks.Refused(() => new TreeRenderer(null, Vector3.zero, -1), "no data");
            TerrainData data = HandleChecks.NewData();
            var renderer = new TreeRenderer(data, Vector3.zero, -1);
            var light = new GameObject("Sun", typeof(Light)).GetComponent<Light>();
            var camera = new GameObject("Eye", typeof(Camera)).GetComponent<Camera>();
            HandleChecks.Refused(() => renderer.Render(null, new Light[20], 50, 5000, 5, 50, 0),
                                 "no camera");
            // Lights beyond the first 16 are not read.
            renderer.Render(camera, new Light[20], 50, 5000, 5, 50, 0);
            HandleChecks.Refused(() => renderer.RenderShadowCasters(null, camera, 50, 50, 0),
                                 "no light");
            HandleChecks.Refused(() => renderer.RenderShadowCasters(light, null, 50, 50, 0),
                                 "no camera for shadows");
            renderer.RenderShadowCasters(light, camera, 50, 50, 0);

            // The renderer reads its data's trees: once the data is gone it is refused, but can
            // still be released.
            Object.DestroyImmediate(data);
            HandleChecks.Refused(() => renderer.ReloadTrees(), "data gone");
            renderer.Cleanup();
            Object.DestroyImmediate(light.gameObject);
            Object.DestroyImmediate(camera.gameObject);
        }
    }
}
