using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Terrain
{
    // The prototype records: their script-side defaults and their lists crossing both ways.
    public class TerrainPrototypeTests
    {
        [Test]
        public void RecordsStartWithTheirScriptDefaults()
        {
            var tree = new TreePrototype();
            Assert.IsNull(tree.prefab);
            Assert.AreEqual(0.0f, tree.bendFactor);
            var detail = new DetailPrototype();
            Assert.AreEqual(0.1f, detail.noiseSpread);
            Assert.AreEqual(0.1f, detail.bendFactor);
            Assert.AreEqual(new Color(67 / 255.0f, 249 / 255.0f, 42 / 255.0f, 1), detail.healthyColor);
            Assert.AreEqual(new Color(205 / 255.0f, 188 / 255.0f, 26 / 255.0f, 1), detail.dryColor);
            Assert.AreEqual(DetailRenderMode.Grass, detail.renderMode);
            Assert.IsFalse(detail.usePrototypeMesh);
            Assert.AreEqual(1.0f, detail.minWidth);
            Assert.AreEqual(2.0f, detail.maxHeight);
            var splat = new SplatPrototype();
            Assert.AreEqual(new Vector2(15, 15), splat.tileSize);
            Assert.AreEqual(new Vector2(0, 0), splat.tileOffset);
        }

        [Test]
        public void ListsReadBackAsNewRecordsOfEqualValues()
        {
            var terrain = new TerrainData();
            Assert.AreEqual(0, terrain.treePrototypes.Length);
            var prefab = new GameObject("Oak");
            var tree = new TreePrototype();
            tree.prefab = prefab;
            tree.bendFactor = 0.75f;
            terrain.treePrototypes = new[] { tree };
            TreePrototype[] trees = terrain.treePrototypes;
            Assert.AreEqual(1, trees.Length);
            Assert.IsFalse(ReferenceEquals(tree, trees[0]), "a new record");
            Assert.AreEqual(prefab, trees[0].prefab);
            Assert.AreEqual(0.75f, trees[0].bendFactor);

            var texture = new Texture2D(4, 4);
            var detail = new DetailPrototype();
            detail.prototypeTexture = texture;
            detail.minWidth = 0.5f;
            detail.healthyColor = Color.red;
            detail.renderMode = DetailRenderMode.VertexLit;
            detail.usePrototypeMesh = true;
            terrain.detailPrototypes = new[] { detail };
            DetailPrototype readDetail = terrain.detailPrototypes[0];
            Assert.AreEqual(texture, readDetail.prototypeTexture);
            Assert.IsNull(readDetail.prototype);
            Assert.AreEqual(0.5f, readDetail.minWidth);
            Assert.AreEqual(Color.red, readDetail.healthyColor);
            Assert.AreEqual(DetailRenderMode.VertexLit, readDetail.renderMode);
            Assert.IsTrue(readDetail.usePrototypeMesh);

            var splat = new SplatPrototype();
            splat.texture = texture;
            splat.tileSize = new Vector2(3, 4);
            terrain.splatPrototypes = new[] { splat, new SplatPrototype() };
            SplatPrototype[] splats = terrain.splatPrototypes;
            Assert.AreEqual(2, splats.Length);
            Assert.AreEqual(texture, splats[0].texture);
            Assert.AreEqual(new Vector2(3, 4), splats[0].tileSize);
            Assert.AreEqual(2, terrain.alphamapLayers);
            Assert.AreEqual(1, terrain.alphamapTextureCount);
            Assert.AreEqual(2, terrain.GetAlphamaps(0, 0, 1, 1).GetLength(2));
            Object.DestroyImmediate(terrain);
            Object.DestroyImmediate(prefab);
            Object.DestroyImmediate(texture);
        }

        [Test]
        public void ANullListOrRecordOrAnUnknownModeKeepsTheOldLists()
        {
            var terrain = new TerrainData();
            var tree = new TreePrototype();
            tree.bendFactor = 2.0f;
            terrain.treePrototypes = new[] { tree };
            var setters = new Action[] {
                () => terrain.treePrototypes = null,
                () => terrain.treePrototypes = new[] { new TreePrototype(), null },
                () => terrain.detailPrototypes = new DetailPrototype[] { null },
                () => terrain.splatPrototypes = null,
            };
            foreach (Action setter in setters)
            {
                var e = Assert.Throws<NullReferenceException>(setter);
                Assert.AreEqual("(null)", e.Message);
            }
            Assert.AreEqual(1, terrain.treePrototypes.Length);
            Assert.AreEqual(2.0f, terrain.treePrototypes[0].bendFactor);

            var odd = new DetailPrototype();
            odd.renderMode = (DetailRenderMode)3;
            var refused = Assert.Throws<ArgumentException>(
                () => terrain.detailPrototypes = new[] { new DetailPrototype(), odd });
            Assert.IsTrue(refused.Message.Contains("3"), refused.Message);
            Assert.AreEqual(0, terrain.detailPrototypes.Length);
            Object.DestroyImmediate(terrain);
        }
    }
}
