using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Terrain
{
    // The terrain collider's terrain data from script.
    public class TerrainColliderTests
    {
        [Test]
        public void TerrainDataIsSetAndClearedAndADestroyedColliderRaises()
        {
            var terrain = new TerrainData();
            terrain.heightmapResolution = 33;
            var ground = new GameObject("Ground", typeof(TerrainCollider));
            TerrainCollider collider = ground.GetComponent<TerrainCollider>();
            Assert.IsNull(collider.terrainData);
            collider.terrainData = terrain;
            Assert.AreEqual(terrain, collider.terrainData);
            collider.terrainData = terrain;
            Assert.AreEqual(terrain, collider.terrainData);
            collider.terrainData = null;
            Assert.IsNull(collider.terrainData);

            Object.DestroyImmediate(collider);
            var read = Assert.Throws<NullReferenceException>(() => { var d = collider.terrainData; });
            Assert.AreEqual("", read.Message);
            var write = Assert.Throws<NullReferenceException>(() => collider.terrainData = terrain);
            Assert.AreEqual("", write.Message);
            Object.DestroyImmediate(ground);
            Object.DestroyImmediate(terrain);
        }
    }
}
