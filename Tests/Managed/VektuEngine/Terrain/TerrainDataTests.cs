using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Terrain
{
    // The terrain data's heightmap from script: a new asset, reads and writes of blocks checked
    // against the grid, and a destroyed asset.
    public class TerrainDataTests
    {
        const string OutOfBounds = "Trying to access out-of-bounds terrain height information.";

        static void Near(float expected, float actual)
        {
            Assert.IsTrue(Math.Abs(expected - actual) < 1e-3f, expected + " and " + actual);
        }

        // A 33 x 33 grid over 64 x 10 x 32 m.
        static TerrainData NewTerrain()
        {
            var terrain = new TerrainData();
            terrain.heightmapResolution = 33;
            terrain.size = new Vector3(64, 10, 32);
            return terrain;
        }

        [Test]
        public void ANewAssetHasTheSmallestGrid()
        {
            var terrain = new TerrainData();
            int side = terrain.GetAdjustedSize(0);
            Assert.AreEqual(side, terrain.heightmapWidth);
            Assert.AreEqual(side, terrain.heightmapHeight);
            Assert.AreEqual(terrain.heightmapWidth, terrain.heightmapResolution);
            terrain.heightmapResolution = 33;
            Assert.AreEqual(33, terrain.heightmapWidth);
            Assert.AreEqual(33, terrain.heightmapResolution);
            terrain.size = new Vector3(64, 10, 32);
            Assert.AreEqual(new Vector3(64, 10, 32), terrain.size);
            Assert.AreEqual(new Vector3(2, 10, 1), terrain.heightmapScale);
            Object.DestroyImmediate(terrain);
        }

        [Test]
        public void HeightsReadAndWriteAsRowsOfColumns()
        {
            TerrainData terrain = NewTerrain();
            var block = new float[2, 3] { { 0.1f, 0.2f, 0.3f }, { 0.4f, 0.5f, 0.6f } };
            terrain.SetHeights(4, 7, block);
            float[,] read = terrain.GetHeights(4, 7, 3, 2);
            Assert.AreEqual(2, read.GetLength(0));
            Assert.AreEqual(3, read.GetLength(1));
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 3; ++c)
                {
                    Near(block[r, c], read[r, c]);
                    // A sample reads as a world height.
                    Near(block[r, c] * 10.0f, terrain.GetHeight(4 + c, 7 + r));
                }
            Assert.AreEqual(terrain.GetHeights(0, 0, 33, 33).Length, 33 * 33, "the inclusive edge");
            Assert.AreEqual(0, terrain.GetHeights(5, 5, 0, 4).GetLength(1));
            Assert.IsTrue(terrain.GetInterpolatedHeight(4.5f / 32, 7.5f / 32) > 0.0f);
            Assert.IsTrue(terrain.GetSteepness(4.5f / 32, 7.5f / 32) > 0.0f);
            Near(1.0f, terrain.GetInterpolatedNormal(0.9f, 0.9f).y);

            // Delayed: the touched patches wait for the delayed errors.
            terrain.SetHeightsDelayLOD(20, 20, block);
            Near(6.0f, terrain.GetHeight(22, 21));
            Assert.IsTrue(terrain.ComputeDelayedLod().Length > 0);
            Assert.AreEqual(0, terrain.ComputeDelayedLod().Length, "nothing left");
            Object.DestroyImmediate(terrain);
        }

        [Test]
        public void BlocksOutsideTheGridAreRefusedAndChangeNothing()
        {
            TerrainData terrain = NewTerrain();
            var reads = new int[][] {
                new[] { 0, 0, 34, 33 }, new[] { -1, 0, 2, 2 }, new[] { 0, -1, 2, 2 },
                new[] { 32, 32, 2, 1 }, new[] { 0, 0, -2, 3 }, new[] { 0, 0, 3, -2 },
                new[] { 1, 1, int.MaxValue, 1 },
            };
            foreach (int[] r in reads)
            {
                var e = Assert.Throws<VektuException>(() => terrain.GetHeights(r[0], r[1], r[2], r[3]));
                Assert.AreEqual(OutOfBounds, e.Message);
            }

            var block = new float[2, 3] { { 1, 1, 1 }, { 1, 1, 1 } };
            Assert.Throws<NullReferenceException>(() => terrain.SetHeights(0, 0, null));
            Assert.Throws<NullReferenceException>(() => terrain.SetHeightsDelayLOD(0, 0, null));
            var wide = Assert.Throws<ArgumentException>(() => terrain.SetHeights(31, 4, block));
            foreach (string number in new[] { "34", "6", "33" })
                Assert.IsTrue(wide.Message.Contains(number), wide.Message);
            Assert.Throws<ArgumentException>(() => terrain.SetHeights(-1, 0, block));
            Assert.Throws<ArgumentException>(() => terrain.SetHeightsDelayLOD(0, 32, block));
            Assert.Throws<ArgumentException>(() => terrain.SetHeightsDelayLOD(0, -1, block));
            float[,] all = terrain.GetHeights(0, 0, 33, 33);
            foreach (float height in all)
                Assert.AreEqual(0.0f, height);
            Object.DestroyImmediate(terrain);
        }

        [Test]
        public void GrassAndDetailGridsReadAsTheyWereSet()
        {
            TerrainData terrain = NewTerrain();
            terrain.wavingGrassStrength = 0.25f;
            terrain.wavingGrassAmount = -1.0f;
            terrain.wavingGrassSpeed = 3.0f;
            terrain.wavingGrassTint = new Color(0.1f, 0.2f, 0.3f, 0.4f);
            Assert.AreEqual(0.25f, terrain.wavingGrassStrength);
            Assert.AreEqual(-1.0f, terrain.wavingGrassAmount);
            Assert.AreEqual(3.0f, terrain.wavingGrassSpeed);
            Assert.AreEqual(new Color(0.1f, 0.2f, 0.3f, 0.4f), terrain.wavingGrassTint);

            terrain.SetDetailResolution(64, 16);
            Assert.AreEqual(64, terrain.detailWidth);
            Assert.AreEqual(64, terrain.detailHeight);
            Assert.AreEqual(64, terrain.detailResolution);
            Assert.AreEqual(16, terrain.detailResolutionPerPatch);
            Assert.AreEqual(0, terrain.GetSupportedLayers(0, 0, 64, 64).Length);
            Assert.AreEqual(64 * 64, terrain.GetDetailLayer(0, 0, 64, 64, 0).Length, "the edge");
            // Outside the grid, however large, nothing is allocated or written.
            var refusals = new Action[] {
                () => terrain.GetDetailLayer(0, 0, 65, 1, 0),
                () => terrain.GetDetailLayer(-1, 0, 1, 1, 0),
                () => terrain.GetDetailLayer(0, 0, 1000000, 1000000, 0),
                () => terrain.GetDetailLayer(0, 0, -4, 2, 0),
                () => terrain.SetDetailLayer(60, 0, 0, new int[1, 5]),
                () => terrain.SetDetailLayer(0, 0, 0, new int[2, 2]),
            };
            foreach (Action refusal in refusals)
                Assert.Throws<VektuException>(refusal);

            // A layer of a textured quad: counts written and read back as [row, column].
            var texture = new Texture2D(4, 4);
            var grass = new DetailPrototype();
            grass.prototypeTexture = texture;
            terrain.detailPrototypes = new[] { grass };
            var counts = new int[2, 3] { { 1, 2, 3 }, { 4, 5, 6 } };
            terrain.SetDetailLayer(17, 33, 0, counts);
            int[,] read = terrain.GetDetailLayer(17, 33, 3, 2, 0);
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 3; ++c)
                    Assert.AreEqual(counts[r, c], read[r, c]);
            Assert.AreEqual(1, terrain.GetSupportedLayers(16, 32, 16, 16).Length);
            Assert.AreEqual(0, terrain.GetSupportedLayers(0, 0, 16, 16).Length);
            Assert.Throws<VektuException>(() => terrain.SetDetailLayer(0, 0, 1, new int[1, 1]));
            Object.DestroyImmediate(terrain);
            Object.DestroyImmediate(texture);
        }

        [Test]
        public void AlphaMapBlocksAreCheckedAgainstTheMapsAndTheirLayers()
        {
            TerrainData terrain = NewTerrain();
            terrain.alphamapResolution = 32;
            Assert.AreEqual(32, terrain.alphamapResolution);
            Assert.AreEqual(32, terrain.alphamapWidth);
            Assert.AreEqual(32, terrain.alphamapHeight);
            Assert.AreEqual(0, terrain.alphamapLayers);
            Assert.AreEqual(terrain.alphamapTextureCount, terrain.alphamapTextures.Length);
            float[,,] none = terrain.GetAlphamaps(0, 0, 32, 32);
            Assert.AreEqual(32, none.GetLength(0));
            Assert.AreEqual(0, none.GetLength(2));
            var e = Assert.Throws<VektuException>(() => terrain.GetAlphamaps(1, 0, 32, 32));
            Assert.IsTrue(e.Message.Contains("32"), e.Message);
            Assert.Throws<VektuException>(() => terrain.GetAlphamaps(0, -1, 2, 2));
            var layers = Assert.Throws<ArgumentException>(
                () => terrain.SetAlphamaps(0, 0, new float[2, 2, 1]));
            Assert.IsTrue(layers.Message.Contains("0"), layers.Message);
            terrain.SetAlphamaps(0, 0, new float[2, 2, 0]);
            Assert.Throws<VektuException>(() => terrain.SetAlphamaps(31, 0, new float[2, 2, 0]));
            terrain.baseMapResolution = 64;
            Assert.AreEqual(64, terrain.baseMapResolution);
            terrain.SetBasemapDirty(true);
            terrain.RecalculateBasemapIfDirty();
            Object.DestroyImmediate(terrain);
        }

        [Test]
        public void TreesCrossAsRecordsAndStandOnTheTerrain()
        {
            TerrainData terrain = NewTerrain();
            Assert.AreEqual(0, terrain.treeInstances.Length);
            Assert.IsFalse(terrain.HasTreeInstances());
            var tree = new TreeInstance();
            tree.position = new Vector3(0.5f, 0.0f, 0.25f);
            tree.widthScale = 2.0f;
            tree.heightScale = 3.0f;
            tree.color = new Color(1.5f, 0.5f, -1.0f, 1.0f);
            tree.lightmapColor = Color.white;
            Assert.AreEqual(new Color(1.0f, 127.0f / 255.0f, 0.0f, 1.0f), tree.color);
            terrain.treeInstances = new[] { tree, tree };
            TreeInstance[] read = terrain.treeInstances;
            Assert.AreEqual(2, read.Length);
            Assert.AreEqual(new Vector3(0.5f, 0.0f, 0.25f), read[1].position);
            Assert.AreEqual(2.0f, read[1].widthScale);
            Assert.AreEqual(3.0f, read[1].heightScale);
            Assert.AreEqual(new Color(1.0f, 127.0f / 255.0f, 0.0f, 1.0f), read[1].color);
            Assert.IsTrue(terrain.HasTreeInstances());
            read[0].widthScale = 9.0f;
            Assert.AreEqual(2.0f, terrain.treeInstances[0].widthScale, "a copy");

            terrain.AddTree(ref tree);
            Assert.AreEqual(3, terrain.treeInstances.Length);
            Assert.AreEqual(0, terrain.RemoveTrees(new Vector2(0.0f, 0.9f), 0.05f, -1));
            Assert.AreEqual(3, terrain.RemoveTrees(new Vector2(0.5f, 0.25f), 0.05f, -1));
            terrain.treeInstances = new TreeInstance[0];
            Assert.IsFalse(terrain.HasTreeInstances());
            var e = Assert.Throws<NullReferenceException>(() => terrain.treeInstances = null);
            Assert.AreEqual("(null)", e.Message);
            Object.DestroyImmediate(terrain);
        }

        [Test]
        public void ADestroyedAssetRaisesTheNullReferenceError()
        {
            TerrainData terrain = NewTerrain();
            Object.DestroyImmediate(terrain);
            var actions = new Action[] {
                () => { var w = terrain.heightmapWidth; },
                () => terrain.heightmapResolution = 65,
                () => { var s = terrain.size; },
                () => terrain.GetHeight(0, 0),
                () => terrain.GetHeights(0, 0, 1, 1),
                () => terrain.SetHeights(0, 0, new float[1, 1]),
                () => terrain.ComputeDelayedLod(),
                () => { var w = terrain.wavingGrassTint; },
                () => terrain.GetDetailLayer(0, 0, 1, 1, 0),
                () => { var t = terrain.treeInstances; },
                () => terrain.GetAlphamaps(0, 0, 1, 1),
                () => { var a = terrain.alphamapTextures; },
            };
            foreach (Action action in actions)
            {
                var e = Assert.Throws<NullReferenceException>(action);
                Assert.AreEqual("", e.Message);
            }
        }
    }
}
