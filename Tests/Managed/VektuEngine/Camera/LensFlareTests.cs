using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Cameras
{
    // The lens flare's script members, and what reaches the flare manager.
    public class LensFlareTests
    {
        public LensFlareTests()
        {
            Assert.IsTrue(CameraProbe.NewLevel(), "no headless GL device");
        }

        static LensFlare NewLensFlare(string name)
        {
            return new GameObject(name, typeof(LensFlare)).GetComponent<LensFlare>();
        }

        [Test]
        public void TheFlareIsKeptOnlyWhileItsAssetExists()
        {
            LensFlare lensFlare = NewLensFlare("flare");
            Assert.IsTrue(lensFlare.flare == null);
            Flare asset = FlareProbe.MakeFlare();
            lensFlare.flare = asset;
            Assert.IsTrue(lensFlare.flare == asset);
            Object.DestroyImmediate(asset);
            Assert.IsTrue(lensFlare.flare == null, "destroyed");
            Flare other = FlareProbe.MakeFlare();
            lensFlare.flare = other;
            lensFlare.flare = new Flare();
            Assert.IsTrue(lensFlare.flare == null, "a flare made by a script has no asset");
            lensFlare.flare = other;
            lensFlare.flare = null;
            Assert.IsTrue(lensFlare.flare == null, "cleared");
            Object.DestroyImmediate(other);
            Object.DestroyImmediate(lensFlare.gameObject);
        }

        [Test]
        public void BrightnessAndColourReadBackAndReachTheManagerWhileEnabled()
        {
            LensFlare lensFlare = NewLensFlare("flare");
            Assert.AreEqual(1f, lensFlare.brightness);
            Assert.AreEqual(new Color(1, 1, 1, 0), lensFlare.color);
            lensFlare.color = new Color(0.1f, 0.2f, 0.3f, 0.4f);
            Assert.AreEqual(new Color(0.1f, 0.2f, 0.3f, 0.4f), lensFlare.color);

            lensFlare.brightness = 0.25f;
            Assert.AreEqual(0.25f, lensFlare.brightness);
            Assert.AreEqual(0.25f, FlareProbe.SlotBrightness(lensFlare), "in the same call");
            lensFlare.enabled = false;
            Assert.AreEqual(-1f, FlareProbe.SlotBrightness(lensFlare), "no slot while disabled");
            lensFlare.brightness = 2;
            Assert.AreEqual(2f, lensFlare.brightness, "stored");
            lensFlare.enabled = true;
            Assert.AreEqual(2f, FlareProbe.SlotBrightness(lensFlare), "sent when enabled again");
            Object.DestroyImmediate(lensFlare.gameObject);
        }

        [Test]
        public void EveryMemberOfADestroyedLensFlareRaisesANullReference()
        {
            LensFlare lensFlare = NewLensFlare("gone");
            Object.DestroyImmediate(lensFlare);
            var cases = new Action[] {
                () => { Flare v = lensFlare.flare; }, () => lensFlare.flare = null,
                () => { float v = lensFlare.brightness; }, () => lensFlare.brightness = 1,
                () => { Color v = lensFlare.color; }, () => lensFlare.color = Color.red,
            };
            for (int i = 0; i < cases.Length; ++i)
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(cases[i], "case " + i).Message);
        }
    }
}
