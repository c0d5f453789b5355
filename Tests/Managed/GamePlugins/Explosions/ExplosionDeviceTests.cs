using VektuEngine;
using VektuTesting;
using VektuTests.Explosions;
using Object = VektuEngine.Object;

namespace ExplosionTests
{
    // A whole explosion on the 64 x 64 headless device, seen by a camera on black.
    public class ExplosionDeviceTests
    {
        [Test]
        public void TheExplosionBrightensTheFrameAndItsLightAndHeatWaveGoAfterTheirTime()
        {
            using (new ExplosionScene())
            {
                GameObject cameraObject = Keys.MainCamera(new Vector3(0, 0, -12));
                Camera camera = cameraObject.GetComponent<Camera>();
                camera.clearFlags = CameraClearFlags.SolidColor;
                camera.backgroundColor = Color.black;
                var go = new GameObject("Explosion");
                go.active = false;
                var blaster = go.AddComponent<Blaster>();
                blaster.autoCreateHeatwave = true;
                go.active = true;
                ExplosionProbe.Frame(0.03125f);
                float before = ExplosionProbe.RenderAndMeasureBrightness();
                Assert.IsTrue(blaster.firstComponentUpdate == false, "exploded at its start");
                float peak = 0;
                for (int frame = 0; frame < 4; frame++)
                {
                    ExplosionProbe.Frame(0.03125f);
                    peak = Mathf.Max(peak, ExplosionProbe.RenderAndMeasureBrightness());
                }
                Assert.IsTrue(peak > before + 0.05f, "before " + before + ", peak " + peak);
                Assert.IsTrue(blaster.light.lightComponent.enabled, "the flash is on");
                GameObject plane = blaster.heatwave.heatwaveObject;
                Assert.IsTrue(plane != null, "the heat wave spreads");
                ExplosionScene.Frames(8, 0.03125f);
                Assert.IsTrue(plane == null, "the heat wave is gone after 0.25 s");
                ExplosionScene.Frames(12, 0.25f);
                Assert.IsFalse(blaster.light.lightComponent.enabled, "the light is off after 3 s");
                Assert.IsTrue(go != null, "the explosion stays until its destroy time");
            }
        }
    }
}
