using System;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // A plain game behaviour to call the base's operations on.
    public class HelperScript : Bs
    {
    }

    public class BsHelpersTests
    {
        GameObject holder;
        HelperScript bs;

        public BsHelpersTests()
        {
            BaseProbe.RegisterRuntimeScript(typeof(HelperScript));
            BaseProbe.RegisterRuntimeScript(typeof(GameGui));
            BaseProbe.RegisterRuntimeScript(typeof(Loader));
        }

        static void Near(float expected, float actual, float tolerance)
        {
            Assert.IsTrue(Math.Abs(expected - actual) <= tolerance, "expected " + expected + ", got " + actual);
        }

        // The test with a behaviour of its own, destroyed after it.
        void Run(Action test)
        {
            holder = new GameObject("Helper");
            bs = holder.AddComponent<HelperScript>();
            try
            {
                test();
            }
            finally
            {
                Object.DestroyImmediate(holder);
            }
        }

        [Test]
        public void AnglesWrapByOneStep()
        {
            Run(() => {
                var cases = new[] {
                    new {value = 190f, clamp = -170f, clamp2 = 190f},
                    new {value = -190f, clamp = 170f, clamp2 = 170f},
                    new {value = 540f, clamp = 180f, clamp2 = 180f},
                    new {value = -10f, clamp = -10f, clamp2 = 350f},
                    new {value = 370f, clamp = 10f, clamp2 = 10f},
                    new {value = 360f, clamp = 0f, clamp2 = 360f},
                };
                foreach (var row in cases)
                {
                    Assert.AreEqual(row.clamp, bs.clampAngle(row.value), "clampAngle " + row.value);
                    Assert.AreEqual(row.clamp2, bs.clampAngle2(row.value), "clampAngle2 " + row.value);
                }
                Vector3 e = bs.clampAngles(new Vector3(190, 90, 360));
                Assert.AreEqual(-170f, e.x);
                Assert.AreEqual(90f, e.y);
                Assert.AreEqual(0f, e.z);
            });
        }

        static short Int16At(byte[] data, int index)
        {
            return BitConverter.ToInt16(data, index * 2);
        }

        [Test]
        public void PositionsPackIntoSixBytesWithinTheirRange()
        {
            Run(() => {
                byte[] packed = bs.ConvertVector(new Vector3(150, -50, 0.5f));
                Assert.AreEqual(6, packed.Length);
                Assert.AreEqual(16383, Int16At(packed, 0));
                Assert.AreEqual(-8191, Int16At(packed, 1));
                Assert.AreEqual(81, Int16At(packed, 2));
                Vector3 back = bs.ConvertVector(packed);
                Near(100f, back.x, 1e-4f);
                Near(-49.997f, back.y, 1e-3f);
                Near(0.494f, back.z, 1e-3f);
                byte[] nan = bs.ConvertVector(new Vector3(float.NaN, float.PositiveInfinity, float.NegativeInfinity));
                Assert.AreEqual(0, Int16At(nan, 0), "NaN packs as 0");
                Assert.AreEqual(16383, Int16At(nan, 1));
                Assert.AreEqual(-16383, Int16At(nan, 2));
            });
        }

        [Test]
        public void RotationsPackPitchAndYaw()
        {
            Run(() => {
                byte[] packed = bs.ConvertQuartareon(Quaternion.Euler(90, 359, 0));
                Assert.AreEqual(2, packed.Length);
                Assert.AreEqual(63, packed[0]);
                Assert.AreEqual(254, packed[1]);
                Vector3 back = bs.ConvertQuartareon(new byte[] {0, 255}).eulerAngles;
                Near(0f, back.x, 1e-3f);
                Near(0f, Mathf.DeltaAngle(back.y, 360), 1e-2f);
            });
        }

        [Test]
        public void AShortPacketDecodesAsNothingWithAnError()
        {
            Run(() => {
                Vector3 position = Vector3.one;
                Quaternion rotation = Quaternion.Euler(10, 10, 10);
                string console = BaseProbe.Console(() => {
                    position = bs.ConvertVector(new byte[5]);
                    rotation = bs.ConvertQuartareon(new byte[1]);
                    bs.ConvertVector((byte[])null);
                });
                Assert.AreEqual(Vector3.zero, position);
                Assert.AreEqual(Quaternion.identity, rotation);
                Assert.IsTrue(console.Contains("A packed position needs 6 bytes, got 5."), console);
                Assert.IsTrue(console.Contains("A packed rotation needs 2 bytes, got 1."), console);
            });
        }

        [Test]
        public void TextHelpersOfTheScoreBoard()
        {
            Run(() => {
                Assert.AreEqual("50%", Bs.ScrollText(0.5f, 100));
                Assert.AreEqual("5", Bs.ScrollText(0.57f, 10));
                string format = Bs.CreateTable("Name      Kills Deaths");
                Assert.AreEqual("{0,-10}{1,-6}{2}", format);
                Assert.AreEqual("ada       12    3", string.Format(format, "ada", 12, 3));
                Assert.AreEqual("", Bs.CreateTable(""));
                Assert.AreEqual("b\r\nc", Bs.RemoveFirstLine("a\r\nb\r\n\r\nc"));
                Assert.AreEqual("", Bs.RemoveFirstLine("only"));
                Assert.AreEqual("", Bs.RemoveFirstLine(""));
            });
        }

        [Test]
        public void AWindowIsCentredAndLimitedToTheScreen()
        {
            Run(() => {
                Assert.AreEqual(new Rect(0, 170, 960, 300), Bs.CenteredRect(2000, 300, 960, 640));
                Assert.AreEqual(new Rect(280, 120, 400, 400), Bs.CenteredRect(400, 400, 960, 640));
            });
        }

        static Touch TouchAt(Vector2 position, TouchPhase phase)
        {
            object touch = new Touch();
            typeof(Touch).GetField("m_Position", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).SetValue(touch, position);
            typeof(Touch).GetField("m_Phase", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).SetValue(touch, phase);
            return (Touch)touch;
        }

        [Test]
        public void ATouchHitsAButtonOnlyWhileTheMenuIsClosed()
        {
            Run(() => {
                var buttonHolder = new GameObject("Button");
                var menuHolder = new GameObject("Menu");
                try
                {
                    BaseProbe.UseScreen(960, 640);
                GUITexture button = buttonHolder.AddComponent<GUITexture>();
                    buttonHolder.transform.position = new Vector3(0.5f, 0.5f, 0);
                    Touch centre = TouchAt(new Vector2(Screen.width / 2f, Screen.height / 2f), TouchPhase.Began);
                        Assert.IsTrue(Bs.GetTouch(centre, button, 0.1f, TouchPhase.Began));
                    Assert.IsFalse(Bs.GetTouch(centre, button, 0.1f, TouchPhase.Ended), "another phase");
                    Touch corner = TouchAt(Vector2.zero, TouchPhase.Began);
                    Assert.IsFalse(Bs.GetTouch(corner, button, 0.1f, TouchPhase.Began), "outside the radius");
                    GameGui menu = menuHolder.AddComponent<GameGui>();
                    Assert.IsTrue(ReferenceEquals(menu, Bs._GameGui));
                    Assert.IsFalse(Bs.GetTouch(centre, button, 0.1f, TouchPhase.Began), "the in-match menu is open");
                    menu.enabled = false;
                    Assert.IsTrue(Bs.GetTouch(centre, button, 0.1f, TouchPhase.Began));
                    button.enabled = false;
                    Assert.IsFalse(Bs.GetTouch(centre, button, 0.1f, TouchPhase.Began), "a disabled button");
                }
                finally
                {
                    Bs._GameGui = null;
                    Object.DestroyImmediate(buttonHolder);
                    Object.DestroyImmediate(menuHolder);
                }
            });
        }

        [Test]
        public void SightFromTheCameraStopsAtItsConeAndTheSightLayer()
        {
            Run(() => {
                var eye = new GameObject("Eye");
                try
                {
                    eye.AddComponent<Camera>();
                    eye.tag = "MainCamera";
                    Assert.IsTrue(ReferenceEquals(eye.GetComponent<Camera>(), Camera.main), "the main camera");
                    Assert.IsFalse(bs.CheckRay(new Vector3(0, 0, -5)), "behind");
                    Assert.IsFalse(bs.CheckRay(new Vector3(10, 0, 1)), "beyond 70 degrees");
                    Assert.IsTrue(bs.CheckRay(new Vector3(0, 0, 5)), "nothing in the way");
                    var wall = new GameObject("Wall");
                    var loaderHolder = new GameObject("Loader");
                    try
                    {
                        wall.AddComponent<BoxCollider>();
                        wall.transform.position = new Vector3(0, 0, 5);
                        wall.layer = GameNames.Layers.Sight.number;
                        Loader loader = loaderHolder.AddComponent<Loader>();
                        loader.android = false;
                        Assert.IsFalse(bs.CheckRay(new Vector3(0, 0, 10)), "behind the wall");
                        Assert.IsTrue(bs.CheckRayOrNear(new Vector3(0, 0, 10)), "near, on a desktop");
                        Assert.IsFalse(bs.CheckRayOrNear(new Vector3(0, 0, 20)), "far");
                        loader.android = true;
                        Assert.IsFalse(bs.CheckRayOrNear(new Vector3(0, 0, 10)), "near, on a touch device");
                        wall.layer = 0;
                        Assert.IsTrue(bs.CheckRay(new Vector3(0, 0, 10)), "only the sight layer blocks");
                    }
                    finally
                    {
                        Bs._Loader = null;
                        Object.DestroyImmediate(wall);
                        Object.DestroyImmediate(loaderHolder);
                    }
                }
                finally
                {
                    Object.DestroyImmediate(eye);
                }
            });
        }

        [Test]
        public void ActiveReachesTheChildrenAndTheObject()
        {
            Run(() => {
                var child = new GameObject("Child");
                child.transform.parent = holder.transform;
                bs.Active(false);
                Assert.IsFalse(holder.active);
                Assert.IsFalse(child.active);
                bs.Active(true);
                Assert.IsTrue(holder.active);
            });
        }

        [Test]
        public void AOneShotWithoutAnAudioSourceIsReported()
        {
            Run(() => {
                string console = BaseProbe.Console(() => bs.PlayOneShot((AudioClip)null));
                Assert.IsTrue(console.Contains("PlayOneShot on Helper: the object has no audio source."), console);
            });
        }
    }
}
