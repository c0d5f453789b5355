using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Cameras
{
    // The lightmap slots, mode and light probes of a fresh level, read and replaced from scripts.
    public class LightmapSettingsTests
    {
        readonly Texture2D a;
        readonly Texture2D b;
        readonly Texture2D c;

        public LightmapSettingsTests()
        {
            Assert.IsTrue(CameraProbe.NewLevel(), "no headless GL device");
            a = LightProbeProbe.MakeTexture();
            b = LightProbeProbe.MakeTexture();
            c = LightProbeProbe.MakeTexture();
        }

        static int ID(Texture2D texture)
        {
            return texture == null ? 0 : texture.GetInstanceID();
        }

        [Test]
        public void EachReadGivesNewSlotsHoldingTheLevelsTextures()
        {
            Assert.AreEqual(0, LightmapSettings.lightmaps.Length, "a level without lightmaps");
            LightProbeProbe.SetLevelLightmaps(new[] { a, null, null, b, c, c });
            LightmapData[] first = LightmapSettings.lightmaps;
            LightmapData[] second = LightmapSettings.lightmaps;
            Assert.AreEqual(3, first.Length);
            for (int i = 0; i < 3; ++i)
            {
                Assert.IsFalse(ReferenceEquals(first[i], second[i]), "slot " + i + " is new");
                Assert.AreEqual(ID(first[i].lightmapFar), ID(second[i].lightmapFar));
                Assert.AreEqual(ID(first[i].lightmapNear), ID(second[i].lightmapNear));
            }
            Assert.AreEqual(ID(a), ID(first[0].lightmapFar));
            Assert.IsNull(first[0].lightmapNear);
            Assert.IsNull(first[1].lightmapFar);
            Assert.AreEqual(ID(b), ID(first[1].lightmapNear));
            Assert.AreEqual(ID(c), ID(first[2].lightmapFar));
            Assert.AreEqual(ID(c), ID(first[2].lightmapNear));

            // Changing a copy changes nothing; a texture that is gone reads as none.
            first[1].lightmapFar = c;
            Object.DestroyImmediate(a);
            LightmapData[] third = LightmapSettings.lightmaps;
            Assert.IsTrue((object)third[0].lightmapFar == null, "a destroyed texture");
            Assert.IsNull(third[1].lightmapFar);
        }

        [Test]
        public void AssigningReplacesTheSlotsWithFarAndNearAndLeavesTheThirdEmpty()
        {
            var nearOnly = new LightmapData();
            nearOnly.lightmapNear = a;
            var both = new LightmapData { lightmapFar = b, lightmapNear = c };
            LightmapSettings.lightmaps = new[] { nearOnly, both };
            Assert.AreSequenceEqual(new[] { 0, ID(a), 0, ID(b), ID(c), 0 }, LightProbeProbe.LevelLightmaps());

            // The obsolete alias is the far lightmap; a destroyed texture stores none.
            var alias = new LightmapData();
#pragma warning disable 618
            alias.lightmap = a;
            Assert.AreEqual(ID(a), ID(alias.lightmapFar));
#pragma warning restore 618
            var gone = new LightmapData { lightmapFar = c, lightmapNear = b };
            Object.DestroyImmediate(c);
            LightmapSettings.lightmaps = new[] { alias, gone, new LightmapData() };
            Assert.AreSequenceEqual(new[] { ID(a), 0, 0, 0, ID(b), 0, 0, 0, 0 }, LightProbeProbe.LevelLightmaps());

            LightmapSettings.lightmaps = new LightmapData[0];
            Assert.AreEqual(0, LightProbeProbe.LevelLightmaps().Length);
        }

        [Test]
        public void ANullArrayOrElementThrowsAndLeavesTheLevelsSlots()
        {
            LightProbeProbe.SetLevelLightmaps(new[] { a, b });
            var cases = new[] {
                new LightmapData[] { null },
                new[] { new LightmapData { lightmapFar = c }, null },
                null,
            };
            foreach (LightmapData[] value in cases)
            {
                var thrown = Assert.Throws<NullReferenceException>(() => LightmapSettings.lightmaps = value);
                Assert.AreEqual("(null)", thrown.Message);
                Assert.AreSequenceEqual(new[] { ID(a), ID(b), 0 }, LightProbeProbe.LevelLightmaps());
            }
        }

        [Test]
        public void TheModeAndColourSpaceAreStoredAsGivenAndTheProbesResolveOrClear()
        {
            Assert.AreEqual(LightmapsMode.FarAndNear, LightmapSettings.lightmapsMode, "a new level's");
            foreach (LightmapsMode mode in new[] { LightmapsMode.Directional, LightmapsMode.Far, (LightmapsMode)7 })
            {
                LightmapSettings.lightmapsMode = mode;
                Assert.AreEqual(mode, LightmapSettings.lightmapsMode);
            }

            Assert.AreEqual(ColorSpace.Gamma, LightmapSettings.bakedColorSpace, "a new level's");
            foreach (ColorSpace space in new[] { ColorSpace.Linear, ColorSpace.Unset, (ColorSpace)9 })
            {
                LightmapSettings.bakedColorSpace = space;
                Assert.AreEqual(space, LightmapSettings.bakedColorSpace);
            }

            Assert.IsTrue((object)LightmapSettings.lightProbes == null, "a new level has none");
            LightProbes probes = LightProbeProbe.MakeCube(true, 8);
            LightmapSettings.lightProbes = probes;
            Assert.IsTrue(ReferenceEquals(probes, LightmapSettings.lightProbes));
            LightmapSettings.lightProbes = null;
            Assert.IsTrue((object)LightmapSettings.lightProbes == null);

            LightmapSettings.lightProbes = probes;
            Object.DestroyImmediate(probes);
            Assert.IsTrue((object)LightmapSettings.lightProbes == null, "the asset is gone");
            LightmapSettings.lightProbes = LightProbeProbe.MakeCube(false, 8);
            LightmapSettings.lightProbes = probes;
            Assert.IsTrue((object)LightmapSettings.lightProbes == null, "a destroyed asset clears them");
        }
    }
}
