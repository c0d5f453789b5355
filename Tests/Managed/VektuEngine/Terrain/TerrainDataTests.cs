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
            };
            foreach (Action action in actions)
            {
                var e = Assert.Throws<NullReferenceException>(action);
                Assert.AreEqual("", e.Message);
            }
        }
    }
}
