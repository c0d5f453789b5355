using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Cameras
{
    // The light's script members on lights made as scripts make them, in a fresh level.
    public class LightTests
    {
        public LightTests()
        {
            Assert.IsTrue(CameraProbe.NewLevel(), "no headless GL device");
        }

        static Light NewLight(string name, LightType type)
        {
            Light light = new GameObject(name, typeof(Light)).light;
            light.type = type;
            return light;
        }

        static string[] Names(Light[] lights)
        {
            var names = new string[lights.Length];
            for (int i = 0; i < lights.Length; ++i)
                names[i] = lights[i].name;
            return names;
        }

        struct PropertyCase
        {
            public string name;
            public Action<Light> set;
            public Func<Light, bool> check;
            public PropertyCase(string name, Action<Light> set, Func<Light, bool> check)
            {
                this.name = name;
                this.set = set;
                this.check = check;
            }
        }

        [Test]
        public void EveryPropertyReadsBackWhatTheLightKept()
        {
            var cases = new[] {
                new PropertyCase("type", l => l.type = LightType.Spot, l => l.type == LightType.Spot),
                new PropertyCase("type unchecked", l => l.type = (LightType)9, l => (int)l.type == 9),
                new PropertyCase("color as authored", l => { l.color = new Color(0.1f, 0.2f, 0.3f, 0.4f); l.intensity = 2; },
                                 l => l.color == new Color(0.1f, 0.2f, 0.3f, 0.4f)),
                new PropertyCase("intensity", l => l.intensity = 2.5f, l => l.intensity == 2.5f),
                new PropertyCase("intensity above 8", l => l.intensity = 12, l => l.intensity == 8),
                new PropertyCase("intensity below 0", l => l.intensity = -1, l => l.intensity == 0),
                new PropertyCase("shadows", l => l.shadows = LightShadows.Soft, l => l.shadows == LightShadows.Soft),
                new PropertyCase("shadowStrength unclamped", l => l.shadowStrength = 3, l => l.shadowStrength == 3),
                new PropertyCase("shadowBias unclamped", l => l.shadowBias = 20, l => l.shadowBias == 20),
                new PropertyCase("shadowSoftness unclamped", l => l.shadowSoftness = 100, l => l.shadowSoftness == 100),
                new PropertyCase("shadowSoftnessFade unclamped", l => l.shadowSoftnessFade = -2, l => l.shadowSoftnessFade == -2),
                new PropertyCase("range", l => l.range = 12.5f, l => l.range == 12.5f),
                new PropertyCase("range below 0", l => l.range = -3, l => l.range == 0),
                new PropertyCase("range NaN", l => l.range = float.NaN, l => l.range == 0),
                new PropertyCase("spotAngle", l => l.spotAngle = 45, l => l.spotAngle == 45),
                new PropertyCase("spotAngle above 179", l => l.spotAngle = 200, l => l.spotAngle == 179),
                new PropertyCase("spotAngle below 1", l => l.spotAngle = 0.2f, l => l.spotAngle == 1),
                new PropertyCase("renderMode", l => l.renderMode = LightRenderMode.NotImportant,
                                 l => l.renderMode == LightRenderMode.NotImportant),
                new PropertyCase("cullingMask", l => l.cullingMask = 5, l => l.cullingMask == 5),
                new PropertyCase("shadowConstantBias", l => l.shadowConstantBias = 5, l => l.shadowConstantBias == 0),
                new PropertyCase("shadowObjectSizeBias", l => l.shadowObjectSizeBias = 5, l => l.shadowObjectSizeBias == 0),
                new PropertyCase("attenuate", l => l.attenuate = false, l => l.attenuate),
            };
            foreach (PropertyCase c in cases)
            {
                Light light = NewLight(c.name, LightType.Point);
                c.set(light);
                Assert.IsTrue(c.check(light), c.name);
                Object.DestroyImmediate(light.gameObject);
            }
        }

        [Test]
        public void SettersThatChangeTheDeviceRecordInvalidateItAndPlainStoresKeepIt()
        {
            var cases = new[] {
                new PropertyCase("type", l => l.type = LightType.Directional, l => false),
                new PropertyCase("color", l => l.color = Color.red, l => false),
                new PropertyCase("intensity", l => l.intensity = 0.5f, l => false),
                new PropertyCase("range", l => l.range = 4, l => false),
                new PropertyCase("spotAngle", l => l.spotAngle = 60, l => false),
                new PropertyCase("renderMode", l => l.renderMode = LightRenderMode.Important, l => false),
                new PropertyCase("cullingMask", l => l.cullingMask = 1, l => true),
                new PropertyCase("shadowBias", l => l.shadowBias = 1, l => true),
                new PropertyCase("shadowStrength", l => l.shadowStrength = 0.5f, l => true),
            };
            foreach (PropertyCase c in cases)
            {
                Light light = NewLight(c.name, LightType.Spot);
                CameraProbe.SetUpDeviceLight(light);
                Assert.IsTrue(CameraProbe.IsDeviceLightValid(light), c.name + ": the record is cached");
                c.set(light);
                Assert.AreEqual(c.check(light), CameraProbe.IsDeviceLightValid(light), c.name);
                Object.DestroyImmediate(light.gameObject);
            }
        }

        [Test]
        public void CookiesOfTheRightKindAreKeptAndFlaresNeedAFlareAsset()
        {
            Light sun = NewLight("sun", LightType.Directional);
            RenderTexture flat = CameraProbe.MakeRenderTexture(16, 16, false);
            sun.cookie = flat;
            Assert.IsTrue(sun.cookie == flat, "a flat cookie on a directional light");
            sun.cookie = null;
            Assert.IsTrue(sun.cookie == null, "cleared");

            Light lamp = NewLight("lamp", LightType.Point);
            lamp.cookie = flat;
            Assert.IsTrue(lamp.cookie == null, "a point light takes only cube maps");
            Cubemap cube = CameraProbe.MakeCubemap(4);
            lamp.cookie = cube;
            Assert.IsTrue(lamp.cookie == cube);
            Object.DestroyImmediate(cube);
            Assert.IsTrue(lamp.cookie == null, "a destroyed cookie reads null");

            // A flare made by a script has no native asset: the light keeps none.
            lamp.flare = new Flare();
            Assert.IsTrue(lamp.flare == null);
            lamp.flare = null;
            Assert.IsTrue(lamp.flare == null);
        }

        [Test]
        public void PixelLightCountIsTheCurrentQualityLevelsStoredUnclamped()
        {
            int current = CameraProbe.CurrentQualityIndex();
            int other = current == 0 ? 1 : 0;
            int otherCount = CameraProbe.QualityLevelPixelLightCount(other);
            int previous = Light.pixelLightCount;
            Assert.AreEqual(CameraProbe.QualityLevelPixelLightCount(current), previous);

            Light.pixelLightCount = otherCount + 7;
            Assert.AreEqual(otherCount + 7, Light.pixelLightCount);
            Assert.AreEqual(otherCount + 7, CameraProbe.QualityLevelPixelLightCount(current));
            Assert.AreEqual(otherCount, CameraProbe.QualityLevelPixelLightCount(other), "other levels unchanged");
            Light.pixelLightCount = -3;
            Assert.AreEqual(-3, Light.pixelLightCount, "unclamped");
            Light.pixelLightCount = previous;
        }

        [Test]
        public void GetLightsGivesTheEnabledLightsOfTheTypeOnTheLayerInRegistrationOrder()
        {
            Light all = NewLight("all", LightType.Point);
            NewLight("one", LightType.Point).cullingMask = 1 << 1;
            NewLight("not zero", LightType.Point).cullingMask = ~1;
            NewLight("spot", LightType.Spot);
            NewLight("disabled", LightType.Point).enabled = false;
            NewLight("inactive", LightType.Point).gameObject.active = false;

            var cases = new[] {
                new { type = LightType.Point, layer = 0, expected = new[] { "all" } },
                new { type = LightType.Point, layer = 1, expected = new[] { "all", "one", "not zero" } },
                new { type = LightType.Point, layer = 31, expected = new[] { "all", "not zero" } },
                new { type = LightType.Spot, layer = 0, expected = new[] { "spot" } },
                new { type = LightType.Area, layer = 0, expected = new string[0] },
                new { type = LightType.Point, layer = 32, expected = new string[0] },
                new { type = LightType.Point, layer = 255, expected = new string[0] },
                new { type = LightType.Point, layer = -1, expected = new string[0] },
                new { type = LightType.Point, layer = -31, expected = new string[0] },
            };
            foreach (var c in cases)
            {
                Light[] found = Light.GetLights(c.type, c.layer);
                Assert.IsNotNull(found, c.type + " on " + c.layer);
                Assert.AreEqual(typeof(Light[]), found.GetType());
                Assert.AreSequenceEqual(c.expected, Names(found), c.type + " on " + c.layer);
            }

            all.enabled = false;
            all.enabled = true;
            Assert.AreSequenceEqual(new[] { "one", "not zero", "all" }, Names(Light.GetLights(LightType.Point, 1)),
                                    "enabled again: registered last");
        }

        [Test]
        public void HeldLightsMatchOnlyWhileTheyAreStillTheEnabledLightsOfTheTypeOnTheLayer()
        {
            Light first = NewLight("first", LightType.Directional);
            Light[] held = Light.GetLights(LightType.Directional, 0);
            Assert.IsTrue(Light.Internal_HoldsLights(held, LightType.Directional, 0), "unchanged");
            Assert.IsFalse(Light.Internal_HoldsLights(null, LightType.Directional, 0), "null");
            Assert.IsFalse(Light.Internal_HoldsLights(held, LightType.Point, 0), "other type");
            Assert.IsTrue(Light.Internal_HoldsLights(new Light[0], LightType.Point, 32),
                          "no layer");

            // Each change is made to a light enabled after the others, or to the first one.
            var changes = new Action<Light>[] {
                subject => NewLight("added", LightType.Directional),
                subject => subject.type = LightType.Spot,
                subject => subject.cullingMask = ~1,
                subject => subject.enabled = false,
                subject => Object.DestroyImmediate(subject.gameObject),
                subject => { first.enabled = false; first.enabled = true; },
            };
            for (int i = 0; i < changes.Length; ++i)
            {
                Light subject = NewLight("subject " + i, LightType.Directional);
                held = Light.GetLights(LightType.Directional, 0);
                changes[i](subject);
                Assert.IsFalse(Light.Internal_HoldsLights(held, LightType.Directional, 0),
                               "change " + i);
                Light[] asked = Light.GetLights(LightType.Directional, 0);
                Assert.IsTrue(Light.Internal_HoldsLights(asked, LightType.Directional, 0),
                              "asked anew " + i);
            }
        }

        [Test]
        public void ADestroyedLightRaisesTheNullObjectErrorBeforeItsArgumentIsLookedAt()
        {
            Light light = NewLight("gone", LightType.Point);
            Object.DestroyImmediate(light.gameObject);
            var cases = new Action[] {
                () => { float f = light.range; },
                () => light.range = 2,
                () => { Color c = light.color; },
                () => light.cookie = CameraProbe.MakeCubemap(4),
                () => light.flare = null,
                () => { Texture t = light.cookie; },
            };
            for (int i = 0; i < cases.Length; ++i)
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(cases[i], "case " + i).Message);
            Assert.AreEqual(0, Light.GetLights(LightType.Point, 0).Length, "the static members need no light");
        }
    }
}
