using VektuEngine;
using VektuTesting;

namespace VektuTests.TouchControls
{
    public class CameraRelativeControlTests
    {
        static CameraRelativeControl Wire(ControlRig rig)
        {
            var control = rig.Add<CameraRelativeControl>();
            control.moveStick = rig.moveStick;
            control.turnStick = rig.turnStick;
            control.cameraMount = rig.mount;
            control.viewTransform = rig.view;
            return control;
        }

        [Test]
        public void TheStickMovesAlongTheViewAndTheCharacterFacesItsWay()
        {
            var cases = new[] {
                new { viewYaw = 0.0f, pitch = 30.0f, finger = new Vector2(0, 40), velocity = new Vector3(0, 0, 5) },
                new { viewYaw = 90.0f, pitch = 0.0f, finger = new Vector2(0, 40), velocity = new Vector3(5, 0, 0) },
                new { viewYaw = 90.0f, pitch = 0.0f, finger = new Vector2(-40, 0), velocity = new Vector3(0, 0, 5) },
                new { viewYaw = 0.0f, pitch = 0.0f, finger = new Vector2(16, -8), velocity = new Vector3(2, 0, -1).normalized * 2.5f },
            };
            foreach (var c in cases)
            {
                using (var rig = new ControlRig())
                {
                    rig.view.rotation = Quaternion.Euler(c.pitch, c.viewYaw, 0);
                    Wire(rig);
                    rig.Settle();
                    rig.Hold(ControlRig.MoveFinger, ControlRig.MoveCentre, c.finger);
                    string what = "view yaw " + c.viewYaw + ", finger " + c.finger;
                    ControlRig.Near(c.velocity, rig.HorizontalVelocity, 0.02f, what);
                    ControlRig.Near(c.velocity.normalized, rig.character.transform.forward, 1e-3f, what + ": facing");
                }
            }
        }

        [Test]
        public void TheTurnStickTurnsTheMountEveryFrameInTheAirToo()
        {
            using (var rig = new ControlRig(20))
            {
                Wire(rig);
                rig.Hold(ControlRig.TurnFinger, ControlRig.TurnCentre, new Vector2(40, 40));
                Quaternion before = rig.mount.rotation;
                rig.Frames(30);
                Assert.IsFalse(rig.controller.isGrounded);
                // Half a second: 25 degrees about the world's up, then 12.5 about its own x.
                Quaternion expected = Quaternion.AngleAxis(25, Vector3.up) * before * Quaternion.AngleAxis(12.5f, Vector3.right);
                Assert.IsTrue(Quaternion.Angle(expected, rig.mount.rotation) < 0.5f, "turned to " + rig.mount.rotation.eulerAngles + " not " + expected.eulerAngles + ", stick " + rig.turnStick.output + " from " + before.eulerAngles);
                Assert.AreEqual(Vector3.forward, rig.character.transform.forward, "standing still, it keeps its facing");
            }
        }

        [Test]
        public void ExactlyTwoTapsOnTheTurnStickJumpOncePerPress()
        {
            var cases = new[] { new { taps = 1, jumps = 0 }, new { taps = 2, jumps = 1 }, new { taps = 3, jumps = 0 } };
            foreach (var c in cases)
            {
                using (var rig = new ControlRig())
                {
                    CameraRelativeControl control = Wire(rig);
                    rig.Settle();
                    rig.Hold(ControlRig.TurnFinger, ControlRig.TurnCentre, Vector2.zero);
                    int jumps = rig.CountJumps(() => {
                        rig.turnStick.taps = c.taps;
                        rig.turnStick.tapWindowLeft = 10;
                        return control.carriedVelocity.y;
                    }, control.jumpVelocity, 150);
                    Assert.AreEqual(c.jumps, jumps, c.taps + " taps");
                    if (c.jumps == 1)
                        Assert.IsFalse(control.jumpArmed, "disarmed until the finger lifts");
                }
            }
        }

        [Test]
        public void SpawnsEndsAndReportsAMissingController()
        {
            ControlRig.ExpectSharedRules<CameraRelativeControl>((control, rig) => {
                control.moveStick = rig.moveStick;
                control.turnStick = rig.turnStick;
                control.cameraMount = rig.mount;
                control.viewTransform = rig.view;
            });
        }

        [Test]
        public void AMissingViewSaysSoOnce()
        {
            using (var rig = new ControlRig())
            {
                CameraRelativeControl control = Wire(rig);
                control.viewTransform = null;
                string console = TouchProbe.Console(() => rig.Frames(3));
                Assert.IsTrue(console.Contains("CameraRelativeControl on \"Character\" has no view transform"), console);
                Assert.AreEqual(console.IndexOf("has no"), console.LastIndexOf("has no"), "once");
            }
        }
    }
}
