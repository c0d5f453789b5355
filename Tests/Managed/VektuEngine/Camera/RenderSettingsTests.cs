using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Cameras
{
    // The render settings' script members on the settings of a fresh level, and what reaches the
    // device through a camera looking along +z from (0, 0, -5) at quads about the origin.
    public class RenderSettingsTests
    {
        public RenderSettingsTests()
        {
            Assert.IsTrue(CameraProbe.NewLevel(), "no headless GL device");
        }

        static Camera NewCamera()
        {
            var made = new GameObject("Viewer", typeof(Camera));
            made.transform.position = new Vector3(0, 0, -5);
            Camera camera = made.camera;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;
            return camera;
        }

        static Color32 CentreAfterRender(Camera camera)
        {
            camera.Render();
            return CameraProbe.ReadPixel(null, 32, 32);
        }

        struct PropertyCase
        {
            public string name;
            public Action set;
            public Func<bool> check;
            public PropertyCase(string name, Action set, Func<bool> check)
            {
                this.name = name;
                this.set = set;
                this.check = check;
            }
        }

        [Test]
        public void EveryPropertyReadsBackWhatWasSetUnchecked()
        {
            Color odd = new Color(0.1f, 0.2f, 0.3f, 0.4f);
            var cases = new[] {
                new PropertyCase("fog", () => RenderSettings.fog = true, () => RenderSettings.fog),
                new PropertyCase("fogMode", () => RenderSettings.fogMode = FogMode.Linear, () => RenderSettings.fogMode == FogMode.Linear),
                new PropertyCase("fogMode unknown", () => RenderSettings.fogMode = (FogMode)7, () => (int)RenderSettings.fogMode == 7),
                new PropertyCase("fogColor exactly", () => RenderSettings.fogColor = odd, () => RenderSettings.fogColor.Equals(odd)),
                new PropertyCase("fogDensity above 1", () => RenderSettings.fogDensity = 3, () => RenderSettings.fogDensity == 3),
                new PropertyCase("fogStartDistance", () => RenderSettings.fogStartDistance = -2, () => RenderSettings.fogStartDistance == -2),
                new PropertyCase("fogEndDistance", () => RenderSettings.fogEndDistance = 40, () => RenderSettings.fogEndDistance == 40),
                new PropertyCase("ambientLight exactly", () => RenderSettings.ambientLight = odd, () => RenderSettings.ambientLight.Equals(odd)),
                new PropertyCase("haloStrength negative", () => RenderSettings.haloStrength = -1, () => RenderSettings.haloStrength == -1),
                new PropertyCase("flareStrength", () => RenderSettings.flareStrength = 5, () => RenderSettings.flareStrength == 5),
            };
            foreach (PropertyCase c in cases)
            {
                c.set();
                Assert.IsTrue(c.check(), c.name);
            }
        }

        [Test]
        public void TheSkyIsAMaterialOrNull()
        {
            Color blue = Color.blue;
            Material sky = CameraProbe.MakeMaterial(ref blue);
            Assert.IsTrue(RenderSettings.skybox == null, "a new level has none");
            RenderSettings.skybox = sky;
            Assert.IsTrue(RenderSettings.skybox == sky);
            RenderSettings.skybox = null;
            Assert.IsTrue(RenderSettings.skybox == null);

            Camera camera = NewCamera();
            camera.clearFlags = CameraClearFlags.Skybox;
            camera.backgroundColor = Color.red;
            RenderSettings.skybox = sky;
            CameraProbe.Near(new Color32(0, 0, 255, 255), CentreAfterRender(camera), 2, "a sky clearing camera draws it");
            RenderSettings.skybox = null;
            CameraProbe.Near(new Color32(255, 0, 0, 255), CentreAfterRender(camera), 2, "without one it clears to its background");

            RenderSettings.skybox = sky;
            Object.DestroyImmediate(sky);
            Assert.IsTrue(RenderSettings.skybox == null, "a destroyed sky reads null");
        }

        [Test]
        public void FogChangesReachTheShadersAtOnceAndFogOffDrawsWithoutFog()
        {
            RenderSettings.fogMode = FogMode.Linear;
            Assert.AreEqual(0, CameraProbe.GlobalFogMode(), "fog off, whatever the mode");
            RenderSettings.fog = true;
            Assert.AreEqual(1, CameraProbe.GlobalFogMode());
            RenderSettings.fogMode = FogMode.ExponentialSquared;
            Assert.AreEqual(3, CameraProbe.GlobalFogMode());
            RenderSettings.fogMode = (FogMode)7;
            Assert.AreEqual(0, CameraProbe.GlobalFogMode(), "an unknown mode draws without fog");
            RenderSettings.fog = false;
            RenderSettings.fogMode = FogMode.Exponential;
            Assert.AreEqual(0, CameraProbe.GlobalFogMode());
        }

        [Test]
        public void LinearFogColoursWhatLiesBeyondItsEnd()
        {
            Camera camera = NewCamera();
            CameraProbe.Quad("white", Vector3.zero, Color.white);
            RenderSettings.fogColor = Color.red;
            RenderSettings.fogMode = FogMode.Linear;
            RenderSettings.fogStartDistance = 0;
            RenderSettings.fogEndDistance = 4;
            CameraProbe.Near(new Color32(255, 255, 255, 255), CentreAfterRender(camera), 2, "fog off");
            RenderSettings.fog = true;
            CameraProbe.Near(new Color32(255, 0, 0, 255), CentreAfterRender(camera), 2, "five units away, all fog");
            RenderSettings.fogEndDistance = 10;
            CameraProbe.Near(new Color32(255, 128, 128, 255), CentreAfterRender(camera), 4, "half way");
        }

        [Test]
        public void TheAmbientLightReachesTheDeviceHalvedAtTheNextDraw()
        {
            Camera camera = NewCamera();
            Vector3 origin = Vector3.zero;
            CameraProbe.MakeAmbientLitQuad("lit", ref origin);
            RenderSettings.ambientLight = new Color(0.4f, 0.6f, 0.8f, 1);
            CameraProbe.Near(new Color32(51, 77, 102, 255), CentreAfterRender(camera), 3, "half the ambient");
            RenderSettings.ambientLight = new Color(1, 0, 0, 1);
            CameraProbe.Near(new Color32(128, 0, 0, 255), CentreAfterRender(camera), 3, "changed");
        }

        [Test]
        public void ANewLevelBringsItsOwnSettings()
        {
            RenderSettings.fog = true;
            RenderSettings.fogDensity = 0.5f;
            RenderSettings.ambientLight = Color.red;
            CameraProbe.NewLevel();
            Assert.IsFalse(RenderSettings.fog);
            Assert.AreEqual(0.01f, RenderSettings.fogDensity);
            Assert.IsTrue(RenderSettings.ambientLight == new Color(0.2f, 0.2f, 0.2f, 1));
            Assert.AreEqual(0, CameraProbe.GlobalFogMode(), "and its fog reaches the shaders");
        }

        [Test]
        public void WithoutRenderSettingsEveryMemberReadsEmptyAndChangesNothing()
        {
            CameraProbe.DropRenderSettings();
            RenderSettings.fog = true;
            RenderSettings.fogColor = Color.red;
            RenderSettings.skybox = null;
            Assert.IsFalse(RenderSettings.fog);
            Assert.AreEqual(0f, RenderSettings.fogDensity);
            Assert.IsTrue(RenderSettings.fogColor.Equals(new Color(0, 0, 0, 0)));
            Assert.IsTrue(RenderSettings.skybox == null);
        }
    }
}
