using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.TouchControls
{
    // Counts what the tap control calls through the object.
    public class CountingTapControl : tapcontrol
    {
        public int resets;
        public int characterControls;
        public int cameraControls;
        public int facings;

        public override void ResetControlState()
        {
            resets++;
            base.ResetControlState();
        }

        public override void CharacterControl()
        {
            characterControls++;
            base.CharacterControl();
        }

        public override void CameraControl(Touch first, Touch second)
        {
            cameraControls++;
            base.CameraControl(first, second);
        }

        public override void FaceMovementDirection()
        {
            facings++;
            base.FaceMovementDirection();
        }
    }

    public class TapControlTests
    {
        // A character on the ground at -5 0 5 driven by the tap control; its view, 8 up and 10
        // back from a mount at 0 2 0, looks down at 45 degrees and zooms from the mount; the
        // jump button is a 64 x 64 texture near the lower right (centre 288 48).
        class Rig : IDisposable
        {
            public readonly TouchScene scene = new TouchScene();
            public readonly tapcontrol tap;
            public readonly GameObject character;
            public readonly Transform mount;
            public readonly Camera view;
            public readonly ZoomCamera zoom;

            public Rig(Type control = null)
            {
                scene.Ground();
                mount = scene.Make("Mount", new Vector3(0, 2, 0)).transform;
                GameObject viewObject = scene.Make("View", Vector3.zero, typeof(Camera));
                viewObject.transform.parent = mount;
                viewObject.transform.localPosition = new Vector3(0, 8, -10);
                viewObject.transform.localRotation = Quaternion.Euler(45, 0, 0);
                view = viewObject.GetComponent<Camera>();
                zoom = (ZoomCamera)scene.Add(viewObject, typeof(ZoomCamera));
                zoom.lineOrigin = mount;
                GameObject button = scene.Make("Jump Button", new Vector3(0.9f, 0.1f, 0));
                button.transform.localScale = new Vector3(0, 0, 1);
                var texture = (GUITexture)button.AddComponent(typeof(GUITexture));
                texture.pixelInset = new Rect(-32, -32, 64, 64);
                character = scene.Make("Character", new Vector3(-5, ControlRig.StandingY, 5), typeof(CharacterController));
                tap = (tapcontrol)scene.Add(character, control ?? typeof(tapcontrol));
                tap.viewObject = viewObject;
                tap.cameraMount = mount;
                tap.jumpButton = texture;
                tap.walkSpeed = 4;
                tap.jumpVelocity = 5;
                tap.pinchZoom = true;
                tap.pinchThreshold = 10;
                tap.pinchRate = 0.05f;
                tap.twistTurn = true;
                tap.twistThreshold = 5;
                scene.Frames(3);
            }

            // Where a point on the ground shows on the screen, from the bottom left.
            public Vector2 OnScreen(Vector3 ground)
            {
                Vector3 screen = view.WorldToScreenPoint(ground);
                return new Vector2(screen.x, screen.y);
            }

            // Finger A down, then finger B a frame later, each for a frame.
            public TouchScene TwoFingers()
            {
                scene.Down(0, A.x, A.y);
                scene.Frames(1);
                scene.Down(1, B().x, B().y);
                scene.Frames(1);
                return scene;
            }

            public void Dispose()
            {
                scene.Dispose();
            }
        }

        // Two fingers 100 pixels apart along x; B turned about A by degrees and set off by stretch.
        static readonly Vector2 A = new Vector2(100, 240);
        static Vector2 B(float degrees = 0, float stretch = 0)
        {
            float radians = degrees * 0.017453292f;
            float length = 100 + stretch;
            return A + new Vector2(Mathf.Cos(radians), Mathf.Sin(radians)) * length;
        }

        struct Step
        {
            public Action<TouchScene> act;
            public int state;
            public Step(Action<TouchScene> act, int state) { this.act = act; this.state = state; }
        }

        static Step S(Action<TouchScene> act, int state)
        {
            return new Step(act, state);
        }

        static readonly Action<TouchScene> Nothing = scene => { };

        [Test]
        public void TheTouchStateMachineFollowsEachGesture()
        {
            var cases = new[] {
                new { name = "a quick tap walks once its end arrives", steps = new[] {
                    S(s => { s.Down(0, A.x, A.y); s.Up(0, A.x, A.y); }, tapcontrol.WaitSecondFinger),
                    S(Nothing, tapcontrol.Walking),
                    S(Nothing, tapcontrol.WaitFirstFinger) } },
                new { name = "a held finger walks past 0.25 s", steps = new[] {
                    S(s => s.Down(0, A.x, A.y), tapcontrol.WaitSecondFinger),
                    S(s => s.Frames(13), tapcontrol.WaitSecondFinger),
                    S(s => s.Frames(1), tapcontrol.Walking),
                    S(s => s.Up(0, A.x, A.y), tapcontrol.Walking),
                    S(Nothing, tapcontrol.WaitFirstFinger) } },
                new { name = "a second finger still is undecided", steps = new[] {
                    S(s => s.Down(0, A.x, A.y), tapcontrol.WaitSecondFinger),
                    S(s => s.Down(1, B().x, B().y), tapcontrol.TwoFingerUndecided),
                    S(s => s.Move(1, B(3, 8).x, B(3, 8).y), tapcontrol.TwoFingerUndecided) } },
                new { name = "a twist past the threshold", steps = new[] {
                    S(s => s.Down(0, A.x, A.y), tapcontrol.WaitSecondFinger),
                    S(s => s.Down(1, B().x, B().y), tapcontrol.TwoFingerUndecided),
                    S(s => s.Move(1, B(10).x, B(10).y), tapcontrol.Twisting),
                    S(s => s.Move(1, B(10, 40).x, B(10, 40).y), tapcontrol.Twisting) } },
                new { name = "a pinch past the threshold", steps = new[] {
                    S(s => s.Down(0, A.x, A.y), tapcontrol.WaitSecondFinger),
                    S(s => s.Down(1, B().x, B().y), tapcontrol.TwoFingerUndecided),
                    S(s => s.Move(1, B(0, -20).x, B(0, -20).y), tapcontrol.Pinching),
                    S(s => s.Move(1, B(30, -20).x, B(30, -20).y), tapcontrol.Pinching) } },
                new { name = "twist is tested before pinch", steps = new[] {
                    S(s => s.Down(0, A.x, A.y), tapcontrol.WaitSecondFinger),
                    S(s => s.Down(1, B().x, B().y), tapcontrol.TwoFingerUndecided),
                    S(s => s.Move(1, B(20, 50).x, B(20, 50).y), tapcontrol.Twisting) } },
                new { name = "two fingers at once", steps = new[] {
                    S(s => { s.Down(0, A.x, A.y); s.Down(1, B().x, B().y); }, tapcontrol.TwoFingerUndecided),
                    S(s => s.Move(1, B(0, 30).x, B(0, 30).y), tapcontrol.Pinching) } },
                new { name = "losing the first finger waits for all to lift", steps = new[] {
                    S(s => s.Down(0, A.x, A.y), tapcontrol.WaitSecondFinger),
                    S(s => s.Down(1, B().x, B().y), tapcontrol.TwoFingerUndecided),
                    S(s => s.Up(0, A.x, A.y), tapcontrol.TwoFingerUndecided),
                    S(Nothing, tapcontrol.WaitAllLifted),
                    S(s => s.Down(0, A.x, A.y), tapcontrol.WaitAllLifted),
                    S(s => { s.Up(0, A.x, A.y); s.Up(1, B().x, B().y); }, tapcontrol.WaitAllLifted),
                    S(Nothing, tapcontrol.WaitFirstFinger) } },
                new { name = "losing the first finger while pinching", steps = new[] {
                    S(s => s.Down(0, A.x, A.y), tapcontrol.WaitSecondFinger),
                    S(s => s.Down(1, B().x, B().y), tapcontrol.TwoFingerUndecided),
                    S(s => s.Move(1, B(0, 30).x, B(0, 30).y), tapcontrol.Pinching),
                    S(s => s.Up(0, A.x, A.y), tapcontrol.Pinching),
                    S(Nothing, tapcontrol.WaitAllLifted) } },
                new { name = "a walk stays a walk while a second finger comes", steps = new[] {
                    S(s => s.Down(0, A.x, A.y), tapcontrol.WaitSecondFinger),
                    S(s => s.Frames(16), tapcontrol.Walking),
                    S(s => s.Down(1, B().x, B().y), tapcontrol.Walking) } },
                new { name = "two fingers on one point stay undecided", steps = new[] {
                    S(s => { s.Down(0, A.x, A.y); s.Down(1, A.x, A.y); }, tapcontrol.TwoFingerUndecided),
                    S(Nothing, tapcontrol.TwoFingerUndecided) } },
            };
            foreach (var c in cases)
            {
                using (var rig = new Rig())
                {
                    tapcontrol tap = rig.tap;
                    for (int i = 0; i < c.steps.Length; i++)
                    {
                        c.steps[i].act(rig.scene);
                        rig.scene.Frames(1);
                        Assert.AreEqual(c.steps[i].state, tap.touchState, c.name + ", step " + i);
                    }
                    Assert.IsFalse(float.IsNaN(tap.mountYawTarget), c.name);
                }
            }
        }

        [Test]
        public void AThirdFingerChangesNothingWhilePinching()
        {
            using (var rig = new Rig())
            {
                TouchScene s = rig.TwoFingers();
                s.Move(1, B(0, 30).x, B(0, 30).y);
                s.Frames(1);
                Assert.AreEqual(tapcontrol.Pinching, rig.tap.touchState);
                float zoom = rig.zoom.zoomSetting;
                s.Down(2, 200, 400);
                s.Frames(1);
                s.Move(2, 250, 300);
                s.Frames(1);
                Assert.AreEqual(tapcontrol.Pinching, rig.tap.touchState);
                Assert.AreEqual(zoom, rig.zoom.zoomSetting, "the two held fingers stood still");
            }
        }

        [Test]
        public void APinchChangesTheZoomByTheDistanceChangeAndATwistTurnsTheYawTarget()
        {
            using (var rig = new Rig())
            {
                TouchScene s = rig.TwoFingers();
                s.Move(1, B(0, 20).x, B(0, 20).y);
                s.Frames(1);
                Assert.AreEqual(tapcontrol.Pinching, rig.tap.touchState);
                float zoom = rig.zoom.zoomSetting;
                s.Move(1, B(0, 40).x, B(0, 40).y);
                s.Frames(1);
                // 20 pixels wider in a frame of 1/60 s at 0.05 a pixel a second.
                ControlRig.Near(zoom + 20 * 0.05f / 60, rig.zoom.zoomSetting, 1e-5f, "zoomed in");
                Assert.AreEqual(0.0f, rig.tap.mountYawTarget, "a pinch does not turn");
            }
            // Counter-clockwise on the screen turns the target down, wrapped into 0..360.
            var twists = new[] {
                new { start = 0.0f, degrees = 30.0f, target = 330.0f },
                new { start = 350.0f, degrees = -30.0f, target = 20.0f },
                new { start = 100.0f, degrees = 20.0f, target = 80.0f },
            };
            foreach (var t in twists)
            {
                using (var rig = new Rig())
                {
                    TouchScene s = rig.TwoFingers();
                    s.Move(1, B(Mathf.Sign(t.degrees) * 6).x, B(Mathf.Sign(t.degrees) * 6).y);
                    s.Frames(1);
                    Assert.AreEqual(tapcontrol.Twisting, rig.tap.touchState);
                    rig.tap.mountYawTarget = t.start;
                    s.Move(1, B(Mathf.Sign(t.degrees) * 6 + t.degrees).x, B(Mathf.Sign(t.degrees) * 6 + t.degrees).y);
                    s.Frames(1);
                    ControlRig.Near(t.target, rig.tap.mountYawTarget, 0.05f, "from " + t.start + " by " + t.degrees);
                    float zoom = rig.zoom.zoomSetting;
                    Assert.AreEqual(0.0f, zoom, "a twist does not zoom");
                }
            }
        }

        [Test]
        public void LateUpdateEasesTheMountsYawToTheTarget()
        {
            using (var rig = new Rig())
            {
                rig.mount.eulerAngles = new Vector3(10, 350, 0);
                rig.tap.mountYawTarget = 20;
                rig.scene.Frames(1);
                float yaw = rig.mount.eulerAngles.y;
                Assert.IsTrue(yaw > 350 || yaw < 20, "the short way round: " + yaw);
                rig.scene.Frames(180);
                ControlRig.Near(20, rig.mount.eulerAngles.y, 0.05f, "arrived");
                ControlRig.Near(10, rig.mount.eulerAngles.x, 1e-3f, "the other angles kept");
            }
        }

        [Test]
        public void AHeldFingerWalksToTheTouchedGroundAndStopsWithinAUnit()
        {
            using (var rig = new Rig())
            {
                Vector3 target = new Vector3(3, 0, 5);
                Vector2 at = rig.OnScreen(target);
                rig.scene.Down(0, at.x, at.y);
                rig.scene.Frames(1);
                Assert.IsFalse(rig.tap.walking, "not while it only begins");
                rig.scene.Up(0, at.x, at.y);
                rig.scene.Frames(2);
                Assert.IsTrue(rig.tap.walking);
                ControlRig.Near(target, rig.tap.walkTarget, 0.05f, "the ray's hit");
                Vector3 velocity = rig.character.GetComponent<CharacterController>().velocity;
                ControlRig.Near(4, new Vector3(velocity.x, 0, velocity.z).magnitude, 0.02f, "at its speed");
                ControlRig.Near(Vector3.right, rig.character.transform.forward, 1e-3f, "facing its way");
                rig.scene.Frames(150);
                Assert.IsFalse(rig.tap.walking, "arrived");
                Vector3 left = target - rig.character.transform.position;
                left.y = 0;
                Assert.IsTrue(left.magnitude < 1, "within a unit: " + left.magnitude);
            }
        }

        [Test]
        public void ATouchNearTheCharacterKeepsTheTargetButWalks()
        {
            using (var rig = new Rig())
            {
                rig.tap.walkTarget = new Vector3(9, 0, 9);
                // The ground half a unit aside is 1.19 from the character's centre.
                rig.tap.retargetDistance = 1.5f;
                Vector2 at = rig.OnScreen(new Vector3(-5.5f, 0, 5));
                rig.scene.Down(0, at.x, at.y);
                rig.scene.Up(0, at.x, at.y);
                rig.scene.Frames(2);
                Assert.IsTrue(rig.tap.walking);
                Assert.AreEqual(new Vector3(9, 0, 9), rig.tap.walkTarget, "within the retarget distance");
            }
        }

        [Test]
        public void TheJumpButtonJumpsOnTheGroundOnlyAndNeverRetargets()
        {
            using (var rig = new Rig())
            {
                rig.scene.Down(0, 288, 48);
                rig.scene.Frames(16);
                Assert.AreEqual(tapcontrol.Walking, rig.tap.touchState);
                Assert.IsFalse(rig.tap.walking, "the button is no ground to walk to");
                Assert.IsFalse(rig.character.GetComponent<CharacterController>().isGrounded, "jumped");
                float highest = 0;
                for (int i = 0; i < 40; i++)
                {
                    rig.scene.Frames(1);
                    highest = Mathf.Max(highest, rig.character.transform.position.y);
                    Assert.IsTrue(rig.tap.carriedVelocity.y < 5, "no jump in the air, frame " + i);
                }
                // 5 m/s up under 9.81 m/s/s rises about 1.27 m.
                ControlRig.Near(ControlRig.StandingY + 25 / (2 * 9.81f), highest, 0.1f, "its height");
            }
        }

        [Test]
        public void ADerivedControlsOverridesAreTheOnesCalled()
        {
            using (var rig = new Rig(typeof(CountingTapControl)))
            {
                var counting = (CountingTapControl)rig.tap;
                Assert.IsTrue(counting.resets >= 4, "at start and in every frame without touches");
                int frames = counting.characterControls;
                Assert.AreEqual(frames, counting.facings);
                rig.TwoFingers();
                rig.scene.Move(1, B(0, 30).x, B(0, 30).y);
                rig.scene.Frames(2);
                Assert.AreEqual(frames + 4, counting.characterControls, "every frame");
                Assert.AreEqual(2, counting.cameraControls, "in the pinch's frames");
            }
        }

        [Test]
        public void WithoutAJumpButtonItSaysSoOnceAndDoesNothing()
        {
            using (var rig = new Rig())
            {
                rig.tap.jumpButton = null;
                string console = TouchProbe.Console(() => {
                    rig.scene.Down(0, 100, 100);
                    rig.scene.Frames(20);
                });
                Assert.IsTrue(console.Contains("tapcontrol on \"Character\" has no jump button"), console);
                Assert.AreEqual(console.IndexOf("has no"), console.LastIndexOf("has no"), "once");
                Assert.IsFalse(console.Contains("Exception"), console);
                Assert.AreEqual(tapcontrol.WaitFirstFinger, rig.tap.touchState);
            }
        }

        [Test]
        public void StartsAtTheSpawnMarkerAndTheEndOfTheGameSwitchesItOff()
        {
            using (var scene = new TouchScene())
            {
                scene.Ground();
                scene.Make("PlayerSpawn", new Vector3(2, 3, 4));
                GameObject character = scene.Make("Character", Vector3.zero, typeof(CharacterController));
                var tap = (tapcontrol)scene.Add(character, typeof(tapcontrol));
                tap.heldFingers = new int[5];
                scene.Frames(1);
                Assert.AreEqual(2, tap.heldFingers.Length, "the stored arrays mended");
                Assert.AreEqual(-1, tap.heldFingers[0]);
                ControlRig.Near(2, character.transform.position.x, 1e-4f, "at the marker");
                character.SendMessage("OnEndGame");
                Assert.IsFalse(tap.enabled);
            }
        }
    }
}
