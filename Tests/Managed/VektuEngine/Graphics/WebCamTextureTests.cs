using System;
using System.Reflection;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Graphics
{
    // The camera texture's script members over cameras the tests feed, on a 64 x 64 headless
    // device.
    public class WebCamTextureTests
    {
        public WebCamTextureTests()
        {
            Assert.IsTrue(GraphicsProbe.NewLevel(), "no headless GL device");
            WebCamProbe.UseCameras(new[] { "Back", "Front", "Back" }, 2);
        }

        // A playing texture whose buffer the first frame has sized and the second filled.
        static WebCamTexture Playing(int width, int height, Color32 color)
        {
            var camera = new WebCamTexture();
            camera.Play();
            for (int frame = 0; frame < 2; ++frame)
            {
                Assert.IsTrue(WebCamProbe.FeedColor(width, height, color.r, color.g, color.b));
                WebCamProbe.UpdateVideoTextures();
            }
            return camera;
        }

        [Test]
        public void ConstructorsPassTheirRequestsAndDefaults()
        {
            var cases = new[] {
                new { texture = new WebCamTexture("Front", 500, 300, 15), name = "Front", width = 500, height = 300, fps = 15f, session = "1 15 1" },
                new { texture = new WebCamTexture("Front", 1000, 700), name = "Front", width = 1000, height = 700, fps = 0f, session = "1 0 3" },
                new { texture = new WebCamTexture("Back 1"), name = "Back 1", width = 0, height = 0, fps = 0f, session = "2 0 0" },
                new { texture = new WebCamTexture(640, 480, 30), name = "Back", width = 640, height = 480, fps = 30f, session = "0 30 2" },
                new { texture = new WebCamTexture(480, 360), name = "Back", width = 480, height = 360, fps = 0f, session = "0 0 1" },
                new { texture = new WebCamTexture(), name = "Back", width = 0, height = 0, fps = 0f, session = "0 0 0" },
            };
            foreach (var c in cases)
            {
                string what = c.name + " " + c.width + " x " + c.height;
                Assert.AreEqual(c.name, c.texture.deviceName, what);
                Assert.AreEqual(c.width, c.texture.requestedWidth, what);
                Assert.AreEqual(c.height, c.texture.requestedHeight, what);
                Assert.AreEqual(c.fps, c.texture.requestedFPS, what);
                Assert.IsFalse(c.texture.isPlaying, what);
                c.texture.Play();
                Assert.IsTrue(c.texture.isPlaying, what);
                Assert.AreEqual(c.session, WebCamProbe.LastSession(), what);
                c.texture.Stop();
                Assert.IsFalse(c.texture.isPlaying, what);
                Object.DestroyImmediate(c.texture);
            }
        }

        [Test]
        public void RequestsAreStoredAndCountAtTheNextPlay()
        {
            var camera = new WebCamTexture();
            camera.requestedWidth = 1280;
            camera.requestedHeight = 720;
            camera.requestedFPS = 12.5f;
            camera.deviceName = "Front";
            Assert.AreEqual(1280, camera.requestedWidth);
            Assert.AreEqual(720, camera.requestedHeight);
            Assert.AreEqual(12.5f, camera.requestedFPS);
            Assert.AreEqual("Front", camera.deviceName);
            camera.Play();
            Assert.AreEqual("1 12 3", WebCamProbe.LastSession());
            camera.Pause();
            Assert.IsFalse(camera.isPlaying);
            camera.requestedWidth = 0;
            camera.Play();
            Assert.AreEqual("1 12 3", WebCamProbe.LastSession(), "paused, not made anew");
            Object.DestroyImmediate(camera);
        }

        [Test]
        public void DevicesListEveryCameraUniquelyWithItsFacing()
        {
            WebCamDevice[] devices = WebCamTexture.devices;
            Assert.AreSequenceEqual(new[] { "Back", "Front", "Back 1" },
                                    Array.ConvertAll(devices, d => d.name));
            Assert.AreSequenceEqual(new[] { false, true, false },
                                    Array.ConvertAll(devices, d => d.isFrontFacing));

            WebCamProbe.UseCameras(new string[0], 0);
            Assert.AreEqual(0, WebCamTexture.devices.Length);
            var camera = new WebCamTexture();
            Assert.AreEqual("no camera available.", camera.deviceName);
            string console = GraphicsProbe.Console(() => camera.Play());
            Assert.IsTrue(console.Contains("No available webcams are found."), console);
            Assert.IsTrue(camera.isPlaying, "playing without a camera");
            console = GraphicsProbe.Console(() => Assert.AreEqual(new Color(0, 0, 0, 0), camera.GetPixel(0, 0)));
            Assert.IsTrue(console.Contains("Cannot get pixels when webcam is not running"), console);
            Object.DestroyImmediate(camera);
        }

        [Test]
        public void OnlyBitZeroOfTheFlagsMeansFrontFacing()
        {
            FieldInfo flags = typeof(WebCamDevice).GetField("m_Flags", BindingFlags.Instance | BindingFlags.NonPublic);
            foreach (var c in new[] { new { flags = 1, front = true }, new { flags = 2, front = false },
                                      new { flags = 3, front = true }, new { flags = 0, front = false } })
            {
                object device = new WebCamDevice();
                flags.SetValue(device, c.flags);
                Assert.AreEqual(c.front, ((WebCamDevice)device).isFrontFacing, "flags " + c.flags);
            }
        }

        [Test]
        public void FramesReachThePixelsFromTheSecondFrameOn()
        {
            var camera = new WebCamTexture();
            camera.Play();
            Assert.IsTrue(WebCamProbe.FeedColor(192, 144, 255, 0, 0));
            WebCamProbe.UpdateVideoTextures();
            Assert.IsTrue(camera.didUpdateThisFrame, "the first frame uploads the sized buffer");
            Assert.AreEqual(192, camera.width);
            Assert.AreEqual(144, camera.height);
            Assert.AreNotEqual(new Color(1, 0, 0, 1), camera.GetPixel(3, 3));
            WebCamProbe.UpdateVideoTextures();
            Assert.IsFalse(camera.didUpdateThisFrame, "no new frame");

            Assert.IsTrue(WebCamProbe.FeedColor(192, 144, 255, 0, 0));
            WebCamProbe.UpdateVideoTextures();
            Assert.IsTrue(camera.didUpdateThisFrame);
            Assert.AreEqual(new Color(1, 0, 0, 1), camera.GetPixel(3, 3));
            Object.DestroyImmediate(camera);
        }

        [Test]
        public void GetPixelsCoverTheWholeFrameOrTheArrayGiven()
        {
            var camera = Playing(6, 4, new Color32(0, 255, 0, 255));
            Color[] all = camera.GetPixels();
            Assert.AreEqual(24, all.Length);
            Assert.AreEqual(new Color(0, 1, 0, 1), all[23]);
            Assert.AreEqual(6, camera.GetPixels(1, 1, 3, 2).Length);
            Assert.IsNull(camera.GetPixels(0, 0, 65536, 65536), "more pixels than an array holds");

            Color32[] fresh = camera.GetPixels32();
            Assert.AreEqual(24, fresh.Length);
            Assert.AreEqual(new Color32(0, 255, 0, 255), fresh[0]);
            var mine = new Color32[24];
            Assert.IsTrue(ReferenceEquals(mine, camera.GetPixels32(mine)), "the same array filled");
            Assert.AreEqual(new Color32(0, 255, 0, 255), mine[5]);

            Color32[] result = mine;
            string console = GraphicsProbe.Console(() => result = camera.GetPixels32(new Color32[23]));
            Assert.IsNull(result);
            Assert.IsTrue(console.Contains("Input color array length needs to match width * height, but 23 != 6 * 4"),
                          console);
            Object.DestroyImmediate(camera);
        }

        [Test]
        public void ADestroyedTextureRaisesTheNullError()
        {
            var camera = new WebCamTexture();
            Object.DestroyImmediate(camera);
            var members = new Action[] {
                () => camera.Play(), () => camera.Pause(), () => camera.Stop(),
                () => { bool playing = camera.isPlaying; }, () => { string name = camera.deviceName; },
                () => camera.requestedWidth = 3, () => camera.GetPixel(0, 0),
                () => camera.GetPixels32(), () => { bool updated = camera.didUpdateThisFrame; },
            };
            for (int i = 0; i < members.Length; ++i)
                Assert.Throws<NullReferenceException>(members[i], "member " + i);
        }
    }
}
