using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.TouchControls
{
    // Counts what the joystick calls through the object.
    public class CountingJoystick : Joystick
    {
        public int resets;
        public int latchedCalls;

        public override void ResetJoystick()
        {
            resets++;
            base.ResetJoystick();
        }

        public override void LatchedFinger(int fingerId)
        {
            latchedCalls++;
            base.LatchedFinger(fingerId);
        }
    }

    public class JoystickTests
    {
        // A 64 x 64 knob whose rest rectangle is (0, 16, 64, 64): its centre is at 32 48.
        static readonly Vector2 kKnobPlace = new Vector2(0.1f, 0.1f);
        static readonly Rect kKnobInset = new Rect(-32, -32, 64, 64);
        static readonly Rect kRest = new Rect(0, 16, 64, 64);

        static void Near(float expected, float actual, string what)
        {
            Assert.IsTrue(Mathf.Abs(expected - actual) < 1e-4f, what + ": expected " + expected + " but was " + actual);
        }

        static void Near(Vector2 expected, Vector2 actual, string what)
        {
            Near(expected.x, actual.x, what + " x");
            Near(expected.y, actual.y, what + " y");
        }

        // Viewport places times the screen carry a rounding of their own.
        static void Near(Rect expected, Rect actual, string what)
        {
            Near(new Vector2(expected.x, expected.y), new Vector2(actual.x, actual.y), what + " origin");
            Near(new Vector2(expected.width, expected.height), new Vector2(actual.width, actual.height), what + " size");
        }

        // A pad without an image over (100, 100, 200, 100): half its size is 100 by 50.
        static Joystick Pad(TouchScene scene, string name = "Pad")
        {
            Joystick pad = scene.Stick(name, Vector2.zero, new Rect(0, 0, 10, 10), true);
            pad.padArea = new Rect(100, 100, 200, 100);
            return pad;
        }

        [Test]
        public void StartPlacesTheRestRectangleAndTheKnobBox()
        {
            using (var scene = new TouchScene())
            {
                Joystick knob = scene.Stick("Knob", kKnobPlace, kKnobInset);
                knob.transform.position = new Vector3(0.1f, 0.1f, 3);
                scene.Frames(1);
                Near(kRest, knob.restRect, "rest");
                Assert.AreEqual(new Vector3(0, 0, 3), knob.transform.position, "the inset alone places it");
                Assert.AreEqual(knob.GetComponent<GUITexture>(), knob.padTexture);
                Near(new Vector2(32, 32), knob.knobHalfSize, "half size");
                Near(new Vector2(32, 48), knob.knobRestCenter, "rest centre");
                Near(new Vector2(-32, -16), knob.knobBounds.minimum, "box minimum");
                Near(new Vector2(32, 48), knob.knobBounds.maximum, "box maximum");
                Near(kRest, knob.padTexture.pixelInset, "at rest");
                Near(Vector2.zero, knob.output, "at rest");
                Assert.IsFalse(knob.IsFingerDown());
            }
        }

        [Test]
        public void APadTakesItsAreaFromItsImageOnly()
        {
            using (var scene = new TouchScene())
            {
                Joystick plain = Pad(scene, "Plain");
                Joystick pictured = scene.Stick("Pictured", new Vector2(0.5f, 0.5f), new Rect(-20, -10, 40, 20), true);
                pictured.padTexture = pictured.GetComponent<GUITexture>();
                pictured.padTexture.texture = new Texture2D(4, 4);
                pictured.padArea = new Rect(1, 2, 3, 4);
                scene.Frames(1);
                Assert.AreEqual(new Rect(100, 100, 200, 100), plain.padArea, "without an image");
                Near(new Rect(140, 230, 40, 20), pictured.padArea, "the rest rectangle");
                Assert.AreEqual(Vector2.zero, pictured.knobHalfSize, "no knob in pad mode");
            }
        }

        [Test]
        public void TheKnobFollowsTheFingerInsideItsBoxAndReadsItsOffset()
        {
            var cases = new[] {
                new { finger = new Vector2(32, 48), output = new Vector2(0, 0) },
                new { finger = new Vector2(48, 48), output = new Vector2(0.5f, 0) },
                new { finger = new Vector2(32, 32), output = new Vector2(0, -0.5f) },
                new { finger = new Vector2(64, 80), output = new Vector2(1, 1) },
                new { finger = new Vector2(300, 400), output = new Vector2(1, 1) },
                new { finger = new Vector2(-100, -200), output = new Vector2(-1, -1) },
                new { finger = new Vector2(0, 200), output = new Vector2(-1, 1) },
            };
            using (var scene = new TouchScene())
            {
                Joystick knob = scene.Stick("Knob", kKnobPlace, kKnobInset);
                scene.Frames(1);
                scene.Down(0, 32, 48);
                scene.Frames(1);
                Assert.IsTrue(knob.IsFingerDown());
                Assert.AreEqual(0, knob.latchedFingerId);
                foreach (var c in cases)
                {
                    scene.Move(0, c.finger.x, c.finger.y);
                    scene.Frames(1);
                    Near(c.output, knob.output, "finger at " + c.finger);
                    Rect inset = knob.padTexture.pixelInset;
                    Assert.IsTrue(inset.x >= -32 && inset.x <= 32 && inset.y >= -16 && inset.y <= 48, "inside the box: " + inset);
                    Assert.AreEqual(64.0f, inset.width);
                }
                scene.Up(0, 0, 200);
                scene.Frames(1);
                Assert.IsFalse(knob.IsFingerDown(), "released when the finger ends");
                Near(Vector2.zero, knob.output, "at rest");
                Near(kRest, knob.padTexture.pixelInset, "at rest");
            }
        }

        [Test]
        public void AFingerDownInTheFirstFrameFindsTheKnobAtItsRestPlace()
        {
            using (var scene = new TouchScene())
            {
                Joystick knob = scene.Stick("Knob", new Vector2(0.9f, 0.1f), kKnobInset);
                scene.Down(0, 288, 48);
                scene.Frames(1);
                Assert.IsTrue(knob.IsFingerDown(), "taken at its place on the screen");
                Near(Vector2.zero, knob.output, "at the centre");
                Near(new Rect(256, 16, 64, 64), knob.padTexture.pixelInset, "placed by the inset alone");
            }
        }

        [Test]
        public void TheKnobIgnoresFingersOutsideIt()
        {
            using (var scene = new TouchScene())
            {
                Joystick knob = scene.Stick("Knob", kKnobPlace, kKnobInset);
                scene.Frames(1);
                scene.Down(0, 100, 48);
                scene.Frames(1);
                scene.Move(0, 40, 48);
                scene.Frames(1);
                Assert.IsTrue(knob.IsFingerDown(), "a finger that slides onto the knob is taken");
                Near(new Vector2(0.25f, 0), knob.output, "where it slid to");
            }
        }

        [Test]
        public void APadMeasuresTheTravelAgainstHalfItsAreaAndDimsWhenIdle()
        {
            using (var scene = new TouchScene())
            {
                Joystick pad = Pad(scene);
                scene.Frames(1);
                Assert.AreEqual(0.025f, pad.padTexture.color.a, "idle");
                Assert.AreEqual(0.5f, pad.padTexture.color.r, "the other channels are kept");
                scene.Down(3, 150, 150);
                scene.Frames(1);
                Assert.IsTrue(pad.IsFingerDown());
                Assert.AreEqual(new Vector2(150, 150), pad.touchStartPosition);
                Assert.AreEqual(0.15f, pad.padTexture.color.a, "held");
                Assert.AreEqual(Vector2.zero, pad.output);
                scene.Move(3, 200, 125);
                scene.Frames(1);
                Near(new Vector2(0.5f, -0.5f), pad.output, "half way");
                scene.Move(3, 310, 300);
                scene.Frames(1);
                Near(new Vector2(1, 1), pad.output, "clamped, outside the area too");
                scene.Up(3, 310, 300);
                scene.Frames(1);
                Assert.AreEqual(Vector2.zero, pad.output);
                Assert.AreEqual(Vector2.zero, pad.touchStartPosition);
                Assert.AreEqual(0.025f, pad.padTexture.color.a);
            }
        }

        [Test]
        public void TheDeadZoneZeroesInsideAndRescalesOutsideWhenAsked()
        {
            // Pad travel of 100 pixels along x is an output of 1.
            var cases = new[] {
                new { deadZone = 0.2f, rescale = true, travel = 60.0f, output = 0.5f },
                new { deadZone = 0.2f, rescale = true, travel = -100.0f, output = -1.0f },
                new { deadZone = 0.2f, rescale = true, travel = 10.0f, output = 0.0f },
                new { deadZone = 0.2f, rescale = false, travel = 60.0f, output = 0.6f },
                new { deadZone = 0.2f, rescale = false, travel = -19.0f, output = 0.0f },
                new { deadZone = 1.0f, rescale = true, travel = 100.0f, output = 0.0f },
                new { deadZone = 1.5f, rescale = true, travel = 100.0f, output = 0.0f },
                new { deadZone = 1.0f, rescale = false, travel = 100.0f, output = 1.0f },
            };
            foreach (var c in cases)
            {
                using (var scene = new TouchScene())
                {
                    Joystick pad = Pad(scene);
                    pad.deadZoneSize = new Vector2(c.deadZone, 0);
                    pad.rescaleOutsideDeadZone = c.rescale;
                    scene.Frames(1);
                    scene.Down(0, 200, 150);
                    scene.Frames(1);
                    scene.Move(0, 200 + c.travel, 150);
                    scene.Frames(1);
                    string what = "dead zone " + c.deadZone + (c.rescale ? " rescaled" : "") + ", travel " + c.travel;
                    Assert.IsFalse(float.IsNaN(pad.output.x), what);
                    Near(c.output, pad.output.x, what);
                }
            }
        }

        [Test]
        public void AKnobOfNoSizeReadsZero()
        {
            using (var scene = new TouchScene())
            {
                Joystick knob = scene.Stick("Flat", kKnobPlace, new Rect(-32, -32, 64, 0));
                scene.Frames(1);
                scene.Down(0, 32, 48);
                scene.Frames(1);
                scene.Move(0, 64, 200);
                scene.Frames(1);
                Assert.AreEqual(0.0f, knob.output.y, "no height, no travel");
                Assert.IsFalse(float.IsNaN(knob.output.x));
            }
        }

        [Test]
        public void TapsCountWithinTheWindowAndDropAfterIt()
        {
            using (var scene = new TouchScene())
            {
                Joystick knob = scene.Stick("Knob", kKnobPlace, kKnobInset);
                scene.Frames(1);
                for (int tap = 1; tap <= 3; tap++)
                {
                    scene.Down(0, 32, 48);
                    scene.Frames(1);
                    Assert.AreEqual(tap, knob.taps, "tap " + tap);
                    scene.Up(0, 32, 48);
                    scene.Frames(1);
                }
                // Five frames of 1/60 s since the first tap; eleven more leave 1/30 s of the window.
                scene.Frames(11);
                Assert.AreEqual(3, knob.taps, "still in the window, not renewed by later taps");
                int more = 0;
                while (knob.tapWindowLeft > 0 && more < 4)
                {
                    scene.Frames(1);
                    more++;
                }
                Assert.IsTrue(more >= 1 && more <= 3, "the window runs out 0.3 s after the first tap: " + more);
                Assert.AreEqual(3, knob.taps, "the frame the window runs out");
                scene.Frames(1);
                Assert.AreEqual(0, knob.taps, "the first frame after the window");
            }
        }

        [Test]
        public void AFingersOwnTapCountRaisesTheTaps()
        {
            using (var scene = new TouchScene())
            {
                Joystick knob = scene.Stick("Knob", kKnobPlace, kKnobInset);
                scene.Frames(1);
                scene.Down(0, 32, 48);
                scene.Frames(1);
                scene.Up(0, 32, 48);
                scene.Frames(1);
                // 0.3 s later the joystick's window has gone, the device's 0.35 s are still open.
                scene.Frames(1, 0.3f);
                scene.Frames(1);
                Assert.AreEqual(0, knob.taps);
                scene.Down(0, 32, 48);
                scene.Frames(1);
                Assert.AreEqual(2, knob.taps, "the device counts a second tap");
            }
        }

        [Test]
        public void AFingerSlidingFromOneStickOntoAnotherIsTakenAndReleasedInOneFrame()
        {
            using (var scene = new TouchScene())
            {
                Joystick left = scene.Stick("Left", kKnobPlace, kKnobInset);
                Joystick right = scene.Stick("Right", new Vector2(0.5f, 0.1f), kKnobInset);
                scene.Frames(1);
                scene.Down(0, 32, 48);
                scene.Frames(1);
                Assert.IsTrue(left.IsFingerDown());
                Assert.IsFalse(right.IsFingerDown());
                // The left knob follows to its limit at 64; the right one's rest place begins at 128.
                scene.Move(0, 150, 48);
                scene.Frames(1);
                Assert.IsTrue(right.IsFingerDown(), "taken by the right stick");
                Assert.IsFalse(left.IsFingerDown(), "and let go by the left one in the same frame");
                Near(Vector2.zero, left.output, "let go");
                Near(kRest, left.padTexture.pixelInset, "at rest");
            }
        }

        [Test]
        public void ANewerFingerReplacesTheOlderOne()
        {
            using (var scene = new TouchScene())
            {
                Joystick knob = scene.Stick("Knob", kKnobPlace, kKnobInset);
                scene.Frames(1);
                scene.Down(0, 20, 48);
                scene.Frames(1);
                scene.Down(1, 40, 48);
                scene.Frames(1);
                Assert.AreEqual(1, knob.latchedFingerId);
                Near(new Vector2(0.25f, 0), knob.output, "the newer finger's place");
                scene.Up(0, 20, 48);
                scene.Frames(1);
                Assert.AreEqual(1, knob.latchedFingerId, "held by the newer one once the older one ends");
            }
        }

        [Test]
        public void ACancelledFingerAndAFrameWithoutTouchesResetEveryJoystick()
        {
            using (var scene = new TouchScene())
            {
                Joystick knob = scene.Stick("Knob", kKnobPlace, kKnobInset);
                Joystick pad = Pad(scene);
                scene.Frames(1);
                scene.Down(0, 32, 48);
                scene.Down(1, 150, 150);
                scene.Frames(1);
                scene.Move(0, 64, 48);
                scene.Move(1, 250, 150);
                scene.Frames(1);
                Assert.AreEqual(1.0f, knob.output.x);
                Assert.AreEqual(1.0f, pad.output.x);
                TouchProbe.TouchCancel(1);
                scene.Frames(1);
                Assert.IsFalse(pad.IsFingerDown(), "cancelled");
                Assert.IsTrue(knob.IsFingerDown());
                TouchProbe.TouchCancel(0);
                scene.Frames(2);
                foreach (Joystick stick in new[] { knob, pad })
                {
                    Assert.IsFalse(stick.IsFingerDown(), stick.name);
                    Near(Vector2.zero, stick.output, stick.name);
                }
                Near(kRest, knob.padTexture.pixelInset, "at rest");
                Assert.AreEqual(0.025f, pad.padTexture.color.a);
            }
        }

        [Test]
        public void ADerivedJoysticksOverridesAreTheOnesCalled()
        {
            using (var scene = new TouchScene())
            {
                var left = (CountingJoystick)scene.Stick("Left", kKnobPlace, kKnobInset, false, typeof(CountingJoystick));
                Joystick right = scene.Stick("Right", new Vector2(0.5f, 0.1f), kKnobInset);
                scene.Frames(1);
                int resetsAtRest = left.resets;
                Assert.IsTrue(resetsAtRest >= 1, "a frame without touches resets through the object");
                scene.Down(0, 160, 48);
                scene.Frames(1);
                Assert.IsTrue(right.IsFingerDown());
                Assert.AreEqual(1, left.latchedCalls, "told of the finger the right stick took");
            }
        }

        [Test]
        public void DisableDeactivatesAndTheOthersSearchAgain()
        {
            using (var scene = new TouchScene())
            {
                Joystick left = scene.Stick("Left", kKnobPlace, kKnobInset);
                var right = (CountingJoystick)scene.Stick("Right", new Vector2(0.5f, 0.1f), kKnobInset, false, typeof(CountingJoystick));
                scene.Frames(1);
                right.Disable();
                Assert.IsFalse(right.gameObject.active);
                scene.Frames(1);
                scene.Down(0, 32, 48);
                scene.Frames(1);
                Assert.IsTrue(left.IsFingerDown());
                Assert.AreEqual(0, right.latchedCalls, "no longer among the joysticks");
            }
        }

        [Test]
        public void JoysticksOfALaterSceneAreFoundAndDestroyedOnesSkipped()
        {
            using (var first = new TouchScene())
            {
                first.Stick("Old", kKnobPlace, kKnobInset);
                first.Frames(2);
            }
            using (var scene = new TouchScene())
            {
                var left = (CountingJoystick)scene.Stick("Left", kKnobPlace, kKnobInset, false, typeof(CountingJoystick));
                Joystick right = scene.Stick("Right", new Vector2(0.5f, 0.1f), kKnobInset);
                scene.Frames(1);
                string console = TouchProbe.Console(() => {
                    scene.Down(0, 160, 48);
                    scene.Frames(1);
                });
                Assert.AreEqual("", console, "the destroyed one is not called");
                Assert.IsTrue(right.IsFingerDown());
                Assert.AreEqual(1, left.latchedCalls, "the new scene's joystick is told");
            }
        }

        [Test]
        public void AJoystickWithoutAGUITextureSaysSoOnceAndDoesNothing()
        {
            using (var scene = new TouchScene())
            {
                GameObject bare = scene.Make("Bare", Vector3.zero);
                string console = TouchProbe.Console(() => {
                    scene.Add(bare, typeof(Joystick));
                    scene.Down(0, 10, 10);
                    scene.Frames(3);
                });
                Assert.IsTrue(console.Contains("Joystick on \"Bare\" has no GUI texture"), console);
                Assert.AreEqual(console.IndexOf("has no GUI texture"), console.LastIndexOf("has no GUI texture"), "once");
                Assert.IsFalse(console.Contains("Exception"), console);
                Assert.IsFalse(bare.GetComponent<Joystick>().IsFingerDown());
            }
        }
    }
}
